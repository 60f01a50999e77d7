// NemoExpres's procedures against a loopback NemoExpres: the form body byte for byte and as the
// service reads it, each answer's report, the label's address handed to the shell, and that no
// text any failure produces holds the API key. A DPD call first leaves nothing behind.
#include "couriers/TfrmProc.h"
#include "couriers/nemoexpres/NemoExpresClient.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/OrderedJson.h"
#include "tests/support/CourierTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/FakeDpd.h"
#include "tests/support/fakes/FakeNemoExpres.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using fl::couriers::NemoExpresClient;
using fl::couriers::NemoExpresWaybill;
using fl::couriers::TfrmProc;

using fltest::FakeDpd;
using fltest::FakeNemoExpres;
using fltest::jsonAnswer;
using fltest::RecordedRequest;
using fltest::redirectAnswer;
using fltest::silence;

namespace {

fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// The key mixes '&', '+', '%' and a space, so a step that skips encoding or encodes twice shows up
// in a target or body. kKeyEncoded is its single percent-encoding: '&' becomes %26, '+' becomes
// %2B, '%' becomes %25 and the space becomes %20.
const QString kKey = QStringLiteral("K&+%y 1");
const QByteArray kKeyEncoded = "K%26%2B%25y%201";

// The fields stress encoding with '&', '=', '#', '%', '/' and Romanian diacritics. Postal code
// 10011 goes out zero-padded as "010011". Unset fields keep their defaults and are sent as "0",
// "0.00" or "" in the expected JSON of wholeRequestByteForByte.
NemoExpresWaybill waybill() {
    NemoExpresWaybill w;
    w.recipient = QStringLiteral("A & B SRL");
    w.contact_person = QStringLiteral("Ion");
    w.postal_code = 10011;
    w.address = QStringLiteral("Str. 1");
    w.phone = QStringLiteral("+40 721");
    w.email = QStringLiteral("a@b.ro");
    w.service_type = QStringLiteral("Standard");
    w.package_nr = 2;
    w.weight = 3;
    w.payer = QStringLiteral("expeditor");
    w.cash_on_delivery_type = QStringLiteral("cont");
    w.cash_on_delivery = 12.5;
    w.bank = QStringLiteral("BT");
    w.iban = QStringLiteral("RO49");
    w.content = QStringLiteral("acte");
    w.observations = QStringLiteral("x=y #1 100% a/b");
    w.extra_1 = QStringLiteral("ș ț ă Î");
    return w;
}

} // namespace

// One FakeNemoExpres serves the whole run and init clears it before each test. proc points at the
// TfrmProc singleton taken in initTestCase.
class TestNemoExpres : public QObject {
    Q_OBJECT
    TfrmProc* proc = nullptr;
    // Holds the settings file and the recording opener's log; initTestCase checks it is valid
    // before writing into it.
    QTemporaryDir dir;
    FakeNemoExpres nemo;

