/*
 * Defines the descriptors of two nomenclature forms, the company's work points with a COVID-period
 * detail grid and the work-point types, and registers the plain work-point pick list. The
 * descriptors are data: columns, lookups and the detail's link are all given as fields. The
 * work-point form's lookup on "eu_punct_lucru_procesare" names "frmEu_punct_lucru_lookup" as
 * picker and copies the picked row's "eu_punct_lucru" into that field. registerWorkPointLookup
 * gives that name its factory in fl::FormRegistry.
 */
#include "WorkPointMembers.h"

#include "TfrmEu_punct_lucru_lookup.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::nom {

// Opened from the company form's "PuncteLucru"; the work-point picker of seven forms.
const Descriptor TfrmEu_punct_lucru{
    .form = "TfrmEu_punct_lucru", .caption = "frmEuPunctLucru", .table = "eu_punct_lucru", .key = {"eu_punct_lucru"},
    .columns = {{.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 150},
                {.field = "localit", .caption = "Localitate", .width = 110},
                {.field = "da_nu_pret_pe_punct_lucru", .caption = "PretPePunctLucru", .readOnly = true},
                {.field = "cod_fiscal_punct_lucru", .caption = "CUI PunctLucru"},
                {.field = "gln_pl", .caption = "GlnPunctLucru"},
                {.field = "adresa_punct_lucru", .caption = "AdresaPunctLucru", .width = 170},
                {.field = "nr_strada", .caption = "NrStrada"},
                {.field = "strada", .caption = "Strada", .width = 120},
                {.field = "cod_postal", .caption = "CodPostal"},
                {.field = "bloc", .caption = "Bloc"},
                {.field = "scara", .caption = "Scara"},
                {.field = "etaj", .caption = "Etaj"},
                {.field = "apartament", .caption = "Apt"},
                {.field = "sector", .caption = "Sector"},
                {.field = "tip_punct_lucru", .caption = "TipPunctLucru"},
                {.field = "banca_pl", .caption = "BancaPunctLucru", .width = 130},
                {.field = "cont_banca_pl", .caption = "ContBancaPunctLucru", .width = 180},
                {.field = "conts_decontari", .caption = "ContsDecontari"},
                {.field = "conta_decontari", .caption = "ContaDecontari"},
                {.field = "eu_punct_lucru_procesare", .caption = "EuPunctLucruProcesare", .width = 150},
                {.field = "ora_modificare_pret_punct_lucru", .caption = "OraModificarePretPunctLucru", .timeOfDay = true},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {{.field = "localit", .picker = "frmLocalitate"},
                {.field = "tip_punct_lucru", .picker = "frmTip_punct_lucru"},
                {.field = "banca_pl", .picker = "frmEu_Banca", .copy = {{"banca_pl", "banca"}, {"cont_banca_pl", "cont_banca"}}},
                accountPair("conts_decontari", "conts_decontari", "conta_decontari"),
                accountPair("conta_decontari", "conts_decontari", "conta_decontari"),
                {.field = "eu_punct_lucru_procesare", .picker = "frmEu_punct_lucru_lookup",
                 .copy = {{"eu_punct_lucru_procesare", "eu_punct_lucru"}}}},
    .detail = {.table = "eu_punct_lucru_perioade_covid", .key = {"eu_punct_lucru_perioade_covid_id"}, .link = "eu_punct_lucru",
               .columns = {{.field = "data_incep_covid"}, {.field = "data_sf_covid"}, {.field = "emitent", .width = 120}},
               .newRow = NewRow::E},
    .exportPair = true,
    .size = {980, 600},
};

// Two columns, the key and the inactive flag. Unlike the work-point form it has Closing::None. Its
// caption is the same string the work-point form's "tip_punct_lucru" lookup names as its picker.
const Descriptor TfrmTip_punct_lucru{
    .form = "TfrmTip_punct_lucru", .caption = "frmTip_punct_lucru", .table = "tip_punct_lucru", .key = {"tip_punct_lucru"},
    .columns = {{.field = "tip_punct_lucru", .caption = "TipPunctLucru", .width = 150}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .size = {360, 400},
};

// The string registered here is the picker named by the "eu_punct_lucru_procesare" lookup above,
// so a work point's processing point is chosen from this list, which also shows inactive work
// points.
void registerWorkPointLookup() {
    // Each call of the factory builds a new TfrmEu_punct_lucru_lookup with no parent.
    fl::FormRegistry::registerForm(QStringLiteral("frmEu_punct_lucru_lookup"), [] { return new TfrmEu_punct_lucru_lookup; });
}

} // namespace fl::nom
