/*
 * Builds the editor of the one company row of table eu from kFields, each entry becoming a check
 * box or an edit in one of six group boxes, laid out in two columns above a full-width box of
 * switches. Fields named in lookups() get an ellipsis, and with wholeField a click on the editor
 * as well, both leading to runPick. Bottom buttons open satellite forms or toggle gbReges, a
 * floating panel of combos fed by one dataset per REGES table. A post that changes cod_cci reopens
 * dmQuv->dsEuPg, and formActivate warns of an unposted row only when focus comes back from a
 * window this form did not open.
 */
#include "TfrmEu.h"

#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/DbLookupControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace fl::nom {

namespace {

// The group box a field lands in; buildUi gives each value its own grid and places the boxes by
// value.
enum class Box { Identity, Address, Fiscal, Administration, Switches, Payroll };

// One editor: caption is the label, the check box text and the name passed with a required column;
// check picks a check box over an edit, hint becomes the tooltip, and required registers the
// column with the dataset.
struct Field {
    const char* column;
    const char* caption;
    Box box;
    bool check = false;
    const char* hint = nullptr;
    bool required = false;
};

// The form's editors in their order. Captions and hints are the form's own texts.
const Field kFields[] = {
    {"eu", "", Box::Identity},
    {"tip_societate", "TipSocietate", Box::Identity},
    {"data_incep_activitate", "DataInceputActivitate", Box::Identity, false, nullptr, true},
    {"cod_caen", "CodCaen", Box::Identity},
    {"tip_contabilitate", "TipContabilitate", Box::Identity, false, nullptr, true},
    {"eu_sediu", "Sediu", Box::Address},
    {"localit", "Localitate", Box::Address, false, nullptr, true},
    {"cod_siruta", "SIRUTA", Box::Address},
    {"cod_postal_adresa", "CodPostal", Box::Address},
    {"strada", "Strada", Box::Address},
    {"nr_strada", "NrStrada", Box::Address},
    {"bloc", "Bloc", Box::Address},
    {"scara", "Scara", Box::Address},
    {"etaj", "Etaj", Box::Address},
    {"apt", "Ap", Box::Address},
    {"sector", "Sector", Box::Address},
    {"adresa", "Adresa", Box::Address, false, nullptr, true},
    {"telefon", "Telefon", Box::Address},
    {"fax", "Fax", Box::Address},
    {"email_adr", "Email", Box::Address},
    {"web_adr", "WebAdresa", Box::Address},
    {"cod_cci", "CodFiscal", Box::Fiscal, false, nullptr, true},
    {"atribut_fiscal", "AtributFiscal", Box::Fiscal},
    {"cnp_a", "CNP_a", Box::Fiscal},
    {"nr_autorizatie_alcool", "NrAutorizatieAlcool", Box::Fiscal},
    {"reg_comert_nr_ord", "RegistrulComertului", Box::Fiscal},
    {"reg_comert_jud", "CodJ", Box::Fiscal},
    {"reg_comert_nr", "Numar", Box::Fiscal},
    {"reg_comert_data", "Data", Box::Fiscal},
    {"tip_administrare_soc", "TipAdministrare", Box::Administration},
    {"capital_social", "CapitalSocial", Box::Administration},
    {"proc_deductibilitate", "ProcentDeductibilitatePFA", Box::Administration},
    {"trezoreria", "Trezoreria", Box::Administration},
    {"trezoreria_cont", "ContTrezorerie", Box::Administration},
    {"proc_impozit_profit", "ProcentDeImpozitPeProfit", Box::Administration},
    {"data_gen_fact", "DataUltimeiGenerariFacturiServicii", Box::Administration, false,
     "data ultimei generari de factui din contractele de servicii"},
    {"proc_penaliz_intirziere", "ProcentPenalizareIntarziere", Box::Administration},
    {"metoda_stoc", "MetodaScaderiiDinStoc", Box::Administration, false, nullptr, true},
    {"val_limita_casa_lei", "PlafonCasaLei", Box::Administration},
    {"da_nu_fact_pe_calc", "da_nu_fact_pe_calc", Box::Switches, true, "da/nu emitere facturi pe calculator", true},
    {"da_nu_list_fact_pr_ctl", "da_nu_list_fact_pr_ctl", Box::Switches, true, "da/nu listare facturi cu pret controlat", true},
    {"da_nu_fact_autocopy", "da_nu_fact_autocopy", Box::Switches, true, "da /nu listare factura client pe formular preimprimat", true},
    {"da_nu_aviz_autocopy", "da_nu_aviz_autocopy", Box::Switches, true, "da/nu listare aviz de expeditie pe formular preimprimat", true},
    {"da_nu_list_fact_neop_stoc", "da_nu_list_fact_neop_stoc", Box::Switches, true, "da / nu listare factura neoperata in stoc", true},
    {"da_nu_bon_pe_calc", "da_nu_bon_pe_calc", Box::Switches, true, "da/nu emitere bon consum pe calculator", true},
    {"da_nu_politica_pret_punct_lucru", "politica_pret_punct_lucru", Box::Switches, true, nullptr, true},
    {"da_nu_impozit_profit", "da_nu_impozit_profit", Box::Switches, true, nullptr, true},
    {"pret_fact_cl_cu_tva", "pret_fact_cl_cu_tva", Box::Switches, true, "da/nu pret cu TVA pentru factura client", true},
    {"pret_nir_cu_tva", "pret_nir_cu_tva", Box::Switches, true, "da/nu pret cu TVA pentru NIR", true},
    {"pret_cmd_client_cu_tva", "pret_cmd_client_cu_tva", Box::Switches, true, "da/nu pretul cu TVA pentru comenzi client", true},
    {"da_nu_platitor_tva_in_vama", "platitor_tva_in_vama", Box::Switches, true},
    {"da_nu_autoinchidere_cmd_client", "da_nu_autoinchidere_cmd_client", Box::Switches, true,
     "da/nu autoinchidere comanda client dupa emitere factura", true},
    {"da_nu_autoinchidere_cmd_furn", "da_nu_autoinchidere_cmd_furn", Box::Switches, true, "da/nu autoinchidere comanda furnizor", true},
    {"da_nu_rezervare_stoc", "da_nu_rezervare_stoc", Box::Switches, true, "da/nu rezervare stoc", true},
    {"da_nu_tva_neexigibil", "da_nu_tva_neexigibil", Box::Switches, true, "da / nu tva neexigibil la garantii", true},
    {"da_nu_nota_c_fara_restrictie", "restrictie_nota_contabila", Box::Switches, true, "da / nu emitere nota contabila fara restrictii", true},
    {"da_nu_nevoi_firma", "da_nu_nevoi_firma", Box::Switches, true, "da / nu nevoi firma implicit pe pozitii facturi furnizori", true},
    {"da_nu_cmd_pe_extrasb", "da_nu_cmd_pe_factura", Box::Switches, true, nullptr, true},
    {"da_nu_b_casa_articol", "da/nu prezentare nomenclator la POS", Box::Switches, true, "da/nu prezentare toate articolele la POS", true},
    {"da_nu_b_casa_stoc", "da/nu prezentare stoc la POS ", Box::Switches, true, "da/nu afisare stoc curent la POS", true},
    {"da_nu_scadere_stoc_in_viitor", "scadere_stoc_in_viitor", Box::Switches, true, "da/nu scadere stoc din intrari ulterioare iesirilor", true},
    {"da_nu_contare_avz_c", "da_nu_contare_avz_c", Box::Switches, true, nullptr, true},
    {"da_nu_contare_nirad", "da_nu_contare_nirad", Box::Switches, true, nullptr, true},
    {"eu_cui", "CUI", Box::Payroll},
    {"eu_cif", "CIF", Box::Payroll},
    {"reges_cod_forma_organizare", "RegesOrg", Box::Payroll},
    {"reges_cod_tip_societate", "RegesSoc", Box::Payroll},
    {"reges_cod_forma_proprietate", "RegesProp", Box::Payroll},
    {"reges_cod_forma_juridica", "RegesJuridic", Box::Payroll},
    {"formula_calcul_co", "FormulaCalculCO", Box::Payroll},
    {"formula_calcul_avans_q", "FormulaCalculAvansChenzinal", Box::Payroll},
    {"casa_asig_sanatate", "CasaDeAsigurari", Box::Payroll},
    {"da_nu_modif_ore_prez", "ModifOrePrez", Box::Payroll, true},
    {"data_avans", "DataAvans", Box::Payroll},
    {"proc_avans_co", "ProcAvansCo", Box::Payroll},
    {"proc_avans", "ProcAvans", Box::Payroll},
    {"nr_insp_munca", "NrInspMunca", Box::Payroll},
    {"norma", "Norma", Box::Payroll, false, nullptr, true},
    {"da_nu_dimin_avans_cu_ret", "DiminAvansCuRet", Box::Payroll, true},
    {"data_lichidare", "DataLichidare", Box::Payroll},
    {"proc_diminuare_bugetari", "ProcDiminuareBugetari ", Box::Payroll},
    {"nr_pers_hand_suta_ang", "NrPersHandSuta", Box::Payroll},
    {"data_denominare", "DataTina", Box::Payroll, false, "Data Maximala Import Tina", true},
};

// A column of eu edited by a lookup combo in gbReges, its label and the table its choices come
// from. Three of these columns are also payroll edits in kFields, so the same value can be changed
// in two places bound to m_ds.
struct RegesCombo {
    const char* column;
    const char* caption;
    const char* table;
};
const RegesCombo kReges[] = {
    {"reges_cod_tip_angajator", "Cod tip angajator ", "reges_tip_angajator"},
    {"reges_cod_forma_organizare", "Cod forma organizare", "reges_forma_organizare"},
    {"reges_cod_tip_societate", "Cod tip societate", "reges_tip_societate"},
    {"reges_cod_forma_proprietate", "Cod forma proprietate", "reges_forma_proprietate"},
    {"reges_cod_act_id_pf", "Cod tip act id PF", "reges_tip_act_identitate_pf"},
};

// Only the first letter is raised, so reges_tip_angajator gives dsReges_tip_angajator.
QString datasetNameOf(const QString& table) { return QStringLiteral("ds") + table.left(1).toUpper() + table.mid(1); }

} // namespace

