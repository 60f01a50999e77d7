// UrgentCurier's procedures against a loopback HTTPS fake of its SOAP 1.2 service (certificate of
// a test authority the program trusts) and the real server: the envelopes byte for byte, the
// awb row, the label, the deletion bound to the database, each failure with its channel, and
// every remotable type read back from recorded answers.
#include "CourierTestSupport.h"
#include "couriers/urgentcurier/IntegrationService.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/DesktopShell.h"
#include "session/TdmQuv.h"
#include "tests/support/SoapValueText.h"
#include "tests/support/fakes/FakeUrgentCurier.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using fl::Decimal;
using fl::couriers::TfrmProc;
using fltest::FakeUrgentCurier;
using fltest::HttpAnswer;

// Lets HttpAnswer be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(fltest::HttpAnswer)

namespace {

// Shorthand for the shared test database that seeds and inspects the tables.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }
// The same password as every settings row below; the failure tests check that it never appears in
// an error or a log line.
const QString kPass = QStringLiteral("uc_P@ss&1");
// Every creation failure, whatever its cause, begins with this text.
const QString kPrefix = QStringLiteral("Mesaj eroare de la UrgentCurier la generare AWB=");

// Drops the ":port" after the loopback host, so a message naming port 53211 compares equal to
// expected text that gives the bare host.
QString hostless(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1(:\\d+)?")), QStringLiteral("127.0.0.1"));
}

// The envelope as the client writes it around a body.
QByteArray envelope(const QByteArray& body, bool xsi = false) {
    // The expected bytes: XML declaration, SOAP 1.2 namespace, the xsi declaration only when xsi
    // is true (bodies that use xsi:nil), ns1 declared on Body, and a closing newline. Comparisons
    // are byte for byte, so any change in order or spacing fails.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"" +
           QByteArray(xsi ? " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" : "") +
           "><soap12:Body xmlns:ns1=\"UrgentCurier\">" + body + "</soap12:Body></soap12:Envelope>\n";
}

} // namespace

// Message boxes are captured into boxes through the default message sink, so tests can check what
// the operator would have seen. uc serves the accounts the program trusts; impostor serves the one
// whose connection must be refused.
class TestUrgentCurier : public QObject {
    Q_OBJECT
    TfrmProc* proc = nullptr;
    // Texts the procedures would show as message boxes; cleared in init(), and expected empty when
    // nothing was reported.
    QStringList boxes;
    // Holds the opener script and the "opened" file it writes.
    QTemporaryDir shellDir;
    // Applies the one-second courier timeout for the whole run; released in cleanupTestCase.
    std::unique_ptr<fltest::CourierTestSetting> settings;
    std::unique_ptr<FakeUrgentCurier> uc;
    // Built with false; the "untrusted certificate" row expects its account's connection to be
    // refused.
    std::unique_ptr<FakeUrgentCurier> impostor;

