// Every menu code, opened as the operator opens it on the demo database: the window comes up
// without an error message and closes again. The dispatch table is the registry's: every code of
// the menu is either a registered window's or listed as still to come, and nothing else is.
// Every member whose new rows get defaults: an untouched new row is no change. Every window
// holding a typed change keeps the program open with its guard's text.
// Every window fits the screen the test runs on (1600x1000, and 1366x768 in the laptop run): its
// enabled controls lie inside it or in its scroll area. A window opened from a modal one takes
// typed text at once.
// With FL_RENDER_DIR set, each window is saved as a PNG.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "app/TfrmMenuFundarelista.h"
#include "session/TdmQuv.h"
#include "articles/TfrmArticol.h"
#include "articles/TfrmArticolForma.h"
#include "common/TTraducere.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/TfrmPartener.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/OperatorWindows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using fl::nom::Closing;
using fl::nom::NomenclatureForm;
using fltest::addEveryRegisteredWindow;
using fltest::ModalCloser;
using fltest::openWindow;

namespace {

const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");

// The change an operator typed: where, and what the row holds since.
struct TypedChange {
    fl::Dataset* ds = nullptr;
    QString field;
    QVariant value;
};

// A different text of the same length (a column's size holds it), one letter for an empty one.
QString otherText(QString t) {
    if (t.isEmpty()) return QStringLiteral("Z");
    t[0] = t[0] == QLatin1Char('Z') ? QLatin1Char('Y') : QLatin1Char('Z');
    return t;
}

// Types into the first grid cell or editor of the window that takes a text (else a number), as
// the operator's keys would: a grid cell of the first shown row (a new row in an empty list),
// or a record form's editor.
TypedChange typeAChange(fl::Form* f) {
    for (fl::DataGrid* g : f->findChildren<fl::DataGrid*>()) {
        fl::Dataset* ds = g->dataset();
        if (!ds || !ds->isOpen() || ds->isReadOnly() || !g->isVisible()) continue;
        fl::GridModel* m = g->model();
        if (m->visibleDatasetRows().isEmpty()) g->insertRow();
        const int row = m->displayRowOf(m->visibleDatasetRows().value(0, -1));
        if (row < 0) continue;
        for (const char* wanted : {"text", "number"}) {
            for (int s = 0; s < m->columnCount(); ++s) {
                const QModelIndex idx = m->index(row, s);
                const int pos = m->fieldPos(m->visibleColumn(s));
                if (pos < 0 || !(m->flags(idx) & Qt::ItemIsEditable)) continue;
                const fl::FieldInfo& fi = ds->field(pos);
                const bool text = fi.type.id() == QMetaType::QString;
                const bool number = fi.isNumeric() || fi.type.id() == QMetaType::Int || fi.type.id() == QMetaType::LongLong;
                if (qstrcmp(wanted, "text") == 0 ? !text : !number) continue;
                const QString typed = text ? otherText(m->data(idx, Qt::EditRole).toString()) : QStringLiteral("7");
                // a column the member checks as it is typed may refuse the value: the next one
                if (!m->setData(idx, typed, Qt::EditRole) || !ds->isModified()) continue;
                return {ds, fi.name, ds->value(pos)};
            }
        }
    }
    for (fl::DbEdit* e : f->findChildren<fl::DbEdit*>()) {
        fl::Dataset* ds = e->dataset();
        if (!ds || !ds->isOpen() || ds->isReadOnly() || e->isReadOnly() || !e->isVisible()) continue;
        const fl::FieldInfo& fi = ds->field(ds->fieldIndex(e->fieldName()));
        const bool text = fi.type.id() == QMetaType::QString;
        if (!text && !fi.isNumeric()) continue;
        e->setFocus();
        const QString typed = text ? otherText(e->text()) : QStringLiteral("7");
        e->selectAll();
        QTest::keyClicks(e, typed);
        if (ds->isModified()) return {ds, e->fieldName(), ds->value(e->fieldName())};
    }
    // a list where only a tick takes edits (written to its table, not kept in the loaded rows)
    for (fl::DataGrid* g : f->findChildren<fl::DataGrid*>()) {
        fl::Dataset* ds = g->dataset();
        if (!ds || !ds->isOpen() || ds->isReadOnly() || ds->hasLocalEdits() || !g->isVisible()) continue;
        fl::GridModel* m = g->model();
        const int row = m->displayRowOf(m->visibleDatasetRows().value(0, -1));
        if (row < 0) continue;
        for (int s = 0; s < m->columnCount(); ++s) {
            const QModelIndex idx = m->index(row, s);
            const int pos = m->fieldPos(m->visibleColumn(s));
            if (pos < 0 || !(m->flags(idx) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) || !ds->field(pos).isBoolean()) continue;
            const bool ticked = ds->valueAt(m->datasetRow(row), pos).toBool();
            if (!m->setData(idx, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole) || !ds->isModified()) continue;
            return {ds, ds->field(pos).name, ds->value(pos)};
        }
    }
    return {};
}

// The text the program's close gives for a change in `ds`: its member's own guard, else the
// one every window has.
QString guardTextFor(const fl::Dataset* ds) {
    for (QObject* o = ds->parent(); o; o = o->parent()) {
        auto* nf = qobject_cast<NomenclatureForm*>(o);
        if (!nf || &nf->dataset() != ds) continue;
        if (nf->descriptor().closing == Closing::B) return QStringLiteral("Tastati Commit sau RollBack...");
        if (nf->descriptor().closing == Closing::C) return QStringLiteral("Tastati Commit sau RollBack..");
    }
    return kGuardA;
}

QString tableCount(const QString& table) {
    return fltest::TestDatabase::instance().scalar(QStringLiteral("select count(*) from ") + table).toString();
}

// The codes the menu can hand a click: the items of the program's menu that have no sub-items.
QStringList menuLeaves() {
    QSqlQuery q(fltest::TestDatabase::instance().db());
    q.exec(QStringLiteral("select m.menuquv from menuquv m where m.aplicatie = 'Fundarelista' and not exists "
                          "(select 1 from menuquv c where c.aplicatie = m.aplicatie and c.menuquv_sup = m.menuquv) "
                          "order by m.menuquv"));
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The codes of the dispatch table that no menu item carries (a misspelt registration).
QStringList strays(const QStringList& leaves) {
    QStringList out;
    for (const fl::MenuEntry& e : fl::MenuDispatch::entries())
        if (!leaves.contains(e.code)) out << e.code;
    return out;
}

class Probe : public fl::Form {};

// The first lookup column shown in a window's grids, with its grid.
std::pair<fl::DataGrid*, fl::GridColumn*> firstLookup(const QWidget* window) {
    for (fl::DataGrid* g : window->findChildren<fl::DataGrid*>()) {
        if (!g->isVisible()) continue;
        for (int s = 0; s < g->model()->columnCount(); ++s)
            if (fl::GridColumn* c = g->model()->visibleColumn(s); c->editor == fl::GridColumn::Editor::ButtonEdit)
                return {g, c};
    }
    return {nullptr, nullptr};
}


// A control the operator reaches by scrolling: it sits in the viewport of a scroll area (the one
// a too-large window puts its contents in, a grid's, a list's) of the same window.
bool reachedByScrolling(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) return true;
    return false;
}

// The enabled controls of a window that lie (partly) outside it, with no scroll bar to reach them.
QStringList unreachableControls(const QWidget* window) {
    QStringList out;
    const QRect inside = window->rect();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || reachedByScrolling(w, window)) continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // a control without area (an empty table's corner button) has nothing to reach
        if (!r.isEmpty() && !inside.contains(r))
            out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                       .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

} // namespace

