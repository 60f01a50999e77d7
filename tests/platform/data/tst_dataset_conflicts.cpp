// Two operators on one row, each with a connection of his own: a post over a column the other
// changed since it was read is refused and keeps its values for a post after the refresh; changes
// to other columns merge; the old values are compared as the server compares their types; the
// program's own stamps are written on every save and never compared.
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/RowStream.h"
#include "tests/support/StatementLog.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QTime>
#include <QSqlQuery>
#include <QTest>

using fl::Dataset;
using fltest::TestDatabase;

namespace {
const QString kRefused = QStringLiteral(
    "Randul nu a mai fost gasit in tabela t_conflict: a fost modificat sau sters intre timp. Reincarcati datele.");

QString storedText(const QString& column) {
    return TestDatabase::instance().scalar(QStringLiteral("select %1::text from t_conflict where id = 1").arg(column)).toString();
}
} // namespace

class TstDatasetConflicts : public QObject {
    Q_OBJECT
    fl::Connection* m_a = nullptr;  // the first operator's program
    fl::Connection* m_b = nullptr;  // the second's

    // B's list of the rows, read before A writes.
    std::unique_ptr<Dataset> readByB() {
        auto ds = std::make_unique<Dataset>(m_b, QStringLiteral("dsConflict"));
        ds->setSql({QStringLiteral("select * from t_conflict order by id")});
        ds->setUpdateTable(QStringLiteral("t_conflict"), {QStringLiteral("id")});
        ds->open();
        return ds;
    }
    void writeAsA(const QString& sql) { fl::runSql(*m_a, sql, {}); }

private slots:
    void initTestCase() {
        m_a = new fl::Connection(QStringLiteral("opA"), this);
        m_a->setParams(TestDatabase::instance().params());
        m_b = new fl::Connection(QStringLiteral("opB"), this);
        m_b->setParams(TestDatabase::instance().params());
        TestDatabase::instance().exec(
            "create table t_conflict (id int primary key, txt varchar(20), num numeric(12,2), ts timestamp, tz timestamptz,"
            " f8 float8, f4 real, bin bytea, d date, tm time, ttz timetz, other text, stamp text)");
    }
    void init() { TestDatabase::instance().exec("delete from t_conflict"); }

