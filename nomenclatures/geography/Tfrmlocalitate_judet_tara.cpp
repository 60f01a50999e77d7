/*
 * Builds the read-only locality reference list once and returns it. Each locality carries its
 * county, postal code and ISO country code, plus a county code joined from the active counties.
 */
#include "CountryAndLocalityMembers.h"

namespace fl::nom {

// Read-only reference list, pick-only. The address lookups of partners take the locality, the
// country code, the county code and the county from its current row.
const Descriptor& Tfrmlocalitate_judet_tara() {
    // The subquery keeps one active county row per county name regardless of case, so each
    // locality row gets at most one cod_judet. The left join keeps localities with no matching
    // county, with cod_judet null. Matching ignores case on both sides.
    static const Descriptor d{
        .form = QStringLiteral("Tfrmlocalitate_judet_tara"),
        .caption = QStringLiteral("frmlocalitate_judet_tara"),
        .table = QStringLiteral("localitate_judet_tara"),
        .key = {QStringLiteral("localitate_judet_tara_id")},
        .sql = {QStringLiteral("select localitate_judet_tara.localitate, localitate_judet_tara.judet, "
                               "localitate_judet_tara.cod_postal_localitate, localitate_judet_tara.cod_iso_tara, "
                               "judet.cod_judet from localitate_judet_tara left join (select distinct on (upper(judet)) * "
                               "from judet where not discontinued) as judet on "
                               "upper(localitate_judet_tara.judet)=upper(judet.judet) order by localitate")},
        .readOnly = true,
        .columns = {{.field = QStringLiteral("localitate"), .caption = QStringLiteral("Localitate"), .width = 200},
                    {.field = QStringLiteral("judet"), .caption = QStringLiteral("Judet"), .width = 130},
                    {.field = QStringLiteral("cod_postal_localitate"), .caption = QStringLiteral("CodPostal")},
                    {.field = QStringLiteral("cod_iso_tara"), .caption = QStringLiteral("Cod ISO Tara")},
                    {.field = QStringLiteral("cod_judet"), .caption = QStringLiteral("CodJudet")}},
        .creation = Creation::None,
        .showing = Showing::R,
        .closing = Closing::None,
        .activation = Activation::T,
        .ci = true,
        .fr = true,
        .enterMovesToNextCell = true,
        .rowsGrowToText = true,
        .size = {760, 480},
    };
    // Every call returns the same object, built on the first call.
    return d;
}

} // namespace fl::nom
