#include "InternalOrderMembers.h"

#include "OrderSearch.h"
#include "common/WebLinks.h"
#include "common/layouts/TfrmGridStyle.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "session/OperatorRights.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fl::nom {

namespace {

const QString kComInt = QStringLiteral("com_int");

// ---- search --------------------------------------------------------------------------------

void runSearch(NomenclatureForm& f, const QStringList& columns, bool isPicker) {
    auto* column = f.findChild<QComboBox*>(QStringLiteral("cxComboBox2"));
    auto* position = f.findChild<QComboBox*>(QStringLiteral("cxComboBox3"));
    auto* text = f.findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"));
    auto* all = f.findChild<QRadioButton*>(QStringLiteral("cxRadioGroup1Item0"));
    auto* open = f.findChild<QRadioButton*>(QStringLiteral("cxRadioGroup1Item1"));
    const OrderPeriod period = all->isChecked() ? OrderPeriod::All : open->isChecked() ? OrderPeriod::Open : OrderPeriod::None;
    f.grid()->commitEditor();
    // the normal cursor comes back and waiting messages run, whether the search worked or not
    struct Done {
        ~Done() { QCoreApplication::processEvents(); }
    } done;
    fl::BusyCursor busy;
    fl::Dataset& ds = f.dataset();
    ds.close();  // a changed row is posted first; a refused one keeps the list as it is
    const OrderSearchQuery q = orderSearch(columns, column->currentText(), position->currentText(), text->text(), period,
                                           dmQuv->session().closingDate);
    if (isPicker) f.grid()->filter().setActive(false);
    ds.setSql(q.sql);
    for (auto it = q.params.begin(); it != q.params.end(); ++it) ds.setParam(it.key(), it.value());
    ds.open();
    if (!isPicker) f.loadDropDowns();
}

// The search box and the radio group of the two order lists, each window its own.
QWidget* searchPanel(NomenclatureForm& f, const QStringList& columns, bool isPicker) {
    auto* panel = new QWidget(&f);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QStringLiteral(" Comanda "), panel);
    box->setObjectName(QStringLiteral("cxGroupBox2"));
    auto* b = new QHBoxLayout(box);
    b->setContentsMargins(6, 2, 6, 4);
    auto* column = new QComboBox(box);
    column->setObjectName(QStringLiteral("cxComboBox2"));
    column->addItems(columns);
    auto* position = new QComboBox(box);
    position->setObjectName(QStringLiteral("cxComboBox3"));
    position->addItems({QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")});
    auto* text = new QLineEdit(box);
    text->setObjectName(QStringLiteral("cxTextEdit2"));
    auto* search = new QPushButton(QStringLiteral("Cauta"), box);
    search->setObjectName(QStringLiteral("cxButton2"));
    search->setAutoDefault(false);
    b->addWidget(column);
    b->addWidget(position);
    b->addWidget(text, 1);
    b->addWidget(search);
    auto* radios = new QGroupBox(panel);
    radios->setObjectName(QStringLiteral("cxRadioGroup1"));
    auto* r = new QVBoxLayout(radios);
    r->setContentsMargins(6, 2, 6, 2);
    auto* all = new QRadioButton(QStringLiteral("Toate comenzile"), radios);
    all->setObjectName(QStringLiteral("cxRadioGroup1Item0"));
    auto* open = new QRadioButton(QStringLiteral("Comenzile deschise"), radios);
    open->setObjectName(QStringLiteral("cxRadioGroup1Item1"));
    open->setChecked(true);
    r->addWidget(all);
    r->addWidget(open);
    row->addWidget(box, 1);
    row->addWidget(radios);
    auto go = [&f, columns, isPicker] { fl::runAction(&f, [&] { runSearch(f, columns, isPicker); }); };
    QObject::connect(search, &QPushButton::clicked, &f, go);
    QObject::connect(all, &QRadioButton::clicked, &f, go);
    QObject::connect(open, &QRadioButton::clicked, &f, go);
    return panel;
}

const QStringList kOrderColumns{QStringLiteral("com_int")};
const QStringList kParentColumns{QStringLiteral("com_int"), QStringLiteral("den_comanda")};

void focusSearchText(NomenclatureForm& f) {
    if (auto* text = f.findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))) text->setFocus();
}

