#pragma once
#include "NomenclatureDescriptor.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/grid/DataGrid.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace fl {
class GridExportPair;
}

namespace fl::nom {

class MasterFollower;

// The nomenclature window: one table in a data grid, from the menu or as a pick list. Everything
// that differs between members comes from its descriptor.
class NomenclatureForm : public fl::Form {
    Q_OBJECT
public:
    explicit NomenclatureForm(const Descriptor& d, QWidget* parent = nullptr);

    const Descriptor& descriptor() const { return m_d; }
    fl::Dataset& dataset() { return m_ds; }
    fl::DataGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QGroupBox* filterBox() const { return m_filterBox; }
    QComboBox* filterCombo() const { return m_combo; }
    QLineEdit* filterEdit() const { return m_edit; }
    fl::GridExportPair* exportPair() const { return m_export; }
    QPushButton* printButton() const { return m_print; }
    // The detail slot: its dataset and grid, or nullptr for members without one.
    fl::Dataset* detailDataset() const { return m_detail; }
    fl::DataGrid* detailGrid() const { return m_detailGrid; }
    // The master link's follower, or nullptr for members without one.
    MasterFollower* masterFollower() const { return m_follower; }
    // The grid filter item the filter box applies now (0: none).
    int fci1() const { return m_fci1; }

    // Runs the lookup of a column on the current row, as its button does.
    void runLookup(const QString& field);
    // Reads the drop-down values of the columns that take them from a query (Column::itemsSql).
    void loadDropDowns();

    QStringList contextKeys() const override;
    // A public field a caller set through the context (empty when it set none).
    QVariant publicField(const QString& name) const { return m_publicFields.value(name); }
    void clearPublicField(const QString& name) { m_publicFields.remove(name); }
    fl::Dataset* listDataset() override { return &m_ds; }
    fl::PickedRow pickedRow() override;
    // A result the member hands its caller instead of its row (set in its "Ok" hook); it lasts
    // until the next show.
    void setPickedValues(const QVariantMap& values) { m_pickedValues = values; }

protected:
    void formContext(const fl::OpenContext& context) override;
    void formCreate() override;
    void formShow() override;
    void formActivate() override;
    bool formClose() override;
    QString pendingEditsMessage() const override;
    bool mayShow() override;

private:
    void buildUi();
    QWidget* buildDetail();
    QWidget* buildMemo();
    void applyFilterBox();
    void applyWriteRight();
    void followMaster();
    void refreshDetail();
    void restoreOwnList();
    fl::Connection& connection() const;

    const Descriptor& m_d;
    fl::Dataset m_ds;
    fl::DataGrid* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    QGroupBox* m_filterBox = nullptr;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    fl::GridExportPair* m_export = nullptr;
    QPushButton* m_print = nullptr;
    fl::Dataset* m_detail = nullptr;
    fl::DataGrid* m_detailGrid = nullptr;
    MasterFollower* m_follower = nullptr;
    int m_fci1 = 0;
    bool m_contextListOn = false;  // the list runs the descriptor's contextList SQL
    std::optional<QVariantMap> m_pickedValues;
    QVariantMap m_publicFields;
};

// A creation code on any window's grid filter (the quick editors hide inactive rows as H does).
void applyCreation(Creation code, fl::GridFilter& filter);

// The pick-list protocol on the calling side, for grid lookups and for buttons beside a field:
// shows the picker modally and, on "Ok", puts the caller's row into edit (an empty list starts a
// new row) and copies the picked key from the picker's pickedRow(); nothing is posted. Returns
// false when nothing was copied. Errors (a read-only caller) are thrown for the caller's handler
// to show; a picker's list given another SQL for the pick has its own back in every case.
bool pick(const Lookup& l, fl::Dataset& caller, QWidget* parent);

// A cellCommit hook: every account number typed into `cont_banca` is checked by the server; a
// wrong one is reported and kept, and so is the value when the check itself fails.
void ibanCellCheck(NomenclatureForm& f, const QString& field, const QVariant& value);

} // namespace fl::nom
