/*
 * Declares the warehouse, warehouse-type, operator, partner-group, workplace and cost-location
 * lists as constant descriptors read by the shared nomenclature form. Pickers are named by the
 * captions of other lists. The warehouse list picks its keeper and blocking operator from
 * frmEmitenti. Partner groups pick their parent from frmGr_partener_sup, and cost locations pick
 * theirs from frmLoc_sup; each of these two pickers is a second list over the parent's own table.
 * Where a lookup has copy pairs, the first name is the field filled in the edited row and the
 * second is the picked list's column. Only the operators list has its own query, a context list
 * and a hook.
 */
#include "StructureMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/grid/DataGrid.h"

namespace fl::nom {

namespace {
// The operators' columns, without the login password and the mail password: they reach no
// grid, filter, layout or message.
QStringList emitentSql(const char* from) {
    // The caller's from clause, with any where or order by, is always the last element, so the
    // full list and the commission agents' list select the same columns. TfrmEmitenti lays out
    // only part of these as grid columns; the rest are still selected into the dataset.
    return {QStringLiteral("select emitent, eu_punct_lucru, proc_comisionar, banca_eu_default, cont_banca_eu_default, casa,"),
            QStringLiteral("       moneda, magazie_sursa_default, magazie_dest_default, com_int, loc, ci_nume, ci_serie,"),
            QStringLiteral("       ci_nr, ci_data_elib, ci_elib, cnp, discontinued, functie, da_nu_generare_op,"),
            QStringLiteral("       este_emitent, este_operator, este_comisionar, este_sofer, cod_casier_pos,"),
            QStringLiteral("       da_nu_schimbare_pl, da_nu_adaugare_partener, da_nu_adaugare_articol,"),
            QStringLiteral("       da_nu_acces_la_politica_pret, da_nu_modif_data_listare, da_nu_acces_limita_creditare,"),
            QStringLiteral("       prez_of_stoc_fact_cl, prez_of_stoc_av_exp, prez_of_stoc_bte, prez_of_stoc_bc,"),
            QStringLiteral("       pret_fact_cl_cu_tva, da_nu_fact_pe_calc, da_nu_modif_nr_fact_pe_calc, da_nu_fact_autocopy,"),
            QStringLiteral("       da_nu_aviz_autocopy, da_nu_fact_ci_rosu, nr_zile_prezentare_doc, data_ins,"),
            QStringLiteral("       em_email_adr, em_outgoing_email_server, em_outgoing_email_port, em_outgoing_email_user,"),
            QStringLiteral("       lang, data_export, data_import"),
            QString::fromLatin1(from)};
}

// The operators list fits every column to its content at each showing.
void fitColumns(NomenclatureForm& f) {
    // Only visible columns are best-fitted, so hidden columns keep the widths they had.
    for (fl::GridColumn* c : f.grid()->model()->columns())
        if (c->visible) f.grid()->bestFit(c);
}
} // namespace

// Warehouses keyed by their code. The keeper and the blocking operator are both picked from the
// operators list, and each copies the picked emitent into its own field. The work point, locality,
// type and journal pickers have no copy pairs. The reservation flag is the only column marked
// required.
const Descriptor TfrmMagazie{
    .form = "TfrmMagazie", .caption = "frmMagazie", .menuCode = "Magazii", .table = "magazie", .key = {"magazie"},
    .columns = {{.field = "magazie", .caption = "Magazie"},
                {.field = "den_magazie", .caption = "DenumireMagazie", .width = 170},
                {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 130},
                {.field = "gestionar", .caption = "Gestionar", .width = 100},
                {.field = "localit", .caption = "Localitate", .width = 100},
                {.field = "adresa", .caption = "Adresa", .width = 160},
                {.field = "tip_mag", .caption = "TipMagazie"},
                {.field = "jurnal", .caption = "Jurnal"},
                {.field = "data_blocare", .caption = "DataBlocare"},
                {.field = "aq", .caption = "AQ"},
                {.field = "operator_blocare", .caption = "OperatorBlocare"},
                {.field = "data_actiune", .caption = "DataActiune", .width = 130},
                {.field = "da_nu_pos", .caption = "POS"},
                {.field = "da_nu_modif_pret_pos", .caption = "ModifPretPOS"},
                {.field = "da_nu_cod_bare", .caption = "CodBare"},
                {.field = "magazie_sup", .caption = "MagazieSup"},
                {.field = "data_licitatie", .caption = "DataLicitatie"},
                {.field = "da_nu_magazie_rezervare", .caption = "MagazieRezervare", .required = true},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "eu_punct_lucru", .picker = "frmEu_punct_lucru"},
                {.field = "gestionar", .picker = "frmEmitenti", .copy = {{"gestionar", "emitent"}}},
                {.field = "operator_blocare", .picker = "frmEmitenti", .copy = {{"operator_blocare", "emitent"}}},
                {.field = "localit", .picker = "frmLocalitate"},
                {.field = "tip_mag", .picker = "frmTip_mag"},
                {.field = "jurnal", .picker = "frmJurnal"}},
    .size = {1000, 520},
};

