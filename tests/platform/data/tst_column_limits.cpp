// Values that do not fit their column are refused here, in Romanian and naming the column, before
// any statement; what is accepted the server accepts too. Editors and grid cells take no more
// characters than the column holds.
#include "platform/data/db/ColumnLimits.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using fl::Dataset;
using fltest::TestDatabase;

// Checks column limits through a dataset over t_lim, which is rebuilt before every test. Each
// refusal is checked two ways: by the thrown DbError or the sink message, and by pg_stat_activity
// still showing the marker as m_conn's last statement.
class TstColumnLimits : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;
    // This is the server process id of m_conn's session. lastStatement filters pg_stat_activity by
    // it, so only statements from this connection count.
    int m_pid = 0;
    // Each entry is "kind text" as passed to the message sink; init clears the list before every
    // test.
    QStringList m_messages;

    // Opens an editable dataset keyed on id. After init it holds the single row with id 1 and v
    // 'unu'.
    std::unique_ptr<Dataset> limits() {
        auto ds = std::make_unique<Dataset>(m_conn, QStringLiteral("dsLim"));
        ds->setSql({QStringLiteral("select * from t_lim order by id")});
        ds->setUpdateTable(QStringLiteral("t_lim"), {QStringLiteral("id")});
        ds->open();
        return ds;
    }

    // The last statement the program's connection sent, as the server saw it: a refusal made here
    // leaves the marker in place.
    void mark() { fl::runSql(*m_conn, QStringLiteral("select 'marker'"), {}); }
    // The query goes through TestDatabase's own connection, so asking does not change m_conn's
    // last statement.
    QString lastStatement() {
        return TestDatabase::instance()
            .scalar(QStringLiteral("select query from pg_stat_activity where pid = %1").arg(m_pid))
            .toString();
    }
    // Whether the server itself takes the value into the column.
    QString serverVerdict(const QString& column, const QVariant& value) {
        // The probe also uses the TestDatabase connection, keeping m_conn's last statement at the
        // marker.
        QSqlQuery q(TestDatabase::instance().db());
        q.prepare(QStringLiteral("insert into t_lim (%1) values (?)").arg(column));
        // A non-string value is bound as its text, so the server does its own parsing and
        // rounding; QVariant(12345.5), for example, is sent as "12345.5".
        q.addBindValue(value.typeId() == QMetaType::QString ? value : QVariant(value.toString()));
        const bool ok = q.exec();
        // Removes the probe row. Row 1, which limits() reads, is kept.
        TestDatabase::instance().exec(QStringLiteral("delete from t_lim where id > 1"));
        // An empty result means the server accepted the value. Otherwise the server's own text is
        // returned, and QVERIFY2 prints it when the verdicts differ.
        return ok ? QString() : q.lastError().databaseText();
    }

