/*
 * Tests session startup from two sides. In-process, it checks how launch arguments are parsed,
 * which server addresses count as internal, how icon file names are formed, how the session is
 * read into the data module and the shared report printer, and how operator credentials are
 * checked. It also runs the built program as a child process and watches the two log tables to
 * check that login rows come before the window and logout rows come on SIGTERM. In-process tests
 * share TestDatabase and fltest::startSession. Tests that rename a table or change a row put it
 * back before checking the outcome where they can.
 */
#include "session/SessionStartup.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/SingleInstance.h"
#include "services/ReportPrinter.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using fltest::TestDatabase;
namespace S = fl::SessionStartup;

// Each child process gets its own lock directory, so tests cannot refuse one another. m_lockDir is
// only the working directory and holds the settings path that the test never writes.
class TstStartup : public QObject {
    Q_OBJECT
    QTemporaryDir m_lockDir;

    // Builds the arguments in the one order launchValues accepts (host, database, operator,
    // password, port). The defaults QUV/qzj are the pair that operatorCheck accepts.
    QStringList fiveValues(const QString& op = QStringLiteral("QUV"), const QString& pw = QStringLiteral("qzj")) {
        auto& t = TestDatabase::instance();
        return {t.host(), t.name(), op, pw, QString::number(t.port())};
    }

