/*
 * Lists every partner in an editable grid over dsPart, with three detail grids on tabs (work
 * points, contact persons, delegates) whose datasets follow dsPart's current row through a
 * :partener parameter. The constructor sets each dataset's SQL, update table and new-row defaults,
 * then buildUi lays out the filter box, the grids and the buttons. formCreate opens the master
 * before the details, so the details open already keyed to the current partner. formShow reapplies
 * the add-partner right to every dataset and grid and shows the delegates' tab only with the
 * credit-limit right; Edit and Insert open the registered frmPartDet on dsPart's current row.
 */
#include "TfrmPart.h"

#include "PartnerLookups.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/OperatorError.h"
#include "platform/data/db/SecretColumns.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fl::partners {

namespace {

// One grid column: the dataset field it shows, its header (the field name when caption is null),
// and whether it edits through a button that calls pickFor with that field.
struct Col {
    const char* field;
    const char* caption;   // nullptr: the field's name
    bool button = false;   // lookup button
};
// The partner list's columns; cui_corect is computed by dsPart's query and made read-only in
// makeGrid, and the three button columns are resolved through partnerLookups.
const Col kMain[] = {
    {"partener", nullptr}, {"cod_cci", "CUI"}, {"cui_corect", nullptr}, {"localit", nullptr, true},
    {"da_nu_furnizor", "furnizor"}, {"da_nu_client", "client"}, {"da_nu_persoana_juridica", "persoana_juridica"},
    {"gr_partener", nullptr, true}, {"cod_partener", nullptr}, {"tara", nullptr, true}, {"discontinued", "inactiv"},
};
// Work-point columns; only localit_punct_lucru has a button, and pickFor resolves it against
// dsPunctLucru rather than dsPart.
const Col kPunctLucru[] = {
    {"partener_punct_lucru", nullptr}, {"localit_punct_lucru", nullptr, true}, {"cod_fiscal_partener_punct_lucru", nullptr},
    {"adresa_punct_lucru", nullptr}, {"strada_pl", nullptr}, {"nr_strada_pl", nullptr}, {"bloc_pl", nullptr},
    {"scara_pl", nullptr}, {"etaj_pl", nullptr}, {"apt_pl", nullptr}, {"sector_pl", nullptr},
    {"cod_postal_adresa_pl", nullptr}, {"telefon_pl", nullptr}, {"email_adr_pl", nullptr}, {"data_export", nullptr},
    {"data_import", nullptr}, {"discontinued", "inactiv"},
};
const Col kContact[] = {
    {"persoana_contact", nullptr}, {"scv", nullptr}, {"telefon", nullptr}, {"functie", nullptr}, {"email_adr", nullptr},
    {"partener_punct_lucru", nullptr}, {"data_ins", nullptr}, {"discontinued", "inactiv"},
};
const Col kDelegat[] = {
    {"nume", nullptr}, {"ci_serie", nullptr}, {"ci_nr", nullptr}, {"ci_elib", nullptr}, {"transport_mijloc", nullptr},
    {"transport_nr", nullptr}, {"parola", nullptr},
};

// Applies the nomenclature's Creation::H rule to a grid filter; formCreate uses it on the list and
// on the work-point and contact grids.
void hideInactive(fl::GridFilter& f) { fl::nom::applyCreation(fl::nom::Creation::H, f); }

// Busy for the length of an action, restored on every path.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The four datasets and the stored-procedure call all run on dmQuv's pgConn.
TfrmPart::TfrmPart(QWidget* parent)
    : fl::Form(parent),
      dsPart(&dmQuv->pgConn, QStringLiteral("dsPart"), this),
      dsPunctLucru(&dmQuv->pgConn, QStringLiteral("dsPartener_punct_lucru"), this),
      dsContact(&dmQuv->pgConn, QStringLiteral("dsPartener_contact"), this),
      dsDelegat(&dmQuv->pgConn, QStringLiteral("dsPartener_delegat"), this),
      PgStoredProc_o_cui_atribut_fiscal(&dmQuv->pgConn, QStringLiteral("PgStoredProc_o_cui_atribut_fiscal"), this) {
    setObjectName(QStringLiteral("frmPart"));
    setWindowTitle(QStringLiteral("frmPart"));
    // Read once here for the initial read-only state; formShow reads the right again on every
    // show.
    const bool mayWrite = writable();

    // cui_corect is o_gen_is_valid_cui applied to each row's cod_cci, a value computed by the
    // query; makeGrid marks its column read-only.
    dsPart.setSql({QStringLiteral("select *,"), QStringLiteral("o_gen_is_valid_cui(cod_cci) as cui_corect "),
                   QStringLiteral("from partener"), QStringLiteral("order by partener"), QStringLiteral(";")});
    // Writes go to table partener, keyed by the partener column, which is the name itself.
    dsPart.setUpdateTable(QStringLiteral("partener"), {QStringLiteral("partener")});
    dsPart.setReadOnly(!mayWrite);
    // A new partner starts active, dated today and in Lei.
    dsPart.onNewRecord = [](fl::Dataset& ds) {
        ds.setValue(QStringLiteral("discontinued"), false);
        ds.setValue(QStringLiteral("data_ins"), QDate::currentDate());
        ds.setValue(QStringLiteral("moneda_default"), QStringLiteral("Lei"));
    };

    // Shared setup for the three detail datasets: each filters on :partener, follows the write
    // right, and a new detail row takes the master's stored key.
    const auto detail = [&](fl::Dataset& ds, const QString& table, const QStringList& keys, const QStringList& sql) {
        ds.setSql(sql);
        ds.setUpdateTable(table, keys);
        ds.setReadOnly(!mayWrite);
        ds.onNewRecord = [this](fl::Dataset& d) {
            // originalValue rather than the current value, so a detail added while the partner's
            // name is being edited still points at the stored partner row.
            d.setValue(QStringLiteral("partener"), dsPart.originalValue(QStringLiteral("partener")));
        };
    };
    // Work points are keyed by partner plus work-point name, so the same name may repeat under
    // different partners.
    detail(dsPunctLucru, QStringLiteral("partener_punct_lucru"),
           {QStringLiteral("partener"), QStringLiteral("partener_punct_lucru")},
           {QStringLiteral("select *"), QStringLiteral("from partener_punct_lucru"), QStringLiteral("where partener = :partener"),
            QStringLiteral("order by partener_punct_lucru")});
    detail(dsContact, QStringLiteral("partener_contact"), {QStringLiteral("partener_contact_id")},
           {QStringLiteral("select *"), QStringLiteral("from partener_contact"), QStringLiteral("where partener = :partener"),
            QStringLiteral("order by persoana_contact")});
    // ordered by name, as every other window on the delegates
    detail(dsDelegat, QStringLiteral("partener_delegat"), {QStringLiteral("partener_delegat")},
           {QStringLiteral("select * "), QStringLiteral("from partener_delegat"), QStringLiteral("where partener = :partener"),
            QStringLiteral("order by nume")});

    // A read-only call that splits a typed fiscal code; splitCode closes and reopens it for each
    // code.
    PgStoredProc_o_cui_atribut_fiscal.setSql({QStringLiteral("SELECT * FROM o_cui_atribut_fiscal(:pcuiatributfiscal)")});
    PgStoredProc_o_cui_atribut_fiscal.setReadOnly(true);
    buildUi();
}

// Writing partners follows only the session's addPartner right; formShow and insert read it again
// each time.
bool TfrmPart::writable() const { return dmQuv->session().rights.addPartner; }

// Both names yield the same object, since dsouPart returns dsPart; any other name gets nullptr.
fl::Dataset* TfrmPart::sharedDataset(const QString& name) {
    if (name == QLatin1String("dsPart") || name == QLatin1String("dsouPart")) return &dsPart;
    return nullptr;
}

void TfrmPart::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* filterBox = new QGroupBox(QStringLiteral(" Filtru "), this);
    filterBox->setObjectName(QStringLiteral("cxGroupBox1"));
    auto* fb = new QHBoxLayout(filterBox);
    m_filterCombo = new QComboBox(filterBox);
    m_filterCombo->setObjectName(QStringLiteral("cxComboBox1"));
    m_filterCombo->addItems({QStringLiteral("partener"), QStringLiteral("cod_cci"), QStringLiteral("localit"),
                             QStringLiteral("gr_partener"), QStringLiteral("cod_partener")});
    m_filterText = new QLineEdit(filterBox);
    m_filterText->setObjectName(QStringLiteral("cxTextEdit1"));
    fb->addWidget(m_filterCombo);
    fb->addWidget(m_filterText, 1);
    // Changing either the field or the text rebuilds the single filter item at once, so the list
    // narrows while typing.
    connect(m_filterCombo, &QComboBox::currentTextChanged, this, [this] { applyFilterBox(); });
    connect(m_filterText, &QLineEdit::textChanged, this, [this] { applyFilterBox(); });
    root->addWidget(filterBox);

