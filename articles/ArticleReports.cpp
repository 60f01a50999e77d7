/*
 * Declares, as nomenclature descriptors, the read-only reports about one article and the read-only
 * lists over the whole catalogue. Every column is built by col or sum, so each column is
 * read-only, and sum adds a footer total with its format. A per-article report gets its article in
 * one of two ways. The price history and the stock entries bind it in a beforeOpen hook from the
 * article browser's current article. The others declare a parameter that their opener fills.
 */
#include "ArticleReports.h"

#include "TfrmArticol.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::articles {

using namespace fl::nom;

namespace {

// Footer formats handed to sum: kSum2 for the title situation's quantities, kSumValue for the sale
// values, kSumWhole for the warehouse sheet's quantities.
const QString kSum2 = QStringLiteral(",0.00;-,0.00");
const QString kSumValue = QStringLiteral("###,###.00;-###,###.00;");
const QString kSumWhole = QStringLiteral(",0;-,0");

// The two reports that read the browser's focused article themselves, at every showing.
void bindBrowserArticle(NomenclatureForm& f, const QString& param) {
    // The browser is looked up in the form registry at every open. When no frmArticol exists, or
    // when it is not a TfrmArticol, the parameter is bound to an empty string rather than to an
    // article.
    auto* browser = qobject_cast<TfrmArticol*>(fl::FormRegistry::existing(QStringLiteral("frmArticol")));
    f.dataset().setParam(param, browser ? browser->currentArticol() : QString());
}

Column col(const char* field, const char* caption = nullptr) {
    // Every column made here is read-only; a null caption leaves the caption as an empty QString.
    return {.field = QLatin1String(field), .caption = caption ? QString::fromUtf8(caption) : QString(), .readOnly = true};
}
Column sum(const char* field, const QString& format, const char* caption = nullptr) {
    // Starts from a read-only col and adds a footer total shown with format.
    Column c = col(field, caption);
    c.sum = true;
    c.sumFormat = format;
    return c;
}

// The print button shared by most reports here; the current-stock window uses its own caption
// instead.
const PrintButton kPrint{.caption = QStringLiteral("Print")};

} // namespace

QStringList stocCurentSql() {
    // rabat is the discount of the stock price below the sale price, in whole percent: a sale
    // price of 50 and a price of 40 give (50 - 40) / 50 * 100 = 20. nullif turns a zero sale price
    // into null, so rabat is null instead of a division error. val is cant_sold x pret, rounded to
    // a whole number. The outer joins keep the stock of warehouses without a work point, whose
    // custody is then null.
    return {QStringLiteral(
        "select partener_punct_lucru.partener as custodie, partener_punct_lucru.partener_punct_lucru as custodie_pl, "
        "view_stoc_curent_map.magazie_sursa, view_stoc_curent_map.cod_art, view_stoc_curent_map.articol, "
        "view_stoc_curent_map.cant_sold, articol.pret_amanunt, cast((pret_vanz_lei - pret) / nullif(pret_vanz_lei,0)*100 "
        "as numeric(18,0)) as rabat, view_stoc_curent_map.pret, cast(view_stoc_curent_map.cant_sold * "
        "view_stoc_curent_map.pret as numeric(18,0)) as val, articol.isbn_carte, articol.um, "
        "view_stoc_curent_map.grupa_articol  from view_stoc_curent_map left outer join partener_punct_lucru on "
        "view_stoc_curent_map.magazie_sursa = partener_punct_lucru.magazie_pl left outer join articol on "
        "view_stoc_curent_map.articol = articol.articol where view_stoc_curent_map.articol = :pArticol order by "
        "partener_punct_lucru.partener, partener_punct_lucru.partener_punct_lucru, view_stoc_curent_map.magazie_sursa, "
        "view_stoc_curent_map.articol ")};
}

// The price history is an audit record: read-only, whatever the grid once allowed.
const Descriptor TfrmArticol_Istoric_Pret{
    .form = "TfrmArticol_Istoric_Pret", .caption = "frmArticol_Istoric_Pret",
    .table = "jurnal_modif_preturi", .key = {"jurnal_modif_preturi_id"}, .sql = {"select * from jurnal_modif_preturi where articol = :particol ;"},
    .readOnly = true,
    .columns = {col("data_modif"), col("articol"), col("pret_vanz_lei_ant"), col("pret_vanz_lei"), col("emitent"),
                {.field = "eu_punct_lucru", .readOnly = true, .visible = false}},
    .showing = Showing::Q, .closing = Closing::K, .activation = Activation::T,
    .appending = false,
    .size = {760, 420},
    .hooks = {.beforeOpen = [](NomenclatureForm& f) { bindBrowserArticle(f, QStringLiteral("particol")); }},
};

