/*
 * Builds the SIRUTA descriptor on first call as a function-local static and returns that same
 * object on every call. It is opened as a picker: creation E, activation N, ro set and no bookmark
 * buttons.
 */
#include "CountryAndLocalityMembers.h"

namespace fl::nom {

// Pick-only: the company form copies cod_siruta from it, as a number.
const Descriptor& TfrmSIRUTA() {
    // The static is initialised once, thread-safely, as C++ guarantees for function-local statics.
    static const Descriptor d{
        .form = QStringLiteral("TfrmSIRUTA"),
        .caption = QStringLiteral("frmSIRUTA"),
        .table = QStringLiteral("siruta"),
        .key = {QStringLiteral("cod_siruta")},
        .sql = {QStringLiteral("select * from siruta order by denumire_localitate")},
        .columns = {{.field = QStringLiteral("cod_siruta")},
                    {.field = QStringLiteral("denumire_localitate"), .width = 200},
                    {.field = QStringLiteral("mediu")},
                    {.field = QStringLiteral("cod_judet")},
                    {.field = QStringLiteral("den_loc_sup"), .width = 220}},
        .creation = Creation::E,
        .showing = Showing::RF,
        .closing = Closing::None,
        .activation = Activation::N,
        .ci = true,
        .ro = true,
        .bookmarkButtons = false,
        .filterBox = {.fields = {QStringLiteral("denumire_localitate"), QStringLiteral("cod_siruta")}},
        .size = {720, 480},
    };
    return d;
}

} // namespace fl::nom
