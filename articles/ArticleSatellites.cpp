/*
 * Declares the article's editable and read-only detail windows as nomenclature descriptors, each
 * tied to one satellite table of the article. The article reaches a window in one of three ways.
 * It can come through the master link kOpenArticle or the at-show link kArticleAtShow. It can also
 * come through a parameter the opener binds, which a newRecord hook then copies into the new row.
 * Wherever writeRight is set, writing needs the addArticle right. The hooks in the anonymous
 * namespace run at new-record, after-pick and create time, and they take positions and lei prices
 * from ArticleSatelliteRules.
 */
#include "ArticleSatellites.h"

#include "ArticleSatelliteRules.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/OperatorRights.h"

#include <QDate>

namespace fl::articles {

using namespace fl::nom;

namespace {

// This text serves both as the article column's name and as the name of the parameter that carries
// the article.
const QString kArticol = QStringLiteral("articol");

// The article's details are as writable as the article: only with the right to add articles.
constexpr fl::Right kArticleRight = &fl::OperatorRights::addArticle;

// The article read at every show only: the windows opened from "Alte informatii".
const MasterLink kArticleAtShow{.form = "frmArticolForma", .dataset = "dsArticol", .field = "articol",
                                .follows = false, .noRowMessage = kSaveArticleFirst};

// A window opened for an article by its caller: a new row takes the article of the parameter.
std::function<void(NomenclatureForm&, fl::Dataset&)> articleOfParameter(const QString& param) {
    // The parameter name is captured by value, so the returned hook does not depend on the string
    // it was made from.
    return [param](NomenclatureForm&, fl::Dataset& ds) {
        const QVariant articol = ds.param(param);
        // A null or empty parameter throws fl::InputError with kSaveArticleFirst before anything
        // is written to the row.
        if (articol.isNull() || articol.toString().isEmpty()) throw fl::InputError(kSaveArticleFirst);
        ds.setValue(kArticol, articol);
    };
}

// TfrmArticolGrupaLaPartener: the shop groups' list is read again at its next show.
void closePickerList(fl::Form& picker, fl::Dataset&) {
    // A picker without a list dataset is left as it is.
    if (fl::Dataset* list = picker.listDataset()) list->close();
}

// TfrmArtAutoriCarte: the author's row belongs to the article the window shows.
void authorOfShownArticle(fl::Form&, fl::Dataset& row) { row.setValue(kArticol, row.param(kArticol)); }

// TfrmArticol_component: the next position, one piece.
void newComponent(NomenclatureForm&, fl::Dataset& ds) {
    // The dataset is in insert state here, so the new row's own scv is left out. Positions 1, 2, 4
    // give 5, where the three rows plus one would repeat 4.
    ds.setValue(QStringLiteral("scv"), nextComponentScv(ds));
    ds.setValue(QStringLiteral("cant"), 1);
}

// TfrmArticolPretLaFurn: the lei price follows the price, the rate and the currency.
void followLeiPrice(NomenclatureForm& f) {
    // The connection's context is f, so the connection ends with the form. Every field change is
    // checked by name, and pret_la_furnizor_lei is not among the trigger columns, so writing it
    // does not trigger the update again.
    QObject::connect(&f.dataset(), &fl::Dataset::fieldChanged, &f, [&f](int pos) {
        if (!changesSupplierPriceInLei(f.dataset().field(pos).name)) return;
        fl::runAction(&f, [&f] { updateSupplierPriceInLei(f.dataset()); });
    });
}

void newSupplierPrice(NomenclatureForm& f, fl::Dataset& ds) {
    // The article is set first: if its parameter is missing, the throw happens before any other
    // default is written.
    articleOfParameter(kArticol)(f, ds);
    ds.setValue(QStringLiteral("data_pret"), QDate::currentDate());
    ds.setValue(QStringLiteral("moneda"), kLei);
    // With Lei and rate 1, a new price's lei value equals the price until the currency or the rate
    // changes.
    ds.setValue(QStringLiteral("curs"), 1);
}

// The supplier's default currency goes with it.
void supplierCurrency(fl::Form& picker, fl::Dataset& row) {
    const fl::PickedRow chosen = picker.pickedRow();
    // A picked row without a moneda_default column changes nothing, and neither does a supplier
    // whose default is empty.
    if (!chosen.hasField(QStringLiteral("moneda_default"))) return;
    if (const auto moneda = supplierDefaultCurrency(chosen.value(QStringLiteral("moneda_default"))))
        row.setValue(QStringLiteral("moneda"), *moneda);
}

QVector<Column> packagingColumns() {
    // The article column leads and is hidden. The packaging fields follow in the listed order,
    // each with an empty caption except layers_pallet, which is captioned layers_palet.
    QVector<Column> c{{.field = "articol", .visible = false}};
    for (const char* f :
         {"lot", "greutate_sticla", "greutate_aluminiu", "greutate_lemn", "greutate_metal", "greutate_plastic", "greutate_pet",
          "greutate_carton", "pet", "palet_lung", "palet_lat", "palet_h", "palet_volum", "palet_gross", "package_type", "lung_mm",
          "lat_mm", "h_mm", "volum_ml", "net_weight_in_kg", "gross_weight_in_kg", "box_lung", "box_lat", "box_h", "box_net",
          "box_gross", "cases_layer", "layers_pallet", "casse_palet", "units_palet", "composite", "cork", "greutate_neta_box",
          "greutate_bruta_box", "lungime_cm_box", "adancime_cm_box", "inaltime_cm_box", "volum_box", "uv_box", "cod_ean_box",
          "box_pe_rand_palet", "randuri_pe_palet", "uv_pe_strat_palet", "uv_pe_palet", "box_pe_palet", "indicativ_h_strat_palet",
          "inaltime_h_palet", "volum_mc_palet", "masa_bruta_palet"})
        c.push_back({.field = QString::fromLatin1(f), .caption = qstrcmp(f, "layers_pallet") == 0 ? QStringLiteral("layers_palet") : QString()});
    return c;
}

// Hides the OK button; every window below uses it.
const OkButton kNoOk{.shown = false};

} // namespace

// The master link bound to the article window's dsArticol row, with kSaveArticleFirst as its
// noRowMessage. Unlike kArticleAtShow, it leaves follows unset.
const MasterLink kOpenArticle{.form = "frmArticolForma", .dataset = "dsArticol", .field = "articol",
                              .noRowMessage = kSaveArticleFirst};

// Cost percentages per cost type, keyed by article and type and listed by type; proc_chelt_pr is
// captioned valoare.
const Descriptor TfrmArticol_chelt_pr{
    .form = "TfrmArticol_chelt_pr", .caption = "frmArticol_chelt_pr", .writeRight = kArticleRight,
    .table = "articol_chelt_pr", .key = {"articol", "tip_chelt_pr"},
    .sql = {"select * from articol_chelt_pr where articol = :articol order by tip_chelt_pr"}, .master = kOpenArticle,
    .columns = {{.field = "articol"}, {.field = "tip_chelt_pr"}, {.field = "proc_chelt_pr", .caption = "valoare"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .lookups = {{.field = "tip_chelt_pr", .picker = "frmTip_Chelt_Pr"}},
    .ok = kNoOk,
};

// Dealer percentages per dealer type, keyed by article and type. The query has no order by, so
// rows come in whatever order the server returns them.
const Descriptor TfrmArticol_Tip_Dealer{
    .form = "TfrmArticol_Tip_Dealer", .caption = "frmArticol_Tip_Dealer", .writeRight = kArticleRight,
    .table = "articol_tip_dealer", .key = {"articol", "tip_dealer"},
    .sql = {"select * from articol_tip_dealer where articol = :articol"}, .master = kOpenArticle,
    .columns = {{.field = "articol"}, {.field = "tip_dealer", .caption = "TipDealer"}, {.field = "proc_dealer", .caption = "%Dealer"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .lookups = {{.field = "tip_dealer", .picker = "frmTip_Dealer"}},
    .ok = kNoOk,
};

// The article's name, detail and unit per language, one row per language by the key. The quick
// list joins these rows in as articol_lang.
const Descriptor TfrmArticol_lang{
    .form = "TfrmArticol_lang", .caption = "frmArticol_lang", .writeRight = kArticleRight,
    .table = "articol_lang", .key = {"articol", "lang"},
    .sql = {"select * from articol_lang where articol = :articol"}, .master = kOpenArticle,
    .columns = {{.field = "articol"}, {.field = "lang"}, {.field = "articol_lang"}, {.field = "detaliu_articol_lang"}, {.field = "um_lang"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .ci = true,
    .lookups = {{.field = "lang", .picker = "frmLang"}},
    .ok = kNoOk,
};

// Shop groups per partner. The article comes through the articol parameter rather than a master
// link, and the new row takes it from there. Picking copies both partener and gr_art from the
// picker's row, and then closePickerList closes the picker's list.
const Descriptor TfrmArticolGrupaLaPartener{
    .form = "TfrmArticolGrupaLaPartener", .caption = "frmArticolGrupaLaPartener", .writeRight = kArticleRight,
    .table = "articol_site_gr_art", .key = {"articol", "partener", "gr_art"},
    .sql = {"select * from  articol_site_gr_art where articol = :articol"}, .datasetName = "dsArtGrPart",
    .parameters = {"articol"},
    .columns = {{.field = "partener", .caption = "Partener"}, {.field = "gr_art", .caption = "GrupaArticol"},
                {.field = "articol", .caption = "Articol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::AK, .activation = Activation::T, .ci = true,
    .lookups = {{.field = "partener", .picker = "frmGrupaLaPartener", .copy = {{"partener", "partener"}, {"gr_art", "gr_art"}},
                 .afterPick = closePickerList}},
    .ok = kNoOk,
    .hooks = {.newRecord = articleOfParameter(kArticol)},
};

// Components in scv order. Picking from frmArticolC copies the picked article into
// articol_component, and newComponent numbers the new line with quantity 1.
const Descriptor TfrmArticol_component{
    .form = "TfrmArticol_component", .caption = "frmArticol_component", .writeRight = kArticleRight,
    .table = "articol_component", .key = {"articol_component_id"},
    .sql = {"select * from articol_component where articol = :articol order by articol, scv"}, .master = kOpenArticle,
    .columns = {{.field = "scv", .caption = "Scv"}, {.field = "articol_component", .caption = "ArticolComponent"},
                {.field = "cant", .caption = "Cant"}, {.field = "articol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {{.field = "articol_component", .picker = "frmArticolC", .copy = {{"articol_component", "articol"}}}},
    .ok = kNoOk,
    .hooks = {.newRecord = newComponent},
};

// Packaging per lot, keyed by article and lot, with the wide column set of packagingColumns. It
// has no newRecord hook.
const Descriptor TfrmArticol_baxare{
    .form = "TfrmArticol_baxare", .caption = "frmArticol_baxare", .writeRight = kArticleRight,
    .table = "articol_baxare", .key = {"articol", "lot"},
    .sql = {"select * from articol_baxare where articol = :articol order by articol"}, .master = kOpenArticle,
    .columns = packagingColumns(),
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .ok = kNoOk,
    .size = {900, 420},
};

// EAN codes bound through particol, which the opener sets and which the newRecord hook copies into
// the new row.
const Descriptor TfrmArticolCodEAN{
    .form = "TfrmArticolCodEAN", .caption = "frmArticolCodEAN", .writeRight = kArticleRight,
    .table = "articol_cod_ean", .key = {"articol", "cod_ean"},
    .sql = {"select * from articol_cod_ean where articol = :particol"}, .parameters = {"particol"},
    .columns = {{.field = "articol"}, {.field = "cod_ean"}, {.field = "detalii_cod_ean"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::AK, .activation = Activation::N, .fr = true,
    .ok = kNoOk,
    .hooks = {.newRecord = articleOfParameter(QStringLiteral("particol"))},
};

// Book authors of the article, read at show. Picking a partner copies its partener into
// autor_carte, and then authorOfShownArticle sets the row's articol from the articol parameter.
// %Distributie is hidden but kept in the dataset.
const Descriptor TfrmArtAutoriCarte{
    .form = "TfrmArtAutoriCarte", .caption = "frmArtAutoriCarte", .writeRight = kArticleRight,
    .table = "articol_autor_carte", .key = {"articol_autor_carte_id"},
    .sql = {"select * from articol_autor_carte where articol = :articol order by autor_carte"}, .master = kArticleAtShow,
    .columns = {{.field = "autor_carte", .caption = "AutorCarte"}, {.field = "regula_calcul", .caption = "RegCalc"},
                {.field = "proc_drept_autor_pret_net", .caption = "PondereDAcarte"}, {.field = "avans_autor", .caption = "Avans"},
                {.field = "drept_autor_pe_carte", .caption = "SumaFixa"},
                {.field = "proc_deducere_editor", .caption = "%Distributie", .visible = false},
                {.field = "tiraj_contractat", .caption = "TirajContractat"}, {.field = "moneda", .caption = "Mon"},
                {.field = "obs", .caption = "Obs"}},
    .creation = Creation::None, .showing = Showing::Reopen, .closing = Closing::AK, .activation = Activation::N,
    .ci = true, .fr = true,
    .lookups = {{.field = "autor_carte", .picker = "frmPartener", .copy = {{"autor_carte", "partener"}}, .afterPick = authorOfShownArticle},
                {.field = "moneda", .picker = "frmMoneda"},
                {.field = "regula_calcul", .picker = "frmDrepturiAutorRegCalcul"}},
    .ok = kNoOk,
    .size = {860, 380},
};

// Printing orders that include the article, read-only and without a write right. The outer join
// keeps orders that are absent from com_int, with a null issue date. Sorting is by issue date,
// then by order.
const Descriptor TfrmArticolComInt{
    .form = "TfrmArticolComInt", .caption = "frmArticolComInt", .table = "com_int_tipografie", .key = {"com_int_tipografie_id"},
    .sql = {"select com_int.data_emitere, com_int_tipografie.com_int, com_int_tipografie.tiraj from com_int_tipografie left outer join "
            "com_int on com_int_tipografie.com_int = com_int.com_int where articol = :articol order by com_int.data_emitere, "
            "com_int_tipografie.com_int"},
    .readOnly = true, .master = kArticleAtShow,
    .columns = {{.field = "data_emitere"}, {.field = "com_int"}, {.field = "tiraj"}},
    .creation = Creation::None, .showing = Showing::Reopen, .closing = Closing::None, .activation = Activation::OnCreate,
    .ro = true, .cancelButton = false, .appending = false,
    .ok = kNoOk,
    .size = {480, 320},
};

// Supplier prices. Only rows that have a lei price are read, sorted by partner and then article.
// The partner picker opens with sourceForm = furnizor, and a pick copies the supplier's default
// currency. The create hook connects the lei-price follower, and the newRecord hook fills in the
// article, today's date, Lei and rate 1.
const Descriptor TfrmArticolPretLaFurn{
    .form = "TfrmArticolPretLaFurn", .caption = "frmArticolPretLaFurn", .writeRight = kArticleRight,
    .table = "partener_articol", .key = {"partener", "articol"},
    .sql = {"select * from partener_articol where pret_la_furnizor_lei is not null order by partener, articol"},
    .parameters = {"articol"},
    .columns = {{.field = "partener", .caption = "partener"}, {.field = "cod_art_la_furnizor", .caption = "cod_art_la_furn"},
                {.field = "pret_la_furnizor", .caption = "pret_la_furn"}, {.field = "pret_la_furnizor_lei", .caption = "pret_la_furn_lei"},
                {.field = "um_la_furnizor", .caption = "um_la_furn"}, {.field = "coef_um_coresp_furn", .caption = "coef_um_coresp_furn"},
                {.field = "cod_bare", .caption = "cod2_art"}, {.field = "moneda", .caption = "moneda"}, {.field = "curs", .caption = "curs"},
                {.field = "data_pret", .caption = "data_pret"}, {.field = "emitent", .caption = "emitent"}},
    .creation = Creation::None, .showing = Showing::Reopen, .closing = Closing::AK, .activation = Activation::N,
    .lookups = {{.field = "partener", .picker = "frmPartener", .context = {{QStringLiteral("sourceForm"), QStringLiteral("furnizor")}},
                 .afterPick = supplierCurrency},
                {.field = "um_la_furnizor", .picker = "frmUm", .copy = {{"um_la_furnizor", "um"}}},
                {.field = "moneda", .picker = "frmMoneda"}},
    .newRow = NewRow::E,
    .exportPair = true,
    .ok = kNoOk,
    .size = {1100, 440},
    .hooks = {.create = followLeiPrice, .newRecord = newSupplierPrice},
};

} // namespace fl::articles
