#include "NomenclatureForm.h"

#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/TfrmProcedures.h"
#include "common/export/GridExportPair.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace fl::nom {

// ---- descriptor --------------------------------------------------------------------------------

QString Descriptor::datasetObjectName() const {
    if (!datasetName.isEmpty()) return datasetName;
    return QStringLiteral("ds") + table.left(1).toUpper() + table.mid(1);
}

QStringList Descriptor::sqlLines() const {
    if (!sql.isEmpty()) return sql;
    QString s = QStringLiteral("select * from ") + table;
    if (!key.isEmpty()) s += QStringLiteral(" order by ") + key.join(QLatin1Char(','));
    return {s};
}

namespace {
// Rows grow to show long texts. Only the rows in sight are measured, so a long list stays quick.
void growRowsInSight(QTableView* v) {
    v->setWordWrap(true);
    auto fit = [v] {
        const int first = v->rowAt(0);
        if (first < 0) return;
        int last = v->rowAt(v->viewport()->height());
        if (last < 0) last = v->model()->rowCount() - 1;
        for (int r = first; r <= last; ++r) v->resizeRowToContents(r);
    };
    QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, fit);
    QObject::connect(v->model(), &QAbstractItemModel::modelReset, v, fit, Qt::QueuedConnection);
    QObject::connect(v->model(), &QAbstractItemModel::layoutChanged, v, fit, Qt::QueuedConnection);
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, v, fit);
}

QVector<const Descriptor*>& catalogue() {
    static QVector<const Descriptor*> c;
    return c;
}
} // namespace

void registerMember(const Descriptor& d) {
    if (!catalogue().contains(&d)) catalogue().push_back(&d);
    fl::FormRegistry::registerForm(d.instanceName(), [&d] { return new NomenclatureForm(d); });
}

const QVector<const Descriptor*>& members() { return catalogue(); }

// ---- the window --------------------------------------------------------------------------------

NomenclatureForm::NomenclatureForm(const Descriptor& d, QWidget* parent)
    : fl::Form(parent), m_d(d), m_ds(nullptr, d.datasetObjectName(), this) {
    setObjectName(d.instanceName());
    setWindowTitle(d.caption);
    switch (d.activation) {
    case Activation::T: setTranslationMode(TranslationMode::OnActivate); break;
    case Activation::N: setTranslationMode(TranslationMode::None); break;
    case Activation::OnCreate: setTranslationMode(TranslationMode::OnCreate); break;
    }
    m_ds.setConnection(&connection());
    m_ds.setSql(d.sqlLines());
    m_ds.setUpdateTable(d.table, d.key);
    m_ds.setReadOnly(d.readOnly);
    m_ds.onNewRecord = [this](fl::Dataset& ds) {
        if (m_d.newRow & NewRow::D) ds.setValue(QStringLiteral("discontinued"), false);
        if (m_d.newRow & NewRow::W) ds.setValue(QStringLiteral("eu_punct_lucru"), vEuPunctLucru);
        if (m_d.newRow & NewRow::E) ds.setValue(QStringLiteral("emitent"), vEmitent);
        if (m_d.hooks.newRecord) m_d.hooks.newRecord(*this, ds);
        if (m_d.newRowInFirstCell && !m_d.columns.isEmpty()) {
            // after the grid has shown the new row
            QTimer::singleShot(0, this, [this] { m_grid->focusColumn(m_d.columns.first().field); });
        }
    };
    if (d.hooks.beforePost) m_ds.beforePost = [this](fl::Dataset& ds) { m_d.hooks.beforePost(*this, ds); };
    if (d.hooks.beforeDelete) m_ds.beforeDelete = [this](fl::Dataset& ds) { m_d.hooks.beforeDelete(*this, ds); };
    buildUi();
}

fl::Connection& NomenclatureForm::connection() const {
    switch (m_d.connection) {
    case Conn::PgConQuvGen: return dmQuv->pgConQuvGen;
    case Conn::PgConnGrid: return dmQuv->pgConnGrid;
    case Conn::ConQuv: return dmQuv->conQuv;
    case Conn::PgConn: break;
    }
    return dmQuv->pgConn;
}

