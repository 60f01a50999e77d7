#include "CurrencyMembers.h"
#include "common/nomenclature/NomenclatureForm.h"

#include <QToolButton>

namespace fl::nom {

namespace {
// Read-only: no editing buttons, Refresh shown but disabled, no appending; oldest day first,
// whatever order the query gives.
void readOnlyGrid(NomenclatureForm& f) {
    fl::DataGrid* g = f.grid();
    g->setAppendingAllowed(false);
    g->navigator()->setButtonVisible(fl::GridNavigator::Cancel, false);
    g->navigator()->button(fl::GridNavigator::Refresh)->setEnabled(false);
    g->model()->setSortColumns({{QStringLiteral("data_curs"), Qt::AscendingOrder}});
}
} // namespace

// The rates of one currency, opened by "Curs" of the currency list with its parameter.
const Descriptor& TfrmCurs() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmCurs"),
        .caption = QStringLiteral("Curs"),
        .table = QStringLiteral("curs"),
        .key = {QStringLiteral("data_curs"), QStringLiteral("moneda")},
        .sql = {QStringLiteral("select * from curs where moneda = :moneda order by data_curs desc")},
        .readOnly = true,
        .columns = {{.field = QStringLiteral("data_curs"), .caption = QStringLiteral("DataCurs")},
                    {.field = QStringLiteral("moneda"), .caption = QStringLiteral("Moneda")},
                    {.field = QStringLiteral("curs_bnr"), .caption = QStringLiteral("CursBNR")},
                    {.field = QStringLiteral("curs_contabil"), .caption = QStringLiteral("CursContabil")},
                    {.field = QStringLiteral("curs_vinzare"), .caption = QStringLiteral("CursVinzare")}},
        .creation = Creation::E,
        .showing = Showing::RF,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .fr = true,
        .ro = true,
        .enterMovesToNextCell = true,
        .filterBox = {.fields = {QStringLiteral("data_curs"), QStringLiteral("moneda")}},
        .hooks = {.create = readOnlyGrid},
    };
    return d;
}

} // namespace fl::nom