    // Builds one grid from a Col table: headers default to field names, columns on secret fields
    // of the dataset's update table are flagged, and appending follows the write right as read at
    // build time.
    const auto makeGrid = [this](fl::Dataset* ds, const QString& name, const Col* cols, size_t n) {
        auto* g = new fl::DataGrid(this);
        g->setObjectName(name);
        g->setDataset(ds);
        for (size_t i = 0; i < n; ++i) {
            const QString field = QString::fromLatin1(cols[i].field);
            fl::GridColumn* c = g->addColumn(field, cols[i].caption ? QString::fromLatin1(cols[i].caption) : field);
            c->setObjectName(name + field);
            c->secret = fl::isSecretColumn(ds->updateTable(), field);
            if (field == QLatin1String("cui_corect")) c->readOnly = true;
            if (cols[i].button) {
                c->editor = fl::GridColumn::Editor::ButtonEdit;
                // field is captured by value for each column, so every button reports its own
                // field to pickFor.
                connect(c, &fl::GridColumn::buttonClicked, this, [this, field] { pickFor(field); });
            }
        }
        g->filter().setCaseInsensitive(true);
        g->setGroupByBoxVisible(false);
        g->setAppendingAllowed(writable());
        return g;
    };
    m_grid = makeGrid(&dsPart, QStringLiteral("cxGrid1DBTableView1"), kMain, std::size(kMain));
    m_grid->setFilterRowVisible(true);
    m_grid->column(QStringLiteral("partener"))->width = 280;
    root->addWidget(m_grid, 3);

