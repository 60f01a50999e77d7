// The data grid over a real dataset: filter items (LIKE, case flag, Romanian letters), sorting,
// grouping, footer totals, the filter row, the header filter, filters on what the grid shows of
// dates and numbers, display formats, style sheets and saved layouts as ini files.
#include "session/TdmQuv.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridLayout.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns one field's values as strings, in the order the model now shows its dataset rows.
// Filtering, sorting and grouping are all reflected, so tests compare ids against the rows that
// pass. A row hidden by a collapsed group is not listed.
QStringList column(const fl::GridModel& m, const QString& field) {
    QStringList out;
    // A field the dataset lacks gives whatever position fieldIndex returns for it; every caller
    // here passes an existing field.
    const int pos = m.dataset()->fieldIndex(field);
    for (int r : m.visibleDatasetRows()) out << m.dataset()->valueAt(r, pos).toString();
    return out;
}

// A shown grid the operator works with the mouse and keys: a lookup column ("judet", whose
// button records the row it picks for), a date, and enough columns to scroll sideways.
struct Gestures {
    // Declared before grid, so the dataset is built first and destroyed after the grid that points
    // at it.
    fl::Dataset ds;
    fl::DataGrid grid;
    QStringList picks;   // the ids of the rows the lookup button picked for

    // Reads t_gest rows 1 to 3 in id order, so grid row r holds id r + 1 unless another query is
    // passed.
    explicit Gestures(const QString& sql = QStringLiteral("select * from t_gest order by id"))
        : ds(&fl::dmQuv->pgConn, QStringLiteral("dsGest")) {
        ds.setSql({sql});
        // The update table and key let edits in the grid be written back to t_gest by id.
        ds.setUpdateTable("t_gest", {"id"});
        grid.setDataset(&ds);
        for (const char* f : {"id", "nume", "judet", "data", "obs1", "obs2", "obs3", "obs4"}) grid.addColumn(f);
        grid.column("judet")->editor = fl::GridColumn::Editor::ButtonEdit;
        grid.column("data")->editor = fl::GridColumn::Editor::Date;
        // The lookup column's button records the id of the dataset's current row at the moment it
        // fires. Tests read the picks to learn which row the click reached.
        QObject::connect(grid.column("judet"), &fl::GridColumn::buttonClicked, &grid,
                         [this] { picks << ds.value("id").toString(); });
        // The dataset is opened only after the columns and editors are set, so the first read
        // finds the grid complete.
        ds.open();
        // At 640 pixels the eight columns are wide enough that narrower sizes in some tests need a
        // horizontal scroll.
        grid.resize(640, 260);
        grid.show();
        // Mouse and key tests need the grid to be the active window. If activation times out, only
        // a warning is logged and the test goes on.
        QApplication::setActiveWindow(&grid);
        if (!QTest::qWaitForWindowActive(&grid)) qWarning("the grid did not become active");
    }
    QTableView* view() const { return grid.view(); }
    // Maps a model row and a field to the model index, through the column's current section. This
    // keeps it right after columns are moved or hidden.
    QModelIndex cell(int row, const char* field) const {
        return grid.model()->index(row, grid.model()->sectionOf(grid.column(field)));
    }
    // The point 7 pixels inside the cell's right edge, on its vertical centre, is where the
    // painted "…" is expected to be.
    QPoint buttonCentre(int row) const {
        const QRect r = view()->visualRect(cell(row, "judet"));
        return QPoint(r.right() - 7, r.center().y());
    }
    // The view takes focus first, so later key clicks reach the grid rather than another widget.
    void goTo(int row, const char* field) {
        view()->setFocus();
        view()->setCurrentIndex(cell(row, field));
    }
    // Types into the current cell as the operator does: the first key opens its editor.
    QWidget* typeIntoCell(const QString& text) {
        // Only the first character goes to the view as a key, converted with toLatin1, so texts
        // that start outside Latin-1 are not supported here.
        QTest::keyClick(view(), text.at(0).toLatin1());
        // The remaining characters are typed into whatever widget has focus once the editor is
        // open. An empty text would fail at text.at(0).
        QWidget* editor = grid.openEditor();
        if (editor && text.size() > 1) QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        return editor;
    }
    // Reads the value straight from the database, not from the dataset, so it shows only what was
    // actually written.
    QVariant stored(int id, const char* field) const {
        return fltest::TestDatabase::instance().scalar(QStringLiteral("select %1 from t_gest where id = %2").arg(field).arg(id));
    }
};

// The filter cells that do not stand under their own column's header section.
QStringList misplacedFilterCells(fl::DataGrid& g) {
    // An empty list means every filter cell is aligned; each entry describes one misplaced cell
    // with its position and width beside its section's.
    QStringList out;
    QHeaderView* hh = g.view()->horizontalHeader();
    for (int s = 0; s < g.model()->columnCount(); ++s) {
        const fl::GridColumn* c = g.model()->visibleColumn(s);
        // A column with no filter editor is reported with position and width -1.
        QLineEdit* e = g.filterRow()->editorFor(c->field());
        // The editor's left edge is mapped into the header viewport's coordinates, so the
        // horizontal scroll offset is accounted for.
        const int x = e ? e->mapTo(hh->viewport(), QPoint(0, 0)).x() : -1;
        // A cell counts as placed only when it is visible, starts at its section's left edge, and
        // is one pixel narrower than the section.
        if (!e || !e->isVisible() || x != hh->sectionViewportPosition(s) || e->width() != hh->sectionSize(s) - 1)
            out << QStringLiteral("%1 at %2 width %3, section at %4 width %5")
                       .arg(c->field()).arg(x).arg(e ? e->width() : -1)
                       .arg(hh->sectionViewportPosition(s)).arg(hh->sectionSize(s));
    }
    return out;
}
} // namespace

// Private slots run in the order they are declared, on one shared grid over t_grid and one lazily
// built grid over t_shown. Each test leaves the grid's filter, sort, groups and summaries as it
// found them, because the next test reads the same model.
class TestGrid : public QObject {
    Q_OBJECT
    fl::Dataset* ds = nullptr;
    // Built without a parent, so cleanupTestCase deletes it; its dataset is parented to the test
    // object.
    fl::DataGrid* grid = nullptr;
    // Created by the first shownGrid() call and parented to the test object.
    fl::Dataset* shownDs = nullptr;
    fl::DataGrid* shownGridWidget = nullptr;

