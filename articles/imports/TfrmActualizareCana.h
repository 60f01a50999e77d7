#pragma once
// "Actualizare CANA": the health ministry's list of medicine prices loaded into
// cana_medicamente, and the articles of those codes repriced from it.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmActualizareCana : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmActualizareCana(QWidget* parent = nullptr);

    fl::Dataset dsCana;
    fl::DataGrid* grid() const { return m_grid; }
    QComboBox* sheetList() const { return m_sheets; }
    QLineEdit* linkField() const { return m_link; }
    bool efectuatImport() const { return m_efectuatImport; }

    // "Alege fisier EXCEL" with the file already chosen; then choosing a sheet imports it.
    void chooseFile(const QString& path);
    void importSheet(const QString& sheet);
    void reprice();
    void deleteList();

protected:
    void formShow() override;
    bool formClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chooseExcel();
    bool mayChangePrices();
    void reopen();

    fl::DataGrid* m_grid;
    QComboBox* m_sheets;
    QLineEdit* m_link;
    QString m_file;
    bool m_efectuatImport = false;
};

}  // namespace fl::articles
