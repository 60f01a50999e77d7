#pragma once
// Small helpers for tests that drive nomenclature windows on the offscreen platform.
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace fltest {

inline fl::nom::NomenclatureForm* nomenclatureForm(const QString& name) {
    return qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::instance(name));
}

// The values of one field in the order the grid shows its rows (filtered and sorted).
inline QStringList shownValues(fl::nom::NomenclatureForm* f, const QString& field) {
    QStringList out;
    const fl::Dataset& ds = f->dataset();
    const int pos = ds.fieldIndex(field);
    for (int row : f->grid()->model()->visibleDatasetRows()) out << ds.valueAt(row, pos).toString();
    return out;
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
inline void renderWindow(QWidget* w) {
    const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + w->objectName() + QStringLiteral(".png"));
}

} // namespace fltest