void NomenclatureForm::buildUi() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    if (m_d.filterBox.enabled()) {
        m_filterBox = new QGroupBox(m_d.filterBox.caption.isEmpty() ? QStringLiteral(" Filtru ") : m_d.filterBox.caption, this);
        m_filterBox->setObjectName(QStringLiteral("cxGroupBox1"));
        auto* fl = new QHBoxLayout(m_filterBox);
        fl->setContentsMargins(6, 2, 6, 4);
        if (!m_d.filterBox.textOnly) {
            m_combo = new QComboBox(m_filterBox);
            m_combo->setObjectName(QStringLiteral("cxComboBox1"));
            m_combo->addItems(m_d.filterBox.fields);
            m_combo->setCurrentIndex(0);
            fl->addWidget(m_combo);
            connect(m_combo, &QComboBox::currentTextChanged, this, [this] {
                // cxComboBox1PropertiesChange: the text goes, the item moves to the new column with "%"
                m_edit->blockSignals(true);
                m_edit->clear();
                m_edit->blockSignals(false);
                applyFilterBox();
            });
        }
        m_edit = new QLineEdit(m_filterBox);
        m_edit->setObjectName(QStringLiteral("cxTextEdit1"));
        fl->addWidget(m_edit, 1);
        connect(m_edit, &QLineEdit::textChanged, this, [this] { applyFilterBox(); });
        lay->addWidget(m_filterBox);
    }
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&m_ds);
    for (const Column& c : m_d.columns) {
        QString caption = c.caption;
        if (caption.isEmpty()) caption = c.field == QLatin1String("discontinued") ? QStringLiteral("Inactiv") : c.field;
        fl::GridColumn* col = m_grid->addColumn(c.field, caption);
        col->setObjectName(QStringLiteral("cxGrid1DBTableView1") + c.field);
        col->readOnly = c.readOnly;
        col->visible = c.visible;
        col->width = c.width;
    }
    for (const Lookup& l : m_d.lookups) {
        fl::GridColumn* col = m_grid->column(l.field);
        if (!col) continue;
        col->editor = fl::GridColumn::Editor::ButtonEdit;
        const QString field = l.field;
        // cxGrid1DBTableView1<field>PropertiesButtonClick
        connect(col, &fl::GridColumn::buttonClicked, this, [this, field] { runLookup(field); });
    }
    if (!m_d.lookups.isEmpty()) {
        // whole-field click: a click anywhere in the cell picks
        connect(m_grid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) {
            const fl::GridColumn* c = m_grid->model()->visibleColumn(idx.column());
            if (!c) return;
            for (const Lookup& l : m_d.lookups)
                if (l.wholeField && l.field == c->field()) runLookup(l.field);
        });
    }
    m_grid->filter().setCaseInsensitive(m_d.ci);
    m_grid->setFilterRowVisible(m_d.fr);
    m_grid->setPickOnly(m_d.ro);
    m_grid->setGroupByBoxVisible(m_d.groupByBox);
    m_grid->setGoToNextCellOnEnter(m_d.enterMovesToNextCell);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::SaveBookmark, m_d.bookmarkButtons);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::GotoBookmark, m_d.bookmarkButtons);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Cancel, m_d.cancelButton);
    if (!m_d.refreshEnabled) m_grid->navigator()->button(fl::GridNavigator::Refresh)->setEnabled(false);
    m_grid->setAppendingAllowed(m_d.appending);
    if (!m_d.gridSortField.isEmpty()) m_grid->model()->setSortColumns({{m_d.gridSortField, Qt::AscendingOrder}});
    if (m_d.rowsGrowToText) growRowsInSight(m_grid->view());
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    if (m_d.exportPair) {
        m_export = new fl::GridExportPair(m_grid, this);
        bottom->addWidget(m_export, 1);
    } else {
        bottom->addStretch(1);
    }
    if (m_d.okButton) {
        m_ok = new QPushButton(QStringLiteral("Ok"), this);
        m_ok->setObjectName(QStringLiteral("cxButton1"));
        m_ok->setDefault(true);
        m_ok->setAutoDefault(true);
        connect(m_ok, &QPushButton::clicked, this, [this] {
            fl::runAction(this, [this] {
                if (m_d.hooks.ok) m_d.hooks.ok(*this);
                pickOk();
            });
        });
        bottom->addWidget(m_ok);
    }
    lay->addLayout(bottom);
    resize(m_d.size.isValid() ? m_d.size : QSize(640, 420));
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void NomenclatureForm::applyFilterBox() {
    // cxTextEdit1PropertiesChange: the box's item is replaced; errors here are ignored.
    fl::GridFilter& f = m_grid->filter();
    try {
        fl::GridFilter::Guard g(f);
        if (m_fci1) f.remove(m_fci1);
        m_fci1 = 0;
        fl::FilterItem it;
        it.field = m_combo ? m_combo->currentText() : m_d.filterBox.fields.value(0);
        it.op = fl::FilterOp::Like;
        it.value = m_edit->text() + QLatin1Char('%');
        it.displayText = it.value.toString();
        m_fci1 = f.add(it);
    } catch (...) {
    }
}

void NomenclatureForm::formCreate() {
    fl::GridFilter& f = m_grid->filter();
    {
        fl::GridFilter::Guard g(f);
        switch (m_d.creation) {
        case Creation::H: {
            fl::FilterItem it;
            it.field = QStringLiteral("discontinued");
            it.op = fl::FilterOp::Equal;
            it.value = false;
            it.displayText = QStringLiteral("False");
            f.add(it);
            f.setActive(true);
            break;
        }
        case Creation::E: f.setActive(true); break;
        case Creation::None: break;
        }
    }
    if (m_d.hooks.create) m_d.hooks.create(*this);
}