class TstEveryWindow : public QObject {
    Q_OBJECT
    QStringList m_messages;
    std::unique_ptr<fl::TfrmMenuFundarelista> m_menu;

private slots:
    void initTestCase() { m_menu = fltest::startProgram(m_messages); }

    // Each item of the menu opens a registered window or one still to come; the table has
    // nothing the menu does not name, no code twice, and no built window left on the list.
    void everyMenuCodeIsKnown() {
        const QStringList leaves = menuLeaves();
        QCOMPARE(leaves.size(), 60);
        QCOMPARE(fl::MenuDispatch::unknownCodes(leaves), QStringList());
        QCOMPARE(strays(leaves), QStringList());
        QCOMPARE(fl::MenuDispatch::problems(), QStringList());
    }

    // A code in neither place fails, where it used to pass as "not built yet"; a registration
    // under a misspelt code, or one that claims a code still listed as to come, fails too.
    void aCodeInNeitherPlaceFails() {
        QCOMPARE(fl::MenuDispatch::unknownCodes({"Judete", "Judetee", "judete", "Parteneri Delegati"}), (QStringList{"Judetee", "judete"}));
        const QStringList leaves = menuLeaves();
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {"Judetee"}, .factory = [] { return new Probe; }});
        QCOMPARE(strays(leaves), QStringList{"Judetee"});
        // a code still to come: every window of the menu is built, so the test lists one
        static const fl::MenuDispatch::PendingWindow later[] = {{"Fereastra Viitoare", "frmViitoare"}};
        fl::MenuDispatch::setNotBuiltYet(later);
        const QString toCome = QStringLiteral("Fereastra Viitoare");
        QVERIFY(fl::MenuDispatch::find(toCome) && !fl::MenuDispatch::find(toCome)->built);
        m_messages.clear();
        QCOMPARE(fl::MenuDispatch::open(toCome, nullptr, QStringLiteral("Viitoare")), QString());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Fereastra Viitoare nu este inca disponibila.")});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {toCome}, .factory = [] { return new Probe; }});
        QCOMPARE(strays(leaves), QStringList{toCome});  // the test's code is on no menu
        QCOMPARE(fl::MenuDispatch::problems(),
                 QStringList{QStringLiteral("menu code \"%1\" is registered by frmSondaj and still listed as to come").arg(toCome)});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {"Judete"}, .factory = [] { return new Probe; }});
        QCOMPARE(fl::MenuDispatch::problems(), QStringList{"menu code \"Judete\" is claimed by frmJudet and frmSondaj"});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .factory = [] { return new Probe; }});
        QCOMPARE(fl::MenuDispatch::problems(), QStringList());
        fl::MenuDispatch::setNotBuiltYet({});
    }

    void opensAndCloses_data() {
        QTest::addColumn<QString>("code");
        for (const fl::MenuEntry& e : fl::MenuDispatch::entries()) QTest::newRow(qPrintable(e.code)) << e.code;
    }

    void opensAndCloses() {
        QFETCH(QString, code);
        const std::optional<fl::MenuEntry> e = fl::MenuDispatch::find(code);
        QVERIFY(e);
        if (!e->built) QSKIP("window not built yet");
        m_messages.clear();
        // a window that asks something modally on show would wait for ever: close any dialog
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(2000);
        QCOMPARE(fl::MenuDispatch::open(code, nullptr), e->formName);
        QTest::qWait(20);
        fl::Form* f = fl::FormRegistry::existing(e->formName);
        QVERIFY2(f, qPrintable(e->formName));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1String(" | "))));
        QVERIFY(f->isVisible());
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            f->grab().save(QDir(dir).filePath(e->formName + QStringLiteral(".png")));
        }
        f->close();
        QVERIFY2(!f->isVisible(), qPrintable(m_messages.join(QLatin1String(" | "))));
    }

    void everyWindowFitsTheScreen_data() {
        addEveryRegisteredWindow();
    }

    void everyWindowFitsTheScreen() {
        QFETCH(QString, name);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        if (!f || !f->isVisible()) QSKIP("not shown on its own");
        QTest::qWait(10);
        const QRect free = f->screen()->availableGeometry();
        QVERIFY2(free.contains(f->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4 on a %5x%6 screen")
                                .arg(f->frameGeometry().width()).arg(f->frameGeometry().height())
                                .arg(f->frameGeometry().x()).arg(f->frameGeometry().y())
                                .arg(free.width()).arg(free.height())));
        const QStringList outside = unreachableControls(f);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1String(" | "))));
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            f->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(free.width()).arg(free.height())));
        }
        f->close();
    }

    // "Alte Informatii" and "Partener Raportare" open from the modal partner form: each comes up
    // in front of it, and keys typed through the window system reach it (a window behind a modal
    // one gets none).
    void aWindowOpenedFromAModalOneTakesInput_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("Alte Informatii") << "Alte Informatii" << "frmpartener_AlteInformatii";
        QTest::newRow("Partener Raportare") << "Partener Raportare" << "frmPartenerRaportare";
    }

    void aWindowOpenedFromAModalOneTakesInput() {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        auto* partner = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        partner->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        QString typed, before;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            partner->button(caption)->click();
            QTest::qWait(20);
            fl::Form* w = fl::FormRegistry::existing(name);
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->parentWidget(), partner);
            QLineEdit* edit = nullptr;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
                    edit = e;
                    break;
                }
            QVERIFY(edit);
            w->activateWindow();
            QTRY_VERIFY(w->isActiveWindow());
            edit->setFocus();
            edit->selectAll();
            before = edit->text();
            for (const char c : {'z', 'q'}) QTest::keyClick(w->windowHandle(), c);
            typed = edit->text();
            partner->dsPartener().cancel();
            w->close();
            partner->close();
        });
        partner->showModal();
        QVERIFY(ran);
        QVERIFY2(typed.endsWith(QLatin1String("zq")) && typed != before, qPrintable(typed));
        QCOMPARE(fl::FormRegistry::existing(name)->parentWidget(), partner);
        // opened from the menu later, it stands on its own again
        fl::FormRegistry::show(name);
        QCOMPARE(fl::FormRegistry::existing(name)->parentWidget(), nullptr);
        fl::FormRegistry::existing(name)->close();
    }

    // Insert, then leave the row as the operator may: move to another row, refresh, close. The
    // defaults go in, but nothing is written, nothing is said and nothing holds the window.
    void untouchedNewRowIsNoChange_data() {
        QTest::addColumn<QString>("name");
        for (const fl::nom::Descriptor* d : fl::nom::members()) {
            if (d->newRow == fl::nom::NewRow::None && !d->hooks.newRecord) continue;
            if (d->readOnly || d->ro) continue;
            QTest::newRow(qPrintable(d->instanceName())) << d->instanceName();
        }
    }

    void untouchedNewRowIsNoChange() {
        QFETCH(QString, name);
        auto* f = qobject_cast<NomenclatureForm*>(openWindow(name));
        QVERIFY2(f && f->isVisible(), qPrintable(name));
        fl::Dataset& ds = f->dataset();
        const QString table = f->descriptor().table;
        const QString before = tableCount(table);
        m_messages.clear();
        const auto insert = [&] {
            f->grid()->insertRow();
            QCOMPARE(ds.state(), fl::Dataset::State::Insert);
            QVERIFY(!ds.isModified());
            if (f->descriptor().newRow & fl::nom::NewRow::D) QCOMPARE(ds.value(QStringLiteral("discontinued")), QVariant(false));
            QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
        };
        const auto nothingHappened = [&](const char* how) {
            QVERIFY2(!ds.isEditing(), how);
            QVERIFY2(m_messages.isEmpty(), qPrintable(QLatin1String(how) + QLatin1String(": ") + m_messages.join(" | ")));
            QCOMPARE(tableCount(table), before);
        };
        // moving away (when there is another row to move to)
        insert();
        if (fl::GridModel* m = f->grid()->model(); m->rowCount() > 1) {
            const int other = m->displayRowOf(ds.currentRow()) == 0 ? 1 : 0;
            f->grid()->view()->setCurrentIndex(m->index(other, 0));
            nothingHappened("move");
        } else {
            ds.cancel();
        }
        insert();
        f->grid()->navigator()->button(fl::GridNavigator::Refresh)->click();
        nothingHappened("refresh");
        insert();
        f->close();
        QVERIFY(!f->isVisible());
        nothingHappened("close");
    }

    // A change typed in any window keeps the program open with that window's guard text, and
    // the change is still there to post.
    void programCloseKeepsATypedChange_data() {
        addEveryRegisteredWindow();
    }

    void programCloseKeepsATypedChange() {
        QFETCH(QString, name);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        if (!f || !f->isVisible()) QSKIP("not shown on its own");
        if (name == QLatin1String("frmPartener_Eu_Banca")) {
            f->close();
            QSKIP("its cells are filled from its picker alone");
        }
        const TypedChange c = typeAChange(f);
        if (!c.ds) {
            for (const fl::Dataset* ds : f->findChildren<fl::Dataset*>())
                // a tick kept in the loaded rows is no change to keep the program open for
                QVERIFY2(ds->isReadOnly() || ds->hasLocalEdits(), qPrintable(ds->objectName() + QLatin1String(" takes edits, but none was typed")));
            f->close();
            QSKIP("a read-only list");
        }
        m_messages.clear();
        const QString expected = guardTextFor(c.ds);
        m_menu->activateWindow();  // the operator is on the menu when he closes the program
        QVERIFY(!m_menu->close());
        QVERIFY(m_menu->isVisible());
        QCOMPARE(m_messages, QStringList{expected});
        QVERIFY(f->isVisible());
        QVERIFY2(f->focusWidget() && f->isAncestorOf(f->focusWidget()), qPrintable(name));
        QVERIFY(c.ds->isEditing());
        QCOMPARE(c.ds->value(c.field), c.value);
        c.ds->cancel();
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
        f->close();
    }

    // Last: the program closes when the windows hold only untouched new rows.
    void programClosesOverUntouchedNewRows() {
        QStringList left;
        for (const fl::nom::Descriptor* d : fl::nom::members()) {
            if (d->readOnly || d->ro || (d->newRow == fl::nom::NewRow::None && !d->hooks.newRecord)) continue;
            auto* f = qobject_cast<NomenclatureForm*>(openWindow(d->instanceName()));
            QVERIFY(f);
            f->grid()->insertRow();
            QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
            if (left.size() % 2) f->hide();  // hidden windows too
            left << d->instanceName();
        }
        auto* article = fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"));
        article->data().openArticle(QStringLiteral("Unt President 82% 200g"), false);
        article->navigator()->button(fl::DbNavigator::Insert)->click();
        auto* partner = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        partner->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        partner->navigator()->button(fl::DbNavigator::Insert)->click();
        QCOMPARE(partner->dsPartener().state(), fl::Dataset::State::Insert);
        QVERIFY(!left.isEmpty());
        m_messages.clear();
        QVERIFY(m_menu->close());
        QVERIFY(!m_menu->isVisible());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
    }

    // One click on the "…" painted in the first lookup cell of each window reaches its picker
    // (the picker's dialog is closed at once) and opens no text editor.
    void firstLookupButtonTakesOneClick_data() {
        addEveryRegisteredWindow();
    }

    void firstLookupButtonTakesOneClick() {
        QFETCH(QString, name);
        ModalCloser closer(50);
        fl::Form* f = openWindow(name);
        if (!f || !f->isVisible()) QSKIP("not shown on its own");
        QTest::qWait(10);
        auto [grid, lookup] = firstLookup(f);
        if (!grid) {
            f->close();
            QSKIP("no lookup column");
        }
        fl::Dataset* ds = grid->dataset();
        if (grid->model()->rowCount() == 0) {
            if (!ds || ds->isReadOnly()) {
                f->close();
                QSKIP("no row to pick for");
            }
            grid->insertRow();
        }
        QTableView* view = grid->view();
        int row = grid->model()->displayRowOf(ds ? ds->currentRow() : -1);
        if (row < 0) row = 0;
        const QModelIndex cell = grid->model()->index(row, grid->model()->sectionOf(lookup));
        view->scrollTo(cell);
        const QRect r = view->visualRect(cell);
        QVERIFY2(r.width() > 20, qPrintable(lookup->field()));
        int picks = 0;
        const QMetaObject::Connection counting = connect(lookup, &fl::GridColumn::buttonClicked, [&] { ++picks; });
        m_messages.clear();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 7, r.center().y()));
        disconnect(counting);
        QVERIFY2(picks == 1, qPrintable(QStringLiteral("%1: %2 picks").arg(lookup->field()).arg(picks)));
        QVERIFY(!grid->openEditor());
        if (ds) ds->cancel();
        f->close();
    }

    void cleanup() {
        // a failed case leaves nothing pending for the next one
        fltest::dropEditsAndHideWindows();
    }

    void cleanupTestCase() {
        m_menu.reset();
        fl::FormRegistry::destroyAll();
    }
};

QTEST_MAIN(TstEveryWindow)
#include "tst_every_window.moc"