// Reads only document lines with a positive quantity whose document type is flagged stoc_intrare,
// and totals only the remaining quantity cant_sold. The beforeOpen hook rebinds pArticol from the
// browser at every open.
const Descriptor TfrmArticolIntrari{
    .form = "TfrmArticolIntrari", .caption = "frmArticolIntrari",
    .table = "doc_poz", .key = {"doc_poz_id"},
    .sql = {"select doc_poz.data_doc, doc_poz.tip_doc,doc_poz.nr_doc, doc_poz.articol,doc_poz.cant,doc_poz.cant_sold, "
            "doc_poz.pret from doc_poz join tip_doc on doc_poz.tip_doc = tip_doc.tip_doc where doc_poz.articol = :pArticol "
            "and doc_poz.cant > 0 and tip_doc.stoc_intrare ;"},
    .readOnly = true,
    .columns = {col("data_doc", "DataDoc"), col("articol", "Articol"), col("pret", "Pret"), col("tip_doc", "TipDoc"),
                col("nr_doc", "NrDoc"), col("cant", "Cant"), sum("cant_sold", QStringLiteral("#,###.00"), "CantSold")},
    .showing = Showing::Q, .closing = Closing::K, .activation = Activation::T,
    .appending = false,
    .size = {760, 420},
    .hooks = {.beforeOpen = [](NomenclatureForm& f) { bindBrowserArticle(f, QStringLiteral("pArticol")); }},
};

// Lists the title's situation for the article in particol, which the opener binds, ordered by
// partner and work point. The stock, delivered, sold and returned quantities and the sale value
// carry totals, while cant_aprov is shown without one.
const Descriptor TfrmEd_SituatieTitlu_art{
    .form = "TfrmEd_SituatieTitlu_art", .caption = "frmEd_SituatieTitlu_art",
    .table = "view_ed_situatie_titlu",
    .sql = {"select view_ed_situatie_titlu.* from view_ed_situatie_titlu where articol=:particol order by "
            "partener,partener_punct_lucru"},
    .readOnly = true, .parameters = {"particol"},
    .columns = {col("partener"), col("fel", "tip_tranzactie"), sum("stoc", kSum2), sum("cant_livrat", kSum2, "livrat"),
                col("cant_aprov"), sum("cant_vandut", kSum2, "vandut"), sum("cant_e_retur", kSum2, "retur"),
                col("partener_punct_lucru"), col("an_aparitie_carte"), col("autor_carte"), col("isbn_carte"),
                col("proc_tva"), col("cod_art"), col("articol"), col("pret_vanz_lei"), sum("val_vanzare", kSumValue)},
    .showing = Showing::Reopen, .activation = Activation::N,
    .ro = true, .cancelButton = false, .appending = false,
    .exportPair = true, .print = kPrint, .ok = {.shown = false},
    .size = {1000, 520},
};

