#pragma once
// The quick article editor: one article as one grid row, in the columns of the operator's
// saved layout of "ArticolUpdate".
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/grid/GridLayout.h"

class QLabel;
class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmArticolUpdate : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmArticolUpdate(QWidget* parent = nullptr);

    fl::Dataset dsArticolUpdate;
    fl::DataGrid* grid() const { return m_grid; }
    QPushButton* personalizareButton() const { return m_personalizare; }
    QLabel* note() const { return m_note; }

    // Opened for an article: {"articol": name}; the empty text opens it on no row.
    QStringList contextKeys() const override { return {QStringLiteral("articol")}; }
    fl::Dataset* listDataset() override { return &dsArticolUpdate; }

    // "PersonalizareActualizare": the saved layouts of "ArticolUpdate" for this grid.
    void personalizareActualizare();

protected:
    void formContext(const fl::OpenContext& context) override;
    void formCreate() override;
    void formShow() override;
    bool formClose() override;
    QString pendingEditsMessage() const override;

private:
    void restoreLayout();
    void applyRightsAndMandatoryColumns();

    fl::DataGrid* m_grid = nullptr;
    QPushButton* m_personalizare = nullptr;
    QLabel* m_note = nullptr;
    fl::GridLayout m_designLayout;
};

} // namespace fl::articles
