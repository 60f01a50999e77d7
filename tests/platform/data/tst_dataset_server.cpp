// What the server makes of the program's values and what the operator sees of the server's
// refusals: date-times as the workstation's clock shows them whatever the server's TimeZone,
// refused rows never shown or logged, statements stopped at the connection's time limit.
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/ErrorText.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>
#include <ctime>
#include <unistd.h>

using fl::Dataset;
using fltest::TestDatabase;

namespace {
const QString kTimeout = QStringLiteral("Comanda a depasit timpul maxim de executie (1 s) si a fost oprita.");

// Runs the action as a window's handler would, with messages going to stderr (the program's log
// in unattended runs); returns what was written there.
QString loggedWhileRunning(const std::function<void()>& action) {
    QTemporaryFile log;
    if (!log.open()) return QStringLiteral("cannot open a log file");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(log.handle(), STDERR_FILENO);
    fl::runAction(nullptr, action);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    log.seek(0);
    return QString::fromLocal8Bit(log.readAll());
}
} // namespace

class TstDatasetServer : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

private slots:
    void initTestCase() {
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
        TestDatabase::instance().exec(
            "create table t_ora (id int primary key, ts timestamp, tz timestamptz, d date);"
            "create table t_delegat (nume text primary key, parola text, varsta int not null check (varsta > 0));"
            "create view v_delegat_major as select * from t_delegat where varsta >= 18 with check option;"
            "create table t_lent (id int primary key, nume text);"
            "insert into t_lent values (1, 'unu'), (2, 'doi'), (3, 'trei');"
            "create function t_lent_incet() returns trigger language plpgsql as $$"
            " begin if new.nume = 'lent' then perform pg_sleep(3); end if; return new; end $$;"
            "create trigger t_lent_incet before update on t_lent for each row execute function t_lent_incet();");
    }

    // A null flag or number set to its type's default (false, 0) is a change, and so is the way back.
    void nullAndTheDefaultValueDiffer() {
        TestDatabase::instance().exec("create table t_nul (id int primary key, b boolean, n int);"
                                      "insert into t_nul values (1, null, null), (2, false, 0)");
        Dataset ds(m_conn);
        ds.setSql({QStringLiteral("select * from t_nul order by id")});
        ds.setUpdateTable(QStringLiteral("t_nul"), {QStringLiteral("id")});
        ds.open();
        ds.edit();
        ds.setValue(QStringLiteral("b"), false);
        ds.setValue(QStringLiteral("n"), 0);
        ds.post();
        ds.next();
        ds.edit();
        ds.setValue(QStringLiteral("b"), QVariant(QMetaType(QMetaType::Bool)));
        ds.setValue(QStringLiteral("n"), QVariant(QMetaType(QMetaType::Int)));
        ds.post();
        QCOMPARE(TestDatabase::instance().scalar("select string_agg(coalesce(b::text, 'null') || '/' || coalesce(n::text, 'null'), ',' "
                                                 "order by id) from t_nul").toString(),
                 QStringLiteral("false/0,null/null"));
    }

    void dateTimesKeepTheOperatorsClock_data() {
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDateTime>("typed");
        QTest::addColumn<QString>("wallClock");   // what the timestamp column must hold
        QTest::addColumn<QString>("instantUtc");  // the instant the timestamptz column must hold
        const QDateTime winter(QDate(2026, 3, 10), QTime(18, 55), Qt::LocalTime);
        const QDateTime summer(QDate(2026, 7, 1), QTime(9, 30, 15), Qt::LocalTime);
        for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
            QTest::addRow("%s, winter", zone) << zone << winter << "2026-03-10 18:55:00" << "2026-03-10 16:55:00";
            QTest::addRow("%s, summer", zone) << zone << summer << "2026-07-01 09:30:15" << "2026-07-01 06:30:15";
        }
        // a time given in UTC is still stored as the workstation's clock shows it
        QTest::addRow("UTC value") << "UTC" << QDateTime(QDate(2026, 3, 10), QTime(16, 55), Qt::UTC)
                                   << "2026-03-10 18:55:00" << "2026-03-10 16:55:00";
    }
    void dateTimesKeepTheOperatorsClock() {
        QFETCH(QString, serverZone);
        QFETCH(QDateTime, typed);
        QFETCH(QString, wallClock);
        QFETCH(QString, instantUtc);
        auto& t = TestDatabase::instance();
        t.exec("delete from t_ora");
        fl::runSql(*m_conn, QStringLiteral("select set_config('TimeZone', :z, false)"), {{QStringLiteral("z"), serverZone}});
        const QDate day = typed.toLocalTime().date();
        const auto serverSees = [&](int id) {
            const QString where = QStringLiteral(" from t_ora where id = %1").arg(id);
            QCOMPARE(t.scalar("select ts::text" + where).toString(), wallClock);
            QCOMPARE(t.scalar("select (tz at time zone 'UTC')::text" + where).toString(), instantUtc);
            QCOMPARE(t.scalar("select d::text" + where).toString(), day.toString(Qt::ISODate));
        };
        const auto readsBack = [&](const QVariant& ts, const QVariant& tz) {
            QCOMPARE(ts.toDateTime().toLocalTime(), typed.toLocalTime());
            QCOMPARE(tz.toDateTime().toLocalTime(), typed.toLocalTime());
        };

        // a dataset's insert, and the row it reads back
        Dataset ds(m_conn, QStringLiteral("dsOra"));
        ds.setSql({QStringLiteral("select * from t_ora order by id")});
        ds.setUpdateTable(QStringLiteral("t_ora"), {QStringLiteral("id")});
        const auto writeTimes = [&] {
            ds.setValue(QStringLiteral("ts"), typed);
            ds.setValue(QStringLiteral("tz"), typed);
            ds.setValue(QStringLiteral("d"), day);
            ds.post();
        };
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("id"), 1);
        writeTimes();
        serverSees(1);
        if (QTest::currentTestFailed()) return;
        readsBack(ds.value(QStringLiteral("ts")), ds.value(QStringLiteral("tz")));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ds.value(QStringLiteral("d")).toDate(), day);
        ds.close();
        ds.open();
        readsBack(ds.value(QStringLiteral("ts")), ds.value(QStringLiteral("tz")));
        if (QTest::currentTestFailed()) return;

        // a dataset's update
        t.exec("insert into t_ora (id) values (2)");
        ds.close();
        ds.open();
        QVERIFY(ds.locate(QStringLiteral("id"), 2));
        writeTimes();
        serverSees(2);
        if (QTest::currentTestFailed()) return;

        // a statement with parameters, and a command
        fl::runSql(*m_conn, QStringLiteral("insert into t_ora values (3, :ts, :tz, :d)"),
                   {{QStringLiteral("ts"), typed}, {QStringLiteral("tz"), typed}, {QStringLiteral("d"), day}});
        serverSees(3);
        if (QTest::currentTestFailed()) return;
        fl::SqlCommand cmd(m_conn, {QStringLiteral("insert into t_ora"), QStringLiteral("values (4, :ts, :tz, :d)")});
        cmd.setParam(QStringLiteral("ts"), typed);
        cmd.setParam(QStringLiteral("tz"), typed);
        cmd.setParam(QStringLiteral("d"), day);
        QCOMPARE(cmd.exec(), 1);
        serverSees(4);
        if (QTest::currentTestFailed()) return;
        QSqlQuery q = fl::runSql(*m_conn, QStringLiteral("select ts, tz from t_ora where id = 4"), {});
        QVERIFY(q.next());
        readsBack(q.value(0), q.value(1));
    }

    void refusedRowIsNeitherShownNorLogged_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("varsta");
        QTest::addColumn<QString>("named");  // what the operator must still read
        QTest::newRow("check constraint") << "t_delegat" << -1 << "t_delegat_varsta_check";
        QTest::newRow("not null") << "t_delegat" << 0 << "varsta";
        QTest::newRow("view check option") << "v_delegat_major" << 5 << "v_delegat_major";
    }
    void refusedRowIsNeitherShownNorLogged() {
        QFETCH(QString, table);
        QFETCH(int, varsta);
        QFETCH(QString, named);
        // a password whose text imitates the server's own field labels
        const QString secret = QStringLiteral("s3cret\nHINT:  parola=s3cret");
        Dataset ds(m_conn, QStringLiteral("dsDelegat"));
        ds.setSql({QStringLiteral("select * from %1").arg(table)});
        ds.setUpdateTable(table, {QStringLiteral("nume")});
        ds.open();
        const auto post = [&] {
            ds.append();
            ds.setValue(QStringLiteral("nume"), QStringLiteral("Ionescu"));
            ds.setValue(QStringLiteral("parola"), secret);
            if (varsta != 0) ds.setValue(QStringLiteral("varsta"), varsta);
            ds.post();
        };
        QStringList shown;
        fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });
        fl::runAction(nullptr, post);
        fl::setMessageSink({});
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(named), qPrintable(shown.first()));
        QVERIFY2(!shown.first().contains(QLatin1String("s3cret")) && !shown.first().contains(QLatin1String("Ionescu")),
                 qPrintable(shown.first()));
        QCOMPARE(ds.state(), Dataset::State::Insert);
        ds.cancel();

        const QString log = loggedWhileRunning(post);
        QVERIFY2(log.contains(named), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("s3cret")) && !log.contains(QLatin1String("Ionescu")), qPrintable(log));
        ds.cancel();
    }

    void serverTextsKeepTheMessageAndKeyDetails_data() {
        QTest::addColumn<QString>("databaseText");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("shown");
        QTest::newRow("row listed, state known")
            << "ERROR:  new row for relation \"t\" violates check constraint \"t_c\"\nDETAIL:  Failing row contains "
               "(a, pw\nHINT:  x).\n(23514)"
            << "23514" << "new row for relation \"t\" violates check constraint \"t_c\"";
        QTest::newRow("row listed, no state")
            << "ERROR:  null value in column \"v\" violates not-null constraint\nDETAIL:  Failing row contains (a, pw)."
            << "" << "null value in column \"v\" violates not-null constraint";
        QTest::newRow("a key detail stays")
            << "ERROR:  duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (k)=(Alba) already "
               "exists.\n(23505)"
            << "23505" << "duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (k)=(Alba) already exists.";
    }
    void serverTextsKeepTheMessageAndKeyDetails() {
        QFETCH(QString, databaseText);
        QFETCH(QString, sqlState);
        QFETCH(QString, shown);
        QCOMPARE(fl::serverErrorText(databaseText, sqlState), shown);
    }

    void connectionsHaveTheCommandTimeLimit() {
        fl::Connection plain(QStringLiteral("pgConnGrid"));
        plain.setParams(TestDatabase::instance().params());
        QSqlQuery q = fl::runSql(plain, QStringLiteral("show statement_timeout"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2min"));
    }

    void statementPastTheLimitLeavesTheDatasetAsItWas() {
        fl::ConnectionParams p = TestDatabase::instance().params();
        p.commandTimeoutSeconds = 1;
        fl::Connection conn(QStringLiteral("pgConn"));
        conn.setParams(p);
        QStringList shown;
        fl::setMessageSink([&](const QString&, const QString& text) { shown << text; });

        // a plain statement
        QVERIFY(!fl::runAction(nullptr, [&] { fl::runSql(conn, QStringLiteral("select pg_sleep(3)"), {}); }));
        QCOMPARE(shown, QStringList{kTimeout});

        // a re-read stopped before its first row, or after some rows came (a statement without
        // parameters sends its rows as they come)
        const auto sleepAfter = [&](int id) {
            fl::runSql(conn, QStringLiteral("select set_config('t.dupa', :id, false)"), {{QStringLiteral("id"), QString::number(id)}});
        };
        Dataset ds(&conn, QStringLiteral("dsLent"));
        ds.setSql({QStringLiteral("select id, nume, pg_sleep(case when id > current_setting('t.dupa')::int then 3 else 0 end) as p"),
                   QStringLiteral("from t_lent")});
        ds.setUpdateTable(QStringLiteral("t_lent"), {QStringLiteral("id")});
        sleepAfter(99);
        ds.open();
        QCOMPARE(ds.rowCount(), 3);
        ds.setCurrentRow(1);
        for (int after : {0, 2}) {
            sleepAfter(after);
            try {
                ds.requery();
                QFAIL("re-read past the limit");
            } catch (const fl::DbError& e) {
                QCOMPARE(e.message(), kTimeout);
            }
            QVERIFY(ds.isOpen());
            QCOMPARE(ds.rowCount(), 3);
            QCOMPARE(ds.currentRow(), 1);
            QCOMPARE(ds.text(QStringLiteral("nume")), QStringLiteral("doi"));
        }
        // a plain read stopped after some rows is an error, never a shorter list
        sleepAfter(1);
        shown.clear();
        QVERIFY(!fl::runAction(nullptr, [&] {
            QSqlQuery q = fl::runSql(conn, QStringLiteral("select id, pg_sleep(case when id > current_setting('t.dupa')::int "
                                                          "then 3 else 0 end) from t_lent order by id"), {});
            while (q.next()) {}
        }));
        QCOMPARE(shown, QStringList{kTimeout});
        sleepAfter(99);

        // a write stopped by a slow trigger: the edit stays as typed, the row on the server as it was
        ds.setValue(QStringLiteral("nume"), QStringLiteral("lent"));
        shown.clear();
        QVERIFY(!fl::runAction(nullptr, [&] { ds.post(); }));
        QCOMPARE(shown, QStringList{kTimeout});
        QCOMPARE(ds.state(), Dataset::State::Edit);
        QVERIFY(ds.isModified());
        QCOMPARE(ds.text(QStringLiteral("nume")), QStringLiteral("lent"));
        QCOMPARE(ds.originalValue(QStringLiteral("nume")).toString(), QStringLiteral("doi"));
        QCOMPARE(TestDatabase::instance().scalar("select nume from t_lent where id = 2").toString(), QStringLiteral("doi"));
        // and the connection goes on working
        ds.setValue(QStringLiteral("nume"), QStringLiteral("doi bis"));
        ds.post();
        QCOMPARE(TestDatabase::instance().scalar("select nume from t_lent where id = 2").toString(), QStringLiteral("doi bis"));
        fl::setMessageSink({});
    }
};

int main(int argc, char** argv) {
    // the workstation's clock is Bucharest's, the server's TimeZone another; set before Qt reads it
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    qputenv("FL_MESSAGES_TO_STDERR", "1");
    QApplication app(argc, argv);
    TstDatasetServer t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dataset_server.moc"
