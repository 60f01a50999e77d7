/*
 * Holds the partner report windows and two maintenance windows, all on dmQuv's main connection.
 * PartnerReportForm gives each report one read-only dataset, a top strip that starts hidden, a
 * footed grid and print and export buttons; formContext takes the partner from the open context
 * and calls the subclass's load, which sets the parameters and reopens the dataset on SQL from the
 * data helpers. The legal-person correction and public-entity windows build their own grids and
 * change partner rows only when the session holds the add-partner right. TfrmComisNrZileInt
 * describes the commission-days list, requeried after each saved row.
 */
#include "PartnerReports.h"

#include "PartnerReportsData.h"
#include "common/WebLinks.h"
#include "common/export/GridExportPair.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridPrinter.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace fl::partners {

namespace {
// Display format that addColumns gives to every column named in its amounts list, hidden columns
// included.
const QString kAmount = QStringLiteral(",0.00;-,0.00");
// Shown by both writing windows, the legal-person correction and the public-entity update, when
// the session lacks the add-partner right.
const QString kNoRight = QStringLiteral("Nu aveti dreptul de a adauga sau modifica parteneri.");

// Shared grid set-up: pick-only, no appending or deleting, Cancel hidden, case-insensitive filter.
// The grid and its view get fixed object names, and addColumns prefixes each column's object name
// with the view's name.
fl::DataGrid* reportGrid(QWidget* parent, fl::Dataset* ds) {
    auto* g = new fl::DataGrid(parent);
    g->setObjectName(QStringLiteral("cxGrid1"));
    g->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    g->setDataset(ds);
    g->filter().setCaseInsensitive(true);
    g->setPickOnly(true);
    g->setAppendingAllowed(false);
    g->setDeletingAllowed(false);
    g->navigator()->setButtonVisible(fl::GridNavigator::Cancel, false);
    return g;
}
} // namespace

// ---- one partner's report ----------------------------------------------------------------------

PartnerReportForm::PartnerReportForm(const QString& name, const QString& datasetName, QWidget* parent)
    : fl::Form(parent), ds(&dmQuv->pgConn, datasetName, this) {
    // The window's object name and title are both the registry name it was built for; the dataset
    // is read-only because reports only display rows.
    setObjectName(name);
    setWindowTitle(name);
    ds.setReadOnly(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_top = new QWidget(this);
    m_top->setLayout(new QHBoxLayout);
    m_top->layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden here; only a subclass that puts controls into it shows it, as TfrmRestIncPlCrt does.
    m_top->hide();
    lay->addWidget(m_top);
    m_grid = reportGrid(this, &ds);
    m_grid->setFooterVisible(true);
    m_grid->setGroupByBoxVisible(true);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cxButton3"));
    m_print->setAutoDefault(false);
    // Print, like every button in this file, runs through fl::runAction with this window.
    connect(m_print, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { print(); }); });
    bottom->addWidget(m_print);
    m_export = new fl::GridExportPair(m_grid, this);
    bottom->addWidget(m_export, 1);
    lay->addLayout(bottom);
    resize(1100, 600);
}

// Prints the grid through a dialog, titled with the window's object name.
void PartnerReportForm::print() { fl::GridPrinter::printWithDialog(*m_grid, objectName(), this); }

// The partner comes from the context's "partener" value; a missing value becomes an empty string.
// load is the subclass's own, so a report fills only when opened through a context.
void PartnerReportForm::formContext(const fl::OpenContext& context) {
    m_partner = context.value(QStringLiteral("partener")).toString();
    fl::BusyCursor busy;
    load();
}