// Built once on first call and shared; buildUi maps each field to its entry and runPick takes the
// first match by field. Only cod_caen lacks wholeField, so its editor opens the picker from the
// ellipsis alone.
const QVector<Lookup>& TfrmEu::lookups() {
    static const QVector<Lookup> all{
        {.field = "tip_contabilitate", .picker = "frmTip_Contabilitate", .wholeField = true},
        {.field = "localit", .picker = "frmLocalitate", .wholeField = true},
        {.field = "cod_siruta", .picker = "frmSIRUTA", .asNumber = true, .wholeField = true},
        {.field = "trezoreria", .picker = "frmEu_Banca", .copy = {{"trezoreria", "banca"}, {"trezoreria_cont", "cont_banca"}},
         .wholeField = true},
        {.field = "metoda_stoc", .picker = "frmMetoda_Stoc", .wholeField = true},
        {.field = "reges_cod_forma_organizare", .picker = "frmRegesFormaOrganizare", .wholeField = true},
        {.field = "reges_cod_tip_societate", .picker = "frmRegesTipSocietate", .wholeField = true},
        {.field = "reges_cod_forma_proprietate", .picker = "frmRegesFormaProprietate", .wholeField = true},
        {.field = "formula_calcul_co", .picker = "frmFormulaCalcul_CO", .wholeField = true},
        {.field = "formula_calcul_avans_q", .picker = "frmFormulaCalcul_Avans", .wholeField = true},
        {.field = "casa_asig_sanatate", .picker = "frmCasa_asig_sanatate", .wholeField = true},
        {.field = "cod_caen", .picker = "frmcaen"},
    };
    return all;
}