// val_vanzare is the quantity sold x the sale price, less the issuer's discount, to the hundredth:
// 10 sold at 20 with 15 % give 10 x 20 x 85 / 100 = 170.00. A null quantity sold counts as 0. A
// null discount counts as 0 only for FactCI, AVZ_C and B_Casa, and elsewhere it leaves the value
// null. cant_stoc_i and cant_stoc_d are selected as null numbers, so their columns stay empty. The
// join to doc by date, type and number brings in the document's emitent, which is null when no
// document matches. Rows sort by tip descending first; cant_depozit is hidden but still totalled.
const Descriptor TfrmEd_FisaMag_art{
    .form = "TfrmEd_FisaMag_art", .caption = "frmEd_FisaMag_art",
    .table = "view_ed_fisamag",
    .sql = {"select doc.emitent, view_ed_fisamag.*, case when view_ed_fisamag.tip_doc in ('FactCI', 'AVZ_C', 'B_Casa') "
            "then cast(coalesce(cant_vandut,0) * pret_vanz_lei * (100 - coalesce(proc_discont_emitent,0)) / 100 as "
            "numeric(18,2)) else cast(coalesce(cant_vandut,0) * pret_vanz_lei * (100 - proc_discont_emitent) / 100 as "
            "numeric(18,2)) end as val_vanzare, cast(null as numeric(14)) as cant_stoc_i, cast(null as numeric(14)) as "
            "cant_stoc_d from view_ed_fisamag left outer join doc on view_ed_fisamag.data_doc = doc.data_doc and "
            "view_ed_fisamag.tip_doc = doc.tip_doc and view_ed_fisamag.nr_doc = doc.nr_doc where articol=:particol "
            "order by tip desc, data_doc, tip_doc, nr_doc"},
    .readOnly = true, .parameters = {"particol"},
    .columns = {col("partener"), col("partener_punct_lucru"), col("data_doc"), col("tip_doc"), col("nr_doc"),
                sum("cant_aprov", kSumWhole, "aprov"), sum("cant_cump", kSumWhole, "cump"),
                sum("cant_i_retur", kSumWhole, "retur_i"), sum("cant_livrat", kSumWhole, "livrat"),
                sum("cant_vandut", kSumWhole, "vandut"), sum("cant_e_retur", kSumWhole, "retur_e"),
                sum("cant_pe_traseu", kSumWhole, "pe_traseu"), col("cant_stoc_i", "stoc_titlu"), col("cant_stoc_d", "stoc_d"),
                sum("cant_fara_factura", kSumWhole, "cant_ff"), col("proc_discont_emitent", "rabat"),
                sum("val_vanzare", kSumValue), col("cod_art"), col("grupa_articol", "colectia"), col("articol"),
                col("pret_vanz_lei", "pret_fara_tva"), col("pret_amanunt"), col("gr_doc"), col("magazie"),
                col("tip_doc_fel"), col("producator"), col("an_aparitie_carte"), col("autor_carte"), col("isbn_carte"),
                col("proc_tva"), {.field = "tip", .readOnly = true, .visible = false}, sum("cant_stoc_intern", kSumWhole),
                col("emitent"), {.field = "cant_depozit", .readOnly = true, .visible = false, .sum = true, .sumFormat = kSumWhole}},
    .showing = Showing::Reopen, .activation = Activation::N,
    .ro = true, .cancelButton = false, .appending = false,
    .exportPair = true, .print = kPrint, .ok = {.shown = false},
    .size = {1100, 560},
};

// Uses the same query text that stocCurentSql returns, for the article in pArticol. custodie and
// custodie_pl stay in the dataset, where they lead the sort, but they are hidden. Quantity and
// value are totalled as whole numbers.
const Descriptor TfrmEd_Stoc_Curent{
    .form = "TfrmEd_Stoc_Curent", .caption = "frmEd_Stoc_Curent",
    .table = "view_stoc_curent_map", .sql = stocCurentSql(),
    .readOnly = true, .parameters = {"pArticol"}, .contextOpens = true,
    .columns = {{.field = "custodie", .readOnly = true, .visible = false},
                {.field = "custodie_pl", .readOnly = true, .visible = false},
                col("magazie_sursa", "Magazie"), col("cod_art", "CodArt"), col("articol", "Articol"),
                {.field = "cant_sold", .caption = "Cant", .readOnly = true, .sum = true, .sumFormat = "#,###"},
                col("pret_amanunt", "PretAm"), col("rabat", "Rabat"), col("pret", "Pret"),
                {.field = "val", .caption = "Val", .readOnly = true, .sum = true, .sumFormat = "#,###"},
                col("isbn_carte", "ISBN"), col("grupa_articol", "GrupaArticol"), col("um", "UM")},
    .showing = Showing::Reopen, .activation = Activation::T,
    .ro = true, .cancelButton = false, .appending = false,
    .exportPair = true, .print = {.caption = QStringLiteral("PRINT")}, .ok = {.shown = false},
    .size = {1000, 480},
};

// The view decides which group counts as non-leaf; the window only lists article and group, sorted
// by article.
const Descriptor TfrmArticoleCuGrupa_articolNonFrunza{
    .form = "TfrmArticoleCuGrupa_articolNonFrunza", .caption = "frmArticoleCuGrupa_articolNonFrunza",
    .table = "view_articol_cu_grupa_articol_non_frunza",
    .sql = {"select * from  view_articol_cu_grupa_articol_non_frunza order by articol ;"},
    .readOnly = true,
    .columns = {col("articol"), col("grupa_articol")},
    .showing = Showing::R, .closing = Closing::K, .activation = Activation::T,
    .ro = true, .cancelButton = false, .appending = false,
    .exportPair = true, .print = kPrint, .ok = {.shown = false},
    .size = {700, 480},
};