    // Calls the creation procedure with fixed values for everything but the first five arguments,
    // and returns the number written to the out-parameter.
    QString insert(const QString& clientDen = QStringLiteral("Vanzari"), const QString& tipDoc = QStringLiteral("AVZ"),
                   const QString& strada = QStringLiteral("Mare"), const QString& nr = QStringLiteral("5"),
                   const QString& adresa = QStringLiteral("bl. A2")) {
        // Starts as "vechi", so a procedure that never writes the out-parameter shows up as the
        // old value rather than the expected number.
        QString awb = QStringLiteral("vechi");
        proc->awbUrgentCurier_ins(clientDen, QStringLiteral("Client & Fiii SRL"), QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca"),
                                  strada, nr, adresa, QStringLiteral("Ion"), QStringLiteral("0722000000"),
                                  QStringLiteral("ion@client.ro"), 2, 1, 7, *Decimal::parse(QStringLiteral("1500.50")),
                                  *Decimal::parse(QStringLiteral("0.1")), 1, true, QStringLiteral("fragil"), QStringLiteral("piese"),
                                  QDate(2026, 12, 3), tipDoc, QStringLiteral("AWBT9"), awb);
        return awb;
    }
    // Returns what the opener script last received, or empty when no file exists, which means
    // nothing was opened since init() removed it.
    QString openedFile() {
        QFile f(shellDir.filePath(QStringLiteral("opened")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        // trimmed() drops the newline echo adds.
        return QString::fromUtf8(f.readAll()).trimmed();
    }
    // A fixed name in the PDF folder: each print writes over the same file.
    QString labelPath() const { return QDir(settings->pdfFolder()).filePath(QStringLiteral("awb_urgent.pdf")); }
    // Number UC1 appears on two lines of the courier's document and on a third line under another
    // firm with the same number; UC2 is separate. Deletion must remove only the two matching
    // lines.
    void seedWaybills() {
        tdb().exec(QStringLiteral(
            "delete from doc_poz where nr_doc like 'AWBT%' or awb is not null;"
            "delete from awb;"
            "insert into doc_poz (data_doc, tip_doc, nr_doc, articol, awb, firma_curier) values "
            "('2026-12-01', 'AVZ', 'AWBT1', 'A1', 'UC1', 'UrgentCurier'),"
            "('2026-12-01', 'AVZ', 'AWBT1', 'A2', 'UC1', 'UrgentCurier'),"
            "('2026-12-01', 'AVZ', 'AWBT2', 'A1', 'UC1', 'Fan Courier'),"
            "('2026-12-01', 'AVZ', 'AWBT3', 'A1', 'UC2', 'UrgentCurier');"
            "insert into awb (firma_curier, awb, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb) values "
            "('UrgentCurier', 'UC1', '2026-12-01', 'AVZ', 'AWBT1', '2026-12-01', 'trimitere', '', 'Vanzari'),"
            "('Fan Courier', 'UC1', '2026-12-01', 'AVZ', 'AWBT2', '2026-12-01', 'trimitere', '', 'Vanzari'),"
            "('UrgentCurier', 'UC2', '2026-12-01', 'AVZ', 'AWBT3', '2026-12-01', 'trimitere', '', 'Vanzari')"));
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        // Boxes go into the list instead of dialogs, so tests run unattended.
        TfrmProc::setDefaultMessageSink([this](const QString& t) { boxes << t; });
        proc = &TfrmProc::instance();
        uc = std::make_unique<FakeUrgentCurier>();
        impostor = std::make_unique<FakeUrgentCurier>(false);
        // One second becomes the 1000 ms that the timeout messages name; silence(1800) waits
        // longer than that.
        settings = std::make_unique<fltest::CourierTestSetting>(QVariantMap{{"couriers/timeout_seconds", 1}});
        // the label's opener records what it was asked to open
        QFile opener(shellDir.filePath(QStringLiteral("opener")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script writes its first argument, the path it was asked to open, into "opened".
        opener.write(("#!/bin/sh\necho \"$1\" > '" + shellDir.filePath(QStringLiteral("opened")) + "'\n").toUtf8());
        opener.close();
        // Only the owner may run it, and it must be executable for the shell to start it.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The label's opener becomes the script above.
        fl::setShellPrograms({opener.fileName(), QStringLiteral("/bin/false")});
        const QString path = QString::fromLatin1(FakeUrgentCurier::kPath);
        // Account Vanzari has one row; Dublu has two rows for the duplicate error; Impostor points
        // at the second fake; FaraHost has an empty adresa_ip. Every row but FaraHost uses https.
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('UrgentCurier', '501', 'Vanzari', 'uc_user', 'uc_P@ss&1', '%1', 'https'),"
                                  "('UrgentCurier', '502', 'Dublu', 'uc_user', 'uc_P@ss&1', '%1', 'https'),"
                                  "('UrgentCurier', '503', 'Dublu', 'uc_user', 'uc_P@ss&1', '%1', 'https'),"
                                  "('UrgentCurier', '504', 'Impostor', 'uc_user', 'uc_P@ss&1', '%2', 'https'),"
                                  "('UrgentCurier', '505', 'FaraHost', 'uc_user', 'uc_P@ss&1', '', 'https')")
                       .arg(uc->host() + path, impostor->host() + path));
        // the server reads dates unlike the program writes them
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set datestyle to 'SQL, MDY'"), {});
    }
    // Clears the fake's answers and calls, the boxes, the opened marker and the label file, then
    // reseeds the waybill tables, so each test sees only its own effects.
    void init() {
        uc->resetAnswers();
        uc->clearCalls();
        boxes.clear();
        QFile::remove(shellDir.filePath(QStringLiteral("opened")));
        QFile::remove(labelPath());
        seedWaybills();
    }

    // ---- creation ----

    void creationEnvelopesAndRow() {
        // The returned number is the one the fake's NewAwb answer carries.
        QCOMPARE(insert(), QStringLiteral("UC1000200300"));
        const QList<fltest::RecordedRequest> sent = uc->requests();
        // Exactly two calls: login first, then NewAwb with the token login returned.
        QCOMPARE(sent.size(), 2);
        // SOAP 1.2 carries the action in the Content-Type parameter, so no SOAPAction header is
        // sent.
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/soap+xml; charset=utf-8; action=\"UrgentCurier/LoginUser\""));
        QVERIFY(sent[0].header("SOAPAction").isEmpty());
        // The '&' in the password must be escaped as &amp; or the envelope would not be valid XML.
        QCOMPARE(sent[0].body, envelope("<ns1:LoginUser><ns1:Username>uc_user</ns1:Username><ns1:Password>uc_P@ss&amp;1</ns1:Password>"
                                        "</ns1:LoginUser>"));
        QCOMPARE(sent[1].header("Content-Type"), QByteArray("application/soap+xml; charset=utf-8; action=\"UrgentCurier/NewAwb\""));
        // qualified; nillable ids as nil, unset optional texts left out, the declared order, the
        // empty date-time, the unset ShippingCost as nil, OpenPackage false
        QCOMPARE(sent[1].body,
                 envelope("<ns1:NewAwb><ns1:Token>UC-token-77</ns1:Token><ns1:Awb>"
                          "<ns1:Sender><ns1:LocationId>0</ns1:LocationId><ns1:CountyId xsi:nil=\"true\"/>"
                          "<ns1:LocalityId xsi:nil=\"true\"/><ns1:StreetId xsi:nil=\"true\"/></ns1:Sender>"
                          "<ns1:Recipient><ns1:LocationId xsi:nil=\"true\"/><ns1:Name>Client &amp; Fiii SRL</ns1:Name>"
                          "<ns1:CountyId xsi:nil=\"true\"/><ns1:CountyName>Cluj</ns1:CountyName><ns1:LocalityId xsi:nil=\"true\"/>"
                          "<ns1:LocalityName>Cluj-Napoca</ns1:LocalityName><ns1:StreetId xsi:nil=\"true\"/>"
                          "<ns1:StreetName>Mare</ns1:StreetName><ns1:BuildingNumber>5</ns1:BuildingNumber>"
                          "<ns1:Address>strada Mare, nr.5, bl. A2</ns1:Address><ns1:ContactPerson>Ion</ns1:ContactPerson>"
                          "<ns1:PhoneNumber>0722000000</ns1:PhoneNumber><ns1:Email>ion@client.ro</ns1:Email></ns1:Recipient>"
                          "<ns1:Parcels>2</ns1:Parcels><ns1:Envelopes>1</ns1:Envelopes><ns1:TotalWeight>7</ns1:TotalWeight>"
                          "<ns1:DeclaredValue>1500.5</ns1:DeclaredValue><ns1:CashRepayment>0.1</ns1:CashRepayment>"
                          "<ns1:BankRepayment>0</ns1:BankRepayment><ns1:OtherRepayment></ns1:OtherRepayment>"
                          "<ns1:OpenPackage>false</ns1:OpenPackage><ns1:PriceTableId>23800</ns1:PriceTableId>"
                          "<ns1:ShipmentPayer>1</ns1:ShipmentPayer><ns1:SaturdayDelivery>true</ns1:SaturdayDelivery>"
                          "<ns1:Observations>fragil</ns1:Observations><ns1:PackageContent>piese</ns1:PackageContent>"
                          "<ns1:CustomString>1</ns1:CustomString><ns1:ValidationDate>0001-01-01T00:00:00</ns1:ValidationDate>"
                          "<ns1:ShippingCost xsi:nil=\"true\"/></ns1:Awb></ns1:NewAwb>",
                          true));
        // what the service read of it, in its namespace
        const fltest::UrgentCall call = uc->calls().at(1);
        // Read from the fake's parse of the request: the Address is built as "strada <street>,
        // nr.<number>, <rest>", and "<absent>" shows that the unset BarCode is left out.
        QCOMPARE(call.value(QStringLiteral("Awb/Recipient/Address")), QStringLiteral("strada Mare, nr.5, bl. A2"));
        QCOMPARE(call.value(QStringLiteral("Awb/PriceTableId")), QStringLiteral("23800"));
        QCOMPARE(call.value(QStringLiteral("Awb/BarCode")), QStringLiteral("<absent>"));
        // the row: dates bound as dates whatever the server's DateStyle
        const QString row = QStringLiteral("awb UrgentCurier UC1000200300 2026-12-03 AVZ AWBT9 %1 trimitere  Vanzari")
                                .arg(QDate::currentDate().toString(Qt::ISODate));
        // waybillRows gives one line per row; the awb line carries the document date, today's
        // issue date, and two adjacent spaces for the empty tip_awb.
        QVERIFY2(fltest::waybillRows().split(QLatin1Char('\n')).contains(row), qPrintable(fltest::waybillRows()));
    }

