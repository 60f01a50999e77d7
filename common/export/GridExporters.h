#pragma once
// Grid exports as plain functions over a snapshot of the grid: no widget is touched, so an export
// may run in a worker thread while the window stays responsive.
#include "platform/data/db/Dataset.h"
#include "platform/data/files/XlsxWriter.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>

namespace fl {

class GridModel;

// The rows and columns an export writes, taken from the grid in the GUI thread. The dataset must
// not change while an export reads it (the export dialog is modal).
struct GridExportSnapshot {
    struct Column {
        QString field;
        QString caption;
        int pos = -1;        // dataset field position, -1 when the dataset lacks it
        int widthPx = 0;
    };
    const Dataset* dataset = nullptr;
    QVector<Column> columns;
    QVector<int> entries;          // dataset rows (>= 0) and group headers -(i + 1)
    QVector<QString> groupTexts;   // by group index
    QVector<int> groupLevels;
    QString title;

    // expandAll: groups opened before the export ("Expandat")
    static GridExportSnapshot take(const GridModel& model, bool expandAll);
    int rowCount() const { return int(entries.size()); }
};

// Writes the snapshot to `path` in the format; throws ExportError. `cancel` stops it between rows.
void exportGrid(const GridExportSnapshot& s, ExportFormat f, const QString& path,
                const std::atomic<bool>* cancel = nullptr);

} // namespace fl