private slots:
    void initTestCase() {
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
        // Reading the process id through runSql on m_conn gives that connection's session and not
        // the TestDatabase's.
        QSqlQuery q = fl::runSql(*m_conn, QStringLiteral("select pg_backend_pid()"), {});
        QVERIFY(q.next());
        m_pid = q.value(0).toInt();
        // Messages that would otherwise go to a message box are collected here. cleanupTestCase
        // resets the sink so this lambda, which captures this, is not called after the test object
        // is gone.
        fl::setMessageSink([this](const QString& kind, const QString& text) { m_messages << kind + QLatin1Char(' ') + text; });
    }
    void cleanupTestCase() { fl::setMessageSink({}); }

    // The table is dropped and rebuilt before every test function, so each one starts from one row
    // and a fresh id sequence.
    void init() {
        m_messages.clear();
        TestDatabase::instance().exec(
            "drop table if exists t_lim;"
            "create table t_lim (id serial primary key, v varchar(5), c char(3), n numeric(6,2), n0 numeric(4),"
            " i2 smallint, i4 integer, i8 bigint, t text, nn numeric);"
            "insert into t_lim (v) values ('unu');");
    }

    // A limit that does not apply reads as -1: length only for varchar and char, precision and
    // scale only for numeric with a declared size.
    void sizesComeFromTheResult() {
        auto ds = limits();
        struct Want { const char* field; int length, precision, scale; };
        for (const Want& w : {Want{"v", 5, -1, -1}, Want{"c", 3, -1, -1}, Want{"n", -1, 6, 2}, Want{"n0", -1, 4, 0},
                              Want{"i4", -1, -1, -1}, Want{"t", -1, -1, -1}, Want{"nn", -1, -1, -1}}) {
            const fl::FieldInfo& f = ds->field(ds->fieldIndex(QString::fromLatin1(w.field)));
            QCOMPARE(f.length, w.length);
            QCOMPARE(f.precision, w.precision);
            QCOMPARE(f.scale, w.scale);
        }
        // the same from the server's type modifiers, as a reader of raw results gets them
        QCOMPARE(fl::fieldInfoOf(QStringLiteral("v"), 1043, QMetaType::fromType<QString>(), 5 + 4).length, 5);
        // For numeric the modifier packs precision in the high 16 bits and scale in the low ones,
        // plus 4: ((6 << 16) | 2) + 4 = 393222 decodes to precision 6, scale 2. The varchar
        // modifier above is the length plus 4.
        const fl::FieldInfo n = fl::fieldInfoOf(QStringLiteral("n"), 1700, QMetaType::fromType<double>(), ((6 << 16) | 2) + 4);
        QCOMPARE(n.precision, 6);
        QCOMPARE(n.scale, 2);
        // A modifier of -1 means no declared size, so there is no precision either.
        QCOMPARE(fl::fieldInfoOf(QStringLiteral("n"), 1700, QMetaType::fromType<double>(), -1).precision, -1);
    }

    void valuesAgainstTheirColumns_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("text at the limit") << "v" << QVariant("abcde") << true;
        QTest::newRow("text one past") << "v" << QVariant("abcdef") << false;
        // The server trims blanks that run past a varchar's length instead of refusing them, so
        // the local rule must accept this row as well.
        QTest::newRow("blanks past the limit are cut") << "v" << QVariant("abcde   ") << true;
        // Length is counted in characters, not UTF-8 bytes: five two-byte letters fit varchar(5).
        QTest::newRow("Romanian letters count once") << "v" << QVariant("ășțîâ") << true;
        QTest::newRow("Romanian letters, one past") << "v" << QVariant("ășțîâx") << false;
        QTest::newRow("char(3) at the limit") << "c" << QVariant("abc") << true;
        QTest::newRow("char(3) one past") << "c" << QVariant("abcd") << false;
        QTest::newRow("numeric at the limit") << "n" << QVariant("9999.99") << true;
        // numeric(6,2) rounds to 2 decimals before the check. 9999.994 becomes 9999.99 and fits;
        // 9999.995 becomes 10000.00, needing 5 integer digits where 6 - 2 = 4 are allowed.
        QTest::newRow("extra decimals round down") << "n" << QVariant("9999.994") << true;
        QTest::newRow("extra decimals round up past") << "n" << QVariant("9999.995") << false;
        QTest::newRow("negative at the limit") << "n" << QVariant("-9999.99") << true;
        QTest::newRow("one integer digit too many") << "n" << QVariant("10000") << false;
        // A Decimal value is checked like text: 123456.7 has 6 integer digits.
        QTest::newRow("a decimal value") << "n" << fl::Decimal::parse("123456.7")->toVariant() << false;
        QTest::newRow("a double") << "n" << QVariant(12345.5) << false;
        // With scale 0 the value is rounded to a whole number: 9999.4 gives 9999, while 9999.5
        // gives 10000, five digits.
        QTest::newRow("numeric(4) rounds to whole") << "n0" << QVariant("9999.4") << true;
        QTest::newRow("numeric(4) rounds past") << "n0" << QVariant("9999.5") << false;
        QTest::newRow("smallint top") << "i2" << QVariant(32767) << true;
        // smallint holds -32768 to 32767, so both 32768 and -32769 fall outside it.
        QTest::newRow("smallint past") << "i2" << QVariant(32768) << false;
        QTest::newRow("smallint below") << "i2" << QVariant(-32769) << false;
        QTest::newRow("integer top") << "i4" << QVariant(2147483647) << true;
        QTest::newRow("integer past") << "i4" << QVariant(qlonglong(2147483648LL)) << false;
        // An out-of-range integer given as text is refused just as the number is.
        QTest::newRow("integer past, as text") << "i4" << QVariant("2147483648") << false;
        QTest::newRow("bigint past, as text") << "i8" << QVariant("9223372036854775808") << false;
        QTest::newRow("unbounded text") << "t" << QVariant(QString(10000, QLatin1Char('x'))) << true;
        const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        QTest::newRow("NUL in bounded text") << "v" << QVariant(nul) << false;
        // NUL is refused even where the column has no length limit.
        QTest::newRow("NUL in unbounded text") << "t" << QVariant(nul) << false;
        QTest::newRow("unbounded numeric") << "nn" << QVariant("123456789012345678901234567890.5") << true;
    }
    // Each row is first checked against the server, so the expected 'fits' cannot drift away from
    // what the server does.
    void valuesAgainstTheirColumns() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, fits);
        // the rule agrees with the server
        const QString server = serverVerdict(column, value);
        QVERIFY2(server.isEmpty() == fits, qPrintable(server));

        auto ds = limits();
        ds->append();
        // The marker is sent after append and before setValue, so any statement that setValue sent
        // would replace it.
        mark();
        if (fits) {
            ds->setValue(column, value);
            // A value that fits must post without error and return the dataset to Browse.
            ds->post();
            QCOMPARE(ds->state(), Dataset::State::Browse);
            return;
        }
        try {
            ds->setValue(column, value);
            QFAIL("value taken");
        } catch (const fl::DbError& e) {
            // The message must name the column, in either of the two spellings the messages use.
            QVERIFY2(e.message().contains(QStringLiteral("campul %1").arg(column)) ||
                         e.message().contains(QStringLiteral("Campul %1 ").arg(column)),
                     qPrintable(e.message()));
            // "too long" would mean the server's own text came back, rather than the local
            // message.
            QVERIFY2(!e.message().contains(QLatin1String("too long")), qPrintable(e.message()));
        }
        // nothing reached the server, and the new row is still there to be mended
        QCOMPARE(lastStatement(), QStringLiteral("select 'marker'"));
        QCOMPARE(ds->state(), Dataset::State::Insert);
        // The refused value is not stored: the new row's field is still null.
        QVERIFY(ds->isNull(column));
    }

    // A value typed earlier in the edit survives two refusals that come after it, and the refusal
    // texts are checked word for word.
    void refusalKeepsTheEditAndNamesTheLimit() {
        auto ds = limits();
        ds->edit();
        ds->setValue(QStringLiteral("v"), QStringLiteral("doi"));
        mark();
        try {
            ds->setValue(QStringLiteral("n"), QStringLiteral("123456.78"));
            QFAIL("number taken");
        } catch (const fl::DbError& e) {
            // Precision 6 with scale 2 leaves 4 digits before the point; "123456.78" has 6.
            QCOMPARE(e.message(), QStringLiteral("Valoarea 123456.78 nu incape in campul n: sunt permise cel mult 4 cifre "
                                                 "inainte de virgula."));
        }
        try {
            ds->setValue(QStringLiteral("v"), QStringLiteral("sapte77"));
            QFAIL("text taken");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Campul v primeste cel mult 5 caractere; textul dat are 7."));
        }
        QCOMPARE(lastStatement(), QStringLiteral("select 'marker'"));
        QCOMPARE(ds->state(), Dataset::State::Edit);
        QCOMPARE(ds->text(QStringLiteral("v")), QStringLiteral("doi"));
        // what fits is written, and the probe sees a statement when one is sent
        ds->post();
        QVERIFY(lastStatement() != QStringLiteral("select 'marker'"));
        QCOMPARE(TestDatabase::instance().scalar("select v from t_lim where id = 1").toString(), QStringLiteral("doi"));
    }

    void recordEditorTakesTheColumnsLength() {
        auto ds = limits();
        fl::DbEdit v(ds.get(), QStringLiteral("v"));
        fl::DbEdit t(ds.get(), QStringLiteral("t"));
        fl::DbEdit n(ds.get(), QStringLiteral("n"));
        // The editor's maxLength comes from the field length. The unbounded t gets 32767,
        // QLineEdit's default maximum.
        QCOMPARE(v.maxLength(), 5);
        QCOMPARE(t.maxLength(), 32767);
        v.show();
        v.setFocus();
        v.selectAll();
        // Eight characters are typed, but the editor stops at five, and the dataset already holds
        // the cut text.
        QTest::keyClicks(&v, QStringLiteral("abcdefgh"));
        QCOMPARE(v.text(), QStringLiteral("abcde"));
        QCOMPARE(ds->text(QStringLiteral("v")), QStringLiteral("abcde"));

        // a number past the precision is refused on leaving the editor, the stored value comes back
        n.show();
        mark();
        QTest::keyClicks(&n, QStringLiteral("123456"));
        // Return leaves the number. The refusal reaches the sink as a WARNING instead of escaping
        // as an exception, the field stays null and the editor is cleared back to it.
        QTest::keyClick(&n, Qt::Key_Return);
        QCOMPARE(lastStatement(), QStringLiteral("select 'marker'"));
        QVERIFY(ds->isNull(QStringLiteral("n")));
        QCOMPARE(n.text(), QString());
        QCOMPARE(m_messages, QStringList{QStringLiteral("WARNING Valoarea 123456 nu incape in campul n: sunt permise cel "
                                                        "mult 4 cifre inainte de virgula.")});
        // Ends the edit that typing into v began, so "abcde" is discarded.
        ds->cancel();
    }

    void gridCellsTakeTheColumnsLength() {
        auto ds = limits();
        fl::DataGrid grid;
        grid.setDataset(ds.get());
        for (const char* f : {"id", "v", "c", "t", "n"}) grid.addColumn(QString::fromLatin1(f));
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Opens the cell's editor and returns it. The result is null if the delegate made
        // something other than a QLineEdit.
        const auto editorOf = [&](int column) -> QLineEdit* {
            const QModelIndex idx = grid.model()->index(0, column);
            grid.view()->setCurrentIndex(idx);
            grid.view()->edit(idx);
            return qobject_cast<QLineEdit*>(grid.view()->indexWidget(idx));
        };
        struct Want { int column, maxLength; };
        // Grid columns follow the addColumn order: 1 is v, 2 is c, 3 is t; 0 is id.
        for (const Want& w : {Want{1, 5}, Want{2, 3}, Want{3, 32767}}) {
            QLineEdit* e = editorOf(w.column);
            QVERIFY(e);
            QCOMPARE(e->maxLength(), w.maxLength);
            // Each editor is committed and closed before the next one is opened.
            grid.commitEditor();
        }
        // a number too large typed in a cell: the message names the column, nothing is sent
        QLineEdit* e = editorOf(4);
        QVERIFY(e);
        mark();
        e->setText(QStringLiteral("99999"));
        grid.commitEditor();
        QCOMPARE(lastStatement(), QStringLiteral("select 'marker'"));
        QVERIFY(ds->isNull(QStringLiteral("n")));
        // Exactly one message is expected, so the unchanged editors committed above gave none.
        QVERIFY2(m_messages.size() == 1 && m_messages.first().contains(QLatin1String("campul n")),
                 qPrintable(m_messages.join(QLatin1Char('\n'))));
    }

    // A text holding NUL pasted into a cell is refused whole, naming the column: libpq would send
    // it cut at the NUL.
    void gridCellRefusesNul() {
        auto ds = limits();
        fl::DataGrid grid;
        grid.setDataset(ds.get());
        for (const char* f : {"id", "v", "t"}) grid.addColumn(QString::fromLatin1(f));
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Column 2 is t, the text column with no length limit.
        const QModelIndex idx = grid.model()->index(0, 2);
        grid.view()->setCurrentIndex(idx);
        grid.view()->edit(idx);
        auto* e = qobject_cast<QLineEdit*>(grid.view()->indexWidget(idx));
        QVERIFY(e);
        mark();
        e->setText(QStringLiteral("Firm") + QChar(0) + QStringLiteral(" B"));
        grid.commitEditor();
        // Here the sink gets an ERROR, unlike the WARNING that DbEdit gives for a number that is
        // too large.
        QCOMPARE(m_messages, QStringList{QStringLiteral("ERROR Campul t nu poate contine caracterul NUL.")});
        QCOMPARE(lastStatement(), QStringLiteral("select 'marker'"));
        QVERIFY(ds->isNull(QStringLiteral("t")));
        ds->cancel();
        // After cancel, the server's row is unchanged: t is still null.
        QVERIFY(TestDatabase::instance().scalar("select t is null from t_lim where id = 1").toBool());
    }
};

// QTEST_MAIN creates a QApplication, which the editors and grids in these tests need.
QTEST_MAIN(TstColumnLimits)
#include "tst_column_limits.moc"
