/*
 * Defines the account-related nomenclature windows as constant descriptors, with behaviour
 * attached through hook functions. The account list's show hook turns the caller's vConts public
 * field into a Like filter on conts and keeps that filter item's id in a form property. The close
 * hook removes the item and clears the field, so each showing starts from the current caller's
 * pattern alone. The debtors' window requeries after each post.
 */
#include "AccountMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/grid/DataGrid.h"

#include <QLineEdit>

namespace fl::nom {

namespace {

const QString kConts = QStringLiteral("conts");
const QString kVConts = QStringLiteral("vConts");
// the grid filter item that the caller's account pattern put in, kept for the close
const char* const kPatternItem = "vContsItem";

// TfrmConta, each showing: the filter row's cell of the first column takes the keys, and the
// caller's pattern narrows the list.
void showAccounts(NomenclatureForm& f) {
    fl::DataGrid* g = f.grid();
    g->setFocus();
    // The editor exists only when the grid has a filter row, so both are checked; keys typed then
    // land in the conts filter cell.
    if (QLineEdit* e = g->filterRow() ? g->filterRow()->editorFor(kConts) : nullptr) e->setFocus();
    fl::GridFilter& filter = g->filter();
    // The guard is held for the rest of the function, across the remove, the add and the
    // activation.
    fl::GridFilter::Guard update(filter);
    // A property that was never set reads as 0, which is taken as no item; an earlier item is
    // removed first, or a caller's "401%" would stay beside the next caller's "5121%".
    if (const int old = f.property(kPatternItem).toInt()) filter.remove(old);
    // Reset before the new pattern is read, so an empty pattern leaves no stale id behind.
    f.setProperty(kPatternItem, 0);
    // Read on every showing, so whichever caller set vConts last decides the filter.
    const QString pattern = f.publicField(kVConts).toString();
    if (!pattern.isEmpty()) {
        fl::FilterItem it;
        it.field = kConts;
        it.op = fl::FilterOp::Like;
        it.value = pattern;
        it.displayText = pattern;
        // add returns the item's id, which is kept so that forgetPattern or the next showing can
        // remove exactly this item.
        f.setProperty(kPatternItem, filter.add(it));
    }
    // The filter is switched on even when no pattern was added.
    filter.setActive(true);
}

// The pattern goes with the close, so that the next caller's does not combine with it.
bool forgetPattern(NomenclatureForm& f) {
    // Uses the same 0-means-none rule as showAccounts; the function returns true in every case.
    if (const int item = f.property(kPatternItem).toInt()) f.grid()->filter().remove(item);
    f.setProperty(kPatternItem, 0);
    // Clearing vConts means a caller that sets no pattern gets the full list next time.
    f.clearPublicField(kVConts);
    return true;
}

// TfrmDeb_Cred: the list is read again so that the posted row shows its partner's fiscal code;
// the current row stays the one posted.
void rereadDebtors(NomenclatureForm& f) { f.dataset().requery(); }

} // namespace

// The account list is only picked from: it cannot add, change or delete an account.
const Descriptor TfrmConta{
    .form = "TfrmConta", .caption = "Conturi Analitice", .table = "conta", .key = {"conts", "conta"},
    .sql = {"select * from conta order by conts, conta"}, .readOnly = true,
    .publicFields = {"vConts"},
    .columns = {{.field = "conts", .caption = "Conts", .width = 60}, {.field = "conta", .caption = "Conta", .width = 90},
                {.field = "moneda", .caption = "Moneda", .width = 72}, {.field = "den_conta", .caption = "DenumireConta", .width = 300},
                {.field = "gr_chelt_ven_postc", .caption = "GrCheltVenPostc", .width = 140},
                {.field = "proc_deductibilitate", .caption = "%Ded", .width = 62}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .ro = true,
    .cancelButton = false, .appending = false, .rowsGrowToText = true,
    .ok = {.key = Qt::Key_F2},
    .size = {880, 520},
    .hooks = {.show = showAccounts, .close = forgetPattern},
};

// Journals: a code, its name and the inactive flag, with no filter box or lookup.
const Descriptor TfrmJurnal{
    .form = "TfrmJurnal", .caption = "Jurnal", .table = "jurnal", .key = {"jurnal"},
    .columns = {{.field = "jurnal", .caption = "Jurnal"}, {.field = "den_jurnal", .caption = "Denumire Jurnal", .width = 250},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .groupByBox = false,
};

// The parent group is picked through the Sup descriptor, which reads this same table; the filter
// box covers a group and its parent, and the rows follow the sql's order by group.
const Descriptor TfrmGr_Chelt_Ven_Postc{
    .form = "TfrmGr_Chelt_Ven_Postc", .caption = "frmGr_Chelt_Ven_Postc", .menuCode = "Grupe Cheltuieli Venituri",
    .table = "gr_chelt_ven_postc", .key = {"gr_chelt_ven_postc"},
    .sql = {"select * from gr_chelt_ven_postc  order by gr_chelt_ven_postc"},
    .columns = {{.field = "gr_chelt_ven_postc", .caption = "GrupaCheltVenpPostc", .width = 170},
                {.field = "gr_chelt_ven_postc_sup", .caption = "GrupaCheltVenpPostcSup", .width = 190},
                {.field = "da_nu_chelt_postc", .caption = "CheltPostc"}, {.field = "activitate", .caption = "Activitate", .width = 100},
                {.field = "proc_deductibilitate", .caption = "%Ded"}, {.field = "detalii_gr_chelt_ven_postc", .width = 220},
                {.field = "ordonare", .caption = "Ordonare"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .newRowInFirstCell = true,
    .filterBox = {.fields = {"gr_chelt_ven_postc", "gr_chelt_ven_postc_sup"}},
    .lookups = {{.field = "gr_chelt_ven_postc_sup", .picker = "frmGr_Chelt_Ven_Postc_Sup",
                 .copy = {{"gr_chelt_ven_postc_sup", "gr_chelt_ven_postc"}}}},
    .size = {1060, 480},
};

// The same table, as the parent-group picker.
const Descriptor TfrmGr_Chelt_Ven_Postc_Sup{
    .form = "TfrmGr_Chelt_Ven_Postc_Sup", .caption = "frmGr_Chelt_Ven_Postc_Sup",
    .table = "gr_chelt_ven_postc", .key = {"gr_chelt_ven_postc"},
    .columns = {{.field = "gr_chelt_ven_postc", .caption = "GrupaCheltuiala/Venit", .width = 160},
                {.field = "da_nu_chelt_postc", .caption = "DaNuCheltPostc"}, {.field = "gr_chelt_ven_postc_sup", .width = 160},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
};

// The company's debtors and creditors, with each partner's fiscal code read beside the row.
const Descriptor TfrmDeb_Cred{
    .form = "TfrmDeb_Cred", .caption = "frmDeb_Cred", .menuCode = "Debitori Utilizator",
    .table = "deb_cred", .key = {"deb_cred_id"},
    .sql = {"select deb_cred.*, partener.cod_cci from deb_cred left outer join partener on deb_cred.partener = partener.partener order by partener ;"},
    .columns = {{.field = "partener", .caption = "Partener", .width = 230, .required = true}, {.field = "cod_cci", .caption = "CodCCI", .readOnly = true, .width = 100},
                {.field = "conts", .caption = "Conts"}, {.field = "conta", .caption = "Conta"}, {.field = "jurnal", .caption = "Jurnal"},
                {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 130}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .groupByBox = false,
    .filterBox = {.fields = {"partener", "conts", "conta", "eu_punct_lucru"}},
    .lookups = {{.field = "partener", .picker = "frmPartener", .context = {{QStringLiteral("sourceForm"), QStringLiteral("deb_cred")}}},
                accountPair("conts", "conts", "conta"),
                {.field = "jurnal", .picker = "frmJurnal"},
                {.field = "eu_punct_lucru", .picker = "frmEu_punct_lucru"}},
    .size = {860, 480},
    .hooks = {.afterPost = rereadDebtors},
};

} // namespace fl::nom