// Reads the whole table, not one article. The two free-text columns are 220 wide and show up to
// 1000 characters, and rows grow to fit their text.
const Descriptor TfrmArticoleDetaliiAnimale{
    .form = "TfrmArticoleDetaliiAnimale", .caption = "frmArticoleDetaliiAnimale ANALIZA",
    .table = "articol_detalii_animale", .key = {"articol_detalii_animale_id"}, .sql = {"select * from articol_detalii_animale order by articol"},
    .readOnly = true,
    .columns = {col("articol", "Articol"), col("sex", "Sex"), col("categorie", "Categorie"), col("magazie_sursa", "MagSursa"),
                col("magazie_curenta", "MagCrt"), col("data_nastere", "DataNastere"), col("data_iesire", "DataIesire"),
                col("tip_ies_mif", "TipIes"),
                {.field = "explicatie", .caption = "Explicatie", .readOnly = true, .width = 220, .shownLength = 1000},
                {.field = "informatii_generale", .caption = "InfGenerale", .readOnly = true, .width = 220, .shownLength = 1000}},
    .showing = Showing::R, .activation = Activation::N,
    .fr = true, .appending = false, .rowsGrowToText = true,
    .exportPair = true, .print = kPrint, .ok = {.shown = false},
    .size = {1000, 520},
};

// Gives one row per article, with commas in the name shown as spaces and the insertion time cut to
// its date. A null emitent is shown as the fixed text 'QUV IMPORT'. ultima_data_utilizare is the
// latest data_doc of the article's document lines, and it is null when the article never appeared
// on one.
const Descriptor TfrmExtragereArtUltimaApar{
    .form = "TfrmExtragereArtUltimaApar", .caption = "frmExtragereArtUltimaApar",
    .table = "articol", .key = {"articol"},
    .sql = {"select distinct replace(articol.articol,',',' ') as articol, cod_art, cod_bare, um, grupa_articol, "
            "da_nu_stocabil, data_ins::date, coalesce(emitent,'QUV IMPORT') as emitent_ins, ultima_data_utilizare, "
            "discontinued from articol left join (select max(data_doc) as ultima_data_utilizare,articol from doc_poz  "
            "group by articol) as a on articol.articol=a.articol order by articol ;"},
    .readOnly = true,
    .columns = {col("articol", "Articol"), col("cod_art", "CodArticol"), col("cod_bare", "CodBare"), col("um", "UM"),
                col("grupa_articol", "Grupa"), col("da_nu_stocabil", "Stocabil"), col("data_ins", "DataInserare"),
                col("emitent_ins", "EmitentInserare"), col("ultima_data_utilizare", "UltimaUtilizare"),
                col("discontinued", "Disc")},
    .showing = Showing::R, .closing = Closing::K, .activation = Activation::N,
    .ro = true, .cancelButton = false, .appending = false,
    .exportPair = true, .print = kPrint, .ok = {.shown = false},
    .size = {1100, 600},
};

// A pick list of the articles whose names begin with 'Garantie SGR', with their EAN, unit, VAT
// rate, sale price and VAT treatment. Unlike the lists above, it has no print or export pair.
const Descriptor TfrmGarantiiSGR{
    .form = "TfrmGarantiiSGR", .caption = "frmGarantiiSGR",
    .table = "articol", .key = {"articol"},
    .sql = {"select articol, cod_ean, um, proc_tva, pret_vanz_lei, tip_tratare_tva from articol where articol like "
            "'Garantie SGR%' order by articol ;"},
    .readOnly = true,
    .columns = {col("articol", "TipGarantie"), col("cod_ean", "CodEAN"), col("um", "UM"), col("proc_tva", "%TVA"),
                col("pret_vanz_lei", "PretVanzLei"), col("tip_tratare_tva", "TipTratareTVA")},
    .showing = Showing::R, .activation = Activation::N,
    .ro = true, .cancelButton = false, .appending = false,
    .size = {700, 360},
};

} // namespace fl::articles