// Warehouse types keyed by the type name itself. This is the frmTip_mag picker opened by the
// warehouse list's tip_mag lookup.
const Descriptor TfrmTip_mag{
    .form = "TfrmTip_mag", .caption = "frmTip_mag", .table = "tip_mag", .key = {"tip_mag"},
    .columns = {{.field = "tip_mag", .caption = "TipMagazie", .width = 150}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .size = {360, 400},
};

// Read-only here. The commission-agent pickers ask for the agents alone; the list sorted by
// operator comes back when the pick closes.
const Descriptor TfrmEmitenti{
    .form = "TfrmEmitenti", .caption = "frmEmitenti", .menuCode = "Emitent", .table = "emitent", .key = {"emitent"},
    .sql = emitentSql("from emitent order by emitent ;"),
    .readOnly = true,
    .contextList = {.key = "commissionAgents", .sql = emitentSql("from emitent where este_comisionar")},
    .columns = {{.field = "emitent", .caption = "Emitent"},
                {.field = "eu_punct_lucru", .caption = "EuPunctLucru"},
                {.field = "proc_comisionar", .caption = "%Comisionar"},
                {.field = "banca_eu_default", .caption = "BancaEuDefault"},
                {.field = "cont_banca_eu_default", .caption = "ContBancaEuDefault"},
                {.field = "casa", .caption = "Casa"},
                {.field = "moneda", .caption = "Moneda"},
                {.field = "magazie_sursa_default", .caption = "MagazieSursaDefault"},
                {.field = "magazie_dest_default", .caption = "MagazieDestDefault"},
                {.field = "com_int", .caption = "ComInt"},
                {.field = "loc", .caption = "Loc"},
                {.field = "ci_nume", .caption = "CI Nume"},
                {.field = "ci_serie", .caption = "CI Serie"},
                {.field = "ci_nr", .caption = "CI Nr"},
                {.field = "ci_data_elib", .caption = "CI DataEliberarii"},
                {.field = "ci_elib", .caption = "CI Eliberat"},
                {.field = "cnp", .caption = "CNP"},
                {.field = "discontinued", .caption = "Inactiv"},
                {.field = "functie", .caption = "Functie"},
                {.field = "da_nu_generare_op"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .fr = true,
    .size = {1000, 520},
    .hooks = {.show = fitColumns},
};

// Closing is refused while the list holds a typed change, with the text of the other guards.
const Descriptor TfrmGr_Partener{
    .form = "TfrmGr_Partener", .caption = "frmGr_Partener", .table = "gr_partener", .key = {"gr_partener"},
    .columns = {{.field = "gr_partener", .width = 150}, {.field = "gr_partener_den", .width = 230},
                {.field = "gr_partener_sup", .width = 150}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::BA, .activation = Activation::T,
    .lookups = {{.field = "gr_partener_sup", .picker = "frmGr_partener_sup", .copy = {{"gr_partener_sup", "gr_partener"}}}},
    .size = {640, 440},
};

// A second list over gr_partener, opened as the frmGr_partener_sup picker for a group's parent. It
// has its own dataset name and leaves out the parent column. Its picked gr_partener is copied into
// the edited row's gr_partener_sup.
const Descriptor TfrmGr_partener_sup{
    .form = "TfrmGr_partener_sup", .caption = "frmGr_partener_sup", .table = "gr_partener", .key = {"gr_partener"},
    .datasetName = "dsGr_partener_sup",
    .columns = {{.field = "gr_partener", .width = 150}, {.field = "gr_partener_den", .width = 230},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .size = {520, 420},
};

// Workplaces keyed by cod_locm. Only the work point has a picker, and none of the columns is given
// a caption here.
const Descriptor TfrmLocm{
    .form = "TfrmLocm", .caption = "frmLocm", .menuCode = "Locuri de Munca", .table = "locm", .key = {"cod_locm"},
    .columns = {{.field = "cod_locm"}, {.field = "den_locm", .width = 230}, {.field = "eu_punct_lucru", .width = 140},
                {.field = "da_nu_nota_co"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "eu_punct_lucru", .picker = "frmEu_punct_lucru"}},
    .size = {720, 440},
};

// Cost locations form a tree through loc_sup, which is picked from frmLoc_sup and filled from the
// picked loc. The conts_gest and conta_gest cells each get a lookup from accountPair over the same
// two fields, once with each cell as the one being edited.
const Descriptor TfrmLoc{
    .form = "TfrmLoc", .caption = "frmLoc", .menuCode = "Loc Postcalcul", .table = "loc", .key = {"loc"},
    .columns = {{.field = "loc", .caption = "Loc", .width = 140},
                {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 130},
                {.field = "loc_sup", .caption = "LocSuperior", .width = 130},
                {.field = "loc_detalii", .caption = "LocDetalii", .width = 200},
                {.field = "com_int", .caption = "ComInt"},
                {.field = "conts_gest", .caption = "ContsGest"},
                {.field = "conta_gest", .caption = "ContaGest"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "eu_punct_lucru", .picker = "frmEu_punct_lucru"},
                {.field = "loc_sup", .picker = "frmLoc_sup", .copy = {{"loc_sup", "loc"}}},
                {.field = "com_int", .picker = "frmCom_int"},
                accountPair("conts_gest", "conts_gest", "conta_gest"),
                accountPair("conta_gest", "conts_gest", "conta_gest")},
    .size = {960, 480},
};

// The frmLoc_sup picker: the same loc table under its own dataset name, showing only the code, the
// two accounts and the inactive flag. It carries the same pair of account lookups as the full
// list.
const Descriptor TfrmLoc_sup{
    .form = "TfrmLoc_sup", .caption = "frmLoc_sup", .table = "loc", .key = {"loc"},
    .datasetName = "dsLoc_sup",
    .columns = {{.field = "loc", .width = 140}, {.field = "conts_gest"}, {.field = "conta_gest"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .lookups = {accountPair("conts_gest", "conts_gest", "conta_gest"), accountPair("conta_gest", "conts_gest", "conta_gest")},
    .size = {520, 420},
};

} // namespace fl::nom