TfrmEu::TfrmEu(QWidget* parent) : fl::Form(parent), m_ds(&dmQuv->pgConn, QStringLiteral("dsEu"), this) {
    setObjectName(QStringLiteral("frmEu"));
    setWindowTitle(QStringLiteral("frmEu"));
    fl::applyActivation(*this, fl::Activation::T);
    m_ds.setSql({QStringLiteral("select * from eu")});
    m_ds.setUpdateTable(QStringLiteral("eu"), {QStringLiteral("eu_id")});
    // Each required field is registered under its caption, the same text its label shows.
    for (const Field& f : kFields)
        if (f.required) m_ds.setRequired(QString::fromLatin1(f.column), QString::fromLatin1(f.caption));
    // the one row of an empty table starts with its switches off
    m_ds.onNewRecord = [](fl::Dataset& ds) {
        // The hasField test skips a switch whose column the table lacks instead of writing to a
        // missing field.
        for (const Field& f : kFields)
            if (f.check && ds.hasField(QString::fromLatin1(f.column))) ds.setValue(QString::fromLatin1(f.column), false);
    };
    m_ds.beforePost = [this](fl::Dataset& ds) {
        // The comparison runs before the post, while the original value is still held, and the
        // flag carries the answer to afterPost.
        m_codCciChanged = ds.originalValue(QStringLiteral("cod_cci")) != ds.value(QStringLiteral("cod_cci"));
    };
    // the company's CAEN list checks new codes against the session's copy of this row
    connect(&m_ds, &fl::Dataset::afterPost, this, [this] {
        if (!m_codCciChanged) return;
        // The flag is cleared before the refresh runs, so a failed refresh is not retried by a
        // later post that leaves cod_cci alone.
        m_codCciChanged = false;
        fl::runAction(this, [] {
            fl::Dataset& eu = dmQuv->dsEuPg;
            // An open copy is requeried in place; a closed one is opened instead.
            if (eu.isOpen()) eu.requery();
            else eu.open();
        });
    });
    // One list dataset per REGES table, owned by the form and named by datasetNameOf; formShow
    // opens them after m_ds.
    for (const RegesCombo& r : kReges) {
        const QString table = QString::fromLatin1(r.table);
        auto* list = new fl::Dataset(&dmQuv->pgConn, datasetNameOf(table), this);
        list->setSql({QStringLiteral("select * from ") + table});
        m_regesLists.insert(table, list);
    }
    buildUi();
    // Remembers the last focused window that is not this form's; a null window, when focus leaves
    // the application, keeps the previous one. m_lastOther is a QPointer, so a window destroyed
    // meanwhile reads back as null.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w && w != windowHandle()) m_lastOther = w;
    });
}

