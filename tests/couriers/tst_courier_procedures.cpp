// The outside-service procedures holder: its small shared procedures, the audit row, the account
// settings and their refusals, against the real server.
#include "common/TfrmProcedures.h"
#include "couriers/TfrmProc.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/DbError.h"
#include "session/TdmQuv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

using fl::couriers::TfrmProc;

namespace {
// Every slot reads and writes through this one shared test database, so the rows that initTestCase
// inserts are what the later account lookups find.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

} // namespace

// QtTest runs the private slots in declaration order against one session. The audit slots read
// back the newest row, so each expects its own InsertActiuneBD call to be the latest insert.
class TestCourierProcedures : public QObject {
    Q_OBJECT
    TfrmProc* proc = nullptr;
    // Collects every text passed to the default message sink installed in initTestCase, so tests
    // can assert on exactly what the operator would be shown.
    QStringList boxes;

    // Returns the row with the highest actiuni_baza_date_id as a column-name to value map. This is
    // the row the previous InsertActiuneBD wrote only as long as ids grow with each insert. On an
    // empty table the map is empty, so every lookup gives an invalid QVariant.
    QVariantMap lastAudit() {
        QSqlQuery q(tdb().db());
        q.exec(QStringLiteral("select actiune, emitent, eu_punct_lucru, obs, emitent_ip, data_doc, tip_doc, nr_doc, data_actiune "
                              "from actiuni_baza_date order by actiuni_baza_date_id desc limit 1"));
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // Used as a before/after count, so a refused or rolled-back insert can be shown to have left
    // no row behind.
    int auditCount() { return tdb().scalar(QStringLiteral("select count(*) from actiuni_baza_date")).toInt(); }

private slots:
    // Starts the session before taking the singleton and installs the sink before anything can
    // post a message. The inserted rows are fixtures for the account slots: two 'Dublu' rows for
    // the duplicate case, a host of only spaces, an ftp row, two rows for warehouse M01 with
    // client_id 20 and 10, and an M02 row whose password is null.
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        TfrmProc::setDefaultMessageSink([this](const QString& t) { boxes << t; });
        proc = &TfrmProc::instance();
        // The global frmProc pointer and instance() must be the same object, so code using either
        // reaches the one message sink set above.
        QCOMPARE(fl::couriers::frmProc, proc);
        QCOMPARE(&TfrmProc::instance(), proc);  // kept
        // Every row carries the same password, which contains '!' and '&'. A single substring
        // search for its prefix in accountRefusals therefore covers any row leaking into a message
        // or log line.
        tdb().exec(QStringLiteral(
            "insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, protocol_transmisie, magazie) values "
            "('DPD', '1001', 'Vanzari', 'dpduser', 'S3cr3t!&', 'api.dpd.ro:8443/v1', 'https', null),"
            "('DPD', '1002', 'Dublu', 'u', 'S3cr3t!&', 'a.ro', 'https', null),"
            "('DPD', '1003', 'Dublu', 'u', 'S3cr3t!&', 'b.ro', 'https', null),"
            "('DPD', '1004', 'FaraHost', 'u', 'S3cr3t!&', '  ', 'https', null),"
            "('DPD', '1005', 'Ftp', 'u', 'S3cr3t!&', 'ftp.dpd.ro', 'ftp', null),"
            "('DSV', '20', 'Depozit', 'dsvuser', 'S3cr3t!&', 'sftp.dsv.ro', 'sftp', 'M01'),"
            "('DSV', '10', 'Depozit', 'dsvfirst', 'S3cr3t!&', 'sftp1.dsv.ro', 'sftp', 'M01'),"
            "('Memex', '1', 'Vanzari', 'mx', null, 'memex.ro', 'https', 'M02')"));
    }

