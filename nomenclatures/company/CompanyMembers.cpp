/*
 * Describes the company-settings lists and histories as constant descriptors. Two history tables,
 * turnover thresholds and pro-rata, are audited. At creation, auditSaves makes their dataset write
 * in a transaction and hooks each write, and beforeDelete hooks each delete. Both hooks go through
 * audit, which records the time, the session's operator and work point, and the row's text. The
 * other descriptors carry no hooks, except one that translates its captions when it is created.
 */
#include "CompanyMembers.h"

#include "common/audit/HistoryAudit.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "session/TdmQuv.h"

namespace fl::nom {

namespace {

// The audit uses the edited dataset's own connection and the descriptor's table, so one function
// serves both history tables; the session is read from the global dmQuv at call time.
void audit(NomenclatureForm& f, fl::Dataset& ds, HistoryAction action) {
    const fl::Session& s = dmQuv->session();
    writeHistoryAudit(*ds.connection(), f.descriptor().table, action,
                      {.when = QDateTime::currentDateTime(), .operatorCode = s.operatorCode, .workPoint = s.workPoint,
                       .obs = historyRowText(ds)});
}

// Every saved history row leaves an audit row, written in the row's own transaction.
void auditSaves(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    // Switched on at creation, so every later write of this dataset, and the audit hooked to it,
    // happens within a transaction.
    ds.setWritesInTransaction(true);
    // Assignment replaces any afterWrite set before; the lambda keeps a reference to the form,
    // which supplies the table name on every write.
    ds.afterWrite = [&f](fl::Dataset& d) { audit(f, d, HistoryAction::Save); };
}

// Runs before the delete, while the dataset still holds the row, so historyRowText can still
// describe it.
void auditDelete(NomenclatureForm& f, fl::Dataset& ds) { audit(f, ds, HistoryAction::Delete); }

// Captions are translated once, when the window is built; TfrmFormulaCalcul_CO uses this hook, and
// TfrmFormulaCalcul_Avans, of the same shape, does not.
void translateAtCreation(NomenclatureForm& f) { fl::Form::translateCaptions(&f); }

} // namespace

// No order by, so rows come in whatever order the database returns.
const Descriptor TfrmTip_Contabilitate{
    .form = "TfrmTip_Contabilitate", .caption = "frmTip_Contabilitate", .table = "tip_contabilitate", .key = {"tip_contabilitate"},
    .sql = {"select * from tip_contabilitate"},
    .columns = {{.field = "tip_contabilitate", .width = 130}, {.field = "tip_contabilitate_den", .width = 250},
                {.field = "data_incep_utiliz"}, {.field = "cifra_cont_chelt"}, {.field = "cifra_cont_venit"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::B, .activation = Activation::T, .ci = true,
    .size = {760, 400},
};

// One keyed column plus discontinued, which gets no caption here, unlike the lists that show it as
// Inactiv.
const Descriptor TfrmMetoda_Stoc{
    .form = "TfrmMetoda_Stoc", .caption = "frmMetoda_Stoc", .table = "metoda_stoc", .key = {"metoda_stoc"},
    .sql = {"select * from metoda_stoc"},
    .columns = {{.field = "metoda_stoc", .caption = "MetodaStoc", .width = 120}, {.field = "discontinued"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::B, .activation = Activation::T, .ci = true,
    .groupByBox = false,
    .size = {360, 380},
};

// Carries the caption hook; two columns, the formula key and obs.
const Descriptor TfrmFormulaCalcul_CO{
    .form = "TfrmFormulaCalcul_CO", .caption = "frmFormulaCalcul_CO", .table = "formula_calcul_co", .key = {"formula_calcul_co"},
    .sql = {"select * from formula_calcul_co"},
    .columns = {{.field = "formula_calcul_co", .width = 180}, {.field = "obs", .width = 300}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ro = true,
    .hooks = {.create = translateAtCreation},
};

// Reads formula_calcul_avans_q and keys on it; it has the same two columns as the list above,
// without the caption hook.
const Descriptor TfrmFormulaCalcul_Avans{
    .form = "TfrmFormulaCalcul_Avans", .caption = "frmFormulaCalcul_Avans", .table = "formula_calcul_avans_q",
    .key = {"formula_calcul_avans_q"},
    .sql = {"select * from formula_calcul_avans_q"},
    .columns = {{.field = "formula_calcul_avans_q", .width = 180}, {.field = "obs", .width = 300}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ro = true,
};

// Both the key and its name must be filled; no sql is given, unlike its neighbours.
const Descriptor TfrmCasa_asig_sanatate{
    .form = "TfrmCasa_asig_sanatate", .caption = "frmCasa_asig_sanatate", .table = "casa_asig_sanatate",
    .key = {"casa_asig_sanatate"},
    .columns = {{.field = "casa_asig_sanatate", .caption = "CasaAsigSanatate", .required = true},
                {.field = "den_casa_asig_sanatate", .caption = "DenumireCasaAsigSanatate", .width = 330, .required = true}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
};

// The labour-register lists come as published: they are picked, never edited here.
const Descriptor TfrmRegesFormaOrganizare{
    .form = "TfrmRegesFormaOrganizare", .caption = "frmRegesFormaOrganizare", .table = "reges_forma_organizare",
    .key = {"reges_cod_forma_organizare"},
    .sql = {"select * from reges_forma_organizare"},
    .columns = {{.field = "reges_cod_forma_organizare", .width = 180}, {.field = "reges_forma_organizare", .width = 260},
                {.field = "reges_cod_forma_juridica"}, {.field = "cod_forma_organizare"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N, .ro = true,
    .size = {760, 420},
};

// Same shape as the reges list above: a register code, its name and a code column.
const Descriptor TfrmRegesTipSocietate{
    .form = "TfrmRegesTipSocietate", .caption = "frmRegesTipSocietate", .table = "reges_tip_societate",
    .key = {"reges_cod_tip_societate"},
    .sql = {"select * from reges_tip_societate"},
    .columns = {{.field = "reges_cod_tip_societate", .width = 200}, {.field = "reges_tip_societate", .width = 260},
                {.field = "cod_tip_societate"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N, .ro = true,
    .size = {700, 420},
};

const Descriptor TfrmRegesFormaProprietate{
    .form = "TfrmRegesFormaProprietate", .caption = "frmRegesFormaProprietate", .table = "reges_forma_proprietate",
    .key = {"reges_cod_forma_proprietate"},
    .sql = {"select * from reges_forma_proprietate"},
    .columns = {{.field = "reges_cod_forma_proprietate", .width = 140}, {.field = "reges_forma_proprietate", .width = 260},
                {.field = "cod_forma_proprietate"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N, .ro = true,
    .size = {640, 420},
};

// The job titles are fixed (a new row could only have an empty title, its key): only the names change.
const Descriptor TfrmFunctie_tipizat{
    .form = "TfrmFunctie_tipizat", .caption = "frmFunctie_tipizat", .table = "functie_tipizat", .key = {"functie"},
    .columns = {{.field = "functie", .readOnly = true, .width = 220}, {.field = "nume_prenume", .width = 260}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .appending = false, .insertDelete = false,
    .ok = {.shown = false},
};

// History rows come oldest change first; saves are audited through auditSaves and deletes through
// auditDelete.
const Descriptor TfrmEuCifraAfaceri{
    .form = "TfrmEuCifraAfaceri", .caption = "frmEuCifraAfaceri", .table = "eu_cifra_afaceri", .key = {"eu_cifra_afaceri_id"},
    .sql = {"select * from eu_cifra_afaceri order by data_schimbare_plafon"},
    .columns = {{.field = "data_schimbare_plafon"}, {.field = "da_nu_tva_la_incasare"}, {.field = "cifra_afaceri", .width = 120}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ok = {.shown = false},
    .size = {480, 360},
    .hooks = {.create = auditSaves, .beforeDelete = auditDelete},
};

// Sorted newest first, unlike the turnover history; the date must be filled, and saves and deletes
// are audited the same way.
const Descriptor TfrmEuPRORATA{
    .form = "TfrmEuPRORATA", .caption = "frmEuPRORATA", .table = "eu_prorata", .key = {"eu_prorata_id"},
    .sql = {"select * from eu_prorata order by data_prorata desc"},
    .columns = {{.field = "data_prorata", .required = true}, {.field = "prorata", .width = 100}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ok = {.shown = false},
    .size = {380, 360},
    .hooks = {.create = auditSaves, .beforeDelete = auditDelete},
};

} // namespace fl::nom
