#pragma once
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

namespace fl {
class DataGrid;
class DbNavigator;
} // namespace fl

class QPushButton;

namespace fl::nom {

// The processing work point's pick list: every work point, inactive ones too, in a plain grid
// with a plain navigator, "OK" and "Cancel". No close guard and no translation.
class TfrmEu_punct_lucru_lookup : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmEu_punct_lucru_lookup(QWidget* parent = nullptr);

    fl::Dataset& dataset() { return m_ds; }
    fl::DataGrid* grid() const { return m_grid; }
    fl::DbNavigator* navigator() const { return m_nav; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    fl::Dataset* listDataset() override { return &m_ds; }

protected:
    void formShow() override;

private:
    fl::Dataset m_ds;
    fl::DataGrid* m_grid = nullptr;
    fl::DbNavigator* m_nav = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace fl::nom
