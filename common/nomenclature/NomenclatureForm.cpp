/*
 * Implements the descriptor-driven nomenclature window and the pick protocol its lookups use. The
 * constructor binds the dataset to the descriptor's SQL, table and key. It wires the new-row
 * handler in a fixed order (D/W/E defaults, the member's hook, the master key) and builds the
 * widgets from the descriptor's slots. The show, close and context handlers run the shared showing
 * and closing codes, then the member's hooks. A detail dataset follows the master's current row
 * and is posted before the master scrolls or deletes. pick() opens another registered list
 * modally, copies fields of the chosen row into the caller's row, and removes any temporary filter
 * item or SQL from the picker.
 */
#include "NomenclatureForm.h"

#include "MasterFollower.h"
#include "session/CurrentRights.h"
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "services/IbanCheck.h"
#include "platform/data/OperatorError.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/SecretColumns.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/GridPrinter.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace fl::nom {

// ---- descriptor --------------------------------------------------------------------------------

namespace {
// Example: "judet" gives "dsJudet". Only the first letter is upper-cased, so "grid_style" gives
// "dsGrid_style".
QString datasetNameOf(const QString& table) { return QStringLiteral("ds") + table.left(1).toUpper() + table.mid(1); }
} // namespace

QString Descriptor::datasetObjectName() const {
    if (!datasetName.isEmpty()) return datasetName;
    return datasetNameOf(table);
}

QStringList Descriptor::sqlLines() const {
    if (!sql.isEmpty()) return sql;
    QString s = QStringLiteral("select * from ") + table;
    // Without a key the select has no order by. Key {"a","b"} gives "select * from t order by
    // a,b".
    if (!key.isEmpty()) s += QStringLiteral(" order by ") + key.join(QLatin1Char(','));
    return {s};
}

// Both pairs copy from the one row picked in frmConta, so either column's button fills both
// columns.
Lookup accountPair(const QString& button, const QString& conts, const QString& conta) {
    return {.field = button, .picker = QStringLiteral("frmConta"),
            .copy = {{conts, QStringLiteral("conts")}, {conta, QStringLiteral("conta")}}};
}

QString Detail::datasetObjectName() const { return datasetNameOf(table); }

QStringList Detail::sqlLines() const {
    if (!sql.isEmpty()) return sql;
    // The link is both column and parameter name. Table "adresa" with link "partener" gives
    // "select * from adresa where partener = :partener".
    QString s = QStringLiteral("select * from %1 where %2 = :%2").arg(table, link);
    if (!key.isEmpty()) s += QStringLiteral(" order by ") + key.join(QStringLiteral(", "));
    return {s};
}

namespace {
// Rows grow to show long texts. Only the rows in sight are measured, so a long list stays quick.
void growRowsInSight(QTableView* v) {
    // Word wrap must be on, or resizeRowToContents has no wrapped lines to make room for.
    v->setWordWrap(true);
    auto fit = [v] {
        const int first = v->rowAt(0);
        if (first < 0) return;
        // rowAt gives -1 when the viewport's bottom lies below the last row, so the range then
        // ends at the last row.
        int last = v->rowAt(v->viewport()->height());
        if (last < 0) last = v->model()->rowCount() - 1;
        for (int r = first; r <= last; ++r) v->resizeRowToContents(r);
    };
    QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, fit);
    // Queued, so the rows are measured after the view has taken in the new model contents.
    QObject::connect(v->model(), &QAbstractItemModel::modelReset, v, fit, Qt::QueuedConnection);
    QObject::connect(v->model(), &QAbstractItemModel::layoutChanged, v, fit, Qt::QueuedConnection);
    // A narrower column wraps into more lines, so a section resize measures again.
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, v, fit);
}

