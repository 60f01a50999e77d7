#pragma once
#include "PartnerSearch.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace fl {
class DataGrid;
class GridExportPair;
}

namespace fl::partners {

// The partner list: empty until a search, then browsed, filtered and exported; from the menu it
// is the partner register's entry window, shown modally it is the partner picker of the whole
// program. The picker leaves the chosen partner in the edit form, and its pickedRow() is the edit
// form's row. A caller may hand it a role word for the pick ({"sourceForm", "client"}), shown
// beside its buttons; the menu opens it with none.
class TfrmPartener : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmPartener(QWidget* parent = nullptr);

    fl::Dataset dsPartener;

    fl::DataGrid* grid() const { return m_grid; }
    QComboBox* columnCombo() const { return m_coloana; }
    QComboBox* positionCombo() const { return m_pozitie; }
    QLineEdit* searchText() const { return m_text; }
    QLineEdit* filterText() const { return m_filtru; }
    QLabel* sourceLabel() const { return m_lblSourceForm; }
    QMenu* reportsMenu() const { return m_menu; }
    QPushButton* button(const QString& caption) const;
    void setDiscontinued(bool on);

    // The window's actions, as their buttons and keys run them.
    void cauta();              // Enter in the search text, the magnifier of " Cauta "
    void filtreaza();          // each change of the filter text, Enter, its magnifier
    void query();              // "Query"
    void detaliuAdaugare();    // "Detaliu/Adaugare"
    void ok();                 // "Ok": loads the focused partner into the edit form; a pick closes

    PartnerSearch currentSearch() const;
    QString focusedPartner() const;   // empty when no row is focused

    QStringList contextKeys() const override { return {QStringLiteral("sourceForm")}; }
    fl::PickedRow pickedRow() override;
    fl::Dataset* listDataset() override { return &dsPartener; }

protected:
    void formContext(const fl::OpenContext& context) override;
    void formShow() override;

private:
    void buildUi();
    void buildMenu();
    void openReport(const QString& form, bool forPartner, bool modal);

    fl::DataGrid* m_grid = nullptr;
    fl::GridExportPair* m_export = nullptr;
    QComboBox* m_coloana = nullptr;
    QComboBox* m_pozitie = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_filtru = nullptr;
    QButtonGroup* m_stare = nullptr;
    QLabel* m_lblSourceForm = nullptr;
    QLabel* m_menuLabel = nullptr;
    QMenu* m_menu = nullptr;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace fl::partners
