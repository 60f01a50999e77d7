/*
 * Defines the descriptors of cost-tracking objects and of the lists their coded columns pick from:
 * the class, group and subgroup tables and a read-only list of fixed assets. Each descriptor is
 * plain data (table, key, optional SQL, grid columns with captions and widths, mode enums,
 * pickers, window size) for the nomenclature form code to build a form from. The class descriptor
 * alone carries a create hook, stampLastChange, which sets the stamps for the last writer and
 * moment of each post.
 */
#include "CostObjectMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "session/TdmQuv.h"

#include <QDateTime>

namespace fl::nom {

namespace {

// Every post of a class names its last writer and the moment, new and changed rows alike.
void stampLastChange(NomenclatureForm& f) {
    // The stamps are lambdas, so the operator code and the clock are read when a row is stamped,
    // not when the form is created; the operator comes from dmQuv's current session.
    f.dataset().setStamp(QStringLiteral("emitent_ultima_modif"), [] { return QVariant(dmQuv->session().operatorCode); });
    f.dataset().setStamp(QStringLiteral("data_ultima_modif"), [] { return QVariant(QDateTime::currentDateTime()); });
}

} // namespace

// Unlike the group and subgroup lists it gives no sql, leaving row order to the nomenclature code;
// columns without a width take the default. The class, group and subgroup pickers are the
// descriptors below, and nr_inv picks from TfrmMifix.
const Descriptor TfrmObiect_urm_chelt{
    .form = "TfrmObiect_urm_chelt", .caption = "frmObiect_urm_chelt", .menuCode = "Obiect Urmarire Cheltuieli",
    .table = "obiect_urm_chelt", .key = {"nr_obiect"},
    .columns = {{.field = "nr_obiect", .caption = "NrObiect", .width = 100},
                {.field = "tip_obiect_urm_chelt", .caption = "Clasa", .width = 90},
                {.field = "tarif", .caption = "Tarif", .width = 70},
                {.field = "tip_obiect_urm_chelt_grupa", .caption = "Grupa", .width = 90},
                {.field = "tip_obiect_urm_chelt_subgrupa", .caption = "Subgrupa", .width = 90},
                {.field = "magazie", .caption = "Magazie", .width = 60},
                {.field = "loc", .caption = "Loc", .width = 110},
                {.field = "com_int", .caption = "ComInt", .width = 110},
                {.field = "gr_chelt_ven_postc", .caption = "GrCheltVenPostc", .width = 110},
                {.field = "nr_inv", .caption = "NrInv", .width = 140},
                {.field = "den_obiect", .caption = "DenumireObiect", .width = 220},
                {.field = "partener", .caption = "Proprietar", .width = 160},
                {.field = "emitent", .caption = "Emitent", .width = 70},
                {.field = "coordonata_left", .caption = "CoordonataLeft"},
                {.field = "coordonata_top", .caption = "CoordonataTop"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "tip_obiect_urm_chelt", .picker = "frmTip_obiect_urm_chelt"},
                {.field = "tip_obiect_urm_chelt_grupa", .picker = "frmTip_obiect_urm_chelt_grupa"},
                {.field = "tip_obiect_urm_chelt_subgrupa", .picker = "frmTip_obiect_urm_chelt_subgrupa"},
                {.field = "magazie", .picker = "frmMagazie"},
                {.field = "emitent", .picker = "frmEmitenti"},
                {.field = "loc", .picker = "frmLoc"},
                {.field = "com_int", .picker = "frmCom_int"},
                {.field = "gr_chelt_ven_postc", .picker = "frmGr_Chelt_Ven_Postc"},
                // the 19-digit number goes over as the decimal it is
                {.field = "nr_inv", .picker = "frmMifix"},
                {.field = "partener", .picker = "frmPartener"}},
    .size = {1100, 520},
};

// The grid shows emitent_ultima_modif and data_ultima_modif, filled by stampLastChange at each
// post; the description column is den_tip_obiect_urm_chekt, as the table names it.
const Descriptor TfrmTip_obiect_urm_chelt{
    .form = "TfrmTip_obiect_urm_chelt", .caption = "frmTip_obiect_urm_chelt", .table = "tip_obiect_urm_chelt",
    .key = {"tip_obiect_urm_chelt"},
    .columns = {{.field = "tip_obiect_urm_chelt", .caption = "TipObiectUrmChelt", .width = 120},
                {.field = "den_tip_obiect_urm_chekt", .caption = "DenTipObiectUrmChelt", .width = 200},
                {.field = "tarif", .caption = "Tarif", .width = 70},
                {.field = "moneda", .caption = "Moneda", .width = 60},
                {.field = "emitent_ultima_modif", .caption = "EmitentUltimaModif", .width = 110},
                {.field = "data_ultima_modif", .caption = "DataUltimaModif", .width = 130},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "moneda", .picker = "frmMoneda"}},
    .size = {860, 420},
    .hooks = {.create = stampLastChange},
};

// The grid shows only the code, with no caption, and the inactive flag; the sql sorts rows by that
// code.
const Descriptor TfrmTip_obiect_urm_chelt_grupa{
    .form = "TfrmTip_obiect_urm_chelt_grupa", .caption = "frmTip_obiect_urm_chelt_grupa",
    .table = "tip_obiect_urm_chelt_grupa", .key = {"tip_obiect_urm_chelt_grupa"},
    .sql = {"select * from tip_obiect_urm_chelt_grupa order by tip_obiect_urm_chelt_grupa"},
    .columns = {{.field = "tip_obiect_urm_chelt_grupa", .width = 180}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::Q, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .size = {420, 400},
};

// Same shape as the group list, for subgroups, sorted by the subgroup code.
const Descriptor TfrmTip_obiect_urm_chelt_subgrupa{
    .form = "TfrmTip_obiect_urm_chelt_subgrupa", .caption = "frmTip_obiect_urm_chelt_subgrupa",
    .table = "tip_obiect_urm_chelt_subgrupa", .key = {"tip_obiect_urm_chelt_subgrupa"},
    .sql = {"select * from tip_obiect_urm_chelt_subgrupa order by tip_obiect_urm_chelt_subgrupa"},
    .columns = {{.field = "tip_obiect_urm_chelt_subgrupa", .width = 180}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::Q, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .size = {420, 400},
};

// The fixed-asset module owns the assets: a pick list only.
const Descriptor TfrmMifix{
    .form = "TfrmMifix", .caption = "frmMifix", .table = "mifix", .key = {"nr_inv"},
    .sql = {"select * from mifix where data_doc_ies is null order by nr_inv"},
    .connection = Conn::ConQuv, .readOnly = true,
    .columns = {{.field = "nr_inv", .width = 150}, {.field = "den_mif", .width = 220}, {.field = "gr_mif", .width = 110},
                {.field = "stare_mif", .width = 90}, {.field = "cod_locm"}, {.field = "respons_mif"},
                {.field = "loc_chelt_postcalc", .width = 110}, {.field = "gr_chelt_ven_postc", .width = 110},
                {.field = "com_int"}, {.field = "producator"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ro = true, .cancelButton = false, .appending = false,
    .size = {1000, 440},
};

} // namespace fl::nom