    // The csv rows wrap the input in double quotes and double each inner quote, and keep commas as
    // they are. The digits rows keep only ASCII 0-9 and drop every other character.
    void sharedHelpers_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv a\"b") << "csv" << "a\"b" << "\"a\"\"b\"";
        QTest::newRow("csv empty") << "csv" << "" << "\"\"";
        QTest::newRow("csv ends in quote") << "csv" << "x\"" << "\"x\"\"\"";
        QTest::newRow("csv comma kept") << "csv" << "Str. Mare, 5" << "\"Str. Mare, 5\"";
        QTest::newRow("digits of a fiscal code") << "digits" << "RO 12-345/678" << "12345678";
        QTest::newRow("no digits") << "digits" << "RO -/" << "";
        // The input is two Arabic-Indic digits, a space, the ASCII 3 and another Arabic-Indic
        // digit. Only the ASCII 3 survives, so non-ASCII digits are not read as digits.
        QTest::newRow("Arabic-Indic digits dropped") << "digits" << QString::fromUtf8("\u0661\u0662 3\u0663") << "3";
        QTest::newRow("full-width digits dropped") << "digits" << QString::fromUtf8("\uFF11 7") << "7";
    }
    void sharedHelpers() {
        QFETCH(QString, procedure);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Both procedures are static, so no instance is needed. The procedure column picks which
        // one to call.
        const QString got = procedure == "csv" ? TfrmProc::fncQuvsirCSV(input) : TfrmProc::ExtrageNumarDinSir(input);
        QCOMPARE(got, expected);
        // the Part counts "a, two double quotes, b" between the quotes as seven characters: six
        if (procedure == "csv" && input == "a\"b") QCOMPARE(got.size(), 6);
    }

    // The courier holder delegates to the shared procedures. The trailing '/' lets callers append
    // a file name directly, and the folder must already exist.
    void tempDirectoryIsTheSharedProceduresOne() {
        const QString t = proc->fncGetTempDirectory();
        QCOMPARE(t, fl::TfrmProcedures::instance().fncGetTempDirectory());
        QVERIFY(t.endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(t).isDir());
    }

    // Shows that message() goes through the default sink once, with the text unchanged.
    void messageSinkRecordsBoxes() {
        boxes.clear();
        proc->message(QStringLiteral("AWB-ul a fost sters."));
        QCOMPARE(boxes, QStringList{QStringLiteral("AWB-ul a fost sters.")});
    }

    // With the settings variable empty, requests get the defaults of 30 s to send and 60 s to
    // receive. Adding a header to a and then seeing none in b shows that newRequest starts from a
    // fresh request each time. The variable is unset at the end so later slots fall back to the
    // defaults.
    void requestsCarryNothingOver() {
        qputenv("FUNDARELISTA_SETTINGS", QByteArray());
        fl::HttpRequest a = proc->newRequest(QUrl(QStringLiteral("https://a.example/login")));
        QCOMPARE(a.timeouts.sendMs, 30000);
        QCOMPARE(a.timeouts.receiveMs, 60000);
        a.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer x")));
        const fl::HttpRequest b = proc->newRequest(QUrl(QStringLiteral("https://a.example/awb")));
        QVERIFY(b.headers.isEmpty());
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("s.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[couriers]\ntimeout_seconds=90\n");
        f.close();
        qputenv("FUNDARELISTA_SETTINGS", ini.toLocal8Bit());
        // A settings file named after the earlier requests were built is still read:
        // timeout_seconds=90 becomes 90 × 1000 = 90000 ms for receiving.
        QCOMPARE(TfrmProc::timeouts().receiveMs, 90000);
        qunsetenv("FUNDARELISTA_SETTINGS");
    }

    // ---- the audit row ----

    void auditRowLeavesEmptyValuesNull() {
        // An empty QString and an invalid QDate are the "nothing given" values for each optional
        // argument.
        proc->InsertActiuneBD(QStringLiteral("stergere AWB"), QStringLiteral("QUV"), QString(), QString(), QDate(), QString(),
                              QString());
        const QVariantMap m = lastAudit();
        QCOMPARE(m.value("actiune").toString(), QStringLiteral("stergere AWB"));
        QCOMPARE(m.value("emitent").toString(), QStringLiteral("QUV"));
        QVERIFY(!m.value("eu_punct_lucru").isNull());  // the work point is written even when empty
        QCOMPARE(m.value("eu_punct_lucru").toString(), QString());
        // Empty remarks, document date, type and number are stored as NULL, unlike the work point
        // checked just above.
        for (const char* c : {"obs", "data_doc", "tip_doc", "nr_doc"}) QVERIFY2(m.value(c).isNull(), c);
        // toString() turns both NULL and an empty text into an empty QString, so this accepts
        // either for emitent_ip.
        QCOMPARE(m.value("emitent_ip").toString(), QString());
    }

    // Every optional argument is given, and each one must come back unchanged from its own column.
    void auditRowWithDocument() {
        proc->InsertActiuneBD(QStringLiteral("AWB DPD"), QStringLiteral("QUV"), QStringLiteral("Sediu"), QStringLiteral("colet 3"),
                              QDate(2026, 12, 1), QStringLiteral("AVZ"), QStringLiteral("A-0001"));
        const QVariantMap m = lastAudit();
        QCOMPARE(m.value("eu_punct_lucru").toString(), QStringLiteral("Sediu"));
        QCOMPARE(m.value("obs").toString(), QStringLiteral("colet 3"));
        QCOMPARE(m.value("data_doc").toDate(), QDate(2026, 12, 1));
        QCOMPARE(m.value("tip_doc").toString(), QStringLiteral("AVZ"));
        QCOMPARE(m.value("nr_doc").toString(), QStringLiteral("A-0001"));
    }

    // The argument column indexes InsertActiuneBD's text arguments: 0 is actiune, 3 is obs and 6
    // is nr_doc. The row names give the length of the text the procedure must refuse: 51
    // characters for obs and actiune, 24 for nr_doc.
    void auditTextWiderThanItsColumnIsRefused_data() {
        QTest::addColumn<int>("argument");
        QTest::addColumn<QString>("column");
        QTest::newRow("obs of 51") << 3 << "obs";
        QTest::newRow("actiune of 51") << 0 << "actiune";
        QTest::newRow("nr_doc of 24") << 6 << "nr_doc";
    }
    void auditTextWiderThanItsColumnIsRefused() {
        QFETCH(int, argument);
        QFETCH(QString, column);
        // Seven slots follow the call's argument order. Slot 4 only holds the place of the date,
        // which is always passed as QDate(). For example, argument 6 sets a[6] to 24 'w'
        // characters.
        QStringList a{QStringLiteral("x"), QStringLiteral("QUV"), QString(), QString(), QString(), QString(), QString()};
        a[argument] = QString(argument == 6 ? 24 : 51, QLatin1Char('w'));
        const int before = auditCount();
        try {
            proc->InsertActiuneBD(a[0], a[1], a[2], a[3], QDate(), a[5], a[6]);
            QFAIL("a text wider than its column was written");
        } catch (const fl::InputError& e) {
            // The refusal is an InputError whose message names the column followed by " are ", so
            // the operator sees which field was too long.
            QVERIFY2(e.message().contains(column + QStringLiteral(" are ")), qPrintable(e.message()));
        }
        // The count is unchanged, so the width check runs before any row is inserted.
        QCOMPARE(auditCount(), before);
    }

    // The audit insert uses dmQuv->pgConn, the connection the Transaction wraps. The first block
    // leaves its scope without commit() and its row disappears; the second commits and the count
    // grows by exactly one.
    void auditRowFollowsTheCallersTransaction() {
        const int before = auditCount();
        {
            fl::Transaction t(fl::dmQuv->pgConn);
            proc->InsertActiuneBD(QStringLiteral("in tranzactie"), QStringLiteral("QUV"), QString(), QString(), QDate(), QString(),
                                  QString());
        }  // rolled back
        QCOMPARE(auditCount(), before);
        {
            fl::Transaction t(fl::dmQuv->pgConn);
            proc->InsertActiuneBD(QStringLiteral("in tranzactie"), QStringLiteral("QUV"), QString(), QString(), QDate(), QString(),
                                  QString());
            t.commit();
        }
        QCOMPARE(auditCount(), before + 1);
    }

    // The program in Bucharest, the server in UTC: the row shows the workstation's time.
    void auditTimeIsTheWorkstationsWhateverTheServerZone_data() {
        QTest::addColumn<QByteArray>("programZone");
        QTest::addColumn<QString>("serverZone");
        QTest::newRow("Bucharest / UTC") << QByteArray("Europe/Bucharest") << "UTC";
        QTest::newRow("UTC / Bucharest") << QByteArray("UTC") << "Europe/Bucharest";
    }
    // TZ plus tzset() changes the process's local zone, and "set time zone" changes only the
    // server session's zone. Both are restored before the QVERIFY2, which returns early on
    // failure, so a failing row cannot leave the zones changed for later slots.
    void auditTimeIsTheWorkstationsWhateverTheServerZone() {
        QFETCH(QByteArray, programZone);
        QFETCH(QString, serverZone);
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", programZone);
        tzset();
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set time zone '%1'").arg(serverZone), {});
        proc->InsertActiuneBD(QStringLiteral("ora"), QStringLiteral("QUV"), QString(), QString(), QDate(), QString(), QString());
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime stored = lastAudit().value("data_actiune").toDateTime();
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set time zone default"), {});
        if (oldTz.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", oldTz);
        tzset();
        // wall-clock times compared as written, whatever zone QtSql tags them with
        const qint64 apart = qAbs(QDateTime(stored.date(), stored.time()).secsTo(QDateTime(now.date(), now.time())));
        QVERIFY2(apart < 60, qPrintable(stored.toString(Qt::ISODate) + " / " + now.toString(Qt::ISODate)));
    }

    // ---- account settings ----

    void accountAndItsAddress() {
        // An account is keyed by firm and client_den. address() builds protocol + "://" +
        // adresa_ip + path, keeping any port and path already in adresa_ip.
        const fl::couriers::ServiceAccount a = proc->account(QStringLiteral("DPD"), QStringLiteral("Vanzari"));
        QCOMPARE(a.client_id, QStringLiteral("1001"));
        QCOMPARE(a.user_name, QStringLiteral("dpduser"));
        QCOMPARE(a.user_pass, QStringLiteral("S3cr3t!&"));
        QCOMPARE(a.address(QStringLiteral("/shipment")), QStringLiteral("https://api.dpd.ro:8443/v1/shipment"));
        // the warehouse's row and a firm's first row go by client_id
        QCOMPARE(proc->accountOfWarehouse(QStringLiteral("M01")).client_id, QStringLiteral("10"));
        QCOMPARE(proc->firstAccount(QStringLiteral("DSV")).user_name, QStringLiteral("dsvfirst"));
    }

    // lookup chooses which of the three methods is called, and key2 is used only by account().
    // Each expected message must match in full.
    void accountRefusals_data() {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("key1");
        QTest::addColumn<QString>("key2");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row") << "account" << "DPD" << "Nimeni"
                                << "Nu exista setari pentru DPD, contul \"Nimeni\" (firma_servicii_web).";
        // The quote row must find no settings and echo the name back as given, so the account name
        // is matched as plain text.
        QTest::newRow("a quote in the account stays text") << "account" << "DPD" << "x' or '1'='1"
                                << "Nu exista setari pentru DPD, contul \"x' or '1'='1\" (firma_servicii_web).";
        QTest::newRow("two rows") << "account" << "DPD" << "Dublu"
                                  << "Exista 2 randuri de setari pentru DPD, contul \"Dublu\" (firma_servicii_web); trebuie sa fie unul singur.";
        // adresa_ip holding only spaces counts as having no address.
        QTest::newRow("no host") << "account" << "DPD" << "FaraHost"
                                 << "Setarile pentru DPD, contul \"FaraHost\" (firma_servicii_web) nu au adresa serviciului (adresa_ip).";
        QTest::newRow("not http") << "account" << "DPD" << "Ftp"
                                  << "Setarile pentru DPD, contul \"Ftp\" (firma_servicii_web) au protocolul \"ftp\"; sunt primite doar "
                                     "http si https (protocol_transmisie).";
        QTest::newRow("no warehouse") << "warehouse" << "M09" << ""
                                      << "La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia M09";
        // M02's row has a null user_pass, which is refused as missing credentials.
        QTest::newRow("warehouse without password") << "warehouse" << "M02" << ""
                                      << "Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat stocul "
                                         "(tabela firma_servicii_web)";
        QTest::newRow("no firm") << "first" << "DSV2" << ""
                                 << "La firma externalizatoare DSV2 (tabela firma_servicii_web) nu aveti firma DSV2.";
    }
    // keepLogLine catches every qDebug or qWarning line written during the lookup. The old handler
    // comes back before any compare, so a failure cannot leave capture switched on. If nothing is
    // thrown, got stays empty and the message compare fails.
    void accountRefusals() {
        QFETCH(QString, lookup);
        QFETCH(QString, key1);
        QFETCH(QString, key2);
        QFETCH(QString, message);
        fltest::loggedMessages().clear();
        const QtMessageHandler old = qInstallMessageHandler(fltest::keepLogLine);
        QString got;
        try {
            if (lookup == "account") proc->account(key1, key2);
            else if (lookup == "warehouse") proc->accountOfWarehouse(key1);
            else proc->firstAccount(key1);
        } catch (const fl::couriers::SettingsError& e) {
            got = e.message();
        }
        qInstallMessageHandler(old);
        QCOMPARE(got, message);
        // The fixture password must not appear in the refusal text or in any line logged while
        // looking it up.
        QVERIFY(!got.contains(QStringLiteral("S3cr3t")));
        for (const QString& l : fltest::loggedMessages()) QVERIFY2(!l.contains(QStringLiteral("S3cr3t")), qPrintable(l));
    }
};

// QTEST_MAIN creates the application object and runs the slots in order.
QTEST_MAIN(TestCourierProcedures)
#include "tst_courier_procedures.moc"
