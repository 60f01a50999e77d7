#include "TfrmArticolForma.h"

#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "articles/ArticlePickRules.h"
#include "articles/labels/ArticleLabelButtons.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace fl::articles {

namespace {

enum class Group { Top, InfProdVama, Preturi, Localizare, Producator, AlteInformatii, Conturi, AlteCoduri };

// One editor of the form: its column, the label beside it (empty: it shares the row of the
// editor before it), its group and how many characters the column holds (0: a number or date).
struct FieldSpec {
    const char* column;
    const char* label;
    Group group;
    int width = 0;
    bool pricePolicy = false;   // hidden without the price-policy right
    bool wide = false;          // a row of its own across the group
};

const FieldSpec kFields[] = {
    {"articol", "Articol", Group::Top, 300, false, true},
    {"cod_art", "Cod_art", Group::Top, 20},
    {"den_scurta", "Den_scurta", Group::Top, 30},
    {"cod_bare", "Cod_bare", Group::Top, 20},
    {"detaliu_articol", "Detaliu", Group::Top, 100, false, true},
    {"um", "UM", Group::Top, 5},
    {"um_coresp", "UMC", Group::Top, 4},
    {"coef_um_coresp", "CoefUMC", Group::Top},
    {"um_coresp2", "UMC2", Group::Top, 4},
    {"coef_um_coresp2", "CoefUMC2", Group::Top},
    {"proc_tva", "%TVA", Group::Top},
    {"nr_luni_garantie", "NrLuniGar", Group::Top},

    {"greutate_neta", "Gr_neta", Group::InfProdVama},
    {"greutate_bruta", "Gr_bruta", Group::InfProdVama},
    {"volum_colet", "Volum_colet", Group::InfProdVama},
    {"cod_colet", "Cod_colet", Group::InfProdVama, 20},
    {"poz_tarifara", "Poz_tarifara", Group::InfProdVama, 20},
    {"grad_alcoolic", "GradAlcool", Group::InfProdVama},
    {"capacitate_litri", "Capacit.Litri", Group::InfProdVama},
    {"suprafata_utila", "Suprafata", Group::InfProdVama},
    {"latime_cm", "Latime_cm", Group::InfProdVama},
    {"adancime_cm", "Adancime_cm", Group::InfProdVama},
    {"inaltime_cm", "Inaltime_cm", Group::InfProdVama},
    {"acciza_id", "Acciza", Group::InfProdVama},
    {"nr_unitati_pe_rand", "NrBaxuri/Rand", Group::InfProdVama},
    {"nr_randuri_pe_palet", "NrRand/Palet", Group::InfProdVama},
    {"cod_bare_um_coresp", "CBareUMCores", Group::InfProdVama, 48},

    {"gr_articol_pret", "Gr_articol_pret", Group::Preturi, 30},
    {"pret_intrare_lei", "Pret_intrare_lei", Group::Preturi},
    {"pret_intrare_mon", "Pret_intrare_valuta", Group::Preturi},
    {"proc_adaos", "%Adaos", Group::Preturi},
    {"pret_fara_adaos_mon", "Pret_fara_adaos_valuta", Group::Preturi},
    {"pret_vanz_lei", "Pret_vanz_lei", Group::Preturi},
    {"pret_vanz_mon", "Pret_vanz_valuta", Group::Preturi},
    {"moneda", "Mon", Group::Preturi, 3},
    {"curs_de_schimb", "Curs", Group::Preturi},
    {"rotunjire_lei", "Rotunjire_lei", Group::Preturi},
    {"rotunjire_mon", "Rotunjire_valuta", Group::Preturi},
    {"data_pret", "Data_actualizare_pret", Group::Preturi},
    {"pret_amanunt", "Pret_amanunt", Group::Preturi},
    {"pret_semifabricat", "Pret_semifab", Group::Preturi},
    {"comis_vandabilitate_art", "Comis_vandabilitate", Group::Preturi, 25},
    {"proc_subventie", "Proc taxa", Group::Preturi},
    {"proc_comision_la_vinzare_romania", "Proc_comision_intern", Group::Preturi},
    {"proc_comision_la_vinzare_extern", "Proc_comision_extern", Group::Preturi},

    {"locatie_linie", "Locatie_linie", Group::Localizare, 10},
    {"locatie_coloana", "Coloana", Group::Localizare, 10},
    {"locatie_adincime", "Adancime", Group::Localizare, 10},
    {"magazie_implicita_lansare", "Magazie implicita", Group::Localizare, 5},

    {"producator", "Producator", Group::Producator, 100},
    {"cod_la_producator", "CodLaProd", Group::Producator, 25},
    {"pret_producator", "Pret", Group::Producator},
    {"brand", "Brand", Group::Producator, 100},

    {"grupa_articol", "Grupa_articol", Group::AlteInformatii, 30},
    {"tip_tratare_tva", "Tip_tratare_tva", Group::AlteInformatii, 10},
    {"proc_tva_inclus", "%Tva_inclus", Group::AlteInformatii},
    {"tip_deductibilitate", "Tip_deductibilitate", Group::AlteInformatii, 1},
    {"nr_zile_perisabilitate", "Nr_zile_perisabilitate", Group::AlteInformatii},
    {"stoc_min", "Stoc_min", Group::AlteInformatii, 0, true},
    {"stoc_siguranta", "Stoc_sig", Group::AlteInformatii, 0, true},
    {"stoc_max", "Stoc_max", Group::AlteInformatii, 0, true},
    {"ordin_pret", "Ordin_pret", Group::AlteInformatii, 30},
    {"timp_unitar", "Timp_unitar Operatie", Group::AlteInformatii},
    {"raport_apa_ciment", "Raport_apa_ciment", Group::AlteInformatii},
    {"dozaj_kg_mc", "Dozaj_kg/mc", Group::AlteInformatii},
    {"gr_chelt_ven_postc", "Gr_Chelt_Ven_Postc", Group::AlteInformatii, 25},
    {"cod_imagine", "Cod Imagine", Group::AlteInformatii, 20},
    {"nr_timbre_pe_serie", "Nr_buc/UM", Group::AlteInformatii},
    {"taxa_verde", "Taxa_verde", Group::AlteInformatii, 25},
    {"activitate", "Activitate", Group::AlteInformatii, 50},
    {"cod_gr_articol_394", "Cod_gr_articol_394", Group::AlteInformatii, 20},
    {"cod_culoare", "Cod Culoare", Group::AlteInformatii, 20},

    {"conts_cump", "CumpProdServ", Group::Conturi, 7},
    {"conta_cump", "", Group::Conturi, 25},
    {"conts_chelt", "ChScadStoc", Group::Conturi, 7},
    {"conta_chelt", "", Group::Conturi, 25},
    {"conts_venit", "VenitVinz", Group::Conturi, 7},
    {"conta_venit", "", Group::Conturi, 25},
    {"gr_art_contare", "GrArtContare", Group::Conturi, 30},

    {"cod_cnpm", "Cod CNPM", Group::AlteCoduri, 20},
    {"cod_cim", "Cod CIM", Group::AlteCoduri, 20},
    {"cod_ean", "Cod EAN", Group::AlteCoduri, 20},
    {"cod_cpv", "Cod CPV", Group::AlteCoduri, 20},
    {"cod_caen", "CodEu_caen", Group::AlteCoduri, 6},
    {"cod_nc", "Cod NC", Group::AlteCoduri, 23},
};

struct CheckSpec {
    const char* column;
    const char* caption;
};
const CheckSpec kChecks[] = {
    {"da_nu_stocabil", "Stocabil"}, {"da_nu_listare_catalog", "Listare_catalog"}, {"da_nu_operatie", "Operatie"},
    {"da_nu_produs_finit", "Produs_finit"}, {"da_nu_component", "Component"}, {"da_nu_serial_no", "Serial_no"},
    {"da_nu_discount", "Discount"}, {"da_nu_avans", "Avans"}, {"da_nu_ambalaj", "Ambalaj"},
    {"da_nu_garantie", "Garantie"}, {"da_nu_semifabricat", "Semifabricat"}, {"da_nu_servicii_turism", "Reg_spec_tva"},
    {"da_nu_serviciu_anticipat", "ChVenAnticipate"}, {"da_nu_taxare_inversa", "Taxare Inversa"},
    {"da_nu_contact_alimentar", "Contact_alimentar"}, {"da_nu_discount_off_invoice", "DiscountOffInvoice"},
    {"da_nu_urm_lot", "DaNuUrmLot"}, {"risc_evaziune_fiscala", "RiscEvazFiscala-eFact"},
    {"risc_evaziune_fiscala_etransport", "RiscEvazFiscala-eTran"}, {"discontinued", "Disc"},
};

// The lookup buttons, by the label they stand beside: the pick list and the {article column,
// picked column} pairs they copy.
using Pairs = QVector<QPair<QString, QString>>;
Pairs same(const char* column) { return {{QString::fromLatin1(column), QString::fromLatin1(column)}}; }
Pairs account(const char* s, const char* a) {
    return {{QString::fromLatin1(s), QStringLiteral("conts")},
            {QString::fromLatin1(a), QStringLiteral("conta")},
            {QStringLiteral("gr_chelt_ven_postc"), QStringLiteral("gr_chelt_ven_postc")}};
}

struct LookupSpec {
    const char* beside;
    fl::nom::Lookup lookup;
};

fl::nom::Lookup lookupOf(const char* picker, Pairs copy) {
    return {.field = copy.first().first, .picker = QString::fromLatin1(picker), .copy = std::move(copy)};
}

const QVector<LookupSpec>& lookups() {
    static const QVector<LookupSpec> l = {
        {"UM", lookupOf("frmUm", same("um"))},
        {"UMC", lookupOf("frmUm", {{"um_coresp", "um"}})},
        {"UMC2", lookupOf("frmUm", {{"um_coresp2", "um"}})},
        {"%TVA", lookupOf("frmTVA", same("proc_tva"))},
        {"Poz_tarifara", lookupOf("frmTarif_Vamal", same("poz_tarifara"))},
        {"Acciza", lookupOf("frmAcciza", same("acciza_id"))},
        {"Mon", [] {
             auto l = lookupOf("frmMoneda", same("moneda"));
             // the currency list is opened first when it was closed
             l.prepare = [](fl::Form& picker) {
                 if (fl::Dataset* list = picker.listDataset(); list && !list->isOpen()) list->open();
             };
             return l;
         }()},
        {"Gr_articol_pret", lookupOf("frmGrArticolPret", same("gr_articol_pret"))},
        {"Comis_vandabilitate", lookupOf("frmComis_vandabilitate_articol", same("comis_vandabilitate_art"))},
        {"Magazie implicita", lookupOf("frmMagazie", {{"magazie_implicita_lansare", "magazie"}})},
        {"Producator", [] {
             // the partner picker, told the role of this pick
             auto l = lookupOf("frmPartener", {{"producator", "partener"}});
             l.context = {{QStringLiteral("sourceForm"), QStringLiteral("producator")}};
             return l;
         }()},
        {"Brand", lookupOf("frmBrand", same("brand"))},
        {"Grupa_articol", lookupOf("frmGrupa_articol_LookUp", same("grupa_articol"))},
        {"Gr_Chelt_Ven_Postc", lookupOf("frmGr_Chelt_Ven_Postc", same("gr_chelt_ven_postc"))},
        {"Cod Culoare", lookupOf("frmCuloare", same("cod_culoare"))},
        {"Tip_tratare_tva", lookupOf("frmTip_tratare_tva", same("tip_tratare_tva"))},
        {"Tip_deductibilitate", lookupOf("frmTip_deductibilitate", same("tip_deductibilitate"))},
        {"Taxa_verde", lookupOf("frmTaxa_verde", same("taxa_verde"))},
        {"Activitate", lookupOf("frmActivitate", same("activitate"))},
        {"Cod_gr_articol_394", lookupOf("frmGr_articol_394", same("cod_gr_articol_394"))},
        {"CumpProdServ", lookupOf("frmConta", account("conts_cump", "conta_cump"))},
        {"ChScadStoc", lookupOf("frmConta", account("conts_chelt", "conta_chelt"))},
        {"VenitVinz", lookupOf("frmConta", account("conts_venit", "conta_venit"))},
        {"GrArtContare", lookupOf("frmGr_art_contare", same("gr_art_contare"))},
        {"Cod CPV", lookupOf("frmCodCPV", same("cod_cpv"))},
        {"CodEu_caen", lookupOf("frmEu_caen", same("cod_caen"))},
        {"Cod NC", lookupOf("frmCodNC", same("cod_nc"))},
    };
    return l;
}

// A satellite window: its button, registry name, whether it is shown modally and whether it sits
// among the price-policy controls. Each is opened for the article ({key: name}); `sql` replaces
// the text of its list first, when given.
struct SatelliteSpec {
    const char* caption;
    const char* form;
    QStringList sql;
    bool modal = false;
    bool pricePolicy = false;
    const char* key = "articol";
};

const QVector<SatelliteSpec>& satellites() {
    static const QVector<SatelliteSpec> s = {
        {"Cheltuieli", "frmArticol_chelt_pr", {}, false, true},
        // the dealer types and the languages list the article's rows by their own SQL: swapping it
        // here would close the list of a window already open
        {"Tip_Dealer", "frmArticol_Tip_Dealer", {}, false, true},
        {"Limba", "frmArticol_lang", {}},
        {"Componenta", "frmArticol_component", {}},
        {"Baxare", "frmArticol_baxare", {}},
        {"Detalii Animale", "frmArticolDetaliiAnimale", {}},
        {"Articole Cod EAN", "frmArticolCodEAN", {}, false, false, "particol"},
        {"Alte informatii", "frmArticolAlteInformatii", {}},
        {"GrLaPartener", "frmArticolGrupaLaPartener", articles::ArticleFormData::grLaPartenerSql(), true},
        // supplier prices are purchase prices: hidden without the price-policy right
        {"PretLaFurnizor", "frmArticolPretLaFurn", articles::ArticleFormData::pretLaFurnizorSql(), true, true},
    };
    return s;
}

const struct {
    const char* column;
    PriceExit exit;
} kPriceExits[] = {
    {"proc_adaos", PriceExit::ProcAdaos},           {"gr_articol_pret", PriceExit::GrArticolPret},
    {"rotunjire_lei", PriceExit::RotunjireLei},     {"rotunjire_mon", PriceExit::RotunjireMon},
    {"pret_fara_adaos_mon", PriceExit::PretFaraAdaosMon}, {"pret_vanz_lei", PriceExit::PretVanzLei},
    {"pret_vanz_mon", PriceExit::PretVanzMon},      {"curs_de_schimb", PriceExit::Curs},
    {"pret_intrare_lei", PriceExit::PretIntrareLei}, {"pret_intrare_mon", PriceExit::PretIntrareMon},
};


struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TfrmArticolForma::TfrmArticolForma(QWidget* parent)
    : fl::Form(parent), m_data(new articles::ArticleFormData(&dmQuv->conQuv, &dmQuv->pgConn, dmQuv->session().operatorCode, this)) {
    setObjectName(QStringLiteral("frmArticolForma"));
    setWindowTitle(QStringLiteral("Articol"));
    buildUi();
}

TfrmArticolForma::~TfrmArticolForma() = default;

QPushButton* TfrmArticolForma::addButton(QWidget* parent, const QString& caption, std::function<void()> action) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QStringLiteral("btn_") + QString(caption).remove(QLatin1Char('&')).trimmed().replace(QLatin1Char(' '), QLatin1Char('_')));
    connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { fl::runAction(this, action); });
    m_buttons.insert(caption, b);
    return b;
}

