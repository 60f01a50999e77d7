/*
 * Declares the geography nomenclature windows as constant Descriptor aggregates: zones, counties,
 * localities and countries, together with the SIRUTA register and the locality reference list.
 * Each names its form, table, key, columns and window behaviour flags. Lookups name the picker
 * form by its caption, so a county's zona opens frmZona and a locality's judet opens frmJudet.
 * countryLinks builds the link panel that the country window uses as its filterPanel.
 */
#include "GeographyMembers.h"

#include "common/WebLinks.h"
#include "common/nomenclature/NomenclatureForm.h"

#include <QHBoxLayout>
#include <QWidget>

namespace fl::nom {

namespace {
// TfrmTara: this window's help page and the ISO 3166-1 page, beside the filter box.
QWidget* countryLinks(NomenclatureForm& f) {
    // The panel belongs to the form, and zero margins keep the two links flush with the filter
    // box.
    auto* panel = new QWidget(&f);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* help = new WebLinkLabel(QStringLiteral(" help "), [] { return helpPage(QStringLiteral("frmTara.htm")); }, panel);
    help->setObjectName(QStringLiteral("lblHelp"));
    auto* iso = new WebLinkLabel(QStringLiteral(" Codificare ISO a tarilor "), isoCountryCodesPage, panel);
    iso->setObjectName(QStringLiteral("lblCodificareIso"));
    row->addWidget(help);
    row->addWidget(iso);
    return panel;
}
} // namespace

// Zones have no menu code and no group-by box, and are reached as the frmZona picker of the county
// window.
const Descriptor TfrmZona{
    .form = "TfrmZona", .caption = "frmZona", .table = "zona", .key = {"zona"},
    .columns = {{.field = "zona", .caption = "Zona"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .groupByBox = false,
};

// The model member of the template.
const Descriptor TfrmJudet{
    .form = "TfrmJudet", .caption = "Judet", .menuCode = "Judete", .table = "judet", .key = {"judet"},
    .columns = {{.field = "judet", .caption = "Judet"}, {.field = "zona", .caption = "Zona"},
                {.field = "cod_judet", .caption = "CodJudet"}, {.field = "cod_postal_judet", .caption = "CodPostalJudet"},
                {.field = "cod_numeric_judet"}, {.field = "reges_cod_judet"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
    .filterBox = {.fields = {"judet", "zona"}},
    .lookups = {{.field = "zona", .picker = "frmZona"}},
    .size = {760, 480},
};

// Localities are filtered by name or county, and the county column picks from frmJudet.
const Descriptor TfrmLocalitate{
    .form = "TfrmLocalitate", .caption = "Localitate", .menuCode = "Localitati", .table = "localit", .key = {"localit"},
    .columns = {{.field = "localit", .caption = "Localitate", .width = 200}, {.field = "judet", .caption = "Judet", .width = 140},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
    .filterBox = {.fields = {"localit", "judet"}},
    .lookups = {{.field = "judet", .picker = "frmJudet"}},
    .size = {560, 480},
};

// tara holds the three-letter code and tara_2 the two-letter one. The list is ordered by tara, and
// the filter box searches the code and the name.
const Descriptor TfrmTara{
    .form = "TfrmTara", .caption = "Tara", .menuCode = "Tari", .table = "tara", .key = {"tara"},
    .sql = {"select * from  tara order by tara"},
    .columns = {{.field = "tara", .caption = "Tara (3)"}, {.field = "da_nu_ue", .caption = "    UE"},
                {.field = "den_tara", .caption = "DenumireTara", .width = 220}, {.field = "tara_2", .caption = "Tara (2)"},
                {.field = "cod_tara", .caption = "CodTara"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::C, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
    .filterBox = {.fields = {"tara", "den_tara"}},
    .filterPanel = countryLinks,
    .size = {720, 480},
};

// Pick-only: the company form copies cod_siruta from it, as a number.
const Descriptor TfrmSIRUTA{
    .form = "TfrmSIRUTA", .caption = "frmSIRUTA", .table = "siruta", .key = {"cod_siruta"},
    .sql = {"select * from siruta order by denumire_localitate"},
    .columns = {{.field = "cod_siruta"}, {.field = "denumire_localitate", .width = 200}, {.field = "mediu"},
                {.field = "cod_judet"}, {.field = "den_loc_sup", .width = 220}},
    .creation = Creation::E, .showing = Showing::RF, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .ro = true, .bookmarkButtons = false,
    .filterBox = {.fields = {"denumire_localitate", "cod_siruta"}},
    .size = {720, 480},
};

// Read-only reference list, pick-only. The address lookups of partners take the locality, the
// country code, the county code and the county from its current row.
const Descriptor Tfrmlocalitate_judet_tara{
    .form = "Tfrmlocalitate_judet_tara", .caption = "frmlocalitate_judet_tara",
    .table = "localitate_judet_tara", .key = {"localitate_judet_tara_id"},
    .sql = {"select localitate_judet_tara.localitate, localitate_judet_tara.judet, "
            "localitate_judet_tara.cod_postal_localitate, localitate_judet_tara.cod_iso_tara, "
            "judet.cod_judet from localitate_judet_tara left join (select distinct on (upper(judet)) * "
            "from judet where not discontinued) as judet on "
            "upper(localitate_judet_tara.judet)=upper(judet.judet) order by localitate"},
    .readOnly = true,
    .columns = {{.field = "localitate", .caption = "Localitate", .width = 200}, {.field = "judet", .caption = "Judet", .width = 130},
                {.field = "cod_postal_localitate", .caption = "CodPostal"}, {.field = "cod_iso_tara", .caption = "Cod ISO Tara"},
                {.field = "cod_judet", .caption = "CodJudet"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .rowsGrowToText = true,
    .size = {760, 480},
};

} // namespace fl::nom
