#include "CurrencyMembers.h"

namespace fl::nom {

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
        .cancelButton = false,
        .refreshEnabled = false,
        .appending = false,
        .gridSortField = QStringLiteral("data_curs"),  // oldest day first, whatever the query's order
        .filterBox = {.fields = {QStringLiteral("data_curs"), QStringLiteral("moneda")}},
    };
    return d;
}

} // namespace fl::nom