    // The QProcess is parented to the test object and is returned right after start, so callers
    // wait on it themselves. The offscreen platform lets the window come up without a display, and
    // routing messages to stderr lets tests match "MESSAGE:" in the output.
    QProcess* launch(const QStringList& args, const QString& lockDir, bool quitWhenShown = false) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // When this is set, the tests expect the run to end by itself after printing "shown ".
        if (quitWhenShown) env.insert(QStringLiteral("FL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("FL_LOCK_DIR"), lockDir);
        env.insert(QStringLiteral("FL_MESSAGES_TO_STDERR"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FUNDARELISTA_SETTINGS"), m_lockDir.filePath(QStringLiteral("none.ini")));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_lockDir.path());
        p->start(qEnvironmentVariable("FL_BINARY_DIR") + QStringLiteral("/app/fundarelista"), args);
        return p;
    }

    // actions of both log tables in the order they were written (one sequence serves both)
    QStringList logOrder() {
        // Ordering the union by id interleaves rows from both tables into one timeline. For
        // example, row id 5 and fn id 6 give "row:in", "fn:in".
        QSqlQuery q(TestDatabase::instance().db());
        q.exec(QStringLiteral("select kind || ':' || actiune from ("
                              " select 'row' as kind, actiune, super_login_log_apl_id as id from super_login_log_apl"
                              " union all"
                              " select 'fn', actiune, super_login_log_apl_fn_id from super_login_log_apl_fn) x"
                              " order by id"));
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    // Empties both tables so that logOrder sees only the rows of the current test.
    void clearLogs() { TestDatabase::instance().exec("delete from super_login_log_apl; delete from super_login_log_apl_fn;"); }

private slots:
    void launchValues_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("port");
        QTest::newRow("none") << QStringList{} << "192.168.1.10" << "quv1" << "QUV" << "5432";
        QTest::newRow("four") << QStringList{"h", "db", "ANA", "pw"} << "192.168.1.10" << "quv1" << "QUV" << "5432";
        QTest::newRow("five") << QStringList{"h", "db", "ANA", "pw", "6000"} << "h" << "db" << "ANA" << "6000";
        QTest::newRow("six") << QStringList{"h", "db", "ANA", "pw", "6000", "x"} << "192.168.1.10" << "quv1" << "QUV"
                             << "5432";
    }
    void launchValues() {
        QFETCH(QStringList, args);
        // Points the settings at a path the test never writes, so the expected defaults come from
        // launchValues itself.
        qputenv("FUNDARELISTA_SETTINGS", m_lockDir.filePath(QStringLiteral("none.ini")).toLocal8Bit());
        const S::LaunchValues v = S::launchValues(args);
        QTEST(v.server, "server");
        QTEST(v.database, "database");
        QTEST(v.operatorCode, "op");
        QTEST(v.port, "port");
        // The password is args[3] only when all five values are given; otherwise it is the default
        // "qzj".
        QCOMPARE(v.operatorPassword, args.size() == 5 ? args[3] : QStringLiteral("qzj"));
    }

    // Only the first three characters are compared for the 10 prefix, so "100.64" is not internal.
    // 172 is internal only for 16 through 31. Host names and loopback count as external.
    void reportHost_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("internal");
        QTest::newRow("10.x") << "10.0.0.5" << true;
        QTest::newRow("100.x compares 3 chars only") << "100.64.0.1" << false;
        QTest::newRow("192.168") << "192.168.1.10" << true;
        QTest::newRow("192.169") << "192.169.1.10" << false;
        QTest::newRow("172.15") << "172.15.0.1" << false;
        QTest::newRow("172.16") << "172.16.0.1" << true;
        QTest::newRow("172.31") << "172.31.255.1" << true;
        QTest::newRow("172.32") << "172.32.0.1" << false;
        QTest::newRow("host name") << "server.firma.ro" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
    }
    void reportHost() {
        QFETCH(QString, server);
        QTEST(S::isInternalServer(server), "internal");
    }

    // A company code becomes "<code>.ico", and an empty code gives just ".ico". Codes with parent
    // references, a leading slash or backslashes give an empty name instead of a path.
    void iconName_data() {
        QTest::addColumn<QString>("codCci");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "RO12345678" << "RO12345678.ico";
        QTest::newRow("missing company") << "" << ".ico";
        QTest::newRow("parent folder") << "../../etc/x" << "";
        QTest::newRow("absolute") << "/etc/passwd" << "";
        QTest::newRow("backslash") << "..\\x" << "";
    }
    void iconName() {
        QFETCH(QString, codCci);
        QTEST(S::iconFileName(codCci), "file");
    }

    // The session read from the demo rows, field by field, and handed to the data module and the
    // shared print family.
    void sessionOfAnOperator_data() {
        QTest::addColumn<QString>("op");
        // Boolean flags in this order, compared as one list below.
        QTest::addColumn<QList<bool>>("rights");  // partner, article, price policy, credit limit
        QTest::addColumn<QVariant>("workPoint");
        QTest::addColumn<QString>("langEmitent");
        QTest::addColumn<QString>("interfaceLanguage");
        QTest::newRow("all rights, a work point") << "QUV" << QList<bool>{true, true, true, true}
                                                  << QVariant(QStringLiteral("Sediu Bucuresti")) << "" << "";
        QTest::newRow("language, limited rights") << "ANA" << QList<bool>{true, false, false, false}
                                                  << QVariant(QStringLiteral("Magazin Cluj")) << "EN" << "EN";
        QTest::newRow("no work point is null") << "MARIN" << QList<bool>{false, false, false, false} << QVariant() << ""
                                               << "";
        // An unknown operator still yields a session, with every right false and no work point or
        // language.
        QTest::newRow("unknown operator") << "NOBODY" << QList<bool>{false, false, false, false} << QVariant() << ""
                                          << "";
    }
    void sessionOfAnOperator() {
        QFETCH(QString, op);
        QFETCH(QList<bool>, rights);
        QFETCH(QVariant, workPoint);
        auto& t = TestDatabase::instance();
        fltest::startSession(op);
        const fl::Session& s = fl::dmQuv->session();
        QCOMPARE(s.server, t.host());
        QCOMPARE(s.database, t.name());
        QCOMPARE(s.port, QString::number(t.port()));
        QCOMPARE(s.operatorCode, op);
        QCOMPARE((QList<bool>{s.rights.addPartner, s.rights.addArticle, s.rights.pricePolicy, s.rights.creditLimit}), rights);
        // da_nu_modif_data_listare too: of the demo operators only QUV may change listing dates
        QCOMPARE(s.rights.changeListingDate, op == QLatin1String("QUV"));
        // Null-ness is compared on its own because a null QVariant and an empty string both turn
        // into "" with toString.
        QCOMPARE(s.workPoint.isNull(), workPoint.isNull());
        QCOMPARE(s.workPoint.toString(), workPoint.toString());
        QTEST(s.operatorLanguage, "langEmitent");
        QTEST(s.interfaceLanguage, "interfaceLanguage");
        QCOMPARE(s.articleTranslation, false);  // the demo's EN row does not translate articles
        // This comes from the accounting application's row; see
        // missingAccountingRowLeavesClosingDateZero.
        QCOMPARE(s.closingDate, QDate(2024, 12, 31));
        QCOMPARE(s.reportHost, QStringLiteral("127.0.0.1:8081"));  // jas_ip_ext: 127.0.0.1 is external
        QCOMPARE(s.reportProtocol, QStringLiteral("http"));
        QVERIFY(s.anafBaseUrl.isEmpty());  // the main window reads it when first shown
        QCOMPARE(s.learnTranslations, false);

        // The report printer gets the operator's own credentials and the external report host
        // chosen for the session.
        const fl::ReportAccess& printer = fl::ReportPrinter::shared().access();
        QCOMPARE(printer.user, op);
        QCOMPARE(printer.password, s.operatorPassword);
        QCOMPARE(printer.database, t.name());
        QCOMPARE(printer.host, QStringLiteral("127.0.0.1:8081"));
        QCOMPARE(printer.protocol, QStringLiteral("http"));
    }

    void internalServerTakesTheInternalReportHost() {
        auto& t = TestDatabase::instance();
        fltest::startSession();
        // Same database and port as the open session; only the server text is internal. That moves
        // the report host from port 8081 to 8080.
        fl::SessionStartup::LaunchValues launch{QStringLiteral("192.168.1.10"), t.name(), QStringLiteral("QUV"), QString(),
                                            QString::number(t.port())};
        // the rows come through the connections already open; only the address text differs
        QCOMPARE(S::readSession(*fl::dmQuv, launch).reportHost, QStringLiteral("127.0.0.1:8080"));
    }

    void languageWithARowThatTranslatesArticles() {
        auto& t = TestDatabase::instance();
        // The flag is restored before the checks, so a failing check cannot leave it set for later
        // tests.
        t.exec("update lang set da_nu_traducere_articol = true where lang = 'EN'");
        fltest::startSession(QStringLiteral("ANA"));
        t.exec("update lang set da_nu_traducere_articol = false where lang = 'EN'");
        QCOMPARE(fl::dmQuv->session().articleTranslation, true);
        QCOMPARE(fl::dmQuv->session().interfaceLanguage, QStringLiteral("EN"));
    }

    // DE has no row in lang, so the operator language is kept but the interface language stays
    // empty and articles are not translated.
    void languageWithoutItsRow() {
        auto& t = TestDatabase::instance();
        t.exec("update emitent set lang = 'DE' where emitent = 'MARIN'");
        fltest::startSession(QStringLiteral("MARIN"));
        QCOMPARE(fl::dmQuv->session().operatorLanguage, QStringLiteral("DE"));
        QCOMPARE(fl::dmQuv->session().articleTranslation, false);
        QCOMPARE(fl::dmQuv->session().interfaceLanguage, QString());
        t.exec("update emitent set lang = null where emitent = 'MARIN'");
    }

    void missingAccountingRowLeavesClosingDateZero() {
        auto& t = TestDatabase::instance();
        // Lowercasing the name makes the accounting row lookup miss. This shows the match is
        // case-sensitive and that a miss leaves a null date rather than an error.
        t.exec("update aplicatie set aplicatie = 'contabilitate' where aplicatie = 'Contabilitate'");
        fltest::startSession();
        QVERIFY(fl::dmQuv->session().closingDate.isNull());
        t.exec("update aplicatie set aplicatie = 'Contabilitate' where aplicatie = 'contabilitate'");
    }

    // Passwords are case-sensitive, and an empty one is refused. An unknown operator gets the same
    // message as a wrong password.
    void operatorCheck_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "QUV" << "qzj" << true;
        QTest::newRow("wrong case") << "QUV" << "QZJ" << false;
        QTest::newRow("empty") << "QUV" << "" << false;
        QTest::newRow("unknown") << "NOBODY" << "qzj" << false;
    }
    void operatorCheck() {
        QFETCH(QString, op);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        fltest::startSession();
        auto& t = TestDatabase::instance();
        bool ok = true;
        // checkOperator signals refusal only by throwing InputError; returning normally counts as
        // accepted.
        try {
            S::checkOperator(*fl::dmQuv, {t.host(), t.name(), op, password, QString::number(t.port())});
        } catch (const fl::InputError& e) {
            ok = false;
            QVERIFY(e.message().contains(QStringLiteral("nu exista sau parola nu este corecta")));
        }
        QCOMPARE(ok, accepted);
    }

    void runAndCloseWritesTheLogInOrder() {
        clearLogs();
        QTemporaryDir lock;
        QProcess* first = launch(fiveValues(), lock.path());
        QElapsedTimer timer;
        timer.start();
        while (logOrder().size() < 2 && timer.elapsed() < 30000) QTest::qWait(100);
        QCOMPARE(logOrder(), (QStringList{"row:in", "fn:in"}));

        // a second copy is refused before it connects or logs anything
        QProcess* second = launch(fiveValues(), lock.path());
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->readAllStandardError().contains("Aplicatia Fundarelista ruleaza deja!"));
        QCOMPARE(logOrder().size(), 2);

        ::kill(pid_t(first->processId()), SIGTERM);
        QVERIFY(first->waitForFinished(30000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        QCOMPARE(logOrder(), (QStringList{"row:in", "fn:in", "fn:out", "row:out"}));
    }

    void failedLogoutLogIsShownAndTheProgramStillEnds() {
        clearLogs();
        QTemporaryDir lock;
        QProcess* p = launch(fiveValues(), lock.path());
        QElapsedTimer timer;
        timer.start();
        while (logOrder().size() < 2 && timer.elapsed() < 30000) QTest::qWait(100);
        auto& t = TestDatabase::instance();
        // Renaming the table after login makes only the logout insert fail. The program must still
        // exit with 0 and show the error on stderr.
        t.exec("alter table super_login_log_apl_fn rename to log_fn_away");
        ::kill(pid_t(p->processId()), SIGTERM);
        const bool ended = p->waitForFinished(30000);
        // The table is restored before the result is checked, so a timeout still leaves it in
        // place.
        t.exec("alter table log_fn_away rename to super_login_log_apl_fn");
        QVERIFY(ended);
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(p->readAllStandardError().contains("MESSAGE:"));
    }

    // The login log is written before the window shows: a window on screen is a logged session,
    // and a failure of the log is shown and ends the program before any window.
    void loginLogBeforeTheWindow() {
        clearLogs();
        QTemporaryDir lock;
        // Because the run quits once shown, it ends by itself and proves that both login rows were
        // written before "shown ".
        QProcess* quick = launch(fiveValues(), lock.path(), true);
        QVERIFY(quick->waitForFinished(30000));
        QCOMPARE(quick->exitCode(), 0);
        QVERIFY(quick->readAllStandardOutput().contains("shown "));
        QCOMPARE(logOrder(), (QStringList{"row:in", "fn:in"}));

        clearLogs();
        auto& t = TestDatabase::instance();
        // Without the fn table, the row entry is written but the fn entry fails. The run exits
        // with 1 and never shows a window.
        t.exec("alter table super_login_log_apl_fn rename to log_fn_away");
        QProcess* failing = launch(fiveValues(), lock.path(), true);
        const bool ended = failing->waitForFinished(30000);
        t.exec("alter table log_fn_away rename to super_login_log_apl_fn");
        QVERIFY(ended);
        QCOMPARE(failing->exitCode(), 1);
        const QByteArray err = failing->readAllStandardError();
        QVERIFY2(err.contains("MESSAGE:") && err.contains("super_login_log_apl_fn"), err.constData());
        QVERIFY(!failing->readAllStandardOutput().contains("shown "));
        // Only the row entry remains; no logout row is written for a session that never fully
        // logged in.
        QCOMPARE(logOrder(), QStringList{"row:in"});  // no logout for a session never logged in
    }

    // The menu's rows come with the session's: their failure alone is shown over the window,
    // which still comes up with the login log written, as when the window reads them itself.
    void menuFailureAtStartStillShowsTheWindow() {
        clearLogs();
        QTemporaryDir lock;
        auto& t = TestDatabase::instance();
        // The session starts, but menu rows cannot be read. The error names the table, yet the
        // exit code stays 0 and the window still appears.
        t.exec("alter table menuquv_lang rename to menuquv_lang_away");
        QProcess* p = launch(fiveValues(), lock.path(), true);
        const bool ended = p->waitForFinished(30000);
        t.exec("alter table menuquv_lang_away rename to menuquv_lang");
        QVERIFY(ended);
        QCOMPARE(p->exitCode(), 0);
        const QByteArray err = p->readAllStandardError();
        QVERIFY2(err.contains("menuquv_lang"), err.constData());
        QVERIFY(p->readAllStandardOutput().contains("shown "));
        QCOMPARE(logOrder(), (QStringList{"row:in", "fn:in"}));
    }

    void refusedOperatorEndsBeforeAnyLog() {
        clearLogs();
        QTemporaryDir lock;
        // A wrong password is refused before any log row: exit code 1, the refusal text, and empty
        // tables.
        QProcess* p = launch(fiveValues(QStringLiteral("QUV"), QStringLiteral("wrong")), lock.path());
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 1);
        QVERIFY(p->readAllStandardError().contains("nu exista sau parola nu este corecta"));
        QVERIFY(logOrder().isEmpty());
    }

    // The lock is keyed by name inside the directory. While a holds it, b with the same name is
    // refused, while a different name acquires on its own.
    void singleInstanceLock() {
        QTemporaryDir dir;
        fl::SingleInstance a(QStringLiteral("Fundarelista"), dir.path());
        fl::SingleInstance b(QStringLiteral("Fundarelista"), dir.path());
        QVERIFY(a.tryAcquire());
        QVERIFY(!b.tryAcquire());
        fl::SingleInstance other(QStringLiteral("Alta"), dir.path());
        QVERIFY(other.tryAcquire());
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