    // Runs the creation procedure with every waybill field and returns its awb output. awb starts
    // as "x", so the check in the catch proves a failure empties it rather than leaving it as it
    // was. On OperatorError the message is checked for the key and copied into error when a
    // pointer is given.
    QString create(const NemoExpresWaybill& w, const QString& clientDen = QStringLiteral("Vanzari"), QString* error = nullptr) {
        QString awb = "x";
        try {
            proc->awbNemoExpres_ins(clientDen, w.recipient, w.contact_person, w.postal_code, w.address, w.phone, w.email,
                                    w.service_type, w.envelope_nr, w.package_nr, w.pallet_nr, w.weight, w.volume, w.payer,
                                    w.cash_on_delivery_type, w.cash_on_delivery, w.bank, w.iban, w.declared_value, w.content,
                                    w.special_conditions, w.observations, w.extra_1, w.extra_2, awb);
        } catch (const fl::OperatorError& e) {
            noSecret(e.message());
            if (error) *error = e.message();
            // QVERIFY expands to a bare return, which cannot compile in a function returning
            // QString, so qVerify is called directly; a failure is recorded and the helper still
            // returns.
            QTest::qVerify(awb.isEmpty(), "awb.isEmpty()", "a failed creation leaves awb empty", __FILE__, __LINE__);
        }
        return awb;
    }
    template <class F>
    QString failure(F f) {
        try {
            f();
        } catch (const fl::OperatorError& e) {
            noSecret(e.message());
            return e.message();
        }
        return {};
    }
    // Rejects the raw key, its encoded form and its first three characters, the last catching a
    // text that holds only the start of the key.
    static void noSecret(const QString& text) {
        QVERIFY2(!text.contains(kKey) && !text.contains(QString::fromLatin1(kKeyEncoded)) && !text.contains(QStringLiteral("K&+")),
                 qPrintable(text));
    }
    QString sentJson() {
        // Decodes the "data" form parameter of the last recorded request, or returns an empty
        // string when that request had none; params is looked up like a std::map of std::string.
        return nemo.last().params.count("data") ? QString::fromStdString(nemo.last().params.find("data")->second) : QString();
    }
    QString opened() { return fltest::openedLog(dir); }

private slots:
    // Installs the settings, the recording opener and the session before the TfrmProc singleton is
    // first taken. The sink fails the test on any message box. "Vanzari" points at the fake and
    // "Inchis" at loopback port 9, where failuresHoldNoKey expects the connection to be refused.
    // Single quotes in the key are doubled for the SQL literal.
    void initTestCase() {
        fltest::TestAuthority::instance().trust();
        fltest::keepLoggedMessages();
        QVERIFY(dir.isValid());
        // The one-second courier timeout is what lets failuresHoldNoKey expect a 4000 ms silence
        // to fail in under 2000 ms.
        QVERIFY(fltest::useSettings(dir, "[couriers]\ntimeout_seconds=1\n"));
        QVERIFY(fltest::useRecordingOpener(dir));

        fltest::startSession(QStringLiteral("QUV"));
        TfrmProc::setDefaultMessageSink([](const QString& t) { QFAIL(qPrintable("no box expected: " + t)); });
        proc = &TfrmProc::instance();
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('NemoExpres', '1', 'Vanzari', 'nemo', '%1', '127.0.0.1:%2', 'http'),"
                                  "('NemoExpres', '2', 'Inchis', 'nemo', '%1', '127.0.0.1:9', 'http')")
                       .arg(QString(kKey).replace("'", "''"))
                       .arg(nemo.port()));
    }
    // Clears recorded requests and answers, so last() and count() reflect only the current test.
    void init() { nemo.reset(); }
    void cleanupTestCase() {
        // Every message logged during the run is checked for the key, which catches leaks that
        // never reach an OperatorError.
        for (const QString& l : fltest::loggedMessages()) noSecret(l);
    }

    // Amounts always carry two decimals and round half away from zero: 12.345 gives "12.35" and
    // -0.125 gives "-0.13". 1e-7 gives "0.00", and a million is written out in full as
    // "1000000.00".
    void amountsAndCodes_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("twelve and a half") << 12.5 << "12.50";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("half away from zero") << 12.345 << "12.35";
        QTest::newRow("a million") << 1000000.0 << "1000000.00";
        QTest::newRow("negative half") << -0.125 << "-0.13";
        QTest::newRow("tiny") << 1e-7 << "0.00";
    }
    void amountsAndCodes() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The formatter is checked alone, then waybillJson is shown to send the same text for
        // cash_on_delivery in the first array element.
        QCOMPARE(NemoExpresClient::amountText(value), text);
        NemoExpresWaybill w = waybill();
        w.cash_on_delivery = value;
        const auto doc = fl::JsonDocument::parse(NemoExpresClient::waybillJson(w));
        QCOMPARE(doc.root().at(0).member("cash_on_delivery").text(), text);
    }

    // Each value encoded once in the body, read back whole by the service.
    void bodyEncoding_data() {
        // Besides the shared cases, one row covers a quote and a backslash. JSON escapes them to
        // \"q\" \\, then form encoding turns each backslash into %5C, each quote into %22 and the
        // space into %20.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        for (const auto& c : fltest::encodingCases()) QTest::newRow(c.tag) << c.value << c.encoded;
        QTest::newRow("quote and backslash") << "\"q\" \\" << QByteArray("%5C%22q%5C%22%20%5C%5C");
    }
    void bodyEncoding() {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        nemo.answer("/newawb.php", FakeNemoExpres::created("7001"));
        NemoExpresWaybill w = waybill();
        w.recipient = value;
        QCOMPARE(create(w), QStringLiteral("7001"));
        const auto doc = fl::JsonDocument::parse(sentJson().toUtf8());
        QCOMPARE(doc.root().at(0).member("recipient").text(), value);
        // The prefix check requires recipient to be the first member and contact_person the next,
        // so the encoded value must sit exactly between them; parsing it back shows the service
        // reads the original text.
        QVERIFY2(nemo.last().body.startsWith("data=%5B%7B%22recipient%22%3A%22" + encoded + "%22%2C%22contact_person"),
                 nemo.last().body.constData());
    }

    // Pins the method, the target, the content type and the exact JSON. Member order is fixed,
    // every number is sent as a string, money has two decimals, and unset counts are "0". The key
    // travels only in the query string, encoded once, and no Authorization header is sent.
    void wholeRequestByteForByte() {
        nemo.answer("/newawb.php", FakeNemoExpres::created("7002"));
        QCOMPARE(create(waybill()), QStringLiteral("7002"));
        const RecordedRequest got = nemo.last();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.target, "/newawb.php?key=" + kKeyEncoded);
        QCOMPARE(got.query("key"), kKey);
        QCOMPARE(got.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const QString json = QStringLiteral(
            "[{\"recipient\":\"A & B SRL\",\"contact_person\":\"Ion\",\"postal_code\":\"010011\",\"address\":\"Str. 1\","
            "\"phone\":\"+40 721\",\"email\":\"a@b.ro\",\"service_type\":\"Standard\",\"envelope_nr\":\"0\",\"package_nr\":\"2\","
            "\"pallet_nr\":\"0\",\"weight\":\"3\",\"volume\":\"0\",\"payer\":\"expeditor\",\"cash_on_delivery_type\":\"cont\","
            "\"cash_on_delivery\":\"12.50\",\"bank\":\"BT\",\"iban\":\"RO49\",\"declared_value\":\"0.00\",\"content\":\"acte\","
            "\"special_conditions\":\"\",\"observations\":\"x=y #1 100% a/b\",\"extra_1\":\"ș ț ă Î\",\"extra_2\":\"\"}]");
        QCOMPARE(got.body, "data=" + fl::percentEncode(json));
        QCOMPARE(sentJson(), json);
        QVERIFY(!got.hasHeader("Authorization"));

        NemoExpresWaybill w = waybill();
        // A six-digit postal code is sent unchanged, so padding only fills up to six digits.
        w.postal_code = 400001;
        create(w);
        QCOMPARE(fl::JsonDocument::parse(sentJson().toUtf8()).root().at(0).member("postal_code").text(), QStringLiteral("400001"));
    }

    // The shared client of the Part would pass DPD's authentication on; here nothing carries.
    void nothingCarriesOverFromDpd() {
        // The DPD row shares client_den "Vanzari" and differs only by firma. The DPD call must
        // send Authorization, yet the NemoExpres call right after it sends neither Authorization
        // nor Cookie.
        FakeDpd dpd;
        dpd.answer("/parcel_interface/parcel_datasend.php", FakeDpd::dataSend("ok", "", 1));
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values ('DPD', '1', 'Vanzari', 'dpduser', 'dpdpass', '127.0.0.1:%1', 'http')")
                       .arg(dpd.port()));
        QString status, errLog, message;
        proc->awbDPD_dataSend(QStringLiteral("Vanzari"), status, errLog, message);
        QCOMPARE(status, QStringLiteral("ok"));
        QVERIFY(dpd.last().hasHeader("Authorization"));
        nemo.answer("/newawb.php", FakeNemoExpres::created("7003"));
        QCOMPARE(create(waybill()), QStringLiteral("7003"));
        QVERIFY(!nemo.last().hasHeader("Authorization"));
        QVERIFY(!nemo.last().hasHeader("Cookie"));
    }

    void creationAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("result");  // the waybill, or the error's beginning
        const QString json = "application/json";
        // This prefix starts every answer the client cannot interpret; the reason and the start of
        // the body follow it.
        const QString odd = "Raspuns neasteptat de la NemoExpres: ";
        // Refusals quote messages as raw JSON, whether an array or a text. An awb sent as a number
        // comes back as text. isError must be a JSON boolean, so the string "false" counts as
        // unexpected. With isError false and results null, the messages are reported as a refusal.
        QTest::newRow("ok") << 200 << json << "{\"isError\":false,\"results\":[{\"awb\":\"7100\",\"barcode\":\"b\"}],\"messages\":[]}"
                            << "7100";
        QTest::newRow("ok, awb a number") << 200 << json << "{\"isError\":false,\"results\":[{\"awb\":7101}]}" << "7101";
        QTest::newRow("refused with an array") << 200 << json
                                               << "{\"isError\":true,\"results\":null,\"messages\":[\"Adresa lipsa\",\"Cod\"]}"
                                               << "Eroare de la Nemo: [\"Adresa lipsa\",\"Cod\"]";
        QTest::newRow("refused with a text") << 200 << json << "{\"isError\":true,\"messages\":\"Cheie invalida\"}"
                                             << "Eroare de la Nemo: \"Cheie invalida\"";
        QTest::newRow("false with results null") << 200 << json << "{\"isError\":false,\"results\":null,\"messages\":[\"Limita\"]}"
                                                 << "Eroare de la Nemo: [\"Limita\"]";
        QTest::newRow("empty results") << 200 << json << "{\"isError\":false,\"results\":[],\"messages\":[]}"
                                       << odd + "\"results\" lipseste sau este gol: ";
        QTest::newRow("no isError") << 200 << json << "{\"results\":[{\"awb\":\"1\"}]}"
                                    << odd + "\"isError\" lipseste sau nu este true/false: ";
        QTest::newRow("isError a text") << 200 << json << "{\"isError\":\"false\",\"results\":[{\"awb\":\"1\"}]}"
                                        << odd + "\"isError\" lipseste sau nu este true/false: ";
        QTest::newRow("refused without messages") << 200 << json << "{\"isError\":true,\"messages\":[]}"
                                                  << odd + "refuzul nu are mesaje (\"messages\"): ";
        QTest::newRow("maintenance page") << 200 << "text/html" << "<html><title>Mentenanta</title></html>"
                                          << odd + "raspunsul nu este un obiect JSON: <html><title>Mentenanta";
        QTest::newRow("500") << 500 << json << "{}" << odd + "starea HTTP 500: {}";
        QTest::newRow("404 page") << 404 << "text/html" << "<html>Not Found</html>" << odd + "starea HTTP 404: <html>Not Found";
    }
    void creationAnswers() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, result);
        nemo.answer("/newawb.php", {status, contentType.toUtf8(), body.toUtf8()});
        QString error;
        const QString awb = create(waybill(), QStringLiteral("Vanzari"), &error);
        // The branch follows whether create caught an error, so a row that expects an error but
        // succeeds compares its awb with the error prefix and fails.
        if (error.isEmpty()) QCOMPARE(awb, result);
        else QVERIFY2(error.startsWith(result), qPrintable(error));
    }

    void deletion() {
        // status starts as "x" so the refusal below can show that it is emptied. Deletion posts
        // [{"awb":"7100"}] as data, with the key in the query string.
        QString status = "x";
        nemo.answer("/deleteawb.php", FakeNemoExpres::deleted("Anulat"));
        proc->awbNemoExpres_del(QStringLiteral("Vanzari"), QStringLiteral("7100"), status);
        QCOMPARE(status, QStringLiteral("Anulat"));
        QCOMPARE(nemo.last().target, "/deleteawb.php?key=" + kKeyEncoded);
        QCOMPARE(nemo.last().body, QByteArray("data=%5B%7B%22awb%22%3A%227100%22%7D%5D"));
        QCOMPARE(sentJson(), QStringLiteral("[{\"awb\":\"7100\"}]"));

        // A refusal reports "Mesaj de eroare=" and the service's text; isError true with no
        // messages counts as unexpected instead.
        nemo.answer("/deleteawb.php", FakeNemoExpres::deleteRefused("AWB-ul a fost predat"));
        QCOMPARE(failure([&] { proc->awbNemoExpres_del(QStringLiteral("Vanzari"), QStringLiteral("7100"), status); }),
                 QStringLiteral("Mesaj de eroare=AWB-ul a fost predat"));
        QCOMPARE(status, QString());
        nemo.answer("/deleteawb.php", jsonAnswer("{\"isError\":true}"));
        QVERIFY(failure([&] { proc->awbNemoExpres_del(QStringLiteral("Vanzari"), QStringLiteral("7100"), status); })
                    .startsWith(QStringLiteral("Raspuns neasteptat de la NemoExpres: refuzul nu are mesaje")));
    }

    void status() {
        // The status address puts the encoded key in the path rather than the query, so the answer
        // is registered for any path with "*".
        QString status = "x", date = "x";
        nemo.answer("*", FakeNemoExpres::status("Livrat", "2026-12-01 10:00"));
        proc->awbNemoExpres_status(QStringLiteral("Vanzari"), QStringLiteral("7100"), status, date);
        QCOMPARE(status, QStringLiteral("Livrat"));
        QCOMPARE(date, QStringLiteral("2026-12-01 10:00"));
        QCOMPARE(nemo.last().target, "/statusawb/" + kKeyEncoded);
        QCOMPARE(sentJson(), QStringLiteral("[{\"awb\":\"7100\"}]"));

        // An empty data array yields a content error quoting the whole body and clears both
        // outputs; a missing data member is reported as unexpected instead.
        nemo.answer("*", jsonAnswer("{\"data\":[]}"));
        QCOMPARE(failure([&] { proc->awbNemoExpres_status(QStringLiteral("Vanzari"), QStringLiteral("7100"), status, date); }),
                 QStringLiteral("Eroare continut Mesaj status NemoExpres: {\"data\":[]}"));
        // Concatenating the two outputs checks that both are empty in a single comparison.
        QCOMPARE(status + date, QString());
        nemo.reset();
        nemo.answer("*", jsonAnswer("{\"messages\":[\"x\"]}"));
        QVERIFY(failure([&] { proc->awbNemoExpres_status(QStringLiteral("Vanzari"), QStringLiteral("7100"), status, date); })
                    .startsWith(QStringLiteral("Raspuns neasteptat de la NemoExpres: \"data\" lipseste")));
    }

    // The label is the shell's: its address carries the waybill, never the key.
    void labelAddressGoesToTheShell() {
        // Printing sends nothing to the service. The label address is built from the account's
        // host and port, with "71 00&x" encoded as 71%2000%26x. It is handed to the recording
        // opener.
        proc->awbNemoExpres_print(QStringLiteral("Vanzari"), QStringLiteral("71 00&x"));
        QCOMPARE(opened(), QStringLiteral("http://127.0.0.1:%1/label.php?code=71%2000%26x&awb-only=true&output=pdf").arg(nemo.port()));
        QCOMPARE(nemo.count(), 0);
        // With FAKE_EXIT set, opening is expected to fail with a fixed message; unsetting it keeps
        // later openings normal.
        qputenv("FAKE_EXIT", "4");
        QCOMPARE(failure([&] { proc->awbNemoExpres_print(QStringLiteral("Vanzari"), QStringLiteral("7100")); }),
                 QStringLiteral("Eticheta NemoExpres nu a putut fi deschisa."));
        qunsetenv("FAKE_EXIT");
    }

    void httpsWithoutAnyCallBefore() {
        // One HTTPS fake has a certificate the test authority trusts and the other is self-signed.
        // HTTPS must work on its first use. The self-signed server must be rejected before any
        // request is recorded, so stranger.count() stays 0.
        FakeNemoExpres secure(fltest::Transport::Https);
        FakeNemoExpres stranger(fltest::Transport::HttpsSelfSigned);
        secure.answer("/newawb.php", FakeNemoExpres::created("7200"));
        stranger.answer("/newawb.php", FakeNemoExpres::created("7201"));
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('NemoExpres', '3', 'Sigur', 'nemo', '%1', '127.0.0.1:%2', 'https'),"
                                  "('NemoExpres', '4', 'Strain', 'nemo', '%1', '127.0.0.1:%3', 'https')")
                       .arg(QString(kKey).replace("'", "''"))
                       .arg(secure.port())
                       .arg(stranger.port()));
        QCOMPARE(create(waybill(), QStringLiteral("Sigur")), QStringLiteral("7200"));
        QString error;
        create(waybill(), QStringLiteral("Strain"), &error);
        QVERIFY2(error.contains(QStringLiteral("certificatul serverului nu este de incredere")), qPrintable(error));
        QCOMPARE(stranger.count(), 0);
    }

    void failuresHoldNoKey() {
        QString error;
        // A silent answer must end in a timeout well before 4000 ms, and the error must still hold
        // no key.
        nemo.answer("/newawb.php", silence(4000));
        QElapsedTimer t;
        t.start();
        create(waybill(), QStringLiteral("Vanzari"), &error);
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(error.contains(QStringLiteral("a expirat")), qPrintable(error));

        // "Inchis" points at port 9, so the connection is refused.
        create(waybill(), QStringLiteral("Inchis"), &error);
        QVERIFY2(error.contains(QStringLiteral("a refuzat conexiunea")), qPrintable(error));

        FakeNemoExpres other;
        other.answer("*", FakeNemoExpres::created("1"));
        // The redirect target repeats the encoded key, so following it would both leak the key and
        // raise other.count().
        nemo.answer("/newawb.php", redirectAnswer(other.url("/newawb.php?key=" + QString::fromLatin1(kKeyEncoded)).toStdString()));
        create(waybill(), QStringLiteral("Vanzari"), &error);
        QVERIFY2(error.contains(QStringLiteral("redirectionarea nu a fost urmata")), qPrintable(error));
        QCOMPARE(other.count(), 0);

        // An unknown account fails before any request is sent, so nemo.count() stays where it was.
        const int sent = nemo.count();
        create(waybill(), QStringLiteral("Nimeni"), &error);
        QCOMPARE(error, QStringLiteral("Nu exista setari pentru NemoExpres, contul \"Nimeni\" (firma_servicii_web)."));
        QCOMPARE(nemo.count(), sent);
    }
};

// QTEST_MAIN builds the application and runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestNemoExpres)
#include "tst_nemoexpres.moc"
