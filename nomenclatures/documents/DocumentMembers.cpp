#include "DocumentMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/OperatorError.h"

namespace fl::nom {

namespace {

const QString kCounterBusy = QStringLiteral("Numaratorul este folosit acum de un document in lucru. Incercati din nou.");

// Document types belong to the suite: none is added or deleted here, whichever way it is tried.
void refuseAddition(NomenclatureForm&, fl::Dataset&) {
    throw fl::OperatorError(QStringLiteral("Nu este permisa adaugarea...!"));
}
void refuseDeletion(NomenclatureForm&, fl::Dataset&) {
    throw fl::OperatorError(QStringLiteral("Nu este permisa stergerea...!"));
}

// The suite moves the counters while the list shows them: a post waits only so long for a
// document in progress on the same counter. No Delete button.
void setUpTypes(NomenclatureForm& f) {
    f.dataset().setLockWait(5000, kCounterBusy);
    f.grid()->navigator()->setButtonVisible(fl::GridNavigator::Delete, false);
}

Column shown(const char* field, const char* caption, int width = 0) {
    return {.field = QString::fromLatin1(field), .caption = QString::fromLatin1(caption), .readOnly = true, .width = width};
}
Column editable(const char* field, const char* caption, int width = 0) {
    return {.field = QString::fromLatin1(field), .caption = QString::fromLatin1(caption), .width = width};
}

} // namespace

const Descriptor TfrmTip_doc{
    .form = "TfrmTip_doc", .caption = "frmTip_doc", .menuCode = "Tipuri de Documente", .table = "tip_doc", .key = {"tip_doc"},
    .columns = {shown("tip_doc", "TipDoc", 60), shown("clasa", "Clasa", 90), shown("grupa", "Grupa", 90),
                shown("incasare_b", "Incasare B"), shown("plata_b", "Plata B"), shown("incasare_c", "Incasare C"),
                shown("plata_c", "Plata C"), shown("repartizabil", "Repartizabil"), shown("urm_incasare", "UrmIncasare"),
                shown("urm_plata", "UrmPlata"), shown("stoc_intrare", "StocIntrare"), shown("stoc_iesire", "StocIesire"),
                shown("da_nu_comanda", "Comanda"), shown("special", "Special"), editable("intocmire", "Intocmire"),
                shown("structura", "Structura"), shown("rol_referent", "RolReferent", 90),
                shown("denumire_doc", "DenumireDoc", 190), editable("da_nu_contare", "Contare"),
                shown("aplicatie", "Aplicatie", 90), shown("jurnal", "Jurnal", 60),
                editable("nr_zile_data_doc_in_viitor", "NrZileDataDocInViitor"), editable("discontinued", "Inactiv")},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .size = {1180, 460},
    .hooks = {.create = setUpTypes, .afterInsert = refuseAddition, .beforeDelete = refuseDeletion},
};

const Descriptor TfrmObs{
    .form = "TfrmObs", .caption = "frmObs", .menuCode = "Observatii", .table = "obs", .key = {"cod_obs"},
    .columns = {{.field = "tip_doc", .caption = "TipDoc", .width = 70}, {.field = "cod_obs", .caption = "CodObs", .width = 70},
                {.field = "obs", .caption = "Observatii", .width = 420}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::B, .activation = Activation::T,
    .lookups = {{.field = "tip_doc", .picker = "frmTip_doc"}},
    .memo = {.field = "obs"},
    .size = {720, 480},
};

const Descriptor TfrmGrDoc{
    .form = "TfrmGrDoc", .caption = "frmGrDoc", .menuCode = "Grupe Documente", .table = "gr_doc", .key = {"gr_doc"},
    .sql = {"select *  from gr_doc order by gr_doc"},
    .columns = {{.field = "gr_doc", .caption = "GrupaDoc", .width = 180}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::C, .activation = Activation::T,
    .ci = true, .fr = true, .groupByBox = false, .filterRowOnLeave = true,
    .size = {420, 380},
};

const Descriptor TfrmTip_Garantie{
    .form = "TfrmTip_Garantie", .caption = "frmTip_Garantie", .menuCode = "Tipuri de Garantie",
    .table = "tip_garantie", .key = {"tip_garantie"},
    .columns = {{.field = "tip_garantie", .caption = "TipGarantie", .width = 180}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .newRow = NewRow::D,
    .size = {420, 360},
};

const Descriptor TfrmTip_Jurnal_C{
    .form = "TfrmTip_Jurnal_C", .caption = "frmTip_Jurnal_C", .menuCode = "Tipuri Jurnale Cumparari",
    .table = "tip_jurnal_c", .key = {"tip_jurnal_c"},
    .sql = {"select * from tip_jurnal_c  order by tip_jurnal_c"},
    .columns = {{.field = "tip_jurnal_c", .caption = "TipJurnalC", .width = 240}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .groupByBox = false,
    .size = {460, 360},
};

const Descriptor TfrmPer_Scad{
    .form = "TfrmPer_Scad", .caption = "frmPer_Scad", .menuCode = "Perioade de Scadenta", .table = "per_scad", .key = {"per_scad"},
    .columns = {{.field = "per_scad"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .groupByBox = false,
    .size = {300, 360},
};

// Pick-only: the numbering rules are the suite's.
const Descriptor TfrmCalc_nr_doc_regula{
    .form = "TfrmCalc_nr_doc_regula", .caption = "frmCalcNrDocRegula", .table = "calc_nr_doc_regula", .key = {"calc_nr_doc_regula"},
    .sql = {"select * from calc_nr_doc_regula"},
    .columns = {{.field = "calc_nr_doc_regula", .caption = "CalcNrDocRegula", .width = 140}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .ro = true, .groupByBox = false, .appending = false,
    .size = {360, 320},
};

} // namespace fl::nom