    m_tabs = new QTabWidget(this);
    m_tabs->setTabPosition(QTabWidget::West);
    // every tab within reach on the strip: the window keeps the strip's height rather than arrows
    m_tabs->setUsesScrollButtons(false);
    // m_details keeps each grid under its caption even after formShow removes the delegates' tab,
    // so the tab can be added back later.
    const auto addTab = [this](fl::DataGrid* g, const QString& caption) {
        m_details.insert(caption, g);
        m_tabs->addTab(g, caption);
    };
    addTab(makeGrid(&dsPunctLucru, QStringLiteral("cxGrid1DBTableView2"), kPunctLucru, std::size(kPunctLucru)),
           QStringLiteral("Puncte de lucru"));
    addTab(makeGrid(&dsContact, QStringLiteral("cxGrid1DBTableView3"), kContact, std::size(kContact)),
           QStringLiteral("Persoane de contact"));
    addTab(makeGrid(&dsDelegat, QStringLiteral("cxGrid1DBTableView4"), kDelegat, std::size(kDelegat)),
           QStringLiteral("Delegati"));
    root->addWidget(m_tabs, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    // Each button's action runs through fl::runAction; autoDefault is turned off below so none
    // becomes the default button that Enter would press.
    const QList<QPair<QString, std::function<void()>>> buttons = {
        {QStringLiteral("Ok"), [this] { pickOk(); }},
        {QStringLiteral("Edit"), [this] { edit(); }},
        {QStringLiteral("Insert"), [this] { insert(); }},
    };
    for (const auto& [caption, run] : buttons) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, run = run] { fl::runAction(this, run); });
        m_buttons.insert(caption, b);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    // the details follow the list's current row
    connect(&dsPart, &fl::Dataset::currentRowChanged, this, [this] { fl::runAction(this, [this] { followMaster(); }); });
    connect(&dsPart, &fl::Dataset::rowsReset, this, [this] { fl::runAction(this, [this] { followMaster(); }); });
    connect(&dsPart, &fl::Dataset::afterPost, this, [this] { fl::runAction(this, [this] { followMaster(); }); });
    resize(1100, 700);
}

// Sets each detail dataset's :partener to the master's stored key and requeries it. Example:
// moving from partner A to B posts any half-entered work point of A, drops other unposted detail
// edits, then loads B's rows; a detail already keyed to B and open is left alone. A closed, empty
// or inserting master gives a null key, so the details show nothing.
void TfrmPart::followMaster() {
    // a new row has no stored key yet: its details are none
    const QVariant key = dsPart.isOpen() && !dsPart.isEmpty() && dsPart.state() != fl::Dataset::State::Insert
                             ? dsPart.originalValue(QStringLiteral("partener"))
                             : QVariant();
    for (fl::Dataset* d : {&dsPunctLucru, &dsContact, &dsDelegat}) {
        if (d->param(QStringLiteral("partener")) == key && d->isOpen()) continue;
        // Posting before cancel saves a finished row under the partner it was entered for; the
        // cancel then drops whatever edit is left.
        if (d->hasPendingRow()) d->post();
        d->cancel();
        d->setParam(QStringLiteral("partener"), key);
        // Closed datasets still receive the key, so when formCreate opens them later they load the
        // current partner's rows.
        if (d->isOpen()) d->requery();
    }
}

