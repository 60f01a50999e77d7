#pragma once
// Prints a data grid as the operator sees it: the visible columns in their order (a password
// column never), the rows the filter lets through in the grid's sort and grouping (collapsed
// groups as their headers), and the footer totals, under a title. Columns take the width of their
// widest text (up to a cap); a grid wider than the page turns the page to landscape and, if still
// too wide, is scaled down to the page width. The header row is repeated on every page.
//
// With a page set-up the paper and margins are set before the dialog, and every page carries the
// title in its header band and its number in its footer band.
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace fl {

class DataGrid;

// A page set-up in thousandths of an inch.
struct GridPageSetup {
    int paperWidth = 8300;    // A4
    int paperHeight = 11700;
    int margin = 500;         // on each side
    int header = 200;         // the band of the title
    int footer = 200;         // the band of the page number
    bool greyShading = true;  // the column captions on grey
};

class GridPrinter {
public:
    // Prints on a printer already set up (a PDF file, or the one a dialog chose).
    static void print(const DataGrid& grid, const QString& title, QPrinter& printer, const GridPageSetup* setup = nullptr);
    // The print dialog first; false when the operator cancelled it.
    static bool printWithDialog(const DataGrid& grid, const QString& title, QWidget* parent,
                                const GridPageSetup* setup = nullptr);
    // Sets the printer's paper and margins from the set-up.
    static void preparePrinter(QPrinter& printer, const GridPageSetup& setup);

    // The dialog that chooses the printer: true to print. Tests put their own in its place.
    using Dialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setDialog(Dialog dialog);
};

} // namespace fl
