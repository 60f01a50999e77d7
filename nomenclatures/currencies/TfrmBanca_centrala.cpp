#include "CurrencyMembers.h"

namespace fl::nom {

const Descriptor& TfrmBanca_centrala() {
    static const Descriptor d{
        .form = QStringLiteral("TfrmBanca_centrala"),
        .caption = QStringLiteral("frmBancaCentrala"),
        .table = QStringLiteral("banca_centrala"),
        .key = {QStringLiteral("banca_centrala")},
        .sql = {QStringLiteral("select * from banca_centrala order by banca_centrala ;")},
        .columns = {{.field = QStringLiteral("banca_centrala"), .caption = QStringLiteral("BancaCentrala"), .width = 230},
                    {.field = QStringLiteral("conta_banca_centrala"), .caption = QStringLiteral("ContaBancaCentrala")},
                    {.field = QStringLiteral("format_export_op"), .caption = QStringLiteral("FormatExportOP"), .width = 110}},
        .creation = Creation::E,
        .showing = Showing::R,
        .closing = Closing::A,
        .activation = Activation::N,
        .ci = true,
        .fr = true,
        .groupByBox = false,
        .enterMovesToNextCell = true,
        .newRowInFirstCell = true,
    };
    return d;
}

} // namespace fl::nom
