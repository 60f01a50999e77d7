// DPD's procedures against a loopback DPD and the real server: what goes out (byte for byte,
// and as DPD reads it), how each answer is reported, which rows are written, and that no text
// any failure produces holds the account's password.
#include "couriers/TfrmProc.h"
#include "couriers/dpd/DpdClient.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/net/Forms.h"
#include "session/TdmQuv.h"
#include "tests/support/CourierTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/FakeDpd.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using fl::couriers::DpdShipmentArgs;
using fl::couriers::TfrmProc;

using fltest::FakeDpd;
using fltest::HttpAnswer;
using fltest::htmlAnswer;
using fltest::jsonAnswer;
using fltest::RecordedRequest;
using fltest::redirectAnswer;
using fltest::silence;

namespace {

// All row counts and read-backs in this file go through this shared test database.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// The password includes '&', '+', '%' and a space, each of which has a meaning in a URL query.
// kPassEncoded is the exact percent-encoding: & becomes %26, + becomes %2B, % becomes %25 and a
// space becomes %20.
const QString kPass = QStringLiteral("S3&+%x y");
const QByteArray kPassEncoded = "S3%26%2B%25x%20y";

// Holds the three out-parameters of awbDPD_ins plus the message of any OperatorError it threw.
struct Outs {
    QString status, errLog, awb, error;
};

// A baseline shipment that passes every check. The '&' in the name, the non-ASCII letter in the
// city and the '+' and space in the phone each need encoding. The decimal-comma weight "1,5" must
// go out as 1.5. Cash on delivery and insurance stay empty, and any non-zero amount there is
// refused.
DpdShipmentArgs shipmentArgs() {
    DpdShipmentArgs a;
    a.clientDen = QStringLiteral("Vanzari");
    a.name1 = QStringLiteral("A & B");
    a.street = QStringLiteral("Str. Mare 1");
    a.city = QStringLiteral("București");
    a.country = QStringLiteral("RO");
    a.pcode = QStringLiteral("010011");
    a.email = QStringLiteral("a@b.ro");
    a.phone = QStringLiteral("+40 721");
    a.remark = QStringLiteral("fragil");
    a.weight = QStringLiteral("1,5");
    a.num_of_parcel = QStringLiteral("3");
    a.parcel_type = QStringLiteral("colet");
    a.service_id = QStringLiteral("2505");
    a.dataDoc = QDate(2026, 3, 4);
    a.tipDoc = QStringLiteral("FACT");
    a.nrDoc = QStringLiteral("F-100");
    return a;
}

} // namespace

// One fake server serves every slot; init() clears its answers and recordings. dir holds the
// settings file, the pdf folder and the recording opener's log.
class TestDpd : public QObject {
    Q_OBJECT
    TfrmProc* proc = nullptr;
    QStringList boxes;
    QTemporaryDir dir;
    FakeDpd dpd;