// Looks a button up by object name, such as cxButton5 for the configuration text dialog.
QPushButton* TfrmEu::button(const QString& name) const { return findChild<QPushButton*>(name); }

void TfrmEu::buildUi() {
    QHash<Box, QGroupBox*> boxes;
    QHash<Box, QGridLayout*> grids;
    QHash<Box, int> cells;
    // One box and grid per Box value; only Payroll gets a title.
    for (Box b : {Box::Identity, Box::Address, Box::Fiscal, Box::Administration, Box::Switches, Box::Payroll}) {
        auto* g = new QGroupBox(b == Box::Payroll ? QStringLiteral("Informatii generale Salarii") : QString(), this);
        auto* grid = new QGridLayout(g);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        boxes.insert(b, g);
        grids.insert(b, grid);
    }
    boxes[Box::Identity]->setObjectName(QStringLiteral("gbIdentitate"));
    QHash<QString, const Lookup*> pickOf;
    for (const Lookup& l : lookups()) pickOf.insert(l.field, &l);
    // Fields per grid row; boxes not listed, Identity and Administration, take one.
    const QHash<Box, int> perRow{{Box::Address, 2}, {Box::Switches, 3}, {Box::Payroll, 2}, {Box::Fiscal, 2}};
    for (const Field& f : kFields) {
        const QString column = QString::fromLatin1(f.column), caption = QString::fromLatin1(f.caption);
        QGridLayout* grid = grids.value(f.box);
        const int per = perRow.value(f.box, 1);
        const int cell = cells[f.box]++;
        // Each field takes a label column and an editor column, hence the doubling: the fifth
        // switch, cell 4 at three per row, lands on row 1, grid column 2.
        const int row = cell / per, col = (cell % per) * 2;
        if (f.check) {
            auto* c = new fl::DbCheckBox(&m_ds, column, caption, boxes.value(f.box));
            if (f.hint) c->setToolTip(QString::fromLatin1(f.hint));
            // A check box carries its own caption, so it spans both the label and the editor
            // column.
            grid->addWidget(c, row, col, 1, 2);
            continue;
        }
        auto* ed = new fl::DbEdit(&m_ds, column);
        // a date, a code or a number reads whole however narrow its column gets
        ed->setMinimumWidth(ed->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(10)) + 12);
        if (f.hint) ed->setToolTip(QString::fromLatin1(f.hint));
        m_editors.insert(column, ed);
        QWidget* cellWidget = ed;
        if (const Lookup* l = pickOf.value(column)) {
            // a payroll code (REGES, a formula, the health fund) reads whole, some thirty letters
            if (f.box == Box::Payroll) ed->setMinimumWidth(ed->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('n'))) + 12);
            // The edit and its ellipsis share one cell widget so the grid places them as one.
            cellWidget = new QWidget;
            auto* h = new QHBoxLayout(cellWidget);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(1);
            h->addWidget(ed, 1);
            auto* dots = new QToolButton;
            dots->setText(QStringLiteral("..."));
            dots->setObjectName(QStringLiteral("btnPick_") + column);
            // column is captured by value, since the loop's string goes out of scope.
            connect(dots, &QToolButton::clicked, this, [this, column] { runPick(column); });
            h->addWidget(dots);
            // The click on the editor itself is caught in eventFilter.
            if (l->wholeField) ed->installEventFilter(this);
        }
        if (column == QLatin1String("eu")) {
            // the company's name is the top line, without a caption
            grid->addWidget(cellWidget, row, 0, 1, 2);
            continue;
        }
        auto* label = new QLabel(caption);
        label->setBuddy(ed);
        grid->addWidget(label, row, col);
        grid->addWidget(cellWidget, row, col + 1);
    }

    // Identity, address and fiscal boxes stack on the left, administration and payroll in the
    // middle, with stretches pushing them up; switches span the full width below.
    auto* left = new QVBoxLayout;
    left->addWidget(boxes[Box::Identity]);
    left->addWidget(boxes[Box::Address]);
    left->addWidget(boxes[Box::Fiscal]);
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(boxes[Box::Administration]);
    middle->addWidget(boxes[Box::Payroll]);
    middle->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->addLayout(columns, 1);
    lay->addWidget(boxes[Box::Switches]);

    auto* bottom = new QHBoxLayout;
    m_navigator = new fl::DbNavigator(&m_ds, this);
    m_navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
    // Every button but Post, Cancel and Refresh is hidden, Edit included.
    for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b)
        m_navigator->button(fl::DbNavigator::Button(b))
            ->setVisible(b == fl::DbNavigator::Post || b == fl::DbNavigator::Cancel || b == fl::DbNavigator::Refresh);
    bottom->addWidget(m_navigator);
    bottom->addStretch(1);
    // A satellite with no form is the REGES toggle; only modal satellites are registered as own
    // windows in openSatellite, so coming back from a non-modal one with a pending edit brings the
    // warning.
    struct Satellite { const char* name; const char* caption; const char* form; bool modal; };
    static const Satellite satellites[] = {
        {"cxButton1", "PuncteLucru", "frmEu_punct_lucru", false}, {"cxButton3", "CifraAfaceri", "frmEuCifraAfaceri", false},
        {"cxButton2", "Reges", nullptr, false},                    {"cxButton4", "FunctiiInFirma", "frmFunctie_tipizat", false},
        {"cxButton5", "ConfigurareQUV", "frmConfigQuvText", true}, {"cxButton6", "PRORATA", "frmEuPRORATA", false},
        {"cxButton7", "CodCAEN", "frmEu_caen", false},
    };
    for (const Satellite& s : satellites) {
        auto* b = new QPushButton(QString::fromLatin1(s.caption), this);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        if (!s.form) {
            m_regesButton = b;
            connect(b, &QPushButton::clicked, this, [this] { toggleReges(); });
            continue;
        }
        const QString form = QString::fromLatin1(s.form);
        const bool modal = s.modal;
        connect(b, &QPushButton::clicked, this, [this, form, modal] { openSatellite(form, modal); });
    }
    lay->addLayout(bottom);

    // gbReges is a child of the form outside every layout, so it floats over the fields; the
    // filled background keeps them from showing through.
    m_gbReges = new QGroupBox(QStringLiteral("Campuri REGES"), this);
    m_gbReges->setObjectName(QStringLiteral("gbReges"));
    m_gbReges->setAutoFillBackground(true);
    auto* rg = new QGridLayout(m_gbReges);
    int row = 0;
    for (const RegesCombo& r : kReges) {
        const QString column = QString::fromLatin1(r.column), table = QString::fromLatin1(r.table);
        // Each combo edits its column of m_ds with choices from its table's list dataset; the same
        // column name is passed again for the list's side.
        auto* combo = new fl::DbLookupComboBox(&m_ds, column, m_regesLists.value(table), column, m_gbReges);
        combo->setMinimumWidth(220);
        m_regesCombos.insert(column, combo);
        rg->addWidget(new QLabel(QString::fromLatin1(r.caption), m_gbReges), row, 0);
        rg->addWidget(combo, row++, 1);
    }
    // Sizing now gives the hidden panel a height that toggleReges can place it by before its first
    // showing.
    m_gbReges->adjustSize();
    m_gbReges->hide();

    resize(1180, 860);
    // Centres the window on the primary screen's available area, when there is a primary screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmEu::formShow() {
    // The panel starts hidden on every showing.
    m_gbReges->hide();
    // a change left pending at the last close is posted first; a refusal keeps it in edit
    fl::runShowing(fl::Showing::R, m_ds);
    for (const RegesCombo& r : kReges) fl::runShowing(fl::Showing::R, *m_regesLists.value(QString::fromLatin1(r.table)));
}

