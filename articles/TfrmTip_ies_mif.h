#pragma once
// Fixed-asset exit types: the one article pick list on plain controls, with a record label.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QLabel;
class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmTip_ies_mif : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmTip_ies_mif(QWidget* parent = nullptr);

    fl::Dataset dsTip_ies_mif;
    fl::DataGrid* grid() const { return m_grid; }
    fl::Dataset* listDataset() override { return &dsTip_ies_mif; }
    QLabel* recordLabel() const { return m_label; }

protected:
    void formShow() override;

private:
    void openOrRefresh();
    void updateLabel();

    fl::DataGrid* m_grid;
    QLabel* m_label;
};

} // namespace fl::articles