void addColumns(fl::DataGrid* grid, const QString& prefix, const QString& table, const QVector<Column>& columns) {
    for (const Column& c : columns) {
        QString caption = c.caption;
        // A discontinued column without a caption shows as "Inactiv"; any other column falls back
        // to its field name.
        if (caption.isEmpty()) caption = c.field == QLatin1String("discontinued") ? QStringLiteral("Inactiv") : c.field;
        fl::GridColumn* col = grid->addColumn(c.field, caption);
        col->setObjectName(prefix + c.field);
        col->readOnly = c.readOnly;
        col->visible = c.visible;
        col->width = c.width;
        col->timeOfDay = c.timeOfDay;
        // a password: masked, never grouped, filtered by value or exported
        col->secret = fl::isSecretColumn(table, c.field);
        if (c.multiLine) col->editor = fl::GridColumn::Editor::Memo;
        col->format = fl::DisplayFormat(c.format);
        col->shownLength = c.shownLength;
        if (c.sum) {
            col->summary = fl::SummaryKind::Sum;
            col->summaryFormat = fl::DisplayFormat(c.sumFormat);
        }
        // itemsSql alone gives a drop-down with no items yet; loadDropDowns fills it at each
        // showing.
        if (!c.items.isEmpty() || !c.itemsSql.isEmpty()) {
            col->editor = fl::GridColumn::Editor::DropDown;
            col->items = c.items;
        }
        // Set last, so a date editor wins over memo or drop-down when a column asks for several.
        if (c.dateEditor) col->editor = fl::GridColumn::Editor::Date;
    }
}

void setRequiredColumns(fl::Dataset& ds, const QVector<Column>& columns) {
    for (const Column& c : columns)
        if (c.required) ds.setRequired(c.field, c.caption.isEmpty() ? c.field : c.caption);
}

// The D/W/E defaults of a new row.
void setNewRowDefaults(unsigned bits, fl::Dataset& ds) {
    if (bits & NewRow::D) ds.setValue(QStringLiteral("discontinued"), false);
    if (bits & NewRow::W) ds.setValue(QStringLiteral("eu_punct_lucru"), dmQuv->session().workPoint);
    if (bits & NewRow::E) ds.setValue(QStringLiteral("emitent"), dmQuv->session().operatorCode);
}

QVector<const Descriptor*>& catalogue() {
    // A function-local static is constructed on first use, whatever order the members' files
    // register in.
    static QVector<const Descriptor*> c;
    return c;
}
} // namespace

void registerMember(const Descriptor& d) {
    // A descriptor registered twice is listed once in the catalogue, but registerForm is still
    // called each time.
    if (!catalogue().contains(&d)) catalogue().push_back(&d);
    // The factory holds a reference to the descriptor, so the descriptor must live as long as the
    // registry entry.
    fl::FormRegistry::registerForm({.name = d.instanceName(),
                                    .menuCodes = d.menuCode.isEmpty() ? QStringList() : QStringList{d.menuCode},
                                    .requiredRight = d.requiredRight,
                                    .refusal = d.refusal,
                                    .factory = [&d] { return new NomenclatureForm(d); }});
}

const QVector<const Descriptor*>& members() { return catalogue(); }

// ---- the window --------------------------------------------------------------------------------