// Adds visible fields first, then hidden ones; hidden fields are still added as columns, only not
// shown. A caption defaults to the field name: in the products report cant_livrat is shown as
// "livrat" while articol keeps "articol".
void PartnerReportForm::addColumns(const QStringList& visible, const QStringList& hidden, const QStringList& amounts,
                                   const QHash<QString, QString>& captions) {
    for (const QString& f : visible + hidden) {
        fl::GridColumn* c = m_grid->addColumn(f, captions.value(f, f));
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + f);
        c->readOnly = true;
        c->visible = visible.contains(f);
        if (amounts.contains(f)) c->format = fl::DisplayFormat(kAmount);
    }
}

// ---- open balance ------------------------------------------------------------------------------

TfrmRestIncPlCrt::TfrmRestIncPlCrt(QWidget* parent) : PartnerReportForm(QStringLiteral("frmRestIncPlCrt"), QStringLiteral("dsView_doc_com_rest_curent"), parent) {
    // Besides the SQL, this report fills the top strip with a reference currency box, its "..."
    // picker, a rate box and the Cauta button.
    ds.setSql(restIncPlCrtSql());
    auto* row = static_cast<QHBoxLayout*>(top()->layout());
    row->addWidget(new QLabel(QStringLiteral("MonedaReferinta"), top()));
    Edit2 = new QLineEdit(top());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(70);
    row->addWidget(Edit2);
    auto* pick = new QToolButton(top());
    pick->setObjectName(QStringLiteral("Button1"));
    pick->setText(QStringLiteral("..."));
    connect(pick, &QToolButton::clicked, this, [this] { fl::runAction(this, [this] { pickCurrency(); }); });
    row->addWidget(pick);
    row->addWidget(new QLabel(QStringLiteral("CursReferinta"), top()));
    Edit3 = new QLineEdit(top());
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaximumWidth(100);
    row->addWidget(Edit3);
    auto* cautaBtn = new QPushButton(QStringLiteral("Cauta"), top());
    cautaBtn->setObjectName(QStringLiteral("cxButton1"));
    cautaBtn->setAutoDefault(false);
    connect(cautaBtn, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { cauta(); }); });
    row->addWidget(cautaBtn);
    auto* hint = new QLabel(QStringLiteral("Apasati butonul Cauta dupa ce setati moneda si cursul  de referinta dorite pentru reevaluare"), top());
    hint->setObjectName(QStringLiteral("Label3"));
    row->addWidget(hint, 1);
    // This report is the one that needs the top strip, so it is shown here.
    top()->show();
    // Some amount fields, such as val_mon_inc and val_mon_pl, are in the hidden list; they get the
    // amount format anyway.
    const QStringList amounts{"val_mon", "rest_mon_com", "val_creditare_client", "val_creditare_furnizor", "val_mon_lei",
                              "val_mon_inc_lei", "val_mon_pl_lei", "rest_mon_com_lei", "rest_mon_com_reev_lei",
                              "rest_mon_com_mon_raportare", "val_mon_inc", "val_mon_pl", "val_mon_previz", "val_mon_reducere"};
    addColumns({"partener", "conts_doc", "conta_doc", "data_doc", "data_emitere", "tip_doc", "nr_doc", "urm_incasare",
                "urm_plata", "val_mon", "rest_mon_com", "da_nu_tva_la_incasare", "moneda", "curs", "partener_punct_lucru",
                "data_scadenta", "val_creditare_client", "val_creditare_furnizor", "gr_doc", "gr_partener", "emitent",
                "an_doc", "luna_doc", "val_mon_lei", "val_mon_inc_lei", "val_mon_pl_lei", "rest_mon_com_lei",
                "curs_reevaluare", "rest_mon_com_reev_lei", "moneda_raportare", "curs_raportare",
                "rest_mon_com_mon_raportare", "an_ins_partener", "obs_txt"},
               {"val_mon_inc", "val_mon_pl", "val_mon_previz", "val_mon_reducere", "localit", "judet", "zona", "localit_pl",
                "judet_pl", "zona_pl", "comisionar", "eu_punct_lucru", "loc", "com_int", "com_int_sup", "luna",
                "data_doc_baza", "tip_doc_baza", "nr_doc_baza", "tip_dealer"},
               amounts);
}

