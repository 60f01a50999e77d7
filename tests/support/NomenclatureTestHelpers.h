#pragma once
// Small helpers for tests that drive nomenclature windows on the offscreen platform.
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace fltest {

inline fl::nom::NomenclatureForm* nomenclatureForm(const QString& name) {
    return qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::instance(name));
}

// The values of one field in the order the grid shows its rows (filtered and sorted).
// Shows a registered window and waits for it to be active: the offscreen platform does not always
// hand a shown window the activation.
inline fl::nom::NomenclatureForm* showForm(const QString& name) {
    auto* f = qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::show(name));
    if (!f) return nullptr;
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitFor([f] { return f->isActiveWindow(); }, 1000)) qWarning("%s not active", qPrintable(name));
    return f;
}

inline QStringList shownValues(fl::nom::NomenclatureForm* f, const QString& field) {
    QStringList out;
    const fl::Dataset& ds = f->dataset();
    const int pos = ds.fieldIndex(field);
    for (int row : f->grid()->model()->visibleDatasetRows()) out << ds.valueAt(row, pos).toString();
    return out;
}

// Moves the grid, as a click would, to the row whose field holds the value.
inline bool goTo(fl::nom::NomenclatureForm* f, const QString& field, const QString& value) {
    fl::GridModel* m = f->grid()->model();
    const int pos = f->dataset().fieldIndex(field);
    for (int d = 0; d < m->rowCount(); ++d) {
        const int r = m->datasetRow(d);
        if (r >= 0 && f->dataset().valueAt(r, pos).toString() == value) {
            f->grid()->view()->setCurrentIndex(m->index(d, 0));
            return f->dataset().currentRow() == r;
        }
    }
    return false;
}

// Types into the cell of a column on the current row through its editor, as the operator does.
inline void typeInCell(fl::nom::NomenclatureForm* f, const QString& field, const QString& text) {
    f->grid()->focusColumn(field);
    QTableView* v = f->grid()->view();
    v->setFocus();
    v->edit(v->currentIndex());
    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(ed, "no cell editor");
    ed->selectAll();
    if (text.isEmpty()) QTest::keyClick(ed, Qt::Key_Delete);  // clearing the cell
    QTest::keyClicks(ed, text);
    f->grid()->commitEditor();
}

// Types into a cell as the operator does, in the window that has the keyboard.
inline void typeInActiveCell(fl::nom::NomenclatureForm* f, const QString& field, const QString& text) {
    QApplication::setActiveWindow(f);
    typeInCell(f, field, text);
}

// Runs `inDialog` once the named window is up as a modal dialog. A later call of
// forgetPendingModals() drops the requests that never met their dialog.
inline int& modalGeneration() {
    static int g = 0;
    return g;
}
inline void forgetPendingModals() { ++modalGeneration(); }
inline void whenModal(const QString& name, std::function<void(fl::nom::NomenclatureForm*)> inDialog) {
    const int generation = modalGeneration();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, inDialog, generation, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (generation != modalGeneration()) return;
        fl::Form* f = fl::FormRegistry::existing(name);
        if (f && f->isVisible() && f->isShownModally() && QApplication::activeModalWidget() == f && f->isActiveWindow()) {
            inDialog(qobject_cast<fl::nom::NomenclatureForm*>(f));
            return;
        }
        if (auto p = weak.lock()) QTimer::singleShot(5, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Presses the "Ok" button (by object name) of the modal window that opens next, which must be
// the window named.
inline void okOnNextModal(const QString& windowName, const QString& okName = QStringLiteral("cxButton1")) {
    QTimer::singleShot(0, [=] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY2(w && w->objectName() == windowName, qPrintable(w ? w->objectName() : QStringLiteral("none")));
        w->findChild<QPushButton*>(okName)->click();
    });
}

// Saves a picture of the window as <object name>.png in $FL_RENDER_DIR, when that is set.
// Between cases: every open window's pending edits are cancelled and the window hidden, so a
// failed case leaves nothing for the next one. `keep` stays shown.
inline void dropEditsAndHideWindows(const fl::Form* keep = nullptr) {
    for (const QString& n : fl::FormRegistry::registeredNames())
        if (fl::Form* f = fl::FormRegistry::existing(n)) {
            for (fl::Dataset* ds : f->findChildren<fl::Dataset*>()) ds->cancel();
            if (f != keep) f->hide();
        }
}

inline void renderWindow(QWidget* w) {
    const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + w->objectName() + QStringLiteral(".png"));
}

} // namespace fltest
