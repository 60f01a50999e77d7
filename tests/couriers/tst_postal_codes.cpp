// The postal-code lookup against the company-data fake's address search: the query's raw bytes,
// the headers it carries and leaves out, the answers read into the sorted table or refused, and
// redirects.
#include "tests/support/fakes/FakeCompanyData.h"
#include "tests/support/fakes/FakeHttpPeer.h"
#include "couriers/PostalCodeLookup.h"
#include "couriers/PostalCodeTable.h"
#include "couriers/TfrmProc.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/Http.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using fl::couriers::PostalCodeTable;
using fl::couriers::TfrmProc;

namespace {

// The table's rows as "cod_postal|judet|localitate|sector|adresa".
QStringList rowsOf(const PostalCodeTable& t) {
    // Reads every cell through the model's data(), so each string is what a view would display,
    // and comparing two lists checks the row order the table sorted into as well as the contents.
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        // Cells are joined with '|', so an empty cell shows as two adjacent bars: a row with no
        // sector reads "400114|Cluj|Cluj-Napoca||Str. Memorandumului".
        for (int c = 0; c < t.columnCount(); ++c) cells << t.data(t.index(r, c)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// QtTest runs each private slot as one test and calls init() before each, so the fake's answers
// and the lookup settings start fresh every time. proc points at the object TfrmProc::instance()
// returns and is shared by all tests.
class TestPostalCodes : public QObject {
    Q_OBJECT
    FakeCompanyData fake;
    // Holds the INI file named by FUNDARELISTA_SETTINGS; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir settingsDir;
    // Set once in initTestCase; every test reads the lookup's table through it.
    TfrmProc* proc = nullptr;

    // Opens the INI file anew on each call. QSettings writes pending changes when it is destroyed,
    // so the value is on disk before the next lookup reads its settings. A null QVariant removes
    // the key, which leaves the lookup to its built-in default, as defaults() checks.
    void setting(const QString& key, const QVariant& v) {
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        if (v.isNull()) s.remove(key);
        else s.setValue(key, v);
    }
    // The lookup's error text, empty when it succeeded.
    QString lookup(const QString& judet, const QString& localitate, const QString& strada) {
        // Only fl::OperatorError is turned into text; any other exception leaves the slot and
        // fails the test.
        try {
            proc->openapi_cauta_cod_postal(judet, localitate, strada);
        } catch (const fl::OperatorError& e) {
            return e.message();
        }
        return {};
    }
    // Leaves a row in the table, so that a later lookup shows whether it emptied it.
    void fillOneRow() {
        // A single-object answer, sorted or not, gives exactly one row.
        fake.addresses(R"([{"zip":"400114","county":"Cluj","location":"Cluj-Napoca","description":"Str. Memorandumului"}])");
        QCOMPARE(lookup(QStringLiteral("Cluj"), QString(), QString()), QString());
        QCOMPARE(proc->dxMemDataCodPostal().rowCount(), 1);
        // Clears the recorded requests and answers so the test that follows counts only its own
        // traffic; the row stays in the table.
        fake.reset();
    }

private slots:
    void initTestCase() {
        // Set before the session starts so setting() and the program under test share the same INI
        // file inside the temporary folder.
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        fltest::startSession(QStringLiteral("QUV"));
        proc = &TfrmProc::instance();
    }
    void init() {
        // Each test starts with no recorded requests, the lookup aimed at the fake's address path,
        // no API key, and an empty array as the answer, so a lookup succeeds with zero rows unless
        // the test sets otherwise.
        fake.reset();
        setting(QStringLiteral("openapi/addresses_url"), fake.url() + QStringLiteral("/api/addresses.json"));
        setting(QStringLiteral("openapi/api_key"), QVariant());
        fake.addresses("[]");
    }

    void defaults() {
        // With the URL key removed, fromSettings falls back to its built-in plain-http address,
        // sends no key, and takes its receive timeout from the same TfrmProc::timeouts() the other
        // couriers use.
        setting(QStringLiteral("openapi/addresses_url"), QVariant());
        const auto s = fl::couriers::PostalLookupSettings::fromSettings(TfrmProc::timeouts());
        QCOMPARE(s.url, QUrl(QStringLiteral("http://openapi.ro/api/addresses.json")));
        QCOMPARE(s.apiKey, QString());
        QCOMPARE(s.timeouts.receiveMs, TfrmProc::timeouts().receiveMs);
    }

    // Each row gives the three inputs and the exact query bytes expected. The parameters go in the
    // order description, location, county, the reverse of the argument order; spaces become %20,
    // reserved characters are percent-encoded, and empty fields are still sent as "name=".
    void queryBytes_data() {
        QTest::addColumn<QString>("judet");
        QTest::addColumn<QString>("localitate");
        QTest::addColumn<QString>("strada");
        QTest::addColumn<QByteArray>("query");
        // An unescaped '&' would split the street into a second parameter, so it must travel as
        // %26.
        QTest::newRow("ampersand") << "Cluj" << "Cluj-Napoca" << "Str. A&B"
                                   << QByteArray("description=Str.%20A%26B&location=Cluj-Napoca&county=Cluj");
        // '+' must become %2B, since a form decoder reads a bare '+' as a space; '#' and '%' must
        // be escaped too, or the server would read them as a fragment mark and an escape.
        QTest::newRow("plus, hash, percent") << "B" << "Sector 1" << "Calea 1+2 #3 100%"
                                             << QByteArray("description=Calea%201%2B2%20%233%20100%25&location=Sector%201&county=B");
        // Non-ASCII letters go as their UTF-8 bytes, each percent-encoded, and a street of one
        // blank is sent as %20 rather than trimmed away.
        QTest::newRow("comma-below s and blanks") << QString::fromUtf8("Argeș") << QString::fromUtf8("Pitești") << " "
                                                  << QByteArray("description=%20&location=Pite%C8%99ti&county=Arge%C8%99");
        // A lookup needs only one non-empty field; the empty ones are still sent with an empty
        // value.
        QTest::newRow("two of three empty") << "" << "" << "Unirii"
                                            << QByteArray("description=Unirii&location=&county=");
        // '=', '/' and '?' are escaped inside values as well, so none of them can be read as query
        // or path syntax.
        QTest::newRow("equals and slash") << "a=b" << "c/d" << "e?f"
                                          << QByteArray("description=e%3Ff&location=c%2Fd&county=a%3Db");
    }
    // With no key configured, each lookup is exactly one GET whose target is the path plus the
    // expected query, and it carries no authorization header of either kind.
    void queryBytes() {
        QFETCH(QString, judet);
        QFETCH(QString, localitate);
        QFETCH(QString, strada);
        QFETCH(QByteArray, query);
        QCOMPARE(lookup(judet, localitate, strada), QString());
        const auto rs = fake.requests();
        // One request means the lookup neither retried nor followed anything for these answers.
        QCOMPARE(rs.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(rs[0].method), QByteArray("GET"));
        QCOMPARE(QByteArray::fromStdString(rs[0].target), "/api/addresses.json?" + query);
        QVERIFY(!rs[0].has("Authorization"));
        QVERIFY(!rs[0].has("x-api-key"));
    }

    // Fills the table first, so the check at the end shows that a refused lookup still empties it.
    void allThreeEmptySendsNothing() {
        fillOneRow();
        // All three fields empty is refused before any request is built, so the fake sees nothing.
        QCOMPARE(lookup(QString(), QString(), QString()), QStringLiteral("Completati judetul, localitatea sau strada."));
        QCOMPARE(fake.count(), 0);
        QCOMPARE(proc->dxMemDataCodPostal().rowCount(), 0);
    }

    // Another service's login on an earlier call never reaches the address search.
    void noAuthorizationAfterAnAuthenticatedCall() {
        // The request comes from the same proc as the lookup and goes to the same fake, so any
        // login kept in state they share would show up on the second request.
        fl::HttpRequest other = proc->newRequest(QUrl(fake.url() + QStringLiteral("/api/other")));
        other.method = "GET";
        fl::setBasicAuthorization(other, QStringLiteral("dpduser"), QStringLiteral("S3cr3t!&"));
        fl::httpSend(other);
        QCOMPARE(lookup(QStringLiteral("Cluj"), QString(), QString()), QString());
        const auto rs = fake.requests();
        // Both requests reach the fake: the first carries its Authorization header and the address
        // search that follows carries none.
        QCOMPARE(rs.size(), size_t(2));
        QVERIFY(rs[0].has("Authorization"));
        QVERIFY(!rs[1].has("Authorization"));
    }

    // A key goes as x-api-key over https only, and stays with its service on a redirect.
    void apiKeyOverHttpsOnly() {
        // postalRequest only builds the request, so the header and redirect policy can be checked
        // without sending anything.
        fl::couriers::PostalLookupSettings s;
        s.apiKey = QStringLiteral("K3y-77");
        s.url = QUrl(QStringLiteral("https://openapi.ro/api/addresses.json"));
        const fl::HttpRequest r = fl::couriers::postalRequest(s, QStringLiteral("Cluj"), QString(), QString());
        // With a key over https, the key header is the only header on the request.
        QCOMPARE(r.headers.size(), 1);
        QCOMPARE(r.headers[0].first, QByteArray("x-api-key"));
        QCOMPARE(r.headers[0].second, QByteArray("K3y-77"));
        // With a key, redirects stay on the same origin, so the key never goes to another host;
        // without one, the policy only forbids moving from https to http.
        QCOMPARE(r.redirects, fl::RedirectPolicy::SameOrigin);
        s.apiKey.clear();
        QVERIFY(fl::couriers::postalRequest(s, QStringLiteral("Cluj"), QString(), QString()).headers.isEmpty());
        QCOMPARE(fl::couriers::postalRequest(s, QStringLiteral("Cluj"), QString(), QString()).redirects,
                 fl::RedirectPolicy::NoDowngrade);

        // The URL set in init() is the fake's plain-http one, so with a key configured the lookup
        // must refuse before sending anything.
        setting(QStringLiteral("openapi/api_key"), QStringLiteral("K3y-77"));
        const QString error = lookup(QStringLiteral("Cluj"), QString(), QString());
        QVERIFY2(error.startsWith(QStringLiteral("Cheia serviciului de coduri postale (openapi/api_key) se trimite doar prin https")),
                 qPrintable(error));
        // The refusal names the setting but must not echo the key's value.
        QVERIFY(!error.contains(QStringLiteral("K3y")));
        QCOMPARE(fake.count(), 0);
    }

    // A refused row expects the fixed prefix followed by the first 200 characters of the body; an
    // accepted row expects no error and exactly the listed rows.
    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("rows");  // empty with refused: the table stays empty
        QTest::addColumn<bool>("refused");
        // Longer than any width a table column might cut it to, so the row shows the description
        // is kept in full.
        const QByteArray longDescription = "Bulevardul Eroilor Sanitari nr. 8-10, bloc A, scara 2";
        // Locality is compared without regard to case, then address: "sibiu" with Avram Iancu
        // comes before "Sibiu" with Zorilor, and Cluj-Napoca before both.
        QTest::newRow("unsorted, sorted by locality then address")
            << 200 << QByteArray("application/json")
            << QByteArray(R"([{"zip":"550001","county":"Sibiu","location":"Sibiu","description":"Str. Zorilor"},)"
                          R"({"zip":"400114","county":"Cluj","location":"Cluj-Napoca","description":"Str. Memorandumului"},)"
                          R"({"zip":"550002","county":"Sibiu","location":"sibiu","description":"Str. Avram Iancu"}])")
            << QStringList{"400114|Cluj|Cluj-Napoca||Str. Memorandumului", "550002|Sibiu|sibiu||Str. Avram Iancu",
                           "550001|Sibiu|Sibiu||Str. Zorilor"}
            << false;
        // Plain S sorts before both s-with-comma and s-with-cedilla, which count as one letter in
        // either case and sort by what follows, and all of them come before T.
        QTest::newRow("comma and cedilla letters, either case")
            << 200 << QByteArray("application/json; charset=utf-8")
            << QString::fromUtf8(R"([{"zip":"1","county":"Sibiu","location":"Tălmaciu","description":"a"},)"
                                 R"({"zip":"2","county":"Sibiu","location":"Ştefăneşti","description":"a"},)"
                                 R"({"zip":"3","county":"Sibiu","location":"șelimbăr","description":"a"},)"
                                 R"({"zip":"4","county":"Sibiu","location":"Sura Mare","description":"a"}])")
                   .toUtf8()
            << QStringList{"4|Sibiu|Sura Mare||a", QString::fromUtf8("3|Sibiu|șelimbăr||a"),
                           QString::fromUtf8("2|Sibiu|Ştefăneşti||a"), QString::fromUtf8("1|Sibiu|Tălmaciu||a")}
            << false;
        // The two rows differ only in case on both keys, so they tie, and the sort keeps them in
        // the answer's order. A missing county gives an empty column.
        QTest::newRow("equal keys keep the answer's order")
            << 200 << QByteArray("application/json")
            << QByteArray(R"([{"zip":"2","location":"Arad","description":"Piata"},{"zip":"1","location":"ARAD","description":"piata"}])")
            << QStringList{"2||Arad||Piata", "1||ARAD||piata"} << false;
        // A numeric zip is padded to six digits: 30671 becomes "030671", while 400114 already has
        // six and stays as it is.
        QTest::newRow("numeric zip gets its leading zero")
            << 200 << QByteArray("application/json")
            << QByteArray(R"([{"zip":30671,"county":"Bucuresti","location":"Sector 3","description":"Matei Basarab"},)"
                          R"({"zip":400114,"county":"Cluj","location":"Sector 4","description":"x"}])")
            << QStringList{"030671|Bucuresti|Sector 3||Matei Basarab", "400114|Cluj|Sector 4||x"} << false;
        // Missing and null members both read as empty and an unknown member is ignored; the row
        // with no locality sorts before "Deva".
        QTest::newRow("missing and null members are empty")
            << 200 << QByteArray("application/json")
            << QByteArray(R"([{"zip":null,"location":"Deva"},{"county":"Hunedoara","description":null,"extra":true}])")
            << QStringList{"|Hunedoara|||", "||Deva||"} << false;
        QTest::newRow("a long description kept whole")
            << 200 << QByteArray("application/json")
            << QByteArray("[{\"zip\":\"010101\",\"county\":\"B\",\"location\":\"Sector 1\",\"description\":\"" + longDescription +
                          "\"}]")
            << QStringList{"010101|B|Sector 1||" + QString::fromUtf8(longDescription)} << false;
        // An empty array is an answer, not a refusal: no error, and the table is left with no
        // rows.
        QTest::newRow("empty array") << 200 << QByteArray("application/json") << QByteArray("[]") << QStringList() << false;
        // The body runs past 200 characters because of the 300 x's, so the error shows only its
        // first 200.
        QTest::newRow("HTML page") << 200 << QByteArray("text/html")
                                   << QByteArray("<!DOCTYPE html><html><head><title>Mentenanta</title></head><body>" +
                                                 QByteArray(300, 'x') + "</body></html>")
                                   << QStringList() << true;
        // Any non-success status is refused even when the body is valid JSON; the 404 row sends an
        // empty array.
        QTest::newRow("500") << 500 << QByteArray("application/json") << QByteArray(R"({"error":"boom"})") << QStringList() << true;
        QTest::newRow("404") << 404 << QByteArray("application/json") << QByteArray("[]") << QStringList() << true;
        // Each item must be an object whose members are plain values; numbers, a nested object, a
        // top-level object or cut JSON are all refused.
        QTest::newRow("numbers, not objects") << 200 << QByteArray("application/json") << QByteArray("[1,2]") << QStringList() << true;
        QTest::newRow("a nested object") << 200 << QByteArray("application/json")
                                         << QByteArray(R"([{"zip":"1","location":{"name":"Arad"}}])") << QStringList() << true;
        QTest::newRow("an object, not an array") << 200 << QByteArray("application/json")
                                                 << QByteArray(R"({"zip":"1"})") << QStringList() << true;
        QTest::newRow("cut JSON") << 200 << QByteArray("application/json") << QByteArray(R"([{"zip":"1")") << QStringList()
                                  << true;
    }
    // fillOneRow runs first, so a refused row's empty list proves the old row was removed as well.
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, rows);
        QFETCH(bool, refused);
        fillOneRow();
        fake.addresses(body.toStdString(), status, contentType.toStdString());
        const QString error = lookup(QStringLiteral("Sibiu"), QString(), QString());
        // The body is compared as UTF-8 text, so the 200-character cut is counted in characters,
        // not bytes.
        if (refused)
            QCOMPARE(error, QStringLiteral("Raspunsul serviciului de coduri postale nu are forma asteptata: ") +
                                QString::fromUtf8(body).left(200));
        else
            QCOMPARE(error, QString());
        // Read through dsouMemDataCodPostal, which tableModel shows is the same object as
        // dxMemDataCodPostal.
        QCOMPARE(rowsOf(proc->dsouMemDataCodPostal()), rows);
    }