void NomenclatureForm::openOrRefresh() {
    if (m_d.hooks.beforeOpen) m_d.hooks.beforeOpen(*this);
    if (!m_ds.isOpen()) {
        m_ds.open();
        return;
    }
    if (m_ds.isEditing()) {
        if (m_ds.isModified())
            m_ds.post();
        else
            m_ds.cancel();
    }
    m_ds.requery();
}

void NomenclatureForm::formShow() {
    switch (m_d.showing) {
    case Showing::R: openOrRefresh(); break;
    case Showing::RF:
        openOrRefresh();
        if (m_edit) m_edit->setFocus();
        break;
    case Showing::Q:
        m_ds.close();
        m_ds.setSql(m_d.sqlLines());
        if (m_d.hooks.beforeOpen) m_d.hooks.beforeOpen(*this);
        m_ds.open();
        break;
    case Showing::O:
        if (!m_ds.isOpen()) {
            if (m_d.hooks.beforeOpen) m_d.hooks.beforeOpen(*this);
            m_ds.open();
        }
        break;
    }
    if (m_d.hooks.show) m_d.hooks.show(*this);
}

void NomenclatureForm::formActivate() {
    if (m_d.hooks.activate) m_d.hooks.activate(*this);
}

QString NomenclatureForm::pendingEditsMessage() const {
    switch (m_d.closing) {
    case Closing::B:
        return m_ds.isModified() ? QStringLiteral("Tastati Commit sau RollBack...") : QString();
    case Closing::C:
        return m_ds.isEditing() ? QStringLiteral("Tastati Commit sau RollBack..") : QString();
    case Closing::A:
    case Closing::AK:
    // a window without a guard may hide with its row pending, but the end of the run must not
    // drop it
    case Closing::K:
    case Closing::None:
        return m_ds.isEditing() ? QStringLiteral("Apasati Commit sau RollBack..") : QString();
    }
    return {};
}

bool NomenclatureForm::formClose() {
    m_grid->commitEditor();
    const bool guarded = m_d.closing != Closing::K && m_d.closing != Closing::None;
    if (m_d.closing == Closing::C) {
        // the shared check; its silent abort keeps the window open
        TfrmProcedures::instance().VerificareDs(m_ds);
    } else if (const QString refusal = pendingEditsMessage(); guarded && !refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        return false;
    }
    if (m_d.hooks.close && !m_d.hooks.close(*this)) return false;
    if (m_d.closing == Closing::AK || m_d.closing == Closing::K) m_ds.close();
    return true;
}

void NomenclatureForm::runLookup(const QString& field) {
    for (const Lookup& l : m_d.lookups) {
        if (l.field != field) continue;
        m_grid->guarded([&] { pick(l, m_ds, this); });
        return;
    }
}

// ---- the pick-list protocol --------------------------------------------------------------------

bool pick(const Lookup& l, fl::Dataset& caller, QWidget* parent) {
    fl::Form* picker = fl::FormRegistry::instance(l.picker);
    if (!picker) {
        fl::showMessage(parent, QStringLiteral("Lista %1 nu este disponibila.").arg(l.picker));
        return false;
    }
    if (l.prepare) l.prepare(*picker);
    if (picker->showModal() != fl::ModalResult::Ok) return false;
    if (l.rightsGated) {
        fl::Dataset& em = dmQuv->dsEmitent;
        const bool granted = em.isOpen() && em.hasField(QStringLiteral("da_nu_schimbare_pl")) &&
                             em.value(QStringLiteral("da_nu_schimbare_pl")).toBool();
        if (!granted) {
            fl::showMessage(parent, QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!"));
            return false;
        }
    }
    // where the picked row is read
    fl::Dataset* source = nullptr;
    if (!l.sourceForm.isEmpty()) {
        fl::Form* f = fl::FormRegistry::instance(l.sourceForm);
        source = f ? f->findChild<fl::Dataset*>(l.sourceDataset) : nullptr;
    } else if (auto* nf = qobject_cast<NomenclatureForm*>(picker)) {
        source = &nf->dataset();
    } else {
        source = picker->findChild<fl::Dataset*>(l.sourceDataset);
    }
    QVector<QPair<QString, QString>> copy = l.copy;
    if (copy.isEmpty()) copy.push_back({l.field, l.field});
    QVector<QVariant> values;
    for (const auto& [to, from] : copy) {
        QVariant v;
        if (!l.resultProperty.isEmpty()) {
            v = picker->property(l.resultProperty.toLatin1().constData());
        } else {
            if (!source || !source->isOpen() || source->currentRow() < 0) return false;  // nothing to copy
            v = source->value(from);
        }
        if (l.asNumber && !v.isNull()) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            v = ok ? QVariant(n) : QVariant();
        }
        values.push_back(v);
    }
    if (!caller.isOpen()) caller.open();
    caller.edit();  // stays in edit or insert; an empty list starts a new row
    for (int i = 0; i < copy.size(); ++i) caller.setValue(copy[i].first, values[i]);
    if (!l.stampField.isEmpty()) caller.setValue(l.stampField, QDate::currentDate());
    return true;
}

} // namespace fl::nom
