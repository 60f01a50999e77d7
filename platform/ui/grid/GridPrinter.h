#pragma once
// Prints a data grid as the operator sees it: the visible columns in their order, the rows the
// filter lets through in the grid's sort and grouping (collapsed groups as their headers), and
// the footer totals, under a title. Columns take the width of their widest text (up to a cap);
// a grid wider than the page turns the page to landscape and, if still too wide, is scaled down
// to the page width. The header row is repeated on every page.
#include <QString>

class QPrinter;
class QWidget;

namespace fl {

class DataGrid;

class GridPrinter {
public:
    // Prints on a printer already set up (a PDF file, or the one a dialog chose).
    static void print(const DataGrid& grid, const QString& title, QPrinter& printer);
    // The print dialog first; false when the operator cancelled it.
    static bool printWithDialog(const DataGrid& grid, const QString& title, QWidget* parent);
};

} // namespace fl