    // Both accessors must return one object, so a view bound to either sees every lookup.
    void tableModel() {
        PostalCodeTable& t = proc->dxMemDataCodPostal();
        QCOMPARE(&t, &proc->dsouMemDataCodPostal());
        QCOMPARE(t.columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < t.columnCount(); ++c) headers << t.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"cod_postal", "judet", "localitate", "sector", "adresa"}));
        fake.addresses(R"([{"zip":"400114","county":"Cluj","location":"Cluj-Napoca","description":"Str. Memorandumului"}])");
        QSignalSpy reset(&t, &QAbstractItemModel::modelReset);
        QCOMPARE(lookup(QStringLiteral("Cluj"), QString(), QString()), QString());
        // At least one modelReset must be emitted, so attached views reload; more than one is
        // allowed.
        QVERIFY(reset.count() >= 1);
        // value() looks a cell up by column name; an absent sector reads as an empty string.
        QCOMPARE(t.value(0, QStringLiteral("localitate")), QStringLiteral("Cluj-Napoca"));
        QCOMPARE(t.value(0, QStringLiteral("sector")), QString());
        // Only the table's own column names are accepted: the JSON member name "zip" throws
        // std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.value(0, QStringLiteral("zip")));
    }

    // Fills the table first, so the end shows that a timed-out lookup empties it.
    void silenceIsAnError() {
        fillOneRow();
        const auto saved = TfrmProc::timeouts();
        // The setting is in seconds and timeouts() reads it on each call: 1 second gives receiveMs
        // 1000, checked below before the lookup.
        setting(QStringLiteral("couriers/timeout_seconds"), 1);
        // The answer gets 3000 in its last field, against the 1000 ms receive timeout, and the
        // lookup must end with the timeout message.
        fake.answer(FakeCompanyData::addressesPath(), {200, "application/json", "[]", 3000});
        QCOMPARE(TfrmProc::timeouts().receiveMs, 1000);
        const QString error = lookup(QStringLiteral("Cluj"), QString(), QString());
        // Removed before any assertion, because a failing QCOMPARE returns from the slot and would
        // leave the one-second timeout for later tests.
        setting(QStringLiteral("couriers/timeout_seconds"), QVariant());
        // Exactly one request: the lookup does not retry after the timeout.
        QCOMPARE(fake.count(), 1);
        QVERIFY2(error.startsWith(QStringLiteral("Timpul de asteptare a raspunsului de la 127.0.0.1")), qPrintable(error));
        QCOMPARE(proc->dxMemDataCodPostal().rowCount(), 0);
        QCOMPARE(TfrmProc::timeouts().receiveMs, saved.receiveMs);
    }

    // Over https the key goes along; from there no redirect leads down to http.
    void httpsWithAKeyAndNoWayDown() {
        // Makes the program accept the certificate the HTTPS peer presents, so the first lookup
        // can succeed.
        fltest::TestAuthority::instance().trust();
        fltest::FakeHttpPeer secure(fltest::Transport::Https);
        const std::string path = FakeCompanyData::addressesPath();
        setting(QStringLiteral("openapi/addresses_url"), secure.url(QString::fromStdString(path)));
        setting(QStringLiteral("openapi/api_key"), QStringLiteral("K3y-77"));
        // A valid one-row answer, so the first lookup fills the table and the second has a row to
        // remove.
        secure.answer(path, fltest::jsonAnswer(R"([{"zip":"1","location":"Arad","description":"x"}])"));
        QCOMPARE(lookup(QStringLiteral("Arad"), QString(), QString()), QString());
        // The key travels over https as x-api-key, and no Authorization header goes with it.
        QCOMPARE(secure.last().header("x-api-key"), QByteArray("K3y-77"));
        QVERIFY(!secure.last().hasHeader("Authorization"));
        QCOMPARE(proc->dxMemDataCodPostal().rowCount(), 1);

        // With the key gone, the policy only forbids leaving https; answerOnce sends one redirect
        // to the plain-http fake, which must not be followed.
        setting(QStringLiteral("openapi/api_key"), QVariant());
        secure.answerOnce(path, fltest::redirectAnswer((fake.url() + QString::fromStdString(path)).toStdString()));
        const QString error = lookup(QStringLiteral("Arad"), QString(), QString());
        QVERIFY2(error.contains(QStringLiteral("redirectionarea nu a fost urmata")), qPrintable(error));
        // The plain-http fake is never reached, and the row from the first lookup is gone after
        // the failure.
        QCOMPARE(fake.count(), 0);
        QCOMPARE(proc->dxMemDataCodPostal().rowCount(), 0);
    }

    void redirectFollowed() {
        // A redirect on the same plain-http server to another path is followed: two requests reach
        // the fake, and the rows come from the second path's answer.
        fake.redirect(FakeCompanyData::addressesPath(), "/api/v2/addresses.json");
        fake.answer("/api/v2/addresses.json", {200, "application/json", R"([{"zip":"1","location":"Arad","description":"x"}])", 0});
        QCOMPARE(lookup(QStringLiteral("Arad"), QString(), QString()), QString());
        QCOMPARE(rowsOf(proc->dxMemDataCodPostal()), QStringList{"1||Arad||x"});
        const auto rs = fake.requests();
        QCOMPARE(rs.size(), size_t(2));
        QCOMPARE(QByteArray::fromStdString(rs[1].path), QByteArray("/api/v2/addresses.json"));
    }
};

// Creates the application object and runs every private slot in order.
QTEST_MAIN(TestPostalCodes)
#include "tst_postal_codes.moc"
