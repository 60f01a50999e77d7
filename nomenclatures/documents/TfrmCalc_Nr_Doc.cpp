/*
 * Sets up document numbering: a master grid of document types, and under it two tabbed grids of
 * counters, one per warehouse and one per operator. Each move, reset or post of the master calls
 * follow(), which maps the type's rule through counterGridFor to decide which counter grid opens
 * and shows; counter datasets that are already open are moved to the current type either way. All
 * three datasets get guardCounters, a lock wait plus a question before a counter is lowered within
 * the same series. Master rows cannot be inserted or deleted. New counter rows take tip_doc from
 * the master, and pending counter rows are posted before the master scrolls.
 */
#include "TfrmCalc_Nr_Doc.h"

#include "common/nomenclature/NomenclatureForm.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QDate>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fl::nom {

// The comparison is case-sensitive, so "Magazie" maps to Keep rather than Warehouse.
CounterGrid counterGridFor(const QString& rule) {
    if (rule == QLatin1String("firma")) return CounterGrid::None;
    if (rule == QLatin1String("magazie")) return CounterGrid::Warehouse;
    if (rule == QLatin1String("emitent")) return CounterGrid::Operator;
    // An empty rule and any rule not listed above both give Keep.
    return CounterGrid::Keep;
}

namespace {

// These field names are shared by the update keys, the detail query parameter and the hooks below.
const QString kTipDoc = QStringLiteral("tip_doc");
const QString kNrDoc = QStringLiteral("nr_doc");
const QString kSerieDoc = QStringLiteral("serie_doc");

// The suite moves the counters while the window shows them; a post waits only so long for a
// document in progress.
void guardCounters(fl::Dataset& ds, QWidget* window) {
    // The wait limit and its message are given to the dataset for a row that a document in
    // progress holds.
    ds.setLockWait(5000, QStringLiteral("Numaratorul este folosit acum de un document in lucru. Incercati din nou."));
    ds.beforePost = [window](fl::Dataset& d) {
        // Only an edit of an existing row is checked, so inserted rows post without the question.
        if (d.state() != fl::Dataset::State::Edit) return;
        const QVariant was = d.originalValue(kNrDoc), now = d.value(kNrDoc);
        // Example: nr_doc was 120 and is now 100 in the same series, so the question is asked. Now
        // 130 passes, and so does a null on either side.
        if (was.isNull() || now.isNull() || now.toLongLong() >= was.toLongLong()) return;
        // A lower number posts without asking when serie_doc changed in the same edit.
        if (d.value(kSerieDoc) != d.originalValue(kSerieDoc)) return;
        // No is the default button, and any answer but Yes throws fl::Abort out of the hook.
        if (fl::askQuestion(window, QStringLiteral("Numarul nou este mai mic decat cel curent: numerele deja atribuite se vor repeta. Continuati?"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            throw fl::Abort();
    };
}

// Object names are built from the grid name, for example "cxGrid2DBTableView1magazie" for the
// magazie column of cxGrid2. A null parent is allowed because addTab later gives the widget a
// parent.
fl::DataGrid* makeGrid(QWidget* parent, const QString& name, fl::Dataset* ds,
                       std::initializer_list<std::pair<const char*, const char*>> columns) {
    auto* g = new fl::DataGrid(parent);
    g->setObjectName(name);
    g->model()->setObjectName(name + QStringLiteral("DBTableView1"));
    g->setDataset(ds);
    for (const auto& [field, caption] : columns) {
        fl::GridColumn* c = g->addColumn(QString::fromLatin1(field), QString::fromLatin1(caption));
        c->setObjectName(name + QStringLiteral("DBTableView1") + QString::fromLatin1(field));
    }
    g->filter().setCaseInsensitive(true);
    return g;
}

// Each lookup pairs a column with the picker form opened from its button. The operator lookup also
// names data_ultimei_modif as its stampField.
const Lookup kRuleLookup{.field = "calc_nr_doc_regula", .picker = "frmCalc_nr_doc_regula"};
const Lookup kWarehouseLookup{.field = "magazie", .picker = "frmMagazie"};
const Lookup kOperatorLookup{.field = "emitent", .picker = "frmEmitenti", .stampField = "data_ultimei_modif"};

} // namespace

// The three datasets all run on dmQuv->pgConn.
TfrmCalc_Nr_Doc::TfrmCalc_Nr_Doc(QWidget* parent)
    : fl::Form(parent), m_master(&dmQuv->pgConn, QStringLiteral("dsTip_doc"), this),
      m_mag(&dmQuv->pgConn, QStringLiteral("dsCalc_nr_doc_mag"), this),
      m_emitent(&dmQuv->pgConn, QStringLiteral("dsCalc_nr_doc_emitent"), this) {
    setObjectName(QStringLiteral("frmCalc_Nr_Doc"));
    setWindowTitle(QStringLiteral("frmCalc_Nr_Doc"));
    fl::applyActivation(*this, fl::Activation::T);

    // Only document types with intocmire set are listed.
    m_master.setSql({QStringLiteral("select * from tip_doc where intocmire order by tip_doc")});
    m_master.setUpdateTable(QStringLiteral("tip_doc"), {kTipDoc});
    guardCounters(m_master, this);
    // document types belong to the suite
    m_master.afterInsert = [](fl::Dataset&) { throw fl::OperatorError(QStringLiteral("Nu este permisa adaugarea...!")); };
    m_master.beforeDelete = [](fl::Dataset&) { throw fl::OperatorError(QStringLiteral("Nu este permisa stergerea...!")); };
    // :tip_doc is bound by followDetail from the master's current row.
    m_mag.setSql({QStringLiteral("select * from calc_nr_doc_mag where tip_doc = :tip_doc order by magazie")});
    // Warehouse counters are keyed by type and warehouse, operator counters by type and operator.
    m_mag.setUpdateTable(QStringLiteral("calc_nr_doc_mag"), {kTipDoc, QStringLiteral("magazie")});
    guardCounters(m_mag, this);
    m_emitent.setSql({QStringLiteral("select * from calc_nr_doc_emitent where tip_doc = :tip_doc order by emitent")});
    m_emitent.setUpdateTable(QStringLiteral("calc_nr_doc_emitent"), {kTipDoc, QStringLiteral("emitent")});
    // Both fields must be filled before an operator counter row posts. onNewRecord below fills the
    // date.
    m_emitent.setRequired(QStringLiteral("emitent"), QStringLiteral("Emitent"));
    m_emitent.setRequired(QStringLiteral("data_ultimei_modif"), QStringLiteral("DataUltimeiModif"));
    guardCounters(m_emitent, this);
    // a new counter takes the current type; an operator's starts dated today
    m_mag.onNewRecord = [this](fl::Dataset& ds) { ds.setValue(kTipDoc, m_master.value(kTipDoc)); };
    m_emitent.onNewRecord = [this](fl::Dataset& ds) {
        ds.setValue(kTipDoc, m_master.value(kTipDoc));
        ds.setValue(QStringLiteral("data_ultimei_modif"), QDate::currentDate());
    };

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* split = new QSplitter(Qt::Vertical, this);
    m_grid1 = makeGrid(split, QStringLiteral("cxGrid1"), &m_master,
                       {{"tip_doc", "TipDoc"}, {"denumire_doc", "DenumireDoc"}, {"calc_nr_doc_regula", "CalcNrDocRegula"},
                        {"serie_doc", "SerieDoc"}, {"nr_doc", "NrDoc"}, {"data_ultimei_modif", "DataUltimeiModif"},
                        {"discontinued", "Inactiv"}});
    // The type code and its name cannot be edited here; only the rule, series, number, date and
    // inactive flag can.
    m_grid1->column(kTipDoc)->readOnly = true;
    m_grid1->column(QStringLiteral("denumire_doc"))->readOnly = true;
    m_grid1->column(kTipDoc)->width = 70;
    m_grid1->column(QStringLiteral("denumire_doc"))->width = 220;
    m_grid1->navigator()->setButtonVisible(fl::GridNavigator::Insert, false);
    m_grid1->navigator()->setButtonVisible(fl::GridNavigator::Delete, false);
    m_grid1->setAppendingAllowed(false);

    m_tabs = new QTabWidget(split);
    m_tabs->setObjectName(QStringLiteral("cxPageControl1"));
    // grid2 and grid3 are created without a parent and are parented when they are added as tabs.
    m_grid2 = makeGrid(nullptr, QStringLiteral("cxGrid2"), &m_mag,
                       {{"magazie", "Magazie"}, {"da_nu_modif_anuala", "ModifAnuala"}, {"serie_doc", "SerieDoc"}, {"nr_doc", "NrDoc"}});
    m_grid3 = makeGrid(nullptr, QStringLiteral("cxGrid3"), &m_emitent,
                       {{"emitent", "Emitent"}, {"serie_doc", "SerieDoc"}, {"nr_doc", "NrDoc"}, {"data_ultimei_modif", "DataUltimeiModif"}});
    m_grid2->setGroupByBoxVisible(false);
    m_grid3->setGroupByBoxVisible(false);
    m_tabs->addTab(m_grid2, QStringLiteral("Atribuire Nr.Doc. pe Magazii  "));
    m_tabs->addTab(m_grid3, QStringLiteral("Atribuire Nr.Doc. pe Emitent  "));
    split->addWidget(m_grid1);
    split->addWidget(m_tabs);
    // The splitter gives the types three parts of the height and the counters two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    lay->addWidget(split);

    // Each grid has one lookup column. Its button editor calls runLookup with the grid and the
    // field captured at connect time.
    const std::pair<fl::DataGrid*, const Lookup*> lookups[] = {
        {m_grid1, &kRuleLookup}, {m_grid2, &kWarehouseLookup}, {m_grid3, &kOperatorLookup}};
    for (const auto& [grid, lookup] : lookups) {
        fl::GridColumn* c = grid->column(lookup->field);
        c->editor = fl::GridColumn::Editor::ButtonEdit;
        connect(c, &fl::GridColumn::buttonClicked, this, [this, g = grid, f = lookup->field] { runLookup(g, f); });
    }

    // a changed counter row is posted (an untouched new one dropped) before the type changes
    m_master.beforeScroll = [this](fl::Dataset&) {
        m_mag.postPending();
        m_emitent.postPending();
    };
    // One handler serves row changes, resets and posts, and each call runs inside
    // m_grid1->guarded.
    auto follow = [this] { m_grid1->guarded([this] { this->follow(); }); };
    connect(&m_master, &fl::Dataset::currentRowChanged, this, follow);
    connect(&m_master, &fl::Dataset::rowsReset, this, follow);
    connect(&m_master, &fl::Dataset::afterPost, this, follow);
    resize(820, 600);
}

// Any grid other than grid1 or grid2 falls to the operator lookup. A field that is not that grid's
// lookup field does nothing.
void TfrmCalc_Nr_Doc::runLookup(fl::DataGrid* grid, const QString& field) {
    const Lookup* l = grid == m_grid1 ? &kRuleLookup : grid == m_grid2 ? &kWarehouseLookup : &kOperatorLookup;
    if (l->field != field) return;
    // The editor is committed first so that a value typed in the cell is in the dataset before the
    // picker reads it.
    grid->commitEditor();
    grid->guarded([&] { pick(*l, *grid->dataset(), this); });
}

void TfrmCalc_Nr_Doc::followDetail(fl::Dataset& ds, bool openIt) {
    // The key is null when the master is closed or has no current row.
    const QVariant key = m_master.isOpen() && m_master.currentRow() >= 0 ? m_master.value(kTipDoc) : QVariant();
    // A closed counter dataset opens only when the rule asks for it.
    if (!ds.isOpen()) {
        if (!openIt) return;
        ds.setParam(kTipDoc, key);
        ds.open();
        return;
    }
    // A different type closes the dataset, binds the new key and reopens it. The same key is
    // requeried only when wanted, and is otherwise left as it is.
    if (ds.param(kTipDoc) != key) {
        ds.close();  // a changed row is posted first
        ds.setParam(kTipDoc, key);
        ds.open();
    } else if (openIt) {
        ds.requery();
    }
}

// After every move and post of a type: its rule says which counters show; open counters follow
// the type whatever its rule.
void TfrmCalc_Nr_Doc::follow() {
    // With no current row, which is Keep, so both grids keep their visibility. Example: rule
    // "magazie" opens or requeries m_mag, moves m_emitent only if it is open, shows grid2, hides
    // grid3 and selects its tab.
    const bool row = m_master.isOpen() && m_master.currentRow() >= 0;
    const CounterGrid which = row ? counterGridFor(m_master.value(QStringLiteral("calc_nr_doc_regula")).toString()) : CounterGrid::Keep;
    followDetail(m_mag, which == CounterGrid::Warehouse);
    followDetail(m_emitent, which == CounterGrid::Operator);
    switch (which) {
    case CounterGrid::None:
        m_grid2->hide();
        m_grid3->hide();
        break;
    case CounterGrid::Warehouse:
        m_grid2->show();
        m_grid3->hide();
        m_tabs->setCurrentWidget(m_grid2);
        break;
    case CounterGrid::Operator:
        m_grid3->show();
        m_grid2->hide();
        m_tabs->setCurrentWidget(m_grid3);
        break;
    // Keep leaves the grids and the selected tab as the previous type left them.
    case CounterGrid::Keep: break;
    }
}

// The creation mode H is applied to the types grid's filter.
void TfrmCalc_Nr_Doc::formCreate() { applyCreation(Creation::H, m_grid1->filter()); }

void TfrmCalc_Nr_Doc::formShow() {
    // a row left pending while the window was hidden is posted now, over the values it read
    fl::runShowing(fl::Showing::R, m_master);
    // Counter grids that are open are requeried after the master's showing step, so they show
    // current numbers.
    if (m_mag.isOpen()) m_mag.requery();
    if (m_emitent.isOpen()) m_emitent.requery();
}

// The window is registered under its form name with one menu code, and the factory builds it
// without a parent.
void registerNumberingWindow() {
    fl::FormRegistry::registerForm({.name = QStringLiteral("frmCalc_Nr_Doc"),
                                    .menuCodes = {QStringLiteral("Calcul NrDoc de Atribuit")},
                                    .factory = [] { return new TfrmCalc_Nr_Doc; }});
}

} // namespace fl::nom
