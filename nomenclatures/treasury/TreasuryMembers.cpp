/*
 * Describes the company's bank accounts, account types, cash desks and funding sources, together
 * with the hooks that check the work-point right on the bank-account and cash-desk lists. On bank
 * accounts, the operator code is bound to :puser before the query opens. The work-point cell is
 * locked at each showing unless the operator holds the right. A new row gets the operator's work
 * point as text, and checkWorkPointKept rejects a changed work point before a post. Cash desks
 * share the lock and the post check, but pass the raw session work point as the new-row default.
 */
#include "TreasuryMembers.h"

#include "TreasuryRules.h"
#include "common/export/GridExportPair.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "session/CurrentRights.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace fl::nom {

namespace {

// The field name shared by the lock, the new-row default and the lookup. checkWorkPointKept spells
// the same name itself, so the two must stay equal.
const QString kWorkPoint = QStringLiteral("eu_punct_lucru");

// A new own account's work point: the operator's as text, so that one without a work point
// leaves an empty text rather than no value.
QVariant ownAccountWorkPoint() {
    // Example: with no work point, the session value gives a null QString, which is replaced by
    // the empty literal; with work point W1, the result is the text W1. In both cases the QVariant
    // holds a QString.
    const QString text = dmQuv->session().workPoint.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Without the right to change work points the cell takes no typing or paste; the picker still
// opens and says why nothing is copied.
void lockWorkPointCell(NomenclatureForm& f) {
    // If no column has that name, nothing changes. The flag is rewritten on every call, so it
    // follows the right as it stands at each showing, in both directions.
    if (fl::GridColumn* c = f.grid()->column(kWorkPoint)) c->readOnly = !fl::mayChangeWorkPoint();
}

void euBancaCreate(NomenclatureForm& f) {
    // Needs the export pair to exist. This create hook is wired only to TfrmEu_Banca, whose
    // descriptor sets .exportPair = true.
    f.exportPair()->cxButton4->setText(QStringLiteral("ExportGrid"));
    f.exportPair()->cxButton5->setText(QStringLiteral("Deschide"));
}

// The operator's forbidden accounts stay out of the list, read anew at every showing.
void bindOperator(NomenclatureForm& f) { f.dataset().setParam(QStringLiteral("puser"), dmQuv->session().operatorCode); }

void euBancaShow(NomenclatureForm& f) {
    lockWorkPointCell(f);
    // Focus moves to the filter box only when the form has one. TfrmEu_Banca's filter box searches
    // banca and cont_banca.
    if (f.filterEdit()) f.filterEdit()->setFocus();
}

void euBancaNewRecord(NomenclatureForm&, fl::Dataset& ds) { ds.setValue(kWorkPoint, ownAccountWorkPoint()); }

void euBancaBeforePost(NomenclatureForm&, fl::Dataset& ds) {
    // Example without the right: a new row gets W1, the operator types W2, and the post compares
    // W2 with W1 and throws InputError. An edited row is compared with its stored value instead.
    checkWorkPointKept(ds, fl::mayChangeWorkPoint(), ownAccountWorkPoint());
}

void casaBeforePost(NomenclatureForm&, fl::Dataset& ds) {
    // Passes the session value itself, not its text. The check compares both sides by toString, so
    // a missing work point still matches an empty cell.
    checkWorkPointKept(ds, fl::mayChangeWorkPoint(), dmQuv->session().workPoint);
}

Lookup workPointPick() { return {.field = kWorkPoint, .picker = QStringLiteral("frmEu_punct_lucru"), .rightsGated = true}; }

} // namespace

// The query's :puser is bound by bindOperator in beforeOpen, so the forbidden pairs are read for
// the current operator. The day-count and interest-offset cells offer fixed items: 360 or 365, and
// 0, 1 or -1.
const Descriptor TfrmEu_Banca{
    .form = "TfrmEu_Banca", .caption = "frmEu_Banca", .menuCode = "Banci Utilizator", .table = "eu_banca", .key = {"eu_banca_id"},
    .sql = {"select * from eu_banca where (banca,cont_banca) not in (select banca,cont_banca from emitent_eu_banca_interzis where emitent=:puser) order by banca"},
    .columns = {{.field = "banca", .caption = "Banca", .width = 160}, {.field = "cont_banca", .caption = "ContBanca", .width = 200},
                {.field = "moneda", .caption = "Moneda", .width = 72}, {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 130},
                {.field = "conts", .caption = "Conts", .width = 60}, {.field = "conta", .caption = "Conta", .width = 80},
                {.field = "jurnal", .caption = "Jurnal", .width = 60}, {.field = "da_nu_implicit", .caption = "Implicit"},
                {.field = "da_nu_implicit_pos", .caption = "ImplicitPOS"},
                {.field = "nr_zile_medie_an_default", .caption = "NrZileMedieAnDefault", .items = {"360", "365"}},
                {.field = "zile_decalaj_dobinda_finala", .caption = "ZileDecalajDobindaFinala", .items = {"0", "1", "-1"}},
                {.field = "tip_cont_banca", .caption = "TipContBanca", .width = 90},
                {.field = "partener_dividende", .caption = "PartenerDividende", .width = 160},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::Q, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .newRowInFirstCell = true,
    .filterBox = {.fields = {"banca", "cont_banca"}},
    .lookups = {{.field = "banca", .picker = "frmBanca"},
                {.field = "moneda", .picker = "frmMoneda"},
                accountPair("conts", "conts", "conta"), accountPair("conta", "conts", "conta"),
                {.field = "jurnal", .picker = "frmJurnal"},
                {.field = "tip_cont_banca", .picker = "frmTip_cont_banca"},
                workPointPick(),
                {.field = "partener_dividende", .picker = "frmPartener", .copy = {{"partener_dividende", "partener"}}}},
    .exportPair = true,
    .size = {1180, 520},
    .hooks = {.create = euBancaCreate, .beforeOpen = bindOperator, .show = euBancaShow, .newRecord = euBancaNewRecord,
              .cellCommit = ibanCellCheck, .beforePost = euBancaBeforePost},
};

// The frmTip_cont_banca picker behind the bank-account list's account-type lookup.
const Descriptor TfrmTip_cont_banca{
    .form = "TfrmTip_cont_banca", .caption = "frmTip_cont_banca", .table = "tip_cont_banca", .key = {"tip_cont_banca"},
    .sql = {"select * from tip_cont_banca"},
    .columns = {{.field = "tip_cont_banca", .caption = "TipContBanca", .width = 120}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .size = {360, 360},
};

// Cash desks have no new-record hook here. The lock and post check match the bank-account list,
// except that the session work point is the new-row default.
const Descriptor TfrmCasa{
    .form = "TfrmCasa", .caption = "frmCasa", .menuCode = "Casa Utilizator", .table = "casa", .key = {"casa"},
    .columns = {{.field = "casa", .caption = "Casa", .width = 150}, {.field = "moneda", .caption = "Moneda", .width = 72},
                {.field = "conts", .caption = "Conts", .width = 60}, {.field = "conta", .caption = "Conta", .width = 80},
                {.field = "jurnal", .caption = "Jurnal", .width = 60}, {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 140},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "moneda", .picker = "frmMoneda"}, accountPair("conts", "conts", "conta"), accountPair("conta", "conts", "conta"),
                {.field = "jurnal", .picker = "frmJurnal"}, workPointPick()},
    .newRow = NewRow::W,
    .size = {740, 420},
    .hooks = {.show = lockWorkPointCell, .beforePost = casaBeforePost},
};

// The bank lookup opens frmEu_Banca, whose query leaves out the operator's forbidden accounts. It
// fills banca and cont_banca from one picked row, so the bank and the account come as a pair.
const Descriptor TfrmSursaFinantare{
    .form = "TfrmSursaFinantare", .caption = "frmSursaFinantare", .menuCode = "Surse de Finantare",
    .table = "sursa_finantare", .key = {"sursa_finantare"},
    .sql = {"select * from sursa_finantare order by sursa_finantare"},
    .columns = {{.field = "sursa_finantare", .width = 135}, {.field = "den_sursa_finantare", .width = 260},
                {.field = "banca", .width = 150}, {.field = "cont_banca", .width = 210}, {.field = "da_nu_chelt"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .lookups = {{.field = "banca", .picker = "frmEu_Banca", .copy = {{"banca", "banca"}, {"cont_banca", "cont_banca"}}}},
    .size = {980, 420},
};

} // namespace fl::nom
