// Fan Courier's procedures against a loopback HTTPS fake of both its interfaces (certificate of a
// test authority the program trusts) and the real server: the bytes of every request, the
// Bucharest rule, labels, deletions bound to the database, and each failure with its channel.
#include "CourierTestSupport.h"
#include "couriers/fancourier/FanCourier.h"
#include "platform/data/net/Http.h"
#include "session/TdmQuv.h"
#include "tests/support/fakes/FakeFanCourier.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QtTest>

using fl::Decimal;
using fl::couriers::TfrmProc;
using fltest::FakeFanCourier;
using fltest::HttpAnswer;

// Runs the courier procedures of TfrmProc against two FakeFanCourier HTTPS servers and the test
// database, then checks the recorded requests, the files saved, the message boxes and the waybill
// rows. The metatype declaration lets HttpAnswer be a QTest data column. initTestCase starts the
// session, sends every message box into boxes, and seeds firma_servicii_web with accounts that
// point at either fan's host or impostor's host. init resets fan, gives /login a token answer and
// reseeds the waybill tables before each test. Each test queues answers with answer or answerOnce,
// calls one procedure, and reads fan->requests() in arrival order.
Q_DECLARE_METATYPE(fltest::HttpAnswer)

namespace {

// Shorthand for the shared TestDatabase singleton used by the seeding and by every check on rows.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }
// Every settings row stores this password. Its blank, plus and ampersand make form and URL
// encoding visible in the recorded bytes, and the failures test checks that it never reaches a
// message or a log line.
const QString kPass = QStringLiteral("P@ss w+rd&1");
// The waybill number holds + and &, so it must appear as %2B and %26 in query strings (label and
// deletion targets) but raw in multipart parts.
const QString kAwb = QStringLiteral("12+3&4");
// Dereferences the parse result without a check, so only literals that parse may be passed.
Decimal dec(const char* t) { return *Decimal::parse(QLatin1String(t)); }

// The 30 values of the waybill file, with the county and town at 19 and 20.
QStringList csvValues(const QString& county = QStringLiteral("Cluj"), const QString& town = QStringLiteral("Cluj-Napoca")) {
    QStringList v;
    // Fills v1..v30 so that any value out of place shows up in the expected file; the lines below
    // then override the positions the upload test exercises.
    for (int i = 1; i <= 30; ++i) v << QStringLiteral("v%1").arg(i);
    v[0] = QStringLiteral("Standard");
    // Embedded quotes and a comma: the file must double the quotes and keep the comma inside the
    // quoted value.
    v[11] = QStringLiteral("fragil \"sticla\", nu intoarceti");  // pObservations
    // Both a CRLF and a lone LF; the expected file turns each into one blank ("piese auto noi").
    v[12] = QStringLiteral("piese\r\nauto\nnoi");                  // pContains
    // Letters outside ASCII that the Windows-1250 file must carry, including comma-below letters
    // that the writer replaces.
    v[13] = QString::fromUtf8("Ștefan Țurcanu ăîâ");               // pRecipientName
    // Indexes 18 and 19 are the 1-based positions 19 and 20 named in the header comment; the
    // Bucharest rule reads them.
    v[18] = county;
    v[19] = town;
    v[20] = QStringLiteral("Str. Mare, 5");                          // pStreet
    return v;
}

} // namespace

// Test fixture. proc is the TfrmProc singleton, boxes collects what the procedures show, and fan,
// impostor and settings live for the whole run until cleanupTestCase releases them.
class TestFanCourier : public QObject {
    Q_OBJECT
    TfrmProc* proc = nullptr;
    // Texts passed to the default message sink, in order; cleared by init so each test sees only
    // its own boxes.
    QStringList boxes;
    std::unique_ptr<fltest::CourierTestSetting> settings;
    // The fake whose host is the address of every account except Impostor, and whose /login URL
    // goes into the settings.
    std::unique_ptr<FakeFanCourier> fan;
    // Second fake, constructed with false; its host serves only the Impostor account, whose
    // connection the failures test expects to be refused for its certificate.
    std::unique_ptr<FakeFanCourier> impostor;