// ---- the orders window ---------------------------------------------------------------------

// The operator and his work point as text (empty when he has none).
void newOrder(NomenclatureForm&, fl::Dataset& ds) {
    const QVariant wp = dmQuv->session().workPoint;
    ds.setValue(QStringLiteral("eu_punct_lucru"), wp.isNull() ? QStringLiteral("") : wp.toString());
    ds.setValue(QStringLiteral("emitent_com_int"), dmQuv->session().operatorCode);
}

QVariant currentOrder(NomenclatureForm& f) {
    const fl::Dataset& ds = f.dataset();
    return ds.isOpen() && ds.currentRow() >= 0 ? ds.value(kComInt) : QVariant();
}

void showToDoList(NomenclatureForm& f) {
    if (fl::Form* todo = fl::FormRegistry::instance(QStringLiteral("frmToDoListAgTurismRezervare")))
        todo->openFor({{kComInt, currentOrder(f)}});
}

void showGridStyles(NomenclatureForm& f) {
    TfrmGridStyle& styles = TfrmGridStyle::instance();
    styles.v_grid_name = QStringLiteral("ComInt");
    styles.v_grid = f.grid();
    styles.showNonModal();
}

void showFlightImport(NomenclatureForm& f) {
    const QString name = QStringLiteral("frmImportCurseAvioaneExcel");
    if (!fl::FormRegistry::show(name)) fl::showMessage(&f, fl::FormRegistry::notAvailableMessage(name));
}

// ---- destination correction ----------------------------------------------------------------

// The work table is the connection's own: another operator's correction never touches it, and
// a shared table of that name is left alone.
const QStringList kCorrectionTable{
    "create table pg_temp.temp_cordest(   scv integer,  gr_com_int varchar(20),  tara_destinatie text,  oras_destinatie text,"
    "  gr_com_int_corectat varchar(20),  tara_destinatie_corectat text,  oras_destinatie_corectat text,"
    "  CONSTRAINT temp_cordest_pkey PRIMARY KEY (scv))"};

const QStringList kCorrectionRows{
    "insert into pg_temp.temp_cordest (scv, gr_com_int, tara_destinatie, oras_destinatie)",
    "select row_number() over (order by tara_destinatie, oras_destinatie, gr_com_int), gr_com_int, tara_destinatie, oras_destinatie",
    "from (select distinct gr_com_int, tara_destinatie, oras_destinatie from com_int",
    "      where (not(tara_destinatie is null and oras_destinatie is null))",
    "        and (not(tara_destinatie ='' and oras_destinatie ='')) ) as a"};

void startCorrection(NomenclatureForm&) {
    fl::Form* form = fl::FormRegistry::instance(QStringLiteral("frmCorectieDestinatie"));
    if (!form) return;
    fl::Dataset* list = form->listDataset();
    fl::Connection& c = dmQuv->pgConn;
    {
        fl::BusyCursor busy;
        if (list && list->isOpen()) list->close();  // a changed row is posted first
        try {
            fl::SqlCommand(&c, {QStringLiteral("drop table if exists pg_temp.temp_cordest;")}).exec();
        } catch (const fl::DbError&) {
        }
        fl::SqlCommand(&c, kCorrectionTable).exec();
        fl::SqlCommand(&c, kCorrectionRows).exec();
        if (list && form->isVisible()) list->open();  // a window already up shows the new rows
    }
    form->showNonModal();
}

// Saving a correction needs all three corrected values.
void checkCorrection(NomenclatureForm& f, fl::Dataset& ds) {
    for (const char* field : {"gr_com_int_corectat", "tara_destinatie_corectat", "oras_destinatie_corectat"})
        if (ds.text(QLatin1String(field)).isEmpty()) {
            fl::showMessage(&f, QString::fromUtf8(kCorectieIncompleta));
            throw fl::Abort{};
        }
}

