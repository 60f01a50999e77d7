// The report-service client and the print family against a loopback fake of the service.
#include "tests/support/fakes/FakeReportService.h"

#include "platform/data/files/PrivateFiles.h"
#include "services/ReportPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// One desktop request as the fake shell saw it: the verb, the file path and whether both sides
// were asked for.
struct ShellCall {
    QString verb;
    QString file;
    bool duplex = false;
};

// The accessPoint fields expected for the default access(), listed in alphabetical order of field
// name; the password contains quote, angle bracket and ampersand characters, so it only matches if
// the envelope escapes and unescapes them.
const QString kAccess[] = {QStringLiteral("dataBase=quv_test"), QStringLiteral("fileType=pdf"),
                           QStringLiteral("password=p@'ss<&>"), QStringLiteral("reportName=Rpt1"),
                           QStringLiteral("user=ION")};
// Index 3 is the reportName entry, which follows the report argument of each procedure.
QStringList accessFields(const QString& report = QStringLiteral("Rpt1")) {
    QStringList l(std::begin(kAccess), std::end(kAccess));
    l[3] = QStringLiteral("reportName=") + report;
    return l;
}

} // namespace

class TestReportPrinter : public QObject {
    Q_OBJECT

    fltest::FakeReportService m_fake;
    // Serves as the cache home and the settings location, so saved PDFs and the folder mode can be
    // checked without touching the user's files.
    QTemporaryDir m_home;
    std::unique_ptr<fl::ReportPrinter> m_printer;
    QList<ShellCall> m_shellCalls;
    // Each shell request takes the next code from the front of this list.
    QList<int> m_shellCodes;  // answered in turn; success once they run out
    // 48 bytes with a NUL and high bytes; the explicit length keeps the whole sequence, so the
    // saved file must match byte for byte.
    const QByteArray m_pdf = QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n\x00\xff trailer", 48);