NomenclatureForm::NomenclatureForm(const Descriptor& d, QWidget* parent)
    : fl::Form(parent), m_d(d), m_ds(nullptr, d.datasetObjectName(), this) {
    // The object name is the registry name, e.g. "TfrmJudet" becomes "frmJudet".
    setObjectName(d.instanceName());
    setWindowTitle(d.caption);
    fl::applyActivation(*this, d.activation);
    m_ds.setConnection(&connection());
    m_ds.setSql(d.sqlLines());
    m_ds.setUpdateTable(d.table, d.key);
    // formShow calls this again, so a write right granted or taken away later applies from the
    // next showing. The detail does not exist yet here.
    applyWriteRight();
    setRequiredColumns(m_ds, d.columns);
    // Created before onNewRecord below. Its newRow() therefore runs last, after the defaults and
    // the member's hook, and neither can overwrite the link's column.
    if (d.master.enabled()) m_follower = new MasterFollower(d.master, m_ds, this);
    m_ds.onNewRecord = [this](fl::Dataset& ds) {
        setNewRowDefaults(m_d.newRow, ds);
        if (m_d.hooks.newRecord) m_d.hooks.newRecord(*this, ds);
        // Throws fl::InputError while the master has no stored row, which refuses the new row.
        if (m_follower) m_follower->newRow(ds);
        if (m_d.newRowInFirstCell && !m_d.columns.isEmpty()) {
            // after the grid has shown the new row
            QTimer::singleShot(0, this, [this] { m_grid->focusColumn(m_d.columns.first().field); });
        }
    };
    if (d.hooks.afterInsert) m_ds.afterInsert = [this](fl::Dataset& ds) { m_d.hooks.afterInsert(*this, ds); };
    if (d.hooks.beforePost) m_ds.beforePost = [this](fl::Dataset& ds) { m_d.hooks.beforePost(*this, ds); };
    if (d.hooks.afterPost)
        connect(&m_ds, &fl::Dataset::afterPost, this, [this] { m_grid->guarded([this] { m_d.hooks.afterPost(*this); }); });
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

void NomenclatureForm::applyWriteRight() {
    const bool mayWrite = fl::holds(m_d.writeRight);
    // The master list is read-only by the descriptor or by a missing right. The detail takes only
    // the right into account.
    m_ds.setReadOnly(m_d.readOnly || !mayWrite);
    if (m_detail) m_detail->setReadOnly(!mayWrite);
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
            // The combo may show items, but applyFilterBox picks from fields by the combo's index,
            // so items must follow the order of fields.
            m_combo->addItems(m_d.filterBox.items.isEmpty() ? m_d.filterBox.fields : m_d.filterBox.items);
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
        connect(m_edit, &QLineEdit::textChanged, this, [this] {
            applyFilterBox();
            if (m_d.filterBox.activates) m_grid->filter().setActive(true);
        });
    }
    QWidget* filterPanel = m_d.filterPanel ? m_d.filterPanel(*this) : nullptr;
    if (m_filterBox && filterPanel) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_filterBox, 1);
        row->addWidget(filterPanel);
        lay->addLayout(row);
    } else if (m_filterBox || filterPanel) {
        // Only one of the two exists here, so it takes the row alone.
        lay->addWidget(m_filterBox ? static_cast<QWidget*>(m_filterBox) : filterPanel);
    }
    if (m_d.header.enabled()) {
        auto* header = new QLabel(m_d.header.text, this);
        header->setObjectName(m_d.header.name);
        lay->addWidget(header);
    }

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    // The column object names use the same prefix plus the field, through addColumns.
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&m_ds);
    addColumns(m_grid, QStringLiteral("cxGrid1DBTableView1"), m_d.table, m_d.columns);
    for (const Lookup& l : m_d.lookups) {
        fl::GridColumn* col = m_grid->column(l.field);
        // A lookup whose field has no column gets no button and is skipped without a message.
        if (!col) continue;
        col->editor = fl::GridColumn::Editor::ButtonEdit;
        const QString field = l.field;
        // cxGrid1DBTableView1<field>PropertiesButtonClick
        connect(col, &fl::GridColumn::buttonClicked, this, [this, field] { runLookup(field); });
    }
    if (!m_d.lookups.isEmpty()) {
        // whole-field click: a click anywhere in the cell picks
        connect(m_grid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) {
            // The clicked view column is mapped to its grid column. Where there is none, nothing
            // picks.
            const fl::GridColumn* c = m_grid->model()->visibleColumn(idx.column());
            if (!c) return;
            for (const Lookup& l : m_d.lookups)
                if (l.wholeField && l.field == c->field()) runLookup(l.field);
        });
    }
    if (m_d.hooks.cellCommit)
        m_grid->model()->setCommitCheck([this](const fl::GridColumn& c, const QVariant& v) { m_d.hooks.cellCommit(*this, c.field(), v); });
    m_grid->filter().setCaseInsensitive(m_d.ci);
    m_grid->setFilterRowVisible(m_d.fr);
    m_grid->setPickOnly(m_d.ro);
    m_grid->setGroupByBoxVisible(m_d.groupByBox);
    m_grid->setGoToNextCellOnEnter(m_d.enterMovesToNextCell);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::SaveBookmark, m_d.bookmarkButtons);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::GotoBookmark, m_d.bookmarkButtons);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Cancel, m_d.cancelButton);
    // Disabled before its visibility is set, so when refreshEnabled is false a shown Refresh stays
    // greyed out.
    if (!m_d.refreshEnabled) m_grid->navigator()->button(fl::GridNavigator::Refresh)->setEnabled(false);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Refresh, m_d.refreshButton);
    // The footer shows when asked or when any column sums, even with footer false.
    m_grid->setFooterVisible(m_d.footer || std::any_of(m_d.columns.begin(), m_d.columns.end(), [](const Column& c) { return c.sum; }));
    m_grid->setGroupFootersShown(m_d.groupFooters);
    m_grid->setFilterRowAppliesOnLeave(m_d.filterRowOnLeave);
    m_grid->setAppendingAllowed(m_d.appending);
    if (!m_d.insertDelete) {
        m_grid->navigator()->setButtonVisible(fl::GridNavigator::Insert, false);
        m_grid->navigator()->setButtonVisible(fl::GridNavigator::Delete, false);
        m_grid->setDeletingAllowed(false);
    }
    if (!m_d.gridSortField.isEmpty()) m_grid->model()->setSortColumns({{m_d.gridSortField, Qt::AscendingOrder}});
    if (m_d.rowsGrowToText) growRowsInSight(m_grid->view());
    if (QWidget* side = m_d.sidePanel ? m_d.sidePanel(*this) : nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(m_grid, 1);
        row->addWidget(side);
        lay->addLayout(row, 1);
    } else {
        lay->addWidget(m_grid, 1);
    }
    if (m_d.detail.enabled()) lay->addWidget(buildDetail());
    if (m_d.memo.enabled()) lay->addWidget(buildMemo());

    auto* bottom = new QHBoxLayout;
    for (const Button& b : m_d.buttons) {
        auto* w = new QPushButton(b.caption, this);
        w->setObjectName(b.name);
        // Not auto-default, so Enter never presses a member button; only Ok may answer Enter.
        w->setAutoDefault(false);
        const auto action = b.action;
        const bool onRow = b.onRow;
        connect(w, &QPushButton::clicked, this, [this, action, onRow] {
            // requireRow given null refuses, so an onRow action runs only with a chosen row.
            // runAction shows the refusal or the action's error.
            if (action) fl::runAction(this, [this, &action, onRow] {
                    // the row the grid shows current, never one a filter or a folded group hides
                    if (onRow) fl::Form::requireRow(m_grid->hasChosenRow() ? &m_ds : nullptr);
                    action(*this);
                });
        });
        bottom->addWidget(w);
    }
    if (m_d.print.enabled()) {
        m_print = new QPushButton(m_d.print.caption, this);
        m_print->setObjectName(m_d.print.name);
        m_print->setAutoDefault(false);
        connect(m_print, &QPushButton::clicked, this,
                [this] { fl::runAction(this, [this] { fl::GridPrinter::printWithDialog(*m_grid, objectName(), this); }); });
        bottom->addWidget(m_print);
    }
    if (m_d.exportPair) {
        m_export = new fl::GridExportPair(m_grid, this);
        bottom->addWidget(m_export, 1);
    } else {
        // Without the export pair, a stretch keeps the bottom panel and Ok at the right.
        bottom->addStretch(1);
    }
    if (QWidget* panel = m_d.bottomPanel ? m_d.bottomPanel(*this) : nullptr) bottom->addWidget(panel);
    if (m_d.ok.shown) {
        m_ok = new QPushButton(m_d.ok.caption, this);
        m_ok->setObjectName(m_d.ok.name);
        m_ok->setDefault(m_d.ok.isDefault);
        m_ok->setAutoDefault(m_d.ok.isDefault);
        connect(m_ok, &QPushButton::clicked, this, [this] {
            fl::runAction(this, [this] {
                // The member's ok hook runs first. If it throws, pickOk is not reached and the
                // pick stays open.
                if (m_d.hooks.ok) m_d.hooks.ok(*this);
                pickOk();
            });
        });
        bottom->addWidget(m_ok);
        if (m_d.ok.key) {
            // the window sees the key before its controls do (a cell editor included)
            auto* key = new QShortcut(QKeySequence(m_d.ok.key), this);
            key->setContext(Qt::WindowShortcut);
            connect(key, &QShortcut::activated, m_ok, &QPushButton::click);
        }
    }
    lay->addLayout(bottom);
    // An invalid descriptor size falls back to 640×420.
    resize(m_d.size.isValid() ? m_d.size : QSize(640, 420));
    if (m_d.position)
        move(*m_d.position);
    else if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QWidget* NomenclatureForm::buildMemo() {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(m_d.memo.name);
    memo->setFixedHeight(m_d.memo.height);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, QColor(0xE6, 0xF0, 0xFF));  // pale blue
    memo->setPalette(pal);
    const QString field = m_d.memo.field;
    // shows the current row's text; a change made elsewhere (the cell, a re-read) shows at once
    auto load = [this, memo, field] {
        // Without an open dataset or a current row, the memo is empty and disabled.
        const bool row = m_ds.isOpen() && m_ds.currentRow() >= 0;
        const QString text = row ? m_ds.value(field).toString() : QString();
        memo->setEnabled(row);
        // Equal text is left alone, so the echo of the memo's own typing does not reset its text
        // and cursor.
        if (memo->toPlainText() == text) return;
        // Blocked so that loading does not count as typing and put the row into edit.
        const QSignalBlocker block(memo);
        memo->setPlainText(text);
    };
    connect(&m_ds, &fl::Dataset::currentRowChanged, memo, load);
    connect(&m_ds, &fl::Dataset::rowsReset, memo, load);
    connect(&m_ds, &fl::Dataset::rowChanged, memo, load);
    connect(&m_ds, &fl::Dataset::fieldChanged, memo, load);
    connect(&m_ds, &fl::Dataset::cancelled, memo, load);
    connect(&m_ds, &fl::Dataset::closed, memo, load);
    // typing edits the row as typing in the cell does
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, field] {
        if (!m_ds.isOpen() || m_ds.currentRow() < 0) return;
        const QString text = memo->toPlainText();
        // If the field already holds the text, the change came from loading, so the row is not put
        // into edit.
        if (m_ds.value(field).toString() == text) return;
        fl::runAction(this, [&] {
            m_ds.edit();
            m_ds.setValue(field, text);
        });
    });
    return memo;
}