// True when focus returned from nothing tracked or destroyed, from a picker or dialog in
// m_ownWindows, from a message box of this form or without parent, or from a window no top-level
// widget owns; false for any other top-level widget, such as a non-modal satellite.
bool TfrmEu::cameBackFromOwnWindow() const {
    QWindow* prev = m_lastOther;
    if (!prev) return true;  // a message box that is gone
    if (m_ownWindows.contains(prev)) return true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != prev) continue;
        // this form's own message boxes
        if (qobject_cast<QMessageBox*>(w)) return w->parentWidget() == this || !w->parentWidget();
        return false;
    }
    return true;
}

void TfrmEu::formActivate() {
    const bool own = cameBackFromOwnWindow();
    // Forgets the window once it has handed focus back, so m_ownWindows does not grow, and clears
    // m_lastOther so the next activation judges afresh.
    m_ownWindows.remove(m_lastOther);
    m_lastOther = nullptr;
    // Nothing is shown when returning from an own window or when no row is in edit.
    if (own || !m_ds.isEditing()) return;
    fl::showMessage(this, fl::Form::unpostedRowMessage());
}

bool TfrmEu::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        if (auto* ed = qobject_cast<fl::DbEdit*>(watched)) {
            const QString field = ed->fieldName();
            // Queued so the press is finished before the picker opens; the event is not consumed
            // here but passed on to the base filter.
            QMetaObject::invokeMethod(this, [this, field] { runPick(field); }, Qt::QueuedConnection);
        }
    }
    return fl::Form::eventFilter(watched, e);
}