// The boxes start at Lei and a rate of 1; the rows first shown still use the stored reference that
// load reads.
void TfrmRestIncPlCrt::formShow() {
    Edit2->setText(QStringLiteral("Lei"));
    Edit3->setText(QStringLiteral("1"));
}

// The list's menu item shows the stored reference; the boxes count from "Cauta" on.
void TfrmRestIncPlCrt::load() {
    // Reads the stored reference currency and rate, then reopens with the partner and those
    // values; closing first lets the new parameters take effect.
    const ReferenceValues stored = storedReference(dmQuv->pgConn);
    ds.close();
    ds.setParam(QStringLiteral("ppartener"), partner());
    ds.setParam(QStringLiteral("moneda_raportare"), stored.moneda);
    ds.setParam(QStringLiteral("curs_raportare"), stored.curs);
    ds.open();
}

// Checks only that a currency was typed; its text is not matched against any list before it is
// sent as moneda_raportare.
void TfrmRestIncPlCrt::cauta() {
    if (Edit2->text().isEmpty()) {
        fl::showMessage(this, QStringLiteral("Completati moneda de referinta !"));
        return;
    }
    // An empty optional from parseReferenceRate stops the search with the positive-rate message,
    // and the rows already shown stay.
    const std::optional<fl::Decimal> rate = parseReferenceRate(Edit3->text());
    if (!rate) {
        fl::showMessage(this, QStringLiteral("Completati cursul de referinta pozitiv !"));
        return;
    }
    // Reopens with the partner and the boxes' currency and rate, replacing the stored reference
    // for this view.
    fl::BusyCursor busy;
    ds.close();
    ds.setParam(QStringLiteral("ppartener"), partner());
    ds.setParam(QStringLiteral("moneda_raportare"), Edit2->text());
    ds.setParam(QStringLiteral("curs_raportare"), QVariant::fromValue(*rate));
    ds.open();
}

// Opens frmMoneda modally. A missing picker, a non-OK close or an invalid picked row leaves the
// box unchanged; otherwise the row's moneda column is copied in.
void TfrmRestIncPlCrt::pickCurrency() {
    fl::Form* picker = fl::FormRegistry::instance(QStringLiteral("frmMoneda"));
    if (!picker || picker->showModal() != fl::ModalResult::Ok) return;
    const fl::PickedRow row = picker->pickedRow();
    if (row.isValid()) Edit2->setText(row.value(QStringLiteral("moneda")).toString());
}

// ---- ledger ------------------------------------------------------------------------------------

TfrmFisaClientS::TfrmFisaClientS(QWidget* parent) : PartnerReportForm(QStringLiteral("frmFisaClientS"), QStringLiteral("dsFisaClient"), parent) {
    // Ledger columns only; nothing is hidden and three of them carry the amount format.
    ds.setSql(fisaClientSql());
    addColumns({"data_doc", "tip_doc", "nr_doc", "val_mon", "data_inc", "tip_doc_inc", "nr_doc_inc", "val_mon_inc",
                "data_sort", "sold", "sort_doc", "rand"},
               {}, {"val_mon", "val_mon_inc", "sold"});
}

// buildLedger fills the dataset itself from the connection and partner, rather than the plain
// close, parameter and open the other reports use.
void TfrmFisaClientS::load() { buildLedger(dmQuv->pgConn, partner(), ds); }

// ---- products sold -----------------------------------------------------------------------------