    // Seeding the out-parameters with "x" shows whether the call overwrote each one. An
    // OperatorError is caught and stored instead of ending the test, and every returned text is
    // checked for the password.
    Outs ship(const DpdShipmentArgs& a) {
        Outs o{"x", "x", "x", {}};
        try {
            proc->awbDPD_ins(a.clientDen, a.name1, a.name2, a.street, a.city, a.country, a.pcode, a.email, a.phone, a.remark,
                             a.weight, a.num_of_parcel, a.parcel_type, a.cod_amount, a.cod_purpose, a.hins_amount,
                             a.hins_currency, a.hins_content, a.service_id, a.dataDoc, a.tipDoc, a.nrDoc, o.status, o.errLog,
                             o.awb);
        } catch (const fl::OperatorError& e) {
            o.error = e.message();
        }
        noSecret(o.status + o.errLog + o.awb + o.error);
        return o;
    }
    // Runs f and returns the OperatorError message it threw, or an empty string if it threw none.
    // Other exception types pass through.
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
    // Looks for the raw password, its percent-encoding and its first three characters. QVERIFY2
    // inside a helper returns only from the helper, but QtTest still marks the running test as
    // failed.
    static void noSecret(const QString& text) {
        QVERIFY2(!text.contains(kPass) && !text.contains(QString::fromLatin1(kPassEncoded)) && !text.contains(QStringLiteral("S3&")),
                 qPrintable(text));
    }
    // `text` begins with `prefix`; an empty prefix wants an empty text
    static bool begins(const QString& text, const QString& prefix) {
        // For example, begins("", "") is true and begins("x", "") is false, so an empty expected
        // prefix requires that nothing was reported.
        return prefix.isEmpty() ? text.isEmpty() : text.startsWith(prefix);
    }
    int rows(const QString& sql) { return tdb().scalar(sql).toInt(); }
    // label() compares this with the saved PDF's path, to show the file was handed to the
    // recording opener.
    QString log() { return fltest::openedLog(dir); }

private slots:
    // The order matters. The test authority is trusted before any https call, message capture
    // starts before anything logs, and the settings set a 1 s timeout and a pdf folder inside dir.
    // The recording opener stands in for the desktop shell. Then the session, the sink and two
    // accounts: Vanzari points at the fake server and Inchis at port 9. Single quotes are doubled
    // so the password stays a valid SQL literal.
    void initTestCase() {
        fltest::TestAuthority::instance().trust();
        fltest::keepLoggedMessages();
        QVERIFY(dir.isValid());
        QVERIFY(fltest::useSettings(dir, "[couriers]\ntimeout_seconds=1\n[report]\npdf_folder=" + QFile::encodeName(dir.filePath(QStringLiteral("pdf"))) +
                  "\n"));
        QVERIFY(fltest::useRecordingOpener(dir));

        fltest::startSession(QStringLiteral("QUV"));
        TfrmProc::setDefaultMessageSink([this](const QString& t) {
            noSecret(t);
            boxes << t;
        });
        proc = &TfrmProc::instance();
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('DPD', '1001', 'Vanzari', 'dpduser', '%1', '127.0.0.1:%2', 'http'),"
                                  "('DPD', '1002', 'Inchis', 'dpduser', '%1', '127.0.0.1:9', 'http')")
                       .arg(QString(kPass).replace("'", "''"))
                       .arg(dpd.port()));
    }
    // init() runs before each test function and before each data row, so recorded requests and
    // boxes never carry over between rows.
    void init() {
        dpd.reset();
        boxes.clear();
    }
    // Runs once after every slot, checking all log lines captured during the run for the password.
    void cleanupTestCase() {
        for (const QString& l : fltest::loggedMessages()) noSecret(l);
    }

    // Each value encoded once, as DPD reads it back; the whole target byte for byte.
    void shipmentTargetAndEncoding_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("encoded");
        // Each case from the support helper pairs a raw name with the bytes expected once it is
        // percent-encoded.
        for (const auto& c : fltest::encodingCases()) QTest::newRow(c.tag) << c.value << c.encoded;
    }
    void shipmentTargetAndEncoding() {
        QFETCH(QString, name);
        QFETCH(QByteArray, encoded);
        // The fake answers with an error object, so no row is written and only the outgoing
        // request is examined.
        dpd.answer("/shipment", FakeDpd::error("stop"));
        DpdShipmentArgs a = shipmentArgs();
        a.name1 = name;
        const Outs o = ship(a);
        QCOMPARE(o.status, QStringLiteral("error"));
        const RecordedRequest got = dpd.last();
        QCOMPARE(got.method, QByteArray("GET"));
        // The name fills both recipient_name and recipient_contact, the weight "1,5" goes out as
        // 1.5, and recipient_private_person appears twice, first true and then False. The password
        // is encoded exactly as kPassEncoded.
        QCOMPARE(got.target, "/shipment?username=dpduser&password=" + kPassEncoded + "&sender_id=1001&recipient_name=" + encoded +
                                 "&recipient_contact=" + encoded +
                                 "&recipient_private_person=true&recipient_address_site_name=Bucure%C8%99ti"
                                 "&recipient_address_note=Str.%20Mare%201&recipient_address_postcode=010011"
                                 "&recipient_email=a%40b.ro&recipient_phone=%2B40%20721&service_id=2505&total_weight=1.5"
                                 "&parcels_count=3&recipient_private_person=False&third_party_client_id=1001&contents=box"
                                 "&courier_service_payer=THIRD_PARTY&package=box");
        // Decoding each parameter gives back the original value, so every value was encoded
        // exactly once.
        QCOMPARE(got.query("recipient_name"), name);
        QCOMPARE(got.query("recipient_contact"), name);
        QCOMPARE(got.query("password"), kPass);
        QCOMPARE(got.query("recipient_phone"), QStringLiteral("+40 721"));
        // Both recipient_private_person entries are sent, not merged into one.
        QCOMPARE(int(got.params.count("recipient_private_person")), 2);
        // unchallenged basic authentication on the first (and only) request
        QCOMPARE(dpd.count(), 1);
        // The Basic header is sent on the single request without waiting for a 401. It is the
        // base64 of the user name, a colon and the raw password.
        QCOMPARE(got.header("Authorization"), "Basic " + ("dpduser:" + kPass).toUtf8().toBase64());
        QCOMPARE(got.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        // the error object's text, then the address with the password masked
        QVERIFY2(o.errLog.startsWith(QStringLiteral("stop\rhttp://127.0.0.1:%1/shipment?username=dpduser&password=*****&")
                                         .arg(dpd.port())),
                 qPrintable(o.errLog));
    }

    // The errLog and error columns are prefixes, and an empty one requires an empty text. Parcels
    // are expected in sorted order because the read-back orders by nr_colet.
    void shipmentAnswers_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("errLog");  // a prefix
        QTest::addColumn<QString>("awb");
        QTest::addColumn<QString>("error");  // a prefix
        QTest::addColumn<QStringList>("parcels");
        const QString json = "application/json";
        const QString check = "Verificati in contul curierului daca expeditia a fost creata inainte de a o crea din nou.";
        QTest::newRow("one parcel, id a string") << "800001" << 200 << json << R"({"id":"800001","parcels":[{"id":"900001"}]})"
                                                 << "ok" << "" << "800001" << "" << QStringList{"900001"};
        // The ids arrive as numbers and out of order, and one parcel has an extra member. They are
        // stored as text and read back as 900021, 900022, 900023.
        QTest::newRow("three parcels, numbers")
            << "800002" << 200 << json << R"({"id":800002,"parcels":[{"id":900023},{"id":900021},{"id":900022,"x":1}]})" << "ok"
            << "" << "800002" << "" << QStringList{"900021", "900022", "900023"};
        // An error object inside a 200 reply is not thrown: status becomes "error" and errLog
        // holds the message, '\r' and the request address.
        QTest::newRow("error object") << "e" << 200 << json << R"({"error":{"code":1,"message":"Cod postal gresit"}})"
                                      << "error" << "Cod postal gresit\rhttp://" << "" << "" << QStringList{};
        // When the first member is neither error nor id, an OperatorError is thrown naming that
        // member, and the out-parameters report "error".
        QTest::newRow("other first member") << "o" << 200 << json << R"({"status":"x","id":"1"})" << "error" << "" << "" << 
            "Raspuns json de la DPD trebuie sa fie error sau id. Acualmente este=status" << QStringList{};
        QTest::newRow("empty object") << "{}" << 200 << json << "{}" << "error"
                                      << "Mesaj de la DPD:\rraspunsul nu are nici numarul expeditiei, nici o eroare: {}" << ""
                                      << "" << QStringList{};
        QTest::newRow("array") << "[]" << 200 << json << R"([{"id":"1"}])" << "error"
                               << "Mesaj de la DPD:\rraspunsul nu este un obiect JSON: [{\"id\":\"1\"}]" << "" << ""
                               << QStringList{};
        // The same page is reported in errLog when the status is 200, but thrown as an error when
        // the status is 503. Only the 503 text adds the advice to check the courier's account
        // before creating the shipment again; the 404 text does not.
        QTest::newRow("maintenance page 200") << "h" << 200 << "text/html" << "<html><title>Mentenanta</title></html>" << "error"
                                              << "Mesaj de la DPD:\rraspunsul nu este un obiect JSON: <html>" << "" << ""
                                              << QStringList{};
        QTest::newRow("maintenance page 503") << "h" << 503 << "text/html" << "<html><title>Mentenanta</title></html>"
                                              << "error" << "" << "" << "DPD a raspuns cu starea HTTP 503. " + check
                                              << QStringList{};
        QTest::newRow("404 with a page") << "h" << 404 << "text/html" << "<html>Not Found</html>" << "error" << "" << ""
                                         << "DPD a raspuns cu starea HTTP 404." << QStringList{};
        // With status 400, the error object's own message is thrown, and errLog stays empty.
        QTest::newRow("error object with 400") << "h" << 400 << json << R"({"error":{"code":1,"message":"Serviciu inexistent"}})"
                                               << "error" << "" << "" << "Serviciu inexistent" << QStringList{};
        // When the parcel list cannot be read, the shipment number is still returned, the awb row
        // is kept with no parcel rows, and errLog says the registration failed.
        QTest::newRow("unreadable parcels: the awb row alone")
            << "800003" << 200 << json << R"({"id":"800003","parcels":"x"})" << "error"
            << "Expeditia DPD 800003 a fost creata, dar nu a fost inregistrata: lista coletelor" << "800003" << ""
            << QStringList{};
        QTest::newRow("id an object") << "i" << 200 << json << R"({"id":{"a":1},"parcels":[]})" << "error"
                                      << "Mesaj de la DPD:\rnumarul expeditiei lipseste" << "" << "" << QStringList{};
    }
    void shipmentAnswers() {
        QFETCH(QString, id);
        QFETCH(int, httpStatus);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, status);
        QFETCH(QString, errLog);
        QFETCH(QString, awb);
        QFETCH(QString, error);
        QFETCH(QStringList, parcels);
        const int before = rows("select count(*) from awb");
        dpd.answer("/shipment", {httpStatus, contentType.toUtf8(), body.toUtf8()});
        const Outs o = ship(shipmentArgs());
        QCOMPARE(o.status, status);
        QVERIFY2(begins(o.errLog, errLog), qPrintable(o.errLog));
        QCOMPARE(o.awb, awb);
        QVERIFY2(begins(o.error, error), qPrintable(o.error));
        // A row is expected exactly when a number came back, including the case where the parcel
        // list could not be read.
        const bool written = !awb.isEmpty();
        QCOMPARE(rows("select count(*) from awb"), before + (written ? 1 : 0));
        if (!written) return;
        QSqlQuery q(tdb().db());
        // data_awb = current_date is evaluated by the server, so the check holds whatever the
        // workstation's date is.
        QVERIFY(q.exec(QStringLiteral("select firma_curier, data_doc, tip_doc, nr_doc, data_awb = current_date, tip_flux_awb, "
                                      "tip_awb, loc_emitere_awb from awb where awb = '%1'").arg(awb)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("DPD"));
        QCOMPARE(q.value(1).toDate(), QDate(2026, 3, 4));
        QCOMPARE(q.value(2).toString(), QStringLiteral("FACT"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("F-100"));
        QVERIFY(q.value(4).toBool());
        QCOMPARE(q.value(5).toString(), QStringLiteral("trimitere"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("colet"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("Vanzari"));
        QStringList got;
        QVERIFY(q.exec(QStringLiteral("select nr_colet from awb_colete where firma_curier = 'DPD' and awb = '%1' order by nr_colet")
                           .arg(awb)));
        while (q.next()) got << q.value(0).toString();
        QCOMPARE(got, parcels);
    }

    // The Part's checks first, then the added ones; nothing is read or sent (the account
    // "Nimeni" has no row: reaching it would say so).
    void checksBeforeAnything_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("phone") << "phone" << "" << "Parametrul phone trebuie completat";
        QTest::newRow("name1") << "name1" << "" << "Parametrul nume destinatar trebuie completat";
        QTest::newRow("weight") << "weight" << "" << "Parametrul greutate trebuie completat";
        QTest::newRow("parcels") << "num_of_parcel" << "" << "Parametrul numar de colete trebuie completat";
        QTest::newRow("weight text") << "weight" << "1kg" << "Parametrul greutate trebuie sa fie un numar pozitiv";
        // "0,0", "-1" and "1e3" are refused along with "1kg", so the weight must be a plain
        // positive decimal.
        QTest::newRow("weight zero") << "weight" << "0,0" << "Parametrul greutate trebuie sa fie un numar pozitiv";
        QTest::newRow("weight negative") << "weight" << "-1" << "Parametrul greutate trebuie sa fie un numar pozitiv";
        QTest::newRow("weight exponent") << "weight" << "1e3" << "Parametrul greutate trebuie sa fie un numar pozitiv";
        QTest::newRow("parcels decimal") << "num_of_parcel" << "1.5" << "Parametrul numar de colete trebuie sa fie un numar intreg pozitiv";
        QTest::newRow("parcels zero") << "num_of_parcel" << "0" << "Parametrul numar de colete trebuie sa fie un numar intreg pozitiv";
        const QString money = "Rambursul si asigurarea nu se transmit la DPD prin aceasta procedura; expeditia nu a fost creata.";
        QTest::newRow("cash on delivery") << "cod_amount" << "10" << money;
        QTest::newRow("insurance") << "hins_amount" << "5,5" << money;
        QTest::newRow("no row") << "clientDen" << "Nimeni" << "Nu exista setari pentru DPD, contul \"Nimeni\" (firma_servicii_web).";
    }
    void checksBeforeAnything() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        DpdShipmentArgs a = shipmentArgs();
        a.clientDen = QStringLiteral("Nimeni");
        // A cash-on-delivery amount of "0,00" is set in every row. The "no row" case shows a zero
        // amount is not refused as cash on delivery.
        a.cod_amount = QStringLiteral("0,00");
        // fields and names are parallel arrays of seven entries, and only the field named by the
        // row receives its value.
        QString* fields[] = {&a.phone, &a.name1, &a.weight, &a.num_of_parcel, &a.cod_amount, &a.hins_amount, &a.clientDen};
        const char* names[] = {"phone", "name1", "weight", "num_of_parcel", "cod_amount", "hins_amount", "clientDen"};
        for (int i = 0; i < 7; ++i)
            if (field == QLatin1String(names[i])) *fields[i] = value;
        const Outs o = ship(a);
        QCOMPARE(o.error, error);
        QCOMPARE(o.awb, QString());
        // No check may reach the server, whichever message is produced.
        QCOMPARE(dpd.count(), 0);
    }

    // Too-wide document fields are refused before sending. tipDoc "FACTURAX" has 8 characters
    // against the column's 7, and nrDoc has 24.
    void widthsRefusedUnsent() {
        DpdShipmentArgs a = shipmentArgs();
        a.tipDoc = QStringLiteral("FACTURAX");
        QCOMPARE(ship(a).error, QStringLiteral("Parametrul tipDoc are 8 caractere, coloana tip_doc din tabela awb primeste cel mult 7; "
                                               "expeditia nu a fost creata."));
        a = shipmentArgs();
        a.nrDoc = QString(24, QLatin1Char('9'));
        QVERIFY(ship(a).error.startsWith(QStringLiteral("Parametrul nrDoc are 24 caractere")));
        QCOMPARE(dpd.count(), 0);
    }

    // Dates are bound: the server's DateStyle does not matter; a missing document date is NULL.
    void datesUnderTwoDateStyles() {
        int n = 0;
        for (const char* style : {"SQL, DMY", "ISO, MDY"}) {
            // DateStyle is changed on dmQuv->pgConn, the connection the procedure writes through.
            // The read-back uses ::text through the test database, so the stored value must be the
            // same in both styles.
            QSqlQuery(fl::dmQuv->pgConn.database()).exec(QStringLiteral("set DateStyle = '%1'").arg(QLatin1String(style)));
            // ++n gives ids 810001 and 810002, one fresh waybill per style, so no insert collides
            // with another.
            const QString id = QStringLiteral("81000%1").arg(++n);
            dpd.answer("/shipment", FakeDpd::shipment(id.toStdString(), {id.toStdString() + "1"}));
            QCOMPARE(ship(shipmentArgs()).status, QStringLiteral("ok"));
            QCOMPARE(tdb().scalar(QStringLiteral("select data_doc::text from awb where awb = '%1'").arg(id)).toString(),
                     QStringLiteral("2026-03-04"));
        }
        DpdShipmentArgs a = shipmentArgs();
        a.dataDoc = QDate();
        dpd.answer("/shipment", FakeDpd::shipment("810009", {"8100091"}));
        QCOMPARE(ship(a).status, QStringLiteral("ok"));
        QVERIFY(tdb().scalar(QStringLiteral("select data_doc from awb where awb = '810009'")).isNull());
        QSqlQuery(fl::dmQuv->pgConn.database()).exec(QStringLiteral("reset DateStyle"));
    }

    // A refused parcel row leaves nothing written and returns the number DPD gave.
    void refusedRowsLeaveNothing() {
        // The trigger raises on every parcel insert with both a message and a detail. The error
        // text must carry the message and leave out the detail.
        tdb().exec(QStringLiteral("create function refuz_colet() returns trigger language plpgsql as $$ begin "
                                  "raise exception 'colet refuzat' using detail = 'randul refuzat'; end $$;"
                                  "create trigger refuz_colet before insert on awb_colete for each row execute function refuz_colet()"));
        dpd.answer("/shipment", FakeDpd::shipment("820001", {"1", "2"}));
        const Outs o = ship(shipmentArgs());
        // The trigger is dropped before the assertions, so a failing compare does not leave it in
        // place for later slots.
        tdb().exec(QStringLiteral("drop trigger refuz_colet on awb_colete; drop function refuz_colet()"));
        QCOMPARE(o.status, QStringLiteral("error"));
        QCOMPARE(o.awb, QStringLiteral("820001"));
        QVERIFY2(o.errLog.startsWith(QStringLiteral("Expeditia DPD 820001 a fost creata, dar nu a fost inregistrata: ")), qPrintable(o.errLog));
        QVERIFY2(o.errLog.contains(QStringLiteral("colet refuzat")) && !o.errLog.contains(QStringLiteral("randul refuzat")), qPrintable(o.errLog));
        // Neither the awb row nor any parcel row remains, so both inserts are undone together,
        // while the number from the server is still returned in awb.
        QCOMPARE(rows("select count(*) from awb where awb = '820001'"), 0);
        QCOMPARE(rows("select count(*) from awb_colete where awb = '820001'"), 0);
    }

    // The settings file sets a 1 s limit. A 4 s silence must end in under 2 s with a timeout
    // message that tells the operator to check the account before sending again.
    void failuresOfTheConnection() {
        // silence past the limit (1 s here): ends within the limit and a second
        dpd.answer("/shipment", silence(4000));
        QElapsedTimer t;
        t.start();
        Outs o = ship(shipmentArgs());
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(o.error.contains(QStringLiteral("a expirat")) &&
                     o.error.endsWith(QStringLiteral("Verificati in contul curierului daca expeditia a fost creata inainte de a o "
                                                     "crea din nou.")),
                 qPrintable(o.error));
        QCOMPARE(o.status, QStringLiteral("error"));

        // a closed port
        DpdShipmentArgs a = shipmentArgs();
        // "Inchis" points at port 9 on loopback, where nothing answers, which gives the
        // refused-connection message.
        a.clientDen = QStringLiteral("Inchis");
        o = ship(a);
        QVERIFY2(o.error.contains(QStringLiteral("a refuzat conexiunea")), qPrintable(o.error));

        // a redirect to another port is not followed: the other server hears nothing
        FakeDpd other;
        other.answer("*", FakeDpd::shipment("1", {"1"}));
        // A redirect to a different port is refused and other.count() stays 0. A relative 307 to
        // /v2/shipment on the same server is followed and returns that shipment's number.
        dpd.answer("/shipment", redirectAnswer(other.url("/shipment").toStdString()));
        o = ship(shipmentArgs());
        QVERIFY2(o.error.contains(QStringLiteral("redirectionarea nu a fost urmata")), qPrintable(o.error));
        QCOMPARE(other.count(), 0);
        // on the same server it is
        dpd.answer("/v2/shipment", FakeDpd::shipment("830001", {"1"}));
        dpd.answer("/shipment", redirectAnswer("/v2/shipment", 307));
        QCOMPARE(ship(shipmentArgs()).awb, QStringLiteral("830001"));
    }

    // Two https accounts are added here. The trusted server's shipment succeeds. The self-signed
    // one fails with an untrusted-certificate message, and its count of 0 shows no request reached
    // it.
    void httpsVerified() {
        FakeDpd secure(fltest::Transport::Https);
        FakeDpd stranger(fltest::Transport::HttpsSelfSigned);
        secure.answer("/shipment", FakeDpd::shipment("840001", {"1"}));
        stranger.answer("/shipment", FakeDpd::shipment("840002", {"1"}));
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('DPD', '1003', 'Sigur', 'dpduser', '%1', '127.0.0.1:%2', 'https'),"
                                  "('DPD', '1004', 'Strain', 'dpduser', '%1', '127.0.0.1:%3', 'https')")
                       .arg(QString(kPass).replace("'", "''"))
                       .arg(secure.port())
                       .arg(stranger.port()));
        DpdShipmentArgs a = shipmentArgs();
        a.clientDen = QStringLiteral("Sigur");
        QCOMPARE(ship(a).awb, QStringLiteral("840001"));
        a.clientDen = QStringLiteral("Strain");
        const Outs o = ship(a);
        QVERIFY2(o.error.contains(QStringLiteral("certificatul serverului nu este de incredere")), qPrintable(o.error));
        QCOMPARE(stranger.count(), 0);
    }

    // Only {} cancels, and deletes only that shipment's parcel rows; the awb row stays.
    void cancellation() {
        // C1 exists under two firms, and C2 is a second waybill of the same firm. This lets the
        // final check show that only the cancelled shipment's own parcel rows go.
        tdb().exec(QStringLiteral("insert into awb (firma_curier, awb) values ('DPD', 'C1'), ('DPD', 'C2'), ('Fan Courier', 'C1');"
                                  "insert into awb_colete (firma_curier, awb, nr_colet) values ('DPD', 'C1', '1'), ('DPD', 'C1', '2'),"
                                  "('DPD', 'C2', '3'), ('Fan Courier', 'C1', '4')"));
        struct Case {
            HttpAnswer answer;
            QString status, errLog, error;
        };
        // Each case is an answer that must not cancel. A 500 throws, so its status and errLog are
        // not checked. A reply without "{}" gives status "stare necunoscuta".
        const QList<Case> refusals = {
            {FakeDpd::error("Expeditia a fost ridicata"), "error", "Expeditia a fost ridicata", ""},
            {jsonAnswer(R"({"result":"?"})"), "stare necunoscuta", "eroare necunoscuta", ""},
            {htmlAnswer(200), "error", "Mesaj de la DPD:\rraspunsul nu este un obiect JSON: <html>", ""},
            {jsonAnswer("{}", 500), "", "", "DPD a raspuns cu starea HTTP 500."},
        };
        for (const Case& c : refusals) {
            dpd.answer("/shipment/cancel", c.answer);
            QString status = "x", errLog = "x";
            const QString error = failure([&] { proc->awbDPD_del(QStringLiteral("Vanzari"), QStringLiteral("C1"), status, errLog); });
            QCOMPARE(error, c.error);
            if (c.error.isEmpty()) {
                QCOMPARE(status, c.status);
                QVERIFY2(errLog.startsWith(c.errLog), qPrintable(errLog));
            }
            // After every refusal all four seeded parcel rows are still there.
            QCOMPARE(rows("select count(*) from awb_colete where awb in ('C1', 'C2')"), 4);
        }
        dpd.answer("/shipment/cancel", jsonAnswer("{}"));
        // status starts empty and errLog starts at "x", so the checks show that a success sets
        // "ok" and clears errLog.
        QString status, errLog = "x";
        proc->awbDPD_del(QStringLiteral("Vanzari"), QStringLiteral("C1"), status, errLog);
        QCOMPARE(status, QStringLiteral("ok"));
        QCOMPARE(errLog, QString());
        // The cancel request carries the fixed comment "ne-am razgandit", percent-encoded, and no
        // Content-Type header.
        QCOMPARE(dpd.last().target, "/shipment/cancel?username=dpduser&password=" + kPassEncoded +
                                        "&shipmentId=C1&comment=ne-am%20razgandit");
        QVERIFY(!dpd.last().hasHeader("Content-Type"));
        QCOMPARE(rows("select count(*) from awb_colete where firma_curier = 'DPD' and awb = 'C1'"), 0);
        // Of the four parcel rows, only that firm's two C1 rows go, which leaves C2's and the
        // other firm's. Both C1 awb rows stay.
        QCOMPARE(rows("select count(*) from awb_colete where awb in ('C1', 'C2')"), 2);
        QCOMPARE(rows("select count(*) from awb where awb = 'C1'"), 2);
    }

    // A success reports the count in the message, here 5. An error reply clears the message and
    // copies its errlog text. A reply without a count becomes "error" even though its status is
    // "ok".
    void dataSend() {
        QString status, errLog, message = "x";
        dpd.answer("/parcel_interface/parcel_datasend.php", FakeDpd::dataSend("ok", "", 5));
        proc->awbDPD_dataSend(QStringLiteral("Vanzari"), status, errLog, message);
        QCOMPARE(status, QStringLiteral("ok"));
        QCOMPARE(errLog, QString());
        QCOMPARE(message, QStringLiteral("Au fost transferate 5 colete"));
        QCOMPARE(dpd.last().target, "/parcel_interface/parcel_datasend.php?username=dpduser&password=" + kPassEncoded);

        dpd.answer("/parcel_interface/parcel_datasend.php", FakeDpd::dataSend("error", "Nu sunt colete", 0));
        proc->awbDPD_dataSend(QStringLiteral("Vanzari"), status, errLog, message);
        QCOMPARE(status, QStringLiteral("error"));
        QCOMPARE(errLog, QStringLiteral("Nu sunt colete"));
        QCOMPARE(message, QString());

        dpd.answer("/parcel_interface/parcel_datasend.php", jsonAnswer(R"({"status":"ok","errlog":""})"));
        proc->awbDPD_dataSend(QStringLiteral("Vanzari"), status, errLog, message);
        QCOMPARE(status, QStringLiteral("error"));
        QVERIFY2(errLog.startsWith(QStringLiteral("Mesaj de la DPD:\rraspunsul nu are numarul coletelor")), qPrintable(errLog));
        QCOMPARE(message, QString());
    }

    void pickup() {
        // The name is 100 characters long, with 'ș' as the 40th. The compares below show it is cut
        // into 40-character pieces: [0,40) holding the 'ș', [40,80) and [80,100). The cut counts
        // characters, not the two UTF-8 bytes of 'ș'.
        const QString name = QString(39, QLatin1Char('a')) + QStringLiteral("ș") + QString(60, QLatin1Char('b'));
        QCOMPARE(name.size(), 100);
        // Only rname and tipDoc vary. An empty rname also leaves the city empty, and both are then
        // left out of the form.
        auto order = [&](const QString& rname, const QString& tipDoc = QStringLiteral("FACT")) {
            QString awb = "x";
            proc->awbDPD_ins_aducere(QStringLiteral("Vanzari"), name, QStringLiteral("400001"), QStringLiteral("RO"),
                                     QStringLiteral("Cluj-Napoca"), QStringLiteral("Str. A & B"), QStringLiteral("+40 7"),
                                     QStringLiteral("x@y.ro"), QStringLiteral("i1"), QStringLiteral("i2"), rname, QString(),
                                     rname.isEmpty() ? QString() : QStringLiteral("Iasi"), QString(), QDate(2026, 5, 6), tipDoc,
                                     QStringLiteral("N1"), awb);
            return awb;
        };
        dpd.answer("/cr/cr_applet_upload.php", FakeDpd::text("Reference=123456=ok\r\nmai mult"));
        QCOMPARE(order(QString()), QStringLiteral("123456"));
        QCOMPARE(boxes, QStringList{});
        RecordedRequest got = dpd.last();
        QCOMPARE(got.method, QByteArray("POST"));
        // The pickup goes as a multipart POST with an empty query. The number is taken from the
        // text after "Reference" and a separator.
        QCOMPARE(got.target, QByteArray("/cr/cr_applet_upload.php?"));
        QCOMPARE(got.header("Authorization"), "Basic " + ("dpduser:" + kPass).toUtf8().toBase64());
        std::map<QByteArray, QByteArray> parts;
        for (const auto& p : got.parts) parts[p.name] = p.content;
        QCOMPARE(QString::fromUtf8(parts["cname_0"]), name.left(40));
        QCOMPARE(QString::fromUtf8(parts["cname1_0"]), name.mid(40, 40));
        QCOMPARE(QString::fromUtf8(parts["cname2_0"]), name.mid(80));
        QCOMPARE(parts["cname3_0"], QByteArray());
        QCOMPARE(QString::fromUtf8(parts["cstreet_0"]), QStringLiteral("Str. A & B"));
        QCOMPARE(int(parts.count("rname_0") + parts.count("rcity_0") + parts.count("rpostal_0")), 0);
        // Twelve parts are sent without return fields. cname3_0 is sent even though it is empty.
        QCOMPARE(int(got.parts.size()), 12);
        // the order of the form's fields, in the body as built
        fl::couriers::DpdPickupArgs args;
        args.partener = name;
        args.rname = QStringLiteral("Ion");
        args.rstreet = QStringLiteral("S");
        // The body is built through DpdClient directly, so the order of the form's fields can be
        // checked without sending. Each field name must appear after the one before it.
        const fl::couriers::DpdClient client(proc->account(QStringLiteral("DPD"), QStringLiteral("Vanzari")), fl::dmQuv->pgConn, {});
        const QByteArray built = client.pickupRequest(args).body;
        const char* fieldOrder[] = {"cname_0", "cname1_0", "cname2_0", "cname3_0", "cpostal_0", "ccountry_0", "ccity_0", "cstreet_0",
                               "cphone_0", "cemail_0", "info1_0", "info2_0", "rname_0", "rstreet_0"};
        qsizetype at = 0;
        for (const char* field : fieldOrder) {
            const qsizetype next = built.indexOf("name=\"" + QByteArray(field) + "\"", at);
            QVERIFY2(next > at, field);
            at = next;
        }
        // With only rname and rstreet given, rcity_0 and rpostal_0 are left out of the body
        // entirely, not sent empty.
        QVERIFY(!built.contains("name=\"rcity_0\"") && !built.contains("name=\"rpostal_0\""));
        QSqlQuery q(tdb().db());
        QVERIFY(q.exec(QStringLiteral("select data_doc, tip_flux_awb, tip_awb is null, loc_emitere_awb, data_awb = current_date "
                                      "from awb where firma_curier = 'DPD' and awb = '123456'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2026, 5, 6));
        // A pickup row is stored with flow "aducere" and a null tip_awb, unlike a shipment's
        // "trimitere" and "colet".
        QCOMPARE(q.value(1).toString(), QStringLiteral("aducere"));
        QVERIFY(q.value(2).toBool());
        QCOMPARE(q.value(3).toString(), QStringLiteral("Vanzari"));
        QVERIFY(q.value(4).toBool());

        dpd.answer("/cr/cr_applet_upload.php", FakeDpd::text("Reference 123457"));
        // "Reference 123457", with a space instead of '=', still yields the number. The two extra
        // parts bring the count to 14.
        QCOMPARE(order(QStringLiteral("Ion")), QStringLiteral("123457"));
        got = dpd.last();
        QCOMPARE(int(got.parts.size()), 14);

        const int before = rows("select count(*) from awb");
        // Each failure returns an empty number and shows exactly one box. "Reference=" with no
        // digits counts as a failure.
        const QList<QPair<HttpAnswer, QString>> failures = {
            {FakeDpd::text("Reference="), "Mesaj de la DPD:\rReference="},
            {htmlAnswer(200), "Mesaj de la DPD:\r<html><head><title>Mentenanta"},
            {htmlAnswer(503), "DPD a raspuns cu starea HTTP 503."},
        };
        for (const auto& f : failures) {
            boxes.clear();
            dpd.answer("/cr/cr_applet_upload.php", f.first);
            QCOMPARE(order(QString()), QString());
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().startsWith(f.second), qPrintable(boxes.first()));
        }
        // the same waybill again: refused at the insert, the number is returned
        boxes.clear();
        dpd.answer("/cr/cr_applet_upload.php", FakeDpd::text("Reference=123456=ok"));
        // Ordering the same number again is refused by the insert, but the number is returned and
        // explained in a box, and no row is added.
        QCOMPARE(order(QString()), QStringLiteral("123456"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("Ridicarea DPD 123456 a fost comandata, dar nu a fost inregistrata: ")),
                 qPrintable(boxes.first()));
        QCOMPARE(rows("select count(*) from awb"), before);
        // refused unsent, in a box
        boxes.clear();
        const int sent = dpd.count();
        // "TIPLUNG8" has 8 characters. It is refused before sending and reported in a box rather
        // than thrown.
        QCOMPARE(order(QString(), QStringLiteral("TIPLUNG8")), QString());
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().startsWith(QStringLiteral("Parametrul tipDoc are 8 caractere")));
        QCOMPARE(dpd.count(), sent);
    }

    void label() {
        // The file name is the pdf folder from settings plus the prefix and the parcel text as
        // given.
        const QString file = dir.filePath(QStringLiteral("pdf/eticheteColetDPD900001.pdf"));
        dpd.answer("/print", FakeDpd::pdf("first"));
        proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("900001"));
        // The label request names the user field user_name, where the other requests use username.
        QCOMPARE(dpd.last().target, "/print?user_name=dpduser&password=" + kPassEncoded + "&paper_size=A4&parcels=900001");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("first"));
        f.close();
        QCOMPARE(log(), file);
        // a reprint replaces it
        dpd.answer("/print", FakeDpd::pdf("second"));
        proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("900001"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("second"));
        f.close();
        // A comma-separated list of parcels is accepted and kept as it is in the file name.
        proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("900001,900002"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("pdf/eticheteColetDPD900001,900002.pdf"))));

        // A JSON reply is thrown as its raw text, and an HTML reply is thrown with the start of
        // the page. Neither leaves a file behind.
        dpd.answer("/print", jsonAnswer(R"({"error":"Colet inexistent"})"));
        QCOMPARE(failure([&] { proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("900003")); }),
                 QStringLiteral("{\"error\":\"Colet inexistent\"}"));
        dpd.answer("/print", htmlAnswer(200));
        QVERIFY(failure([&] { proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("900003")); })
                    .startsWith(QStringLiteral("Mesaj de la DPD:\rraspunsul nu este o eticheta PDF: <html>")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pdf/eticheteColetDPD900003.pdf"))));
        const int sent = dpd.count();
        // The parcel text is refused before sending when it holds a path separator, a letter,
        // nothing, or an empty item between commas. The server's request count stays the same.
        for (const char* bad : {"../1", "1/2", "", "12a", "1,,2"})
            QVERIFY(failure([&] { proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QLatin1String(bad)); })
                        .startsWith(QStringLiteral("Numarul coletului DPD")));
        QCOMPARE(dpd.count(), sent);
    }
};

// QTEST_MAIN creates the application object and runs the slots in declaration order.
QTEST_MAIN(TestDpd)
#include "tst_dpd.moc"