QWidget* NomenclatureForm::buildDetail() {
    const Detail& d = m_d.detail;
    m_detail = new fl::Dataset(&connection(), d.datasetObjectName(), this);
    m_detail->setSql(d.sqlLines());
    m_detail->setUpdateTable(d.table, d.key);
    // Only the write right counts for the detail; the descriptor's readOnly concerns the master
    // list alone.
    m_detail->setReadOnly(!fl::holds(m_d.writeRight));
    setRequiredColumns(*m_detail, d.columns);
    m_detail->onNewRecord = [this, link = d.link, master = d.masterColumn(), bits = d.newRow](fl::Dataset& ds) {
        // a detail row belongs to the master row the operator sees: none, no new detail row
        fl::Form::requireRow(m_grid->hasChosenRow() ? &m_ds : nullptr);
        // The new row takes the master's current value of masterColumn, e.g. the master's "cod"
        // into the detail's link column.
        ds.setValue(link, m_ds.value(master));
        setNewRowDefaults(bits, ds);
    };
    m_detailGrid = new fl::DataGrid(this);
    m_detailGrid->setObjectName(QStringLiteral("cxGrid2"));
    m_detailGrid->setDataset(m_detail);
    addColumns(m_detailGrid, QStringLiteral("cxGrid2DBTableView1"), d.table, d.columns);
    m_detailGrid->setGroupByBoxVisible(false);
    m_detailGrid->filter().setCaseInsensitive(m_d.ci);
    m_detailGrid->setGoToNextCellOnEnter(m_d.enterMovesToNextCell);
    m_detailGrid->setMinimumHeight(d.minimumHeight);
    // the detail's changed row is posted (an untouched new one dropped) before the master moves
    // or loses its row; a refused post keeps the master where it is, with the server's message
    m_ds.beforeScroll = [this](fl::Dataset&) { m_detail->postPending(); };
    // Wraps the member's beforeDelete set in the constructor, which ran before buildUi. The detail
    // posts first, then the member's check runs.
    m_ds.beforeDelete = [this, own = m_ds.beforeDelete](fl::Dataset& ds) {
        m_detail->postPending();
        if (own) own(ds);
    };
    auto follow = [this] { m_detailGrid->guarded([this] { followMaster(); }); };
    connect(&m_ds, &fl::Dataset::currentRowChanged, m_detailGrid, follow);
    connect(&m_ds, &fl::Dataset::rowsReset, m_detailGrid, follow);
    connect(&m_ds, &fl::Dataset::afterPost, m_detailGrid, follow);  // a renamed master keeps its rows
    return m_detailGrid;
}