    // The folder where the printer saves PDFs, under the XDG_CACHE_HOME set in initTestCase.
    QString folder() const { return m_home.path() + QStringLiteral("/cache/Fundarelista/pdf"); }
    // The login and address the printer is given: the fake service by default.
    fl::ReportAccess access(std::optional<QString> host = {}, const QString& protocol = QStringLiteral("http")) const {
        // A missing host means the fake's; an empty QString yields an empty host, which
        // faultsAndTransportErrors uses to force a NetError.
        return {QStringLiteral("ION"), QStringLiteral("p@'ss<&>"), QStringLiteral("quv_test"), host.value_or(m_fake.host()),
                protocol};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Redirects the cache, and points the settings at a file that does not exist, so no
        // configured URL overrides the host in the access record.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/cache")));
        qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(m_home.path() + QStringLiteral("/none.ini")));
    }

    // Resets the fake to PDF answers without delay, forgets recorded calls and shell codes, and
    // builds a new printer whose desktop calls go to the recording lambda.
    void init() {
        m_fake.answerPdf(m_pdf);
        m_fake.setDelayMs(0);
        m_fake.clear();
        m_shellCalls.clear();
        m_shellCodes.clear();
        m_printer = std::make_unique<fl::ReportPrinter>(access());
        m_printer->setInvoiceExportFolder(m_home.path() + QStringLiteral("/ExpFacturi"));
        m_printer->setShell([this](const QString& verb, const QString& file, const fl::ShellOptions& o) {
            m_shellCalls.append({verb, file, o.duplex});
            return m_shellCodes.isEmpty() ? fl::kShellSuccess : m_shellCodes.takeFirst();
        });
    }

    // Every procedure sends its operation with the access record and its own record, fields
    // present only when assigned, in their order, dates at midnight or noon UTC.
    void envelopes() {
        // printDocNumeSlv writes into the invoice export folder, which the printer does not
        // create, so it must exist before the table runs.
        QDir().mkpath(m_home.path() + QStringLiteral("/ExpFacturi"));
        const QDate d(2024, 3, 5);
        // Whether a date travels at midnight or at noon UTC depends on the procedure: printDoc,
        // duplex, Slv and printConfInstPlata use midnight, while the others use noon.
        const QString mid = QStringLiteral("2024-03-05T00:00:00.000Z");
        const QString noon = QStringLiteral("2024-03-05T12:00:00.000Z");
        struct Case {
            const char* name;
            std::function<void(fl::ReportPrinter&)> call;
            QString operation;
            QString recordPart;
            QStringList recordFields;
        };
        // Each row gives the procedure call, the operation name expected on the wire, the name of
        // its record part and that record's fields in alphabetical order.
        const QList<Case> cases = {
            {"printDoc", [&](fl::ReportPrinter& p) { p.printDoc(d, QStringLiteral("FACT"), QStringLiteral("12"), true, QStringLiteral("Rpt1")); },
             QStringLiteral("printDoc"), QStringLiteral("paramsCall"),
             {QStringLiteral("dataDoc=") + mid, QStringLiteral("marcheazaListare=true"), QStringLiteral("nrDoc=12"), QStringLiteral("tipDoc=FACT")}},
            {"printDocNume", [&](fl::ReportPrinter& p) { p.printDocNume(d, QStringLiteral("FACT"), QStringLiteral("12"), false, QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("open"), 1); },
             QStringLiteral("printDoc"), QStringLiteral("paramsCall"),
             {QStringLiteral("dataDoc=") + noon, QStringLiteral("marcheazaListare=false"), QStringLiteral("nrDoc=12"), QStringLiteral("tipDoc=FACT")}},
            {"printDocNumeDuplex", [&](fl::ReportPrinter& p) { p.printDocNumeDuplex(d, QStringLiteral("FACT"), QStringLiteral("12"), false, QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("print"), 1); },
             QStringLiteral("printDoc"), QStringLiteral("paramsCall"),
             {QStringLiteral("dataDoc=") + mid, QStringLiteral("marcheazaListare=false"), QStringLiteral("nrDoc=12"), QStringLiteral("tipDoc=FACT")}},
            {"printDocNumeSlv", [&](fl::ReportPrinter& p) { p.printDocNumeSlv(d, QStringLiteral("FACT"), QStringLiteral("12"), true, QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("open"), 1); },
             QStringLiteral("printDoc"), QStringLiteral("paramsCall"),
             {QStringLiteral("dataDoc=") + mid, QStringLiteral("marcheazaListare=true"), QStringLiteral("nrDoc=12"), QStringLiteral("tipDoc=FACT")}},
            {"printFoaieParcurs", [&](fl::ReportPrinter& p) { p.printFoaieParcurs(d, QStringLiteral("7"), QStringLiteral("Rpt1")); },
             QStringLiteral("printFoaieParcurs"), QStringLiteral("parametersClass"),
             {QStringLiteral("dataDoc=") + noon, QStringLiteral("nrDoc=7")}},
            {"printDocFaraTip", [&](fl::ReportPrinter& p) { p.printDocFaraTip(d, QStringLiteral("7"), QStringLiteral("Rpt1")); },
             QStringLiteral("printDocFaraTip"), QStringLiteral("parametersClass"),
             {QStringLiteral("dataDoc=") + noon, QStringLiteral("nrDoc=7")}},
            {"printRaportUnParam", [&](fl::ReportPrinter& p) { p.printRaportUnParam(QStringLiteral("7"), QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("open"), 1); },
             QStringLiteral("printRaportUnParam"), QStringLiteral("parametersClass"), {QStringLiteral("nrDoc=7")}},
            {"printConfInstPlata", [&](fl::ReportPrinter& p) { p.printConfInstPlata(d, QStringLiteral("L1"), QStringLiteral("ALFA SRL"), QStringLiteral(" where x "), QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("open"), 1); },
             QStringLiteral("printConfInstPlata"), QStringLiteral("paramsCall"),
             {QStringLiteral("dataList=") + mid, QStringLiteral("numeLista=L1"), QStringLiteral("partener=ALFA SRL")}},
            {"printRaportDataList", [&](fl::ReportPrinter& p) {
                 // The six dates map to the fields as start, end, financial start and end, then
                 // balance start and end: for 5 March, d+1 becomes dataSf on 6 March, d+2
                 // dataIncepFin on 7 March, and so on through d+5 as dataSfBal on 10 March.
                 p.printRaportDataList(d, d.addDays(1), d.addDays(2), d.addDays(3), d.addDays(4), d.addDays(5), QStringLiteral("EUR"), 4.9754,
                                       QStringLiteral("Titlu"), QStringLiteral(" where a = 'b' "), QStringLiteral("Rpt1"), QStringLiteral("f"), QStringLiteral("open"), 1); },
             QStringLiteral("printRaportDataList"), QStringLiteral("paramDataList"),
             {QStringLiteral("cursRaportare=4.9754"), QStringLiteral("dataIncep=") + noon, QStringLiteral("dataIncepBal=2024-03-09T12:00:00.000Z"),
              QStringLiteral("dataIncepFin=2024-03-07T12:00:00.000Z"), QStringLiteral("dataSf=2024-03-06T12:00:00.000Z"),
              QStringLiteral("dataSfBal=2024-03-10T12:00:00.000Z"), QStringLiteral("dataSfFin=2024-03-08T12:00:00.000Z"),
              QStringLiteral("monedaRaportare=EUR"), QStringLiteral("titluRaport=Titlu"), QStringLiteral("whereClause= where a = 'b' ")}},
        };
        // Clearing before each case makes lastCall the request of that case alone.
        for (const Case& c : cases) {
            m_fake.clear();
            c.call(*m_printer);
            const fltest::ReceivedCall got = m_fake.lastCall();
            const QByteArray ctx = QByteArray("case ") + c.name;
            // Every procedure posts to the same path with an empty quoted SOAPAction and a
            // text/xml body.
            QVERIFY2(got.target == QLatin1String("/JavaReportService/QuvWebReportService?WSDL"), ctx);
            QVERIFY2(got.soapAction == QLatin1String("\"\""), ctx);
            QVERIFY2(got.contentType.startsWith(QLatin1String("text/xml")), ctx);
            QVERIFY2(got.wrapperNamespace == fl::QuvWebReportService::kNamespace, ctx);
            QVERIFY2(got.operation == c.operation, ctx + " got " + got.operation.toUtf8());
            // Exactly two parts, with accessPoint first and the procedure's record second.
            QVERIFY2(got.partNames() == (QStringList{QStringLiteral("accessPoint"), c.recordPart}), ctx + " parts " + got.partNames().join(',').toUtf8());
            QVERIFY2(got.part(QStringLiteral("accessPoint")) == accessFields(), ctx);
            QVERIFY2(got.part(c.recordPart) == c.recordFields, ctx + " fields " + got.part(c.recordPart).join('|').toUtf8());
        }

        // the two plain string parameters, and pWhere ignored by the payment-order list
        m_fake.clear();
        // whereArticol wraps the article name as " where articol = '<name>' ", with a blank on
        // each side, and the clause travels unchanged in pWhere.
        m_printer->printRaportDoiParam(QStringLiteral("Eticheta"), fl::ReportPrinter::whereArticol(QStringLiteral("Bec 60W")),
                                       QStringLiteral("EtRpt"), QStringLiteral("f"), QStringLiteral("Open"), 1);
        fltest::ReceivedCall doi = m_fake.lastCall();
        QCOMPARE(doi.operation, QStringLiteral("printRaportDoiParam"));
        QCOMPARE(doi.partNames(), (QStringList{QStringLiteral("accessPoint"), QStringLiteral("pTitluRaport"), QStringLiteral("pWhere")}));
        // The report name sent in accessPoint is the one passed to this call, not the default
        // Rpt1.
        QCOMPARE(doi.part(QStringLiteral("accessPoint")), accessFields(QStringLiteral("EtRpt")));
        QCOMPARE(doi.part(QStringLiteral("pWhere")), QStringList{QStringLiteral(" where articol = 'Bec 60W' ")});

        m_fake.clear();
        // Two calls that differ only in the where text must produce identical bodies, which proves
        // that text is not sent.
        m_printer->printConfInstPlata(d, QStringLiteral("L1"), QStringLiteral("P"), QStringLiteral("a"), QStringLiteral("R"), QStringLiteral("f"), QStringLiteral("open"), 1);
        m_printer->printConfInstPlata(d, QStringLiteral("L1"), QStringLiteral("P"), QStringLiteral("totally different"), QStringLiteral("R"), QStringLiteral("f"), QStringLiteral("open"), 1);
        QCOMPARE(m_fake.calls().size(), 2);
        QCOMPARE(m_fake.calls()[0].body, m_fake.calls()[1].body);
    }

    // The operations no procedure calls here, straight on the client.
    void otherOperations() {
        // The client is built directly on the fake's host and the service path, without a
        // ReportPrinter.
        fl::QuvWebReport client;
        client.client().setAddress(QUrl(QStringLiteral("http://%1%2").arg(m_fake.host(), fl::QuvWebReportService::kPath)));
        fl::accessClass a;
        a.user = QStringLiteral("ION");  // only what is assigned travels
        QCOMPARE(client.printSalRaportFaraParam(a), m_pdf);
        QCOMPARE(m_fake.lastCall().operation, QStringLiteral("printSalRaportFaraParam"));
        QCOMPARE(m_fake.lastCall().part(QStringLiteral("accessPoint")), QStringList{QStringLiteral("user=ION")});

        fl::paramDataList p;
        p.whereClause = QStringLiteral("w");
        QCOMPARE(client.printRaportDataListOLD(a, p), m_pdf);
        QCOMPARE(m_fake.lastCall().operation, QStringLiteral("printRaportDataListOLD"));
        QCOMPARE(m_fake.lastCall().part(QStringLiteral("paramDataList")), QStringList{QStringLiteral("whereClause=w")});

        // The fake switches from PDF bytes to a version string for the remaining calls.
        m_fake.answerVersion(QStringLiteral("2.7.1"));
        QCOMPARE(client.version(), QStringLiteral("2.7.1"));
        QCOMPARE(m_fake.lastCall().operation, QStringLiteral("version"));
        // version carries no parts at all, not even accessPoint.
        QVERIFY(m_fake.lastCall().parts.isEmpty());
    }

    // The bytes land unchanged in the private folder under the cleaned name, and the desktop is
    // asked once per copy with the caller's verb.
    void pdfSavedAndOpened() {
        // The name "../../etc/Eti:ch?et*a" loses its slashes, colon, question mark and star,
        // becoming "....etcEticheta"; the dot runs then disappear, leaving "etcEticheta", so the
        // file cannot leave the private folder.
        const QString msg = m_printer->printRaportDoiParam(QStringLiteral("T"), QStringLiteral(" w "), QStringLiteral("R"),
                                                           QStringLiteral("../../etc/Eti:ch?et*a"), QStringLiteral("print"), 3);
        // An empty message means no desktop request failed.
        QCOMPARE(msg, QString());
        const QString file = folder() + QStringLiteral("/etcEticheta.pdf");
        QFile f(file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        QCOMPARE(f.readAll(), m_pdf);
        QCOMPARE(m_shellCalls.size(), 3);
        for (const ShellCall& c : m_shellCalls) {
            QCOMPARE(c.verb, QStringLiteral("print"));
            QCOMPARE(c.file, file);
            QVERIFY(!c.duplex);
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder()).constData(), &st), 0);
        // The cache folder is created with permissions 0700, closed to other users.
        QCOMPARE(int(st.st_mode & 0777), 0700);

        // the fixed name of the document prints, and no copy at all
        m_shellCalls.clear();
        // printDoc takes no name, verb or copy count: it saves under rpt.pdf and opens it once.
        QCOMPARE(m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R")), QString());
        QCOMPARE(m_shellCalls.size(), 1);
        QCOMPARE(m_shellCalls[0].file, folder() + QStringLiteral("/rpt.pdf"));
        QCOMPARE(m_shellCalls[0].verb, QStringLiteral("open"));

        m_shellCalls.clear();
        // Removing the file first makes the exists check prove that it was written even with zero
        // copies, while the desktop is never asked.
        QFile::remove(folder() + QStringLiteral("/zero.pdf"));
        QCOMPARE(m_printer->printRaportDoiParam(QStringLiteral("T"), QStringLiteral("w"), QStringLiteral("R"), QStringLiteral("zero"), QStringLiteral("open"), 0), QString());
        QVERIFY(QFile::exists(folder() + QStringLiteral("/zero.pdf")));
        QVERIFY(m_shellCalls.isEmpty());

        // duplex asks the printer for both sides; the invoice export folder is used as it is
        m_shellCalls.clear();
        QDir().mkpath(m_home.path() + QStringLiteral("/ExpFacturi"));
        // "d/u:p" cleans to "dup", and the duplex variant sets the duplex flag on its one shell
        // request.
        m_printer->printDocNumeDuplex(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"), QStringLiteral("d/u:p"), QStringLiteral("print"), 1);
        QCOMPARE(m_shellCalls.size(), 1);
        QVERIFY(m_shellCalls[0].duplex);
        QCOMPARE(m_shellCalls[0].file, folder() + QStringLiteral("/dup.pdf"));
        // printDocNumeSlv saves into the invoice export folder rather than the cache: "F 12/2024"
        // keeps its blanks and loses the slash, becoming "F 122024.pdf".
        m_printer->printDocNumeSlv(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"), QStringLiteral("F 12/2024"), QStringLiteral("open"), 1);
        QCOMPARE(m_shellCalls.last().file, m_home.path() + QStringLiteral("/ExpFacturi/F 122024.pdf"));
    }

    void shellMessages_data() {
        // codes are the values the fake shell returns in turn, one per copy.
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("expectedCode");  // -1: no message
        // 42 and 33 count as success, as does 1, which has no entry in the message table; 0 yields
        // a message, and a failure is kept even if a later copy succeeds, with the last failure
        // winning, as {5, 11} yields 11.
        QTest::newRow("success") << QList<int>{42} << 1 << -1;
        QTest::newRow("no association") << QList<int>{31} << 1 << 31;
        QTest::newRow("later success keeps the failure") << QList<int>{2, 42} << 2 << 2;
        QTest::newRow("last failure wins") << QList<int>{5, 11} << 2 << 11;
        QTest::newRow("33 is success") << QList<int>{33} << 1 << -1;
        QTest::newRow("code outside the table") << QList<int>{1} << 1 << -1;
        QTest::newRow("zero") << QList<int>{0} << 1 << 0;
    }
    void shellMessages() {
        QFETCH(QList<int>, codes);
        QFETCH(int, copies);
        QFETCH(int, expectedCode);
        m_shellCodes = codes;
        const QString msg = m_printer->printRaportUnParam(QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("r"), QStringLiteral("open"), copies);
        // The message must equal the table text for the expected code and, when a code is
        // expected, must not be empty.
        QCOMPARE(msg, expectedCode < 0 ? QString() : fl::ReportPrinter::shellMessage(expectedCode));
        if (expectedCode >= 0) QVERIFY(!msg.isEmpty());
        // the named-document procedures never report the desktop's failures
        m_shellCodes = codes;
        // The same codes are replayed, and printDocNume must still return an empty message.
        QCOMPARE(m_printer->printDocNume(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"), QStringLiteral("n"), QStringLiteral("open"), copies), QString());
    }

    void shellMessageTexts() {
        // The message lines are separated by a carriage return, and a code that counts as success
        // maps to an empty string.
        QCOMPARE(fl::ReportPrinter::shellMessage(31),
                 QStringLiteral("Nu exista nici o aplicatie asociata acestui tip de fisier\rAceasta eroare poate aparea si daca incercati sa tipariti un fisier ce nu este tiparibil"));
        QCOMPARE(fl::ReportPrinter::shellMessage(2), QStringLiteral("Fisierul solicitat nu a fost transmis sau nu a fost salvat pe hard sau"));
        QCOMPARE(fl::ReportPrinter::shellMessage(42), QString());
    }

    // A fault reaches the caller with the service's message; nothing is written or opened.
    void faultsAndTransportErrors() {
        // Removing the file first lets the exists check prove the fault stopped the save.
        const QString file = folder() + QStringLiteral("/faulty.pdf");
        QFile::remove(file);
        // The angle brackets in the fault text must come back unescaped, exactly as the service
        // wrote them.
        m_fake.answerFault(QStringLiteral("Raportul <Rpt1> nu exista"));
        try {
            m_printer->printRaportUnParam(QStringLiteral("1"), QStringLiteral("Rpt1"), QStringLiteral("faulty"), QStringLiteral("open"), 1);
            QFAIL("no exception");
        } catch (const fl::SoapFault& e) {
            QCOMPARE(e.message(), QStringLiteral("Raportul <Rpt1> nu exista"));
        }
        QVERIFY(!QFile::exists(file));
        QVERIFY(m_shellCalls.isEmpty());

        // An HTML page is a NetError, not a SoapFault; its message names the HTTP status and never
        // includes the password.
        m_fake.answerHtml();
        try {
            m_printer->printRaportUnParam(QStringLiteral("1"), QStringLiteral("Rpt1"), QStringLiteral("faulty"), QStringLiteral("open"), 1);
            QFAIL("no exception");
        } catch (const fl::SoapFault&) {
            QFAIL("not a fault");
        } catch (const fl::NetError& e) {
            QVERIFY2(e.message().contains(QLatin1String("502")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(access().password));
        }

        // A port with no listener, an empty host and a non-HTTP protocol must each raise a
        // NetError; the call count of 2 shows none of the three reached the fake, and the desktop
        // was never asked.
        m_printer->setAccess(access(QStringLiteral("127.0.0.1:1")));  // nobody listens there
        QVERIFY_THROWS_EXCEPTION(fl::NetError, m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R")));
        m_printer->setAccess(access(QString()));
        QVERIFY_THROWS_EXCEPTION(fl::NetError, m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R")));
        m_printer->setAccess(access(m_fake.host(), QStringLiteral("file")));
        QVERIFY_THROWS_EXCEPTION(fl::NetError, m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R")));
        QVERIFY(m_fake.calls().size() == 2);
        QVERIFY(m_shellCalls.isEmpty());

        // the invoice export folder is not created: a missing one fails before the desktop
        m_printer->setInvoiceExportFolder(m_home.path() + QStringLiteral("/nowhere"));
        m_printer->setAccess(access());
        m_fake.answerPdf(m_pdf);
        QVERIFY_THROWS_EXCEPTION(fl::FileError, m_printer->printDocNumeSlv(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"), QStringLiteral("x"), QStringLiteral("open"), 1));
        QVERIFY(m_shellCalls.isEmpty());
    }

    // Time-outs a procedure sets stay on its client for the procedures after it.
    void timeoutsStayOnTheClient() {
        // Traced values: printConfInstPlata raises only the receive time-out to 600000 ms;
        // printRaportDoiParam sets both to 1200000 ms; printDoc changes neither;
        // printRaportDataList sets receive back to 600000 ms and leaves send at 1200000 ms.
        const fl::HttpTimeouts before = m_printer->HTTPRIO1.client().timeouts();
        m_printer->printConfInstPlata(QDate(2024, 1, 1), QStringLiteral("L"), QStringLiteral("P"), {}, QStringLiteral("R"), QStringLiteral("f"), QStringLiteral("open"), 1);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().receiveMs, 600000);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().sendMs, before.sendMs);
        m_printer->printRaportDoiParam(QStringLiteral("T"), QStringLiteral("w"), QStringLiteral("R"), QStringLiteral("f"), QStringLiteral("open"), 1);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().sendMs, 1200000);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().receiveMs, 1200000);
        m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"));
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().sendMs, 1200000);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().receiveMs, 1200000);
        m_printer->printRaportDataList({}, {}, {}, {}, {}, {}, QStringLiteral("RON"), 1, {}, {}, QStringLiteral("R"), QStringLiteral("f"), QStringLiteral("open"), 1);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().receiveMs, 600000);
        QCOMPARE(m_printer->HTTPRIO1.client().timeouts().sendMs, 1200000);
        // the other client is untouched
        QCOMPARE(m_printer->HTTPRIOPrintDoc.client().timeouts().receiveMs, before.receiveMs);
    }

    // The receive time-out is enforced on the wire.
    void receiveTimeout() {
        // The fake answers after 1500 ms while the client waits 300 ms; finishing under 1400 ms
        // proves the client gave up instead of waiting for the answer.
        m_fake.setDelayMs(1500);
        m_printer->HTTPRIO1.client().timeouts().receiveMs = 300;
        QElapsedTimer t;
        t.start();
        try {
            m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R"));
            QFAIL("no time-out");
        } catch (const fl::NetError& e) {
            QVERIFY2(e.message().contains(QLatin1String("expirat")), qPrintable(e.message()));
        }
        QVERIFY(t.elapsed() < 1400);
        QVERIFY(m_shellCalls.isEmpty());
        // printDoc has just used this client's time-out, and with 5000 ms the delayed answer
        // arrives, is saved and is opened once.
        m_printer->HTTPRIO1.client().timeouts().receiveMs = 5000;
        QCOMPARE(m_printer->printDoc(QDate(2024, 1, 1), QStringLiteral("F"), QStringLiteral("1"), false, QStringLiteral("R")), QString());
        QCOMPARE(m_shellCalls.size(), 1);
    }

    // Answers read back: results, 1.1 and 1.2 faults (detail message first), and pages that
    // are no SOAP at all.
    void soapAnswers_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("status");
        // A result gives the local name of the body's first element; a fault gives its message;
        // anything else gives NetError.
        QTest::addColumn<QString>("result");  // the wrapper's name, or "fault: msg" / "error"
        const QByteArray env = "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">";
        // A Header before the Body must be skipped.
        QTest::newRow("result after a header") << env + "<e:Header><x>1</x></e:Header><e:Body><r:vResponse xmlns:r=\"u\"><return>a</return></r:vResponse></e:Body></e:Envelope>" << 200 << "vResponse";
        QTest::newRow("fault string only") << env + "<e:Body><e:Fault><faultcode>e:Server</faultcode><faultstring>Eroare la raport</faultstring></e:Fault></e:Body></e:Envelope>" << 500 << "fault: Eroare la raport";
        // The message inside detail is preferred over the faultstring, which here only holds an
        // exception class name.
        QTest::newRow("detail message wins") << env + "<e:Body><e:Fault><faultcode>c</faultcode><faultstring>java.lang.Exception</faultstring><detail><n:Exception xmlns:n=\"http://quvWebReport/\"><message>Parola gresita</message></n:Exception></detail></e:Fault></e:Body></e:Envelope>" << 500 << "fault: Parola gresita";
        // SOAP 1.2 faults take their text from Reason/Text rather than faultstring.
        QTest::newRow("soap 1.2 fault") << QByteArray("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"ro\">Serviciu oprit</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>") << 500 << "fault: Serviciu oprit";
        QTest::newRow("html page") << QByteArray("<html><body>Mentenanta</body></html>") << 200 << "error";
        QTest::newRow("empty body") << QByteArray() << 503 << "error";
        // A document cut off in the middle must not yield a partial result.
        QTest::newRow("cut off") << env + "<e:Body><r:vResponse xmlns:r=\"u\"><return>a" << 200 << "error";
        // A well-formed response that arrives with a 500 status is an error, not a result.
        QTest::newRow("answer with an error status") << env + "<e:Body><r:vResponse xmlns:r=\"u\"/></e:Body></e:Envelope>" << 500 << "error";
    }
    void soapAnswers() {
        QFETCH(QByteArray, xml);
        QFETCH(int, status);
        QFETCH(QString, result);
        QString got;
        try {
            got = fl::SoapClient::readAnswer(xml, status).name;
        } catch (const fl::SoapFault& e) {
            got = QStringLiteral("fault: ") + e.message();
        } catch (const fl::NetError&) {
            got = QStringLiteral("error");
        }
        QCOMPARE(got, result);
    }

    void cleanFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << "Eticheta" << "Eticheta";
        QTest::newRow("the nine characters") << "a<b>c:d\"e/f\\g|h?i*j" << "abcdefghij";
        QTest::newRow("parent folders") << "../../etc/passwd" << "etcpasswd";
        QTest::newRow("three dots") << "a...b" << "a.b";
        // "...." loses both dot pairs and becomes empty; "./.x" becomes "..x" once the slash is
        // removed, then "x", so dots are merged after the characters are removed.
        QTest::newRow("four dots") << "...." << "";
        QTest::newRow("dots joined once the slash goes") << "./.x" << "x";
        QTest::newRow("romanian letters and blanks") << "Factura ță 12" << "Factura ță 12";
        QTest::newRow("single dot kept") << "v1.2" << "v1.2";
    }
    void cleanFileName() {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(fl::cleanFileName(name), clean);
        // Whatever the input, the result never contains two dots in a row.
        QVERIFY(!fl::cleanFileName(name).contains(QLatin1String("..")));
    }

    // An existing folder left at 0755 is tightened to 0700 and returned unchanged; a symbolic link
    // to it and a plain file both raise FileError.
    void privateFolderIsClosed() {
        const QString open = m_home.path() + QStringLiteral("/open");
        QVERIFY(QDir().mkpath(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        QCOMPARE(fl::privateFolder(open), open);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(open).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);

        const QString link = m_home.path() + QStringLiteral("/link");
        QVERIFY(QFile::link(open, link));
        QVERIFY_THROWS_EXCEPTION(fl::FileError, fl::privateFolder(link));
        const QString plainFile = m_home.path() + QStringLiteral("/plain");
        QFile f(plainFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY_THROWS_EXCEPTION(fl::FileError, fl::privateFolder(plainFile));
    }
};

// No GUI application is needed, because the desktop shell is replaced by the recording lambda.
QTEST_GUILESS_MAIN(TestReportPrinter)
#include "tst_report_printer.moc"