void TfrmArticolForma::buildUi() {
    fl::Dataset& ds = m_data->dsArticol;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 5);
    columns->addLayout(middle, 4);
    columns->addLayout(right, 4);
    root->addLayout(columns, 1);

    auto* top = new QGroupBox(this);
    QHash<Group, QGroupBox*> groups{{Group::Top, top}};
    const std::pair<Group, const char*> titles[] = {
        {Group::InfProdVama, " InfProd/Vama "}, {Group::Preturi, " Preturi "}, {Group::Localizare, " Localizare in magazie "},
        {Group::Producator, " Producator "}, {Group::AlteInformatii, " Alte Informatii "}, {Group::Conturi, " Conturi "},
        {Group::AlteCoduri, " AlteCoduri "}};
    for (const auto& [g, title] : titles) groups.insert(g, new QGroupBox(QString::fromLatin1(title), this));
    m_grpPreturi = groups.value(Group::Preturi);
    m_grpPreturi->setObjectName(QStringLiteral("grpPreturi"));

    // label | editor | "..." per cell; two cells a row in the wider groups
    QHash<Group, int> cellsPerRow{{Group::Top, 2}, {Group::InfProdVama, 2}, {Group::Preturi, 2}, {Group::AlteInformatii, 2}};
    QHash<Group, QGridLayout*> grids;
    QHash<Group, int> cellIndex;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        auto* g = new QGridLayout(it.value());
        g->setContentsMargins(6, 4, 6, 4);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        grids.insert(it.key(), g);
    }
    QHash<QString, int> lookupOf;
    for (int i = 0; i < lookups().size(); ++i) lookupOf.insert(QString::fromLatin1(lookups()[i].beside), i);

    QGridLayout* lastGrid = nullptr;
    int lastRow = 0, lastCol = 0;
    for (const FieldSpec& f : kFields) {
        const QString column = QString::fromLatin1(f.column), label = QString::fromLatin1(f.label);
        auto* ed = new fl::DbEdit(&ds, column, groups.value(f.group));
        if (f.width > 0) ed->setMaxLength(f.width);
        m_editors.insert(column, ed);
        QGridLayout* g = grids.value(f.group);
        if (label.isEmpty() && lastGrid == g) {
            // the second column of a pair (an account's analytic part) shares the row
            g->addWidget(ed, lastRow, lastCol + 2);
            continue;
        }
        const int per = cellsPerRow.value(f.group, 1);
        if (f.wide) cellIndex[f.group] = (cellIndex[f.group] + per - 1) / per * per;
        const int cell = cellIndex[f.group]++;
        if (f.wide) cellIndex[f.group] += per - 1;
        const int row = cell / per, col = (cell % per) * 4;
        auto* lbl = new QLabel(label, groups.value(f.group));
        lbl->setBuddy(ed);
        g->addWidget(lbl, row, col);
        if (f.wide) g->addWidget(ed, row, col + 1, 1, per * 4 - 1);
        else g->addWidget(ed, row, col + 1);
        // narrow enough for the three columns to share a 1600 px screen, wide enough for a code
        ed->setMinimumWidth(f.width > 0 && f.width <= 7 ? 50 : f.width >= 20 ? 100 : 72);
        if (lookupOf.contains(label)) {
            const int li = lookupOf.value(label);
            auto* b = new QPushButton(QStringLiteral("..."), groups.value(f.group));
            b->setObjectName(QStringLiteral("lkp_") + column);
            b->setFixedWidth(24);
            b->setToolTip(lookups()[li].lookup.picker.mid(3));
            connect(b, &QPushButton::clicked, this, [this, li] { fl::runAction(this, [&] { runLookup(li); }); });
            g->addWidget(b, row, col + 2);
            m_lookupButtons.insert(label, b);
        }
        if (f.pricePolicy) m_pricePolicyWidgets << lbl << ed;
        lastGrid = g;
        lastRow = row;
        lastCol = col + 1;
        if (column == QLatin1String("cod_bare")) {
            g->addWidget(addButton(top, QStringLiteral("Genereaza "), [this] {
                             BusyCursor busy;
                             const QString msg = m_data->genereaza();
                             if (!msg.isEmpty()) fl::showMessage(this, msg);
                         }),
                         row, col + 2);
        }
    }
    // editors take the width, labels keep theirs
    for (auto it = grids.begin(); it != grids.end(); ++it) {
        it.value()->setColumnStretch(1, 1);
        if (cellsPerRow.value(it.key(), 1) > 1) it.value()->setColumnStretch(5, 1);
    }
    // the analytic part of an account is wider than its synthetic part
    grids.value(Group::Conturi)->setColumnStretch(3, 2);

    auto* pkLabel = new QLabel(QStringLiteral("Packaging"), top);
    auto* packaging = new fl::DbComboBox(&ds, QStringLiteral("packaging"), {QStringLiteral("I"), QStringLiteral("V")}, top);
    const int pkRow = (cellIndex[Group::Top] + 1) / 2;
    grids.value(Group::Top)->addWidget(pkLabel, pkRow, 0);
    grids.value(Group::Top)->addWidget(packaging, pkRow, 1);

    // price exits recompute what depends on the field just left
    for (const auto& pe : kPriceExits) {
        const PriceExit exit = pe.exit;
        connect(m_editors.value(QString::fromLatin1(pe.column)), &fl::DbEdit::fieldExit, this,
                [this, exit] { fl::runAction(this, [&] { m_data->leavePriceEditor(exit); }); });
    }
    auto* calc = addButton(m_grpPreturi, QStringLiteral("&Calcul"), [this] { m_data->calcul(); });
    grids.value(Group::Preturi)->addWidget(calc, (cellIndex[Group::Preturi] + 1) / 2, 5, 1, 3);

    // colour swatch beside the colour code
    m_swatch = new QFrame(groups.value(Group::AlteInformatii));
    m_swatch->setObjectName(QStringLiteral("Panel1"));
    m_swatch->setFrameShape(QFrame::Panel);
    m_swatch->setFrameShadow(QFrame::Sunken);
    m_swatch->setMinimumSize(60, 20);
    m_swatch->setAutoFillBackground(true);
    grids.value(Group::AlteInformatii)->addWidget(m_swatch, (cellIndex[Group::AlteInformatii] - 1) / 2, 5, 1, 3);
    connect(&ds, &fl::Dataset::fieldChanged, this, [this](int pos) {
        if (m_data->dsArticol.field(pos).name == QLatin1String("cod_culoare")) repaintSwatch();
    });
    for (auto sig : {&fl::Dataset::opened, &fl::Dataset::rowsReset, &fl::Dataset::cancelled})
        connect(&ds, sig, this, &TfrmArticolForma::repaintSwatch);
    connect(&ds, &fl::Dataset::currentRowChanged, this, &TfrmArticolForma::repaintSwatch);

    auto* daNu = new QGroupBox(QStringLiteral(" Da/Nu "), this);
    auto* daNuGrid = new QGridLayout(daNu);
    daNuGrid->setVerticalSpacing(1);
    int ci = 0;
    for (const CheckSpec& c : kChecks) {
        auto* cb = new fl::DbCheckBox(&ds, QString::fromLatin1(c.column), QString::fromLatin1(c.caption), daNu);
        daNuGrid->addWidget(cb, ci / 2, ci % 2);
        ++ci;
    }

    left->addWidget(top);
    left->addWidget(groups.value(Group::InfProdVama));
    left->addWidget(groups.value(Group::AlteCoduri));
    left->addStretch();
    middle->addWidget(m_grpPreturi);
    middle->addWidget(groups.value(Group::Producator));
    middle->addWidget(groups.value(Group::Localizare));
    middle->addWidget(groups.value(Group::Conturi));
    middle->addStretch();
    right->addWidget(daNu);
    right->addWidget(groups.value(Group::AlteInformatii));
    right->addStretch();

    // navigator and the buttons along the bottom
    m_navigator = new fl::DbNavigator(&ds, this);
    m_navigator->setDeleteQuestion(QStringLiteral("Stergeti articolul?"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addWidget(addButton(this, QStringLiteral("Copiere"), [this] { fl::showMessage(this, m_data->copiere()); }));
    bottom->addWidget(addButton(this, QStringLiteral("Preluare din catalog"), [this] { preluareDinCatalog(); }));
    bottom->addWidget(addButton(this, QStringLiteral("Query"), [this] { query(); }));
    bottom->addWidget(addButton(this, QStringLiteral("Afiseaza"), [this] { afiseaza(); }));
    // the web label prints the name as typed, also before the row is saved
    for (const char* p : {"PrintCodB", "PrintEticheta"})
        bottom->addWidget(addButton(this, QString::fromLatin1(p), [this] { printEtichetaWeb(this, editor(QStringLiteral("articol"))->text()); }));
    bottom->addWidget(addButton(this, QStringLiteral("Print Cod_bare"), [this] { printCodBareLocal(this, labelArticleFrom(dsArticol())); }));
    bottom->addWidget(addButton(this, QStringLiteral("Print Eticheta"), [this] { printEtichetaLocal(this, labelArticleFrom(dsArticol())); }));
    bottom->addStretch();
    root->addLayout(bottom);
    auto* sat = new QHBoxLayout;
    for (int i = 0; i < satellites().size(); ++i) {
        QPushButton* b = addButton(this, QString::fromLatin1(satellites()[i].caption), [this, i] { openSatellite(i); });
        if (satellites()[i].pricePolicy) m_pricePolicyWidgets << b;
        sat->addWidget(b);
    }
    sat->addStretch();
    root->addLayout(sat);
    m_pricePolicyWidgets << m_grpPreturi;

    // the picture panel lies over the right-hand groups when shown
    m_pnlImage = new QFrame(this);
    m_pnlImage->setObjectName(QStringLiteral("pnlImage"));
    static_cast<QFrame*>(m_pnlImage)->setFrameShape(QFrame::Box);
    m_pnlImage->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(m_pnlImage);
    m_dspImage = new QLabel(m_pnlImage);
    m_dspImage->setObjectName(QStringLiteral("dspImage"));
    m_dspImage->setAlignment(Qt::AlignCenter);
    m_dspImage->setScaledContents(true);
    pl->addWidget(m_dspImage);
    m_pnlImage->hide();
    resize(1360, 760);
}

void TfrmArticolForma::resizeEvent(QResizeEvent* e) {
    fl::Form::resizeEvent(e);
    if (m_pnlImage) m_pnlImage->setGeometry(width() * 2 / 3, 40, width() / 3 - 12, height() / 2);
}

void TfrmArticolForma::formContext(const fl::OpenContext& context) {
    if (context.contains(QStringLiteral("articol")))
        m_data->openArticle(context.value(QStringLiteral("articol")), !dmQuv->session().rights.addArticle);
}

void TfrmArticolForma::formCreate() {}

void TfrmArticolForma::formShow() {
    repaintSwatch();
    applyPricePolicy();
}

void TfrmArticolForma::applyPricePolicy() {
    for (QWidget* w : m_pricePolicyWidgets) w->setVisible(dmQuv->session().rights.pricePolicy);
}

void TfrmArticolForma::repaintSwatch() {
    fl::Dataset& ds = m_data->dsArticol;
    const QString code = ds.isOpen() && ds.currentRow() >= 0 ? ds.text(QStringLiteral("cod_culoare")) : QString();
    // a code that is not a colour leaves the window's own colour
    const QColor c = articles::previewColor(code).value_or(palette().color(QPalette::Window));
    QPalette p = m_swatch->palette();
    p.setColor(QPalette::Window, c);
    m_swatch->setPalette(p);
}

void TfrmArticolForma::runLookup(int index) {
    fl::nom::pick(lookups()[index].lookup, m_data->dsArticol, this);
}

void TfrmArticolForma::openSatellite(int index) {
    const SatelliteSpec& s = satellites()[index];
    fl::Dataset& ds = m_data->dsArticol;
    ds.postPending();
    fl::Form* form = fl::FormRegistry::instance(QString::fromLatin1(s.form));
    if (!form) {
        fl::showMessage(this, fl::FormRegistry::notAvailableMessage(QString::fromLatin1(s.caption)));
        return;
    }
    const QVariant articol = ds.currentRow() >= 0 ? ds.value(QStringLiteral("articol")) : QVariant();
    if (!s.sql.isEmpty()) form->replaceListSql(s.sql);
    form->openFor({{QString::fromLatin1(s.key), articol}}, s.modal ? Show::Modal : Show::NonModal);
}

fl::Dataset* TfrmArticolForma::sharedDataset(const QString& name) {
    return name == QLatin1String("dsArticol") ? &m_data->dsArticol : nullptr;
}

void TfrmArticolForma::preluareDinCatalog() {
    if (!dmQuv->session().rights.addArticle) {
        fl::showMessage(this, QStringLiteral("Nu aveti drept de adaugare articole!"));
        return;
    }
    fl::Form* catalog = fl::FormRegistry::instance(QStringLiteral("frmCatalog_pret_furn"));
    if (!catalog) {
        fl::showMessage(this, QStringLiteral("Catalogul de preturi la furnizori nu este disponibil."));
        return;
    }
    if (catalog->showModal() != fl::ModalResult::Ok) return;
    const fl::PickedRow row = catalog->pickedRow();
    if (!row.isValid()) {
        fl::showMessage(this, QStringLiteral("Alegeti un rand din catalog."));
        return;
    }
    {
        BusyCursor busy;
        m_data->importDinCatalog(row.value(QStringLiteral("cod_art")).toString(), row.value(QStringLiteral("partener")));
    }
    fl::showMessage(this, QStringLiteral("Articolul a fost preluat cu succes!"));
}

void TfrmArticolForma::query() {
    fl::Dataset& ds = m_data->dsArticol;
    if (!ds.isOpen()) {
        ds.open();
        return;
    }
    ds.requery();
}

void TfrmArticolForma::afiseaza() {
    m_pnlImage->raise();
    m_pnlImage->show();
    const QString code = m_editors.value(QStringLiteral("cod_imagine"))->text();
    QImage image;
    try {
        image = articles::loadArticlePicture(
            Settings::text(QStringLiteral("articles/picture_folder"), QDir::current().filePath(QStringLiteral("QUV_JPG"))), code);
    } catch (const fl::OperatorError& e) {
        // a plain message, as the form has always shown a missing picture
        fl::showMessage(this, e.message());
        return;
    }
    m_dspImage->setPixmap(QPixmap::fromImage(image));
}

bool TfrmArticolForma::formClose() {
    if (const QString refusal = pendingEditsMessage(); !refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        return false;
    }
    // every satellite goes with the article, none stays open on an article no longer shown (a row
    // pending there stays for the program's close to ask about)
    QStringList opened;
    for (const SatelliteSpec& s : satellites()) opened << QString::fromLatin1(s.form);
    opened << QStringLiteral("frmArtAutoriCarte") << QStringLiteral("frmArticolComInt");
    for (const QString& name : opened)
        if (fl::Form* f = fl::FormRegistry::existing(name)) f->hide();
    m_pnlImage->hide();
    m_pnlImage->lower();
    return true;
}

} // namespace fl::articles
