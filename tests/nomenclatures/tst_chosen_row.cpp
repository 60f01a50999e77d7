// The grid acts only on the row the operator sees and chose, driven as he drives the
// county list: clicks on a cell of the current row followed at once by keys at a typist's pace,
// the filter row, the filter box, the header filter, the filter panel and folded groups, then the
// navigator's buttons, Ctrl+Del and the windows' own buttons. After each case the table is read
// back from the server: the chosen row holds what was typed, and no other row changed.
#include "app/FormRegistrations.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "partners/TfrmPartener.h"
#include "session/TdmQuv.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;

namespace {

// What the server holds of the counties, one "judet|zona|cod_judet|reges_cod_judet" per row.
QStringList storedCounties() {
    QSqlQuery q(TestDatabase::instance().db());
    q.exec(QStringLiteral("select judet, coalesce(zona, ''), coalesce(cod_judet, ''), coalesce(reges_cod_judet, '') "
                          "from judet order by judet"));
    QStringList out;
    while (q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(u'|');
    return out;
}

// The same rows with one county's column changed.
QStringList changed(QStringList rows, const QString& county, const QString& field, const QString& value) {
    static const QStringList fields{QStringLiteral("judet"), QStringLiteral("zona"), QStringLiteral("cod_judet"),
                                    QStringLiteral("reges_cod_judet")};
    for (QString& r : rows) {
        QStringList parts = r.split(u'|');
        if (parts.first() != county) continue;
        parts[int(fields.indexOf(field))] = value;
        r = parts.join(u'|');
    }
    return rows;
}

// Keys as a person types them, into whatever has the keyboard, one every 60 ms: a typist's pace,
// well within the double-click time.
void typeAtPace(const QString& text) {
    for (const QChar c : text) {
        QWidget* w = QApplication::focusWidget();
        if (!w) QFAIL("nothing has the keyboard");
        QTest::keyClick(w, c.toLatin1(), Qt::NoModifier, 60);
    }
}

// Enter, then the navigator's Post, as the operator ends a typed cell.
void enterAndPost(fl::DataGrid* g) {
    if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, Qt::Key_Return);
    QTest::mouseClick(g->navigator()->button(fl::GridNavigator::Post), Qt::LeftButton);
}

fl::DataGrid* gridOf(NomenclatureForm* f) { return f->grid(); }

int displayRowOf(NomenclatureForm* f, const QString& keyField, const QString& key) {
    fl::GridModel* m = f->grid()->model();
    const int pos = f->dataset().fieldIndex(keyField);
    for (int d = 0; d < m->rowCount(); ++d)
        if (const int r = m->datasetRow(d); r >= 0 && f->dataset().valueAt(r, pos).toString() == key) return d;
    return -1;
}

QPoint cellCentre(NomenclatureForm* f, int displayRow, const QString& field) {
    fl::DataGrid* g = f->grid();
    const QModelIndex idx = g->model()->index(displayRow, g->model()->sectionOf(g->column(field)));
    g->view()->scrollTo(idx);
    return g->view()->visualRect(idx).center();
}

void click(NomenclatureForm* f, const QString& county, const QString& field) {
    const int d = displayRowOf(f, QStringLiteral("judet"), county);
    QVERIFY2(d >= 0, qPrintable(county + " is not shown"));
    QTest::mouseClick(f->grid()->view()->viewport(), Qt::LeftButton, {}, cellCentre(f, d, field));
}

void clickHeader(NomenclatureForm* f, const QString& field) {
    QHeaderView* hh = f->grid()->view()->horizontalHeader();
    const int s = f->grid()->model()->sectionOf(f->grid()->column(field));
    QTest::mouseClick(hh->viewport(), Qt::LeftButton, {}, QPoint(hh->sectionViewportPosition(s) + 6, 8));
}

QToolButton* navButton(NomenclatureForm* f, fl::GridNavigator::Button b) { return f->grid()->navigator()->button(b); }

// Waits past the double-click time, as a person's pause between two gestures.
void waitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 150); }

} // namespace

