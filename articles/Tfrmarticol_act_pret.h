#pragma once
// New exchange rates per foreign currency, and the repricing of that currency's articles.
#include "ForeignPriceUpdate.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class Tfrmarticol_act_pret : public fl::Form {
    Q_OBJECT
public:
    explicit Tfrmarticol_act_pret(QWidget* parent = nullptr);

    fl::Dataset dsTemp_art;
    fl::DataGrid* grid() const { return m_grid; }
    QPushButton* actualizeazaButton() const { return m_actualizeaza; }

    // "Actualizeaza": refused while a typed rate is unposted; otherwise the server function.
    void actualizeaza();

protected:
    void formShow() override;
    bool formClose() override;

private:
    ForeignPriceUpdate m_update;
    fl::DataGrid* m_grid = nullptr;
    QPushButton* m_actualizeaza = nullptr;
};

} // namespace fl::articles