    // Each case: the column's value as B read it, what A wrote there after B read it (empty: A
    // changed only another column), what B types; B's post is refused exactly when A's value
    // differs from what B read, as the server compares that type.
    void changedColumnIsComparedAsTheServerDoes_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("read");    // SQL literal
        QTest::addColumn<QString>("byA");     // SQL literal, or empty
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<bool>("refused");
        const QVariant later(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        QTest::newRow("text changed") << "txt" << "'vechi'" << "'RO-A1'" << QVariant("RO-B1") << true;
        QTest::newRow("text written again the same") << "txt" << "'vechi'" << "'vechi'" << QVariant("RO-B1") << false;
        QTest::newRow("null filled") << "txt" << "null" << "'RO-A1'" << QVariant("RO-B1") << true;
        QTest::newRow("null untouched") << "txt" << "null" << "" << QVariant("RO-B1") << false;
        QTest::newRow("value emptied") << "txt" << "'vechi'" << "null" << QVariant("RO-B1") << true;
        QTest::newRow("numeric, same number written otherwise") << "num" << "12.50" << "12.5" << QVariant("13.00") << false;
        QTest::newRow("numeric changed") << "num" << "12.50" << "12.51" << QVariant("13.00") << true;
        QTest::newRow("timestamp to the microsecond untouched")
            << "ts" << "'2026-03-01 10:00:00.123456'" << "" << later << false;
        QTest::newRow("timestamp half a millisecond") << "ts" << "'2026-03-01 10:00:00.1235'" << "" << later << false;
        QTest::newRow("timestamp a millisecond later")
            << "ts" << "'2026-03-01 10:00:00.123456'" << "'2026-03-01 10:00:00.124456'" << later << true;
        QTest::newRow("timestamptz to the microsecond untouched")
            << "tz" << "'2026-03-01 10:00:00.987654+02'" << "" << later << false;
        QTest::newRow("timestamptz the same instant written in another zone")
            << "tz" << "'2026-03-01 10:00:00+02'" << "'2026-03-01 08:00:00+00'" << later << false;
        QTest::newRow("timestamptz changed") << "tz" << "'2026-03-01 10:00:00+02'" << "'2026-03-01 10:00:01+02'" << later << true;
        QTest::newRow("double untouched") << "f8" << "0.1" << "" << QVariant(0.5) << false;
        QTest::newRow("double past its fifteenth digit") << "f8" << "0.1" << "0.30000000000000004" << QVariant(0.5) << true;
        QTest::newRow("double changed in its last bit") << "f8" << "0.1" << "0.10000000000000002" << QVariant(0.5) << true;
        QTest::newRow("real untouched") << "f4" << "1.1" << "" << QVariant(0.5) << false;
        QTest::newRow("bytes untouched") << "bin" << "'\\x00ff10'::bytea" << "" << QVariant(QByteArray("nou")) << false;
        QTest::newRow("bytes changed") << "bin" << "'\\x00ff10'::bytea" << "'\\x00ff11'::bytea" << QVariant(QByteArray("nou")) << true;
        QTest::newRow("date changed") << "d" << "'2026-03-01'" << "'2026-03-02'" << QVariant(QDate(2026, 5, 1)) << true;
        // times a QTime cannot hold: past 23:59:59.999, 24:00:00, any with its zone
        const QVariant eight(QTime(8, 0));
        QTest::newRow("time past .999 untouched") << "tm" << "'23:59:59.9999'" << "" << eight << false;
        QTest::newRow("time past .999 changed") << "tm" << "'23:59:59.9999'" << "'23:59:59.9991'" << eight << true;
        QTest::newRow("time changed by a microsecond") << "tm" << "'10:00:00.123456'" << "'10:00:00.123457'" << eight << true;
        QTest::newRow("time 24:00 untouched") << "tm" << "'24:00:00'" << "" << eight << false;
        QTest::newRow("time 24:00 made midnight") << "tm" << "'24:00:00'" << "'00:00:00'" << eight << true;
        QTest::newRow("time with zone untouched") << "ttz" << "'10:00:00+02'" << "" << eight << false;
        QTest::newRow("time with zone to the microsecond untouched") << "ttz" << "'23:59:59.999999-05:30'" << "" << eight << false;
        QTest::newRow("time with zone changed") << "ttz" << "'10:00:00+02'" << "'10:00:01+02'" << eight << true;
        QTest::newRow("time with zone, same instant in another zone") << "ttz" << "'10:00:00+02'" << "'08:00:00+00'" << eight << true;
    }
    void changedColumnIsComparedAsTheServerDoes() {
        QFETCH(QString, column);
        QFETCH(QString, read);
        QFETCH(QString, byA);
        QFETCH(QVariant, typed);
        QFETCH(bool, refused);
        TestDatabase::instance().exec(QStringLiteral("insert into t_conflict (id, %1, other) values (1, %2, 'citit')").arg(column, read));
        auto b = readByB();
        writeAsA(QStringLiteral("update t_conflict set other = 'de la A'%1 where id = 1")
                .arg(byA.isEmpty() ? QString() : QStringLiteral(", %1 = %2").arg(column, byA)));
        const QString afterA = storedText(column);
        b->setValue(column, typed);
        if (refused) {
            try {
                b->post();
                QFAIL("B's post went through");
            } catch (const fl::DbError& e) {
                QCOMPARE(e.message(), kRefused);
            }
            QCOMPARE(b->state(), Dataset::State::Edit);
            QCOMPARE(b->value(column), typed);
            QCOMPARE(storedText(column), afterA);
        } else {
            b->post();
            QCOMPARE(b->state(), Dataset::State::Browse);
            QVERIFY2(storedText(column) != afterA, qPrintable(afterA));
        }
        QCOMPARE(storedText(QStringLiteral("other")), QStringLiteral("de la A"));  // A's other column stays
    }