    // Passes the 30 values by position to fncFanCourierScrieAWB and adds the account name, which
    // picks the firma_servicii_web row (Vanzari gives client_id 7032158 and user fanuser).
    QString callCsv(const QStringList& v, const QString& clientDen = QStringLiteral("Vanzari")) {
        return proc->fncFanCourierScrieAWB(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
                                           v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25],
                                           v[26], v[27], v[28], v[29], clientDen);
    }
    // Fixes every argument except county, town and account. apiCreationSendsTheServersBodyAsItIs
    // lists the same values in the server function's own argument order to build the body it
    // expects.
    QString callApi(const QString& county, const QString& town, const QString& clientDen = QStringLiteral("Vanzari")) {
        return proc->fncFanCourierScrieAWBApi(clientDen, QStringLiteral("Standard"), QString(), QString(), QStringLiteral("sender"),
                                              QStringLiteral("sender"), QStringLiteral("fragil \"sticla\""), QStringLiteral("piese"),
                                              QString::fromUtf8("Ştefan SRL"), QStringLiteral("Ion"), QStringLiteral("0722000000"),
                                              QString(), county, town, QStringLiteral("Mare"), QStringLiteral("5"),
                                              QStringLiteral("400114"), QString(), QString(), QStringLiteral("AX"), 0, 2, dec("2.505"),
                                              dec("150"), dec("1000.10"), dec("20"), dec("10.5"), dec("30"));
    }
    // The label procedures write to this one fixed name in the settings' PDF folder, so each print
    // overwrites the one before.
    QString pdfPath() const { return QDir(settings->pdfFolder()).filePath(QStringLiteral("awb.pdf")); }

    // Waybill 12+3&4 on two Fan Courier lines and on a DPD line, each firm with its awb row,
    // and another Fan Courier waybill.
    void seedWaybills() {
        // Deletes leftover AWBT lines, every line that carries a number, and all awb rows, then
        // inserts the same number under two couriers plus a second number of the same courier.
        // Deletion can then be shown to remove only that courier's rows for that number. AWBT4
        // carries no number and must stay untouched.
        tdb().exec(QStringLiteral(
            "delete from doc_poz where nr_doc like 'AWBT%' or awb is not null;"
            "delete from awb;"
            "insert into doc_poz (data_doc, tip_doc, nr_doc, articol, awb, firma_curier) values "
            "('2026-12-01', 'AVZ', 'AWBT1', 'A1', '12+3&4', 'Fan Courier'),"
            "('2026-12-01', 'AVZ', 'AWBT1', 'A2', '12+3&4', 'Fan Courier'),"
            "('2026-12-01', 'AVZ', 'AWBT2', 'A1', '12+3&4', 'DPD'),"
            "('2026-12-01', 'AVZ', 'AWBT3', 'A1', '999', 'Fan Courier'),"
            "('2026-12-01', 'AVZ', 'AWBT4', 'A1', null, null);"
            "insert into awb (firma_curier, awb, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb) values "
            "('Fan Courier', '12+3&4', '2026-12-01', 'AVZ', 'AWBT1', '2026-12-01', 'trimitere', '', 'Vanzari'),"
            "('DPD', '12+3&4', '2026-12-01', 'AVZ', 'AWBT2', '2026-12-01', 'trimitere', '', 'Vanzari'),"
            "('Fan Courier', '999', '2026-12-01', 'AVZ', 'AWBT3', '2026-12-01', 'trimitere', '', 'Vanzari')"));
    }
    // Part names in the order they were sent, so a comparison checks both which fields exist and
    // their order.
    static QStringList partNames(const fltest::RecordedRequest& r) {
        QStringList n;
        for (const auto& p : r.parts) n << QString::fromUtf8(p.name);
        return n;
    }
    // Returns the first part with that name. A missing part yields "<absent>", so the comparison
    // fails with a readable value instead of matching an empty field.
    static QByteArray part(const fltest::RecordedRequest& r, const char* name) {
        for (const auto& p : r.parts)
            if (p.name == name) return p.content;
        return "<absent>";
    }

