/*
 * Runs fl::Dataset against a live server and checks what it reads and writes. Each test builds its
 * tables through the TestDatabase's own connection, works through datasets on m_conn, and then
 * checks the result twice: in the dataset, and by asking the server directly. compareWithDriver is
 * the shared yardstick. It runs the same SQL through a plain QSqlQuery on the same connection and
 * requires the names, type ids, metatypes and the printed text of every value to match. init
 * recreates t_judet with the rows Alba and Cluj before each test function, so no test depends on
 * another's writes.
 */
#include "session/TdmQuv.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VariantText.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <ctime>
#include <limits>

using fl::Dataset;
using fltest::TestDatabase;
using fltest::show;

namespace {
// Marks columns that compareWithDriver treats as timestamp without time zone.
constexpr int kTimestampOid = 1114;

// Every column type the schema uses, with the values that read back in a special way: nulls,
// empty strings, extremes, NaN and infinities, fractions of seconds that round into the next
// day, a date-time in a skipped hour, dates before Christ. (No lone double quote in here: moc
// would lose its way in the raw string.)
const char* kTypesTable = R"SQL(
drop table if exists t_tipuri;
create table t_tipuri (id integer primary key, t text, vc varchar(20), ch char(5), i2 smallint, i4 integer,
  i8 bigint, n2 numeric(14,2), n4 numeric(16,4), nn numeric, de decimal(5,1), f8 double precision, f4 real,
  b boolean, d date, ts timestamp, tz timestamptz, tm time, by bytea, o oid, mo money, js json, jb jsonb,
  x xml, iv interval);
insert into t_tipuri values
 (1, 'Ștefănescu Țăndărei îâ', 'Brașov', 'ab', -32768, 2147483647, 9223372036854775807, 1234.5, -0.005,
  123456789012345678901234.5678901, 12.3, 0.1, 1.5, true, '2026-12-10', '2026-03-29 03:30:00.123456',
  '2026-01-02 18:55:00+02', '23:59:59.9999', '\x00ff10', 4000000000, 12.34, '{"a": [1, "ș"]}', '{"b": 2}',
  '<a>ț</a>', '1 day 02:00'),
 (3, '', '', '', 0, 0, -9223372036854775808, 0, -12.34, 'NaN', -0.5, 'NaN', 'Infinity', false, 'infinity',
  '-infinity', 'infinity', '24:00:00', '', 0, 0, '[]', '{}', '', '0'),
 (4, 'x', 'y', 'z', 1, -1, 0, -0.01, 99999999.9999, 0.000001, 0, -1e300, -3.4e38, true, '0044-03-15 BC',
  '2026-10-25 03:30:00', '1890-06-01 12:00:00+00', '00:00:00.0005', '\x', 1, -5, 'null', 'null', null, '-1 mon'),
 (5, 'a''b' || chr(34) || 'c\d', 'ăâîșț', '12345', 7, 8, 9, 10.10, 0.1000, 5, 1, 1e-300, 1e-45, false, '0999-01-01',
  '2026-06-30 23:59:59.9996', '2026-06-30 23:59:59.9996+00', '12:00:00', 'abc', 4294967295, 1000000,
  '"x"', '"y"', '<b/>', '1 year');
insert into t_tipuri (id) values (2);
)SQL";
} // namespace

// Tests run against the live server through m_conn. Helper methods build the yardstick and the
// common t_judet dataset.
class TstDataset : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

    // Compares every value of the dataset (its first `columns`) with what the driver itself gives
    // for the same statement, types and nulls included.
    void compareWithDriver(const Dataset& ds, const QString& sql, int columns = -1) {
        // The check uses the dataset's own connection, so the session's TimeZone and open
        // transaction apply to both reads.
        QSqlQuery q(m_conn->database());
        // HighPrecision makes numerics come back as text, so digits beyond a double are compared
        // too.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        const QSqlRecord rec = q.record();
        // The metadata is compared for every column before any value. The type names carry the
        // column name, so a failure says which column it was.
        QCOMPARE(ds.fieldCount(), rec.count());
        for (int c = 0; c < rec.count(); ++c) {
            QCOMPARE(ds.field(c).name, rec.fieldName(c));
            QCOMPARE(ds.field(c).pgType, rec.field(c).typeID());
            QCOMPARE(QString::fromLatin1(ds.field(c).type.name()) + QLatin1Char(' ') + rec.fieldName(c),
                     QString::fromLatin1(rec.field(c).metaType().name()) + QLatin1Char(' ') + rec.fieldName(c));
        }
        // A negative count compares all columns. A smaller count skips trailing computed columns
        // that keep their earlier value after an edit.
        const int n = columns < 0 ? rec.count() : columns;
        int row = 0;
        while (q.next()) {
            QVERIFY2(row < ds.rowCount(), "the driver reads more rows");
            for (int c = 0; c < n; ++c) {
                QVariant expected = q.value(c);
                // Only non-null QDateTime values of timestamp-without-zone columns are adjusted.
                if (rec.field(c).typeID() == kTimestampOid && expected.typeId() == QMetaType::QDateTime && !expected.isNull()) {
                    // a timestamp without time zone is its wall clock, held with no zone; a time the
                    // local clock skips, which the driver cannot hold, is read as the server prints it
                    const QDateTime d = expected.toDateTime();
                    if (d.isValid()) {
                        // The driver reads the wall clock as local time. Re-tagging the same date
                        // and time as UTC matches the dataset's zone-less value.
                        expected = QDateTime(d.date(), d.time(), Qt::UTC);
                    } else if (ds.valueAt(row, c).toDateTime().isValid()) {
                        QSqlQuery t(m_conn->database());
                        // Re-runs the statement as a subquery, casting just this column to text
                        // and skipping to the current row.
                        QVERIFY(t.exec(QStringLiteral("select (s.%1)::text from (%2) s offset %3 limit 1").arg(rec.fieldName(c), sql).arg(row)));
                        QVERIFY(t.next());
                        // The server prints "YYYY-MM-DD hh:mm:ss.fff". Replacing the space with T
                        // and appending Z turns it into an ISO date-time in UTC.
                        expected = QDateTime::fromString(t.value(0).toString().replace(QLatin1Char(' '), QLatin1Char('T')) + QLatin1Char('Z'),
                                                         Qt::ISODateWithMs);
                    }
                }
                // Comparing show() text catches type differences as well as value differences.
                const QString ours = show(ds.valueAt(row, c)), driver = show(expected);
                if (ours != driver)
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: %3, the driver gives %4")
                                         .arg(row).arg(rec.fieldName(c), ours, driver)));
            }
            ++row;
        }
        // Also fails when the driver reads fewer rows than the dataset holds.
        QCOMPARE(row, ds.rowCount());
    }

    void setSessionZone(const QString& zone) {
        // With false as the last argument the setting lasts for the session, not just the current
        // transaction. The zone name is bound and not spliced into the SQL.
        fl::runSql(*m_conn, QStringLiteral("select set_config('TimeZone', :z, false)"), {{QStringLiteral("z"), zone}});
    }

    // Opens an editable dataset keyed on judet and ordered by it, so Alba is row 0 and Cluj is row
    // 1 after init.
    std::unique_ptr<Dataset> judete() {
        auto ds = std::make_unique<Dataset>(m_conn, QStringLiteral("dsT"));
        ds->setSql({QStringLiteral("select *"), QStringLiteral("from t_judet"), QStringLiteral("order by judet")});
        ds->setUpdateTable(QStringLiteral("t_judet"), {QStringLiteral("judet")});
        ds->open();
        return ds;
    }