    // A time B saved is compared, at B's next save, by what the server stored for it.
    void timeComparedAfterASave() {
        TestDatabase::instance().exec("insert into t_conflict (id, tm, ttz) values (1, '12:00:00', '12:00:00+02')");
        auto b = readByB();
        fl::runSql(*m_b, QStringLiteral("set time zone 'Asia/Kolkata'"), {});
        b->setValue(QStringLiteral("ttz"), QTime(8, 0));
        b->setValue(QStringLiteral("tm"), QTime(23, 59, 59, 999));
        b->post();
        QCOMPARE(storedText(QStringLiteral("ttz")), QStringLiteral("08:00:00+05:30"));
        writeAsA(QStringLiteral("update t_conflict set tm = '23:59:59.9999', ttz = '08:00:00+02' where id = 1"));
        b->setValue(QStringLiteral("ttz"), QTime(9, 0));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, b->post());
        b->cancel();
        b->setValue(QStringLiteral("tm"), QTime(9, 0));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, b->post());
        b->cancel();
        QCOMPARE(storedText(QStringLiteral("ttz")), QStringLiteral("08:00:00+02"));
        QCOMPARE(storedText(QStringLiteral("tm")), QStringLiteral("23:59:59.9999"));
        // after the refresh the values A wrote are B's to change
        b->requery();
        b->setValue(QStringLiteral("ttz"), QTime(9, 0));
        b->setValue(QStringLiteral("tm"), QTime(9, 0));
        b->post();
        QCOMPARE(storedText(QStringLiteral("tm")), QStringLiteral("09:00:00"));
        fl::runSql(*m_b, QStringLiteral("reset time zone"), {});
    }

    // The refused edit is still B's after the refresh, now over A's values, and posts; A's change
    // of another column of the row stays.
    void refusedEditPostsAfterTheRefresh() {
        TestDatabase::instance().exec("insert into t_conflict (id, txt, other) values (1, 'vechi', 'citit'), (2, 'al doilea', null)");
        auto b = readByB();
        writeAsA(QStringLiteral("update t_conflict set txt = 'RO-A1', other = 'de la A' where id = 1"));
        b->setValue(QStringLiteral("txt"), QStringLiteral("RO-B1"));
        b->setValue(QStringLiteral("num"), QStringLiteral("7"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, b->post());
        // a refused edit is not posted again when the rows are read: the refresh keeps it
        b->requery();
        QCOMPARE(b->state(), Dataset::State::Edit);
        QVERIFY(b->isModified());
        QCOMPARE(b->text(QStringLiteral("txt")), QStringLiteral("RO-B1"));
        QCOMPARE(b->text(QStringLiteral("num")), QStringLiteral("7"));
        QCOMPARE(b->originalValue(QStringLiteral("txt")).toString(), QStringLiteral("RO-A1"));
        QCOMPARE(b->text(QStringLiteral("other")), QStringLiteral("de la A"));
        b->post();
        QCOMPARE(storedText(QStringLiteral("txt")), QStringLiteral("RO-B1"));
        QCOMPARE(storedText(QStringLiteral("num")), QStringLiteral("7.00"));
        QCOMPARE(storedText(QStringLiteral("other")), QStringLiteral("de la A"));
        // an edit that was not refused is posted by the refresh, as before
        b->setValue(QStringLiteral("txt"), QStringLiteral("prin refresh"));
        b->requery();
        QCOMPARE(b->state(), Dataset::State::Browse);
        QCOMPARE(storedText(QStringLiteral("txt")), QStringLiteral("prin refresh"));
    }

    // A row deleted meanwhile: the refresh says so and leaves the edit, which has nowhere to go.
    void refusedEditOfADeletedRow() {
        TestDatabase::instance().exec("insert into t_conflict (id, txt) values (1, 'vechi'), (2, 'ramane')");
        auto b = readByB();
        writeAsA(QStringLiteral("delete from t_conflict where id = 1"));
        b->setValue(QStringLiteral("txt"), QStringLiteral("RO-B1"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, b->post());
        try {
            b->requery();
            QFAIL("the refresh kept an edit of a deleted row");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Randul a fost sters intre timp de alt operator: modificarile lui nu mai pot fi salvate."));
        }
        QCOMPARE(b->state(), Dataset::State::Browse);
        QCOMPARE(b->rowCount(), 1);
        QCOMPARE(b->text(QStringLiteral("txt")), QStringLiteral("ramane"));
    }

    // The stamp is the saver's, written with every save even where it reads as his already, and
    // A's stamp meanwhile is no reason to refuse B.
    void stampsAreWrittenNeverCompared() {
        TestDatabase::instance().exec("insert into t_conflict (id, txt, stamp) values (1, 'vechi', 'QUV')");
        auto b = readByB();
        b->setStamp(QStringLiteral("stamp"), [] { return QVariant(QStringLiteral("QUV")); });
        writeAsA(QStringLiteral("update t_conflict set other = 'de la A', stamp = 'ION' where id = 1"));
        b->setValue(QStringLiteral("txt"), QStringLiteral("de la B"));
        b->post();
        QCOMPARE(storedText(QStringLiteral("txt")), QStringLiteral("de la B"));
        QCOMPARE(storedText(QStringLiteral("stamp")), QStringLiteral("QUV"));
        QCOMPARE(storedText(QStringLiteral("other")), QStringLiteral("de la A"));
        // a new row is stamped too
        b->append();
        b->setValue(QStringLiteral("id"), 2);
        b->post();
        QCOMPARE(TestDatabase::instance().scalar("select stamp from t_conflict where id = 2").toString(), QStringLiteral("QUV"));
    }

    // A password column, whichever window masks it: its old value is compared without being sent
    // (only a salted digest goes, as the server's own log shows with the statements' parameters),
    // a change by another operator meanwhile is still refused, and no export reads the column.
    void secretOldValueIsNotSent_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("insert");  // two rows holding %1, the old password
        QTest::addColumn<QString>("rows");    // the condition that reads them, in order
        QTest::newRow("web service") << "web_service" << QStringList{"web_service"} << "passw"
                                     << "(web_service, user_name, passw) values ('ws-test1', 'u', %1), ('ws-test2', 'u', %1)"
                                     << "web_service like 'ws-test%' order by web_service";
        QTest::newRow("FTP users") << "partener_ftp_user" << QStringList{"partener_ftp_user_id"} << "user_pass"
                                   << "(partener, user_name, user_pass) values ('CARMANGERIA MOLDOVEI SRL', 't52-a', %1),"
                                      " ('CARMANGERIA MOLDOVEI SRL', 't52-b', %1)"
                                   << "user_name like 't52-%' order by user_name";
    }
    void secretOldValueIsNotSent() {
        QFETCH(QString, table);
        QFETCH(QStringList, key);
        QFETCH(QString, column);
        QFETCH(QString, insert);
        QFETCH(QString, rows);
        const QString old = QStringLiteral("parola-veche-73");
        auto& db = TestDatabase::instance();
        db.exec(QStringLiteral("insert into %1 %2").arg(table, insert.arg(QStringLiteral("'") + old + QLatin1Char('\''))));
        const auto stored = [&](int row) {
            return db.scalar(QStringLiteral("select %1 from %2 where %3 offset %4 limit 1").arg(column, table, rows).arg(row)).toString();
        };
        Dataset b(m_b, QStringLiteral("dsSecret"));
        b.setSql({QStringLiteral("select * from %1 where %2").arg(table, rows)});
        b.setUpdateTable(table, key);
        b.open();
        QCOMPARE(b.rowCount(), 2);
        fltest::StatementLog log(*m_b);
        // untouched: saved
        b.setValue(column, QStringLiteral("parola-noua-1"));
        b.post();
        QCOMPARE(stored(0), QStringLiteral("parola-noua-1"));
        // changed by A meanwhile: refused
        b.next();
        QStringList where;
        for (const QString& k : key) where << QStringLiteral("%1 = '%2'").arg(k, b.text(k));
        writeAsA(QStringLiteral("update %1 set %2 = 'parola-lui-A' where %3").arg(table, column, where.join(QLatin1String(" and "))));
        b.setValue(column, QStringLiteral("parola-noua-2"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, b.post());
        b.cancel();
        QCOMPARE(stored(1), QStringLiteral("parola-lui-A"));
        const QStringList sent = log.sinceMark();
        QVERIFY(sent.join(QLatin1Char('\n')).contains(QLatin1String("parola-noua-1")));  // the log holds the values
        for (const QString& s : sent) QVERIFY2(!s.contains(old), qPrintable(s));
        // no export reads it, under its own name or another
        for (const QString& sql : {QStringLiteral("select * from %1").arg(table),
                                   QStringLiteral("select %1 as x from %2").arg(column, table)}) {
            try {
                fl::RowStream r(*m_b, sql, {}, fl::RowStream::Statements::One, QStringLiteral("fara randuri"));
                QFAIL(qPrintable(QStringLiteral("exported: ") + sql));
            } catch (const fl::DbError& e) {
                QVERIFY2(e.message().endsWith(QLatin1String(" tine o parola si nu se exporta.")), qPrintable(e.message()));
            }
        }
        db.exec(QStringLiteral("delete from %1 where %2").arg(table, rows.section(QLatin1String(" order by"), 0, 0)));
    }
};

QTEST_GUILESS_MAIN(TstDatasetConflicts)
#include "tst_dataset_conflicts.moc"
