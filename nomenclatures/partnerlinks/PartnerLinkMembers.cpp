#include "PartnerLinkMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "session/OperatorRights.h"
#include "platform/ui/grid/GridPrinter.h"

namespace fl::nom {

namespace {

// "Print": the grid under the window's name, after the print dialog.
void printConversions(NomenclatureForm& f) {
    f.grid()->commitEditor();
    static const fl::GridPageSetup a4;
    fl::GridPrinter::printWithDialog(*f.grid(), QStringLiteral("frmPartener_conversie"), &f, &a4);
}

} // namespace

// No close guard: an unposted row waits for the next showing, which posts it when changed.
const Descriptor TfrmPartener_conversie{
    .form = "TfrmPartener_conversie", .caption = "frmPartener_conversie", .menuCode = "Conversie Parteneri",
    .table = "partener_conversie", .key = {"partener_vechi"},
    .sql = {"select * from partener_conversie"},
    .columns = {{.field = "partener_vechi", .width = 240}, {.field = "partener_nou", .width = 240},
                {.field = "da_nu_punct_lucru"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .lookups = {{.field = "partener_vechi", .picker = "frmPartener", .copy = {{"partener_vechi", "partener"}}},
                {.field = "partener_nou", .picker = "frmPartener", .copy = {{"partener_nou", "partener"}}}},
    .buttons = {{.caption = "Print", .name = "cxButton1", .action = printConversions}},
    .ok = {.shown = false},
    .size = {680, 460},
};

// The delegates' password is the suite's: typed here, never shown, printed or exported.
const Descriptor TfrmPartener_delegat{
    .form = "TfrmPartener_delegat", .caption = "frmPartener_delegat", .menuCode = "Parteneri Delegati",
    .requiredRight = &fl::OperatorRights::creditLimit,
    .refusal = "Inserarea/Modificarea/Stergerea delegatilor este permisa doar utilizatorilor care au drepturi pe limita de creditare!",
    .rightOnEveryShow = true,
    .table = "partener_delegat", .key = {"partener_delegat"},
    .sql = {"select * from partener_delegat order by partener, nume"},
    .columns = {{.field = "partener", .width = 220}, {.field = "nume", .width = 170}, {.field = "ci_serie", .width = 60},
                {.field = "ci_nr", .width = 90}, {.field = "ci_elib", .width = 120}, {.field = "transport_mijloc", .width = 120},
                {.field = "transport_nr", .width = 100}, {.field = "parola", .width = 90}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "partener", .picker = "frmPartener"}},
    .ok = {.shown = false},
    .size = {1020, 460},
};

const Descriptor TfrmGestiuni_gestionari{
    .form = "TfrmGestiuni_gestionari", .caption = "frmGestiuni_gestionari", .menuCode = "Gestiuni gestionari",
    .table = "gestiuni_gestionari", .key = {"magazie", "emitent"},
    .sql = {"select * from gestiuni_gestionari  order by magazie,emitent"},
    .columns = {{.field = "magazie", .width = 90, .required = true}, {.field = "emitent", .width = 180, .required = true}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::AK, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "magazie", .picker = "frmMagazie"}, {.field = "emitent", .picker = "frmEmitenti"}},
    .ok = {.shown = false},
    .size = {420, 420},
    .position = QPoint(180, 120),
};

} // namespace fl::nom