// Null matches null, and the join stays one a hash can serve.
const QStringList kApplyCorrections{
    "update com_int set gr_com_int = c.gr_com_int_corectat, tara_destinatie = c.tara_destinatie_corectat,",
    "       oras_destinatie = c.oras_destinatie_corectat",
    "from pg_temp.temp_cordest c",
    "where (com_int.gr_com_int is null) = (c.gr_com_int is null) and coalesce(com_int.gr_com_int, '') = coalesce(c.gr_com_int, '')",
    "  and (com_int.tara_destinatie is null) = (c.tara_destinatie is null)",
    "  and coalesce(com_int.tara_destinatie, '') = coalesce(c.tara_destinatie, '')",
    "  and (com_int.oras_destinatie is null) = (c.oras_destinatie is null)",
    "  and coalesce(com_int.oras_destinatie, '') = coalesce(c.oras_destinatie, '')",
    "  and c.gr_com_int_corectat is not null and c.tara_destinatie_corectat is not null",
    "  and c.oras_destinatie_corectat is not null"};

// "Corecteaza": the row being edited goes in first (refused: nothing runs), then every order
// takes its corrections in one transaction; the window closes only when that succeeded.
void applyCorrections(NomenclatureForm& f) {
    f.grid()->commitEditor();
    f.dataset().postPending();
    fl::Connection& c = *f.dataset().connection();
    {
        fl::BusyCursor busy;
        fl::Transaction t(c);
        fl::SqlCommand(&c, kApplyCorrections).exec();
        t.commit();
    }
    f.close();
}

// ---- booking to-do list --------------------------------------------------------------------

void toDoShown(NomenclatureForm& f) {
    if (auto* label = f.findChild<QLabel*>(QStringLiteral("cxLabel1")))
        label->setText(QStringLiteral("Agent ") + dmQuv->session().operatorCode);
}

// A new item belongs to the order shown.
void newToDo(NomenclatureForm& f, fl::Dataset& ds) { ds.setValue(kComInt, f.dataset().param(kComInt)); }

QWidget* helpLabel(NomenclatureForm& f) {
    auto* help = new fl::WebLinkLabel(QStringLiteral("help"), [] { return fl::helpPage(QStringLiteral("frmToDoListTipOpRezervare.htm")); }, &f);
    help->setObjectName(QStringLiteral("cxLabel1"));
    return help;
}

const QString kTransportModes =
    QStringLiteral("select * from to_do_list_mod_transport where not discontinued order by to_do_list_mod_transport ;");

} // namespace