    // Empty street, number and address still keep the fixed words and separators.
    void addressWithEmptyParts() {
        insert(QStringLiteral("Vanzari"), QStringLiteral("AVZ"), QString(), QString(), QString());
        QCOMPARE(uc->calls().at(1).value(QStringLiteral("Awb/Recipient/Address")), QStringLiteral("strada , nr., "));
    }

    // An empty operation leaves the fake's answers as they are; message is the text after kPrefix;
    // awb is what the out-parameter must hold afterwards.
    void creationFailures_data() {
        QTest::addColumn<QString>("clientDen");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("tipDoc");
        QTest::addColumn<QString>("message");  // after the prefix
        QTest::addColumn<QString>("awb");
        // Not used when operation is empty; it only fills the column.
        const HttpAnswer none;
        QTest::newRow("no settings row") << "Nimeni" << "" << none << "AVZ"
                                         << "Nu exista setari pentru UrgentCurier, contul \"Nimeni\" (firma_servicii_web)." << "";
        // The error counts the duplicate rows.
        QTest::newRow("two settings rows")
            << "Dublu" << "" << none << "AVZ"
            << "Exista 2 randuri de setari pentru UrgentCurier, contul \"Dublu\" (firma_servicii_web); trebuie sa fie unul singur."
            << "";
        QTest::newRow("no host") << "FaraHost" << "" << none << "AVZ"
                                 << "Setarile pentru UrgentCurier, contul \"FaraHost\" (firma_servicii_web) nu au adresa serviciului "
                                    "(adresa_ip)."
                                 << "";
        // The connection is refused before any request is sent, because the impostor's certificate
        // is not trusted.
        QTest::newRow("untrusted certificate")
            << "Impostor" << "" << none << "AVZ"
            << "Conexiunea securizata cu serverul 127.0.0.1 a fost refuzata: certificatul serverului nu este de incredere." << "";
        // The fault's own text is passed through after the prefix.
        QTest::newRow("login refused") << "Vanzari" << "LoginUser" << FakeUrgentCurier::fault("Utilizator blocat.") << "AVZ"
                                       << "Utilizator blocat." << "";
        QTest::newRow("empty token") << "Vanzari" << "LoginUser" << FakeUrgentCurier::result("LoginUser", "") << "AVZ"
                                     << "UrgentCurier nu a trimis tokenul de acces la autentificare." << "";
        QTest::newRow("empty NewAwb") << "Vanzari" << "NewAwb" << FakeUrgentCurier::result("NewAwb", "") << "AVZ"
                                      << "UrgentCurier nu a trimis numarul AWB-ului creat." << "";
        QTest::newRow("fault") << "Vanzari" << "NewAwb" << FakeUrgentCurier::fault("Localitatea nu exista.") << "AVZ"
                               << "Localitatea nu exista." << "";
        // A 503 maintenance page is reported with its status and the page title, not as a SOAP
        // fault.
        QTest::newRow("HTML page") << "Vanzari" << "NewAwb" << fltest::maintenance() << "AVZ"
                                   << "Raspunsul serviciului nu este un mesaj SOAP (HTTP 503). Raspuns: pagina HTML \"Mentenanta "
                                      "programata\""
                                   << "";
        // 1800 ms against the 1000 ms timeout; the message names the limit.
        QTest::newRow("silence") << "Vanzari" << "NewAwb" << fltest::silence(1800) << "AVZ"
                                 << "Timpul de asteptare a raspunsului de la 127.0.0.1 a expirat (1000 ms)." << "";
        // The courier has already created the waybill when the row is refused, so the
        // out-parameter still receives the number and the message names it, but no row is written.
        QTest::newRow("row refused after the courier created it")
            << "Vanzari" << "" << none << "AVIZ-LUNG"
            << "AWB-ul UC1000200300 a fost creat la UrgentCurier, dar nu a putut fi scris in baza de date: " << "UC1000200300";
    }
    void creationFailures() {
        QFETCH(QString, clientDen);
        QFETCH(QString, operation);
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, tipDoc);
        QFETCH(QString, message);
        QFETCH(QString, awb);
        // Only the row's operation is answered differently; every other call gets the fake's
        // normal answer.
        if (!operation.isEmpty()) uc->answerOperation(operation, answer);
        // Taken before the call, so every case can check that the tables are unchanged.
        const QString before = fltest::waybillRows();
        fltest::loggedMessages().clear();
        // Captures log lines so the check below can prove the password is never logged.
        const QtMessageHandler old = qInstallMessageHandler(fltest::keepLogLine);
        // Every row except the last expects the procedure to have cleared this to empty.
        QString got = QStringLiteral("vechi");
        QString error;
        try {
            proc->awbUrgentCurier_ins(clientDen, QStringLiteral("Client"), QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca"),
                                      QStringLiteral("Mare"), QStringLiteral("5"), QString(), QString(), QString(), QString(), 1, 0, 1,
                                      Decimal::fromInt(10), Decimal::fromInt(0), 1, false, QString(), QString(), QDate(2026, 12, 3),
                                      tipDoc, QStringLiteral("AWBT9"), got);
        } catch (const fl::OperatorError& e) {
            error = hostless(e.message());
        }
        // Restored before the assertions, so a failing check does not leave the handler installed
        // for later tests.
        qInstallMessageHandler(old);
        // A prefix check, because some messages add a technical detail or the database's error
        // text after the expected part.
        QVERIFY2(error.startsWith(kPrefix + message), qPrintable(error));
        // Otherwise the message must match exactly, with nothing after it.
        if (!error.contains(QStringLiteral("Detaliu tehnic")) && awb.isEmpty()) QCOMPARE(error, kPrefix + message);
        QCOMPARE(got, awb);
        // No failure, including the last row's, may leave a row behind.
        QCOMPARE(fltest::waybillRows(), before);
        // Neither the password nor the session token may appear in the text shown to the operator.
        QVERIFY(!error.contains(kPass) && !error.contains(QLatin1String(FakeUrgentCurier::kToken)));
        for (const QString& l : fltest::loggedMessages()) QVERIFY2(!l.contains(kPass), qPrintable(l));
        // Creation failures reach the caller as exceptions, never as message boxes.
        QVERIFY(boxes.isEmpty());
    }

    // ---- the label ----

    void labelSavedAndOpened() {
        // The label is fetched with PrintLabels using the login token and a one-item array of
        // barcodes.
        proc->awbUrgentCurier_print(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(uc->requests().last().body,
                 envelope("<ns1:PrintLabels><ns1:Token>UC-token-77</ns1:Token><ns1:BarCodes><ns1:string>UC1</ns1:string>"
                          "</ns1:BarCodes></ns1:PrintLabels>"));
        QFile f(labelPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds exactly the bytes the fake sent.
        QCOMPARE(f.readAll(), FakeUrgentCurier::pdfBytes());
        f.close();
        // The opener runs as a separate process, so QTRY_COMPARE polls until its output appears or
        // the wait runs out.
        QTRY_COMPARE(openedFile(), labelPath());
        // the same name the next time; a label that is not a PDF leaves none
        uc->answerOperation(QStringLiteral("PrintLabels"), FakeUrgentCurier::result("PrintLabels", QByteArray("Eroare").toBase64()));
        // The answer is valid base64 of bytes that are not a PDF; it is reported as a box, and the
        // file from the first print is gone.
        proc->awbUrgentCurier_print(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
        QCOMPARE(boxes, QStringList{QStringLiteral("UrgentCurier nu a trimis eticheta AWB-ului UC1 (raspunsul nu este un PDF).")});
        QVERIFY(!QFile::exists(labelPath()));
    }

    void labelFailuresAreMessages_data() {
        QTest::addColumn<QString>("clientDen");
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("message");
        // No call is made for a missing account, so the answer is never used.
        QTest::newRow("no settings row") << "Nimeni" << HttpAnswer() << "Nu exista setari pentru UrgentCurier, contul \"Nimeni\" "
                                                                         "(firma_servicii_web).";
        QTest::newRow("fault") << "Vanzari" << FakeUrgentCurier::fault("AWB inexistent.") << "AWB inexistent.";
        // "%PDF" is not valid base64; the message names the result element it came from.
        QTest::newRow("base64 that is not") << "Vanzari" << FakeUrgentCurier::result("PrintLabels", "%PDF")
                                            << "Raspunsul serviciului nu poate fi citit: PrintLabels/PrintLabelsResult are valoarea "
                                               "\"%PDF\", care nu este un continut base64.";
    }
    // Each label failure gives exactly one box, no file, and no call to the opener.
    void labelFailuresAreMessages() {
        QFETCH(QString, clientDen);
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, message);
        uc->answerOperation(QStringLiteral("PrintLabels"), answer);
        proc->awbUrgentCurier_print(clientDen, QStringLiteral("UC1"));
        QCOMPARE(boxes, QStringList{message});
        QVERIFY(!QFile::exists(labelPath()));
        QVERIFY(openedFile().isEmpty());
    }

    // ---- deletion ----

    void deletion_data() {
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<bool>("failCommit");
        // Text the box must start with, after hostless.
        QTest::addColumn<QString>("box");  // empty: deleted
        QTest::newRow("accepted") << FakeUrgentCurier::result("DeleteAwb", "true") << false << "";
        QTest::newRow("refused") << FakeUrgentCurier::result("DeleteAwb", "false") << false
                                 << "UrgentCurier nu mai permite stergerea AWB=UC1";
        QTest::newRow("fault") << FakeUrgentCurier::fault("AWB predat curierului.") << false << "AWB predat curierului.";
        QTest::newRow("HTML page") << fltest::maintenance() << false
                                   << "Raspunsul serviciului nu este un mesaj SOAP (HTTP 503). Raspuns: pagina HTML \"Mentenanta "
                                      "programata\"";
        QTest::newRow("silence") << fltest::silence(1800) << false
                                 << "Timpul de asteptare a raspunsului de la 127.0.0.1 a expirat (1000 ms).";
        // The service accepts, but the database transaction fails at commit.
        QTest::newRow("accepted, commit fails") << FakeUrgentCurier::result("DeleteAwb", "true") << true
                                                << "AWB-ul UC1 a fost sters la UrgentCurier, dar nu a putut fi sters din baza de date: ";
    }
    void deletion() {
        QFETCH(HttpAnswer, answer);
        QFETCH(bool, failCommit);
        QFETCH(QString, box);
        uc->answerOperation(QStringLiteral("DeleteAwb"), answer);
        // A deferred constraint trigger raises only at commit, so the delete statements succeed,
        // the commit fails, and the rollback must leave the rows untouched.
        if (failCommit)
            tdb().exec(QStringLiteral(
                "create function uc_fail_commit() returns trigger language plpgsql as "
                "$$ begin raise exception 'verificarea de la sfarsitul tranzactiei a esuat'; end $$;"
                "create constraint trigger awb_fail_commit after delete on awb deferrable initially deferred "
                "for each row execute function uc_fail_commit()"));
        const QString before = fltest::waybillRows();
        proc->awbUrgentCurier_del(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
        // Dropped right after the call, so later rows and tests are not affected by it.
        if (failCommit) tdb().exec(QStringLiteral("drop trigger awb_fail_commit on awb; drop function uc_fail_commit()"));
        // Only the last 120 bytes are compared, which covers the DeleteAwb element and the closing
        // tags.
        QCOMPARE(uc->requests().last().body.right(120),
                 envelope("<ns1:DeleteAwb><ns1:Token>UC-token-77</ns1:Token><ns1:BarCodes><ns1:string>UC1</ns1:string>"
                          "</ns1:BarCodes></ns1:DeleteAwb>")
                     .right(120));
        // On success no box is shown, and exactly the two lines of this firm and number lose their
        // waybill.
        if (box.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
            const QString after = fltest::rowsAfterDeletion(before, QStringLiteral("UrgentCurier"), QStringLiteral("UC1"));
            QCOMPARE(after.count(QStringLiteral(" - -")), 2);  // both lines of that firm and number, no other
            QCOMPARE(fltest::waybillRows(), after);
        } else {
            // On any failure there is one box, and the rows stay as they were, whether the service
            // refused or the commit was rolled back.
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(hostless(boxes.first()).startsWith(box), qPrintable(boxes.first()));
            // A commit failure carries the database's own error text in the box.
            if (failCommit) QVERIFY(boxes.first().contains(QStringLiteral("verificarea de la sfarsitul tranzactiei a esuat")));
            QCOMPARE(fltest::waybillRows(), before);
        }
    }

    // ---- the service as the fake speaks it ----

    void serviceRefusesSoap11AWrongActionAndForeignMembers() {
        // A client built by hand, to show what the fake itself refuses apart from the program's
        // procedures.
        fl::SoapClient c(QStringLiteral("UrgentCurier"));
        c.setAddress(QUrl(uc->url(QString::fromLatin1(FakeUrgentCurier::kPath))));
        // Members are written in the service namespace and the action is prefixed; each setting is
        // changed in turn below.
        c.setQualifiedParts(true);
        c.setActionPrefix(QStringLiteral("UrgentCurier/"));
        const QList<fl::SoapElement> login{fl::SoapElement::value(QStringLiteral("Username"), QStringLiteral("uc_user")),
                                           fl::SoapElement::value(QStringLiteral("Password"), kPass)};
        QVERIFY_THROWS_EXCEPTION(fl::SoapFault, c.call(QStringLiteral("LoginUser"), login));  // SOAP 1.1
        // Only SOAP 1.2 with the right action prefix and qualified members logs in and gets the
        // token.
        c.setVersion(fl::SoapClient::Version::Soap12);
        QCOMPARE(c.call(QStringLiteral("LoginUser"), login).textOf(QStringLiteral("LoginUserResult")).value_or(QString()),
                 QLatin1String(FakeUrgentCurier::kToken));
        // A wrong action prefix is refused even when the version and members are right.
        c.setActionPrefix(QStringLiteral("http://tempuri.org/"));
        QVERIFY_THROWS_EXCEPTION(fl::SoapFault, c.call(QStringLiteral("LoginUser"), login));
        c.setActionPrefix(QStringLiteral("UrgentCurier/"));
        c.setQualifiedParts(false);  // members outside the namespace are not read: no login
        QVERIFY_THROWS_EXCEPTION(fl::SoapFault, c.call(QStringLiteral("LoginUser"), login));
    }

    // ---- every operation and remotable type, read back from recorded answers ----

    void operationsReadTheirTypes_data() {
        // Each row gives an operation, the XML inside its result element, and the rendered value
        // expected.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("expected");
        // Names the row after its operation.
        const auto row = [](const char* op, const QByteArray& xml, const char* expected) {
            QTest::newRow(op) << QString::fromLatin1(op) << xml << QString::fromUtf8(expected);
        };
        // A full Location with one nil id, reused in the Awb and in GetPickupLocations.
        const QByteArray location =
            "<LocationId>4</LocationId><Name>Depozit</Name><CountyId xsi:nil=\"true\"/><CountyName>Cluj</CountyName>"
            "<LocalityId>12</LocalityId><LocalityName>Cluj-Napoca</LocalityName><StreetId>7</StreetId><StreetName>Mare</StreetName>"
            "<BuildingNumber>5</BuildingNumber><Address>strada Mare, nr.5, </Address><ContactPerson>Ana</ContactPerson>"
            "<PhoneNumber>0264</PhoneNumber><Email>a@b.ro</Email>";
        // Nil shows as nil, text is quoted, and numbers are bare.
        const char* locationText =
            "LocationId=4,Name=\"Depozit\",CountyId=nil,CountyName=\"Cluj\",LocalityId=12,LocalityName=\"Cluj-Napoca\",StreetId=7,"
            "StreetName=\"Mare\",BuildingNumber=\"5\",Address=\"strada Mare, nr.5, \",ContactPerson=\"Ana\",PhoneNumber=\"0264\","
            "Email=\"a@b.ro\"";
        // ValidationDate carries seven fractional digits and an offset; the expected text keeps
        // milliseconds. Decimals keep their scale, as "d:100.50" shows, and an empty
        // OtherRepayment reads as "".
        const QByteArray awb =
            "<Sender><LocationId>0</LocationId></Sender><Recipient>" + location +
            "</Recipient><Parcels>1</Parcels><Envelopes>0</Envelopes><TotalWeight>3</TotalWeight><DeclaredValue>100.50</DeclaredValue>"
            "<CashRepayment>0</CashRepayment><BankRepayment>0</BankRepayment><OtherRepayment/><OpenPackage>false</OpenPackage>"
            "<PriceTableId>23800</PriceTableId><ShipmentPayer>1</ShipmentPayer><SaturdayDelivery>true</SaturdayDelivery>"
            "<BarCode>UC1</BarCode><ParcelCodes><ParcelCode><Code>P1</Code><Type>2</Type></ParcelCode></ParcelCodes>"
            "<ValidationDate>2026-12-03T10:15:00.1234567+02:00</ValidationDate><ShippingCost><ExtraKmCost>0</ExtraKmCost>"
            "<WeightCost>12.5</WeightCost><InsuranceCost>0.75</InsuranceCost><SpecialCost>0</SpecialCost><Subtotal>13.25</Subtotal>"
            "<Tax>2.52</Tax><GrandTotal>15.77</GrandTotal></ShippingCost><Status>Validat</Status>";
        const QString awbText = QStringLiteral(
            "{Sender={LocationId=0},Recipient={%1},Parcels=1,Envelopes=0,TotalWeight=3,DeclaredValue=d:100.50,CashRepayment=d:0,"
            "BankRepayment=d:0,OtherRepayment=\"\",OpenPackage=false,PriceTableId=23800,ShipmentPayer=1,SaturdayDelivery=true,"
            "BarCode=\"UC1\",ParcelCodes=[{Code=\"P1\",Type=2}],ValidationDate=2026-12-03T10:15:00.123+02:00,"
            "ShippingCost={ExtraKmCost=d:0,WeightCost=d:12.5,InsuranceCost=d:0.75,SpecialCost=d:0,Subtotal=d:13.25,Tax=d:2.52,"
            "GrandTotal=d:15.77},Status=\"Validat\"}")
                                    .arg(QLatin1String(locationText));
        // Nil dates read as nil; a date with no offset is shown with .000 and no zone.
        const QByteArray order =
            "<OrderId>9</OrderId><DateCreated>2026-12-01T08:00:00</DateCreated><DateValidated xsi:nil=\"true\"/>"
            "<DateProcessed xsi:nil=\"true\"/><OrderStatus>Nou</OrderStatus><PickupLocationId xsi:nil=\"true\"/>"
            "<PickupLocationName>Depozit</PickupLocationName><PickupStartDate>2026-12-02T09:00:00</PickupStartDate>"
            "<PickupEndDate xsi:nil=\"true\"/><AwbCount>2</AwbCount><ParcelCount>3</ParcelCount><EnvelopeCount>0</EnvelopeCount>"
            "<TotalWeight>4</TotalWeight>";
        const char* orderText =
            "{OrderId=9,DateCreated=2026-12-01T08:00:00.000,DateValidated=nil,DateProcessed=nil,OrderStatus=\"Nou\","
            "PickupLocationId=nil,PickupLocationName=\"Depozit\",PickupStartDate=2026-12-02T09:00:00.000,PickupEndDate=nil,"
            "AwbCount=2,ParcelCount=3,EnvelopeCount=0,TotalWeight=4}";
        row("LoginUser", "tok", "\"tok\"");
        row("CheckToken", "true", "true");
        row("GetCountries", "<Country><CountryId>1</CountryId><Name>Romania</Name><Abbreviation>RO</Abbreviation></Country>",
            "[{CountryId=1,Name=\"Romania\",Abbreviation=\"RO\"}]");
        row("GetCounties", "<County><CountyId>12</CountyId><Name>Cluj</Name><Abbreviation>CJ</Abbreviation><CountryId>1</CountryId></County>",
            "[{CountyId=12,Name=\"Cluj\",Abbreviation=\"CJ\",CountryId=1}]");
        const QByteArray locality = "<LocalityId>5</LocalityId><Name>Floresti</Name><ParentId>12</ParentId><ParentName>Cluj</ParentName>"
                                    "<ExtraKm>8</ExtraKm><InNetwork>false</InNetwork><CountyId>12</CountyId><CountryId>1</CountryId>"
                                    "<PostalCode>407280</PostalCode><MaxHour>16:00</MaxHour>";
        const char* localityText = "{LocalityId=5,Name=\"Floresti\",ParentId=12,ParentName=\"Cluj\",ExtraKm=8,InNetwork=false,"
                                   "CountyId=12,CountryId=1,PostalCode=\"407280\",MaxHour=\"16:00\"}";
        // The second Locality lacks most members; only the members present are rendered.
        row("GetLocalities", "<Locality>" + locality + "</Locality><Locality><LocalityId>6</LocalityId><ExtraKm>0</ExtraKm>"
                             "<InNetwork>true</InNetwork></Locality>",
            QStringLiteral("[%1,{LocalityId=6,ExtraKm=0,InNetwork=true}]").arg(QLatin1String(localityText)).toUtf8().constData());
        row("GetLocalityDetails", locality, localityText);
        row("GetStreets", "<Street><StreetId>7</StreetId><Name>Mare</Name></Street>", "[{StreetId=7,Name=\"Mare\"}]");
        row("GetPickupLocations", "<Location>" + location + "</Location>", QStringLiteral("[{%1}]").arg(QLatin1String(locationText)).toUtf8().constData());
        // "1.5E1" is read as the decimal 15.
        row("CalculateShipping", "<ExtraKmCost>1.5E1</ExtraKmCost><WeightCost>0</WeightCost><InsuranceCost>0</InsuranceCost>"
                                 "<SpecialCost>0</SpecialCost><Subtotal>15</Subtotal><Tax>2.85</Tax><GrandTotal>17.85</GrandTotal>",
            "{ExtraKmCost=d:15,WeightCost=d:0,InsuranceCost=d:0,SpecialCost=d:0,Subtotal=d:15,Tax=d:2.85,GrandTotal=d:17.85}");
        row("GetPriceTables", "<PriceTable><PriceTableId>23800</PriceTableId><Name>Standard</Name></PriceTable>",
            "[{PriceTableId=23800,Name=\"Standard\"}]");
        row("NewAwb", "UC9", "\"UC9\"");
        row("NewAwbPickup", "UC10", "\"UC10\"");
        row("DeleteAwb", "false", "false");
        row("SendOrder", "31", "31");
        // A base64 result is read as bytes, rendered in hex after "b:".
        row("PrintLabels", "JVBERi0=", "b:255044462d");
        row("PrintSummary", "JVBERi0=", "b:255044462d");
        row("GetCurrentOrder", "<Awb>" + awb + "</Awb>", ("[" + awbText + "]").toUtf8().constData());
        row("GetCurrentOrders", "<AwbOrder>" + order + "</AwbOrder>", (QStringLiteral("[") + QLatin1String(orderText) + "]").toUtf8().constData());
        row("GetOrderHistory", "<AwbOrder>" + order + "</AwbOrder><AwbOrder>" + order + "</AwbOrder>",
            (QStringLiteral("[%1,%1]").arg(QLatin1String(orderText))).toUtf8().constData());
        // An empty result reads as an empty array.
        row("GetAwbsByOrderId", "", "[]");
        row("GetAwbByBarcode", awb, awbText.toUtf8().constData());
        // An array of arrays: the second, empty ArrayOfPackage reads as [], and dates with Z keep
        // their UTC mark.
        row("GetAwbTrace",
            "<ArrayOfPackage><Package><Code>1</Code><Type>Colet</Type><MeasuredWeight>2.5</MeasuredWeight>"
            "<VolumetricWeight>3</VolumetricWeight><Events><Event><Date>2026-12-03T10:00:00Z</Date><Description>Preluat</Description>"
            "<LocalityName>Cluj-Napoca</LocalityName></Event><Event><Date>2026-12-04T09:30:00Z</Date><Description>Livrat</Description>"
            "</Event></Events></Package></ArrayOfPackage><ArrayOfPackage/>",
            "[[{Code=1,Type=\"Colet\",MeasuredWeight=d:2.5,VolumetricWeight=d:3,Events=[{Date=2026-12-03T10:00:00.000Z,"
            "Description=\"Preluat\",LocalityName=\"Cluj-Napoca\"},{Date=2026-12-04T09:30:00.000Z,Description=\"Livrat\"}]}],[]]");
    }
    // Calls each typed method of IntegrationServiceSoap straight against the fake, renders the
    // result with soapValueText, and checks that the fake saw that operation carrying the token.
    void operationsReadTheirTypes() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, result);
        QFETCH(QString, expected);
        uc->answerOperation(operation, FakeUrgentCurier::result(operation, result));
        using fl::couriers::urgentcurier::IntegrationServiceSoap;
        const IntegrationServiceSoap s(QUrl(uc->url(QString::fromLatin1(FakeUrgentCurier::kPath))), TfrmProc::timeouts());
        const QString t = QString::fromLatin1(FakeUrgentCurier::kToken);
        // A fixed UTC time, so the dates in the requests do not depend on the local zone.
        const QDateTime at(QDate(2026, 12, 3), QTime(9, 0), Qt::UTC);
        fl::SoapValue got;
        // each typed call, so that every operation's parts are written as the service reads them
        if (operation == "LoginUser") got = fl::SoapValue::text(s.LoginUser(QStringLiteral("uc_user"), kPass));
        else if (operation == "CheckToken") got = fl::SoapValue::boolean(s.CheckToken(t));
        else if (operation == "GetCountries") got = s.GetCountries(t);
        else if (operation == "GetCounties") got = s.GetCounties(t, std::nullopt, QStringLiteral("Romania"));
        else if (operation == "GetLocalities") got = s.GetLocalities(t, 12, QStringLiteral("Cluj"), std::nullopt, QString());
        else if (operation == "GetLocalityDetails") got = s.GetLocalityDetails(t, QStringLiteral("Cluj"), QStringLiteral("Floresti"));
        else if (operation == "GetStreets") got = s.GetStreets(t, 5);
        else if (operation == "GetPickupLocations") got = s.GetPickupLocations(t);
        else if (operation == "CalculateShipping")
            got = s.CalculateShipping(t, fl::SoapValue::record()
                                             .set(QStringLiteral("ToCountyName"), fl::SoapValue::text(QStringLiteral("Cluj")))
                                             .set(QStringLiteral("Parcels"), fl::SoapValue::integer(1)));
        else if (operation == "GetPriceTables") got = s.GetPriceTables(t);
        else if (operation == "NewAwb") got = fl::SoapValue::text(s.NewAwb(t, fl::SoapValue::record()));
        else if (operation == "NewAwbPickup") got = fl::SoapValue::text(s.NewAwbPickup(t, fl::SoapValue::record(), at, at.addSecs(3600)));
        else if (operation == "DeleteAwb") got = fl::SoapValue::boolean(s.DeleteAwb(t, {QStringLiteral("UC1"), QStringLiteral("UC2")}));
        else if (operation == "SendOrder") got = fl::SoapValue::integer(s.SendOrder(t, std::nullopt, at, at));
        else if (operation == "PrintLabels") got = fl::SoapValue::bytes(s.PrintLabels(t, {QStringLiteral("UC1")}));
        else if (operation == "PrintSummary") got = fl::SoapValue::bytes(s.PrintSummary(t, 31));
        else if (operation == "GetCurrentOrder") got = s.GetCurrentOrder(t, std::nullopt);
        else if (operation == "GetCurrentOrders") got = s.GetCurrentOrders(t);
        else if (operation == "GetOrderHistory") got = s.GetOrderHistory(t, 20, 1, 4);
        else if (operation == "GetAwbsByOrderId") got = s.GetAwbsByOrderId(t, 9);
        else if (operation == "GetAwbByBarcode") got = s.GetAwbByBarcode(t, QStringLiteral("UC1"));
        else if (operation == "GetAwbTrace") got = s.GetAwbTrace(t, {QStringLiteral("UC1")});
        else QFAIL("operation not called");
        QCOMPARE(fltest::soapValueText(got), expected);
        const fltest::UrgentCall call = uc->calls().last();
        QCOMPARE(call.operation, operation);
        // LoginUser is the only operation that carries no token.
        if (operation != "LoginUser") QCOMPARE(call.value(QStringLiteral("Token")), t);
    }

    // operations() must list the names in exactly this order, and remotableType must find every
    // type name given.
    void everyOperationAndTypeIsDescribed() {
        using namespace fl::couriers::urgentcurier;
        QStringList names;
        for (const fl::SoapOperation& o : operations()) names << o.name;
        QCOMPARE(names, (QStringList{"LoginUser", "CheckToken", "GetCountries", "GetCounties", "GetLocalities", "GetLocalityDetails",
                                     "GetStreets", "GetPickupLocations", "CalculateShipping", "GetPriceTables", "NewAwb",
                                     "NewAwbPickup", "DeleteAwb", "SendOrder", "PrintLabels", "PrintSummary", "GetCurrentOrder",
                                     "GetCurrentOrders", "GetOrderHistory", "GetAwbsByOrderId", "GetAwbByBarcode", "GetAwbTrace"}));
        for (const char* t : {"ArrayOfLocation", "ArrayOfStreet", "ArrayOfCountry", "ArrayOfLocality", "ArrayOfCounty",
                              "ArrayOfPriceTable", "ArrayOfAwb", "ArrayOfAwbOrder", "ArrayOfEvent", "ArrayOfPackage",
                              "ArrayOfArrayOfPackage", "ArrayOfParcelCode", "ArrayOfString", "Awb", "Location", "ShippingCost",
                              "ParcelCode", "Street", "Country", "County", "Locality", "PriceTable", "Package", "Event", "AwbOrder"})
            QVERIFY2(remotableType(QString::fromLatin1(t)), t);
        // Array types name their items: the nested package array holds ArrayOfPackage, and the
        // string array holds "string", matching the ns1:string barcodes in the label and deletion
        // envelopes.
        QCOMPARE(remotableType(QStringLiteral("ArrayOfArrayOfPackage"))->itemName, QStringLiteral("ArrayOfPackage"));
        QCOMPARE(remotableType(QStringLiteral("ArrayOfString"))->itemName, QStringLiteral("string"));
    }

    // Puts the session connection's DateStyle back, then destroys the fakes and the settings in
    // that order.
    void cleanupTestCase() {
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set datestyle to default"), {});
        uc.reset();
        impostor.reset();
        settings.reset();
    }
};

// Creates the application object and runs every private slot in order.
QTEST_MAIN(TestUrgentCurier)
#include "tst_urgentcurier.moc"
