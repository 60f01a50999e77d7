/*
 * Describes the lists for VAT rates, VAT treatments, VATEX codes, sales-journal columns, budget
 * chapters, taxes and tax beneficiaries. A treatment's vatex_code is picked from TfrmVatexEU,
 * which runs on the central connection. That picker's show hook clears the kept code, and its Ok
 * hook stores the current row's code both as a form property and as the picked value vVatexCode.
 * Its pickedRow hook returns no row, and its close hook closes the connection. The treatment
 * lookup copies vVatexCode into vatex_code.
 */
#include "VatMembers.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "session/TdmQuv.h"

namespace fl::nom {

namespace {

// The picked-value key that the Ok hook writes and the treatment lookup copies from. The form
// property repeats the same name as a literal, so renaming one means renaming both.
const QString kVVatexCode = QStringLiteral("vVatexCode");

// TfrmVatexEU's "Ok": the current row's code becomes the result; with no row in sight (an empty
// or filtered-out list) there is none.
void keepVatexCode(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    // Example: a filter hides the current row, so displayRowOf returns -1 and the hook returns.
    // The property keeps the empty text set by the show hook, and no picked value is written.
    if (!ds.isOpen() || ds.currentRow() < 0 || f.grid()->model()->displayRowOf(ds.currentRow()) < 0) return;
    const QVariant code = ds.value(QStringLiteral("vatex_code"));
    // The code is stored twice: as the form property, and as the picked value that the lookup's
    // copy pair names.
    f.setProperty("vVatexCode", code);
    f.setPickedValues({{kVVatexCode, code}});
}

// Each showing starts without a result.
void forgetVatexCode(NomenclatureForm& f) { f.setProperty("vVatexCode", QString()); }

// Callers read the code the "Ok" kept, never the current row.
fl::PickedRow noRowResult(NomenclatureForm&) { return {}; }

// Closing the picker closes the central connection; the windows still on it keep their rows and
// connect again at their next statement.
bool closeCentral(NomenclatureForm&) {
    // pgConQuvGen is the connection that TfrmVatexEU's descriptor names through Conn::PgConQuvGen.
    // The hook returns true in every case.
    fl::dmQuv->pgConQuvGen.close();
    return true;
}

// Tfrmcapitol_bugetar, each showing: whatever filter the operator built gives way to the
// hide-inactive one.
void resetChapterFilter(NomenclatureForm& f) {
    // The descriptor sets Creation::None, and this hook applies Creation::H to the grid's filter
    // at each showing instead.
    fl::GridFilter& filter = f.grid()->filter();
    {
        // The clear runs inside a Guard whose scope ends before applyCreation, so the new filter
        // is applied only after the guarded clearing is finished.
        fl::GridFilter::Guard g(filter);
        filter.clear();
    }
    applyCreation(Creation::H, filter);
}

// A sales-journal column added here belongs to the sales journal, or the list would lose it.
void salesJournalColumn(NomenclatureForm&, fl::Dataset& ds) { ds.setValue(QStringLiteral("da_nu_jurn_v"), true); }

// Used only for the treatment list's position; the parent and VATEX pickers open at (160, 120).
const QPoint kDesigned{120, 90};

} // namespace

// VAT rates keyed by the percentage itself, with the start and end of application kept as plain
// date columns. The group box and appending are turned off.
const Descriptor TfrmTVA{
    .form = "TfrmTVA", .caption = "frmTVA", .menuCode = "TVA", .table = "tva", .key = {"proc_tva"},
    .columns = {{.field = "proc_tva", .caption = "ProcTVA"}, {.field = "gr_tva", .caption = "GrTVA"},
                {.field = "data_aplicare", .caption = "DataAplicare", .width = 100},
                {.field = "data_sf_aplicare", .caption = "DataSfAplicare", .width = 100},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .groupByBox = false, .appending = false,
    .newRow = NewRow::D,
    .size = {560, 360},
};

// Each treatment has two picked fields. The VATEX code comes from frmVatexEU through the
// vVatexCode picked value. The parent comes from frmTipTratareTVAsup through its tip_tratare_tva.
const Descriptor TfrmTipTratareTVA{
    .form = "TfrmTipTratareTVA", .caption = "frmTipTratareTVA", .menuCode = "Tip tratare TVA",
    .table = "tip_tratare_tva", .key = {"tip_tratare_tva"},
    .sql = {"select * from tip_tratare_tva order by tip_tratare_tva ;"},
    .columns = {{.field = "tip_tratare_tva", .caption = "TipTratareTVA", .width = 120},
                {.field = "vatex_code", .caption = "VatexCode", .width = 130},
                {.field = "tip_tratare_tva_sup", .caption = "TipTratareTVAsup", .width = 140},
                {.field = "den_tip_tratare_tva", .caption = "Denumire", .width = 220},
                {.field = "da_nu_jurnal_cump", .caption = "JurnalCump"}, {.field = "da_nu_jurnal_vanz", .caption = "JurnalVanz"},
                {.field = "da_nu_tva_mare", .caption = "TVAmare"}, {.field = "da_nu_tva_mic", .caption = "TVAmic"},
                {.field = "da_nu_tva_zero", .caption = "TVAzero"}, {.field = "discontinued", .caption = "Discontinued"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {{.field = "vatex_code", .picker = "frmVatexEU", .copy = {{"vatex_code", kVVatexCode}}},
                {.field = "tip_tratare_tva_sup", .picker = "frmTipTratareTVAsup", .copy = {{"tip_tratare_tva_sup", "tip_tratare_tva"}}}},
    .size = {1080, 420}, .position = kDesigned,
};

// The parent picker: a read-only, three-column query over the same table, ordered by treatment
// code.
const Descriptor TfrmTipTratareTVAsup{
    .form = "TfrmTipTratareTVAsup", .caption = "frmTipTratareTVAsup", .table = "tip_tratare_tva", .key = {"tip_tratare_tva"},
    .sql = {"select tip_tratare_tva, den_tip_tratare_tva, discontinued from tip_tratare_tva order by tip_tratare_tva ;"},
    .readOnly = true,
    .columns = {{.field = "tip_tratare_tva", .caption = "TipTratareTVA", .width = 110},
                {.field = "den_tip_tratare_tva", .caption = "Denumire", .width = 240},
                {.field = "discontinued", .caption = "Discontinued"}},
    .creation = Creation::None, .showing = Showing::Q, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .size = {520, 380}, .position = QPoint(160, 120),
};

// Read-only and on Conn::PgConQuvGen. The English and Romanian names are shown side by side with
// the category code.
const Descriptor TfrmVatexEU{
    .form = "TfrmVatexEU", .caption = "frmVatexEU", .table = "vatex_eu", .key = {"vatex_code"},
    .sql = {"select * from vatex_eu order by vatex_code ;"}, .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "vatex_code", .caption = "VatexCode", .width = 130},
                {.field = "vatex_name_en", .caption = "VatexNameEn", .width = 330},
                {.field = "vatex_name_ro", .caption = "VatexNameRo", .width = 330},
                {.field = "vatex_categ_code", .caption = "VatexCategCode"}},
    .creation = Creation::None, .showing = Showing::Q, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
    .size = {980, 440}, .position = QPoint(160, 120),
    .hooks = {.show = forgetVatexCode, .close = closeCentral, .ok = keepVatexCode, .pickedRow = noRowResult},
};

// The query lists only columns with da_nu_jurn_v set, and the new-record hook sets that flag.
const Descriptor TfrmCol_Jurn_V{
    .form = "TfrmCol_Jurn_V", .caption = "frmCol_Jurnal_V", .menuCode = "Coloane Jurnal Vanzari",
    .table = "col_jurnal_v", .key = {"col_jurnal_v"},
    .sql = {"select * from col_jurnal_v where da_nu_jurn_v order by col_jurnal_v"},
    .columns = {{.field = "col_jurnal_v", .caption = "ColJurnalV"},
                {.field = "den_col_jurnal_v", .caption = "DenumireColoanaJurnalVanzari", .width = 260},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .groupByBox = false, .appending = false,
    .size = {520, 380},
    .hooks = {.newRecord = salesJournalColumn},
};

// Budget chapters carry their parent chapter code as a plain column with no lookup.
const Descriptor Tfrmcapitol_bugetar{
    .form = "Tfrmcapitol_bugetar", .caption = "frmCapitol_bugetar", .menuCode = "Capitole Bugetare",
    .table = "capitol_bugetar", .key = {"capitol_bugetar"},
    .columns = {{.field = "capitol_bugetar", .caption = "CapitolBugetar", .width = 110},
                {.field = "den_capitol_bugetar", .caption = "DenumireCapitolBugetar", .width = 300},
                {.field = "capitol_bugetar_sup", .caption = "CapitolBugetarSup", .width = 120},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::None, .showing = Showing::Q, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .groupByBox = false,
    .size = {720, 420},
    .hooks = {.show = resetChapterFilter},
};

// Taxes, with their account pair picked through accountPair. This is the frmImp_taxa picker used
// by the beneficiary list.
const Descriptor TfrmImp_taxa{
    .form = "TfrmImp_taxa", .caption = "frmImp_taxa", .menuCode = "Impozite si Taxe", .table = "imp_taxa", .key = {"imp_taxa"},
    .columns = {{.field = "imp_taxa", .caption = "ImpTaxa", .width = 200}, {.field = "conts", .caption = "Conts", .width = 70},
                {.field = "conta", .caption = "Conta", .width = 90}, {.field = "proc_taxa", .caption = "%Taxa"},
                {.field = "data_aplicare", .caption = "DataAplicare", .width = 95}, {.field = "data_abrogare", .caption = "DataAbrogare", .width = 95},
                {.field = "baza_legala", .caption = "BazaLegala", .width = 130}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {accountPair("conts", "conts", "conta"), accountPair("conta", "conts", "conta")},
    .size = {900, 420},
};

// Beneficiary types: a single code column and the inactive flag.
const Descriptor TfrmTip_Benef_taxe{
    .form = "TfrmTip_Benef_taxe", .caption = "frmTip_Benef_taxe", .menuCode = "Tipuri de Beneficiari Taxe",
    .table = "tip_benef_taxe", .key = {"tip_benef_taxe"},
    .columns = {{.field = "tip_benef_taxe", .caption = "TipBenefTaxe", .width = 180}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .size = {420, 360},
};

// The bank accounts of the partners that collect taxes; only picked from.
const Descriptor TfrmPartener_banca_imp_taxa{
    .form = "TfrmPartener_banca_imp_taxa", .caption = "frmPartener_banca_imp_taxa",
    .table = "partener_banca", .key = {"partener", "banca", "cont_banca"},
    .sql = {"select * from partener_banca where partener in (select partener from partener where da_nu_benef_taxe) order by partener, banca, cont_banca"},
    .readOnly = true,
    .columns = {{.field = "partener", .width = 260}, {.field = "banca", .width = 180}, {.field = "cont_banca", .width = 220},
                {.field = "moneda", .width = 60}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ro = true, .cancelButton = false, .appending = false, .refreshButton = false,
    .size = {800, 420},
};

// Keyed by id, not by tax, and ordered by imp_taxa. The partner lookup opens
// frmPartener_banca_imp_taxa and fills partener, banca and cont_banca from one picked row. Only
// partners flagged da_nu_benef_taxe are offered.
const Descriptor TfrmImp_taxa_benef_taxe{
    .form = "TfrmImp_taxa_benef_taxe", .caption = "frmImp_taxa_benef_taxe", .menuCode = "Beneficiar Taxe",
    .table = "imp_taxa_benef_taxe", .key = {"id"},
    .sql = {"select * from imp_taxa_benef_taxe order by imp_taxa"},
    .columns = {{.field = "imp_taxa", .width = 180}, {.field = "partener", .width = 220}, {.field = "banca", .width = 150},
                {.field = "cont_banca", .width = 200}, {.field = "cod_cont", .width = 90}, {.field = "periodicitate_luni"},
                {.field = "ziua_de_plata"}, {.field = "proc_repartizare"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "imp_taxa", .picker = "frmImp_taxa"},
                {.field = "partener", .picker = "frmPartener_banca_imp_taxa",
                 .copy = {{"partener", "partener"}, {"banca", "banca"}, {"cont_banca", "cont_banca"}}}},
    .size = {1180, 420},
};

} // namespace fl::nom
