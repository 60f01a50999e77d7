#pragma once
// Prints what a data grid shows: its visible columns and the rows its filter and sort give, under
// a title, page after page.
//
//   fl::GridPrinter p(grid);
//   p.title = QStringLiteral("frmPartener_conversie");
//   p.print(window);                  // the print dialog first; cancelling it prints nothing
#include <QMarginsF>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace fl {

class DataGrid;

// The page set-up of a grid's print, in thousandths of an inch.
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
    explicit GridPrinter(const DataGrid* grid) : m_grid(grid) {}

    QString title;
    GridPageSetup setup;

    // Shows the print dialog; true when the grid was printed, false when the operator cancelled.
    bool print(QWidget* parent) const;
    // Prints on a printer already chosen (a PDF file, the dialog's printer). A password column is
    // never printed.
    void printTo(QPrinter& printer) const;
    // Sets the printer's paper and margins from the set-up.
    void preparePrinter(QPrinter& printer) const;

    // The dialog that chooses the printer: true to print. Tests put their own in its place.
    using Dialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static void setDialog(Dialog dialog);

private:
    const DataGrid* m_grid;
};

} // namespace fl
