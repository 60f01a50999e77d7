/*
 * Builds, as constant Descriptor tables, the list windows for what belongs to a partner, plus the
 * small hooks those tables plug in. Each Descriptor gives the template form its table, key, SQL
 * with named parameters, columns, pick lookups and hooks, which the form runs at create, show,
 * open, new record, post and delete. Most per-partner lists take the partner from the "partener"
 * parameter and put it into new rows with partnerFromParam. The bank list instead reads the public
 * field "partener" before open. The accounting accounts list reaches its picker TfrmConta_part
 * through accountOf, which passes a prefix and the current row's currency as picker context.
 */
#include "PartnerDetailMembers.h"

#include "TfrmPartenerForma.h"
#include "session/OperatorRights.h"
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "common/audit/HistoryAudit.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace fl::nom {

namespace {

// Used alike as column name, parameter name and public-field name, so all three must keep the same
// spelling.
const QString kPartener = QStringLiteral("partener");

// A new row belongs to the partner the window was opened for, never to whatever the edit form
// shows now.
void partnerFromParam(NomenclatureForm&, fl::Dataset& ds) { ds.setValue(kPartener, ds.param(kPartener).toString()); }

// ---- bank accounts ----

void bindBankPartner(NomenclatureForm& f) { f.dataset().setParam(QStringLiteral("pPartener"), f.publicField(kPartener).toString()); }

// Reads the public field, as bindBankPartner does before each open, so a new account belongs to
// the partner the list was loaded for; a new account starts as not the default one.
void bankNewRecord(NomenclatureForm& f, fl::Dataset& ds) {
    ds.setValue(kPartener, f.publicField(kPartener).toString());
    ds.setValue(QStringLiteral("da_nu_implicit"), false);
}

// ---- work points ----

Lookup localityFourColumns() {
    // One pick from frmlocalitate_judet_tara fills four cells; each pair is target column then
    // picker column, so adr_pl_judet takes the picker's judet and adr_pl_cod_iso_judet its
    // cod_judet.
    return {.field = "adr_pl_localitate", .picker = "frmlocalitate_judet_tara",
            .copy = {{"adr_pl_localitate", "localitate"}, {"adr_pl_cod_iso_tara", "cod_iso_tara"},
                     {"adr_pl_cod_iso_judet", "cod_judet"}, {"adr_pl_judet", "judet"}}};
}

// Shared by the one-partner work-point list and the all-partners list, so a change here reaches
// both; the four-column locality lookup comes last.
QVector<Lookup> workPointLookups() {
    return {{.field = "localit_punct_lucru", .picker = "frmLocalitate", .copy = {{"localit_punct_lucru", "localit"}}},
            {.field = "magazie_pl", .picker = "frmMagazie", .copy = {{"magazie_pl", "magazie"}}},
            {.field = "gr_partener_pl", .picker = "frmGr_Partener", .copy = {{"gr_partener_pl", "gr_partener"}}},
            localityFourColumns()};
}

// Another partner's points may sort in between: the whole list is read again.
void requeryAfterPost(NomenclatureForm& f) { f.dataset().requery(); }

// Replaces the captions of the export pair's two buttons with plain text; only the all-partners
// work-point list uses it, at create.
void exportCaptionsWithoutAccel(NomenclatureForm& f) {
    f.exportPair()->cxButton4->setText(QStringLiteral("ExportGrid"));
    f.exportPair()->cxButton5->setText(QStringLiteral("Deschide"));
}

// ---- contacts ----

// Retired contacts are hidden at every showing; the operator may remove the item.
void hideRetiredContacts(NomenclatureForm& f) {
    // Earlier filter items are cleared inside the guard's scope, so each showing starts from the
    // same filter whatever the operator left last time; applyCreation runs only after the guard
    // has gone out of scope.
    fl::GridFilter& filter = f.grid()->filter();
    {
        fl::GridFilter::Guard g(filter);
        filter.clear();
    }
    applyCreation(Creation::H, filter);
}

// The next order number follows the highest one of the partner, retired contacts included, so a
// delete never makes a number repeat.
void contactNewRecord(NomenclatureForm& f, fl::Dataset& ds) {
    // Taken from the parameter, like partnerFromParam, so the number is counted for the partner
    // the window was opened for.
    const QString partner = ds.param(kPartener).toString();
    // Example: numbers 1, 2 and 5 give 6; a partner with no contacts gives coalesce(null, 0) + 1 =
    // 1.
    QSqlQuery q = fl::runSql(*f.dataset().connection(),
                             QStringLiteral("select coalesce(max(scv), 0) + 1 from partener_contact where partener = :partener"),
                             {{kPartener, partner}});
    ds.setValue(kPartener, partner);
    // If the query returns no row at all, 1 is used, the same as for a partner without contacts.
    ds.setValue(QStringLiteral("scv"), q.next() ? q.value(0).toInt() : 1);
    // Set only on a new record, so editing a contact later keeps its first date.
    ds.setValue(QStringLiteral("data_ins"), QDate::currentDate());
}

// The picker lists every point; an item limits it to the contact's partner for this pick,
// removable like any.
QVariant contactPartner(const fl::Dataset& contacts) { return contacts.param(kPartener).toString(); }

void mailContact(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    // An unopened dataset or no current row gives an empty address, which goes through the same
    // mailtoUrl test as any other.
    const QString address = ds.isOpen() && ds.currentRow() >= 0 ? ds.text(QStringLiteral("email_adr")) : QString();
    const QString url = fl::partners::TfrmPartenerForma::mailtoUrl(address);
    // An empty URL is the refusal: the message quotes the address and the shell is not called.
    if (url.isEmpty()) {
        fl::showMessage(&f, QStringLiteral("Adresa de e-mail \"%1\" nu poate fi folosita: contine caractere nepermise.").arg(address));
        return;
    }
    // Hands the mailto URL to the desktop shell with the "open" verb, leaving the choice of mail
    // program to the system.
    fl::shellExecute(QStringLiteral("open"), url);
}

// ---- solvency notes ----

// Every save names its writer and its day.
void stampSolvencyNote(NomenclatureForm& f) {
    // The stamps are lambdas, so the operator code from dmQuv's session and the date are taken
    // when the stamp is called, not when the window is created.
    f.dataset().setStamp(QStringLiteral("emitent"), [] { return QVariant(dmQuv->session().operatorCode); });
    f.dataset().setStamp(QStringLiteral("data_ins"), [] { return QVariant(QDate::currentDate()); });
}

// ---- accounting accounts ----

// The account pick list, limited by the role's prefix and the row's currency.
Lookup accountOf(const QString& button, const QString& conts, const QString& conta, const QString& prefix) {
    // Whichever of the two cells opens the pick, both target columns are filled from the picker's
    // conts and conta, so the pair always stays matched.
    return {.field = button, .picker = "frmConta_part", .copy = {{conts, "conts"}, {conta, "conta"}},
            .prepare = [prefix](fl::Form& picker) {
                // Finds the accounts list by its registered name when the pick opens; if that
                // window is not open, the currency stays null.
                fl::Form* me = fl::FormRegistry::existing(QStringLiteral("frmPartenerConta"));
                const fl::Dataset* ds = me ? me->listDataset() : nullptr;
                // The currency is read only while a row is edited or one is current; otherwise a
                // null currency goes into the context.
                const QVariant moneda = ds && ds->isOpen() && (ds->isEditing() || ds->currentRow() >= 0)
                                            ? ds->value(QStringLiteral("moneda"))
                                            : QVariant();
                // The context keys match the names of TfrmConta_part's parameters: the prefix
                // feeds its like test, so "411%" matches every conts starting with 411. The
                // currency feeds its equality test, beside which 'Lei' accounts always show; with
                // a null currency that test is null and only 'Lei' rows remain.
                picker.takeContext({{QStringLiteral("conts"), prefix}, {QStringLiteral("moneda"), moneda}});
            }};
}

// ---- turnover history ----

const QString kTurnoverTable = QStringLiteral("partener_cifra_afaceri");

// Writes one history row for partener_cifra_afaceri with the current time, the session's operator
// code and work point, and a note built from the row's partner, date, flag and turnover.
void auditTurnover(fl::Dataset& ds, HistoryAction action) {
    const fl::Session& s = dmQuv->session();
    writeHistoryAudit(*ds.connection(), kTurnoverTable, action,
                      {.when = QDateTime::currentDateTime(), .operatorCode = s.operatorCode, .workPoint = s.workPoint,
                       .obs = partnerTurnoverAuditText(ds.text(kPartener), ds.value(QStringLiteral("data_schimbare_plafon")),
                                                       ds.value(QStringLiteral("da_nu_tva_la_incasare")),
                                                       ds.value(QStringLiteral("cifra_afaceri")))});
}

// Every saved row leaves its audit row, written in the row's own transaction.
void auditTurnoverSaves(NomenclatureForm& f) {
    fl::Dataset& ds = f.dataset();
    // Set once at create, so every later save of this window runs afterWrite's audit insert inside
    // the row's transaction.
    ds.setWritesInTransaction(true);
    // Reads the values the row has once written, so the note shows what was saved.
    ds.afterWrite = [](fl::Dataset& d) { auditTurnover(d, HistoryAction::Save); };
}

// Deletes are audited from beforeDelete, while the row's values can still be read.
void auditTurnoverDelete(NomenclatureForm&, fl::Dataset& ds) { auditTurnover(ds, HistoryAction::Delete); }

// The filter panel is a disabled line edit that showPartnerName finds again by its object name, so
// the two names must stay the same.
QWidget* partnerNameBox(NomenclatureForm& f) {
    auto* box = new QLineEdit(&f);
    box->setObjectName(QStringLiteral("cxTextEdit1"));
    box->setEnabled(false);
    return box;
}

void showPartnerName(NomenclatureForm& f) {
    // Shows the partner parameter, not a column, so it names the partner the window was opened for
    // even on an empty list; if the box is missing nothing happens.
    if (auto* box = f.findChild<QLineEdit*>(QStringLiteral("cxTextEdit1"))) box->setText(f.dataset().param(kPartener).toString());
}

} // namespace

