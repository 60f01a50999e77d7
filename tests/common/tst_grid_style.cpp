// Saved grid layouts: save, restore, the older text storage, refusals for another operator (in
// the window and in the statements), unreadable layouts, the filter and the latest-layout query.
#include "session/TdmQuv.h"
#include "common/layouts/TfrmGridStyle.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
QTemporaryDir* home = nullptr;

QStringList fields(fl::DataGrid& g) {
    QStringList out;
    for (fl::GridColumn* c : g.model()->columns())
        if (c->visible) out << c->field();
    return out;
}

bool goToStyle(fl::TfrmGridStyle& f, const QString& name) {
    return f.ds_style.locate("style_name", name);
}
} // namespace

class TestGridStyle : public QObject {
    Q_OBJECT
    QStringList messages;
    fl::Dataset* ds = nullptr;
    fl::DataGrid* grid = nullptr;
    fltest::TestDatabase* db = nullptr;

    QString last() const { return messages.isEmpty() ? QString() : messages.last(); }

private slots:
    void initTestCase() {
        home = new QTemporaryDir;
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home->path() + "/.config").toUtf8());
        fl::setMessageSink([this](const QString&, const QString& t) { messages << t; });
        fltest::startSession("QUV");
        db = &fltest::TestDatabase::instance();
        ds = new fl::Dataset(&fl::dmQuv->pgConn, "dsJudet", this);
        ds->setSql({"select * from judet order by judet"});
        ds->setUpdateTable("judet", {"judet"});
        grid = new fl::DataGrid;
        grid->setDataset(ds);
        for (const char* f : {"judet", "zona", "cod_judet", "discontinued"}) grid->addColumn(f);
        ds->open();
    }
    void init() { messages.clear(); }
    void cleanupTestCase() {
        delete grid;
        delete home;
    }

    void saveCreatesTheFirstRowAndRestoreBringsItBack() {
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        f.v_grid_name = "TestGrid";
        f.v_grid = grid;
        f.showNonModal();
        QVERIFY(fl::v_grid_ini_file.startsWith(home->path()));
        QVERIFY(fl::v_grid_ini_file.endsWith("/temp.ini"));
        QCOMPARE(f.cxLabel1->text(), QStringLiteral("TestGrid"));
        QCOMPARE(f.ds_style.rowCount(), 0);
        grid->model()->setSortColumns({{"zona", Qt::DescendingOrder}});
        grid->model()->setColumnVisible(grid->column("cod_judet"), false);
        grid->filter().add({0, "discontinued", fl::FilterOp::Equal, false, "False", true});
        grid->filter().setActive(true);
        f.btnSaveStyle->click();
        QVERIFY2(messages.isEmpty(), qPrintable(last()));
        QCOMPARE(db->scalar("select count(*) from grid_style where grid_name = 'TestGrid' and emitent = 'QUV'"
                            " and data_creare = current_date and grid_style_string = ' ' and not discontinued"
                            " and grid_style_bytea is not null").toInt(), 1);
        QVERIFY(QFile::exists(fl::v_grid_ini_file));  // save leaves the file
        f.ds_style.setValue("style_name", "Sortat pe zona");
        f.ds_style.post();
        // change the grid, then restore
        grid->model()->setSortColumns({});
        grid->model()->setColumnVisible(grid->column("cod_judet"), true);
        grid->filter().clear();
        f.btnRestaurareStyle->click();
        QVERIFY2(messages.isEmpty(), qPrintable(last()));
        QCOMPARE(fields(*grid), QStringList({"judet", "zona", "discontinued"}));
        QCOMPARE(grid->model()->sortColumns().size(), 1);
        QCOMPARE(grid->filter().items().size(), 1);
        QVERIFY(!QFile::exists(fl::v_grid_ini_file));  // restore deletes it
        f.close();
    }

    void anotherOperatorsLayoutIsRefused() {
        db->exec("insert into grid_style (grid_name, style_name, data_creare, emitent, grid_style_string, discontinued)"
                 " values ('TestGrid', 'Al Anei', current_date - 3, 'ANA', null, false)");
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        f.showNonModal();
        QVERIFY(goToStyle(f, "Al Anei"));
        const QStringList before = fields(*grid);
        f.btnSaveStyle->click();
        QCOMPARE(last(), QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!"));
        QCOMPARE(fields(*grid), before);
        QVERIFY(QFile::exists(fl::v_grid_ini_file));  // written before the refusal
        QVERIFY(f.ds_style.isEditing());
        f.grid()->cancelRow();
        QVERIFY(db->scalar("select grid_style_bytea is null from grid_style where style_name = 'Al Anei'").toBool());
        f.grid()->deleteRow();
        QCOMPARE(last(), QStringLiteral("Nu puteti sterge o inregistare creata de alt emitent!"));
        QCOMPARE(db->scalar("select count(*) from grid_style where style_name = 'Al Anei'").toInt(), 1);
        f.close();
    }

    void theStatementsThemselvesRequireTheOwner() {
        // without the window's checks, the UPDATE and DELETE still leave another operator's row
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        f.showNonModal();
        QVERIFY(goToStyle(f, "Al Anei"));
        auto keepPost = f.ds_style.beforePost;
        auto keepDelete = f.ds_style.beforeDelete;
        f.ds_style.beforePost = nullptr;
        f.ds_style.beforeDelete = nullptr;
        f.ds_style.setValue("style_name", "Furat");
        QVERIFY_THROWS_EXCEPTION(fl::DbError, f.ds_style.post());
        f.ds_style.cancel();
        QVERIFY_THROWS_EXCEPTION(fl::DbError, f.ds_style.remove());
        f.ds_style.beforePost = keepPost;
        f.ds_style.beforeDelete = keepDelete;
        QCOMPARE(db->scalar("select count(*) from grid_style where style_name = 'Al Anei' and emitent = 'ANA'").toInt(), 1);
        f.close();
    }

    void olderTextLayoutIsAppliedAndConverted() {
        // the ini text of a layout in the older column only
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        fl::GridLayout l = fl::GridLayout::capture(*grid->model(), fl::StoreFilter | fl::StoreSummary);
        l.columns.removeAt(1);  // without zona
        QTemporaryDir tmp;
        l.writeIni(tmp.filePath("x.ini"));
        QFile in(tmp.filePath("x.ini"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(in.readAll());
        QSqlQuery q(db->db());
        q.prepare("insert into grid_style (grid_name, style_name, emitent, grid_style_string) values ('TestGrid', ?, ?, ?)");
        for (const char* who : {"QUV", "ANA"}) {
            q.addBindValue(QString("Text ") + who);
            q.addBindValue(QString(who));
            q.addBindValue(text);
            QVERIFY(q.exec());
        }
        f.showNonModal();
        QVERIFY(goToStyle(f, "Text QUV"));
        f.btnRestaurareStyle->click();
        QVERIFY2(messages.isEmpty(), qPrintable(last()));
        QVERIFY(!fields(*grid).contains("zona"));
        QCOMPARE(db->scalar("select grid_style_string = ' ' and grid_style_bytea is not null and not discontinued"
                            " from grid_style where style_name = 'Text QUV'").toBool(), true);
        // another operator's text row: applied, not converted, the error shown, the file kept
        grid->model()->addColumn("zona");
        QVERIFY(goToStyle(f, "Text ANA"));
        f.btnRestaurareStyle->click();
        QCOMPARE(last(), QStringLiteral("Nu puteti modifica o inregistare creata de alt emitent!"));
        QVERIFY(!fields(*grid).contains("zona"));
        QVERIFY(db->scalar("select grid_style_bytea is null from grid_style where style_name = 'Text ANA'").toBool());
        QVERIFY(QFile::exists(fl::v_grid_ini_file));
        QVERIFY(!f.ds_style.isEditing());
        f.close();
    }

    void invalidAndUnreadableLayoutsChangeNothing() {
        db->exec("insert into grid_style (grid_name, style_name, emitent) values ('TestGrid', 'Gol', 'QUV');"
                 "insert into grid_style (grid_name, style_name, emitent, grid_style_bytea)"
                 " values ('TestGrid', 'Strain', 'QUV', '\\x5b56696577305d0a466f6f3d31'::bytea)");  // [View0] Foo=1
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        f.showNonModal();
        const QStringList before = fields(*grid);
        QVERIFY(goToStyle(f, "Gol"));
        f.btnRestaurareStyle->click();
        QCOMPARE(last(), QStringLiteral("Style invalid!"));
        QVERIFY(goToStyle(f, "Strain"));
        f.btnRestaurareStyle->click();
        QVERIFY2(last().startsWith("Stilul salvat nu poate fi citit"), qPrintable(last()));
        QCOMPARE(fields(*grid), before);
        f.close();
    }

    void filterChoiceAndLatestLayout() {
        db->exec("update grid_style set discontinued = true where style_name = 'Gol'");
        fl::TfrmGridStyle& f = fl::TfrmGridStyle::instance();
        f.showNonModal();
        const int all = f.ds_style.rowCount();
        QCOMPARE(int(f.grid()->model()->visibleDatasetRows().size()), all);  // not applied on show
        f.filterButton(1)->click();
        QCOMPARE(int(f.grid()->model()->visibleDatasetRows().size()), 1);
        f.filterButton(0)->click();
        QCOMPARE(int(f.grid()->model()->visibleDatasetRows().size()), all - 1);
        f.filterButton(2)->click();
        QCOMPARE(int(f.grid()->model()->visibleDatasetRows().size()), all);
        f.close();
        QVERIFY(!f.ds_style.isOpen());
        // the newest of two days wins, inactive or not
        db->exec("insert into grid_style (grid_name, style_name, data_creare, emitent, discontinued, grid_style_bytea)"
                 " select 'Default', 'vechi', current_date - 5, 'QUV', false, grid_style_bytea from grid_style"
                 " where style_name = 'Sortat pe zona';"
                 "insert into grid_style (grid_name, style_name, data_creare, emitent, discontinued, grid_style_bytea)"
                 " select 'Default', 'nou', current_date - 1, 'QUV', true, grid_style_bytea from grid_style"
                 " where style_name = 'Sortat pe zona'");
        grid->model()->setSortColumns({});
        QVERIFY(fl::TfrmGridStyle::applyDefaultLayout(*grid, "Default"));
        QCOMPARE(f.dsStyleUser.text("style_name"), QStringLiteral("nou"));
        QCOMPARE(grid->model()->sortColumns().size(), 1);
        QVERIFY(!fl::TfrmGridStyle::applyDefaultLayout(*grid, "Nimic"));
        f.grab().save("/tmp/i4_gridstyle.png");
    }
};

QTEST_MAIN(TestGridStyle)
#include "tst_grid_style.moc"