void TfrmEu::runPick(const QString& field) {
    // A field with no lookup does nothing.
    for (const Lookup& l : lookups()) {
        if (l.field != field) continue;
        fl::runAction(this, [&] {
            // A picker the registry cannot give is not registered, but pick still runs.
            if (fl::Form* picker = fl::FormRegistry::instance(l.picker)) {
                picker->winId();  // its window exists before it shows, to be known on the way back
                m_ownWindows.insert(picker->windowHandle());
            }
            pick(l, m_ds, this);
        });
        return;
    }
}

void TfrmEu::toggleReges() {
    m_gbReges->raise();
    const QPoint at = m_regesButton->mapTo(this, QPoint(0, 0));
    // Places the raised panel just above the REGES button with a 2-pixel gap: a button at y 820
    // and a panel 150 high put its top at 668.
    m_gbReges->move(at.x(), at.y() - m_gbReges->height() - 2);
    m_gbReges->setVisible(!m_gbReges->isVisible());
}

void TfrmEu::openSatellite(const QString& name, bool modal) {
    fl::runAction(this, [&] {
        if (!modal) {
            // Non-modal satellites are shown through the registry and never registered as own.
            fl::FormRegistry::show(name);
            return;
        }
        fl::Form* f = fl::FormRegistry::instance(name);
        // A form the registry cannot give aborts the action.
        if (!f) throw fl::Abort();
        // winId creates the native window, so windowHandle is set and registered as own before
        // showModal takes focus.
        f->winId();
        m_ownWindows.insert(f->windowHandle());
        f->showModal();
    });
}

} // namespace fl::nom
