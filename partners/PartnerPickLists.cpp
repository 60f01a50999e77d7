/*
 * Defines the five pick-list descriptors declared in PartnerPickLists.h as constant data for the
 * nomenclature form to read: form and caption names, the table and its key, the SELECT split into
 * pieces, the grid columns with captions and widths, a set of mode flags and the window size.
 * TfrmIsoTara is the only one here that reads through another connection, PgConQuvGen, and it and
 * TfrmTip_transfer_marfa are the two marked read-only.
 */
#include "PartnerPickLists.h"

namespace fl::nom {

// Price policies are keyed and sorted by politica_pret; the discontinued column is captioned
// Inactiv, as it is in the volume-commission and delivery-mode lists.
const Descriptor TfrmPolitica_Pret{
    .form = "TfrmPolitica_Pret", .caption = "frmPolitica_Pret", .table = "politica_pret", .key = {"politica_pret"},
    .sql = {"select * ", "from politica_pret ", "order by politica_pret"},
    .columns = {{.field = "politica_pret", .caption = "PoliticaPret", .width = 110},
                {.field = "politica_pret_den", .caption = "DenumirePoliticaPret", .width = 300},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::B, .activation = Activation::T,
    // rows are added after the last one only, and never deleted here
    .ci = true, .enterMovesToNextCell = true, .insertDelete = false, .groupFooters = true,
    .size = {560, 420},
};

// The only descriptor here with a closing text, the Commit-or-Rollback prompt; proc_comis is shown
// under the caption %Comis.
const Descriptor TfrmComis_volum_vinz_client{
    .form = "TfrmComis_volum_vinz_client", .caption = "frmComis_volum_vinz_client", .table = "comis_volum_vinz_client",
    .key = {"comis_volum_vinz_client"},
    .sql = {"select * ", "from comis_volum_vinz_client ", "order by comis_volum_vinz_client"},
    .columns = {{.field = "comis_volum_vinz_client", .caption = "ComisVolumVinzClient", .width = 180},
                {.field = "proc_comis", .caption = "%Comis", .width = 80},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .closingText = "Tastati Comit sau RollBack..",
    .activation = Activation::T,
    .newRow = NewRow::D,
    .size = {460, 400},
};

// Read-only, with no creation or closing mode set; both columns are marked required, and
// tip_transfer_marfa is given no caption.
const Descriptor TfrmTip_transfer_marfa{
    .form = "TfrmTip_transfer_marfa", .caption = "frmTip_transfer_marfa", .table = "tip_transfer_marfa",
    .key = {"tip_transfer_marfa"},
    .sql = {"select * ", "from tip_transfer_marfa", "order by tip_transfer_marfa"},
    .readOnly = true,
    .columns = {{.field = "tip_transfer_marfa", .width = 200, .required = true},
                {.field = "discontinued", .caption = "discontinued", .required = true}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .size = {400, 380},
};

// The central database's list, read-only here.
const Descriptor TfrmIsoTara{
    .form = "TfrmIsoTara", .caption = "frmIsoTara", .table = "iso_tara", .key = {"cod_tara"},
    .sql = {"select tara,", "cod_tara", "from iso_tara", "order by tara", ";"},
    .connection = Conn::PgConQuvGen,
    .readOnly = true,
    .columns = {{.field = "tara", .caption = "Tara", .width = 220}, {.field = "cod_tara", .caption = "CodTara", .width = 80}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
    .ok = {.caption = "OK"},
    .size = {420, 460},
};

// The SELECT is a single piece rather than several, and this is the only list of the five with the
// group-by box turned off.
const Descriptor TfrmModLivrareMarfa{
    .form = "TfrmModLivrareMarfa", .caption = "frmModLivrareMarfa", .table = "mod_livrare_marfa", .key = {"mod_livrare_marfa"},
    .sql = {"select * from mod_livrare_marfa order by mod_livrare_marfa ;"},
    .columns = {{.field = "mod_livrare_marfa", .caption = "ModLivrareMarfa", .width = 200},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .groupByBox = false,
    .newRow = NewRow::D,
    .size = {400, 380},
};

} // namespace fl::nom