void NomenclatureForm::followMaster() {
    const Detail& d = m_d.detail;
    // With no master row the key is null; with the default SQL a null link matches no rows.
    const QVariant key = m_ds.isOpen() && m_ds.currentRow() >= 0 ? m_ds.value(d.masterColumn()) : QVariant();
    // Already open on this key: nothing is read again, so moving between rows of the same key does
    // no query.
    if (m_detail->isOpen() && m_detail->param(d.link) == key) return;
    m_detail->close();  // a changed row is posted first, an untouched one dropped
    m_detail->setParam(d.link, key);
    m_detail->open();
}

void NomenclatureForm::refreshDetail() {
    // An open detail is re-read in place on its current key; a closed one opens through
    // followMaster.
    if (m_detail->isOpen())
        m_detail->requery();
    else
        followMaster();
}

void NomenclatureForm::applyFilterBox() {
    // cxTextEdit1PropertiesChange: the box's item is replaced; errors here are ignored.
    fl::GridFilter& f = m_grid->filter();
    try {
        fl::GridFilter::Guard g(f);
        // m_fci1 is the id of the box's single item. It is removed before a new one is added, so
        // the box never holds two.
        if (m_fci1) f.remove(m_fci1);
        m_fci1 = 0;
        fl::FilterItem it;
        // Without a combo, or with no item chosen (index -1), field 0 is used.
        it.field = m_d.filterBox.fields.value(m_combo ? qMax(0, m_combo->currentIndex()) : 0);
        it.op = fl::FilterOp::Like;
        // Example: "Bra" gives the value "Bra%"; an empty box gives "%".
        it.value = (m_d.filterBox.trimmed ? m_edit->text().trimmed() : m_edit->text()) + QLatin1Char('%');
        it.displayText = it.value.toString();
        m_fci1 = f.add(it);
    } catch (...) {
    }
}