TfrmProduseVandute::TfrmProduseVandute(QWidget* parent)
    : PartnerReportForm(QStringLiteral("frmProduseVandute"), QStringLiteral("dsview_ed_fisamag"), parent) {
    // Products sold, with six columns renamed through the captions map and only the price
    // formatted as an amount.
    ds.setSql(produseVanduteSql());
    addColumns({"articol", "cod_art", "cant_livrat", "cant_vandut", "cant_e_retur", "cant_pe_traseu", "pret_vanz_lei",
                "proc_discont_emitent", "data_doc", "tip_doc", "nr_doc", "producator", "an_aparitie_carte", "isbn_carte",
                "proc_tva", "partener_punct_lucru", "tip", "tip_doc_fel", "gr_doc", "magazie"},
               {}, {"pret_vanz_lei"},
               {{"cant_livrat", "livrat"}, {"cant_vandut", "vandut"}, {"cant_e_retur", "retur_e"}, {"cant_pe_traseu", "pe_traseu"},
                {"pret_vanz_lei", "pret"}, {"proc_discont_emitent", "rabat"}});
}

// The only parameter is the partner.
void TfrmProduseVandute::load() {
    ds.close();
    ds.setParam(QStringLiteral("ppartener"), partner());
    ds.open();
}

// ---- legal-person flag correction --------------------------------------------------------------

TfrmCorectareDaNuPersoanaJuridica::TfrmCorectareDaNuPersoanaJuridica(QWidget* parent)
    : fl::Form(parent), dsCorectiePJ(&dmQuv->pgConn, QStringLiteral("dsCorectiePJ"), this) {
    // This window does not derive from the report base: it has its own read-only dataset, date
    // range and buttons.
    setObjectName(QStringLiteral("frmCorectareDaNuPersoanaJuridica"));
    setWindowTitle(QStringLiteral("frmCorectareDaNuPersoanaJuridica"));
    dsCorectiePJ.setSql(corectiePjSql());
    dsCorectiePJ.setReadOnly(true);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* period = new QGroupBox(QStringLiteral("Perioada"), this);
    period->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* pl = new QHBoxLayout(period);
    auto date = [&](const char* caption, const char* name) {
        pl->addWidget(new QLabel(QLatin1String(caption), period));
        auto* e = new QDateEdit(period);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        pl->addWidget(e);
        return e;
    };
    // The date helper captures the layout and group box by reference; it is called only here,
    // while both are alive.
    cxDateEdit1 = date("DataInceput", "cxDateEdit1");
    cxDateEdit2 = date("Data de sfirsit", "cxDateEdit2");
    top->addWidget(period);
    // Each tuple pairs a caption and object name with a member-function pointer, so one loop
    // builds both buttons.
    for (auto [caption, name, run] : {std::tuple{"Cauta", "cxButton1", &TfrmCorectareDaNuPersoanaJuridica::cauta},
                                      std::tuple{"Modifica", "cxButton2", &TfrmCorectareDaNuPersoanaJuridica::modifica}}) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        // The pointer is captured by value and called on this window when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, run] { fl::runAction(this, [this, run] { (this->*run)(); }); });
        top->addWidget(b);
    }
    top->addStretch(1);
    lay->addLayout(top);
    m_grid = reportGrid(this, &dsCorectiePJ);
    m_grid->setGridStyleSheet(QStringLiteral("GridTableViewStyleSheetDevExpress"));
    m_grid->setFilterRowVisible(true);
    // Extended row selection lets several partners be chosen at once for modifica.
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const char* f : {"partener", "cod_cci", "da_nu_persoana_juridica"}) {
        fl::GridColumn* c = m_grid->addColumn(QLatin1String(f));
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(f));
        c->readOnly = true;
    }
    lay->addWidget(m_grid, 1);
    resize(700, 500);
}

// The range starts at the session's closing date, or the edit's minimum date when there is none,
// and ends today.
void TfrmCorectareDaNuPersoanaJuridica::formShow() {
    const QDate co = dmQuv->session().closingDate;
    cxDateEdit1->setDate(co.isValid() ? co : cxDateEdit1->minimumDate());
    cxDateEdit2->setDate(QDate::currentDate());
}

