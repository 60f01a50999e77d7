#pragma once
// The batch VAT-status check of the operator's legal-person partners against the public
// company-data service.
#include "CifCheckList.h"
#include "platform/ui/forms/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fl {
class DataGrid;
class WorkWait;
class GridExportPair;
}

namespace fl::partners {

class TfrmVerificareListaCIF : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmVerificareListaCIF(QWidget* parent = nullptr);

    CifCheckList& list() { return *m_list; }
    fl::Dataset& dsverif_partener() { return m_list->dsverif_partener; }
    fl::DataGrid* grid() const { return m_grid; }
    QLineEdit* batchSizeBox() const { return m_size; }
    QPushButton* button(const QString& caption) const;
    bool isRunning() const { return m_running; }

    // The buttons' actions.
    void preluare();
    void verificare();
    void actualizare();

    fl::Dataset* listDataset() override { return &m_list->dsverif_partener; }

protected:
    void formShow() override;
    bool formClose() override;

private:
    void setRunning(bool on);

    std::unique_ptr<CifCheckList> m_list;
    fl::DataGrid* m_grid = nullptr;
    fl::GridExportPair* m_export = nullptr;
    QLineEdit* m_size = nullptr;
    QList<QPushButton*> m_buttons;
    bool m_running = false;
    fl::WorkWait* m_wait = nullptr;   // the running batch's window
    bool m_closeAfterBatch = false;   // closing was asked while a batch ran
};

} // namespace fl::partners
