// The short balance sheet: the request as the accounting-forms service reads it, the file written
// whole or not at all, and the service's own text on a fault.
#include "platform/data/files/PrivateFiles.h"
#include "services/ContabFormulare.h"
#include "tests/support/fakes/FakeReportService.h"
#include "tests/support/fakes/FakeSoapPeer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the successful HTTP 200 SOAP 1.1 reply the fake peer sends back, wrapping value in the
// element named operation plus "Response" inside the forms namespace, the same way the real
// service nests its single return element.
fltest::SoapReply formsAnswer(const QByteArray& operation, const QByteArray& value) {
    return {200, "text/xml; charset=utf-8",
            fltest::soap11Envelope("<ns2:" + operation + "Response xmlns:ns2=\"http://formulare.contab.quv/\"><return>" + value +
                                   "</return></ns2:" + operation + "Response>"),
            0};
}

// Returns a "<missing>" marker when the file cannot be opened, so a check on a file that was never
// written fails with a visible value and cannot match an expected empty content.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test runs against a fresh fake SOAP peer and a settings file in its own temporary folder,
// and the service reads its URL from that file through the environment variable.
class TestBalanceSheet : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Recreated in init and dropped in cleanup, so the replies queued and the requests recorded by
    // one test never reach the next.
    std::unique_ptr<fltest::FakeSoapPeer> m_peer;
    // The login and database passed to the forms call; the host field only matters when the
    // settings give no URL, as in addressDefaultsToTheReportHost.
    fl::ReportAccess m_access{QStringLiteral("QUV"), QStringLiteral("op-s3cret"), QStringLiteral("quv1"), QStringLiteral("10.1.2.3:8090"),
                              QStringLiteral("http")};

    // Writes settings.ini and points FUNDARELISTA_SETTINGS at it; with an empty url the file is
    // left empty, so the service has no configured address and must derive one.
    void pointSettingAt(const QString& url) {
        QFile ini(m_dir.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        if (!url.isEmpty()) ini.write("[services]\ncontab_formulare_url=" + url.toUtf8() + "\n");
        ini.close();
        qputenv("FUNDARELISTA_SETTINGS", ini.fileName().toLocal8Bit());
    }

private slots:
    // Points the settings at the fake peer's path before each test, so every service built inside
    // the test talks to the fake.
    void init() {
        m_peer = std::make_unique<fltest::FakeSoapPeer>();
        pointSettingAt(m_peer->url(QStringLiteral("/QuvContabFormulare/QuvContabFormulareWebService?wsdl")));
    }
    void cleanup() { m_peer.reset(); }

    void writesTheBytesExactly() {
        // The explicit length of 19 keeps the embedded NUL and everything after it, so the test
        // catches any text or C-string handling of the decoded file.
        const QByteArray pdf("%PDF-1.4\x00\xff\xfe bilant\r\n", 19);
        m_peer->reply(formsAnswer("bilantScurt", pdf.toBase64()));
        const QString path = m_dir.filePath(QStringLiteral("bilant.pdf"));
        fl::QuvContabFormulareWebService service;
        QVERIFY(fl::fisierBilantScurt(service, m_access, 2024, QStringLiteral("S1"), path));
        QCOMPARE(fileBytes(path), pdf);

        // Exactly one request must have been sent; the checks below read its path, header and
        // envelope.
        const auto reqs = m_peer->requests();
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].target, QStringLiteral("/QuvContabFormulare/QuvContabFormulareWebService?wsdl"));
        QCOMPARE(reqs[0].header("SOAPAction"), QByteArray("\"\""));
        const fltest::ReceivedCall call = fltest::FakeReportService::read(reqs[0].body);
        QCOMPARE(call.operation, QStringLiteral("bilantScurt"));
        QCOMPARE(call.wrapperNamespace, QStringLiteral("http://formulare.contab.quv/"));
        // The parts must arrive in this order, with the year sent as its decimal text.
        QCOMPARE(call.partNames(), (QStringList{"user", "pass", "dataBase", "an", "perioada"}));
        QCOMPARE(call.part("user"), QStringList{"QUV"});
        QCOMPARE(call.part("pass"), QStringList{"op-s3cret"});
        QCOMPARE(call.part("dataBase"), QStringList{"quv1"});
        QCOMPARE(call.part("an"), QStringList{"2024"});
        QCOMPARE(call.part("perioada"), QStringList{"S1"});
    }

    // Three ways the call can fail: a SOAP fault carrying the service's own message, a non-SOAP
    // page with a 503 status, and a well-formed answer whose response element has no return.
    void faultLeavesAnExistingFileWhole_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("fault Exception") << "fault" << "Perioada S9 nu exista";
        QTest::newRow("HTML page") << "html" << "Raspunsul serviciului nu este un mesaj SOAP (HTTP 503).";
        QTest::newRow("no file in the answer") << "empty" << "Serviciul de formulare contabile nu a trimis fisierul bilantului.";
    }
    // An old file is written first; after each failure its bytes must be untouched, which shows
    // the new file is only put in place once the answer has been fully read.
    void faultLeavesAnExistingFileWhole() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QStringLiteral("vechi.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bilantul de ieri");
        f.close();
        if (failure == QLatin1String("fault"))
            m_peer->reply(fltest::soap11Fault("java.lang.Exception", "<ns2:Exception xmlns:ns2=\"http://formulare.contab.quv/\">"
                                                                     "<message>Perioada S9 nu exista</message></ns2:Exception>"));
        else if (failure == QLatin1String("html")) m_peer->reply(fltest::html503());
        else m_peer->reply({200, "text/xml", fltest::soap11Envelope("<ns2:bilantScurtResponse xmlns:ns2=\"http://formulare.contab.quv/\"/>"), 0});
        fl::QuvContabFormulareWebService service;
        try {
            fl::fisierBilantScurt(service, m_access, 2024, QStringLiteral("S9"), path);
            QFAIL("no error");
        } catch (const fl::NetError& e) {
            QCOMPARE(e.message(), message);
            // The error text must not carry the password from the access record.
            QVERIFY(!e.message().contains(QLatin1String("op-s3cret")));
        }
        QCOMPARE(fileBytes(path), QByteArray("bilantul de ieri"));
    }

    // A target whose parent folders do not exist must raise FileError, not a network error, even
    // though the answer itself was valid.
    void unwritableFolderIsAFileError() {
        m_peer->reply(formsAnswer("bilantScurt", QByteArray("x").toBase64()));
        fl::QuvContabFormulareWebService service;
        QVERIFY_THROWS_EXCEPTION(fl::FileError, fl::fisierBilantScurt(service, m_access, 2024, QStringLiteral("S1"),
                                                                      m_dir.filePath(QStringLiteral("nu/exista/bilant.pdf"))));
    }

    void hello() {
        m_peer->reply(formsAnswer("hello", "Hello Ion !"));
        fl::QuvContabFormulareWebService service;
        // The address is set straight on the client here, so this call does not rely on the
        // settings file.
        service.client().setAddress(QUrl(m_peer->url(QStringLiteral("/f"))));
        QCOMPARE(service.hello(QStringLiteral("Ion")), QStringLiteral("Hello Ion !"));
        const fltest::ReceivedCall call = fltest::FakeReportService::read(m_peer->requests().first().body);
        QCOMPARE(call.operation, QStringLiteral("hello"));
        QCOMPARE(call.part("name"), QStringList{"Ion"});
    }

    void addressDefaultsToTheReportHost() {
        // With an empty settings file, the address comes from the access record: the expected URL
        // keeps its host but not the port given there, and adds the fixed service path.
        pointSettingAt({});
        QCOMPARE(fl::QuvContabFormulareWebService::address(m_access).toString(),
                 QStringLiteral("http://10.1.2.3:8080/QuvContabFormulare/QuvContabFormulareWebService?wsdl"));
    }
};

QTEST_MAIN(TestBalanceSheet)
#include "tst_balance_sheet.moc"
