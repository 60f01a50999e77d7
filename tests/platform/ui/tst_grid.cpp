// The data grid over a real dataset: filter items (LIKE, case flag, Romanian letters), sorting,
// grouping, footer totals, the filter row and saved layouts as ini files.
#include "session/TdmQuv.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridLayout.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {
QStringList column(const fl::GridModel& m, const QString& field) {
    QStringList out;
    const int pos = m.dataset()->fieldIndex(field);
    for (int r : m.visibleDatasetRows()) out << m.dataset()->valueAt(r, pos).toString();
    return out;
}
} // namespace

class TestGrid : public QObject {
    Q_OBJECT
    fl::Dataset* ds = nullptr;
    fl::DataGrid* grid = nullptr;

private slots:
    void initTestCase() {
        fltest::startSession();
        fltest::TestDatabase::instance().exec(
            "create table t_grid (id int primary key, nume varchar(40), suma numeric(12,2), data date, activ boolean);"
            "insert into t_grid values"
            " (1, 'Ștefan', 10.50, '2024-01-05', true),"
            " (2, 'ştefan vechi', 2.25, '2024-02-01', false),"   // the older cedilla letter
            " (3, 'Ana', null, null, true),"
            " (4, 'anca_1', 100.00, '2023-12-31', true),"
            " (5, 'Ancax1', 0.10, '2024-03-01', null),"
            " (6, 'Țară', 7.15, '2024-01-05', true)");
        ds = new fl::Dataset(&dmQuv->pgConn, "dsT", this);
        ds->setSql({"select * from t_grid order by id"});
        ds->setUpdateTable("t_grid", {"id"});
        grid = new fl::DataGrid;
        grid->setDataset(ds);
        for (const char* f : {"id", "nume", "suma", "data", "activ"}) grid->addColumn(f);
        ds->open();
    }
    void cleanupTestCase() { delete grid; }