QStringList NomenclatureForm::contextKeys() const {
    QStringList keys = m_d.parameters;
    if (m_d.contextList.enabled()) keys << m_d.contextList.key;
    keys << m_d.publicFields;
    // The master's parameter is added once, even when parameters already lists it.
    if (m_d.master.enabled() && !keys.contains(m_d.master.paramName())) keys << m_d.master.paramName();
    return keys;
}

void NomenclatureForm::formContext(const fl::OpenContext& context) {
    // each parameter the window takes is set anew; what the caller leaves out is empty (a master
    // link's parameter is the link's). A row left pending under the old value is posted first when
    // changed and dropped when not; a refused post keeps the window where it was.
    bool rebinds = false;
    // Compared before anything changes, so rebinds tells whether the pending row belongs to the
    // old values.
    for (const QString& p : m_d.parameters)
        if (m_ds.param(p) != context.value(p)) rebinds = true;
    for (const QString& p : m_d.publicFields)
        if (m_publicFields.value(p) != context.value(p)) rebinds = true;
    if (rebinds && m_ds.isOpen()) {
        // The cell editor is committed first, so a typed value is part of the pending row.
        m_grid->commitEditor();
        m_ds.postPending();
    }
    for (const QString& p : m_d.parameters)
        if (!m_follower || p != m_d.master.paramName()) m_ds.setParam(p, context.value(p));
    if (m_d.contextList.enabled()) {
        const bool on = context.value(m_d.contextList.key).toBool();
        // The SQL is swapped only on a change. m_contextListOn records which SQL is set, for
        // formShow and restoreOwnList.
        if (on != m_contextListOn) m_ds.setSql(on ? m_d.contextList.sql : m_d.sqlLines());
        m_contextListOn = on;
    }
    for (const QString& p : m_d.publicFields) m_publicFields.insert(p, context.value(p));
    // a window left open beside its opener is not shown again: a writable one re-reads for the new
    // values here, or its new rows would go to a key other than the rows it shows; a read-only
    // list follows from its next showing
    if (isVisible() && ((rebinds && !m_ds.isReadOnly()) || m_d.contextOpens)) formShow();
}

void NomenclatureForm::restoreOwnList() {
    if (!m_contextListOn) return;
    // the caller reads the row chosen after the list has its own SQL again
    if (m_ds.isOpen() && m_ds.currentRow() >= 0) {
        QVariantMap row;
        // A field name met twice keeps its first value.
        for (int i = 0; i < m_ds.fieldCount(); ++i)
            if (!row.contains(m_ds.field(i).name)) row.insert(m_ds.field(i).name, m_ds.value(i));
        // Kept for pickedRow(), because once the list's own SQL is back the dataset may no longer
        // hold that row.
        m_pickedValues = row;
    }
    m_contextListOn = false;
    // Pending edits of the context list are cancelled, not posted, before its SQL changes.
    m_ds.cancel();
    m_ds.setSql(m_d.sqlLines());
}

