#pragma once
// The alternative partner editor's list: every partner in an editable grid with three detail
// tabs (work points, contact persons, delegates); "Edit" and "Insert" open TfrmPartDet on its
// current row. It is writable exactly with the add-partner right.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace fl {
class DataGrid;
}

namespace fl::partners {

class TfrmPart : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmPart(QWidget* parent = nullptr);

    fl::Dataset dsPart;
    fl::Dataset dsPunctLucru;
    fl::Dataset dsContact;
    fl::Dataset dsDelegat;
    fl::Dataset PgStoredProc_o_cui_atribut_fiscal;

    // dsouPart: what TfrmPartDet binds every control to.
    fl::Dataset& dsouPart() { return dsPart; }
    fl::Dataset* sharedDataset(const QString& name) override;
    fl::Dataset* listDataset() override { return &dsPart; }

    fl::DataGrid* grid() const { return m_grid; }
    fl::DataGrid* detailGrid(const QString& tabCaption) const { return m_details.value(tabCaption); }
    QTabWidget* tabs() const { return m_tabs; }
    QComboBox* filterCombo() const { return m_filterCombo; }
    QLineEdit* filterText() const { return m_filterText; }
    QPushButton* button(const QString& caption) const { return m_buttons.value(caption); }

    // The buttons' actions.
    void edit();
    void insert();
    // Lookup buttons of the grids, by the column that carries them.
    void pickFor(const QString& field);

    // o_cui_atribut_fiscal on a typed code: {fiscal attribute, bare code}.
    QPair<QString, QString> splitCode(const QString& cuiText);

    bool writable() const;
    static QString noRightText() { return QStringLiteral("Nu aveti dreptul de a adauga sau modifica parteneri."); }

protected:
    void formCreate() override;
    void formShow() override;
    bool formClose() override;

private:
    void buildUi();
    void followMaster();
    void applyFilterBox();

    fl::DataGrid* m_grid = nullptr;
    QTabWidget* m_tabs = nullptr;
    QHash<QString, fl::DataGrid*> m_details;
    QComboBox* m_filterCombo = nullptr;
    QLineEdit* m_filterText = nullptr;
    int m_filterItem = 0;
    QHash<QString, QPushButton*> m_buttons;
};

} // namespace fl::partners