    void filterItems_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ci");
        QTest::addColumn<QStringList>("ids");
        const int like = int(fl::FilterOp::Like), eq = int(fl::FilterOp::Equal), gt = int(fl::FilterOp::Greater);
        QTest::newRow("prefix, case kept") << "nume" << like << QVariant("an%") << false << QStringList{"4"};
        QTest::newRow("prefix, any case") << "nume" << like << QVariant("an%") << true << QStringList{"3", "4", "5"};
        QTest::newRow("underscore is one letter") << "nume" << like << QVariant("anca_1") << true << QStringList{"4", "5"};
        QTest::newRow("comma-below S, any case") << "nume" << like << QVariant("ș%") << true << QStringList{"1"};
        QTest::newRow("cedilla S, any case") << "nume" << like << QVariant("Ş%") << true << QStringList{"2"};
        QTest::newRow("T with comma, any case") << "nume" << like << QVariant("ța%") << true << QStringList{"6"};
        QTest::newRow("inside") << "nume" << like << QVariant("%tef%") << false << QStringList{"1", "2"};
        QTest::newRow("percent keeps nulls") << "suma" << like << QVariant("%") << false
                                           << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("boolean false") << "activ" << eq << QVariant(false) << false << QStringList{"2"};
        QTest::newRow("number, not text") << "suma" << gt << QVariant("9.5") << false << QStringList{"1", "4"};
        QTest::newRow("date") << "data" << eq << QVariant(QDate(2024, 1, 5)) << false << QStringList{"1", "6"};
        QTest::newRow("unknown field filters nothing") << "nu_exista" << like << QVariant("x%") << false
                                                       << QStringList{"1", "2", "3", "4", "5", "6"};
    }
    void filterItems() {
        QFETCH(QString, field);
        QFETCH(int, op);
        QFETCH(QVariant, value);
        QFETCH(bool, ci);
        QFETCH(QStringList, ids);
        fl::GridFilter& f = grid->filter();
        {
            fl::GridFilter::Guard g(f);
            f.clear();
            f.setCaseInsensitive(ci);
            f.add({0, field, fl::FilterOp(op), value, value.toString(), true});
            f.setActive(true);
        }
        QStringList got = column(*grid->model(), "id");
        got.sort();
        QCOMPARE(got, ids);
        // a disabled item, or an inactive filter, shows every row
        f.setEnabled(f.items().first().id, false);
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        f.setEnabled(f.items().first().id, true);
        f.setActive(false);
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        f.clear();
    }

    void itemsJoinUnderAnd() {
        fl::GridFilter& f = grid->filter();
        int a = 0;
        {
            fl::GridFilter::Guard g(f);
            f.setCaseInsensitive(true);
            a = f.add({0, "nume", fl::FilterOp::Like, "an%", "an%", true});
            f.add({0, "activ", fl::FilterOp::Equal, true, "True", true});
            f.setActive(true);
        }
        QCOMPARE(column(*grid->model(), "id"), QStringList({"3", "4"}));
        f.remove(a);
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 4);
        f.clear();
    }

    void sortKeepsNumbersDatesAndRomanianOrder() {
        grid->filter().clear();
        fl::GridModel* m = grid->model();
        m->setSortColumns({{"suma", Qt::AscendingOrder}});
        QCOMPARE(column(*m, "id"), QStringList({"3", "5", "2", "6", "1", "4"}));  // null first, 0.10 < 2.25 < 100
        m->setSortColumns({{"suma", Qt::DescendingOrder}});
        QCOMPARE(column(*m, "id").first(), QStringLiteral("4"));
        m->setSortColumns({{"data", Qt::AscendingOrder}, {"id", Qt::DescendingOrder}});
        QCOMPARE(column(*m, "id"), QStringList({"3", "4", "6", "1", "2", "5"}));
        m->setSortColumns({{"nume", Qt::AscendingOrder}});
        // Romanian collation, case ignored: Ana, anca_1, Ancax1, Ștefan/ştefan..., Țară
        const QStringList names = column(*m, "nume");
        QCOMPARE(names.mid(0, 3), QStringList({"Ana", "anca_1", "Ancax1"}));
        QCOMPARE(names.last(), QStringLiteral("Țară"));
        // a header click toggles the order
        m->sortByColumn("id");
        QCOMPARE(column(*m, "id").first(), QStringLiteral("1"));
        m->sortByColumn("id");
        QCOMPARE(column(*m, "id").first(), QStringLiteral("6"));
        m->setSortColumns({});
    }

    void groupsFooterAndExpansion() {
        fl::GridModel* m = grid->model();
        m->setGroupFields({"activ"});
        // collapsed: one header per value (null, False, True)
        QCOMPARE(m->rowCount(), 3);
        QVERIFY(m->isGroupRow(0));
        QCOMPARE(m->groupInfo(2).count, 4);
        m->setGroupExpanded(2, true);
        QCOMPARE(m->rowCount(), 7);
        QCOMPARE(m->exportEntries(true).size(), 9);
        m->setAllGroupsExpanded(true);
        QCOMPARE(m->rowCount(), 9);
        m->setGroupFields({});
        QCOMPARE(m->rowCount(), 6);
        fl::GridColumn* suma = grid->column("suma");
        for (auto [kind, text] : std::initializer_list<std::pair<fl::SummaryKind, const char*>>{
                 {fl::SummaryKind::Sum, "120.00"}, {fl::SummaryKind::Count, "5"},
                 {fl::SummaryKind::Min, "0.10"}, {fl::SummaryKind::Max, "100.00"},
                 {fl::SummaryKind::Average, "24.0000"}}) {
            suma->summary = kind;
            m->invalidateSummaries();
            QCOMPARE(m->summaryText(suma), QString::fromLatin1(text));
        }
        suma->summary = fl::SummaryKind::None;
    }

    void editingThroughTheModelPostsOnMove() {
        fl::GridModel* m = grid->model();
        grid->view()->setCurrentIndex(m->index(0, 1));
        QVERIFY(m->setData(m->index(0, 2), "11,75", Qt::EditRole));  // a comma is a decimal point too
        QCOMPARE(ds->state(), fl::Dataset::State::Edit);
        grid->view()->setCurrentIndex(m->index(1, 1));  // moving posts
        QCOMPARE(ds->state(), fl::Dataset::State::Browse);
        QCOMPARE(fltest::TestDatabase::instance().scalar("select suma::text from t_grid where id = 1").toString(),
                 QStringLiteral("11.75"));
        QVERIFY(!m->setData(m->index(1, 3), "31.02.2024", Qt::EditRole));  // no such day
        QVERIFY(!ds->isModified());
    }

    void filterRowAppliesAsTyped() {
        grid->filter().setCaseInsensitive(true);
        grid->setFilterRowVisible(true);
        grid->filterRow()->setText("nume", "anc");
        QCOMPARE(column(*grid->model(), "id"), QStringList({"4", "5"}));
        grid->filterRow()->setText("id", "5");  // numbers filter by equality
        QCOMPARE(column(*grid->model(), "id"), QStringList({"5"}));
        grid->filterRow()->setText("nume", "");
        grid->filterRow()->setText("id", "");
        QCOMPARE(grid->model()->visibleDatasetRows().size(), 6);
        QVERIFY(grid->filter().items().isEmpty());
    }

    void layoutRoundTripAndRefusal() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("temp.ini");
        fl::GridModel* m = grid->model();
        m->moveColumn(4, 0);  // activ first
        grid->column("nume")->setCaption("Nume");
        grid->column("suma")->summary = fl::SummaryKind::Sum;
        m->setColumnVisible(grid->column("data"), false);
        m->setSortColumns({{"suma", Qt::DescendingOrder}});
        m->setGroupFields({"activ"});
        grid->filter().add({0, "nume", fl::FilterOp::Like, "a%", "a%", true});
        grid->filter().setActive(true);
        const fl::GridLayout saved = fl::GridLayout::capture(*m, fl::StoreFilter | fl::StoreSummary);
        saved.writeIni(ini);
        // change everything, then restore
        m->setGroupFields({});
        m->setSortColumns({});
        grid->filter().clear();
        grid->column("suma")->summary = fl::SummaryKind::None;
        m->setColumnVisible(grid->column("data"), true);
        m->moveColumn(0, 4);
        m->removeColumn(grid->column("id"));
        fl::GridLayout::readIni(ini).applyTo(*m, fl::StoreFilter | fl::StoreSummary);
        QStringList fields;
        for (fl::GridColumn* c : m->columns()) fields << c->field() + (c->visible ? "" : "-");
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
        QCOMPARE(m->groupFields(), QStringList({"activ"}));
        m->setGroupFields({});
        grid->filter().clear();
    }

    void rendersWithTheStandardLook() {
        grid->resize(600, 300);
        grid->model()->setGroupFields({"activ"});
        grid->model()->setAllGroupsExpanded(true);
        grid->setFooterVisible(true);
        grid->show();
        QTest::qWait(20);
        grid->grab().save("/tmp/i4_grid.png");
        grid->model()->setGroupFields({});
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
