#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace fl {

class DataGrid;

// The grid export pair of a window: "E&xportGrid" opens the export dialog on the window's grid,
// the label shows the last file written, "&Deschide" opens it with the desktop's program.
class GridExportPair : public QWidget {
    Q_OBJECT
public:
    GridExportPair(DataGrid* grid, QWidget* parent);

    QLabel* Label3;
    QLabel* lblExportString;
    QPushButton* cxButton4;   // E&xportGrid
    QPushButton* cxButton5;   // &Deschide

    void exportGrid();
    void openLastFile();

private:
    DataGrid* m_grid;
};

} // namespace fl