// findLegalPersonCandidates fills dsCorectiePJ for the chosen range; only a fl::DbError is handled
// here, any other exception goes back to runAction.
void TfrmCorectareDaNuPersoanaJuridica::cauta() {
    fl::BusyCursor busy;
    try {
        findLegalPersonCandidates(dmQuv->pgConn, cxDateEdit1->date(), cxDateEdit2->date(), dsCorectiePJ);
    } catch (const fl::DbError& e) {
        // an earlier run's candidates must not pass for this one's
        dsCorectiePJ.close();
        fl::showError(this, QStringLiteral("Eroare") + e.message());
    }
}

// Returns nothing while the dataset is closed. View rows are mapped through the model to dataset
// rows, since filtering changes their order, and a negative mapping is skipped.
QStringList TfrmCorectareDaNuPersoanaJuridica::selectedPartners() const {
    QStringList out;
    if (!dsCorectiePJ.isOpen()) return out;
    const int pos = dsCorectiePJ.fieldIndex(QStringLiteral("partener"));
    for (const QModelIndex& i : m_grid->view()->selectionModel()->selectedRows()) {
        const int row = m_grid->model()->datasetRow(i.row());
        if (row >= 0) out << dsCorectiePJ.valueAt(row, pos).toString();
    }
    return out;
}

