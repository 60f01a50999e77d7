#include "CurrencyMembers.h"

namespace fl::nom {

// The editable rates of every currency, newest day first.
const Descriptor& TfrmCurs_Monede() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmCurs_Monede"),
        .caption = QStringLiteral("frmCurs_Monede"),
        .table = QStringLiteral("curs"),
        .key = {QStringLiteral("data_curs"), QStringLiteral("moneda")},
        .sql = {QStringLiteral("select * from curs order by data_curs desc")},
        .columns = {{.field = QStringLiteral("data_curs"), .caption = QStringLiteral("DataCurs")},
                    {.field = QStringLiteral("moneda"), .caption = QStringLiteral("Moneda")},
                    {.field = QStringLiteral("curs_bnr"), .caption = QStringLiteral("CursBNR")},
                    {.field = QStringLiteral("curs_vinzare"), .caption = QStringLiteral("CursVanzare")},
                    {.field = QStringLiteral("curs_vama"), .caption = QStringLiteral("CursVama")},
                    {.field = QStringLiteral("curs_contabil"), .caption = QStringLiteral("CursContabil")}},
        .creation = Creation::E,
        .showing = Showing::RF,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .filterBox = {.fields = {QStringLiteral("data_curs"), QStringLiteral("moneda")}},
        .lookups = {{.field = QStringLiteral("moneda"), .picker = QStringLiteral("frmMoneda")}},
        .exportPair = true,
        .size = {720, 500},
    };
    return d;
}

} // namespace fl::nom
