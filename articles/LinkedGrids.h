#pragma once
// Small pieces the classification windows share: a grid under its label, and a detail dataset
// that follows its master's current row.
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace fl {
class DataGrid;
class Dataset;
} // namespace fl

namespace fl::articles {

// The window's title line ("Label1"), bold and larger.
QLabel* titleLabel(QWidget* parent, const QString& text);

// A grid over `ds` with a label above it, both in one returned panel; `grid` receives the grid.
QWidget* labelledGrid(QWidget* parent, const QString& label, fl::Dataset& ds, const QStringList& fields, fl::DataGrid*& grid);

// The detail reads the rows of the master's current `masterField` (its parameter `link`) each
// time the master moves or is read again, and its new rows take that key. A master that is closed
// leaves the detail as it is.
void followMaster(fl::Dataset& master, const QString& masterField, fl::Dataset& detail, const QString& link, fl::DataGrid* detailGrid);
// Reads the detail for the master's current row now, also when the key did not change.
void refreshDetail(const fl::Dataset& master, const QString& masterField, fl::Dataset& detail, const QString& link);

} // namespace fl::articles
