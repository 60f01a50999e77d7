// A statement awaited with the program's events running (a server function that calls an outside
// service): while it runs its connection takes no other statement, whatever path would send one,
// and says so in words; other connections work meanwhile, and the first statement's answer and
// the connection itself come through whole.
#include "platform/data/Wait.h"
#include "platform/data/WaitIndicator.h"
#include "platform/data/WaitState.h"
#include "platform/data/db/CancellableStatement.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/RowStream.h"
#include "tests/support/RecordingIndicator.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

using fltest::TestDatabase;

class TstStatementWait : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it

private slots:
    void initTestCase() { TestDatabase::instance().exec("create table t_asteptare (id int primary key, nume text);"); }

    // Each way a window sends a statement, fired by a timer while the first one sleeps on the
    // server: refused with the program's sentence; the first statement's work is kept.
    void aSecondStatementOnABusyConnectionIsRefused_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("a dataset's read") << "dataset";
        QTest::newRow("a plain statement") << "runSql";
        QTest::newRow("a command") << "command";
        QTest::newRow("a transaction") << "transaction";
        QTest::newRow("rows read as they come") << "stream";
        QTest::newRow("a second awaited statement") << "cancellable";
    }
    void aSecondStatementOnABusyConnectionIsRefused() {
        QFETCH(QString, path);
        fl::Connection conn(QStringLiteral("pgConn"));
        conn.setParams(TestDatabase::instance().params());
        fl::Connection other(QStringLiteral("pgConnGrid"));
        other.setParams(TestDatabase::instance().params());
        TestDatabase::instance().exec("delete from t_asteptare");
        const std::function<void()> second = [&] {
            if (path == QLatin1String("dataset")) {
                fl::Dataset ds(&conn);
                ds.setSql({QStringLiteral("select * from t_asteptare")});
                ds.open();
            } else if (path == QLatin1String("runSql")) {
                fl::runSql(conn, QStringLiteral("insert into t_asteptare values (2, 'al doilea')"), {});
            } else if (path == QLatin1String("command")) {
                fl::SqlCommand c(&conn, {QStringLiteral("insert into t_asteptare values (2, 'al doilea')")});
                c.exec();
            } else if (path == QLatin1String("transaction")) {
                fl::Transaction t(conn);
            } else if (path == QLatin1String("stream")) {
                fl::RowStream rows(conn, QStringLiteral("select 1"), {});
            } else {
                fl::runCancellable(conn, QStringLiteral("insert into t_asteptare values (2, 'al doilea')"), {}, QStringLiteral("..."));
            }
        };
        QString refusal = QStringLiteral("not tried");
        bool otherWorked = false;
        QTimer::singleShot(300, [&] {
            try {
                second();
                refusal = QStringLiteral("sent");
            } catch (const fl::DbError& e) {
                refusal = e.message();
            }
            QSqlQuery q = fl::runSql(other, QStringLiteral("select 1"), {});
            otherWorked = q.next() && q.value(0).toInt() == 1;
        });
        const int changed = fl::runCancellable(
            conn, QStringLiteral("insert into t_asteptare select 1, 'primul' from pg_sleep(1.5)"), {}, QStringLiteral("Se asteapta..."));
        QCOMPARE(refusal, fl::Connection::busyMessage());
        QCOMPARE(refusal, QStringLiteral("Serverul de baze de date lucreaza inca la o operatie anterioara pe aceeasi conexiune; "
                                         "asteptati sa se termine (sau anulati-o) si incercati din nou."));
        QVERIFY(otherWorked);
        QCOMPARE(changed, 1);
        QCOMPARE(TestDatabase::instance().scalar("select string_agg(id || ' ' || nume, ',' order by id) from t_asteptare").toString(),
                 QStringLiteral("1 primul"));
        // and the connection takes the next statement as any other
        QSqlQuery q = fl::runSql(conn, QStringLiteral("select count(*) from t_asteptare"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // A window that closes the connection meanwhile (the program's end) does not pull it from
    // under the statement: it closes once the answer is read.
    void aCloseWaitsForTheStatement() {
        fl::Connection conn(QStringLiteral("pgConn"));
        conn.setParams(TestDatabase::instance().params());
        TestDatabase::instance().exec("delete from t_asteptare");
        bool openWhenClosed = false;
        QTimer::singleShot(300, [&] {
            conn.close();
            openWhenClosed = conn.isOpen();
        });
        QCOMPARE(fl::runCancellable(conn, QStringLiteral("insert into t_asteptare select 1, 'primul' from pg_sleep(1)"), {},
                                    QStringLiteral("Se asteapta...")),
                 1);
        QVERIFY(openWhenClosed);
        QVERIFY(!conn.isOpen());
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_asteptare").toInt(), 1);
    }

    // The wait window's "Anuleaza" stops the statement on the server: nothing of it is kept, and
    // the connection is free again at once.
    void aCancelledStatementLeavesNothing() {
        fl::Connection conn(QStringLiteral("pgConn"));
        conn.setParams(TestDatabase::instance().params());
        TestDatabase::instance().exec("delete from t_asteptare");
        fltest::RecordingIndicator indicator;
        indicator.cancelAfterMs = 100;
        fl::setNetCallIndicator(&indicator);
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled,
                                 fl::runCancellable(conn, QStringLiteral("insert into t_asteptare select 1, 'primul' from pg_sleep(20)"),
                                                    {}, QStringLiteral("Se asteapta serverul...")));
        fl::setNetCallIndicator(nullptr);
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(indicator.shown, QStringList{QStringLiteral("Se asteapta serverul...")});
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_asteptare").toInt(), 0);
        QSqlQuery q = fl::runSql(conn, QStringLiteral("select 1"), {});
        QVERIFY(q.next());
    }
};

QTEST_MAIN(TstStatementWait)
#include "tst_statement_wait.moc"
