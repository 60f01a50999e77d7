#pragma once
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QPushButton;
class QTableView;

namespace fl {

class DataGrid;

// The print-template chooser: holds the query of the active templates of one form type
// (table raport_tipizate). Callers borrow its dataset: they set pTipizat and pMoneda, refresh
// it and read the rows; with several rows they show the window modally and take the current
// row after "Ok".
class TfrmAlegeTipizat : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmAlegeTipizat(QWidget* parent = nullptr);

    // The single instance `frmAlegeTipizat`, created on first use.
    static TfrmAlegeTipizat* frmAlegeTipizat();

    fl::Dataset dsTipizat;

    // The borrowed-dataset protocol: the two parameters, then refresh (or open).
    void selectTemplates(const QString& tipizat, bool moneda);

    fl::DataGrid* dataGrid() const { return m_grid; }
    QTableView* grid() const;   // the grid's table, where the current row is chosen
    QPushButton* okButton() const { return m_ok; }
    // The templates listed: its "Ok" hands the caller one the operator sees chosen, or says none is.
    fl::Dataset* listDataset() override { return &dsTipizat; }

private:
    fl::DataGrid* m_grid;
    QPushButton* m_ok;
};

} // namespace fl