void applyCreation(Creation code, fl::GridFilter& f) {
    fl::GridFilter::Guard g(f);
    // Only H adds an item; E activates an empty root; None leaves the filter as it is.
    switch (code) {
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

void NomenclatureForm::formCreate() {
    applyCreation(m_d.creation, m_grid->filter());
    if (m_d.hooks.create) m_d.hooks.create(*this);
}

fl::PickedRow NomenclatureForm::pickedRow() {
    // Looked up in order: values saved by restoreOwnList, the member's hook, then the grid's
    // chosen row. With none chosen the result is an empty PickedRow.
    if (m_pickedValues) return fl::PickedRow(*m_pickedValues);
    if (m_d.hooks.pickedRow) return m_d.hooks.pickedRow(*this);
    // the row the grid shows current, never one its filter or a folded group hides
    if (!m_grid->hasChosenRow()) return {};
    return fl::Form::pickedRow();
}

void NomenclatureForm::formShow() {
    // A new showing forgets the row kept by the last close.
    m_pickedValues.reset();
    applyWriteRight();
    std::function<void()> beforeOpen;
    // Stays empty when neither the follower nor the member's hook needs it. The follower's key is
    // set before the hook, so the hook sees it.
    if (m_d.hooks.beforeOpen || m_follower)
        beforeOpen = [this] {
            if (m_follower) m_follower->setParam();
            if (m_d.hooks.beforeOpen) m_d.hooks.beforeOpen(*this);
        };
    // The SQL passed matches the list that formContext chose.
    fl::runShowing(m_d.showing, m_ds, beforeOpen, m_contextListOn ? m_d.contextList.sql : m_d.sqlLines());
    loadDropDowns();
    // RF puts the focus into the filter box's text.
    if (m_d.showing == Showing::RF && m_edit) m_edit->setFocus();
    if (m_detail) refreshDetail();
    if (m_d.hooks.show) m_d.hooks.show(*this);
}

void NomenclatureForm::loadDropDowns() {
    for (const Column& c : m_d.columns) {
        if (c.itemsSql.isEmpty()) continue;
        // Values are read again at each showing. A column missing from the grid just skips the
        // assignment.
        QSqlQuery q = fl::runSql(connection(), c.itemsSql, {});
        QStringList values;
        while (q.next()) values << q.value(0).toString();
        if (fl::GridColumn* col = m_grid->column(c.field)) col->items = values;
    }
}

bool NomenclatureForm::mayShow() {
    // Without rightOnEveryShow only the menu's check applies, and this returns true.
    if (!m_d.rightOnEveryShow || fl::holds(m_d.requiredRight)) return true;
    // An empty refusal refuses without a message.
    if (!m_d.refusal.isEmpty()) fl::showMessage(parentWidget() ? parentWidget() : nullptr, m_d.refusal);
    return false;
}

void NomenclatureForm::formActivate() {
    if (m_d.hooks.activate) m_d.hooks.activate(*this);
}

QString NomenclatureForm::pendingEditsMessage() const {
    // a window without a guard (K, "-") may hide with its row pending, but the end of the run
    // must not drop it
    if (const QString own = fl::pendingEditsMessage(m_d.closing, m_ds); !own.isEmpty()) return own;
    // what a member adds (a detail grid) is asked like any window's datasets
    for (const fl::Dataset* ds : ownedDatasets())
        if (ds != &m_ds && ds->hasPendingRow()) return unpostedRowMessage();
    return {};
}

bool NomenclatureForm::formClose() {
    m_grid->commitEditor();
    // closingText replaces the code's refusal only for guarded codes (not None or K) and only
    // while a row is pending; the window then stays open.
    if (!m_d.closingText.isEmpty() && m_d.closing != Closing::None && m_d.closing != Closing::K &&
        !fl::pendingEditsMessage(m_d.closing, m_ds).isEmpty()) {
        fl::showMessage(this, m_d.closingText);
        return false;
    }
    if (!fl::guardClose(m_d.closing, m_ds, this)) return false;
    if (m_d.hooks.close && !m_d.hooks.close(*this)) return false;
    // Runs only after both the guard and the member's close hook have agreed.
    fl::finishClose(m_d.closing, m_ds);
    // a changed detail row is posted, an untouched new one dropped; a refused post keeps the window
    if (m_detail) m_detail->postPending();
    // Last, so the chosen row is saved only once every refusal has had its turn.
    restoreOwnList();
    return true;
}

void NomenclatureForm::runLookup(const QString& field) {
    for (const Lookup& l : m_d.lookups) {
        if (l.field != field) continue;
        m_grid->commitEditor();  // a typed cell goes in first, then the pick
        // Only the first lookup for the field runs.
        m_grid->guarded([&] { pick(l, m_ds, this); });
        return;
    }
}

// ---- the pick-list protocol --------------------------------------------------------------------

namespace {
// The item a pick puts into its picker's grid filter, taken out again when the pick ends.
class PickFilterItem {
public:
    PickFilterItem(fl::Form& picker, const QString& field, const QVariant& value)
        : m_grid(picker.findChild<fl::DataGrid*>(QStringLiteral("cxGrid1"))) {
        // Without a grid named cxGrid1 in the picker, no item is added and the destructor does
        // nothing.
        if (!m_grid) return;
        fl::GridFilter& filter = m_grid->filter();
        fl::GridFilter::Guard g(filter);
        // The destructor restores this active state.
        m_wasActive = filter.isActive();
        const QString shown = value.toString();
        m_id = filter.add({.field = field, .op = fl::FilterOp::Equal, .value = value, .displayText = shown});
        filter.setActive(true);
    }
    ~PickFilterItem() {
        if (!m_grid || !m_id) return;
        fl::GridFilter& filter = m_grid->filter();
        fl::GridFilter::Guard g(filter);
        filter.remove(m_id);  // false when the operator took it out already
        filter.setActive(m_wasActive);
    }
    PickFilterItem(const PickFilterItem&) = delete;
    PickFilterItem& operator=(const PickFilterItem&) = delete;

private:
    QPointer<fl::DataGrid> m_grid;
    int m_id = 0;
    bool m_wasActive = false;
};
} // namespace

bool pick(const Lookup& l, fl::Dataset& caller, QWidget* parent) {
    fl::Form* picker = fl::FormRegistry::instance(l.picker);
    if (!picker) {
        fl::showMessage(parent, QStringLiteral("Lista %1 nu este disponibila.").arg(l.picker));
        return false;
    }
    // a list open from the menu refuses the pick (showModal says so) and keeps its own state
    if (picker->isVisible()) {
        picker->showModal();
        return false;
    }
    // Context and preparation go in before the filter item and the SQL override, so the picker is
    // set up before it shows.
    if (!l.context.isEmpty()) picker->takeContext(l.context);
    if (l.prepare) l.prepare(*picker);
    std::optional<PickFilterItem> item;
    if (!l.pickerFilterField.isEmpty())
        item.emplace(*picker, l.pickerFilterField, l.pickerFilterValue ? l.pickerFilterValue(caller) : QVariant());
    std::optional<fl::ListSqlOverride> otherSql;
    if (!l.pickerSql.isEmpty()) otherSql.emplace(*picker, l.pickerSql, l.pickerSqlAfter);
    // On any end other than Ok, the optionals' destructors remove the filter item and restore the
    // picker's SQL.
    if (picker->showModal() != fl::ModalResult::Ok) return false;
    if (l.rightsGated) {
        // Checked after the picker closes, so an operator without the right still saw the list;
        // nothing is copied.
        if (!fl::mayChangeWorkPoint()) {
            fl::showMessage(parent, QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!"));
            return false;
        }
    }
    const fl::PickedRow row = picker->pickedRow();
    if (!row.isValid()) return false;  // nothing to copy
    QVector<QPair<QString, QString>> copy = l.copy;
    // With no copy pairs, the caller's field takes the picker's field of the same name.
    if (copy.isEmpty()) copy.push_back({l.field, l.field});
    QVector<QVariant> values;
    for (const auto& [to, from] : copy) {
        QVariant v = row.value(from);
        if (l.asNumber && !v.isNull()) {
            bool ok = false;
            // Example: " 12345 " becomes 12345; "12A" does not parse and copies as null.
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            v = ok ? QVariant(n) : QVariant();
        }
        values.push_back(v);
    }
    otherSql.reset();  // the picker's list has its own SQL again before the caller's row changes
    item.reset();
    // A closed caller list is opened so edit() has a dataset to act on.
    if (!caller.isOpen()) caller.open();
    caller.edit();  // stays in edit or insert; an empty list starts a new row
    for (int i = 0; i < copy.size(); ++i) caller.setValue(copy[i].first, values[i]);
    if (!l.stampField.isEmpty()) caller.setValue(l.stampField, QDate::currentDate());
    if (l.afterPick) l.afterPick(*picker, caller);
    return true;
}

void ibanCellCheck(NomenclatureForm& f, const QString& field, const QVariant& value) {
    // Only cont_banca is checked. A rejected IBAN or a check error is shown as a warning; nothing
    // throws, so the value is not refused.
    if (field != QLatin1String("cont_banca")) return;
    try {
        if (!fl::ibanAccepted(*f.dataset().connection(), value.toString())) fl::showMessage(&f, fl::kIbanIncorect);
    } catch (const fl::OperatorError& e) {
        fl::showError(&f, e.message());
    }
}

} // namespace fl::nom