const Descriptor TfrmCom_int{
    .form = "TfrmCom_int", .caption = "frmComInt", .menuCode = "Comenzi Interne",
    .table = "com_int", .key = {"com_int"},
    .columns = {{.field = "com_int", .caption = "ComInt", .width = 120},
                {.field = "den_comanda", .caption = "DenumireComanda", .width = 240},
                {.field = "data_incep", .caption = "DataInceput"},
                {.field = "data_sf", .caption = "DataSfarsit"},
                {.field = "com_int_sup", .caption = "ComIntSup", .width = 120},
                {.field = "gr_com_int", .caption = "GrComInt", .width = 90},
                {.field = "tip_com_int", .caption = "TipComInt", .width = 80},
                {.field = "data_confirmare_decont", .caption = "DataConfirmareDecont", .width = 130, .dateEditor = true},
                {.field = "partener", .caption = "Partener", .width = 180},
                {.field = "da_nu_voucher", .caption = "Vou"},
                {.field = "conts_gest", .caption = "ContsGest"},
                {.field = "conta_gest", .caption = "ContaGest"},
                {.field = "tara_destinatie", .caption = "TaraDestinatie", .width = 110},
                {.field = "oras_destinatie", .caption = "OrasDestinatie", .width = 110},
                {.field = "to_do_list_mod_transport", .caption = "ToDoListModTransport", .width = 100, .itemsSql = kTransportModes},
                {.field = "aeroport_destinatie", .caption = "AeroportDestinatie"},
                {.field = "ora_plecare", .caption = "OraPlecare"},
                {.field = "ora_sosire", .caption = "OraSosire"},
                {.field = "zi_din_saptamana", .caption = "ZiDinSaptamana"},
                {.field = "loc", .caption = "Loc", .width = 110},
                {.field = "tip_centru_cost", .caption = "TipCentruCost"},
                {.field = "da_nu_regie", .caption = "Regie"},
                {.field = "moneda", .caption = "Moneda"},
                {.field = "eu_punct_lucru", .caption = "EuPunctLucru", .width = 120},
                {.field = "tara_plecare", .caption = "TaraPlecare"},
                {.field = "oras_plecare", .caption = "OrasPlecare"},
                {.field = "aeroport_plecare", .caption = "AeroportPlecare"},
                {.field = "nume_hotel", .caption = "NumeHotel", .width = 150},
                {.field = "val_comanda", .caption = "ValComanda"},
                {.field = "coef_pret", .caption = "coef1", .visible = false},
                {.field = "proc_regie_controlat", .caption = "Coef2"},
                {.field = "fire_order", .caption = "coef3", .visible = false},
                {.field = "nr_ore_manopera", .caption = "NrOreManopera"},
                {.field = "stare_aproviz", .visible = false},
                {.field = "obs_aproviz", .caption = "Observatii", .width = 200},
                {.field = "data_export", .visible = false},
                {.field = "data_import", .visible = false},
                {.field = "cant_lans", .caption = "Cant"},
                {.field = "da_nu_in_postcalcul", .caption = "Postcalcul"},
                {.field = "id_auto", .visible = false},
                {.field = "km_bord", .visible = false},
                {.field = "da_nu_returnare_piese_inlocuite", .caption = "Turism"},
                {.field = "data_sf_estimata", .caption = "DataSfarsitEstimata"},
                {.field = "data_sf_initiala", .caption = "DataSfarsitInitiala", .readOnly = true},
                {.field = "data_emitere", .caption = "DataEmitere"},
                {.field = "emitent_com_int", .caption = "Responsabil"},
                {.field = "discontinued", .caption = "Discontinued"}},
    .creation = Creation::H, .showing = Showing::None, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .filterBox = {.fields = {"com_int", "den_comanda", "eu_punct_lucru"}, .activates = true},
    .lookups = {{.field = "com_int_sup", .picker = "frmCom_int_sup", .copy = {{"com_int_sup", "com_int"}}},
                {.field = "gr_com_int", .picker = "frmGr_com_int"},
                {.field = "partener", .picker = "frmPartener", .context = {{QStringLiteral("sourceForm"), QStringLiteral("client")}}},
                accountPair("conts_gest", "conts_gest", "conta_gest"),
                accountPair("conta_gest", "conts_gest", "conta_gest"),
                {.field = "loc", .picker = "frmLoc"},
                {.field = "moneda", .picker = "frmMoneda"},
                {.field = "eu_punct_lucru", .picker = "frmEu_punct_lucru"}},
    .filterPanel = [](NomenclatureForm& f) { return searchPanel(f, kOrderColumns, false); },
    .buttons = {{.caption = "Corectii Destinatii", .name = "cxButton6", .action = startCorrection},
                {.caption = "ToDoList AgTurismRezervare", .name = "cxButton7", .action = showToDoList, .onRow = true},
                {.caption = "Salvare/Restaurare Mod Prezentare Grid", .name = "cxButton8", .action = showGridStyles},
                {.caption = "ImportCurseAvioane", .name = "cxButton9", .action = showFlightImport}},
    .exportPair = true,
    .size = {1180, 620},
    .hooks = {.show = focusSearchText, .newRecord = newOrder},
};

const Descriptor TfrmCom_int_sup{
    .form = "TfrmCom_int_sup", .caption = "frmCom_int_sup", .table = "com_int", .key = {"com_int"},
    .readOnly = true, .datasetName = "dsCom_int_sup",
    .columns = {{.field = "com_int", .caption = "ComInt", .width = 140},
                {.field = "den_comanda", .caption = "DenumireComanda", .width = 300}},
    .creation = Creation::None, .showing = Showing::None, .closing = Closing::A, .activation = Activation::T,
    .ro = true,
    .gridSortField = "com_int",
    .filterPanel = [](NomenclatureForm& f) { return searchPanel(f, kParentColumns, true); },
    .size = {720, 480},
    .hooks = {.show = focusSearchText},
};