// Needs the add-partner right, at least one selected row and a Yes to the question before any
// partner is changed.
void TfrmCorectareDaNuPersoanaJuridica::modifica() {
    if (!dmQuv->session().rights.addPartner) {
        fl::showMessage(this, kNoRight);
        return;
    }
    const QStringList partners = selectedPartners();
    if (partners.isEmpty()) {
        fl::showMessage(this, QStringLiteral("Nu ati selectat niciun partener."));
        return;
    }
    if (fl::askQuestion(this, QStringLiteral("Sigur doriti updatarea da_nu_persoana_juridica la randurile selectate?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The result is declared outside the block so the busy cursor ends before any message is
    // shown.
    FlagCorrection r;
    {
        fl::BusyCursor busy;
        r = clearLegalPersonFlag(dmQuv->pgConn, partners);
    }
    // An empty failedPartner means every selected partner was updated; otherwise the message names
    // the failing partner, its error and how many were updated before it.
    if (r.failedPartner.isEmpty())
        fl::showMessage(this, QStringLiteral("S-a updatat da_nu_persoana_juridica pentru partenerii selectati!"));
    else
        fl::showError(this, QStringLiteral("Eroare:  %1 %2\nParteneri actualizati inainte de eroare: %3.")
                                .arg(r.failedPartner, r.error)
                                .arg(r.updated));
    // Requeried so the grid shows the candidates left after the change, whether it succeeded or
    // failed.
    if (dsCorectiePJ.isOpen()) dsCorectiePJ.requery();
}

// ---- public entities ---------------------------------------------------------------------------

TfrmEntitatiPublice::TfrmEntitatiPublice(QWidget* parent)
    : fl::Form(parent), dsAnafEntitatiPublice(&dmQuv->pgConn, QStringLiteral("dsAnafEntitatiPublice"), this) {
    // The public-entity list with a button that writes its da_nu_bugetar flags into the partner
    // table.
    setObjectName(QStringLiteral("frmEntitatiPublice"));
    setWindowTitle(QStringLiteral("frmEntitatiPublice"));
    dsAnafEntitatiPublice.setSql(entitatiPubliceSql());
    dsAnafEntitatiPublice.setReadOnly(true);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Entitati publice"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    top->addWidget(Label1, 1);
    // The label is given listPage as a function rather than a fixed address.
    auto* link = new fl::WebLinkLabel(QStringLiteral("Lista entitatilor publice (ANAF)"), [] { return listPage(); }, this);
    link->setObjectName(QStringLiteral("Label2"));
    top->addWidget(link);
    lay->addLayout(top);
    m_grid = reportGrid(this, &dsAnafEntitatiPublice);
    m_grid->setFilterRowVisible(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setGoToNextCellOnEnter(true);
    for (const char* f : {"cif", "partener", "da_nu_bugetar"}) {
        fl::GridColumn* c = m_grid->addColumn(QLatin1String(f));
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + QLatin1String(f));
        c->readOnly = true;
    }
    lay->addWidget(m_grid, 1);
    m_update = new QPushButton(QStringLiteral("Actualizare da_nu_bugetar in tabela partener"), this);
    m_update->setObjectName(QStringLiteral("cxButton1"));
    m_update->setAutoDefault(false);
    connect(m_update, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { actualizare(); }); });
    lay->addWidget(m_update, 0, Qt::AlignLeft);
    resize(700, 560);
}

// The page is looked up through fl::settingPage under the links/anaf_public_entities key, with a
// built-in address as its second argument.
QUrl TfrmEntitatiPublice::listPage() {
    return fl::settingPage(QStringLiteral("links/anaf_public_entities"),
                           QStringLiteral("https://www.anaf.ro/anaf/extranet/EXECUTIEBUGETARA/alte_rapoarte/alte_rapoarte2"));
}

// The list is read through the main connection, and the conn parameter is derived from the central
// connection's parameters.
void TfrmEntitatiPublice::formShow() {
    dsAnafEntitatiPublice.close();
    dsAnafEntitatiPublice.setParam(QStringLiteral("conn"), centralConnInfo(dmQuv->pgConQuvGen.params()));
    dsAnafEntitatiPublice.open();
    // The publication date is read from the current row; with no rows it counts as missing.
    const QVariant published = dsAnafEntitatiPublice.isEmpty() ? QVariant() : dsAnafEntitatiPublice.value(QStringLiteral("data_publicare"));
    // Closing the dataset on a missing date is what makes actualizare refuse to run later, since
    // it checks isOpen.
    if (published.isNull()) {
        dsAnafEntitatiPublice.close();
        Label1->setText(QStringLiteral("Data publicare necompletata, contactati QUV."));
        return;
    }
    Label1->setText(QStringLiteral("Entitati publice la data ") + published.toDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// Needs the add-partner right and an open list, that is, a publication date found by formShow.
void TfrmEntitatiPublice::actualizare() {
    if (!dmQuv->session().rights.addPartner) {
        fl::showMessage(this, kNoRight);
        return;
    }
    if (!dsAnafEntitatiPublice.isOpen()) {
        fl::showMessage(this, QStringLiteral("Data publicare necompletata, contactati QUV."));
        return;
    }
    {
        fl::BusyCursor busy;
        // The update gets the same conn parameter as the list, so it works from the same central
        // data.
        fl::SqlCommand update(&dmQuv->pgConn, updateDaNuBugetarSql());
        update.setParam(QStringLiteral("conn"), centralConnInfo(dmQuv->pgConQuvGen.params()));
        update.exec();
        // Requeried so the grid shows the list again after the partners were changed.
        dsAnafEntitatiPublice.requery();
    }
    // Shown only after the block ends, so the busy cursor is gone first; an exception from exec
    // skips it.
    fl::showMessage(this, QStringLiteral("Partenerii au fost actualizati."));
}

// ---- commission rates --------------------------------------------------------------------------

const fl::nom::Descriptor TfrmComisNrZileInt{
    .form = "TfrmComisNrZileInt", .caption = "frmComisNrZileInt",
    .table = "comis_nr_zile_int", .key = {"nr_zile_int"},
    .sql = {"select * ", "from comis_nr_zile_int ", "order by nr_zile_int", ";"},
    .columns = {{.field = "nr_zile_int", .required = true}, {.field = "proc_comis"},
                {.field = "discontinued"}},
    .showing = fl::Showing::R, .activation = fl::Activation::N, .ci = true, .fr = true,
    .ok = {.shown = false},
    .hooks = {.afterPost = [](fl::nom::NomenclatureForm& f) { f.dataset().requery(); }},
};

} // namespace fl::partners
