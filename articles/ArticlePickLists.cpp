/*
 * Defines the article register's pick lists as constant Descriptor records: table, key, optional
 * sql, connection, grid columns, lookups, buttons and hooks. The helpers in the anonymous
 * namespace and the inline lambdas are the only behaviour added to those records. Each is plugged
 * into a descriptor's hooks, sidePanel or lookups and receives the NomenclatureForm or its dataset
 * when it is called. Rules that need no widgets (colour parsing, the next excise id, the cod_cci
 * test, carried columns) come from ArticlePickRules, so these helpers mostly wire dataset signals
 * and registry lookups to them. Some helpers read the session object dmQuv, so it must exist when
 * their form runs them.
 */
#include "ArticlePickLists.h"

#include "ArticlePickRules.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QFrame>
#include <QLineEdit>

namespace fl::articles {

using namespace fl::nom;

namespace {

// ---- what members add to the template -----------------------------------------------------------

// TfrmUm: typing filters the units at once.
void focusFirstFilterCell(NomenclatureForm& f, const QString& field) {
    // The grid may have no filter row, and editorFor may give null for a field without a filter
    // cell; in either case nothing is focused. The grid is focused before its editor, so
    // keystrokes go to the filter cell of the given field.
    if (QLineEdit* e = f.grid()->filterRow() ? f.grid()->filterRow()->editorFor(field) : nullptr) {
        f.grid()->setFocus();
        e->setFocus();
    }
}

// TfrmCuloare: the colour of the focused row in the panel beside the grid.
void paintPreview(NomenclatureForm& f, QFrame* panel) {
    // With the dataset closed or no current row the code is a null string, which previewColor
    // turns into nothing. Starting from the form's own palette on every call means a colour from
    // an earlier row does not stay on the panel when the focused code is blank or not a colour.
    const fl::Dataset& ds = f.dataset();
    const QString code = ds.isOpen() && ds.currentRow() >= 0 ? ds.text(QStringLiteral("cod_culoare")) : QString();
    QPalette p = f.palette();
    if (const auto c = previewColor(code)) p.setColor(QPalette::Window, *c);
    panel->setPalette(p);
}

// Builds TfrmCuloare's side panel, parented to the form. It is repainted when the focused row
// moves, when the rows are reset and when a row changes, so an edited cod_culoare shows its colour
// at once. The panel is the context of the three connections, so they end when the panel is
// destroyed.
QWidget* colourPreview(NomenclatureForm& f) {
    auto* panel = new QFrame(&f);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setMinimumWidth(120);
    const auto paint = [&f, panel] { paintPreview(f, panel); };
    QObject::connect(&f.dataset(), &fl::Dataset::currentRowChanged, panel, paint);
    QObject::connect(&f.dataset(), &fl::Dataset::rowsReset, panel, paint);
    QObject::connect(&f.dataset(), &fl::Dataset::rowChanged, panel, paint);
    return panel;
}

// TfrmArticolC: a new article takes the open article's unit, VAT, group, accounts and the rest.
void carryFromArticleForm(NomenclatureForm&, fl::Dataset& ds) {
    // The edit form is looked up by its registry name on each new record. When it is not open,
    // carryOpenArticle gets null and the new row keeps its blank values.
    fl::Form* form = fl::FormRegistry::existing(QStringLiteral("frmArticolForma"));
    carryOpenArticle(ds, form ? form->pickedRow().dataset() : nullptr);
}

// TfrmEu_caen: the company's CAEN codes carry the company's own cod_cci and no other.
QString companyCodCci() {
    // Reads the session's dsEuPg, opening it on first use. An empty dataset gives a null QString
    // rather than reading a field.
    fl::Dataset& eu = dmQuv->dsEuPg;
    if (!eu.isOpen()) eu.open();
    return eu.isEmpty() ? QString() : eu.text(QStringLiteral("cod_cci"));
}

// Keeps cod_cci equal to the company's code while a row is edited. accepted holds the last allowed
// value: it is taken when the dataset enters Edit or Insert and replaced on each accepted change.
// A refused value shows kEuCaenCodCciMessage and writes accepted back into the field. Both values
// are shared_ptrs held by the lambdas, so they live as long as the connections, which end with the
// form. Example: with the company code RO1, typing RO2 restores the value held when editing began.
void createCompanyCodeCheck(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    auto accepted = std::make_shared<QVariant>();
    auto reverting = std::make_shared<bool>(false);
    QObject::connect(&ds, &fl::Dataset::stateChanged, &f, [&ds, accepted](fl::Dataset::State s) {
        if (s == fl::Dataset::State::Edit || s == fl::Dataset::State::Insert) *accepted = ds.value(QStringLiteral("cod_cci"));
    });
    // reverting keeps the write-back below from being tested again here if setValue raises
    // fieldChanged for the same field. Changes to other fields are ignored.
    QObject::connect(&ds, &fl::Dataset::fieldChanged, &f, [&f, &ds, accepted, reverting](int pos) {
        if (*reverting || ds.field(pos).name != QLatin1String("cod_cci")) return;
        const QVariant v = ds.value(pos);
        if (euCaenCodCciAccepted(v, companyCodCci())) {
            *accepted = v;
            return;
        }
        fl::showMessage(&f, kEuCaenCodCciMessage);
        *reverting = true;
        ds.setValue(pos, *accepted);
        *reverting = false;
    });
}

// TfrmAcciza: the next id when the row is started.
void newExciseRow(NomenclatureForm&, fl::Dataset& ds) {
    // Runs on each new record. An acciza table whose largest id is 41 gives 42, and an empty one
    // gives 1.
    ds.setValue(QStringLiteral("acciza_id"), nextAccizaId(dmQuv->pgConn));
}

// Builds a lookup on buttonField that opens frmConta and copies the picked row's conts and conta
// into the two given fields, so one pick fills both halves of an account pair. Each copy entry
// names the target field first and the picker's column second. For example,
// accountPair("conts_cump", "conta_cump", "conts_cump") fills conts_cump from conts and conta_cump
// from conta.
Lookup accountPair(const QString& conts, const QString& conta, const QString& buttonField) {
    return {.field = buttonField, .picker = QStringLiteral("frmConta"), .copy = {{conts, QStringLiteral("conts")}, {conta, QStringLiteral("conta")}}};
}

} // namespace

// ---- the members --------------------------------------------------------------------------------

const Descriptor TfrmUm{
    .form = "TfrmUm", .caption = "frmUm", .menuCode = "Unitati de masura", .table = "um", .key = {"um"},
    .columns = {{.field = "um", .caption = "UM"}, {.field = "um_inf", .caption = "UM inf"}, {.field = "putere", .caption = "Putere"},
                {.field = "da_nu_nr_etichete_cb", .caption = "NrEticheteCb"}, {.field = "da_nu_cant_intreg", .caption = "CantIntreg"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .newRow = NewRow::D,
    .hooks = {.show = [](NomenclatureForm& f) { focusFirstFilterCell(f, QStringLiteral("um")); }},
};

// A single-column list with no sql, lookups or hooks, so it runs on the template's settings alone.
const Descriptor TfrmGrContareArticol{
    .form = "TfrmGrContareArticol", .caption = "frmGrContareArticol", .table = "gr_art_contare_furn_cl", .key = {"gr_art_contare_furn_cl"},
    .columns = {{.field = "gr_art_contare_furn_cl"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
};

// A type list with its discontinued flag shown as Inactiv; no hooks or lookups.
const Descriptor TfrmTip_Chelt_Pr{
    .form = "TfrmTip_Chelt_Pr", .caption = "frmTip_Chelt_Pr", .table = "tip_chelt_pr", .key = {"tip_chelt_pr"},
    .columns = {{.field = "tip_chelt_pr", .caption = "TipCheltPr"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .newRow = NewRow::D,
};

// Shows proc_dealer and tip_politica_pret next to the dealer type, with enterMovesToNextCell set
// for typing across the row.
const Descriptor TfrmTip_Dealer{
    .form = "TfrmTip_Dealer", .caption = "frmTip_Dealer", .table = "tip_dealer", .key = {"tip_dealer"},
    .columns = {{.field = "tip_dealer", .caption = "TipDealer"}, {.field = "proc_dealer", .caption = "%Dealer"},
                {.field = "tip_politica_pret", .caption = "TipPoliticaPret"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true, .newRow = NewRow::D,
};

// No captions are given, so both columns keep their field names as the descriptor leaves them.
const Descriptor TfrmLang{
    .form = "TfrmLang", .caption = "frmLang", .menuCode = "Limbi Straine", .table = "lang", .key = {"lang"},
    .columns = {{.field = "lang"}, {.field = "da_nu_traducere_articol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
};

// This is the only member with an afterInsert hook. Every new row starts with discontinued set to
// false.
const Descriptor TfrmComis_vandabilitate_articol{
    .form = "TfrmComis_vandabilitate_articol", .caption = "frmComis_vandabilitate_articol",
    .table = "comis_vandabilitate_art", .key = {"comis_vandabilitate_art"},
    .columns = {{.field = "comis_vandabilitate_art", .caption = "ComisVandabilitateArticol"}, {.field = "proc_comis", .caption = "%Comis"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    // set after the insert, so that an untouched new row is a change and gets posted
    .hooks = {.afterInsert = [](NomenclatureForm&, fl::Dataset& ds) { ds.setValue(QStringLiteral("discontinued"), false); }},
};

// The key is poz_tarifara, the first column, and not a column named after the table.
const Descriptor TfrmTarif_Vamal{
    .form = "TfrmTarif_Vamal", .caption = "frmTarif_Vamal", .menuCode = "Tarife Vamale", .table = "tarif_vamal", .key = {"poz_tarifara"},
    .columns = {{.field = "poz_tarifara", .caption = "PozTarifara"}, {.field = "den_poz_tarifara", .caption = "DenumirePozTarifara"},
                {.field = "proc_taxa_vamala", .caption = "%TaxaVamala"}, {.field = "saft_poz_tarifara", .caption = "SaftPozitieTarifara"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .newRow = NewRow::D,
};

// Its sql shows only rows where discontinued is false, ordered by grupa_articol. The
// grupa_articol_sup lookup opens frmGrupa_articol_sup and copies that list's grupa_articol into
// grupa_articol_sup, so a parent group is picked from the same table.
const Descriptor TfrmGrupa_articol{
    .form = "TfrmGrupa_articol", .caption = "frmGrupa_articol", .menuCode = "Grupe Articole", .table = "grupa_articol", .key = {"grupa_articol"},
    .sql = {"select * from grupa_articol where not discontinued order by grupa_articol"},
    .columns = {{.field = "grupa_articol", .caption = "GrupaArticol"}, {.field = "grupa_articol_sup", .caption = "GrupaArticolSup"},
                {.field = "den_grupa_articol", .caption = "DenumireGrupaArticol"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "grupa_articol_sup", .picker = "frmGrupa_articol_sup", .copy = {{"grupa_articol_sup", "grupa_articol"}}}},
    .newRow = NewRow::D,
};

// The parent-group picker reads the same grupa_articol table but sets no sql of its own, so the
// not-discontinued filter of TfrmGrupa_articol is not part of this descriptor.
const Descriptor TfrmGrupa_articol_sup{
    .form = "TfrmGrupa_articol_sup", .caption = "frmGrupa_articol_sup", .table = "grupa_articol", .key = {"grupa_articol"},
    .columns = {{.field = "grupa_articol", .caption = "GrupaArticol"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .ci = true, .fr = true,
};

// Reads view_grupa_articol_nivele, which adds grupa_articol_sup_2 to the group columns. Both
// readOnly and ro are set, so the groups are changed only through the modal frmGrupa_articol that
// cxButton1 opens; cxButton2 is the OK button.
const Descriptor TfrmGrupa_articol_LookUp{
    .form = "TfrmGrupa_articol_LookUp", .caption = "frmGrupa_articol_LookUp", .table = "view_grupa_articol_nivele",
    .key = {"grupa_articol"}, .sql = {"select * from view_grupa_articol_nivele order by grupa_articol ;"}, .readOnly = true,
    .columns = {{.field = "grupa_articol"}, {.field = "grupa_articol_sup"}, {.field = "den_grupa_articol"},
                {.field = "grupa_articol_sup_2"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .ro = true, .enterMovesToNextCell = true,
    // the group editor from the pick list
    .buttons = {{.caption = "Actualizari grupa_articol", .name = "cxButton1",
                 .action = [](NomenclatureForm&) { fl::FormRegistry::showModal(QStringLiteral("frmGrupa_articol")); }}},
    .ok = {.name = "cxButton2"},
};

// The key is the pair partener and gr_art. partener is picked from frmPartener with no copy list,
// while gr_art has no lookup.
const Descriptor TfrmGrupaLaPartener{
    .form = "TfrmGrupaLaPartener", .caption = "frmGrupaLaPartener", .table = "site_gr_art", .key = {"partener", "gr_art"},
    .sql = {"select * from site_gr_art"},
    .columns = {{.field = "partener", .caption = "Partener"}, {.field = "gr_art", .caption = "GrupaArticol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ci = true,
    .lookups = {{.field = "partener", .picker = "frmPartener"}},
};

// The create hook hides the navigator's Edit button once the grid exists. header supplies the text
// "Grupe articol pret".
const Descriptor TfrmGrArticolPret{
    .form = "TfrmGrArticolPret", .caption = "frmGrArticolPret", .menuCode = "Grupa Articol Pret", .table = "gr_articol_pret", .key = {"gr_articol_pret"},
    .columns = {{.field = "gr_articol_pret"}, {.field = "gr_articol_pret_sup"}, {.field = "proc_abatere_pret_raft", .caption = "proc_abatere"},
                {.field = "proc_adaos_preferat", .caption = "proc_adaos"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .fr = true, .newRow = NewRow::D,
    .header = {.text = "Grupe articol pret"},
    .hooks = {.create = [](NomenclatureForm& f) { f.grid()->navigator()->setButtonVisible(fl::GridNavigator::Edit, false); }},
};

// filterBox searches den_culoare and cod_culoare. sidePanel adds the colourPreview panel, which
// paints the focused cod_culoare as a colour.
const Descriptor TfrmCuloare{
    .form = "TfrmCuloare", .caption = "frmCuloare", .table = "articol_culoare", .key = {"cod_culoare"},
    .sql = {"select * from articol_culoare"},
    .columns = {{.field = "cod_culoare", .caption = "CodCuloare"}, {.field = "den_culoare", .caption = "DenumireCuloare"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::None, .activation = Activation::T, .ci = true,
    .filterBox = {.fields = {"den_culoare", "cod_culoare"}},
    .sidePanel = colourPreview,
};

// readOnly and ro are set, and the create hook hides the navigator's Refresh button. The
// da_nu_jurnal and da_nu_tva flags are shown as columns.
const Descriptor TfrmTip_tratare_tva{
    .form = "TfrmTip_tratare_tva", .caption = "frmTip_tratare_tva", .table = "tip_tratare_tva", .key = {"tip_tratare_tva"},
    .readOnly = true,
    .columns = {{.field = "tip_tratare_tva", .caption = "TipTratareTVA"}, {.field = "den_tip_tratare_tva", .caption = "DenumireTipTratareTVA"},
                {.field = "da_nu_jurnal_cump", .caption = "JurnalCump"}, {.field = "da_nu_jurnal_vanz", .caption = "JurnalVanz"},
                {.field = "da_nu_tva_mare", .caption = "TVA Mare"}, {.field = "da_nu_tva_mic", .caption = "TVA Mic"},
                {.field = "da_nu_tva_zero", .caption = "TVA Zero"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .ro = true, .enterMovesToNextCell = true,
    .hooks = {.create = [](NomenclatureForm& f) { f.grid()->navigator()->setButtonVisible(fl::GridNavigator::Refresh, false); }},
};

// A two-column list of deductibility types with no hooks or lookups.
const Descriptor TfrmTip_deductibilitate{
    .form = "TfrmTip_deductibilitate", .caption = "frmTipDeductibilitate", .table = "tip_deductibilitate", .key = {"tip_deductibilitate"},
    .columns = {{.field = "tip_deductibilitate", .caption = "TipDeductibilitate"}, {.field = "den_tip_deductibilitate", .caption = "DenumireTipDeductibilitate"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
};

// The component picker. Each new record copies the columns listed by componentCarriedColumns from
// the article open in frmArticolForma through carryFromArticleForm. Only four columns are shown,
// so fields such as um are filled without being visible, provided this dataset has them.
const Descriptor TfrmArticolC{
    .form = "TfrmArticolC", .caption = "frmArticolC", .table = "articol", .key = {"articol"},
    .columns = {{.field = "articol"}, {.field = "pret_amanunt", .caption = "pret_cu_tva"}, {.field = "cod_art"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .hooks = {.newRecord = carryFromArticleForm},
};

// Three account pairs, each with its lookup on the conts field. Picking an account on conts_chelt,
// for example, fills both conts_chelt and conta_chelt.
const Descriptor TfrmGr_art_contare{
    .form = "TfrmGr_art_contare", .caption = "frmGr_art_contare", .table = "gr_art_contare", .key = {"gr_art_contare"},
    .columns = {{.field = "gr_art_contare", .caption = "GrupaArticolContare"}, {.field = "conts_cump"}, {.field = "conta_cump"},
                {.field = "conts_chelt"}, {.field = "conta_chelt"}, {.field = "conts_vanz"}, {.field = "conta_vanz"},
                {.field = "da_nu_stocabil"}, {.field = "da_nu_produs"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {accountPair("conts_cump", "conta_cump", "conts_cump"), accountPair("conts_chelt", "conta_chelt", "conts_chelt"),
                accountPair("conts_vanz", "conta_vanz", "conts_vanz")},
};

// The detail rows come from taxa_verde_val, linked to the focused tax by taxa_verde. Their key
// adds data_aplicare, so one tax holds one value per application date. size sets the window to 720
// by 560.
const Descriptor TfrmTaxa_verde{
    .form = "TfrmTaxa_verde", .caption = "frmTaxa_verde", .menuCode = "Taxa Verde", .table = "taxa_verde", .key = {"taxa_verde"},
    .columns = {{.field = "taxa_verde"}, {.field = "den_taxa_verde"}, {.field = "temei_legal"}, {.field = "um"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    // the values of the focused green tax
    .detail = {.table = "taxa_verde_val", .key = {"taxa_verde", "data_aplicare"}, .link = "taxa_verde",
               .columns = {{.field = "taxa_verde"}, {.field = "data_aplicare"}, {.field = "val_taxa_verde"}}},
    .size = {720, 560},
};

// A read-only list of calculation rules keyed on regula_calcul.
const Descriptor TfrmDrepturiAutorRegCalcul{
    .form = "TfrmDrepturiAutorRegCalcul", .caption = "frmDrepturiAutorRegCalcul", .table = "drepturi_autor_reguli_calcul",
    .key = {"regula_calcul"}, .readOnly = true,
    .columns = {{.field = "regula_calcul", .caption = "RegulaCalcul"},
                {.field = "detalii_regula_calcul_drepturi_autor", .caption = "DetaliiRegulaCalculDrepturiAutor"},
                {.field = "discontinued", .caption = "Discontinued"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N, .ci = true, .fr = true,
};

// Brands with their discontinued flag shown as inactiv; no hooks or lookups.
const Descriptor TfrmBrand{
    .form = "TfrmBrand", .caption = "frmBrand", .table = "brand", .key = {"brand"},
    .columns = {{.field = "brand"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
};

// discontinued is hidden, and the sql shows only active rows. The activitate_superioara lookup
// copies activitate from frmActivitate_sup, which reads the same table with the same filter.
const Descriptor TfrmActivitate{
    .form = "TfrmActivitate", .caption = "frmActivitate", .table = "activitate", .key = {"activitate"},
    .sql = {"select * from activitate where not discontinued order by activitate ;"},
    .columns = {{.field = "activitate", .caption = "Activitate"}, {.field = "discontinued", .visible = false},
                {.field = "activitate_superioara", .caption = "ActivitateSuperioara"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::C, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {{.field = "activitate_superioara", .picker = "frmActivitate_sup", .copy = {{"activitate_superioara", "activitate"}}}},
};

// Unlike TfrmActivitate, this descriptor names the ConQuv connection explicitly.
const Descriptor TfrmActivitate_sup{
    .form = "TfrmActivitate_sup", .caption = "frmActivitate_sup", .table = "activitate", .key = {"activitate"},
    .sql = {"select * from activitate where not discontinued order by activitate"}, .connection = Conn::ConQuv,
    .columns = {{.field = "activitate", .caption = "Activitate"}, {.field = "discontinued", .visible = false}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
};

// Keyed on cod_gr_articol_394 while the sql orders the rows by gr_articol_394.
const Descriptor TfrmGr_articol_394{
    .form = "TfrmGr_articol_394", .caption = "frmGr_articol_394", .table = "gr_articol_394", .key = {"cod_gr_articol_394"},
    .sql = {"select * from gr_articol_394 order by gr_articol_394"},
    .columns = {{.field = "cod_gr_articol_394"}, {.field = "gr_articol_394"}, {.field = "discontinued"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

// The picker that TfrmEu_caen opens for cod_caen, keyed on cod_caen.
const Descriptor Tfrmcaen{
    .form = "Tfrmcaen", .caption = "frmCaen", .table = "caen", .key = {"cod_caen"},
    .columns = {{.field = "cod_caen"}, {.field = "descriere"}, {.field = "tarif"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ci = true, .fr = true,
};

// The sql left-joins caen, so each row also shows the code's descriere; that column is marked
// readOnly because it does not belong to eu_caen. Each new record takes the company's cod_cci, and
// createCompanyCodeCheck refuses any other value typed later.
const Descriptor TfrmEu_caen{
    .form = "TfrmEu_caen", .caption = "frmEu_caen", .table = "eu_caen", .key = {"cod_cci", "cod_caen"},
    .sql = {"select eu_caen.*,caen.descriere from eu_caen left join caen on eu_caen.cod_caen=caen.cod_caen order by eu_caen.cod_caen"},
    .columns = {{.field = "cod_cci"}, {.field = "cod_caen"}, {.field = "descriere", .readOnly = true}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "cod_caen", .picker = "frmcaen"}},
    .hooks = {.create = createCompanyCodeCheck,
              .newRecord = [](NomenclatureForm&, fl::Dataset& ds) { ds.setValue(QStringLiteral("cod_cci"), companyCodCci()); }},
};

// categorie_sup is loaded but hidden from the grid.
const Descriptor TfrmCategorie{
    .form = "TfrmCategorie", .caption = "frmCategorie", .table = "categorie", .key = {"categorie"},
    .columns = {{.field = "categorie"}, {.field = "categorie_sup", .visible = false}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

// Reads saft_taxe read-only over PgConQuvGen and is the picker behind TfrmAcciza's saft_acciza.
// exportPair is set, the OK button is not the default button, and the create hook shows the grid
// footer.
const Descriptor TfrmSaftTaxe{
    .form = "TfrmSaftTaxe", .caption = "frmSaftTaxe", .table = "saft_taxe", .key = {"cod_imp"},
    .sql = {"select * from saft_taxe order by cod_imp ;"}, .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_imp"}, {.field = "denumire"}, {.field = "tax_description"}, {.field = "categorie_buget"}},
    .creation = Creation::None, .showing = Showing::O, .closing = Closing::None, .activation = Activation::N, .ci = true, .fr = true,
    .exportPair = true,
    .ok = {.caption = "OK", .isDefault = false},
    .hooks = {.create = [](NomenclatureForm& f) { f.grid()->setFooterVisible(true); }},
};

// Each new record takes its acciza_id from newExciseRow. Both conts and conta carry a frmConta
// lookup that fills the whole pair, so either button picks the account. um comes from frmUm, and
// saft_acciza copies cod_imp from frmSaftTaxe.
const Descriptor TfrmAcciza{
    .form = "TfrmAcciza", .caption = "frmAcciza", .menuCode = "Acciza", .table = "acciza", .key = {"acciza_id"},
    .columns = {{.field = "acciza_id"}, {.field = "den_acciza"}, {.field = "cod_acciza_ro"}, {.field = "val_acciza_um"},
                {.field = "um"}, {.field = "saft_acciza"}, {.field = "conts"}, {.field = "conta"}, {.field = "discontinued"}},
    .creation = Creation::None, .showing = Showing::Q, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "um", .picker = "frmUm"},
                {.field = "saft_acciza", .picker = "frmSaftTaxe", .copy = {{"saft_acciza", "cod_imp"}}},
                accountPair("conts", "conta", "conts"), accountPair("conts", "conta", "conta")},
    .newRow = NewRow::D,
    .hooks = {.newRecord = newExciseRow},
};

// The key cnkey is not among the shown columns. The rows come read-only over PgConQuvGen, ordered
// by cnkey.
const Descriptor TfrmCodNC{
    .form = "TfrmCodNC", .caption = "frmCodNC", .table = "nc", .key = {"cnkey"}, .sql = {"select * from nc order by cnkey ;"},
    .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_nc", .caption = "CodNC"}, {.field = "dm_ro", .caption = "DmRo"}, {.field = "dm_en", .caption = "DmEn"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

// A read-only CPV code list over PgConQuvGen, ordered by cod_cpv.
const Descriptor TfrmCodCPV{
    .form = "TfrmCodCPV", .caption = "frmCodCPV", .table = "n_cpv", .key = {"cod_cpv"}, .sql = {"select * from n_cpv order by cod_cpv ;"},
    .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_cpv", .caption = "CodCPV"}, {.field = "den_cpv_ro", .caption = "DenumireCPV RO"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

// The suppliers' catalogue: the menu's list and the dialog of "Preluare din catalog".
const Descriptor TfrmCatalog_pret_furn{
    .form = "TfrmCatalog_pret_furn", .caption = "frmCatalog_pret_furn", .menuCode = "Catalog de preturi la Furnizori",
    .table = "catalog_pret_furn", .key = {"partener", "cod_art"}, .sql = {"select * from catalog_pret_furn order by partener, articol"},
    .columns = {{.field = "partener"}, {.field = "cod_art"}, {.field = "articol"}, {.field = "articol_romana"},
                {.field = "detaliu_articol"}, {.field = "detaliu_articol_romana"}, {.field = "um"}, {.field = "grupa_articol"},
                {.field = "greutate_neta"}, {.field = "greutate_bruta"}, {.field = "pret"}, {.field = "moneda"},
                {.field = "producator"}, {.field = "discount"}, {.field = "cod_bare"}, {.field = "tip_cod_bare"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .lookups = {{.field = "partener", .picker = "frmPartener"}},
    .size = {1000, 520},
};

} // namespace fl::articles