const Descriptor TfrmGr_com_int{
    .form = "TfrmGr_com_int", .caption = "frmGr_com_int", .table = "gr_com_int", .key = {"gr_com_int"},
    .sql = {"select * from gr_com_int order by gr_com_int"},
    .columns = {{.field = "gr_com_int", .width = 160}, {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .groupByBox = false,
    .size = {380, 420},
};

const Descriptor TfrmCorectieDestinatie{
    .form = "TfrmCorectieDestinatie", .caption = "frmCorectieDestinatie", .table = "pg_temp.temp_cordest", .key = {"scv"},
    .sql = {"select * from pg_temp.temp_cordest order by scv"},
    .datasetName = "dsTemp_cordest",
    .columns = {{.field = "gr_com_int", .caption = "Destinatie", .readOnly = true, .width = 110},
                {.field = "tara_destinatie", .caption = "Tara", .readOnly = true, .width = 140},
                {.field = "oras_destinatie", .caption = "Oras", .readOnly = true, .width = 140},
                {.field = "gr_com_int_corectat", .caption = "DestinatieCorectata", .width = 130},
                {.field = "tara_destinatie_corectat", .caption = "TaraCorectata", .width = 140},
                {.field = "oras_destinatie_corectat", .caption = "OrasCorectat", .width = 140}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .appending = false, .insertDelete = false, .footer = true,
    .buttons = {{.caption = "Corecteaza", .name = "cxButton1", .action = applyCorrections}},
    .ok = {.shown = false},
    .size = {900, 520},
    .hooks = {.beforePost = checkCorrection},
};

const Descriptor TfrmToDoListAgTurismRezervare{
    .form = "TfrmToDoListAgTurismRezervare", .caption = "frmToDoListAgTurismRezervare",
    .table = "to_do_list_ag_turism_rezervare", .key = {"id"},
    .sql = {"select to_do_list_ag_turism_rezervare.*, to_do_list_tip_op_rezervare.scv, com_int.den_comanda, com_int.data_incep, "
            "com_int.data_sf from to_do_list_ag_turism_rezervare left outer join to_do_list_tip_op_rezervare on "
            "to_do_list_ag_turism_rezervare.operatie = to_do_list_tip_op_rezervare.operatie left outer join com_int on "
            "to_do_list_ag_turism_rezervare.com_int = com_int.com_int where to_do_list_ag_turism_rezervare.com_int = :com_int "
            "order by to_do_list_ag_turism_rezervare.com_int, to_do_list_tip_op_rezervare.scv"},
    .parameters = {"com_int"},
    .columns = {{.field = "com_int", .visible = false},
                {.field = "scv", .readOnly = true, .width = 40},
                {.field = "operatie", .caption = "de rezolvat", .width = 200},
                {.field = "data_limita_rezolvare", .caption = "data limita rezolvare"},
                {.field = "data_rezolvare", .caption = "rezolvat", .width = 130},
                {.field = "agent_rezolvat", .caption = "cine a rezolvat"},
                {.field = "obs", .caption = "observatii", .width = 200},
                {.field = "den_comanda", .caption = "rezervare", .readOnly = true, .width = 200},
                {.field = "data_incep", .caption = "plecare", .readOnly = true},
                {.field = "data_sf", .caption = "sosire", .readOnly = true}},
    .creation = Creation::None, .showing = Showing::Reopen, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "operatie", .picker = "frmToDoListTipOpRezervare"}},
    .header = {.text = "Agent", .name = "cxLabel1"},
    .ok = {.shown = false},
    .size = {1100, 440},
    .hooks = {.show = toDoShown, .newRecord = newToDo},
};

const Descriptor TfrmToDoListTipOpRezervare{
    .form = "TfrmToDoListTipOpRezervare", .caption = "frmToDoListTipOpRezervare",
    .writeRight = &fl::OperatorRights::changeListingDate,
    .table = "to_do_list_tip_op_rezervare", .key = {"operatie"},
    .sql = {"select * from to_do_list_tip_op_rezervare order by scv"},
    .columns = {{.field = "scv", .width = 40}, {.field = "operatie", .width = 220}, {.field = "da_nu_operatie_principala"},
                {.field = "nr_zile_fata_de_referinta"}, {.field = "da_nu_referinta_data_incep"},
                {.field = "to_do_list_mod_transport", .width = 110, .itemsSql = kTransportModes}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .bottomPanel = helpLabel,
    .size = {860, 420},
};

} // namespace fl::nom
