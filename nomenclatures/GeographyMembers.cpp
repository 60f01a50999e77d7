/*
 * Builds the zone, county and locality nomenclature descriptors and registers them. Each accessor
 * keeps its descriptor in a function-local static that is built on the first call and returned by
 * reference afterwards, so registration and any later caller see the same object. The county and
 * locality windows filter on their own name and on their parent, and they pick that parent, a zone
 * or a county, through a lookup.
 */
#include "GeographyMembers.h"

using namespace fl::nom;

const Descriptor& TfrmZona() {
    // Zones carry only a name and the inactive flag, with no filter box or lookup.
    static const Descriptor d{
        .form = "TfrmZona",
        .caption = "frmZona",
        .table = "zona",
        .key = {"zona"},
        .columns = {{.field = "zona", .caption = "Zona"}, {.field = "discontinued", .caption = "Inactiv"}},
        .creation = Creation::H,
        .showing = Showing::R,
        .closing = Closing::None,
        .activation = Activation::T,
        .groupByBox = false,
    };
    return d;
}

// The model member of the template.
const Descriptor& TfrmJudet() {
    static const Descriptor d{
        .form = "TfrmJudet",
        .caption = "Judet",
        .table = "judet",
        .key = {"judet"},
        .columns = {{.field = "judet", .caption = "Judet"},
                    {.field = "zona", .caption = "Zona"},
                    {.field = "cod_judet", .caption = "CodJudet"},
                    {.field = "cod_postal_judet", .caption = "CodPostalJudet"},
                    {.field = "cod_numeric_judet"},
                    {.field = "reges_cod_judet"},
                    {.field = "discontinued", .caption = "Inactiv"}},
        .creation = Creation::H,
        .showing = Showing::RF,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .enterMovesToNextCell = true,
        .filterBox = {.fields = {"judet", "zona"}},
        .lookups = {{.field = "zona", .picker = "frmZona"}},
        .size = {760, 480},
    };
    return d;
}

// Column widths are set here, unlike in the other two descriptors.
const Descriptor& TfrmLocalitate() {
    static const Descriptor d{
        .form = "TfrmLocalitate",
        .caption = "Localitate",
        .table = "localit",
        .key = {"localit"},
        .columns = {{.field = "localit", .caption = "Localitate", .width = 200},
                    {.field = "judet", .caption = "Judet", .width = 140},
                    {.field = "discontinued", .caption = "Inactiv"}},
        .creation = Creation::H,
        .showing = Showing::RF,
        .closing = Closing::A,
        .activation = Activation::T,
        .ci = true,
        .fr = true,
        .enterMovesToNextCell = true,
        .filterBox = {.fields = {"localit", "judet"}},
        .lookups = {{.field = "judet", .picker = "frmJudet"}},
        .size = {560, 480},
    };
    return d;
}

// Registers zones, then counties, then localities, so each parent comes before the members whose
// lookups point at it.
void registerGeographyMembers() {
    registerMember(TfrmZona());
    registerMember(TfrmJudet());
    registerMember(TfrmLocalitate());
}
