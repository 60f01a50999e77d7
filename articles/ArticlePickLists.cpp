#include "ArticlePickLists.h"

#include "ArticlePickRules.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace fl::nom;

namespace articles {

namespace {

// ---- what members add to the template -----------------------------------------------------------

// Inserts a widget beside the grid (to its right).
void besideGrid(NomenclatureForm& f, QWidget* w) {
    auto* lay = qobject_cast<QBoxLayout*>(f.layout());
    const int at = lay->indexOf(f.grid());
    lay->removeWidget(f.grid());
    auto* row = new QHBoxLayout;
    row->addWidget(f.grid(), 1);
    row->addWidget(w);
    lay->insertLayout(at, row, 1);
}

// Inserts a widget under the grid.
void underGrid(NomenclatureForm& f, QWidget* w, int stretch = 0) {
    auto* lay = qobject_cast<QBoxLayout*>(f.layout());
    lay->insertWidget(lay->indexOf(f.grid()) + 1, w, stretch);
}

// TfrmUm: typing filters the units at once.
void focusFirstFilterCell(NomenclatureForm& f, const QString& field) {
    if (QLineEdit* e = f.grid()->filterRow() ? f.grid()->filterRow()->editorFor(field) : nullptr) {
        f.grid()->setFocus();
        e->setFocus();
    }
}

// TfrmCuloare: the colour of the focused row in the panel beside the grid.
void paintPreview(NomenclatureForm& f) {
    auto* panel = f.findChild<QFrame*>(QStringLiteral("Panel1"));
    if (!panel) return;
    const fl::Dataset& ds = f.dataset();
    const QString code = ds.isOpen() && ds.currentRow() >= 0 ? ds.text(QStringLiteral("cod_culoare")) : QString();
    QPalette p = f.palette();
    if (const auto c = previewColor(code)) p.setColor(QPalette::Window, *c);
    panel->setPalette(p);
}

void createColourPreview(NomenclatureForm& f) {
    auto* panel = new QFrame(&f);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setMinimumWidth(120);
    besideGrid(f, panel);
    QObject::connect(&f.dataset(), &fl::Dataset::currentRowChanged, panel, [&f] { paintPreview(f); });
    QObject::connect(&f.dataset(), &fl::Dataset::rowsReset, panel, [&f] { paintPreview(f); });
    QObject::connect(&f.dataset(), &fl::Dataset::rowChanged, panel, [&f] { paintPreview(f); });
}

// TfrmArticolC: a new article takes the open article's unit, VAT, group, accounts and the rest.
void carryFromArticleForm(NomenclatureForm&, fl::Dataset& ds) {
    fl::Form* form = fl::FormRegistry::existing(QStringLiteral("frmArticolForma"));
    carryOpenArticle(ds, form ? form->findChild<fl::Dataset*>(QStringLiteral("dsArticol")) : nullptr);
}

// TfrmTaxa_verde: the values of the focused green tax, in a grid under it.
fl::Dataset* greenTaxValues(NomenclatureForm& f) { return f.findChild<fl::Dataset*>(QStringLiteral("dsTaxa_verde_val")); }

void followGreenTax(NomenclatureForm& f) {
    fl::Dataset* val = greenTaxValues(f);
    fl::Dataset& master = f.dataset();
    const QVariant key = master.isOpen() && master.currentRow() >= 0 ? master.value(QStringLiteral("taxa_verde")) : QVariant();
    if (val->isOpen() && val->param(QStringLiteral("taxa_verde")) == key) return;
    if (val->isEditing()) {
        if (val->isModified()) val->post();
        else val->cancel();
    }
    val->close();
    val->setParam(QStringLiteral("taxa_verde"), key);
    val->open();
}

void createGreenTaxValues(NomenclatureForm& f) {
    auto* val = new fl::Dataset(&dmQuv->pgConn, QStringLiteral("dsTaxa_verde_val"), &f);
    val->setSql({QStringLiteral("select * from taxa_verde_val where taxa_verde = :taxa_verde order by taxa_verde, data_aplicare")});
    val->setUpdateTable(QStringLiteral("taxa_verde_val"), {QStringLiteral("taxa_verde"), QStringLiteral("data_aplicare")});
    val->onNewRecord = [&f](fl::Dataset& ds) { ds.setValue(QStringLiteral("taxa_verde"), f.dataset().value(QStringLiteral("taxa_verde"))); };
    auto* grid = new fl::DataGrid(&f);
    grid->setObjectName(QStringLiteral("cxGrid2"));
    grid->setDataset(val);
    for (const char* c : {"taxa_verde", "data_aplicare", "val_taxa_verde"}) grid->addColumn(QLatin1String(c))->setObjectName(QStringLiteral("cxGrid2DBTableView1") + QLatin1String(c));
    grid->setGroupByBoxVisible(false);
    grid->setMinimumHeight(150);
    underGrid(f, grid);
    auto guardedFollow = [&f, grid] { grid->guarded([&f] { followGreenTax(f); }); };
    QObject::connect(&f.dataset(), &fl::Dataset::currentRowChanged, grid, guardedFollow);
    QObject::connect(&f.dataset(), &fl::Dataset::rowsReset, grid, guardedFollow);
}

void refreshGreenTaxValues(NomenclatureForm& f) {
    fl::Dataset* val = greenTaxValues(f);
    if (val->isOpen()) val->requery();
    else followGreenTax(f);
}

// TfrmEu_caen: the company's CAEN codes carry the company's own cod_cci and no other.
QString companyCodCci() {
    fl::Dataset& eu = dmQuv->dsEuPg;
    if (!eu.isOpen()) eu.open();
    return eu.isEmpty() ? QString() : eu.text(QStringLiteral("cod_cci"));
}

void createCompanyCodeCheck(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    auto accepted = std::make_shared<QVariant>();
    auto reverting = std::make_shared<bool>(false);
    QObject::connect(&ds, &fl::Dataset::stateChanged, &f, [&ds, accepted](fl::Dataset::State s) {
        if (s == fl::Dataset::State::Edit || s == fl::Dataset::State::Insert) *accepted = ds.value(QStringLiteral("cod_cci"));
    });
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
    ds.setValue(QStringLiteral("acciza_id"), nextAccizaId(dmQuv->pgConn));
}

// TfrmGrupa_articol_LookUp: the group editor from the pick list.
void createGroupEditorButton(NomenclatureForm& f) {
    f.okButton()->setObjectName(QStringLiteral("cxButton2"));
    auto* b = new QPushButton(QStringLiteral("Actualizari grupa_articol"), &f);
    b->setObjectName(QStringLiteral("cxButton1"));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, &f, [&f] { fl::runAction(&f, [] { fl::FormRegistry::showModal(QStringLiteral("frmGrupa_articol")); }); });
    // the template's last row holds "Ok"
    auto* lay = qobject_cast<QBoxLayout*>(f.layout());
    if (auto* bottom = qobject_cast<QBoxLayout*>(lay->itemAt(lay->count() - 1)->layout())) bottom->insertWidget(0, b);
}

// ---- the members --------------------------------------------------------------------------------

Lookup accountPair(const QString& conts, const QString& conta, const QString& buttonField) {
    return {.field = buttonField, .picker = QStringLiteral("frmConta"), .copy = {{conts, QStringLiteral("conts")}, {conta, QStringLiteral("conta")}}};
}

const Descriptor kUm{
    .form = "TfrmUm", .caption = "frmUm", .table = "um", .key = {"um"},
    .columns = {{.field = "um", .caption = "UM"}, {.field = "um_inf", .caption = "UM inf"}, {.field = "putere", .caption = "Putere"},
                {.field = "da_nu_nr_etichete_cb", .caption = "NrEticheteCb"}, {.field = "da_nu_cant_intreg", .caption = "CantIntreg"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true, .enterMovesToNextCell = true, .newRow = NewRow::D,
    .hooks = {.show = [](NomenclatureForm& f) { focusFirstFilterCell(f, QStringLiteral("um")); }},
};

const Descriptor kGrContareArticol{
    .form = "TfrmGrContareArticol", .caption = "frmGrContareArticol", .table = "gr_art_contare_furn_cl", .key = {"gr_art_contare_furn_cl"},
    .columns = {{.field = "gr_art_contare_furn_cl"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
};

const Descriptor kTipCheltPr{
    .form = "TfrmTip_Chelt_Pr", .caption = "frmTip_Chelt_Pr", .table = "tip_chelt_pr", .key = {"tip_chelt_pr"},
    .columns = {{.field = "tip_chelt_pr", .caption = "TipCheltPr"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .newRow = NewRow::D,
};

const Descriptor kTipDealer{
    .form = "TfrmTip_Dealer", .caption = "frmTip_Dealer", .table = "tip_dealer", .key = {"tip_dealer"},
    .columns = {{.field = "tip_dealer", .caption = "TipDealer"}, {.field = "proc_dealer", .caption = "%Dealer"},
                {.field = "tip_politica_pret", .caption = "TipPoliticaPret"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true, .newRow = NewRow::D,
};

const Descriptor kLang{
    .form = "TfrmLang", .caption = "frmLang", .table = "lang", .key = {"lang"},
    .columns = {{.field = "lang"}, {.field = "da_nu_traducere_articol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
};

const Descriptor kComisVandabilitate{
    .form = "TfrmComis_vandabilitate_articol", .caption = "frmComis_vandabilitate_articol",
    .table = "comis_vandabilitate_art", .key = {"comis_vandabilitate_art"},
    .columns = {{.field = "comis_vandabilitate_art", .caption = "ComisVandabilitateArticol"}, {.field = "proc_comis", .caption = "%Comis"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    // set after the insert, so that an untouched new row is a change and gets posted
    .hooks = {.newRecord = [](NomenclatureForm&, fl::Dataset& ds) { ds.setValue(QStringLiteral("discontinued"), false); }},
};

const Descriptor kTarifVamal{
    .form = "TfrmTarif_Vamal", .caption = "frmTarif_Vamal", .table = "tarif_vamal", .key = {"poz_tarifara"},
    .columns = {{.field = "poz_tarifara", .caption = "PozTarifara"}, {.field = "den_poz_tarifara", .caption = "DenumirePozTarifara"},
                {.field = "proc_taxa_vamala", .caption = "%TaxaVamala"}, {.field = "saft_poz_tarifara", .caption = "SaftPozitieTarifara"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .newRow = NewRow::D,
};

const Descriptor kGrupaArticol{
    .form = "TfrmGrupa_articol", .caption = "frmGrupa_articol", .table = "grupa_articol", .key = {"grupa_articol"},
    .sql = {"select * from grupa_articol where not discontinued order by grupa_articol"},
    .columns = {{.field = "grupa_articol", .caption = "GrupaArticol"}, {.field = "grupa_articol_sup", .caption = "GrupaArticolSup"},
                {.field = "den_grupa_articol", .caption = "DenumireGrupaArticol"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "grupa_articol_sup", .picker = "frmGrupa_articol_sup", .copy = {{"grupa_articol_sup", "grupa_articol"}}}},
    .newRow = NewRow::D,
};

const Descriptor kGrupaArticolSup{
    .form = "TfrmGrupa_articol_sup", .caption = "frmGrupa_articol_sup", .table = "grupa_articol", .key = {"grupa_articol"},
    .columns = {{.field = "grupa_articol", .caption = "GrupaArticol"}, {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T, .ci = true, .fr = true,
};

const Descriptor kGrupaArticolLookUp{
    .form = "TfrmGrupa_articol_LookUp", .caption = "frmGrupa_articol_LookUp", .table = "view_grupa_articol_nivele",
    .key = {"grupa_articol"}, .sql = {"select * from view_grupa_articol_nivele order by grupa_articol ;"}, .readOnly = true,
    .columns = {{.field = "grupa_articol"}, {.field = "grupa_articol_sup"}, {.field = "den_grupa_articol"},
                {.field = "grupa_articol_sup_2"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .ro = true, .enterMovesToNextCell = true,
    .hooks = {.create = createGroupEditorButton},
};

const Descriptor kGrupaLaPartener{
    .form = "TfrmGrupaLaPartener", .caption = "frmGrupaLaPartener", .table = "site_gr_art", .key = {"partener", "gr_art"},
    .sql = {"select * from site_gr_art"},
    .columns = {{.field = "partener", .caption = "Partener"}, {.field = "gr_art", .caption = "GrupaArticol"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ci = true,
    .lookups = {{.field = "partener", .picker = "frmPartener", .sourceForm = "frmPartenerForma", .sourceDataset = "dsPartener"}},
};

const Descriptor kGrArticolPret{
    .form = "TfrmGrArticolPret", .caption = "frmGrArticolPret", .table = "gr_articol_pret", .key = {"gr_articol_pret"},
    .columns = {{.field = "gr_articol_pret"}, {.field = "gr_articol_pret_sup"}, {.field = "proc_abatere_pret_raft", .caption = "proc_abatere"},
                {.field = "proc_adaos_preferat", .caption = "proc_adaos"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .fr = true, .newRow = NewRow::D,
    .hooks = {.create = [](NomenclatureForm& f) {
        f.grid()->navigator()->setButtonVisible(fl::GridNavigator::Edit, false);
        auto* l = new QLabel(QStringLiteral("Grupe articol pret"), &f);
        l->setObjectName(QStringLiteral("Label1"));
        auto* lay = qobject_cast<QBoxLayout*>(f.layout());
        lay->insertWidget(lay->indexOf(f.grid()), l);
    }},
};

const Descriptor kCuloare{
    .form = "TfrmCuloare", .caption = "frmCuloare", .table = "articol_culoare", .key = {"cod_culoare"},
    .sql = {"select * from articol_culoare"},
    .columns = {{.field = "cod_culoare", .caption = "CodCuloare"}, {.field = "den_culoare", .caption = "DenumireCuloare"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::RF, .closing = Closing::None, .activation = Activation::T, .ci = true,
    .filterBox = {.fields = {"den_culoare", "cod_culoare"}},
    .hooks = {.create = createColourPreview},
};

const Descriptor kTipTratareTva{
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

const Descriptor kTipDeductibilitate{
    .form = "TfrmTip_deductibilitate", .caption = "frmTipDeductibilitate", .table = "tip_deductibilitate", .key = {"tip_deductibilitate"},
    .columns = {{.field = "tip_deductibilitate", .caption = "TipDeductibilitate"}, {.field = "den_tip_deductibilitate", .caption = "DenumireTipDeductibilitate"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
};

const Descriptor kArticolC{
    .form = "TfrmArticolC", .caption = "frmArticolC", .table = "articol", .key = {"articol"},
    .columns = {{.field = "articol"}, {.field = "pret_amanunt", .caption = "pret_cu_tva"}, {.field = "cod_art"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .hooks = {.newRecord = carryFromArticleForm},
};

const Descriptor kGrArtContare{
    .form = "TfrmGr_art_contare", .caption = "frmGr_art_contare", .table = "gr_art_contare", .key = {"gr_art_contare"},
    .columns = {{.field = "gr_art_contare", .caption = "GrupaArticolContare"}, {.field = "conts_cump"}, {.field = "conta_cump"},
                {.field = "conts_chelt"}, {.field = "conta_chelt"}, {.field = "conts_vanz"}, {.field = "conta_vanz"},
                {.field = "da_nu_stocabil"}, {.field = "da_nu_produs"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {accountPair("conts_cump", "conta_cump", "conts_cump"), accountPair("conts_chelt", "conta_chelt", "conts_chelt"),
                accountPair("conts_vanz", "conta_vanz", "conts_vanz")},
};

const Descriptor kTaxaVerde{
    .form = "TfrmTaxa_verde", .caption = "frmTaxa_verde", .table = "taxa_verde", .key = {"taxa_verde"},
    .columns = {{.field = "taxa_verde"}, {.field = "den_taxa_verde"}, {.field = "temei_legal"}, {.field = "um"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .size = {720, 560},
    .hooks = {.create = createGreenTaxValues, .show = refreshGreenTaxValues},
};

const Descriptor kDrepturiAutor{
    .form = "TfrmDrepturiAutorRegCalcul", .caption = "frmDrepturiAutorRegCalcul", .table = "drepturi_autor_reguli_calcul",
    .key = {"regula_calcul"}, .readOnly = true,
    .columns = {{.field = "regula_calcul", .caption = "RegulaCalcul"},
                {.field = "detalii_regula_calcul_drepturi_autor", .caption = "DetaliiRegulaCalculDrepturiAutor"},
                {.field = "discontinued", .caption = "Discontinued"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N, .ci = true, .fr = true,
};

const Descriptor kBrand{
    .form = "TfrmBrand", .caption = "frmBrand", .table = "brand", .key = {"brand"},
    .columns = {{.field = "brand"}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true,
};

const Descriptor kActivitate{
    .form = "TfrmActivitate", .caption = "frmActivitate", .table = "activitate", .key = {"activitate"},
    .sql = {"select * from activitate where not discontinued order by activitate ;"},
    .columns = {{.field = "activitate", .caption = "Activitate"}, {.field = "discontinued", .visible = false},
                {.field = "activitate_superioara", .caption = "ActivitateSuperioara"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::C, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
    .lookups = {{.field = "activitate_superioara", .picker = "frmActivitate_sup", .copy = {{"activitate_superioara", "activitate"}}}},
};

const Descriptor kActivitateSup{
    .form = "TfrmActivitate_sup", .caption = "frmActivitate_sup", .table = "activitate", .key = {"activitate"},
    .sql = {"select * from activitate where not discontinued order by activitate"}, .connection = Conn::ConQuv,
    .columns = {{.field = "activitate", .caption = "Activitate"}, {.field = "discontinued", .visible = false}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .enterMovesToNextCell = true,
};

const Descriptor kGrArticol394{
    .form = "TfrmGr_articol_394", .caption = "frmGr_articol_394", .table = "gr_articol_394", .key = {"cod_gr_articol_394"},
    .sql = {"select * from gr_articol_394 order by gr_articol_394"},
    .columns = {{.field = "cod_gr_articol_394"}, {.field = "gr_articol_394"}, {.field = "discontinued"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

const Descriptor kCaen{
    .form = "Tfrmcaen", .caption = "frmCaen", .table = "caen", .key = {"cod_caen"},
    .columns = {{.field = "cod_caen"}, {.field = "descriere"}, {.field = "tarif"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T, .ci = true, .fr = true,
};

const Descriptor kEuCaen{
    .form = "TfrmEu_caen", .caption = "frmEu_caen", .table = "eu_caen", .key = {"cod_cci", "cod_caen"},
    .sql = {"select eu_caen.*,caen.descriere from eu_caen left join caen on eu_caen.cod_caen=caen.cod_caen order by eu_caen.cod_caen"},
    .columns = {{.field = "cod_cci"}, {.field = "cod_caen"}, {.field = "descriere", .readOnly = true}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "cod_caen", .picker = "frmcaen"}},
    .hooks = {.create = createCompanyCodeCheck,
              .newRecord = [](NomenclatureForm&, fl::Dataset& ds) { ds.setValue(QStringLiteral("cod_cci"), companyCodCci()); }},
};

const Descriptor kCategorie{
    .form = "TfrmCategorie", .caption = "frmCategorie", .table = "categorie", .key = {"categorie"},
    .columns = {{.field = "categorie"}, {.field = "categorie_sup", .visible = false}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

const Descriptor kSaftTaxe{
    .form = "TfrmSaftTaxe", .caption = "frmSaftTaxe", .table = "saft_taxe", .key = {"cod_imp"},
    .sql = {"select * from saft_taxe order by cod_imp ;"}, .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_imp"}, {.field = "denumire"}, {.field = "tax_description"}, {.field = "categorie_buget"}},
    .creation = Creation::None, .showing = Showing::O, .closing = Closing::None, .activation = Activation::N, .ci = true, .fr = true,
    .exportPair = true,
    .hooks = {.create = [](NomenclatureForm& f) {
        f.grid()->setFooterVisible(true);
        f.okButton()->setText(QStringLiteral("OK"));
        f.okButton()->setDefault(false);
        f.okButton()->setAutoDefault(false);
    }},
};

const Descriptor kAcciza{
    .form = "TfrmAcciza", .caption = "frmAcciza", .table = "acciza", .key = {"acciza_id"},
    .columns = {{.field = "acciza_id"}, {.field = "den_acciza"}, {.field = "cod_acciza_ro"}, {.field = "val_acciza_um"},
                {.field = "um"}, {.field = "saft_acciza"}, {.field = "conts"}, {.field = "conta"}, {.field = "discontinued"}},
    .creation = Creation::None, .showing = Showing::Q, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "um", .picker = "frmUm"},
                {.field = "saft_acciza", .picker = "frmSaftTaxe", .copy = {{"saft_acciza", "cod_imp"}}},
                accountPair("conts", "conta", "conts"), accountPair("conts", "conta", "conta")},
    .newRow = NewRow::D,
    .hooks = {.newRecord = newExciseRow},
};

const Descriptor kCodNC{
    .form = "TfrmCodNC", .caption = "frmCodNC", .table = "nc", .key = {"cnkey"}, .sql = {"select * from nc order by cnkey ;"},
    .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_nc", .caption = "CodNC"}, {.field = "dm_ro", .caption = "DmRo"}, {.field = "dm_en", .caption = "DmEn"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

const Descriptor kCodCPV{
    .form = "TfrmCodCPV", .caption = "frmCodCPV", .table = "n_cpv", .key = {"cod_cpv"}, .sql = {"select * from n_cpv order by cod_cpv ;"},
    .connection = Conn::PgConQuvGen, .readOnly = true,
    .columns = {{.field = "cod_cpv", .caption = "CodCPV"}, {.field = "den_cpv_ro", .caption = "DenumireCPV RO"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .ci = true, .fr = true, .enterMovesToNextCell = true,
};

} // namespace

const QVector<const Descriptor*>& articlePickLists() {
    static const QVector<const Descriptor*> all{
        &kUm, &kGrContareArticol, &kTipCheltPr, &kTipDealer, &kLang, &kComisVandabilitate, &kTarifVamal, &kGrupaArticol,
        &kGrupaArticolSup, &kGrupaArticolLookUp, &kGrupaLaPartener, &kGrArticolPret, &kCuloare, &kTipTratareTva,
        &kTipDeductibilitate, &kArticolC, &kGrArtContare, &kTaxaVerde, &kDrepturiAutor, &kBrand, &kActivitate,
        &kActivitateSup, &kGrArticol394, &kCaen, &kEuCaen, &kCategorie, &kSaftTaxe, &kAcciza, &kCodNC, &kCodCPV};
    return all;
}

} // namespace articles