private slots:
    // The sink is installed before any procedure runs, and settings is built after fan because the
    // login URL is taken from fan's address.
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        // Captures this so the boxes list belongs to the fixture; init clears it per test.
        TfrmProc::setDefaultMessageSink([this](const QString& t) { boxes << t; });
        proc = &TfrmProc::instance();
        fan = std::make_unique<FakeFanCourier>();
        impostor = std::make_unique<FakeFanCourier>(false);
        // The one-second timeout is what makes silence(1800) fail with the "(1000 ms)" text the
        // deletion and failure rows expect.
        settings = std::make_unique<fltest::CourierTestSetting>(
            QVariantMap{{"couriers/fancourier_login_url", fan->url(QStringLiteral("/login"))}, {"couriers/timeout_seconds", 1}});
        // Dublu has two rows to trigger the duplicate-settings error, Impostor points at the
        // second fake, and Ftp has an unsupported protocol; all share user and password so only
        // the chosen fault differs.
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('Fan Courier', '7032158', 'Vanzari', 'fanuser', 'P@ss w+rd&1', '%1', 'https'),"
                                  "('Fan Courier', '1', 'Dublu', 'fanuser', 'P@ss w+rd&1', '%1', 'https'),"
                                  "('Fan Courier', '2', 'Dublu', 'fanuser', 'P@ss w+rd&1', '%1', 'https'),"
                                  "('Fan Courier', '3', 'Impostor', 'fanuser', 'P@ss w+rd&1', '%2', 'https'),"
                                  "('Fan Courier', '4', 'Ftp', 'fanuser', 'P@ss w+rd&1', '%1', 'ftp')")
                       .arg(fan->host(), impostor->host()));
    }
    // failures overrides the default token answer for /login; every other test relies on it.
    void init() {
        fan->clear();
        fan->answer("/login", FakeFanCourier::token());
        boxes.clear();
        seedWaybills();
    }

    // ---- the older interface's upload ----

    void csvUploadSendsTheFileByteForByte() {
        // answerOnce serves a single request, so a second upload would not get this text.
        fan->answerOnce("/import_awb_integrat.php", FakeFanCourier::text("1 AWB importat: 2345001\n"));
        // A lowercase Bucharest county with a sector: the file must carry "Bucuresti" as the town
        // (20th value), as the expected bytes show.
        const QString answer = callCsv(csvValues(QStringLiteral("bucuresti"), QStringLiteral("Sector 1")));
        QCOMPARE(answer, QStringLiteral("1 AWB importat: 2345001\n"));

        // The upload goes out as one POST with no login request before it.
        const QList<fltest::RecordedRequest> sent = fan->requests();
        QCOMPARE(sent.size(), 1);
        const fltest::RecordedRequest& r = sent.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/import_awb_integrat.php"));
        // Only the prefix is checked because the boundary differs from call to call.
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The form's field names and their order, with the file last.
        QCOMPARE(partNames(r), (QStringList{"username", "client_id", "user_pass", "fisier"}));
        QCOMPARE(part(r, "username"), QByteArray("fanuser"));
        QCOMPARE(part(r, "client_id"), QByteArray("7032158"));
        QCOMPARE(part(r, "user_pass"), kPass.toUtf8());
        // The file is the fourth part, after the three credential fields.
        const fltest::RecordedPart file = r.parts.at(3);
        // The name is checked by shape only (prefix, 17 digits, suffix), since its digits change
        // between calls.
        QVERIFY2(QRegularExpression(QStringLiteral("^ruvel\\d{17}awb\\.csv$")).match(QString::fromUtf8(file.fileName)).hasMatch(),
                 file.fileName.constData());
        // 29 commas; 30 quoted values in Windows-1250: doubled quotes, a comma inside its quotes,
        // line breaks as blanks, comma-below letters as cedilla ones, Bucharest's town; no account
        const QByteArray expected =
            ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
            "\"Standard\",\"v2\",\"v3\",\"v4\",\"v5\",\"v6\",\"v7\",\"v8\",\"v9\",\"v10\",\"v11\","
            "\"fragil \"\"sticla\"\", nu intoarceti\",\"piese auto noi\",\"\xAA" "tefan \xDE" "urcanu \xE3\xEE\xE2\",\"v15\",\"v16\","
            "\"v17\",\"v18\",\"bucuresti\",\"Bucuresti\",\"Str. Mare, 5\",\"v22\",\"v23\",\"v24\",\"v25\",\"v26\",\"v27\",\"v28\","
            "\"v29\",\"v30\"\r\n";
        // The whole file must match byte for byte, header line included.
        QCOMPARE(file.content, expected);
        // 29 commas on the header line plus 29 separators plus the commas in "nu intoarceti" and
        // "Str. Mare, 5" gives 60.
        QCOMPARE(file.content.count(','), 29 + 29 + 2);  // the two commas inside values
        // The account name passed to callCsv selects credentials only and must not end up in the
        // file.
        QVERIFY(!file.content.contains("Vanzari"));
        // the file stays in the private folder, whole
        QFile kept(QDir(settings->pdfFolder()).filePath(QString::fromUtf8(file.fileName)));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), expected);
        // The folder must not be readable by group or others, since it holds the saved uploads.
        QCOMPARE(int(QFileInfo(settings->pdfFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup)), 0);
    }

    // A letter with no Windows-1250 byte stops the upload with InputError, naming the character
    // and the parameter.
    void csvRefusesACharacterTheCodePageLacks() {
        QStringList v = csvValues();
        v[20] = QString::fromUtf8("Strada Жукова");
        try {
            callCsv(v);
            QFAIL("sent");
        } catch (const fl::InputError& e) {
            QCOMPARE(e.message(), QString::fromUtf8("AWB-ul Fan Courier nu a fost trimis: caracterul \"Ж\" din pStreet nu poate fi "
                                                    "scris in fisierul AWB (codarea Windows-1250)."));
        }
        // The refusal happens before any connection, so the fake recorded nothing.
        QVERIFY(fan->requests().isEmpty());
    }

    // Only a county that equals "bucuresti" ignoring case turns the town into "Bucuresti". A
    // leading blank, a diacritic or another county keep the given town.
    void bucharestRule_data() {
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("town");
        QTest::newRow("lower case") << "bucuresti" << "Bucuresti";
        QTest::newRow("mixed case") << "BuCuReStI" << "Bucuresti";
        QTest::newRow("upper case") << "BUCURESTI" << "Bucuresti";
        QTest::newRow("leading blank") << " BUCURESTI" << "Sector 2";
        QTest::newRow("diacritic") << QString::fromUtf8("BUCUREȘTI") << "Sector 2";
        QTest::newRow("another county") << "Ilfov" << "Sector 2";
    }
    void bucharestRule() {
        QFETCH(QString, county);
        QFETCH(QString, town);
        // Checks the rule directly, then the same rule through the JSON interface below.
        QCOMPARE(fl::couriers::fancourier::townFor(county, QStringLiteral("Sector 2")), town);
        // and what the JSON interface sends for it
        fan->answerOnce("/intern-awb", FakeFanCourier::created("2345002"));
        // Each data row queues its own answer, so requests().last() is this row's creation
        // request.
        callApi(county, QStringLiteral("Sector 2"));
        const QByteArray body = fan->requests().last().body;
        // The match includes the blanks around the colon, which is the layout the server function
        // produces.
        QVERIFY2(body.contains("\"locality\" : \"" + town.toUtf8() + "\""), body.constData());
    }

    // ---- the JSON interface ----

    void apiCreationSendsTheServersBodyAsItIs() {
        // The JSON body of a created answer must come back from callApi as its exact text.
        const HttpAnswer created = FakeFanCourier::created("2345001");
        fan->answerOnce("/intern-awb", created);
        // A stale token is planted to show that creation still logs in first and overwrites it
        // with the new token.
        proc->vTokenFanCourier = QStringLiteral("old");
        QCOMPARE(callApi(QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca")), QString::fromUtf8(created.body));
        QCOMPARE(proc->vTokenFanCourier, QString::fromLatin1(FakeFanCourier::kToken));

        const QList<fltest::RecordedRequest> sent = fan->requests();
        // Exactly two requests: the login, then the creation.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].target, QByteArray("/login"));
        // The login is multipart with only username and password; the client_id is not sent here.
        QCOMPARE(partNames(sent[0]), (QStringList{"username", "password"}));
        QCOMPARE(part(sent[0], "username"), QByteArray("fanuser"));
        QCOMPARE(part(sent[0], "password"), kPass.toUtf8());
        const fltest::RecordedRequest& r = sent[1];
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/intern-awb"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + FakeFanCourier::kToken);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The declared length must equal the body's byte count, which differs from its character
        // count once UTF-8 letters appear.
        QCOMPARE(r.header("Content-Length").toInt(), r.body.size());
        // exactly what the server function returns for those arguments, in UTF-8
        QSqlQuery q(tdb().db());
        // Same values as callApi, in the function's own argument order; the comparison proves the
        // client sends the function's pjson unchanged, re-encoded as UTF-8.
        QVERIFY(q.exec(QString::fromUtf8(
            "select pjson from o_awb_fan_v2_genereaza('7032158', 'Standard', '', '', 2, 0, 2.505, 150, 1000.10, 'sender', '', "
            "'sender', 'fragil \"sticla\"', 'piese', 30, 20, 10.5, '', 'AX', 'Ştefan SRL', 'Ion', '0722000000', '', 'Cluj', "
            "'Cluj-Napoca', 'Mare', '5', '400114')")));
        QVERIFY(q.next());
        QCOMPARE(r.body, q.value(0).toString().toUtf8());
    }

    // A JSON refusal, even with status 422, is returned as the procedure's result; a non-JSON or
    // empty answer raises NetError naming the status and the page.
    void apiCreationAnswers_data() {
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("result");  // the answer unchanged, or the start of the error
        QTest::newRow("refusal as JSON with 422 comes back unchanged")
            << FakeFanCourier::refusal(422, "Judetul nu exista") << "{\"status\":\"fail\",\"message\":\"Judetul nu exista\"}";
        QTest::newRow("maintenance page is an error with its status")
            << fltest::maintenance()
            << "error:Fan Courier nu a raspuns la crearea AWB-ului. Serverul 127.0.0.1 a raspuns cu eroarea HTTP 503 (serviciul nu "
               "este disponibil momentan). Raspuns: pagina HTML \"Mentenanta programata\"";
        QTest::newRow("empty answer is an error") << FakeFanCourier::text("") << "error:Fan Courier nu a raspuns la crearea AWB-ului. "
                                                                              "Serverul 127.0.0.1 a raspuns cu HTTP 200. Raspuns: ";
    }
    // Each row either returns text or raises; the catch folds both into one string so a single
    // comparison covers the two channels.
    void apiCreationAnswers() {
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, result);
        fan->answerOnce("/intern-awb", answer);
        QString got;
        try {
            got = callApi(QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca"));
        } catch (const fl::NetError& e) {
            got = QStringLiteral("error:") + e.message();
        }
        // The fake's port changes every run, so it is removed before comparing.
        QCOMPARE(got.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1(:\\d+)?")), QStringLiteral("127.0.0.1")), result);
        // The row listing is expected to keep 7 line breaks, so no creation outcome writes a
        // waybill row.
        QCOMPARE(fltest::waybillRows().count(QStringLiteral("\n")), 7);  // nothing written
    }

    // Calls the server function directly with nulls: each null becomes "", decimals keep their
    // scale (2.5050, 20.25), clientId becomes a number, "a, X" splits into two options with the
    // blank trimmed, and inner quotes are escaped.
    void serverFunctionBuildsTheCouriersRequest() {
        QSqlQuery q(tdb().db());
        QVERIFY(q.exec(QStringLiteral(
            "select pjson from o_awb_fan_v2_genereaza('7032158', 'Standard', null, 'RO49AAAA1B31007593840000', 1, 0, 2.5050, null, "
            "1000.10, 'recipient', null, null, null, 'piese', 30, 20.25, 10, null, 'a, X', 'Client \"Unu\"', null, '0722', null, "
            "'Cluj', 'Cluj-Napoca', 'Mare', '5', null)")));
        QVERIFY(q.next());
        const QString json = q.value(0).toString();
        QCOMPARE(json, QStringLiteral(
            "{\"clientId\" : 7032158, \"shipments\" : [{\"info\" : {\"service\" : \"Standard\", \"bank\" : \"\", "
            "\"bankAccount\" : \"RO49AAAA1B31007593840000\", \"packages\" : {\"parcel\" : 1, \"envelope\" : 0}, \"weight\" : 2.5050, "
            "\"cod\" : 0, \"declaredValue\" : 1000.10, \"payment\" : \"recipient\", \"refund\" : \"\", \"returnPayment\" : \"\", "
            "\"observation\" : \"\", \"content\" : \"piese\", \"dimensions\" : {\"length\" : 30, \"height\" : 20.25, \"width\" : 10}, "
            "\"costCenter\" : \"\", \"options\" : [\"a\", \"X\"]}, \"recipient\" : {\"name\" : \"Client \\\"Unu\\\"\", "
            "\"contactPerson\" : \"\", \"phone\" : \"0722\", \"email\" : \"\", \"address\" : {\"county\" : \"Cluj\", "
            "\"locality\" : \"Cluj-Napoca\", \"street\" : \"Mare\", \"streetNo\" : \"5\", \"zipCode\" : \"\"}}}]}"));
        // The text must also parse as JSON, since it is sent as the body without change.
        QJsonParseError e;
        QJsonDocument::fromJson(json.toUtf8(), &e);
        QCOMPARE(e.error, QJsonParseError::NoError);
    }

    // ---- labels ----

    void apiLabelTargetAndFile() {
        // answer, not answerOnce, so the same label serves both prints until it is replaced below.
        fan->answer("/awb/label", FakeFanCourier::pdf("intai"));
        const QString path = proc->fncFanCourierPrintAWBApi(kAwb, QStringLiteral("Vanzari"), QStringLiteral("A6"));
        QCOMPARE(path, pdfPath());
        const fltest::RecordedRequest r = fan->requests().last();
        QCOMPARE(r.method, QByteArray("GET"));
        // clientId comes from the account's row; the number is percent-encoded and pdf, language
        // and format are fixed apart from the format argument.
        QCOMPARE(r.target, QByteArray("/awb/label?clientId=7032158&awbs[]=12%2B3%264&pdf=1&language=ro&format=A6"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + FakeFanCourier::kToken);
        // This GET still carries a JSON Content-Type, and the test requires it.
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The saved file must hold the answer's bytes unchanged.
        QCOMPARE(f.readAll(), FakeFanCourier::pdf("intai").body);
        f.close();
        // a second print replaces the first; a refusal leaves no label under that name
        fan->answer("/awb/label", FakeFanCourier::pdf("a doua"));
        proc->fncFanCourierPrintAWBApi(kAwb, QStringLiteral("Vanzari"), QStringLiteral("A6"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), FakeFanCourier::pdf("a doua").body);
        f.close();
        // The refusal comes with status 200, so it has to be recognised from the body, and its
        // message member goes into the error text.
        fan->answer("/awb/label", FakeFanCourier::json(200, "{\"status\":\"fail\",\"message\":\"AWB inexistent\"}"));
        try {
            proc->fncFanCourierPrintAWBApi(kAwb, QStringLiteral("Vanzari"), QStringLiteral("A6"));
            QFAIL("saved");
        } catch (const fl::NetError& e) {
            QCOMPARE(e.message(), QStringLiteral("Fan Courier nu a trimis eticheta AWB-ului 12+3&4: AWB inexistent"));
        }
        // The file written by the earlier successful prints is gone as well.
        QVERIFY(!QFile::exists(path));
    }

    // The older interface's label: a multipart POST with the number and credentials, answered with
    // the PDF itself.
    void formLabelFieldsAndFile() {
        fan->answer("/view_awb_integrat_pdf.php", FakeFanCourier::pdf("vechi"));
        const QString path = proc->fncFanCourierPrintAWB(kAwb, QStringLiteral("Vanzari"));
        const fltest::RecordedRequest r = fan->requests().last();
        QCOMPARE(r.target, QByteArray("/view_awb_integrat_pdf.php"));
        // Field order is nr, username, user_pass, client_id, which differs from the upload's
        // order.
        QCOMPARE(partNames(r), (QStringList{"nr", "username", "user_pass", "client_id"}));
        QCOMPARE(part(r, "nr"), kAwb.toUtf8());
        QCOMPARE(part(r, "user_pass"), kPass.toUtf8());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), FakeFanCourier::pdf("vechi").body);
        // a page instead of the PDF
        fan->answer("/view_awb_integrat_pdf.php", FakeFanCourier::text("<html><head><title>Eroare login</title></head></html>"));
        try {
            proc->fncFanCourierPrintAWB(kAwb, QStringLiteral("Vanzari"));
            QFAIL("saved");
        } catch (const fl::NetError& e) {
            QCOMPARE(e.message(), QStringLiteral("Fan Courier nu a trimis eticheta AWB-ului 12+3&4: pagina HTML \"Eroare login\""));
        }
        // The label saved by the first call is removed as well.
        QVERIFY(!QFile::exists(path));
    }

    // ---- deletions ----

    void deletion_data() {
        QTest::addColumn<bool>("api");
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<bool>("failCommit");
        QTest::addColumn<QString>("outcome");  // result, "box:" + message, or "error:" + message
        QTest::addColumn<bool>("cleared");
        QTest::newRow("API accepted") << true << FakeFanCourier::apiDeleted() << false << "OK" << true;
        QTest::newRow("API accepted, answer's members renamed")
            << true << FakeFanCourier::json(200, "{\"status\":\"success\",\"data\":{\"mesaj\":\"sters\"}}") << false << "OK" << true;
        // A refusal is shown in a box together with the raw answer, and the procedure returns a
        // fixed error text instead of raising.
        QTest::newRow("API refused") << true << FakeFanCourier::refusal(404, "AWB-ul nu exista") << false
                                     << "box:mesaj de la FanCourier la stergerea AWB={\"status\":\"fail\",\"message\":\"AWB-ul nu exista\"}"
                                     << false;
        QTest::newRow("API maintenance page")
            << true << fltest::maintenance() << false
            << "error:Fan Courier nu a sters AWB-ul 12+3&4. Serverul 127.0.0.1 a raspuns cu eroarea HTTP 503 (serviciul nu este "
               "disponibil momentan). Raspuns: pagina HTML \"Mentenanta programata\""
            << false;
        // The fake stays silent for 1.8 s against the 1 s timeout set in initTestCase.
        QTest::newRow("API silence") << true << fltest::silence(1800) << false
                                     << "error:Timpul de asteptare a raspunsului de la 127.0.0.1 a expirat (1000 ms)." << false;
        // The courier already deleted the number, so the error has to say so while the database
        // keeps its rows.
        QTest::newRow("API accepted, commit fails")
            << true << FakeFanCourier::apiDeleted() << true
            << "error:AWB-ul 12+3&4 a fost sters la Fan Courier, dar nu a putut fi sters din baza de date: " << false;
        // The form counts as accepted only on the exact text "<number> DELETED"; the next two rows
        // show that a trailing line break or lower case is treated as a refusal.
        QTest::newRow("form accepted") << false << FakeFanCourier::text("12+3&4 DELETED") << false << "OK" << true;
        QTest::newRow("form answer with a line break") << false << FakeFanCourier::text("12+3&4 DELETED\n") << false
                                                       << "box:mesaj de la FanCourier la stergerea AWB=12+3&4 DELETED\n" << false;
        QTest::newRow("form answer in other case") << false << FakeFanCourier::text("12+3&4 deleted") << false
                                                   << "box:mesaj de la FanCourier la stergerea AWB=12+3&4 deleted" << false;
        QTest::newRow("form maintenance page")
            << false << fltest::maintenance() << false
            << "error:Fan Courier nu a sters AWB-ul 12+3&4. Serverul 127.0.0.1 a raspuns cu eroarea HTTP 503 (serviciul nu este "
               "disponibil momentan). Raspuns: pagina HTML \"Mentenanta programata\""
            << false;
        QTest::newRow("form accepted, commit fails")
            << false << FakeFanCourier::text("12+3&4 DELETED") << true
            << "error:AWB-ul 12+3&4 a fost sters la Fan Courier, dar nu a putut fi sters din baza de date: " << false;
    }
    // One data row per deletion outcome; the checks below cover the returned text, the boxes, the
    // request sent and the waybill rows left behind.
    void deletion() {
        QFETCH(bool, api);
        QFETCH(HttpAnswer, answer);
        QFETCH(bool, failCommit);
        QFETCH(QString, outcome);
        QFETCH(bool, cleared);
        // The JSON interface deletes through /awb, the form through the older script.
        const QByteArray path = api ? "/awb" : "/delete_awb_integrat.php";
        fan->answerOnce(path, answer);
        // A deferred constraint trigger raises only at commit, after the delete statements ran, so
        // the failure comes after the courier's acceptance.
        if (failCommit)
            tdb().exec(QStringLiteral(
                "create function pg_temp_fail_commit() returns trigger language plpgsql as "
                "$$ begin raise exception 'verificarea de la sfarsitul tranzactiei a esuat'; end $$;"
                "create constraint trigger awb_fail_commit after delete on awb deferrable initially deferred "
                "for each row execute function pg_temp_fail_commit()"));
        // Snapshot taken after the trigger exists, so the comparison covers only what the
        // procedure changed.
        const QString before = fltest::waybillRows();
        QString got;
        try {
            // Both procedures take the same number and account; only the interface differs.
            got = api ? proc->fncFanCourierStergeAWBApi(kAwb, QStringLiteral("Vanzari"))
                      : proc->fncFanCourierStergeAWB(kAwb, QStringLiteral("Vanzari"));
        } catch (const fl::OperatorError& e) {
            got = QStringLiteral("error:") + e.message();
        }
        // Dropped right after the call so the trigger never outlives this row.
        if (failCommit) tdb().exec(QStringLiteral("drop trigger awb_fail_commit on awb; drop function pg_temp_fail_commit()"));
        got.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1(:\\d+)?")), QStringLiteral("127.0.0.1"));
        // Refusals return a fixed text and show the courier's answer as the only box.
        if (outcome.startsWith(QLatin1String("box:"))) {
            QCOMPARE(got, QStringLiteral("Eroare la stergere AWB = 12+3&4"));
            QCOMPARE(boxes, QStringList{outcome.mid(4)});
        } else if (failCommit) {
            // Only the start is fixed; the rest carries the database's own text, which must
            // include the trigger's message.
            QVERIFY2(got.startsWith(outcome) && got.contains(QStringLiteral("verificarea de la sfarsitul tranzactiei a esuat")),
                     qPrintable(got));
        } else {
            QCOMPARE(got, outcome);
            QVERIFY(boxes.isEmpty());
        }
        // A refused or failed call still has to have sent the request, so the last request is
        // checked for every row.
        const fltest::RecordedRequest r = fan->requests().last();
        if (api) {
            QCOMPARE(r.method, QByteArray("DELETE"));
            // The number is percent-encoded in the query and clientId comes from the Vanzari row.
            QCOMPARE(r.target, QByteArray("/awb?clientId=7032158&awb=12%2B3%264"));
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer ") + FakeFanCourier::kToken);
        } else {
            QCOMPARE(r.target, QByteArray("/delete_awb_integrat.php"));
            QCOMPARE(partNames(r), (QStringList{"AWB", "username", "user_pass", "client_id"}));
            QCOMPARE(part(r, "AWB"), kAwb.toUtf8());
        }
        // rowsAfterDeletion gives the listing without that courier's rows for kAwb; every other
        // row, including the other courier's row with the same number, must stay. A failed commit
        // leaves the listing as it was.
        const QString expected = cleared ? fltest::rowsAfterDeletion(before, QStringLiteral("Fan Courier"), kAwb) : before;
        QCOMPARE(fltest::waybillRows(), expected);
    }

    // ---- failures before or at the login ----

    void failures_data() {
        QTest::addColumn<QString>("clientDen");
        QTest::addColumn<HttpAnswer>("login");
        QTest::addColumn<QString>("message");
        const HttpAnswer token = FakeFanCourier::token();
        // An account with no settings row.
        QTest::newRow("no settings row") << "Nimeni" << token << "Nu exista setari pentru Fan Courier, contul \"Nimeni\" (firma_servicii_web).";
        QTest::newRow("two settings rows")
            << "Dublu" << token
            << "Exista 2 randuri de setari pentru Fan Courier, contul \"Dublu\" (firma_servicii_web); trebuie sa fie unul singur.";
        QTest::newRow("scheme other than http(s)")
            << "Ftp" << token
            << "Setarile pentru Fan Courier, contul \"Ftp\" (firma_servicii_web) au protocolul \"ftp\"; sunt primite doar http si https "
               "(protocol_transmisie).";
        QTest::newRow("untrusted certificate")
            << "Impostor" << token
            << "Conexiunea securizata cu serverul 127.0.0.1 a fost refuzata: certificatul serverului nu este de incredere.";
        QTest::newRow("login refused") << "Vanzari" << FakeFanCourier::loginRefused()
                                       << "(GetTokenFanCourierApi) - Eroare obtinere token. Invalid credentials";
        QTest::newRow("no token in the answer")
            << "Vanzari" << FakeFanCourier::json(200, "{\"status\":\"success\",\"data\":{\"expiresAt\":\"2026-12-15\"}}")
            << "(GetTokenFanCourierApi) - Eroare obtinere token. {\"status\":\"success\",\"data\":{\"expiresAt\":\"2026-12-15\"}}";
        QTest::newRow("login answer not JSON") << "Vanzari" << fltest::maintenance()
                                               << "(GetTokenFanCourierApi) - Eroare obtinere token. Json invalid";
        // The login answer echoes the password both raw and URL-encoded, and each form must be
        // masked as ***** in the message.
        QTest::newRow("login echoing the password")
            << "Vanzari" << FakeFanCourier::json(403, "{\"message\":\"parola P@ss w+rd&1 / P%40ss+w%2Brd%261 blocata\"}")
            << "(GetTokenFanCourierApi) - Eroare obtinere token. parola ***** / ***** blocata";
        QTest::newRow("login silent") << "Vanzari" << fltest::silence(1800)
                                      << "Timpul de asteptare a raspunsului de la 127.0.0.1 a expirat (1000 ms).";
    }
    // Every shipment endpoint is answered successfully, so any failure can only come from
    // settings, connection or login.
    void failures() {
        QFETCH(QString, clientDen);
        QFETCH(HttpAnswer, login);
        QFETCH(QString, message);
        fan->answer("/login", login);
        fan->answer("/awb/label", FakeFanCourier::pdf());
        fan->answer("/awb", FakeFanCourier::apiDeleted());
        fan->answer("/intern-awb", FakeFanCourier::created("1"));
        // The label file is removed first so the final check shows that no print wrote one.
        QFile::remove(pdfPath());
        const QString before = fltest::waybillRows();
        fltest::loggedMessages().clear();
        // Captures log lines during the calls so they can be searched for the password afterwards.
        const QtMessageHandler old = qInstallMessageHandler(fltest::keepLogLine);
        // every procedure of the JSON interface stops at the same place with the same text
        const std::function<void()> calls[] = {
            [&] { proc->fncFanCourierStergeAWBApi(kAwb, clientDen); },
            [&] { proc->fncFanCourierPrintAWBApi(kAwb, clientDen, QStringLiteral("A4")); },
            [&] { callApi(QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca"), clientDen); },
        };
        for (const auto& call : calls) {
            QString got;
            try {
                call();
            } catch (const fl::OperatorError& e) {
                got = e.message();
            }
            got.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1(:\\d+)?")), QStringLiteral("127.0.0.1"));
            // Either the exact text or that text followed by a technical detail part.
            QVERIFY2(got == message || (got.startsWith(message) && got.contains(QStringLiteral("Detaliu tehnic"))), qPrintable(got));
            QVERIFY(!got.contains(kPass));
            // After a failed login on the Vanzari account the token must be empty; the other
            // accounts never reach login.
            QVERIFY(proc->vTokenFanCourier.isEmpty() || clientDen != QLatin1String("Vanzari"));
        }
        // The previous handler is restored before the captured lines are checked.
        qInstallMessageHandler(old);
        for (const QString& l : fltest::loggedMessages()) QVERIFY2(!l.contains(kPass), qPrintable(l));
        QCOMPARE(fltest::waybillRows(), before);
        QVERIFY(!QFile::exists(pdfPath()));
        // path holds the target without its query; only login requests may have reached the fake.
        for (const auto& r : fan->requests()) QVERIFY2(r.path == "/login", r.target.constData());
    }

    // Releases the fakes and the settings before the process exits.
    void cleanupTestCase() {
        fan.reset();
        impostor.reset();
        settings.reset();
    }
};

// Builds the application object and runs every private slot in order, calling init before each
// test.
QTEST_MAIN(TestFanCourier)
#include "tst_fancourier.moc"