// Replaces the filter box's single item with a prefix match. Example: field localit and text Bra
// give localit LIKE 'Bra%'; empty text gives '%'.
void TfrmPart::applyFilterBox() {
    fl::GridFilter& f = m_grid->filter();
    fl::GridFilter::Guard g(f);
    if (m_filterItem) f.remove(m_filterItem);
    // 0 marks that no item is held, which is also the starting value.
    m_filterItem = 0;
    fl::FilterItem it;
    it.field = m_filterCombo->currentText();
    it.op = fl::FilterOp::Like;
    it.value = m_filterText->text() + QLatin1Char('%');
    it.displayText = it.value.toString();
    m_filterItem = f.add(it);
}

// Order matters: the master opens first and followMaster keys the still-closed details, so each
// detail opens on the current partner only.
void TfrmPart::formCreate() {
    if (!dsPart.isOpen()) dsPart.open();
    hideInactive(m_grid->filter());
    followMaster();
    dsPunctLucru.open();
    hideInactive(m_details.value(QStringLiteral("Puncte de lucru"))->filter());
    dsContact.open();
    hideInactive(m_details.value(QStringLiteral("Persoane de contact"))->filter());
    dsDelegat.open();
}

// Runs on every show, so a change of rights between two shows takes effect the next time.
void TfrmPart::formShow() {
    // what the operator may do follows his rights
    const bool mayWrite = writable();
    for (fl::Dataset* d : {&dsPart, &dsPunctLucru, &dsContact, &dsDelegat}) d->setReadOnly(!mayWrite);
    m_grid->setAppendingAllowed(mayWrite);
    for (fl::DataGrid* g : std::as_const(m_details)) g->setAppendingAllowed(mayWrite);
    // the delegates' tab is for whoever may see credit limits
    fl::DataGrid* delegates = m_details.value(QStringLiteral("Delegati"));
    // indexOf is -1 when the tab is absent; the tab is added or removed only when its presence
    // disagrees with the credit-limit right.
    const int at = m_tabs->indexOf(delegates);
    if (dmQuv->session().rights.creditLimit && at < 0) m_tabs->addTab(delegates, QStringLiteral("Delegati"));
    if (!dmQuv->session().rights.creditLimit && at >= 0) {
        m_tabs->removeTab(at);
        // removeTab does not delete the page; the grid stays in m_details for a later show and is
        // hidden meanwhile.
        delegates->hide();
    }
    m_filterText->setFocus();
}

// Refuses to close while pendingEditsMessage reports unsaved edits, showing that text to the
// operator.
bool TfrmPart::formClose() {
    if (const QString refusal = pendingEditsMessage(); !refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        return false;
    }
    return true;
}

// Opens frmPartDet on dsPart's current row; the busy cursor covers only the registry lookup and is
// gone before the modal loop, and an OperatorError raised while the detail form runs becomes a
// message.
void TfrmPart::edit() {
    // the partner the operator sees chosen: none while the filter hides every row
    fl::Form::requireRow(&dsPart);
    // std::optional lets the cursor be restored before the modal form opens rather than at scope
    // end.
    std::optional<BusyCursor> busy;
    busy.emplace();
    fl::Form* det = fl::FormRegistry::instance(QStringLiteral("frmPartDet"));
    busy.reset();
    try {
        det->showModal();
    } catch (const fl::OperatorError& e) {
        fl::showMessage(this, e.message());
    }
}

// The right is checked first; the detail form is fetched before append, so the appended row is the
// one frmPartDet opens on.
void TfrmPart::insert() {
    if (!writable()) {
        fl::showMessage(this, noRightText());
        return;
    }
    fl::Form* det = fl::FormRegistry::instance(QStringLiteral("frmPartDet"));
    dsPart.append();
    det->showModal();
}

// Work-point localities are picked from frmLocalitate into dsPunctLucru, copying localit into the
// field; every other button field is looked up in partnerLookups and written into dsPart, and a
// field with no entry does nothing.
void TfrmPart::pickFor(const QString& field) {
    fl::runAction(this, [this, field] {
        if (field == QLatin1String("localit_punct_lucru")) {
            fl::nom::pick({.field = field, .picker = QStringLiteral("frmLocalitate"), .copy = {{field, QStringLiteral("localit")}}},
                          dsPunctLucru, this);
            return;
        }
        const auto lookups = partnerLookups();
        if (const auto it = lookups.constFind(field); it != lookups.constEnd()) fl::nom::pick(*it, dsPart, this);
    });
}

// Reopens the procedure with the upper-cased code and reads its two output fields;
// TfrmPartDet::takeCode keeps the first as the fiscal attribute.
QPair<QString, QString> TfrmPart::splitCode(const QString& cuiText) {
    fl::Dataset& p = PgStoredProc_o_cui_atribut_fiscal;
    p.close();
    p.setParam(QStringLiteral("pcuiatributfiscal"), cuiText.toUpper());
    p.open();
    return {p.text(QStringLiteral("patributfiscal")), p.text(QStringLiteral("pcui"))};
}

} // namespace fl::partners