    // Dates, date-times and a price formatted "#,##0.####" under Romanian separators.
    fl::DataGrid* shownGrid() {
        // The table and grid are built only once; later calls return the same grid with whatever
        // state the previous test left on it.
        if (shownGridWidget) return shownGridWidget;
        // Under the Romanian locale set in initTestCase, the pret format groups thousands with
        // dots and shows up to four decimals after a comma. For example, 1234.5 shows as
        // "1.234,5", and 1234.50004 shows as "1.234,5" too. 0.12345 rounds to "0,1235", and
        // 1234.5049 keeps "1.234,5049".
        fltest::TestDatabase::instance().exec(
            "create table t_shown (id int primary key, nume varchar(40), data date, moment timestamp(0),"
            " pret numeric(16,6), cant numeric(12,2));"
            "insert into t_shown values"
            " (1, 'Ștefan', '2026-12-10', '2026-12-10 18:55:00', 1234.5, 10.50),"
            " (2, 'ştefan vechi', '2026-12-01', '2026-12-01 08:05:00', 1234.50004, 2.25),"
            " (3, 'Ana', null, null, null, null),"
            " (4, 'Țară', '2025-10-12', '2025-10-12 10:12:00', 0.12345, 1012.00),"
            " (5, 'anca', '2026-10-12', '2026-10-12 12:10:00', -1234.5, 7.15),"
            " (6, 'Bob', '2026-09-30', '2026-09-30 00:00:00', 1234.5049, 1.00)");
        shownDs = new fl::Dataset(&fl::dmQuv->pgConn, "dsShown", this);
        shownDs->setSql({"select * from t_shown order by id"});
        shownDs->setUpdateTable("t_shown", {"id"});
        shownGridWidget = new fl::DataGrid;
        shownGridWidget->setDataset(shownDs);
        for (const char* f : {"id", "nume", "data", "moment", "pret", "cant"}) shownGridWidget->addColumn(f);
        // Only pret gets a display format; cant and the dates show in the grid's default form.
        shownGridWidget->column("pret")->format = fl::DisplayFormat("#,##0.####");
        // The filter row is on from the start, and the filter ignores case. The shown-value tests
        // rely on both.
        shownGridWidget->setFilterRowVisible(true);
        shownGridWidget->filter().setCaseInsensitive(true);
        shownDs->open();
        return shownGridWidget;
    }

private slots:
    void initTestCase() {
        // The session is started first so that dmQuv->pgConn exists before any dataset refers to
        // it.
        fltest::startSession();
        // Set before any grid is built, so number and date texts use the dot as grouping and the
        // comma as decimal sign.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        // Row 2 spells its first letter with a cedilla, while row 1 uses a comma below. Row 3 has
        // null amount and date, and row 5 has a null flag. These rows drive the filter, sort and
        // group expectations.
        fltest::TestDatabase::instance().exec(
            "create table t_grid (id int primary key, nume varchar(40), suma numeric(12,2), data date, activ boolean);"
            "insert into t_grid values"
            " (1, 'Ștefan', 10.50, '2024-01-05', true),"
            " (2, 'ştefan vechi', 2.25, '2024-02-01', false),"   // the older cedilla letter
            " (3, 'Ana', null, null, true),"
            " (4, 'anca_1', 100.00, '2023-12-31', true),"
            " (5, 'Ancax1', 0.10, '2024-03-01', null),"
            " (6, 'Țară', 7.15, '2024-01-05', true);"
            "create table t_gest (id int primary key, nume varchar(40), judet varchar(20), data date,"
            " obs1 text, obs2 text, obs3 text, obs4 text);"
            "insert into t_gest values"
            " (1, 'Ana', 'Cluj', '2026-12-01', 'a', 'b', 'c', 'd'),"
            " (2, 'Bogdan', 'Iasi', '2026-11-02', 'e', 'f', 'g', 'h'),"
            " (3, 'Cezar', null, null, null, null, null, null)");
        // Parented to the test object, so it outlives the grid deleted in cleanupTestCase.
        ds = new fl::Dataset(&fl::dmQuv->pgConn, "dsT", this);
        ds->setSql({"select * from t_grid order by id"});
        ds->setUpdateTable("t_grid", {"id"});
        grid = new fl::DataGrid;
        grid->setDataset(ds);
        // The section order id, nume, suma, data, activ is relied on later, for example model
        // column 2 is suma.
        for (const char* f : {"id", "nume", "suma", "data", "activ"}) grid->addColumn(f);
        ds->open();
    }
    void cleanupTestCase() {
        // Both grids have no parent and are deleted here; shownGridWidget may still be null, which
        // delete accepts.
        delete grid;
        delete shownGridWidget;
    }

