#include "CurrencyMembers.h"

namespace fl::nom {

const Descriptor& TfrmBanca() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmBanca"),
        .caption = QStringLiteral("frmBanca"),
        .table = QStringLiteral("banca"),
        .key = {QStringLiteral("banca")},
        .columns = {{.field = QStringLiteral("banca"), .caption = QStringLiteral("Banca"), .width = 230},
                    {.field = QStringLiteral("da_nu_trezorerie"), .caption = QStringLiteral("Trezorerie")},
                    {.field = QStringLiteral("banca_centrala"), .caption = QStringLiteral("BancaCentrala"), .width = 200},
                    {.field = QStringLiteral("localit"), .caption = QStringLiteral("Localit"), .width = 120},
                    {.field = QStringLiteral("swift"), .caption = QStringLiteral("SWIFT"), .width = 90},
                    {.field = QStringLiteral("cod_bic"), .caption = QStringLiteral("CodBIC"), .width = 100},
                    {.field = QStringLiteral("cod_bnr"), .caption = QStringLiteral("CodBNR")},
                    {.field = QStringLiteral("discontinued"), .caption = QStringLiteral("Inactiv")}},
        .creation = Creation::H,
        .showing = Showing::RF,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .fr = true,
        .enterMovesToNextCell = true,
        .newRowInFirstCell = true,
        .filterBox = {.fields = {QStringLiteral("banca")}, .textOnly = true, .caption = QStringLiteral(" Caut Banca ")},
        .lookups = {{.field = QStringLiteral("banca_centrala"), .picker = QStringLiteral("frmBanca_centrala")},
                    {.field = QStringLiteral("localit"), .picker = QStringLiteral("frmLocalitate")}},
        .size = {860, 480},
    };
    return d;
}

} // namespace fl::nom