class TestChosenRow : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    QStringList messages;
    QStringList initial;
    QTemporaryDir settingsDir;

    NomenclatureForm* counties() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmJudet"));
        if (f) f->grid()->view()->setFocus();
        return f;
    }

    // A county no locality names, which the server lets go: a delete of it is not refused.
    void addZarand() {
        db.exec(QStringLiteral("insert into judet (judet, zona, cod_judet, cod_postal_judet, cod_numeric_judet, reges_cod_judet) "
                               "values ('Zarand', 'Vest', 'ZR', '99', '99', 'RO-ZR')"));
    }

    // Arad chosen by a click on its name, then a pause.
    void chooseArad(NomenclatureForm* f) { choose(f, QStringLiteral("Arad")); }
    void choose(NomenclatureForm* f, const QString& county) {
        click(f, county, QStringLiteral("judet"));
        QCOMPARE(f->dataset().value("judet").toString(), county);
        waitPastDoubleClick();
        if (QWidget* ed = f->grid()->openEditor()) {
            // a click on the row already current opens its cell: leave it unchanged
            Q_UNUSED(ed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    }

private slots:
    void initTestCase() {
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath("fundarelista.ini").toLocal8Bit());
        fltest::startSession();
        fl::registerAllForms();
        fl::setMessageSink([this](const QString& kind, const QString& text) { messages << kind + ": " + text; });
        addZarand();
        initial = storedCounties();
        QVERIFY(initial.size() > 10);
    }
    void init() { messages.clear(); }
    void cleanup() {
        fltest::dropEditsAndHideWindows();
        fl::FormRegistry::destroyAll();
        // the codes a case typed go back as they were
        QSqlQuery q(db.db());
        for (const QString& row : initial) {
            const QStringList p = row.split(u'|');
            q.prepare(QStringLiteral("update judet set zona = nullif(?, ''), cod_judet = nullif(?, ''), reges_cod_judet = nullif(?, '') "
                                     "where judet = ?"));
            for (const QString& v : {p[1], p[2], p[3], p[0]}) q.addBindValue(v);
            q.exec();
        }
        if (storedCounties() == initial) return;
        // a failed case wrote elsewhere (a renamed or deleted county): the next one starts afresh
        for (fl::Connection* c : {&fl::dmQuv->pgConn, &fl::dmQuv->pgConnGrid, &fl::dmQuv->conQuv, &fl::dmQuv->pgConQuvGen})
            c->close();
        db.reset();
        fltest::startSession();
        addZarand();
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- 1. typing right after a click stays on the clicked row --------------------------------

    void typingRightAfterAClick_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // the first key finds another row starting with it (every code starts "RO-")
        QTest::newRow("after opening, code") << "opening" << "reges_cod_judet" << "RO-Q122";
        // the first key finds no row: it was dropped
        QTest::newRow("after opening, short code") << "opening" << "cod_judet" << "XY";
        QTest::newRow("another cell of the row") << "another cell" << "reges_cod_judet" << "RO-Q123";
        QTest::newRow("after a refresh") << "refresh" << "reges_cod_judet" << "RO-Q124";
        QTest::newRow("after a sort") << "sort" << "reges_cod_judet" << "RO-Q125";
        QTest::newRow("after the filter row") << "filter row" << "reges_cod_judet" << "RO-Q126";
        QTest::newRow("after the filter box") << "filter box" << "reges_cod_judet" << "RO-Q127";
        QTest::newRow("after a previous post") << "previous post" << "reges_cod_judet" << "RO-Q128";
    }
    void typingRightAfterAClick() {
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        NomenclatureForm* f = counties();
        QVERIFY(f);
        QStringList expected = initial;
        if (before == "refresh") {
            chooseArad(f);
            QTest::mouseClick(navButton(f, fl::GridNavigator::Refresh), Qt::LeftButton);
        } else if (before == "sort") {
            clickHeader(f, QStringLiteral("cod_judet"));
        } else if (before == "filter row") {
            f->grid()->setFilterRowVisible(true);
            fltest::typeText(f->grid()->filterRow()->editorFor(QStringLiteral("judet")), QStringLiteral("Ar"));
        } else if (before == "filter box") {
            fltest::typeText(f->filterEdit(), QStringLiteral("Ar"));
        } else if (before == "previous post") {
            click(f, QStringLiteral("Alba"), QStringLiteral("judet"));
            waitPastDoubleClick();
            click(f, QStringLiteral("Alba"), field);
            typeAtPace(QStringLiteral("RO-QAB"));
            enterAndPost(f->grid());
            expected = changed(expected, QStringLiteral("Alba"), field, QStringLiteral("RO-QAB"));
            QCOMPARE(storedCounties(), expected);
        }
        f->grid()->view()->setFocus();
        if (before == "another cell")
            chooseArad(f);  // by its name; the code's cell is clicked next
        else if (f->dataset().value("judet").toString() != QLatin1String("Arad"))
            chooseArad(f);
        waitPastDoubleClick();
        click(f, QStringLiteral("Arad"), field);
        typeAtPace(typed);
        enterAndPost(f->grid());
        QVERIFY(!f->dataset().isEditing());
        QCOMPARE(storedCounties(), changed(expected, QStringLiteral("Arad"), field, typed));
    }

    // After a refresh or a sort the cursor stays in its column: typing at once edits that column
    // of the current row, not its key.
    void typingAtOnceAfterARefreshOrSort_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("sort by a header") << "sort";
        QTest::newRow("sort back") << "sort twice";
    }
    void typingAtOnceAfterARefreshOrSort() {
        QFETCH(QString, gesture);
        NomenclatureForm* f = counties();
        QVERIFY(f);
        chooseArad(f);
        // the cursor goes to the code's cell with the keyboard
        QTableView* v = f->grid()->view();
        while (f->grid()->model()->visibleColumn(v->currentIndex().column())->field() != QLatin1String("reges_cod_judet"))
            QTest::keyClick(v, Qt::Key_Right);
        if (gesture == "refresh") {
            QTest::mouseClick(navButton(f, fl::GridNavigator::Refresh), Qt::LeftButton);
        } else {
            clickHeader(f, QStringLiteral("cod_judet"));
            if (gesture == "sort twice") clickHeader(f, QStringLiteral("cod_judet"));
        }
        QCOMPARE(f->dataset().value("judet").toString(), QStringLiteral("Arad"));
        v->setFocus();
        typeAtPace(QStringLiteral("RO-Z9"));
        enterAndPost(f->grid());
        QCOMPARE(storedCounties(), changed(initial, QStringLiteral("Arad"), QStringLiteral("reges_cod_judet"), QStringLiteral("RO-Z9")));
    }

    // Type-to-find never moves the current row of a grid that edits: keys typed on a group's
    // header, where no cell takes them, leave the cursor there and write nothing.
    void keysNeverMoveTheRow_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("a county's first letter") << "T";
        QTest::newRow("a county's first letters") << "Hu";
        QTest::newRow("a letter, then a digit") << "C1";
    }
    void keysNeverMoveTheRow() {
        QFETCH(QString, keys);
        NomenclatureForm* f = counties();
        QVERIFY(f);
        fl::DataGrid* g = f->grid();
        g->model()->setGroupFields({QStringLiteral("zona")});  // as the header menu groups
        int vest = -1;
        for (int d = 0; d < g->model()->rowCount(); ++d)
            if (g->model()->isGroupRow(d) && g->model()->groupInfo(d).text.endsWith(QLatin1String(": Vest"))) vest = d;
        QVERIFY(vest >= 0);
        g->view()->setFocus();
        // a click opens Vest's counties; the cursor stays on its header
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(g->model()->index(vest, 0)).center());
        QVERIFY(g->model()->groupInfo(vest).expanded);
        const int before = f->dataset().currentRow();
        waitPastDoubleClick();
        for (const QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), Qt::NoModifier, 60);
        QCOMPARE(g->view()->currentIndex().row(), vest);
        QCOMPARE(f->dataset().currentRow(), before);
        QTest::mouseClick(navButton(f, fl::GridNavigator::Post), Qt::LeftButton);
        QCOMPARE(storedCounties(), initial);
    }

    // ---- 2. a row the filter hides is never acted on -------------------------------------------

    // Zarand chosen, then every row hidden from the operator: no gesture deletes or edits it.
    void hiddenRowIsNeverActedOn_data() {
        QTest::addColumn<QString>("hide");
        QTest::addColumn<QString>("action");
        for (const char* hide : {"filter row", "filter box", "header filter", "filter panel", "folded group"})
            for (const char* action : {"Delete button", "Ctrl+Del", "Edit button", "Edit button, then keys"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(hide), QLatin1String(action))))
                    << QString::fromLatin1(hide) << QString::fromLatin1(action);
    }
    void hiddenRowIsNeverActedOn() {
        QFETCH(QString, hide);
        QFETCH(QString, action);
        NomenclatureForm* f = counties();
        QVERIFY(f);
        fl::DataGrid* g = gridOf(f);
        if (hide == "filter panel") {
            // the panel's switch off, the item typed, the switch on again
            QCheckBox* active = g->filterPanel()->activeBox();
            QTest::mouseClick(active, Qt::LeftButton);
            QVERIFY(!g->filter().isActive());
            fltest::typeText(f->filterEdit(), QStringLiteral("Arz"));
            QVERIFY(g->model()->rowCount() > 10);
        }
        if (hide == "folded group") {
            g->model()->setGroupFields({QStringLiteral("zona")});  // as the header menu groups
            const int vest = [&] {
                for (int d = 0; d < g->model()->rowCount(); ++d)
                    if (g->model()->isGroupRow(d) && g->model()->groupInfo(d).text.endsWith(QLatin1String(": Vest"))) return d;
                return -1;
            }();
            QVERIFY(vest >= 0);
            QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(g->model()->index(vest, 0)).center());
            QVERIFY(g->model()->groupInfo(vest).expanded);
            waitPastDoubleClick();
        }
        g->view()->setFocus();
        choose(f, QStringLiteral("Zarand"));
        if (hide == "filter row") {
            g->setFilterRowVisible(true);
            // the name's first letter, then one no county has after it
            fltest::typeText(g->filterRow()->editorFor(QStringLiteral("judet")), QStringLiteral("Zz"));
        } else if (hide == "filter box") {
            fltest::typeText(f->filterEdit(), QStringLiteral("Zz"));
        } else if (hide == "header filter") {
            // blanks of a column every county fills
            QWidget* popup = g->showHeaderFilter(QStringLiteral("cod_judet"));
            QVERIFY(popup);
            auto* list = popup->findChild<QListWidget*>(QStringLiteral("headerFilterList"));
            QListWidgetItem* blanks = list->findItems(QStringLiteral("(Goale)"), Qt::MatchExactly).value(0);
            QVERIFY(blanks);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(blanks).center());
            // the list closed and went: the window has the keyboard again
            f->activateWindow();
            QApplication::setActiveWindow(f);
            QVERIFY(QTest::qWaitFor([f] { return f->isActiveWindow(); }, 1000));
        } else if (hide == "filter panel") {
            QTest::mouseClick(g->filterPanel()->activeBox(), Qt::LeftButton);
            QVERIFY(g->filter().isActive());
        } else if (hide == "folded group") {
            // the operator folds Arad's group by a click on its header
            int vest = -1;
            for (int d = 0; d < g->model()->rowCount(); ++d)
                if (g->model()->isGroupRow(d) && g->model()->groupInfo(d).text.endsWith(QLatin1String(": Vest"))) vest = d;
            QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->view()->visualRect(g->model()->index(vest, 0)).center());
            QVERIFY(!g->model()->groupInfo(vest).expanded);
        }
        if (hide != "folded group") QCOMPARE(g->model()->visibleDatasetRows().size(), 0);
        const bool deleteOn = navButton(f, fl::GridNavigator::Delete)->isEnabled();
        const bool editOn = navButton(f, fl::GridNavigator::Edit)->isEnabled();
        if (action == "Delete button") {
            g->deleteRow();  // what the button runs, should it be pressed
            QTest::mouseClick(navButton(f, fl::GridNavigator::Delete), Qt::LeftButton);
        } else if (action == "Ctrl+Del") {
            g->view()->setFocus();
            QTest::keyClick(g->view(), Qt::Key_Delete, Qt::ControlModifier);
        } else {
            g->editRow();
            QTest::mouseClick(navButton(f, fl::GridNavigator::Edit), Qt::LeftButton);
            if (action.endsWith(QLatin1String("keys"))) {
                g->view()->setFocus();
                typeAtPace(QStringLiteral("RO-XX"));
                enterAndPost(g);
            }
        }
        QVERIFY(!f->dataset().isEditing());
        QCOMPARE(storedCounties(), initial);
        // nothing shown, nothing current: no action has a row to take, and says so by its looks
        QCOMPARE(f->dataset().currentRow(), -1);
        QVERIFY(!deleteOn);
        QVERIFY(!editOn);
    }

    // Every button of a window that acts on "the current row" takes a row the operator sees, or
    // says that no row is selected: a satellite (the rates of a currency), a pick's "Ok", a new
    // row of a detail grid.
    void windowButtonsTakeNoHiddenRow_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("a satellite: the currency's rates") << "rates";
        QTest::newRow("a pick's Ok") << "pick";
        QTest::newRow("a detail's new row") << "detail";
        QTest::newRow("a report of the partner list's focused partner") << "report";
    }
    void windowButtonsTakeNoHiddenRow() {
        QFETCH(QString, button);
        const QString none = QStringLiteral("Nu este selectata nicio inregistrare.");
        if (button == "rates") {
            NomenclatureForm* f = fltest::showForm(QStringLiteral("frmMoneda"));
            QVERIFY(f);
            f->grid()->setFilterRowVisible(true);
            fltest::typeText(f->grid()->filterRow()->editorFor(QStringLiteral("moneda")), QStringLiteral("ZZZ"));
            QCOMPARE(f->grid()->model()->visibleDatasetRows().size(), 0);
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cxButton2")), Qt::LeftButton);
            fl::Form* rates = fl::FormRegistry::existing(QStringLiteral("frmCurs"));
            QVERIFY2(!rates || !rates->isVisible(), "the rates opened for a currency the operator does not see");
            QVERIFY2(messages.join(u'\n').contains(none), qPrintable(messages.join(u'\n')));
        } else if (button == "pick") {
            NomenclatureForm* f = counties();
            QVERIFY(f);
            chooseArad(f);
            bool refused = false;
            fltest::whenModal(QStringLiteral("frmZona"), [&](NomenclatureForm* zones) {
                zones->grid()->setFilterRowVisible(true);
                fltest::typeText(zones->grid()->filterRow()->editorFor(QStringLiteral("zona")), QStringLiteral("ZZZ"));
                QTest::mouseClick(zones->okButton(), Qt::LeftButton);
                refused = zones->isVisible();  // the pick stays open
                zones->close();
            });
            f->runLookup(QStringLiteral("zona"));  // the zone cell's "…"
            QVERIFY(refused);
            QVERIFY2(messages.join(u'\n').contains(none), qPrintable(messages.join(u'\n')));
            QVERIFY(!f->dataset().isEditing());
            QTest::mouseClick(navButton(f, fl::GridNavigator::Post), Qt::LeftButton);
            QCOMPARE(storedCounties(), initial);
        } else if (button == "report") {
            auto* list = fl::FormRegistry::instance<fl::partners::TfrmPartener>(QStringLiteral("frmPartener"));
            QVERIFY(list);
            list->showNonModal();
            QApplication::setActiveWindow(list);
            list->columnCombo()->setCurrentText(QStringLiteral("partener"));
            list->positionCombo()->setCurrentIndex(1);
            fltest::typeText(list->searchText(), QStringLiteral("srl"));
            QTest::keyClick(list->searchText(), Qt::Key_Return);
            QVERIFY(list->grid()->model()->rowCount() > 1);
            QVERIFY(!list->focusedPartner().isEmpty());
            fltest::typeText(list->filterText(), QStringLiteral("ZZZ"));
            QCOMPARE(list->grid()->model()->visibleDatasetRows().size(), 0);
            // a report that opens anyway is closed at once, and noted
            bool opened = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == QLatin1String("frmFisaClientS")) {
                    opened = true;
                    w->close();
                }
            });
            watch.start(20);
            for (QAction* a : list->reportsMenu()->actions())
                if (a->text() == QLatin1String("FisaClient")) a->trigger();
            watch.stop();
            fl::Form* report = fl::FormRegistry::existing(QStringLiteral("frmFisaClientS"));
            QVERIFY2(!opened && (!report || !report->isVisible()), "the report opened for a partner the operator does not see");
            QVERIFY2(messages.join(u'\n').contains(none), qPrintable(messages.join(u'\n')));
        } else {
            const auto periods = [this] { return db.scalar(QStringLiteral("select count(*) from eu_punct_lucru_perioade_covid")).toInt(); };
            const int before = periods();
            NomenclatureForm* f = fltest::showForm(QStringLiteral("frmEu_punct_lucru"));
            QVERIFY(f);
            QVERIFY(f->dataset().rowCount() > 0);
            f->grid()->setFilterRowVisible(true);
            fltest::typeText(f->grid()->filterRow()->editorFor(QStringLiteral("eu_punct_lucru")), QStringLiteral("ZZZ"));
            QCOMPARE(f->dataset().currentRow(), -1);
            QTest::mouseClick(f->detailGrid()->navigator()->button(fl::GridNavigator::Insert), Qt::LeftButton);
            if (f->detailDataset()->isEditing()) {
                f->detailGrid()->view()->setFocus();
                typeAtPace(QStringLiteral("01012025"));
                QTest::mouseClick(f->detailGrid()->navigator()->button(fl::GridNavigator::Post), Qt::LeftButton);
            }
            QVERIFY(!f->detailDataset()->isEditing());
            QCOMPARE(periods(), before);
            QVERIFY2(messages.join(u'\n').contains(none), qPrintable(messages.join(u'\n')));
        }
    }
};

QTEST_MAIN(TestChosenRow)
#include "tst_chosen_row.moc"