private slots:
    void initTestCase() {
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
    }

    void init() {
        // Alba has suma 12.3456 and Cluj has none. activ, creat and nr_doc have server defaults
        // that the tests rely on.
        TestDatabase::instance().exec(
            "drop table if exists t_judet;"
            "create table t_judet (judet varchar(50) primary key, cod varchar(2),"
            " suma numeric(24,4), activ boolean not null default true, creat date default date '2026-01-02',"
            " nr_doc integer not null default 0);"
            "insert into t_judet (judet, cod, suma, nr_doc) values ('Alba','AB',12.3456, 7), ('Cluj','CJ',null, 3);");
    }

    // The posted row shows activ and creat as the server filled them, though the test never set
    // them.
    void insertShowsServerDefaults() {
        auto ds = judete();
        ds->append();
        QCOMPARE(ds->state(), Dataset::State::Insert);
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
        ds->setValue(QStringLiteral("suma"), fl::Decimal::parse("1234567890123456.7891")->toVariant());
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("activ")).toBool(), true);
        QCOMPARE(ds->value(QStringLiteral("creat")).toDate(), QDate(2026, 1, 2));
        // 20 significant digits survive the round trip: no double on the way
        QCOMPARE(ds->decimal(QStringLiteral("suma"))->toString(), QStringLiteral("1234567890123456.7891"));
        QCOMPARE(TestDatabase::instance().scalar("select suma::text from t_judet where judet='Iasi'").toString(),
                 QStringLiteral("1234567890123456.7891"));
    }

    // The update must find the row by its original key Alba and write only judet, so the counter
    // set meanwhile stays at 8.
    void updateWritesOnlyChangedColumnsByOriginalKey() {
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Alba")));
        // the server moves a counter meanwhile; a stale write-back would undo it
        TestDatabase::instance().exec("update t_judet set nr_doc = 8 where judet = 'Alba'");
        ds->edit();
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba Iulia"));
        QVERIFY(ds->isModified());
        QCOMPARE(ds->originalValue(QStringLiteral("judet")).toString(), QStringLiteral("Alba"));
        ds->post();
        auto& t = TestDatabase::instance();
        // No Alba is left, so the update found the row by its old key rather than adding a new
        // one.
        QCOMPARE(t.scalar("select count(*) from t_judet where judet = 'Alba'").toInt(), 0);
        QCOMPARE(t.scalar("select nr_doc from t_judet where judet = 'Alba Iulia'").toInt(), 8);
        QCOMPARE(ds->value(QStringLiteral("nr_doc")).toInt(), 8);  // returned row shown at once
    }

    // Cluj is deleted behind the dataset's back; the update then matches no row and must throw.
    void vanishedRowIsAnErrorNotASilentSuccess() {
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
        TestDatabase::instance().exec("delete from t_judet where judet = 'Cluj'");
        ds->edit();
        ds->setValue(QStringLiteral("cod"), QStringLiteral("XX"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->post());
        QCOMPARE(ds->state(), Dataset::State::Edit);  // the operator's edit is kept
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("XX"));
        ds->cancel();
        // Deleting the vanished row is refused in the same way.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->remove());
    }

    void serverErrorCarriesServerText() {
        auto ds = judete();
        ds->append();
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba"));  // duplicate key
        try {
            ds->post();
            QFAIL("duplicate key accepted");
        } catch (const fl::DbError& e) {
            // The server's constraint name in the message shows that the server's text was passed
            // through.
            QVERIFY2(e.message().contains(QStringLiteral("t_judet_pkey")), qPrintable(e.message()));
        }
        QCOMPARE(ds->state(), Dataset::State::Insert);
        // too long for varchar(2): refused here, and the row stays to be mended
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->setValue(QStringLiteral("cod"), QStringLiteral("ABC")));
        // An unused key lets the same pending row post.
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Bihor"));
        ds->post();
        QCOMPARE(ds->state(), Dataset::State::Browse);

        // A dataset without an update table, over a missing table: the error names the table.
        Dataset bad(m_conn, QStringLiteral("bad"));
        bad.setSql({QStringLiteral("select * from no_such_table")});
        try {
            bad.open();
            QFAIL("missing table opened");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_table")), qPrintable(e.message()));
        }
    }

    void cancelAndDelete() {
        auto ds = judete();
        // Cancelling an appended row takes it out and emits rowRemoved once.
        QSignalSpy removed(ds.get(), &Dataset::rowRemoved);
        ds->append();
        QCOMPARE(ds->rowCount(), 3);
        ds->cancel();
        QCOMPARE(ds->rowCount(), 2);
        QCOMPARE(removed.count(), 1);
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Alba")));
        ds->remove();
        QCOMPARE(ds->rowCount(), 1);
        // remove deletes on the server too, leaving one row there.
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_judet").toInt(), 1);
    }

    // What another session changed meanwhile, and the row that is current after the re-read.
    void requeryKeepsCurrentRowByKey_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "Cluj" << "" << 2 << "Cluj";
        // Arad and Bacau sort before Cluj and push it from row 1 to row 3, yet it stays current.
        QTest::newRow("rows before it") << "Cluj" << "insert into t_judet (judet) values ('Arad'), ('Bacau')" << 4 << "Cluj";
        // its old place now holds another row
        QTest::newRow("first row pushed down") << "Alba" << "insert into t_judet (judet) values ('Aaa')" << 3 << "Alba";
        QTest::newRow("rows after it gone") << "Alba" << "delete from t_judet where judet = 'Cluj'" << 1 << "Alba";
        // gone itself: the row at its place, the last when none is there
        QTest::newRow("deleted") << "Alba" << "delete from t_judet where judet = 'Alba'" << 1 << "Cluj";
        // Cluj was row 1, which no longer exists, so the last row, Alba, becomes current.
        QTest::newRow("deleted, last") << "Cluj" << "delete from t_judet where judet = 'Cluj'" << 1 << "Alba";
    }
    void requeryKeepsCurrentRowByKey() {
        QFETCH(QString, current);
        QFETCH(QString, change);
        QFETCH(int, rows);
        QFETCH(QString, expected);
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), current));
        if (!change.isEmpty()) TestDatabase::instance().exec(change);
        ds->requery();
        QCOMPARE(ds->rowCount(), rows);
        QCOMPARE(ds->text(QStringLiteral("judet")), expected);
    }

    // onNewRecord runs inside append. A beforePost that throws fl::Abort stops the post, the Abort
    // reaches the caller and the row stays in Insert.
    void newRowHookAndBeforePostAbort() {
        auto ds = judete();
        ds->onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("cod"), QStringLiteral("NN")); };
        ds->beforePost = [](Dataset& d) {
            if (d.isNull(QStringLiteral("judet"))) throw fl::Abort{};
        };
        ds->append();
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("NN"));
        bool aborted = false;
        try {
            ds->post();
        } catch (const fl::Abort&) {
            aborted = true;
        }
        QVERIFY(aborted);
        QCOMPARE(ds->state(), Dataset::State::Insert);
    }

    // Values set by onNewRecord count as defaults: the row is neither modified nor pending until
    // the operator changes something.
    void defaultsOfANewRowAreNoChange() {
        auto ds = judete();
        ds->onNewRecord = [](Dataset& d) {
            d.setValue(QStringLiteral("cod"), QStringLiteral("NN"));
            d.setValue(QStringLiteral("activ"), false);
        };
        ds->append();
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("NN"));
        QVERIFY(!ds->isModified());
        QVERIFY(!ds->hasPendingRow());
        ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
        QVERIFY(ds->isModified());
        QVERIFY(ds->hasPendingRow());
        // the defaults go in with the typed row
        ds->post();
        // cod and activ concatenated: "NN" followed by "false".
        QCOMPARE(TestDatabase::instance().scalar("select cod || activ::text from t_judet where judet = 'Iasi'").toString(),
                 QStringLiteral("NNfalse"));
        // an edit is pending as soon as it starts, changed or not
        ds->edit();
        QVERIFY(!ds->isModified());
        QVERIFY(ds->hasPendingRow());
    }

    // However a dataset lets go of its row (closed, read again, given other SQL, asked for a new
    // row), a changed row is posted, a failing one stays with the server's message, an untouched
    // one goes.
    void pendingRowIsPostedOrDroppedNeverLost_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("row");
        // Four ways of letting go times five row states gives 20 rows.
        for (const char* how : {"close", "requery", "setSql", "append"})
            for (const char* row : {"untouched new", "typed new", "refused new", "typed edit", "unchanged edit"})
                QTest::addRow("%s, %s", how, row) << QString::fromLatin1(how) << QString::fromLatin1(row);
    }

    void pendingRowIsPostedOrDroppedNeverLost() {
        QFETCH(QString, how);
        QFETCH(QString, row);
        auto& t = TestDatabase::instance();
        auto ds = judete();
        // Every new row gets cod NN, so "untouched new" has values yet is not pending.
        ds->onNewRecord = [](Dataset& d) { d.setValue(QStringLiteral("cod"), QStringLiteral("NN")); };
        if (row.endsWith(QLatin1String("new"))) {
            ds->append();
            if (row == QLatin1String("typed new")) ds->setValue(QStringLiteral("judet"), QStringLiteral("Iasi"));
            // Alba already exists, so the server refuses this row when it is posted.
            if (row == QLatin1String("refused new")) ds->setValue(QStringLiteral("judet"), QStringLiteral("Alba"));
        } else {
            QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
            ds->edit();
            if (row == QLatin1String("typed edit")) ds->setValue(QStringLiteral("cod"), QStringLiteral("XY"));
        }
        // The state and SQL are kept to show that a refused row leaves both unchanged.
        const Dataset::State before = ds->state();
        const QStringList sql = ds->sqlLines();
        // These are the four ways the dataset lets go of its current row.
        const auto letGo = [&] {
            if (how == QLatin1String("close")) ds->close();
            else if (how == QLatin1String("requery")) ds->requery();
            else if (how == QLatin1String("setSql")) ds->setSql({QStringLiteral("select * from t_judet order by cod")});
            else ds->append();
        };
        if (row == QLatin1String("refused new")) {
            try {
                letGo();
                QFAIL("a refused row was let go");
            } catch (const fl::DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("t_judet_pkey")), qPrintable(e.message()));
            }
            // the window stays where it was: open, the row in insert with what was typed
            QVERIFY(ds->isOpen());
            QCOMPARE(ds->state(), before);
            QCOMPARE(ds->text(QStringLiteral("judet")), QStringLiteral("Alba"));
            QCOMPARE(ds->sqlLines(), sql);
            // Still two rows: the refused insert did not go in.
            QCOMPARE(t.scalar("select count(*) from t_judet").toInt(), 2);
            return;
        }
        letGo();
        // Iasi exists only when a typed new row was posted.
        QCOMPARE(t.scalar("select count(*) from t_judet where judet = 'Iasi'").toInt(), row == QLatin1String("typed new") ? 1 : 0);
        QCOMPARE(t.scalar("select count(*) from t_judet").toInt(), row == QLatin1String("typed new") ? 3 : 2);
        // Cluj's cod changes only after a typed edit; an unchanged edit writes nothing.
        QCOMPARE(t.scalar("select cod from t_judet where judet = 'Cluj'").toString(),
                 row == QLatin1String("typed edit") ? QStringLiteral("XY") : QStringLiteral("CJ"));
        // requery ends in Browse with the server's row count, append starts a new row on top of
        // it, and close and setSql leave the dataset closed.
        if (how == QLatin1String("requery")) {
            QCOMPARE(ds->state(), Dataset::State::Browse);
            QCOMPARE(ds->rowCount(), t.scalar("select count(*) from t_judet").toInt());
        } else if (how == QLatin1String("append")) {
            QCOMPARE(ds->state(), Dataset::State::Insert);
            QCOMPARE(ds->rowCount(), t.scalar("select count(*) from t_judet").toInt() + 1);
        } else {
            QVERIFY(!ds->isOpen());
        }
    }

    void readOnlyAndMovingWhileEditing() {
        Dataset ro(m_conn, QStringLiteral("ro"));
        ro.setSql({QStringLiteral("select * from t_judet order by judet")});
        ro.open();
        // A dataset without an update table refuses edit.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ro.edit());
        auto ds = judete();
        ds->edit();
        ds->setValue(QStringLiteral("cod"), QStringLiteral("ZZ"));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->setCurrentRow(1));  // no silent drop of the edit
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("ZZ"));
    }

    // A caller that changed the table itself gives the rows their new values and keeps those its
    // new statement returns: the dataset then holds what reading again would give, never while a
    // row is being edited.
    void heldRowsTakeWhatTheTableNowHolds() {
        // These extra rows make the held rows Alba, Cluj, Dolj and Iasi, in rows 0 to 3.
        TestDatabase::instance().exec("insert into t_judet (judet, cod, activ) values ('Dolj', 'DJ', false), ('Iasi', 'IS', true)");
        auto ds = judete();
        QVERIFY(ds->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
        ds->edit();
        ds->setValue(QStringLiteral("cod"), QStringLiteral("ZZ"));
        const int activ = ds->fieldIndex(QStringLiteral("activ")), suma = ds->fieldIndex(QStringLiteral("suma"));
        // Both calls are refused while an edit is pending, and the typed value stays.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->setHeldValue(0, activ, false));
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds->keepHeldRows(ds->sqlLines(), [](int) { return true; }));
        QCOMPARE(ds->text(QStringLiteral("cod")), QStringLiteral("ZZ"));
        ds->cancel();
        // Alba leaves, Dolj comes in; Cluj's sum goes from NULL to a value
        TestDatabase::instance().exec("update t_judet set activ = (judet <> 'Alba'), suma = case when judet = 'Cluj' then 5.5 else suma end");
        // This mirrors the server's update: Alba becomes inactive, Cluj gets suma as numeric(24,4)
        // prints it, and Dolj becomes active.
        ds->setHeldValue(0, activ, false);
        ds->setHeldValue(1, suma, QStringLiteral("5.5000"));
        ds->setHeldValue(2, activ, true);
        QSignalSpy reset(ds.get(), &Dataset::rowsReset);
        const QStringList lines{QStringLiteral("select * from t_judet"), QStringLiteral("where activ"), QStringLiteral("order by judet")};
        QList<int> asked;
        // The predicate is asked once per held row, in order, and keeps those still active: Cluj,
        // Dolj and Iasi.
        ds->keepHeldRows(lines, [&](int row) {
            asked << row;
            return ds->valueAt(row, activ).toBool();
        });
        QCOMPARE(asked, QList<int>({0, 1, 2, 3}));
        QCOMPARE(reset.count(), 1);
        // Cluj was row 1; with Alba dropped it is row 0, and it stays current.
        QCOMPARE(ds->currentRow(), 0);
        QCOMPARE(ds->sqlLines(), lines);
        // The held rows must equal a fresh read, both before and after an actual requery.
        compareWithDriver(*ds, lines.join(QLatin1Char(' ')));
        ds->requery();
        compareWithDriver(*ds, lines.join(QLatin1Char(' ')));
    }

    // Repeated column names: value(int) reads by position, while fieldIndex by name finds the
    // first match, index 3.
    void repeatedNamesReadByPosition() {
        Dataset ds(m_conn, QStringLiteral("dup"));
        ds.setSql({QStringLiteral("select 1 as id_traducere, 2 as id_traducere, :p::text as p,"),
                   QStringLiteral("       'unu' as den, 2.50 as den")});
        // The parameter travels as a value, so the table keeps its two rows.
        ds.setParam(QStringLiteral("p"), QStringLiteral("x'; drop table t_judet; --"));
        ds.open();
        QCOMPARE(ds.fieldCount(), 5);
        QCOMPARE(ds.value(0).toInt(), 1);
        QCOMPARE(ds.value(1).toInt(), 2);
        QCOMPARE(ds.fieldIndex(QStringLiteral("den")), 3);
        QCOMPARE(ds.value(QStringLiteral("den")).toString(), QStringLiteral("unu"));
        // The numeric literal reads as text and keeps its scale: "2.50", not 2.5.
        QCOMPARE(show(ds.value(4)), QStringLiteral("QString \"2.50\""));
        QCOMPARE(ds.text(QStringLiteral("p")), QStringLiteral("x'; drop table t_judet; --"));
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_judet").toInt(), 2);
    }

    void everyTypeReadsAsTheDriverReadsIt() {
        TestDatabase::instance().exec(QString::fromUtf8(kTypesTable));
        // The old TZ is saved and restored at the end. With it unset, qunsetenv is used, because
        // qputenv with an empty value would leave TZ set but empty.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Bucharest");
        // tzset makes the C library, and so the driver's local time, take the new TZ.
        // Europe/Bucharest has a skipped hour.
        tzset();
        const QString types = QStringLiteral("select * from t_tipuri order by id");
        // fractions of a second around every rounding edge, in times and in date-times
        const QString fractions = QStringLiteral(
            "select i, time '12:34:56' + i * interval '1 microsecond' as tm,\n"
            "       timestamp '2026-06-30 23:59:59' + i * interval '1 microsecond' as ts,\n"
            "       timestamptz '2026-06-30 23:59:59+00' + i * interval '1 microsecond' as tz\n"
            "  from (select generate_series(0, 999999, 37) union select generate_series(999000, 999999)\n"
            "        union select g * 1000 + 500 from generate_series(0, 999) g) s(i)\n"
            " order by i");
        // the system's own identifier types, for what they read as
        const QString identifiers = QStringLiteral(
            "select 'int4in'::regproc as rp, '4000000000'::xid as xi, '6'::cid as ci, 4000000000::oid as o,\n"
            "       'pg_class'::regclass as rc, null::regproc as rp0, null::xid as xi0, null::cid as ci0, null::oid as o0,\n"
            "       pg_sleep(0) as v");
        // The same three statements run in four session zones, two of them with half-hour offsets.
        // The fraction query covers microseconds in steps of 37, the last thousand, and every
        // value ending in 500, where rounding to milliseconds changes.
        for (const QString& zone : {QStringLiteral("UTC"), QStringLiteral("Europe/Bucharest"),
                                    QStringLiteral("Asia/Kolkata"), QStringLiteral("America/St_Johns")}) {
            setSessionZone(zone);
            for (const QString& sql : {types, fractions, identifiers}) {
                Dataset ds(m_conn, QStringLiteral("dsTipuri"));
                ds.setSql({sql});
                ds.open();
                compareWithDriver(ds, sql);
                // Since each statement runs four times, the zone is printed once a comparison has
                // failed.
                if (QTest::currentTestFailed()) qWarning("session time zone %s", qPrintable(zone));
            }
        }
        setSessionZone(QStringLiteral("UTC"));
        qputenv("TZ", oldTz);
        if (oldTz.isEmpty()) qunsetenv("TZ");
        tzset();
    }

    void editInsertDeleteRequeryOnKeptRows() {
        TestDatabase::instance().exec(QString::fromUtf8(kTypesTable));
        const QString sql = QStringLiteral("select t.*, upper(t.t) as mare from t_tipuri t order by id");
        Dataset ds(m_conn, QStringLiteral("dsTipuri"));
        ds.setSql({sql});
        ds.setUpdateTable(QStringLiteral("t_tipuri"), {QStringLiteral("id")});
        ds.open();
        // Metadata is still compared for every column, but values only for the table's columns
        // after the edits below.
        const int tableColumns = ds.fieldCount() - 1;  // "mare" is computed: it keeps what the row had
        compareWithDriver(ds, sql);

        struct Find {
            const char* field;
            QVariant value;
            int row;
        };
        // Each search starts from row 0. Ids 1 to 5 sit in rows 0 to 4, so id 3 is row 2. The text
        // "1234.50" matches the numeric 1234.5, and "nimic" is in no row.
        for (const Find& f : {Find{"id", 3, 2}, Find{"n2", QStringLiteral("1234.50"), 0}, Find{"d", QDate(2026, 12, 10), 0},
                              Find{"i8", qlonglong(std::numeric_limits<qlonglong>::min()), 2}, Find{"vc", QStringLiteral("ăâîșț"), 4},
                              Find{"by", QByteArray("abc"), 4}, Find{"t", QStringLiteral("nimic"), -1}}) {
            ds.first();
            QCOMPARE(ds.locate(QString::fromLatin1(f.field), f.value), f.row >= 0);
            if (f.row >= 0) QCOMPARE(ds.currentRow(), f.row);
        }

        ds.first();
        const QVariant mare = ds.value(QStringLiteral("mare"));
        ds.edit();
        ds.setValue(QStringLiteral("t"), QStringLiteral("Oțelu Roșu"));
        ds.setValue(QStringLiteral("n2"), QStringLiteral("99.99"));
        ds.setValue(QStringLiteral("d"), QDate(2027, 1, 31));
        ds.setValue(QStringLiteral("by"), QByteArray("\x01\x02", 2));
        ds.post();
        // "mare" keeps the upper-cased text the row had before the edit, not one computed from the
        // new t.
        compareWithDriver(ds, sql, tableColumns);
        QCOMPARE(show(ds.value(QStringLiteral("mare"))), show(mare));

        ds.next();  // the row of nulls; a computed column may hold what the form put there
        ds.edit();
        ds.setValue(QStringLiteral("mare"), 5);
        ds.setValue(QStringLiteral("vc"), QStringLiteral("nou"));
        ds.post();
        compareWithDriver(ds, sql, tableColumns);
        QCOMPARE(show(ds.value(QStringLiteral("mare"))), QStringLiteral("int 5"));

        ds.append();
        // Id 10 sorts last, so the row count becomes 6.
        ds.setValue(QStringLiteral("id"), 10);
        ds.setValue(QStringLiteral("t"), QStringLiteral("adăugat"));
        ds.setValue(QStringLiteral("n4"), QStringLiteral("1.5"));
        ds.post();
        QCOMPARE(ds.rowCount(), 6);
        compareWithDriver(ds, sql, tableColumns);
        QCOMPARE(ds.text(QStringLiteral("n4")), QStringLiteral("1.5000"));  // as the server stored it

        QVERIFY(ds.locate(QStringLiteral("id"), 3));
        // Removes id 3. A cancelled append afterwards must leave the rows as the server has them.
        ds.remove();
        compareWithDriver(ds, sql, tableColumns);
        ds.append();
        ds.cancel();
        compareWithDriver(ds, sql, tableColumns);

        QVERIFY(ds.locate(QStringLiteral("id"), 4));
        // Id 0 sorts first and pushes id 4 down one row; requery keeps id 4 current by its key.
        TestDatabase::instance().exec("insert into t_tipuri (id, t) values (0, 'primul')");
        ds.requery();
        QCOMPARE(ds.value(QStringLiteral("id")).toInt(), 4);
        // After a re-read "mare" is computed again, so all columns are compared.
        compareWithDriver(ds, sql);
    }

    void boundParametersReadBack() {
        Dataset ds(m_conn, QStringLiteral("dsParam"));
        ds.setSql({QStringLiteral("select :txt::text as a, :n::numeric as b, :d::date as c, :flag::boolean as e,"),
                   QStringLiteral("       :i::int as f, :nul::text as g, :dt::timestamptz as h, :dt::timestamp as k,"),
                   QStringLiteral("       '{\"a\": 1}'::jsonb ? 'a' as has_a, :txt = 'x' as same")});
        // Quotes, a comment marker, a semicolon and a question mark must all pass through as data.
        const QString text = QStringLiteral("Ion's \"vila\" -- ș; drop table t_judet; ?");
        const QDateTime dt(QDate(2026, 1, 2), QTime(18, 55, 1, 250));
        ds.setParam(QStringLiteral("txt"), text);
        // The Decimal keeps its four decimals, and the numeric reads back as "12.3400".
        ds.setParam(QStringLiteral("n"), QVariant::fromValue(*fl::Decimal::parse("12.3400")));
        ds.setParam(QStringLiteral("d"), QDate(2026, 12, 10));
        ds.setParam(QStringLiteral("flag"), true);
        ds.setParam(QStringLiteral("i"), -7);
        ds.setParam(QStringLiteral("nul"), QVariant());
        ds.setParam(QStringLiteral("dt"), dt);
        // The session zone differs only while the statement runs. h still gives the same instant,
        // and k keeps the wall clock that was bound.
        setSessionZone(QStringLiteral("America/St_Johns"));
        ds.open();
        setSessionZone(QStringLiteral("UTC"));
        QCOMPARE(ds.text(QStringLiteral("a")), text);
        QCOMPARE(ds.text(QStringLiteral("b")), QStringLiteral("12.3400"));
        QCOMPARE(ds.value(QStringLiteral("c")).toDate(), QDate(2026, 12, 10));
        QCOMPARE(ds.value(QStringLiteral("e")).toBool(), true);
        QCOMPARE(ds.value(QStringLiteral("f")).toInt(), -7);
        QVERIFY(ds.isNull(QStringLiteral("g")));
        QCOMPARE(ds.value(QStringLiteral("h")).toDateTime(), dt);             // the same instant
        QCOMPARE(ds.value(QStringLiteral("k")).toDateTime().time(), dt.time());  // the wall clock as set
        QCOMPARE(ds.value(QStringLiteral("has_a")).toBool(), true);             // "?" is the server's operator
        // The one named parameter bound twice gives the same text in both places, so the
        // comparison with 'x' is false.
        QCOMPARE(ds.value(QStringLiteral("same")).toBool(), false);
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from t_judet").toInt(), 2);
    }

    void failedReadLeavesRowsAndSession() {
        Dataset ds(m_conn, QStringLiteral("dsImpartire"));
        // The division fails only at i = n. With n = 9000, outside 1 to 5000, every row is read.
        ds.setSql({QStringLiteral("select i, 100000 / (:n - i) as q from generate_series(1, 5000) i")});
        ds.setParam(QStringLiteral("n"), 9000);
        ds.open();
        QCOMPARE(ds.rowCount(), 5000);
        ds.setCurrentRow(10);
        // the server fails after sending rows: an error, never a shorter list
        ds.setParam(QStringLiteral("n"), 4000);
        try {
            ds.requery();
            QFAIL("division by zero read as rows");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("22012"));
            // The message comes without the severity prefix and without the state code at its end.
            QVERIFY2(!e.message().startsWith(QLatin1String("ERROR")) && !e.message().endsWith(QLatin1String("(22012)")),
                     qPrintable(e.message()));
        }
        QCOMPARE(ds.rowCount(), 5000);
        QCOMPARE(ds.currentRow(), 10);
        // Row 10 holds i = 11, so q is 100000 / 8989 = 11 in integer division.
        QCOMPARE(ds.value(QStringLiteral("q")).toInt(), 100000 / (9000 - 11));
        Dataset closed(m_conn, QStringLiteral("dsInchis"));
        closed.setSql(ds.sqlLines());
        // n = 10 fails at the tenth row, and a closed dataset stays closed.
        closed.setParam(QStringLiteral("n"), 10);
        QVERIFY_THROWS_EXCEPTION(fl::DbError, closed.open());
        QVERIFY(!closed.isOpen());
        QCOMPARE(fl::runSql(*m_conn, QStringLiteral("select 1"), {}).next(), true);  // the session goes on

        // a forward-only query of the driver left half read does not stand in the way
        QSqlQuery unread = fl::runSql(*m_conn, QStringLiteral("select generate_series(1, 100000)"), {});
        QVERIFY(unread.next());
        ds.setParam(QStringLiteral("n"), 9000);
        ds.requery();
        QCOMPARE(ds.rowCount(), 5000);

        // and the rows come from the connection's own session, its transaction included
        auto judet = judete();
        {
            // Inside the transaction, requery sees the uncommitted insert. Once the block ends the
            // row is gone, and the count is 2 again.
            fl::Transaction t(*m_conn);
            fl::SqlCommand ins(m_conn, {QStringLiteral("insert into t_judet (judet) values ('Vaslui')")});
            ins.exec();
            judet->requery();
            QCOMPARE(judet->rowCount(), 3);
        }
        judet->requery();
        QCOMPARE(judet->rowCount(), 2);
    }

    // Statements sent together read as open() and requery() read, on two connections at once: the
    // types as the driver gives them, bound values, an open dataset's current row kept by its key,
    // a pending edit posted before anything is sent, a login still running waited for.
    void openTogetherReadsAsOpenAndRequeryDo() {
        auto& t = TestDatabase::instance();
        t.exec(QString::fromUtf8(kTypesTable));
        fl::Connection other(QStringLiteral("conQuv"));
        other.setParams(t.params());
        // The second connection logs in in the background; openTogether must wait for that login.
        other.openInBackground();
        const QString types = QStringLiteral("select * from t_tipuri order by id");
        Dataset tipuri(m_conn, QStringLiteral("dsTipuri"));
        tipuri.setSql({types});
        Dataset bound(&other, QStringLiteral("dsParam"));
        bound.setSql({QStringLiteral("select :txt::text as a, :nul::text as b, :empty::text as c, :d::date as d;")});
        bound.setParam(QStringLiteral("txt"), QStringLiteral("Ion's \"vila\" -- ș; drop table t_judet"));
        bound.setParam(QStringLiteral("nul"), QVariant());
        bound.setParam(QStringLiteral("empty"), QString(""));
        bound.setParam(QStringLiteral("d"), QDate(2026, 12, 10));
        auto kept = judete();
        QVERIFY(kept->locate(QStringLiteral("judet"), QStringLiteral("Cluj")));
        auto edited = judete();
        QVERIFY(edited->locate(QStringLiteral("judet"), QStringLiteral("Alba")));
        edited->edit();
        edited->setValue(QStringLiteral("cod"), QStringLiteral("XX"));
        // Added after kept located Cluj: kept reads four rows and still has Cluj as current.
        t.exec("insert into t_judet (judet) values ('Arad'), ('Bacau')");
        QSignalSpy opened(&tipuri, &Dataset::opened);

        // One call serves four datasets over two connections, including one with a pending edit.
        fl::openTogether({&tipuri, &bound, kept.get(), edited.get()});
        compareWithDriver(tipuri, types);
        // tipuri emits opened once, as a plain open would.
        QCOMPARE(opened.count(), 1);
        QCOMPARE(bound.text(QStringLiteral("a")), QStringLiteral("Ion's \"vila\" -- ș; drop table t_judet"));
        QVERIFY(bound.isNull(QStringLiteral("b")));
        QVERIFY(!bound.isNull(QStringLiteral("c")));
        QCOMPARE(bound.value(QStringLiteral("d")).toDate(), QDate(2026, 12, 10));
        QCOMPARE(kept->rowCount(), 4);
        QCOMPARE(kept->text(QStringLiteral("judet")), QStringLiteral("Cluj"));
        // The pending edit was posted first: the dataset is in Browse and the server has XX.
        QCOMPARE(edited->state(), Dataset::State::Browse);
        QCOMPARE(edited->text(QStringLiteral("cod")), QStringLiteral("XX"));
        QCOMPARE(t.scalar("select cod from t_judet where judet = 'Alba'").toString(), QStringLiteral("XX"));
        QCOMPARE(t.scalar("select count(*) from t_judet").toInt(), 4);
        // both connections serve one statement at a time again
        QCOMPARE(fl::runSql(*m_conn, QStringLiteral("select 1"), {}).next(), true);
        QCOMPARE(fl::runSql(other, QStringLiteral("select 1"), {}).next(), true);
    }

    // The first failure in the list's order is thrown once every answer is in: the datasets before
    // it read, the others as they were, both connections usable at once. A login that fails stops
    // everything before a statement leaves.
    void openTogetherStopsAtTheFirstFailure() {
        auto& t = TestDatabase::instance();
        fl::Connection other(QStringLiteral("conQuv"));
        other.setParams(t.params());
        auto before = judete();
        Dataset failing(m_conn, QStringLiteral("dsImpartire"));
        failing.setSql({QStringLiteral("select 1 / (:n - 1) as q")});
        // n = 1 divides by zero in the second dataset of the list.
        failing.setParam(QStringLiteral("n"), 1);
        auto after = judete();
        Dataset missing(&other, QStringLiteral("dsLipsa"));
        missing.setSql({QStringLiteral("select * from t_nu_exista")});
        Dataset closedAfter(&other, QStringLiteral("dsInchis"));
        closedAfter.setSql({QStringLiteral("select 1 as x")});
        // A row added after the datasets opened: before, read again, shows 3, while after keeps
        // its 2.
        t.exec("insert into t_judet (judet) values ('Arad')");
        try {
            fl::openTogether({before.get(), &failing, &missing, after.get(), &closedAfter});
            QFAIL("a division by zero read as rows");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("22012"));
        }
        // Only the dataset listed before the failure was read; those after it keep what they had
        // or stay closed.
        QCOMPARE(before->rowCount(), 3);
        QVERIFY(!failing.isOpen());
        QVERIFY(!missing.isOpen());
        QCOMPARE(after->rowCount(), 2);
        QVERIFY(!closedAfter.isOpen());
        QCOMPARE(fl::runSql(*m_conn, QStringLiteral("select 1"), {}).next(), true);
        QCOMPARE(fl::runSql(other, QStringLiteral("select 1"), {}).next(), true);

        fl::Connection down(QStringLiteral("pgConQuvGen"));
        fl::ConnectionParams closedPort = t.params();
        // Nothing is expected to listen on port 1, so the login fails.
        closedPort.port = 1;
        down.setParams(closedPort);
        Dataset unreachable(&down, QStringLiteral("dsServer"));
        unreachable.setSql({QStringLiteral("select 1 as x")});
        try {
            fl::openTogether({after.get(), &unreachable});
            QFAIL("an unreachable server read as rows");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Nu se poate face conexiunea")), qPrintable(e.message()));
        }
        // after keeps its rows, so nothing was read when the login failed.
        QCOMPARE(after->rowCount(), 2);
        QCOMPARE(fl::runSql(*m_conn, QStringLiteral("select 1"), {}).next(), true);
    }

    // The where clause after the line ending in "!!!!" must still filter: one row for QUV, none
    // for NOBODY.
    void operatorQueryKeepsItsWhereAfterTheCommentLine() {
        fl::TdmQuv dm;
        dm.conQuv.setParams(TestDatabase::instance().params());
        dm.dsEmitent.setParam(QStringLiteral("emitent"), QStringLiteral("QUV"));
        dm.dsEmitent.open();
        QCOMPARE(dm.dsEmitent.rowCount(), 1);
        QVERIFY(dm.dsEmitent.sqlText().contains(QStringLiteral("!!!!\nwhere emitent")));
        dm.dsEmitent.close();
        dm.dsEmitent.setParam(QStringLiteral("emitent"), QStringLiteral("NOBODY"));
        dm.dsEmitent.open();
        QCOMPARE(dm.dsEmitent.rowCount(), 0);
    }

    // After opening, the session's learnTranslations reads false, both on the first connect and
    // after the connection is closed and opened again.
    void reconnectClearsLearningFlag() {
        fl::TdmQuv dm;
        dm.conQuv.setParams(TestDatabase::instance().params());
        fl::Session learning;
        learning.learnTranslations = true;
        dm.setSession(learning);
        dm.dsEu.open();
        QCOMPARE(dm.session().learnTranslations, false);
        dm.dsEu.close();
        dm.conQuv.close();
        dm.setSession(learning);
        dm.dsEu.open();
        QCOMPARE(dm.session().learnTranslations, false);
    }
};

// No widgets are made, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