    void filterItems_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ci");
        QTest::addColumn<QStringList>("ids");
        const int like = int(fl::FilterOp::Like), eq = int(fl::FilterOp::Equal), gt = int(fl::FilterOp::Greater);
        QTest::newRow("prefix, case kept") << "nume" << like << QVariant("an%") << false << QStringList{"4"};
        // Ignoring case, "an%" matches Ana (3), anca_1 (4) and Ancax1 (5).
        QTest::newRow("prefix, any case") << "nume" << like << QVariant("an%") << true << QStringList{"3", "4", "5"};
        // The underscore stands for any one letter, so "anca_1" matches Ancax1 as well as anca_1.
        QTest::newRow("underscore is one letter") << "nume" << like << QVariant("anca_1") << true << QStringList{"4", "5"};
        // the comma and the cedilla forms of s and t find each other
        QTest::newRow("comma-below S, any case") << "nume" << like << QVariant("ș%") << true << QStringList{"1", "2"};
        // Ignoring case, the capital cedilla S still finds both the comma-below name (1) and the
        // cedilla name (2).
        QTest::newRow("cedilla S, any case") << "nume" << like << QVariant("Ş%") << true << QStringList{"1", "2"};
        // With case kept, only the lowercase name 2 matches. The other form of the letter is
        // accepted, but the capital in row 1 is not.
        QTest::newRow("cedilla s, case kept") << "nume" << like << QVariant("ş%") << false << QStringList{"2"};
        QTest::newRow("comma-below S, case kept") << "nume" << like << QVariant("Ș%") << false << QStringList{"1"};
        QTest::newRow("T with comma, any case") << "nume" << like << QVariant("ța%") << true << QStringList{"6"};
        QTest::newRow("T with cedilla, any case") << "nume" << like << QVariant("Ţa%") << true << QStringList{"6"};
        QTest::newRow("T with cedilla, case kept") << "nume" << like << QVariant("Ţară") << false << QStringList{"6"};
        // The cedilla S equals row 1's comma-below S, and case is kept, so only row 1 matches and
        // row 2's lowercase letter does not.
        QTest::newRow("equal across the forms") << "nume" << eq << QVariant("Ştefan") << false << QStringList{"1"};
        QTest::newRow("inside") << "nume" << like << QVariant("%tef%") << false << QStringList{"1", "2"};
        // A lone "%" keeps every row, including row 3, whose suma is null.
        QTest::newRow("percent keeps nulls") << "suma" << like << QVariant("%") << false
                                           << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("boolean false") << "activ" << eq << QVariant(false) << false << QStringList{"2"};
        // As text, every stored amount sorts before "9.5", so getting 1 and 4 (10.50 and 100.00)
        // shows the comparison is numeric.
        QTest::newRow("number, not text") << "suma" << gt << QVariant("9.5") << false << QStringList{"1", "4"};
        QTest::newRow("date") << "data" << eq << QVariant(QDate(2024, 1, 5)) << false << QStringList{"1", "6"};
        const int ge = int(fl::FilterOp::GreaterEqual), lt = int(fl::FilterOp::Less);
        // The typed text is read as day.month.year, which is 1 February 2024. Rows on or after it
        // are 2 (2024-02-01) and 5 (2024-03-01).
        QTest::newRow("date from typed text") << "data" << ge << QVariant("01.02.2024") << false << QStringList{"2", "5"};
        // Noon on 5 January excludes rows 1 and 6, which fall on that day. The stored date
        // therefore compares as the start of its day, not as the whole day.
        QTest::newRow("date against a moment of its day")
            << "data" << ge << QVariant(QDateTime(QDate(2024, 1, 5), QTime(12, 0))) << false << QStringList{"2", "5"};
        // Only row 4 (2023-12-31) is earlier; row 3's null date is left out.
        QTest::newRow("date before") << "data" << lt << QVariant(QDate(2024, 1, 5)) << false << QStringList{"4"};
        // plain ASCII names are compared as the rows hold them, the others as texts: the same answers
        const int ne = int(fl::FilterOp::NotEqual), notLike = int(fl::FilterOp::NotLike);
        const int isNull = int(fl::FilterOp::IsNull), notNull = int(fl::FilterOp::IsNotNull);
        QTest::newRow("prefix in capitals, any case") << "nume" << like << QVariant("ANCA%") << true << QStringList{"4", "5"};
        // With case kept, no name starts with the capitals, so the list is empty.
        QTest::newRow("prefix in capitals, case kept") << "nume" << like << QVariant("ANCA%") << false << QStringList{};
        // The empty pattern leaves all six rows, as when the filter box is cleared.
        QTest::newRow("empty pattern, as a cleared filter box") << "nume" << like << QVariant("") << true
                                                               << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("only a percent sign") << "nume" << like << QVariant("%") << false << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("prefix longer than a name") << "nume" << like << QVariant("anax%") << true << QStringList{};
        QTest::newRow("not like, any case") << "nume" << notLike << QVariant("an%") << true << QStringList{"1", "2", "6"};
        // With case kept, Ana and Ancax1 come before "B", but lowercase anca_1 does not.
        QTest::newRow("text before, case kept") << "nume" << lt << QVariant("B") << false << QStringList{"3", "5"};
        // Ignoring case, anca_1 joins Ana and Ancax1 before "b".
        QTest::newRow("text before, any case") << "nume" << lt << QVariant("b") << true << QStringList{"3", "4", "5"};
        // Both s-forms count as the pattern's letter, so the longer names 1 and 2 sort after it,
        // and so does Țară (6).
        QTest::newRow("text after a cedilla letter") << "nume" << gt << QVariant("ş") << true << QStringList{"1", "2", "6"};
        // Only Ana (3) is excluded, because "ANA" matches it when case is ignored.
        QTest::newRow("not equal, any case") << "nume" << ne << QVariant("ANA") << true << QStringList{"1", "2", "4", "5", "6"};
        QTest::newRow("boolean true") << "activ" << eq << QVariant(true) << false << QStringList{"1", "3", "4", "6"};
        // Not-equal-to-false keeps row 5, whose flag is null, alongside the true rows.
        QTest::newRow("boolean not false keeps nulls") << "activ" << ne << QVariant(false) << false
                                                       << QStringList{"1", "3", "4", "5", "6"};
        QTest::newRow("boolean is null") << "activ" << isNull << QVariant() << false << QStringList{"5"};
        QTest::newRow("text is not null") << "nume" << notNull << QVariant() << false
                                          << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("number is null") << "suma" << isNull << QVariant() << false << QStringList{"3"};
        // A field the dataset does not have leaves all six rows in place.
        QTest::newRow("unknown field filters nothing") << "nu_exista" << like << QVariant("x%") << false
                                                       << QStringList{"1", "2", "3", "4", "5", "6"};
    }
    void filterItems() {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QVariant, value);
        QFETCH(bool, ci);
        QFETCH(QStringList, ids);
        // The shared grid's filter is reused for every row of data; it is emptied at the end of
        // each run.
        fl::GridFilter& f = grid->filter();
        {
            // The item, the case flag and activation are all set inside the Guard's scope; the
            // rows are read only after that scope closes.
            fl::GridFilter::Guard g(f);
            f.clear();
            f.setCaseInsensitive(ci);
            // The leading 0 lets the filter assign an id; the same value is passed as its shown
            // text, and true enables the item.
            f.add({0, field, fl::FilterOp(op), value, value.toString(), true});
            f.setActive(true);
        }
        QStringList got = column(*grid->model(), "id");
        // Sorted, because the check concerns which rows pass, not their order.
        got.sort();
        QCOMPARE(got, ids);
        // a disabled item, or an inactive filter, shows every row
        f.setEnabled(f.items().first().id, false);
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        f.setEnabled(f.items().first().id, true);
        // After the item is enabled again, turning the whole filter off must also show all six
        // rows.
        f.setActive(false);
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        f.clear();
    }

    // A row in edit is filtered by what it holds now, not by what was read.
    void rowInEditFilteredByItsEdit() {
        fl::GridFilter& f = grid->filter();
        // Dataset row 2 is id 3, "Ana", in the query's id order; setting the value leaves the row
        // in edit.
        ds->setCurrentRow(2);  // "Ana"
        ds->setValue("nume", "Zoe");
        const auto filterBy = [&](const char* pattern) {
            fl::GridFilter::Guard g(f);
            f.clear();
            f.setCaseInsensitive(true);
            f.add({0, "nume", fl::FilterOp::Like, pattern, pattern, true});
            f.setActive(true);
        };
        // The filter reads the edited "Zoe", so only id 3 matches.
        filterBy("zo%");
        QCOMPARE(column(*grid->model(), "id"), QStringList{"3"});
        // "an%" no longer finds id 3, whose edited name no longer starts with "an".
        filterBy("an%");
        QCOMPARE(column(*grid->model(), "id"), QStringList({"4", "5"}));
        // Cancel drops the edit, so the same pattern finds Ana again with 4 and 5.
        ds->cancel();
        f.clear();
        filterBy("an%");
        QCOMPARE(column(*grid->model(), "id"), QStringList({"3", "4", "5"}));
        f.clear();
    }

    // The header keeps its measure across reopening (every search reopens), and renews it when a
    // caption, the font or the filter row changes what it needs.
    void headerHeightFollowsCaptionsAndFont() {
        fl::DataGrid g;
        fl::Dataset d(&fl::dmQuv->pgConn, "dsHeader");
        d.setSql({"select * from t_grid order by id"});
        g.setDataset(&d);
        fl::GridColumn* nume = g.addColumn("nume");
        g.addColumn("id");
        d.open();
        QHeaderView* h = g.view()->horizontalHeader();
        // The height with one-line captions, the baseline for every later comparison.
        const int one = h->sizeHint().height();
        // Closing and reopening, as each search does, must not change the measured height.
        d.close();
        d.open();
        QCOMPARE(h->sizeHint().height(), one);
        // A two-line caption must make the header taller, and that height must also survive a
        // reopen.
        nume->setCaption(QStringLiteral("Nume\nde familie"));
        const int two = h->sizeHint().height();
        QVERIFY2(two > one, qPrintable(QStringLiteral("%1 -> %2").arg(one).arg(two)));
        d.close();
        d.open();
        QCOMPARE(h->sizeHint().height(), two);
        const QFont normal = h->font();
        QFont big = normal;
        big.setPointSizeF(big.pointSizeF() * 2);
        // Doubling the font size must grow the header beyond the two-line height.
        h->setFont(big);
        QVERIFY(h->sizeHint().height() > two);
        h->setFont(normal);
        // Back to the normal font and a one-line caption, the header must shrink to its first
        // height.
        nume->setCaption(QStringLiteral("Nume"));
        QCOMPARE(h->sizeHint().height(), one);
        // The filter row adds height to the header's size hint.
        g.setFilterRowVisible(true);
        QVERIFY(h->sizeHint().height() > one);
    }

    void itemsJoinUnderAnd() {
        fl::GridFilter& f = grid->filter();
        int a = 0;
        {
            fl::GridFilter::Guard g(f);
            f.setCaseInsensitive(true);
            // The id returned by add is kept so that this item alone can be removed later.
            a = f.add({0, "nume", fl::FilterOp::Like, "an%", "an%", true});
            f.add({0, "activ", fl::FilterOp::Equal, true, "True", true});
            f.setActive(true);
        }
        // Ignoring case, "an%" gives 3, 4, 5, and activ true gives 1, 3, 4, 6. Both must hold, so
        // only 3 and 4 pass.
        QCOMPARE(column(*grid->model(), "id"), QStringList({"3", "4"}));
        f.remove(a);
        // With the name item removed, only activ true remains, which passes rows 1, 3, 4 and 6.
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 4);
        f.clear();
    }

    void sortKeepsNumbersDatesAndRomanianOrder() {
        grid->filter().clear();
        fl::GridModel* m = grid->model();
        m->setSortColumns({{"suma", Qt::AscendingOrder}});
        // Nulls sort first, then 0.10 (5), 2.25 (2), 7.15 (6), 10.50 (1), 100.00 (4). As text,
        // 100.00 would sort before 2.25.
        QCOMPARE(column(*m, "id"), QStringList({"3", "5", "2", "6", "1", "4"}));  // null first, 0.10 < 2.25 < 100
        m->setSortColumns({{"suma", Qt::DescendingOrder}});
        QCOMPARE(column(*m, "id").first(), QStringLiteral("4"));
        // Null date (3) first, then 2023-12-31 (4). The two rows on 2024-01-05 are ordered by id
        // descending, 6 then 1, before 2 and 5.
        m->setSortColumns({{"data", Qt::AscendingOrder}, {"id", Qt::DescendingOrder}});
        QCOMPARE(column(*m, "id"), QStringList({"3", "4", "6", "1", "2", "5"}));
        m->setSortColumns({{"nume", Qt::AscendingOrder}});
        // Romanian collation, case ignored: Ana, anca_1, Ancax1, Ștefan/ştefan..., Țară
        const QStringList names = column(*m, "nume");
        QCOMPARE(names.mid(0, 3), QStringList({"Ana", "anca_1", "Ancax1"}));
        QCOMPARE(names.last(), QStringLiteral("Țară"));
        // a header click toggles the order
        m->sortByColumn("id");
        // The first click on id sorts ascending and the second reverses it.
        QCOMPARE(column(*m, "id").first(), QStringLiteral("1"));
        m->sortByColumn("id");
        QCOMPARE(column(*m, "id").first(), QStringLiteral("6"));
        // An empty list removes sorting, so later tests see rows in dataset order.
        m->setSortColumns({});
    }

    void groupsFooterAndExpansion() {
        fl::GridModel* m = grid->model();
        // Grouping on activ gives three collapsed header rows in value order: null (5), false (2)
        // and true (1, 3, 4, 6).
        m->setGroupFields({"activ"});
        // collapsed: one header per value (null, False, True)
        QCOMPARE(m->rowCount(), 3);
        QVERIFY(m->isGroupRow(0));
        QCOMPARE(m->groupInfo(2).count, 4);
        // Expanding the true group, model row 2, adds its four rows: 3 + 4 = 7.
        m->setGroupExpanded(2, true);
        QCOMPARE(m->rowCount(), 7);
        // The export counts 9 entries, the 3 headers plus all 6 rows, so it includes rows of the
        // two groups still collapsed.
        QCOMPARE(m->exportEntries(true).size(), 9);
        // a row's place among the visible ones, as the navigator counts it: grouped, looked up
        // from a remembered place, in any order
        auto placesAgree = [m] {
            for (int r : {5, 0, 3, 4, 1, 2, -1})
                if (m->visiblePositionOf(r) != int(m->visibleDatasetRows().indexOf(r))) return false;
            return true;
        };
        QVERIFY(placesAgree());
        m->setAllGroupsExpanded(true);
        // All groups open: 3 headers plus 6 rows.
        QCOMPARE(m->rowCount(), 9);
        QVERIFY(placesAgree());
        m->setGroupFields({});
        QCOMPARE(m->rowCount(), 6);
        QVERIFY(placesAgree());
        grid->setFilterRowVisible(true);
        // The filter row's text must also be reflected in visiblePositionOf, not only grouping.
        grid->filterRow()->setText("nume", "anc");
        QVERIFY(placesAgree());
        grid->filterRow()->setText("nume", "");
        grid->setFilterRowVisible(false);
        fl::GridColumn* suma = grid->column("suma");
        // Over the five non-null amounts 10.50, 2.25, 100.00, 0.10 and 7.15, the sum is 120.00 and
        // the count is 5. The minimum is 0.10, the maximum 100.00, and the average 120 / 5 =
        // 24.0000. The null in row 3 is skipped.
        for (auto [kind, text] : std::initializer_list<std::pair<fl::SummaryKind, const char*>>{
                 {fl::SummaryKind::Sum, "120.00"}, {fl::SummaryKind::Count, "5"},
                 {fl::SummaryKind::Min, "0.10"}, {fl::SummaryKind::Max, "100.00"},
                 {fl::SummaryKind::Average, "24.0000"}}) {
            suma->summary = kind;
            // Summaries are cached, so each change of kind needs an invalidation before the text
            // is read.
            m->invalidateSummaries();
            QCOMPARE(m->summaryText(suma), QString::fromLatin1(text));
        }
        suma->summary = fl::SummaryKind::None;
    }

    // Group footers always shown: a totals row under every group, collapsed or not, with the
    // columns' footer choices over that group's rows; never a row of the list.
    void groupFootersAlwaysShown() {
        fl::GridModel* m = grid->model();
        fl::GridColumn* suma = grid->column("suma");
        suma->summary = fl::SummaryKind::Sum;
        grid->setGroupFootersShown(true);
        m->setGroupFields({"activ"});
        // collapsed: header, footer for null, False, True
        QCOMPARE(m->rowCount(), 6);
        const int s = m->sectionOf(suma), n = m->sectionOf(grid->column("nume"));
        QStringList footers;
        for (int r = 0; r < m->rowCount(); ++r) {
            QCOMPARE(m->isGroupFooterRow(r), r % 2 == 1);
            QCOMPARE(m->isGroupRow(r), r % 2 == 0);
            if (r % 2) footers << m->index(r, s).data().toString();
        }
        // Footer sums per group: null group row 5 is 0.10, and false group row 2 is 2.25. The true
        // group is 10.50 + 100.00 + 7.15 = 117.65, because row 3's null is skipped.
        QCOMPARE(footers, QStringList({"0.10", "2.25", "117.65"}));
        QCOMPARE(m->index(5, n).data().toString(), QString());  // no total chosen there
        QCOMPARE(m->groupInfo(5).count, 4);
        // A footer row maps to no dataset row, which is why it can be neither edited nor selected.
        QCOMPARE(m->datasetRow(5), -1);
        QVERIFY(!(m->flags(m->index(5, n)) & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
        QVERIFY(!m->setData(m->index(5, n), "x", Qt::EditRole));
        // the opened group: its rows, then its footer
        m->setGroupExpanded(4, true);
        QCOMPARE(m->rowCount(), 10);
        QVERIFY(m->isGroupFooterRow(9));
        QVERIFY(m->datasetRow(8) >= 0);
        // Seven entries are the 3 headers and the 4 shown rows, so footers are not exported.
        QCOMPARE(m->exportEntries(false).size(), 7);
        // nested groups: every level has its footer
        m->setGroupFields({"activ", "data"});
        m->setAllGroupsExpanded(true);
        int headers = 0, feet = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            headers += m->isGroupRow(r);
            feet += m->isGroupFooterRow(r);
        }
        // Every header, at either level, has one footer. The row count is the 6 data rows plus
        // both kinds.
        QCOMPARE(feet, headers);
        QCOMPARE(m->rowCount(), 6 + headers + feet);
        grid->setGroupFootersShown(false);
        m->setGroupFields({"activ"});
        // With footers off, the collapsed grouping returns to one row per group.
        QCOMPARE(m->rowCount(), 3);
        m->setGroupFields({});
        suma->summary = fl::SummaryKind::None;
    }

    // A memo cell: its editor takes several lines (Enter starts a new one) and writes them all.
    void memoCellTakesLines() {
        fl::GridColumn* nume = grid->column("nume");
        nume->editor = fl::GridColumn::Editor::Memo;
        grid->show();
        QApplication::setActiveWindow(grid);
        // The memo editor is read back through the focus widget, so the grid must be active before
        // editing starts.
        QVERIFY(QTest::qWaitFor([this] { return grid->isActiveWindow(); }, 1000));
        QTableView* v = grid->view();
        // Maps dataset row 0 to its display row, since the model's rows need not match dataset
        // rows.
        const int row = grid->model()->displayRowOf(0);
        v->setCurrentIndex(grid->model()->index(row, grid->model()->sectionOf(nume)));
        v->setFocus();
        v->edit(v->currentIndex());
        auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        QVERIFY2(memo, "no multi-line editor");
        QCOMPARE(memo->toPlainText(), ds->valueAt(0, ds->fieldIndex("nume")).toString());
        // The multi-line editor must be taller than the row it edits.
        QVERIFY(memo->height() > v->rowHeight(row));
        memo->selectAll();
        QTest::keyClicks(memo, "Ana");
        // Return inside the memo adds a line instead of closing, which the focus check below
        // confirms.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "Maria");
        QCOMPARE(QApplication::focusWidget(), memo);
        // Committing writes both lines, joined by a newline, into the dataset, but not to the
        // database; cancel then drops the edit.
        grid->commitEditor();
        QCOMPARE(ds->value("nume").toString(), QStringLiteral("Ana\nMaria"));
        ds->cancel();
        nume->editor = fl::GridColumn::Editor::Auto;
        grid->hide();
    }

    void editingThroughTheModelPostsOnMove() {
        fl::GridModel* m = grid->model();
        // Row 0 is made current first, so the edit of row 0 below belongs to the current row.
        grid->view()->setCurrentIndex(m->index(0, 1));
        // Column 2 is suma. Writing "11,75" is accepted and leaves the dataset in Edit.
        QVERIFY(m->setData(m->index(0, 2), "11,75", Qt::EditRole));  // a comma is a decimal point too
        QCOMPARE(ds->state(), fl::Dataset::State::Edit);
        // Making another row current posts the edit to t_grid, which is why the dataset is back in
        // Browse.
        grid->view()->setCurrentIndex(m->index(1, 1));  // moving posts
        QCOMPARE(ds->state(), fl::Dataset::State::Browse);
        QCOMPARE(fltest::TestDatabase::instance().scalar("select suma::text from t_grid where id = 1").toString(),
                 QStringLiteral("11.75"));
        // Column 3 is data; the 31st of February cannot be parsed, so setData fails and nothing is
        // modified.
        QVERIFY(!m->setData(m->index(1, 3), "31.02.2024", Qt::EditRole));  // no such day
        QVERIFY(!ds->isModified());
    }

    void filterRowAppliesAsTyped() {
        // The filter row relies on the case-insensitive setting for "anc" to find both spellings.
        grid->filter().setCaseInsensitive(true);
        grid->setFilterRowVisible(true);
        grid->filterRow()->setText("nume", "anc");
        QCOMPARE(column(*grid->model(), "id"), QStringList({"4", "5"}));
        // Both boxes apply together: "anc" keeps 4 and 5, and an id starting with "5" keeps only
        // 5.
        grid->filterRow()->setText("id", "5");  // numbers too: as shown, beginning with the text
        QCOMPARE(column(*grid->model(), "id"), QStringList({"5"}));
        grid->filterRow()->setText("nume", "");
        grid->filterRow()->setText("id", "");
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        // Emptying the boxes removes their items, rather than leaving empty ones in the filter.
        QVERIFY(grid->filter().items().isEmpty());
    }

    // Each way of filtering finds a row by what its cell shows: a date by "10.12", a date-time by
    // its day and hour, a formatted number by its grouped digits, text in any case.
    void filtersFindWhatTheGridShows_data() {
        // "like" adds a Like item with "%" appended, "row" types into the filter row, and "header"
        // picks in the header filter.
        QTest::addColumn<QString>("how");    // like (the filter box's item), row, header
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        auto row = [](const char* how, const char* field, const char* text, QStringList ids) {
            QTest::addRow("%s %s %s", how, field, text) << how << field << QString::fromUtf8(text) << ids;
        };
        for (const char* how : {"like", "row"}) {
            // "10.12" is matched against the shown "10.12.2026" of row 1, not the stored ISO date.
            row(how, "data", "10.12", {"1"});
            row(how, "data", "10.12.2026", {"1"});
            // Rows 4 and 5 both show 12.10, in different years.
            row(how, "data", "12.10", {"4", "5"});
            row(how, "data", "2026-12-10", {});       // the stored form is not what shows
            row(how, "moment", "10.12.2026 18", {"1"});
            row(how, "moment", "01.12", {"2"});
            // The shown texts "1.234,5" (1 and 2) and "1.234,5049" (6) start with the text;
            // "-1.234,5" (5) does not.
            row(how, "pret", "1.234,5", {"1", "2", "6"});
            // Only "1.234,5049" begins with "1.234,50"; the shown form of 1234.50004 stops at
            // "1.234,5".
            row(how, "pret", "1.234,50", {"6"});
            row(how, "pret", "-", {"5"});
            row(how, "pret", "0,1235", {"4"});             // the fifth decimal rounded as shown
            // No shown price contains "1234", because grouping inserts a dot.
            row(how, "pret", "1234", {});
            row(how, "cant", "1012", {"4"});               // no format: as stored
            row(how, "nume", "ȘT", {"1", "2"});            // Romanian letters in any case, either form
            row(how, "nume", "ş", {"1", "2"});             // the older cedilla letter finds both
            row(how, "nume", "ța", {"4"});
            row(how, "nume", "ŢA", {"4"});
        }
        // With "%" appended this becomes "%.12.2026%", which finds the December days of rows 1 and
        // 2.
        row("like", "data", "%.12.2026", {"1", "2"});
        // "%,5%" finds the texts containing ",5": rows 1, 2 and 5 ("-1.234,5") and 6
        // ("1.234,5049").
        row("like", "pret", "%,5", {"1", "2", "5", "6"});
        row("header", "data", "10.12.2026", {"1"});
        row("header", "moment", "01.12.2026 08:05:00", {"2"});
        // Header picks match the whole shown text, so 1234.5049 (6) is left out while both values
        // shown as "1.234,5" match.
        row("header", "pret", "1.234,5", {"1", "2"});       // two stored values, one shown text
        row("header", "pret", "-1.234,5", {"5"});
        row("header", "nume", "Țară", {"4"});
        // "(Goale)" maps to the Blanks pick, and only row 3 has a null cant.
        row("header", "cant", "(Goale)", {"3"});
        // "(Completate)" maps to NonBlanks: every row except 3, whose date is null.
        row("header", "data", "(Completate)", {"1", "2", "4", "5", "6"});
    }
    void filtersFindWhatTheGridShows() {
        QFETCH(QString, how);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        // The shown grid is shared by every row of data, so each run undoes its own filter at the
        // end.
        fl::DataGrid& g = *shownGrid();
        g.filter().setCaseInsensitive(true);
        if (how == "like") {
            // the item the nomenclature filter box adds
            fl::GridFilter::Guard guard(g.filter());
            g.filter().add({0, field, fl::FilterOp::Like, text + "%", text + "%", true});
            g.filter().setActive(true);
        } else if (how == "row") {
            g.filterRow()->setText(field, text);
        } else if (text == "(Goale)" || text == "(Completate)") {
            g.setHeaderFilter(field, text == "(Goale)" ? fl::DataGrid::HeaderPick::Blanks : fl::DataGrid::HeaderPick::NonBlanks);
        } else {
            // A header pick is applied only after checking that the text is offered in the list;
            // on failure the message lists the offered values.
            QVERIFY2(g.headerFilterValues(field).contains(text), qPrintable(g.headerFilterValues(field).join('|')));
            g.setHeaderFilter(field, fl::DataGrid::HeaderPick::Value, text);
        }
        QStringList got = column(*g.model(), "id");
        got.sort();
        ids.sort();
        QCOMPARE(got, ids);
        // The filter-row text is cleared before clear() below, so the box and the filter agree for
        // the next run.
        if (how == "row") g.filterRow()->setText(field, QString());
        if (how == "header") {
            // A header pick is reported per field, and the All pick removes it.
            QVERIFY(g.hasHeaderFilter(field));
            g.setHeaderFilter(field, fl::DataGrid::HeaderPick::All);
            QVERIFY(!g.hasHeaderFilter(field));
        }
        g.filter().clear();
        // After all picks are undone, all six rows must be back.
        QCOMPARE(g.model()->visibleDatasetRows().size(), 6);
    }

    // The header filter lists each shown text once, in the column's own order (days by date,
    // numbers by value), from the rows the other items let through; a click on one applies it.
    void headerFilterListAndPopup() {
        fl::DataGrid& g = *shownGrid();
        // Days are listed by date, not by text: 12.10.2025 comes before 30.09.2026. Row 3's null
        // date is not listed.
        QCOMPARE(g.headerFilterValues("data"),
                 QStringList({"12.10.2025", "30.09.2026", "12.10.2026", "01.12.2026", "10.12.2026"}));
        // 1234.5 and 1234.50004 both show as "1.234,5" and appear once; the list is ordered by
        // value, from the negative price up.
        QCOMPARE(g.headerFilterValues("pret"), QStringList({"-1.234,5", "0,1235", "1.234,5", "1.234,5049"}));
        g.filterRow()->setText("nume", "a");
        // The filter row's "a" keeps Ana and anca, and only anca has a date, so only that day is
        // offered.
        QCOMPARE(g.headerFilterValues("data"), QStringList({"12.10.2026"}));  // Ana has no day, anca has
        g.filterRow()->setText("nume", "");
        g.resize(700, 260);
        g.show();
        QWidget* popup = g.showHeaderFilter("data");
        QVERIFY(popup && popup->isVisible());
        // The list is found by its object name inside the popup.
        auto* list = popup->findChild<QListWidget*>("headerFilterList");
        QCOMPARE(list->item(0)->text(), QStringLiteral("(Toate)"));
        QListWidgetItem* day = list->findItems("01.12.2026", Qt::MatchExactly).value(0);
        QVERIFY(day);
        list->scrollToItem(day);
        // The item is scrolled into view first, so the click lands on its rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(day).center());
        // Only row 2 falls on 01.12.2026, and the pick appears in the filter's text as an
        // equality.
        QCOMPARE(column(*g.model(), "id"), QStringList({"2"}));
        QVERIFY(g.filter().text().contains("data = 01.12.2026"));
        QTest::qWait(10);
        g.grab().save("/tmp/i12_header_filter.png");
        // the open list marks the pick; "(Toate)" takes it away
        popup = g.showHeaderFilter("data");
        list = popup->findChild<QListWidget*>("headerFilterList");
        QCOMPARE(list->currentItem()->text(), QStringLiteral("01.12.2026"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(g.model()->visibleDatasetRows().size(), 6);
        g.hide();
    }

    // A header filter's pick is kept by a saved layout and still compares what the grid shows.
    void headerFilterSurvivesALayout() {
        QTemporaryDir dir;
        fl::DataGrid& g = *shownGrid();
        g.setHeaderFilter("pret", fl::DataGrid::HeaderPick::Value, "1.234,5");
        // Only the filter is stored (StoreFilter), written to an ini file in a temporary directory
        // removed when the test ends.
        fl::GridLayout::capture(*g.model(), fl::StoreFilter).writeIni(dir.filePath("l.ini"));
        g.filter().clear();
        // The restored pick still compares shown text, so rows 1 and 2 match but row 6's
        // "1.234,5049" does not.
        fl::GridLayout::readIni(dir.filePath("l.ini")).applyTo(*g.model(), fl::StoreFilter);
        QStringList got = column(*g.model(), "id");
        got.sort();
        QCOMPARE(got, QStringList({"1", "2"}));
        g.filter().clear();
    }

    // The format shows in the cell and the footer; the editor starts from the whole value, and
    // leaving it unchanged starts no edit.
    void displayFormatInCellsFooterAndEditor() {
        fl::DataGrid& g = *shownGrid();
        fl::GridModel* m = g.model();
        // With the sort on id, model row 1 is id 2 and row 4 is id 5.
        m->setSortColumns({{"id", Qt::AscendingOrder}});
        const int pret = m->sectionOf(g.column("pret"));
        QCOMPARE(m->index(1, pret).data().toString(), QStringLiteral("1.234,5"));
        // The edit role gives the stored value with all six decimals of numeric(16,6), so an
        // editor starts from the whole value.
        QCOMPARE(m->index(1, pret).data(Qt::EditRole).toString(), QStringLiteral("1234.500040"));
        QCOMPARE(m->index(4, pret).data().toString(), QStringLiteral("-1.234,5"));
        QCOMPARE(m->index(5, pret).data().toString(), QStringLiteral("1.234,5049"));
        // Writing back the same text must not put the dataset into edit.
        QVERIFY(m->setData(m->index(1, pret), QStringLiteral("1234.500040"), Qt::EditRole));
        QVERIFY(!shownDs->isEditing());
        fl::GridColumn* c = g.column("pret");
        c->summary = fl::SummaryKind::Sum;   // 1234.5 + 1234.50004 + 0.12345 - 1234.5 + 1234.5049
        m->invalidateSummaries();
        // The sum 2469.12839 is shown by the column's format with four decimals: "2.469,1284".
        QCOMPARE(m->summaryText(c), QStringLiteral("2.469,1284"));
        // A summary format replaces the column's format in the footer only: two decimals give
        // "2.469,13".
        c->summaryFormat = fl::DisplayFormat(",0.00;-,0.00");
        m->invalidateSummaries();
        QCOMPARE(m->summaryText(c), QStringLiteral("2.469,13"));
        c->summary = fl::SummaryKind::Min;
        m->invalidateSummaries();
        // The minimum is -1234.5, shown by the negative part of the summary format as "-1.234,50".
        QCOMPARE(m->summaryText(c), QStringLiteral("-1.234,50"));
        c->summary = fl::SummaryKind::None;
        c->summaryFormat = {};
        m->setSortColumns({});
    }

    // Another style sheet by name repaints rows, header and footer in its colours; an unknown
    // name keeps the look.
    void anotherStyleSheet() {
        fl::DataGrid& g = *shownGrid();
        // Each listed name must resolve to a sheet; the message names the one that does not.
        for (const char* name : {"StandardQuv", "GridTableViewStyleSheetDevExpress", "cxGridTableViewStyleSheetAlbastru",
                                 "StandardImplicit", "GalbenFiltru", "BandedQuv", "StandardQuv_rosu", "GridAnaliza"})
            QVERIFY2(fl::GridStyleSheet::byName(name), name);
        g.resize(600, 220);
        g.setFooterVisible(true);
        g.column("pret")->summary = fl::SummaryKind::Sum;
        g.show();
        // Row 1 is made current, so row 2, sampled below, is painted as a plain even row.
        g.view()->setCurrentIndex(g.model()->index(1, 0));
        auto rowColour = [&] {  // an even row, not the current one
            QTest::qWait(10);
            // The pixel is 40 pixels in and 3 pixels below the top of row 2, inside its
            // background. The short wait lets the repaint happen.
            return g.view()->viewport()->grab().toImage().pixelColor(40, g.view()->rowViewportPosition(2) + 3);
        };
        auto footerColour = [&] {  // under a column without a total
            // The x position is computed from the vertical header, the frame and column 0's
            // position, so it falls under id, which has no total.
            const int x = g.view()->verticalHeader()->width() + g.view()->frameWidth() +
                          g.view()->horizontalHeader()->sectionViewportPosition(0) + 5;
            return g.footer()->grab().toImage().pixelColor(x, 4);
        };
        QCOMPARE(rowColour(), fl::GridStyleSheet::standardQuv().contentEven.background);
        QVERIFY(g.setGridStyleSheet("GridTableViewStyleSheetDevExpress"));
        // Held by reference, so name is read from whatever sheet the grid holds at the time.
        const fl::GridStyleSheet& dx = g.styleSheet();
        QCOMPARE(dx.name, QStringLiteral("GridTableViewStyleSheetDevExpress"));
        QCOMPARE(rowColour(), dx.contentEven.background);
        QCOMPARE(footerColour(), dx.footer.background);
        // its parent's elements where it sets none of its own
        QCOMPARE(dx.footer.background, fl::GridStyleSheet::byName("cxGridTableViewStyleSheetAlbastru")->footer.background);
        QVERIFY(dx.selection.background != fl::GridStyleSheet::byName("cxGridTableViewStyleSheetAlbastru")->selection.background);
        g.grab().save("/tmp/i12_devexpress.png");
        // An unknown name returns false and leaves the current sheet in place.
        QVERIFY(!g.setGridStyleSheet("NuExista"));
        QCOMPARE(g.styleSheet().name, dx.name);
        // a sheet without row colours paints the platform's
        QVERIFY(g.setGridStyleSheet("StandardImplicit"));
        // A sheet without row colours paints the view's palette base.
        QCOMPARE(rowColour(), g.view()->palette().base().color());
        g.setGridStyleSheet(fl::GridStyleSheet::standardQuv());
        g.column("pret")->summary = fl::SummaryKind::None;
        g.setFooterVisible(false);
        g.hide();
    }

    void layoutRoundTripAndRefusal() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("temp.ini");
        fl::GridModel* m = grid->model();
        // activ moves from the last place to the first: activ, id, nume, suma, data.
        m->moveColumn(4, 0);  // activ first
        grid->column("nume")->setCaption("Nume");
        grid->column("suma")->summary = fl::SummaryKind::Sum;
        m->setColumnVisible(grid->column("data"), false);
        m->setSortColumns({{"suma", Qt::DescendingOrder}});
        m->setGroupFields({"activ"});
        grid->filter().add({0, "nume", fl::FilterOp::Like, "a%", "a%", true});
        grid->filter().setActive(true);
        // Captured with StoreFilter and StoreSummary, so the Like item and the sum on suma are
        // saved with columns, sort and groups.
        const fl::GridLayout saved = fl::GridLayout::capture(*m, fl::StoreFilter | fl::StoreSummary);
        saved.writeIni(ini);
        // change everything, then restore
        m->setGroupFields({});
        m->setSortColumns({});
        grid->filter().clear();
        grid->column("suma")->summary = fl::SummaryKind::None;
        m->setColumnVisible(grid->column("data"), true);
        m->moveColumn(0, 4);
        // Removing id checks that the layout brings back a column it lists even when the model no
        // longer has it.
        m->removeColumn(grid->column("id"));
        fl::GridLayout::readIni(ini).applyTo(*m, fl::StoreFilter | fl::StoreSummary);
        QStringList fields;
        for (fl::GridColumn* c : m->columns()) fields << c->field() + (c->visible ? "" : "-");
        // The saved order returns with data hidden, marked by the trailing "-".
        QCOMPARE(fields, QStringList({"activ", "id", "nume", "suma", "data-"}));
        QCOMPARE(grid->column("nume")->caption(), QStringLiteral("Nume"));
        QCOMPARE(grid->column("suma")->summary, fl::SummaryKind::Sum);
        QCOMPARE(m->groupFields(), QStringList({"activ"}));
        QCOMPARE(m->sortColumns().first().order, Qt::DescendingOrder);
        QCOMPARE(grid->filter().items().size(), 1);
        QVERIFY(grid->filter().isActive());
        // a file this program did not write is refused before anything changes
        for (const QByteArray& bad : {QByteArray("[General]\nx=1\n"), QByteArray("\x00\x01garbage", 9),
                                      QByteArray("[Grid]\nFormat=FundarelistaGrid\nVersion=7\n")}) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bad);
            f.close();
            QVERIFY_THROWS_EXCEPTION(fl::LayoutError, fl::GridLayout::readIni(ini));
        }
        // The groups set by the earlier apply are unchanged, so the refused reads changed nothing.
        QCOMPARE(m->groupFields(), QStringList({"activ"}));
        m->setGroupFields({});
        grid->filter().clear();
    }

    // One click on the "…" painted in a lookup cell picks for that row, wherever the cursor
    // was; no text editor opens.
    void lookupButtonAnswersOneClick_data() {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QString>("fromField");
        QTest::addColumn<int>("row");
        // Rows are model rows of t_gest in id order; the click's row picks id row + 1.
        QTest::newRow("from another cell of the row") << 1 << "nume" << 1;
        QTest::newRow("from the lookup cell itself") << 1 << "judet" << 1;
        QTest::newRow("from another row") << 0 << "nume" << 2;
    }
    void lookupButtonAnswersOneClick() {
        QFETCH(int, fromRow);
        QFETCH(QString, fromField);
        QFETCH(int, row);
        Gestures g;
        // The cursor starts in another cell or row, to check that the click alone picks for the
        // clicked row.
        g.goTo(fromRow, qPrintable(fromField));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.buttonCentre(row));
        // Exactly one pick, for the clicked row's id, shows the current row moved there before the
        // button fired.
        QCOMPARE(g.picks, QStringList{QString::number(row + 1)});
        // The button click must not leave a text editor open.
        QVERIFY(!g.grid.openEditor());
        // a click on the cell's text, left of the button, picks nothing
        const QRect r = g.view()->visualRect(g.cell(row, "judet"));
        // Five pixels inside the cell's left edge is on its text, away from the button.
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 5, r.center().y()));
        QCOMPARE(g.picks.size(), 1);
    }

    // While a lookup cell is typed in, its editor shows a "…" that picks, and Ctrl+Enter picks;
    // the typed text reaches the row first.
    void lookupEditorShowsItsButton() {
        Gestures g;
        g.goTo(0, "judet");
        // Typing opens the line editor and leaves "Alba" in it, not yet in the row.
        QWidget* editor = g.typeIntoCell("Alba");
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QToolButton* button = nullptr;
        // The last visible tool button among the editor's children is taken as the lookup button.
        for (QToolButton* b : editor->findChildren<QToolButton*>())
            if (b->isVisible()) button = b;
        QVERIFY2(button, "the editor shows no button");
        // The button must sit at the editor's right end, within 6 pixels, and be at least 8 pixels
        // wide.
        QVERIFY2(button->geometry().right() >= editor->width() - 6 && button->width() >= 8,
                 qPrintable(QStringLiteral("button at %1 width %2 in an editor %3 wide").arg(button->x()).arg(button->width()).arg(editor->width())));
        // something is drawn on it: dark pixels of the "…"
        const QImage drawn = button->grab().toImage();
        int dark = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) dark += qGray(drawn.pixel(x, y)) < 100;
        QVERIFY2(dark > 0, "the button is blank");
        g.grid.grab().save("/tmp/grid_lookup_editor.png");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(g.picks, QStringList{"1"});
        // The click first writes the typed "Alba" into the row, then picks for row 1, and closes
        // the editor.
        QCOMPARE(g.ds.value("judet").toString(), QStringLiteral("Alba"));
        QVERIFY(!g.grid.openEditor());

        g.goTo(1, "judet");  // moving on writes the picked row
        // Moving to the next row posts the first, so the database now holds "Alba" for id 1.
        QCOMPARE(g.stored(1, "judet").toString(), QStringLiteral("Alba"));
        editor = g.typeIntoCell("Dolj");
        QVERIFY(editor);
        // Ctrl+Enter picks for the current row, id 2, after putting "Dolj" into it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(g.picks, (QStringList{"1", "2"}));
        QCOMPARE(g.ds.value("judet").toString(), QStringLiteral("Dolj"));
        // Cancel drops the unposted "Dolj", so the database keeps "Iasi".
        g.ds.cancel();
        QCOMPARE(g.stored(2, "judet").toString(), QStringLiteral("Iasi"));
        // Restores row 1's original value, so later tests see the table as inserted.
        fltest::TestDatabase::instance().exec("update t_gest set judet = 'Cluj' where id = 1");
    }

    // The navigator's Post and Cancel wake at the first typed key; Post puts the text in and
    // writes the row, Cancel drops the text and the row's changes.
    void postAndCancelTakeWhatIsTyped_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Post") << "btnPost" << "Bogdana";
        QTest::newRow("Cancel") << "btnCancel" << "Bogdan";
    }
    void postAndCancelTakeWhatIsTyped() {
        QFETCH(QString, button);
        QFETCH(QString, stored);
        Gestures g;
        g.goTo(1, "nume");
        QToolButton* post = g.grid.navigator()->button(fl::GridNavigator::Post);
        QToolButton* cancel = g.grid.navigator()->button(fl::GridNavigator::Cancel);
        // With no key typed yet, Post and Cancel are both disabled.
        QVERIFY(!post->isEnabled() && !cancel->isEnabled());
        QVERIFY(g.typeIntoCell("x"));
        // The first key that opens the editor enables both buttons, before the dataset holds any
        // change.
        QVERIFY(post->isEnabled() && cancel->isEnabled());
        QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The "x" is replaced, so the editor holds "Bogdana".
        editor->selectAll();
        QTest::keyClicks(editor, "Bogdana");
        QVERIFY(!g.ds.isEditing());  // the text is still only in the editor
        // The button is found by object name, "btnPost" or "btnCancel" from the data.
        QTest::mouseClick(g.grid.navigator()->findChild<QToolButton*>(button), Qt::LeftButton);
        QVERIFY(!g.grid.openEditor());
        QVERIFY(!g.ds.isEditing());
        // Post writes "Bogdana" to id 2; Cancel leaves the stored "Bogdan". In both cases the row,
        // the cell and the database agree.
        QCOMPARE(g.stored(2, "nume").toString(), stored);
        QCOMPARE(g.ds.value("nume").toString(), stored);
        QCOMPARE(g.grid.model()->index(1, 1).data().toString(), stored);
        // After either button, both are disabled again.
        QVERIFY(!post->isEnabled() && !cancel->isEnabled());
        // Resets id 2's name, so every run and later test start from "Bogdan".
        fltest::TestDatabase::instance().exec("update t_gest set nume = 'Bogdan' where id = 2");
    }

    // A text the row refuses stays in its editor to be mended, and nothing is written.
    void postKeepsARefusedText() {
        Gestures g;
        QStringList errors;
        // errorShown is counted to check that the refusal is reported exactly once.
        QObject::connect(&g.grid, &fl::DataGrid::errorShown, [&](const QString& t) { errors << t; });
        // An empty sink keeps a message box from blocking the test; the sink is reset at the end.
        fl::setMessageSink([](const QString&, const QString&) {});
        g.goTo(0, "id");
        // "1x" cannot be taken by the integer id column.
        QWidget* editor = g.typeIntoCell("1x");
        QVERIFY(editor);
        QTest::mouseClick(g.grid.navigator()->button(fl::GridNavigator::Post), Qt::LeftButton);
        QCOMPARE(errors.size(), 1);
        // The same editor stays open with the refused text, ready to be corrected.
        QCOMPARE(g.grid.openEditor(), editor);
        QCOMPARE(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("1x"));
        // The database still holds id 1, so nothing was written.
        QCOMPARE(g.stored(1, "id").toInt(), 1);
        fl::setMessageSink({});
    }

    // After a sideways scroll, a column resized or moved by the mouse, each filter cell stands
    // under its own column.
    void filterRowFollowsItsColumns() {
        Gestures g;
        // At 380 pixels the eight columns overflow, so the horizontal bar has a range.
        g.grid.resize(380, 260);
        g.grid.setFilterRowVisible(true);
        // The short wait lets the filter row lay out before positions are measured.
        QTest::qWait(10);
        QHeaderView* hh = g.view()->horizontalHeader();
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        QScrollBar* bar = g.view()->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        bar->setValue(bar->maximum() / 2);
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        // drag the right edge of a section shown in the middle
        int s = hh->logicalIndexAt(hh->viewport()->width() / 2);
        QVERIFY(s >= 0);
        // The press lands on the section's last pixel, where the header starts a resize.
        const int edge = hh->sectionViewportPosition(s) + hh->sectionSize(s) - 1;
        const int before = hh->sectionSize(s);
        const int y = 4;
        QTest::mousePress(hh->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(hh->viewport(), QPoint(edge + 30, y));
        QTest::mouseRelease(hh->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
        // A 30-pixel drag widens the section by exactly 30.
        QCOMPARE(hh->sectionSize(s), before + 30);
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        // drag a section's caption onto its right-hand neighbour
        bar->setValue(0);
        s = 1;
        const QString moved = g.grid.model()->visibleColumn(s)->field();
        // The press is 10 pixels inside section s and the drop is 5 pixels before the end of
        // section s + 1.
        const int from = hh->sectionViewportPosition(s) + 10;
        const int to = hh->sectionViewportPosition(s + 1) + hh->sectionSize(s + 1) - 5;
        QTest::mousePress(hh->viewport(), Qt::LeftButton, {}, QPoint(from, y));
        // Moving in 10-pixel steps lets the header see a drag rather than a single jump.
        for (int x = from; x <= to; x += 10) QTest::mouseMove(hh->viewport(), QPoint(x, y));
        QTest::mouseMove(hh->viewport(), QPoint(to, y));
        QTest::mouseRelease(hh->viewport(), Qt::LeftButton, {}, QPoint(to, y));
        // The dragged column now stands one place to the right.
        QCOMPARE(g.grid.model()->visibleColumn(s + 1)->field(), moved);
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        bar->setValue(bar->maximum());
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        // Only row 1 has obs4 "d"; row 2 has "h" and row 3 null.
        g.grid.filterRow()->editorFor("obs4")->setText("d");
        QCOMPARE(column(*g.grid.model(), "id"), QStringList{"1"});
        g.grid.grab().save("/tmp/grid_filter_row_scrolled.png");
    }

    // A column set hidden after it was added is not shown, the last one included, whether the
    // rows were read before or after.
    void hiddenColumnStaysHidden_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("afterOpen");
        QTest::newRow("last, before the rows") << "obs4" << false;
        QTest::newRow("last, after the rows") << "obs4" << true;
        QTest::newRow("in the middle") << "nume" << true;
    }
    void hiddenColumnStaysHidden() {
        QFETCH(QString, field);
        QFETCH(bool, afterOpen);
        // A fresh grid per run, so hiding happens on a grid with no state left by other tests.
        fl::Dataset d(&fl::dmQuv->pgConn, QStringLiteral("dsHidden"));
        d.setSql({"select * from t_gest order by id"});
        fl::DataGrid g;
        g.setDataset(&d);
        for (const char* f : {"id", "nume", "judet", "obs4"}) g.addColumn(f);
        // The dataset is opened either before or after the column is hidden.
        if (afterOpen) d.open();
        g.column(field)->visible = false;
        if (!afterOpen) d.open();
        g.setFilterRowVisible(true);
        g.show();
        QTest::qWait(10);
        // One of the four added columns is hidden, leaving three sections in both the model and
        // the header.
        QCOMPARE(g.model()->columnCount(), 3);
        QCOMPARE(g.model()->sectionOf(g.column(field)), -1);
        QCOMPARE(g.view()->horizontalHeader()->count(), 3);
        for (int s = 0; s < 3; ++s) QVERIFY(g.model()->visibleColumn(s)->field() != field);
        // The hidden column either has no filter editor or has one that is hidden.
        QVERIFY(!g.filterRow()->editorFor(field) || g.filterRow()->editorFor(field)->isHidden());
        // Showing it again brings the count back to four and gives it a section.
        g.column(field)->visible = true;   // and back
        QCOMPARE(g.model()->columnCount(), 4);
        QVERIFY(g.model()->sectionOf(g.column(field)) >= 0);
    }

    // A date cell emptied and typed again takes the date, with its dots or as eight digits.
    void clearedDateTypedAgain_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("with dots") << "13.12.2026";
        QTest::newRow("eight digits") << "13122026";
    }
    void clearedDateTypedAgain() {
        QFETCH(QString, typed);
        Gestures g;
        g.goTo(0, "data");
        // F2 opens the date editor on the current cell.
        QTest::keyClick(g.view(), Qt::Key_F2);
        auto* date = qobject_cast<QDateEdit*>(g.grid.openEditor());
        QVERIFY(date);
        QWidget* line = QApplication::focusWidget();
        // Ctrl+A then Delete empties the editor's text, and Return closes it with no date.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClick(line, Qt::Key_Return);
        // The editor closes only after the key event is processed, so the check is retried until
        // it passes.
        QTRY_VERIFY(!g.grid.openEditor());  // Enter closes the editor after the key
        QVERIFY(g.ds.value("data").isNull());
        g.goTo(0, "data");
        QTest::keyClick(g.view(), Qt::Key_F2);
        QVERIFY(g.grid.openEditor());
        // The typed text goes into the reopened editor, with dots or as eight digits.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!g.grid.openEditor());
        QCOMPARE(g.ds.value("data").toDate(), QDate(2026, 12, 13));
        // Post writes the row, so the database is read to confirm 13 December 2026.
        QTest::mouseClick(g.grid.navigator()->button(fl::GridNavigator::Post), Qt::LeftButton);
        QCOMPARE(g.stored(1, "data").toDate(), QDate(2026, 12, 13));
        // Restores id 1's date for later tests.
        fltest::TestDatabase::instance().exec("update t_gest set data = '2026-12-01' where id = 1");
    }

    // A form's plain date editor, emptied, takes the date typed again in either shape.
    void clearedDateTypedAgainInAFormEditor() {
        // Each shape gets a new Gestures and form, so no state carries between the two.
        for (const QString& typed : {QStringLiteral("13.12.2026"), QStringLiteral("13122026")}) {
            Gestures g;
            QWidget form;
            auto* edit = new fl::DbEdit(&g.ds, QStringLiteral("data"), &form);
            auto* other = new QLineEdit(&form);
            // A second editor, placed 40 pixels down, to take focus away from the date edit.
            other->move(0, 40);
            form.show();
            QApplication::setActiveWindow(&form);
            QVERIFY(QTest::qWaitForWindowActive(&form));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            // Moving focus away makes the emptied edit write its value, a null date.
            other->setFocus();
            QVERIFY(g.ds.value("data").isNull());
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            // Leaving again writes the typed date; eight digits are shown back with dots as
            // "13.12.2026".
            other->setFocus();
            QCOMPARE(g.ds.value("data").toDate(), QDate(2026, 12, 13));
            QCOMPARE(edit->text(), QStringLiteral("13.12.2026"));
            // Cancel drops the change, so t_gest keeps its stored date.
            g.ds.cancel();
        }
    }

    // A grid with a lookup column and the filter row, scrolled sideways, as the operator sees it.
    void rendersLookupAndScrolledFilterRow() {
        Gestures g;
        g.grid.resize(420, 220);
        g.grid.setFilterRowVisible(true);
        g.goTo(1, "nume");
        // A 60-pixel scroll puts part of a column under the header's left edge, where the filter
        // cells must still line up.
        g.view()->horizontalScrollBar()->setValue(60);
        QTest::qWait(10);
        QCOMPARE(misplacedFilterCells(g.grid), QStringList());
        g.grid.grab().save("/tmp/grid_lookup_scrolled.png");
    }

    void rendersWithTheStandardLook() {
        grid->resize(600, 300);
        // Groups, footer, group footers and a sum together show every painted part at once in the
        // saved image.
        grid->model()->setGroupFields({"activ"});
        grid->model()->setAllGroupsExpanded(true);
        grid->setFooterVisible(true);
        grid->setGroupFootersShown(true);
        grid->column("suma")->summary = fl::SummaryKind::Sum;
        grid->show();
        QTest::qWait(20);
        grid->grab().save("/tmp/i4_grid.png");
        // The sum, the group footers and the groups are reset for any later use of the shared
        // grid.
        grid->column("suma")->summary = fl::SummaryKind::None;
        grid->setGroupFootersShown(false);
        grid->model()->setGroupFields({});
    }
};

// QTEST_MAIN builds the application object that the grids and key events need, then runs the slots
// in order.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