// Example: a rest of 20 characters keeps at most 50 - 1 - 20 = 29 characters of the name, and with
// the space the note is 50 long. A rest of 49 or more leaves no name, since qMax keeps left() at
// zero, and the note is then just a space and the rest.
QString partnerTurnoverAuditText(const QString& partner, const QVariant& date, const QVariant& vatOnCollection,
                                 const QVariant& turnover) {
    const QString rest = turnoverAuditText(date, vatOnCollection, turnover);
    return partner.left(qMax(0, 50 - 1 - int(rest.size()))) + QLatin1Char(' ') + rest;
}

// The commissionAgents flag travels with the pick to frmEmitenti; the copy takes the chosen
// emitent into `field`.
Lookup commissionAgents(const QString& field) {
    return {.field = field, .picker = "frmEmitenti", .copy = {{field, "emitent"}},
            .context = {{QStringLiteral("commissionAgents"), true}}};
}

// The partner reaches this list through the public field and the pPartener parameter, not through
// the "partener" parameter as in the other lists. The partener column is kept, hidden, so new rows
// can carry it. Each committed cell goes through ibanCellCheck.
const Descriptor TfrmPartener_Banca{
    .form = "TfrmPartener_Banca", .caption = "FrmPartener_Banca", .writeRight = &fl::OperatorRights::addPartner,
    .table = "partener_banca", .key = {"partener_banca_id"},
    .sql = {"select * from partener_banca where partener = :pPartener order by partener, banca, cont_banca"},
    .publicFields = {"partener"},
    .columns = {{.field = "partener", .visible = false},
                {.field = "banca", .caption = "Banca", .width = 200},
                {.field = "cont_banca", .caption = "ContBanca", .width = 230},
                {.field = "moneda", .caption = "Moneda", .width = 70},
                {.field = "da_nu_implicit", .caption = "Implicit"},
                {.field = "data_export", .visible = false},
                {.field = "data_import", .visible = false},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::Q, .closing = Closing::C, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = {{.field = "banca", .picker = "frmBanca"}, {.field = "moneda", .picker = "frmMoneda"}},
    .newRow = NewRow::D,
    .size = {720, 380},
    .hooks = {.beforeOpen = bindBankPartner, .newRecord = bankNewRecord, .cellCommit = ibanCellCheck},
};

// The company account used with the partner comes from the own accounts the operator may see;
// both cells take the pair from the picker alone.
const Descriptor TfrmPartener_Eu_Banca{
    .form = "TfrmPartener_Eu_Banca", .caption = "frmPartener_Eu_Banca", .writeRight = &fl::OperatorRights::addPartner,
    .table = "partener_eu_banca", .key = {"partener_eu_banca_id"},
    .sql = {"select * from partener_eu_banca where partener = :partener order by partener, banca, cont_banca"},
    .parameters = {"partener"},
    .columns = {{.field = "banca", .readOnly = true, .width = 200}, {.field = "cont_banca", .readOnly = true, .width = 230}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true,
    .lookups = {{.field = "banca", .picker = "frmEu_Banca", .copy = {{"banca", "banca"}, {"cont_banca", "cont_banca"}}},
                {.field = "cont_banca", .picker = "frmEu_Banca", .copy = {{"banca", "banca"}, {"cont_banca", "cont_banca"}}}},
    .ok = {.shown = false},
    .size = {520, 320},
    .hooks = {.newRecord = partnerFromParam},
};

// Rows are keyed by partner and point name together. After each post the whole list is read again,
// and the lookups are the shared work-point ones plus the commission agents for comisionar.
const Descriptor TfrmPartener_Punct_Lucru_Partener{
    .form = "TfrmPartener_Punct_Lucru_Partener", .caption = "frmPartener_Punct_Lucru_Partener",
    .table = "partener_punct_lucru", .key = {"partener", "partener_punct_lucru"},
    .sql = {"select * from partener_punct_lucru where partener = :partener order by partener_punct_lucru"},
    .parameters = {"partener"},
    .columns = {{.field = "partener_punct_lucru", .caption = "PartenerPunctLucru", .width = 160},
                {.field = "localit_punct_lucru", .caption = "LocalitPunctLucru", .width = 110},
                {.field = "strada_pl", .caption = "StradaPunctLucru", .width = 110},
                {.field = "nr_strada_pl", .caption = "NrStradaPunctLucru"},
                {.field = "adresa_punct_lucru", .caption = "AdresaPunctLucru", .width = 160},
                {.field = "cod_postal_adresa_pl", .caption = "CodPostalPunctLucru"},
                {.field = "cod_fiscal_partener_punct_lucru", .caption = "CUI PartenerPunctLucru"},
                {.field = "gln_pl", .caption = "GLN PunctLucru"},
                {.field = "telefon_pl", .caption = "TelefonPunctLucru"},
                {.field = "email_adr_pl", .caption = "EmailPunctLucru"},
                {.field = "magazie_pl", .caption = "MagaziePunctLucru"},
                {.field = "comisionar", .caption = "Comisionar"},
                {.field = "adr_pl_localitate", .caption = "Adr PL Localitate"},
                {.field = "adr_pl_judet", .caption = "Adr PL Judet"},
                {.field = "adr_pl_cod_iso_tara", .caption = "Adr PL CodIsoTara"},
                {.field = "adr_pl_cod_iso_judet", .caption = "Adr PL CodIsoJudet"},
                {.field = "adr_pl_strada", .caption = "Adr PL Strada"},
                {.field = "adr_pl_nr_strada", .caption = "Adr PL NrStrada"},
                {.field = "adr_pl_adresa", .caption = "Adr PL Adresa", .width = 180, .multiLine = true},
                {.field = "gr_partener_pl", .caption = "GrPartenerPL"},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = workPointLookups() << commissionAgents(QStringLiteral("comisionar")),
    .exportPair = true,
    .size = {1100, 460},
    .hooks = {.newRecord = partnerFromParam, .afterPost = requeryAfterPost},
};

// Same table with no parameter, so it lists every partner's points; partener is an editable column
// picked from frmPartener, and the window is reachable from the menu by its menuCode.
const Descriptor TfrmPartener_punct_lucru{
    .form = "TfrmPartener_punct_lucru", .caption = "frmPartener_punct_lucru", .menuCode = "Partener Punct de Lucru",
    .table = "partener_punct_lucru", .key = {"partener", "partener_punct_lucru"},
    .sql = {"select * from partener_punct_lucru order by partener, partener_punct_lucru"},
    .columns = {{.field = "partener", .width = 180}, {.field = "partener_punct_lucru", .width = 150}, {.field = "gln_pl"},
                {.field = "magazie_pl"}, {.field = "localit_punct_lucru"}, {.field = "strada_pl"},
                {.field = "adresa_punct_lucru", .width = 160}, {.field = "telefon_pl"}, {.field = "email_adr_pl"},
                {.field = "cod_fiscal_partener_punct_lucru"}, {.field = "discontinued", .caption = "inactiv"},
                {.field = "nr_strada_pl"}, {.field = "bloc_pl"}, {.field = "scara_pl"}, {.field = "etaj_pl"},
                {.field = "apt_pl"}, {.field = "sector_pl"}, {.field = "cod_postal_adresa_pl"}, {.field = "data_export"},
                {.field = "data_import"}, {.field = "adr_pl_localitate"}, {.field = "adr_pl_judet"},
                {.field = "adr_pl_cod_iso_judet"}, {.field = "adr_pl_cod_iso_tara"}, {.field = "adr_pl_strada"},
                {.field = "adr_pl_nr_strada"}, {.field = "adr_pl_adresa", .width = 180, .multiLine = true},
                {.field = "orar_receptie_marfa"}, {.field = "comisionar"}, {.field = "gr_partener_pl"}},
    .creation = Creation::H, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .fr = true,
    .lookups = QVector<Lookup>{{.field = "partener", .picker = "frmPartener"}} + workPointLookups(),
    .exportPair = true,
    .size = {1180, 560},
    .hooks = {.create = exportCaptionsWithoutAccel},
};

// Rows are ordered by scv, the number contactNewRecord gives each new contact. The work-point pick
// is limited on partener by contactPartner's value, and the mail button acts on the current row.
const Descriptor TfrmPartenerContact{
    .form = "TfrmPartenerContact", .caption = "frmPartenerContact", .table = "partener_contact", .key = {"partener_contact_id"},
    .sql = {"select * ", "from partener_contact ", "where partener = :partener", "order by scv"},
    .parameters = {"partener"},
    .columns = {{.field = "scv", .width = 50}, {.field = "persoana_contact", .width = 170}, {.field = "functie", .width = 110},
                {.field = "telefon", .width = 110}, {.field = "email_adr", .width = 200},
                {.field = "partener_punct_lucru", .width = 150}, {.field = "data_ins"},
                {.field = "discontinued", .caption = "inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "partener_punct_lucru", .picker = "frmPartener_punct_lucru", .pickerFilterField = "partener",
                 .pickerFilterValue = contactPartner}},
    .buttons = {{.caption = QStringLiteral("\u2709"), .name = "btnMail", .action = mailContact, .onRow = true}},
    .size = {980, 380},
    .hooks = {.show = hideRetiredContacts, .newRecord = contactNewRecord},
};

// Delegates and FTP users keep a password the suite reads; it is typed here, never shown.
const Descriptor TfrmPartener_delegat_Partener{
    .form = "TfrmPartener_delegat_Partener", .caption = "frmPartener_delegat_Partener", .table = "partener_delegat",
    .key = {"partener_delegat"},
    .sql = {"select * ", "from partener_delegat ", "where partener = :partener ", "order by nume"},
    .parameters = {"partener"},
    .columns = {{.field = "nume", .width = 170}, {.field = "ci_serie", .width = 60}, {.field = "ci_nr", .width = 90},
                {.field = "ci_elib", .width = 120}, {.field = "transport_mijloc", .width = 120},
                {.field = "transport_nr", .width = 100}, {.field = "parola", .width = 90}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::A, .activation = Activation::T,
    .ci = true, .enterMovesToNextCell = true, .groupFooters = true,
    .ok = {.shown = false},
    .size = {860, 360},
    .hooks = {.newRecord = partnerFromParam},
};

// User names and passwords of one partner, ordered by user name; new rows get the partner from the
// parameter.
const Descriptor TfrmPartenerFtpUser{
    .form = "TfrmPartenerFtpUser", .caption = "frmPartenerFtpUser", .table = "partener_ftp_user", .key = {"partener_ftp_user_id"},
    .sql = {"select *", "from partener_ftp_user", "where partener = :partener", "order by user_name"},
    .parameters = {"partener"},
    .columns = {{.field = "user_name", .width = 220}, {.field = "user_pass", .width = 140}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .size = {480, 320},
    .hooks = {.newRecord = partnerFromParam},
};

// emitent and data_ins are filled by the stamps set at create, so their cells need no typing.
const Descriptor TfrmClienti_Nesolvabili{
    .form = "TfrmClienti_Nesolvabili", .caption = "frmClienti_Nesolvabili", .table = "clienti_nesolvabili",
    .key = {"clienti_nesolvabili_id"},
    .sql = {"select * ", "from clienti_nesolvabili", "where partener = :partener"},
    .parameters = {"partener"},
    .columns = {{.field = "obs", .caption = "Observatii", .width = 360}, {.field = "emitent", .caption = "Emitent", .width = 100},
                {.field = "data_ins", .caption = "DataInserarii"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .size = {640, 340},
    .hooks = {.create = stampSolvencyNote, .newRecord = partnerFromParam},
};

// Each role's two cells share one accountOf setup: "411%" for the client pair and "40%" for the
// furn and avzf pairs. The row's moneda limits the pick, so it is best chosen before the accounts.
const Descriptor TfrmPartenerConta{
    .form = "TfrmPartenerConta", .caption = "frmPartenerConta", .table = "part_mon_conta", .key = {"part_mon_conta_id"},
    .sql = {"select * ", "from part_mon_conta ", "where partener = :partener"},
    .parameters = {"partener"},
    .columns = {{.field = "moneda", .width = 70}, {.field = "conts_client"}, {.field = "conta_client", .width = 110},
                {.field = "conts_furn"}, {.field = "conta_furn", .width = 110}, {.field = "conts_avzf"},
                {.field = "conta_avzf", .width = 110}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .lookups = {{.field = "moneda", .picker = "frmMoneda"},
                accountOf("conts_client", "conts_client", "conta_client", "411%"),
                accountOf("conta_client", "conts_client", "conta_client", "411%"),
                accountOf("conts_furn", "conts_furn", "conta_furn", "40%"),
                accountOf("conta_furn", "conts_furn", "conta_furn", "40%"),
                accountOf("conts_avzf", "conts_avzf", "conta_avzf", "40%"),
                accountOf("conta_avzf", "conts_avzf", "conta_avzf", "40%")},
    .size = {820, 320},
    .hooks = {.newRecord = partnerFromParam},
};

// A read-only pick list: its dsConta dataset takes conts and moneda as parameters. Accounts in
// 'Lei' show whatever currency is asked for, and the list is ordered by conts then conta.
const Descriptor TfrmConta_part{
    .form = "TfrmConta_part", .caption = "frmConta_part", .table = "conta", .key = {"conts", "conta"},
    .sql = {"select * from conta  ", "where conts like :conts ", "and (moneda = :moneda or moneda = 'Lei')", "order by conts, ",
            "conta", ";"},
    .readOnly = true,
    .datasetName = "dsConta",
    .parameters = {"conts", "moneda"},
    .columns = {{.field = "conts", .caption = "Cont Sintetic"}, {.field = "conta", .caption = "Cont Analitic", .width = 100},
                {.field = "moneda", .caption = "Moneda"}, {.field = "den_conta", .caption = "Denumire Cont Analitic", .width = 260},
                {.field = "discontinued", .caption = "Inactiv"}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::T,
    .ci = true, .fr = true,
    .size = {620, 420},
};

// A partner's dated turnover and VAT-on-collection status, beside the edit form: it keeps the
// partner it was opened for until it is opened again.
const Descriptor TfrmPartenerCifraAfaceri{
    .form = "TfrmPartenerCifraAfaceri", .caption = "frmPartenerCifraAfaceri", .table = "partener_cifra_afaceri",
    .key = {"partener_cifra_afaceri_id"},
    .sql = {"select *", "from partener_cifra_afaceri", "where partener = :partener", "order by data_schimbare_plafon"},
    .parameters = {"partener"},
    .publicFields = {"frm"},
    .columns = {{.field = "data_schimbare_plafon"}, {.field = "da_nu_tva_la_incasare"}, {.field = "cifra_afaceri", .width = 120}},
    .creation = Creation::None, .showing = Showing::R, .closing = Closing::None, .activation = Activation::N,
    .filterPanel = partnerNameBox,
    .ok = {.shown = false},
    .size = {520, 380},
    .hooks = {.create = auditTurnoverSaves, .show = showPartnerName, .newRecord = partnerFromParam,
              .afterPost = requeryAfterPost, .beforeDelete = auditTurnoverDelete},
};

} // namespace fl::nom
