/*
 * Shows a Dataset as a table through a filter, a sort and optional grouping. rebuild runs the
 * pipeline: a FilterMatcher picks dataset rows into m_view, sort keys computed once per sort
 * column order them, and rebuildDisplay turns m_view into m_display. In m_display an entry of 0 or
 * more is a dataset row, -(gi+1) is the header of group gi and -(gi+1)-kFooter is its footer.
 * m_columns holds every column and m_visible the sections shown, and each change to them resets
 * the model. Dataset signals keep the view in step, settleCurrent moves the dataset's current row
 * off rows the view hides, and setData turns typed text into the field's type before storing it.
 */
#include "GridModel.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/Decimal.h"
#include "platform/ui/forms/ClearableDateEdit.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <variant>
#include <vector>

namespace fl {

GridColumn::GridColumn(const QString& field, const QString& caption, QObject* parent)
    : QObject(parent), m_field(field), m_caption(caption.isNull() ? field : caption) {}

// Assigning the value already held emits nothing; a real change tells the owning column, whose
// visibilityChanged the model handles in adopt.
ColumnVisibility& ColumnVisibility::operator=(bool on) {
    if (on != m_on) {
        m_on = on;
        emit m_owner->visibilityChanged();
    }
    return *this;
}

void GridColumn::setCaption(const QString& c) {
    if (c == m_caption) return;
    m_caption = c;
    emit captionChanged();
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
    // Any change to the filter re-runs the whole pipeline: filter, sort and groups.
    connect(&m_filter, &GridFilter::changed, this, &GridModel::rebuild);
}

void GridModel::setDataset(Dataset* ds) {
    // Every connection from the old dataset to this model is dropped, so a dataset that is
    // replaced no longer drives the grid.
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &Dataset::rowsReset, this, &GridModel::rebuild);
        connect(ds, &Dataset::rowInserted, this, &GridModel::onRowInserted);
        connect(ds, &Dataset::rowRemoved, this, &GridModel::onRowRemoved);
        connect(ds, &Dataset::rowChanged, this, &GridModel::onRowChanged);
        connect(ds, &Dataset::stateChanged, this, [this] {
            // Repaints only the vertical header line of the current row, and only when that row is
            // shown.
            const int r = displayRowOf(m_ds->currentRow());
            if (r >= 0) emit headerDataChanged(Qt::Vertical, r, r);
            emit datasetStateChanged();
        });
        // The current row is reported as a display row, which is -1 when the filter or a folded
        // group hides it.
        connect(ds, &Dataset::currentRowChanged, this, [this](int row) { emit currentChanged(displayRowOf(row)); });
        // A row in edit that the filter or a folded group hid (it is filtered by what it holds)
        // stays current until it is posted or cancelled; then the filter is asked again, and a
        // row still hidden gives way to one shown, or to none.
        const auto settleHidden = [this] {
            // The rebuild ends with settleCurrent(-1, true), which moves a still hidden current
            // row to the first row shown, or to none.
            if (m_ds->isOpen() && !m_ds->isEditing() && m_ds->currentRow() >= 0 && displayRowOf(m_ds->currentRow()) < 0)
                rebuild();
        };
        connect(ds, &Dataset::afterPost, this, settleHidden);
        connect(ds, &Dataset::cancelled, this, settleHidden);
    }
    rebuild();
}

GridColumn* GridModel::adopt(GridColumn* c) {
    // Both connections capture c, so the handlers find the column's section at the moment the
    // signal arrives.
    connect(c, &GridColumn::captionChanged, this, [this, c] {
        const int s = sectionOf(c);
        if (s >= 0) emit headerDataChanged(Qt::Horizontal, s, s);
    });
    connect(c, &GridColumn::visibilityChanged, this, [this, c] {
        // Nothing to do when the column already has a section exactly when it is visible, or when
        // it has been removed from the model while its signals can still arrive.
        if ((sectionOf(c) >= 0) == bool(c->visible) || !m_columns.contains(c)) return;
        beginResetModel();
        refreshVisible();
        endResetModel();
        emit layoutRebuilt();
    });
    return c;
}

GridColumn* GridModel::addColumn(const QString& field, const QString& caption) {
    // The new column is appended last; a null caption becomes the field name in the constructor.
    GridColumn* c = adopt(new GridColumn(field, caption, this));
    beginResetModel();
    m_columns.push_back(c);
    refreshVisible();
    endResetModel();
    return c;
}

// Returns the first column whose field equals the name without regard to case, or null.
GridColumn* GridModel::column(const QString& field) const {
    for (GridColumn* c : m_columns)
        if (c->field().compare(field, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Keeps m_columns' order, so a hidden column keeps its place among the others and shows there
// again when made visible.
void GridModel::refreshVisible() {
    m_visible.clear();
    for (GridColumn* c : m_columns)
        if (c->visible) m_visible.push_back(c);
}

void GridModel::moveColumn(int fromSection, int toSection) {
    // Sections are positions in m_visible. The move is done in m_columns, relative to the target
    // column: moving right inserts after the target, moving left inserts before it. From [A, B,
    // C], moving 0 to 2 removes A, finds C at 1 and inserts at 2, giving [B, C, A].
    if (fromSection == toSection || fromSection < 0 || toSection < 0 || fromSection >= m_visible.size() ||
        toSection >= m_visible.size())
        return;
    GridColumn* moving = m_visible[fromSection];
    GridColumn* target = m_visible[toSection];
    beginResetModel();
    m_columns.removeOne(moving);
    const int at = int(m_columns.indexOf(target));
    m_columns.insert(toSection > fromSection ? at + 1 : at, moving);
    refreshVisible();
    endResetModel();
    emit layoutRebuilt();
}

void GridModel::setColumnVisible(GridColumn* c, bool on) {
    // Only sets the flag; the reset of the model follows from the column's visibilityChanged
    // signal, handled in adopt.
    if (c) c->visible = on;
}

void GridModel::removeColumn(GridColumn* c) {
    if (!m_columns.contains(c)) return;
    beginResetModel();
    m_columns.removeOne(c);
    refreshVisible();
    endResetModel();
    // deleteLater keeps the pointer valid until control returns to the event loop, so callers
    // still holding c within this call are not left with a dangling pointer.
    c->deleteLater();
    emit layoutRebuilt();
}

// Replaces every column with one per dataset field, in field order, each captioned with its field
// name.
void GridModel::setColumnsFromDataset() {
    beginResetModel();
    for (GridColumn* c : m_columns) c->deleteLater();
    m_columns.clear();
    if (m_ds)
        for (int i = 0; i < m_ds->fieldCount(); ++i) m_columns.push_back(adopt(new GridColumn(m_ds->field(i).name, {}, this)));
    refreshVisible();
    endResetModel();
}

void GridModel::setSortColumns(const QVector<SortColumn>& s) {
    m_sort = s;
    rebuild();
}

void GridModel::sortByColumn(const QString& field, bool keepOthers) {
    // Clicking a field already in the sort flips its order, and a new field starts ascending. With
    // keepOthers the field moves to the end of the list, as the last key: [A asc, B asc] clicked
    // on A gives [B asc, A desc].
    QVector<SortColumn> s = keepOthers ? m_sort : QVector<SortColumn>{};
    Qt::SortOrder order = Qt::AscendingOrder;
    for (const SortColumn& old : m_sort)
        if (old.field == field) order = old.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    s.erase(std::remove_if(s.begin(), s.end(), [&](const SortColumn& x) { return x.field == field; }), s.end());
    s.push_back({field, order});
    setSortColumns(s);
}

void GridModel::setGroupFields(const QStringList& fields) {
    // Groups on secret columns are dropped, and fields without a column are kept. The folding
    // state starts again, with every group folded.
    m_groups.clear();
    for (const QString& f : fields)
        if (const GridColumn* c = column(f); !c || !c->secret) m_groups << f;
    m_expanded.clear();
    m_allExpanded = false;
    rebuild();
}

void GridModel::setAllGroupsExpanded(bool on) {
    // Expanding or folding all clears the per-group choices; only the display is rebuilt, because
    // m_view is unchanged.
    m_allExpanded = on;
    m_expanded.clear();
    beginResetModel();
    rebuildDisplay();
    endResetModel();
    emit layoutRebuilt();
    settleCurrent(-1, false);
}

void GridModel::setGroupExpanded(int displayRow, bool on) {
    if (!isGroupRow(displayRow)) return;
    // A group header holds -(gi+1), so gi is its index in m_groupList.
    const int gi = -m_display[displayRow] - 1;
    const QString path = m_groupList[gi].path;
    // While all groups were open, every path is recorded as expanded before one is folded, so the
    // others stay open once m_allExpanded is off.
    if (m_allExpanded && !on) {
        m_allExpanded = false;
        for (const Group& g : m_groupList) m_expanded.insert(g.path);
    }
    if (on)
        m_expanded.insert(path);
    else
        m_expanded.remove(path);
    beginResetModel();
    rebuildDisplay();
    endResetModel();
    emit layoutRebuilt();
    // a row folded away is no longer the operator's choice
    settleCurrent(-1, false);
}

void GridModel::setGroupFootersShown(bool on) {
    if (on == m_groupFooters) return;
    m_groupFooters = on;
    beginResetModel();
    rebuildDisplay();
    endResetModel();
    emit layoutRebuilt();
    settleCurrent(-1, false);
}

// Returns -1 without a dataset or column, or when the dataset has no such field.
int GridModel::fieldPos(const GridColumn* c) const { return (m_ds && c) ? m_ds->fieldIndex(c->field()) : -1; }

QString GridModel::cellText(int dsRow, const GridColumn* c) const {
    const int pos = fieldPos(c);
    if (pos < 0) return {};
    // A secret column shows six stars for any non-empty value, so the length of the value is not
    // shown either.
    if (c->secret) return m_ds->valueAt(dsRow, pos).toString().isEmpty() ? QString() : QStringLiteral("******");
    const QString text = displayText(m_ds->valueAt(dsRow, pos), m_ds->field(pos), &c->format);
    // shownLength cuts the shown text only, not the stored value; 0 or less keeps the full text.
    return c->shownLength > 0 && text.size() > c->shownLength ? text.left(c->shownLength) : text;
}

QString GridModel::editText(int dsRow, const GridColumn* c) const {
    const int pos = fieldPos(c);
    if (pos < 0 || c->secret) return {};
    // No column format is passed, so an editor starts from the value's plain form and not from its
    // display format; a secret column gives an empty text.
    return displayText(m_ds->valueAt(dsRow, pos), m_ds->field(pos));
}

// ---- the pipeline: filter, sort, group ---------------------------------------------------------

namespace {
// Sort keys of one column, computed once per rebuild so that comparisons are cheap.
struct ColumnKeys {
    // Each vector is indexed by position in m_view at the time of sorting, so the comparator works
    // on positions.
    enum Kind { Text, Number, Integer, Bool } kind = Text;
    std::vector<QCollatorSortKey> text;   // per dataset row, only for the rows sorted
    std::vector<Decimal> number;
    std::vector<qint64> integer;
    std::vector<char> isNull;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// Case-insensitive Romanian collation without numeric mode, so digits compare as characters: "a10"
// sorts before "a9".
QCollator& collator() {
    static QCollator c = [] {
        QCollator x(QLocale(QLocale::Romanian, QLocale::Romania));
        x.setCaseSensitivity(Qt::CaseInsensitive);
        x.setNumericMode(false);
        return x;
    }();
    return c;
}
} // namespace

void GridModel::rebuild() {
    beginResetModel();
    m_view.clear();
    invalidateSummaries();
    if (m_ds && m_ds->isOpen()) {
        const int n = m_ds->rowCount();
        m_view.reserve(n);
        const FilterMatcher matcher(m_filter, *m_ds, formatOf());
        if (matcher.isTrivial()) {
            for (int r = 0; r < n; ++r) m_view.push_back(r);
        } else {
            for (int r = 0; r < n; ++r)
                if (matcher.matches(r)) m_view.push_back(r);
        }
        // grouping columns sort first, ascending unless the sort list says otherwise
        QVector<SortColumn> order;
        for (const QString& g : m_groups) {
            Qt::SortOrder o = Qt::AscendingOrder;
            for (const SortColumn& s : m_sort)
                if (s.field == g) o = s.order;
            order.push_back({g, o});
        }
        for (const SortColumn& s : m_sort)
            if (!m_groups.contains(s.field)) order.push_back(s);
        std::vector<ColumnKeys> keys;
        const int m = int(m_view.size());
        for (const SortColumn& s : order) {
            const int pos = m_ds->fieldIndex(s.field);
            // A sort or group field the dataset lacks adds no key.
            if (pos < 0) continue;
            ColumnKeys k;
            k.order = s.order;
            const FieldInfo& f = m_ds->field(pos);
            const int tid = f.type.id();
            // Dates, timestamps and integer types all share the Integer kind: their values become
            // qint64 numbers compared directly.
            if (f.isNumeric())
                k.kind = ColumnKeys::Number;
            else if (f.isBoolean())
                k.kind = ColumnKeys::Bool;
            else if (f.isDate() || f.isDateTime() || tid == QMetaType::Int || tid == QMetaType::LongLong ||
                     tid == QMetaType::UInt || tid == QMetaType::ULongLong || tid == QMetaType::QDate ||
                     tid == QMetaType::QDateTime)
                k.kind = ColumnKeys::Integer;
            k.isNull.resize(m);
            if (k.kind == ColumnKeys::Text) k.text.reserve(m);
            if (k.kind == ColumnKeys::Number) k.number.resize(m);
            if (k.kind == ColumnKeys::Integer || k.kind == ColumnKeys::Bool) k.integer.resize(m);
            for (int i = 0; i < m; ++i) {
                const QVariant v = m_ds->valueAt(m_view[i], pos);
                // Both an invalid variant and a null one count as null.
                const bool null = !v.isValid() || v.isNull();
                k.isNull[i] = null;
                switch (k.kind) {
                case ColumnKeys::Text: k.text.push_back(collator().sortKey(null ? QString() : v.toString())); break;
                case ColumnKeys::Number:
                    // A number Decimal cannot read sorts as zero.
                    if (!null) k.number[i] = Decimal::fromVariant(v).value_or(Decimal());
                    break;
                case ColumnKeys::Bool: k.integer[i] = null ? 0 : v.toBool(); break;
                case ColumnKeys::Integer:
                    if (null) break;
                    // A date becomes its Julian day times 86400000 (milliseconds per day), so
                    // later days compare greater; a day 1 after another is 86400000 larger.
                    if (v.typeId() == QMetaType::QDate) k.integer[i] = v.toDate().toJulianDay() * 86400000LL;
                    else if (v.typeId() == QMetaType::QDateTime) k.integer[i] = v.toDateTime().toMSecsSinceEpoch();
                    else k.integer[i] = v.toLongLong();
                    break;
                }
            }
            keys.push_back(std::move(k));
        }
        if (!keys.empty()) {
            // sort positions into m_view, then map back: keys are indexed by position
            std::vector<int> idx(m);
            // Positions are sorted and not m_view itself, because the keys are indexed by
            // position; the permutation is applied to m_view afterwards.
            for (int i = 0; i < m; ++i) idx[i] = i;
            std::stable_sort(idx.begin(), idx.end(), [&keys](int a, int b) {
                for (const ColumnKeys& k : keys) {
                    int c = 0;
                    if (k.isNull[a] || k.isNull[b]) {
                        // Nulls come first when ascending: a null against a non-null gives 0 - 1 =
                        // -1. Two nulls give 0, and the next key decides.
                        c = int(!k.isNull[a]) - int(!k.isNull[b]);
                    } else {
                        switch (k.kind) {
                        case ColumnKeys::Text: c = k.text[a].compare(k.text[b]); break;
                        case ColumnKeys::Number: {
                            const auto o = k.number[a] <=> k.number[b];
                            c = o < 0 ? -1 : (o > 0 ? 1 : 0);
                            break;
                        }
                        default: c = k.integer[a] < k.integer[b] ? -1 : (k.integer[a] > k.integer[b] ? 1 : 0);
                        }
                    }
                    // A descending key flips the result. Rows equal on every key keep their m_view
                    // order, which is dataset order, because the sort is stable.
                    if (c != 0) return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
                }
                return false;
            });
            QVector<int> sorted(m);
            for (int i = 0; i < m; ++i) sorted[i] = m_view[idx[i]];
            m_view.swap(sorted);
        }
    }
    // Groups are built from the sorted m_view, so rows of one group are adjacent.
    rebuildDisplay();
    endResetModel();
    emit layoutRebuilt();
    // a current row the filter hid gives way to the first row shown, or to none
    settleCurrent(-1, true);
}

// Returns the dataset's current row only when it is shown; -1 when there is none, it is hidden or
// the dataset is closed.
int GridModel::shownCurrentRow() const {
    if (!m_ds || !m_ds->isOpen()) return -1;
    const int row = m_ds->currentRow();
    return row >= 0 && displayRowOf(row) >= 0 ? row : -1;
}

// The start is clamped into range. The search goes forward for a data row, then backward, skipping
// headers and footers. With display [-1, 5, 7, footer] from 3, the forward search finds nothing
// and the backward one finds 7.
int GridModel::firstDataRowFrom(int displayRow) const {
    const int n = int(m_display.size());
    if (n == 0) return -1;
    displayRow = qBound(0, displayRow, n - 1);
    for (int d = displayRow; d < n; ++d)
        if (m_display[d] >= 0) return m_display[d];
    for (int d = displayRow - 1; d >= 0; --d)
        if (m_display[d] >= 0) return m_display[d];
    return -1;
}

void GridModel::settleCurrent(int preferDisplayRow, bool orFirst) {
    if (!m_ds) return;
    // A row in edit stays current even when hidden; it is settled after its post or cancel.
    if (m_ds->isOpen() && !m_ds->isEditing()) {
        const int cur = m_ds->currentRow();
        const bool shown = cur >= 0 && displayRowOf(cur) >= 0;
        // Acts only when the current row is hidden, or when there is none and orFirst asks for the
        // first row.
        if (!shown && (cur >= 0 || orFirst)) {
            // preferDisplayRow searches outward from that display line; otherwise orFirst starts
            // at the top, and without either the current row is cleared.
            const int target = preferDisplayRow >= 0 ? firstDataRowFrom(preferDisplayRow) : orFirst ? firstDataRowFrom(0) : -1;
            try {
                // no row the operator does not see stays current for an action to take
                if (target >= 0)
                    m_ds->setCurrentRow(target);
                else
                    m_ds->clearCurrentRow();
            } catch (const OperatorError& e) {
                emit error(e.message());  // a detail row refused its post: the master stays
            } catch (const Abort&) {
            }
        }
    }
    // Always emitted, so the view follows even when nothing moved.
    emit currentChanged(displayRowOf(m_ds->currentRow()));
}

// Groups are keyed by the text shown, so values that display alike fall into one group.
QString GridModel::groupKey(int level, int dsRow) const { return cellText(dsRow, column(m_groups[level])); }

void GridModel::rebuildDisplay() {
    m_groupList.clear();
    m_groupInfos.clear();
    // Without groups, or with no group field present in the dataset, the display is m_view itself.
    if (m_groups.isEmpty() || !m_ds) {
        m_display = m_view;
        return;
    }
    m_display.clear();
    // existing group columns only
    QStringList groups;
    for (const QString& g : m_groups)
        if (m_ds->fieldIndex(g) >= 0) groups << g;
    if (groups.isEmpty()) {
        m_display = m_view;
        return;
    }
    const int levels = int(groups.size());
    // build splits m_view[from, to) into runs of equal key; nested levels split each run again.
    // Every group is recorded in m_groupList, in depth-first order, even inside a folded parent,
    // so gi stays stable and exportEntries can list all of them. Only groups whose parents are all
    // expanded reach m_display.
    std::function<void(int, int, int, const QString&, bool)> build = [&](int level, int from, int to,
                                                                        const QString& parentPath, bool shown) {
        const GridColumn* col = column(groups[level]);
        const int pos = m_ds->fieldIndex(groups[level]);
        int i = from;
        while (i < to) {
            // A group field without a column keys on the stored value's text instead of the
            // column's shown text.
            const QString key = col ? cellText(m_view[i], col) : m_ds->valueAt(m_view[i], pos).toString();
            int j = i + 1;
            while (j < to && (col ? cellText(m_view[j], col) : m_ds->valueAt(m_view[j], pos).toString()) == key) ++j;
            Group g;
            // The path joins the keys of every level with the 0x1f character, so the expanded
            // state follows the group's keys across rebuilds and not its index.
            g.path = parentPath + QChar(0x1f) + key;
            g.first = i;
            g.last = j;
            g.info.level = level;
            g.info.field = groups[level];
            g.info.text = (col ? col->caption() : groups[level]) + QStringLiteral(" : ") + key;
            g.info.count = j - i;
            g.info.expanded = m_allExpanded || m_expanded.contains(g.path);
            const int gi = int(m_groupList.size());
            m_groupList.push_back(g);
            m_groupInfos.push_back(g.info);
            if (shown) m_display.push_back(-(gi + 1));
            if (level + 1 < levels)
                build(level + 1, i, j, g.path, shown && g.info.expanded);
            else if (shown && g.info.expanded)
                for (int r = i; r < j; ++r) m_display.push_back(m_view[r]);
            // The footer comes after the group's children and subgroups, even when the group is
            // folded.
            if (shown && m_groupFooters) m_display.push_back(-(gi + 1) - kFooter);
            i = j;
        }
    };
    build(0, 0, int(m_view.size()), QString(), true);
}

QVector<int> GridModel::exportEntries(bool expandAll) const {
    // Without groups every filtered row is exported, in sort order.
    if (m_groupList.isEmpty()) return m_view;
    if (!expandAll) {
        // a footer row's totals are the grid's, not rows of the list
        QVector<int> out;
        out.reserve(m_display.size());
        // Footers hold -kFooter or less; headers and data rows pass.
        for (int d : m_display)
            if (d > -kFooter) out.push_back(d);
        return out;
    }
    QVector<int> out;
    out.reserve(m_view.size() + m_groupList.size());
    // levels is the number of group fields; only groups at the deepest level own rows directly.
    const int levels = int(m_groupList.isEmpty() ? 0 : m_groups.size());
    for (int gi = 0; gi < m_groupList.size(); ++gi) {
        const Group& g = m_groupList[gi];
        // With expandAll every group header is exported, each followed by its rows when it is at
        // the deepest level, whatever the folding.
        out.push_back(-(gi + 1));
        if (g.info.level == levels - 1)
            for (int r = g.first; r < g.last; ++r) out.push_back(m_view[r]);
    }
    return out;
}

// ---- dataset row events ------------------------------------------------------------------------

void GridModel::onRowInserted(int row) {
    // a new row shows at the end, whatever the filter, until the list is read again
    for (int& r : m_view)
        if (r >= row) ++r;
    // The dataset inserted before every row at or after row, so those indices shift up by one;
    // headers and footers are negative and are never shifted.
    for (int& r : m_display)
        if (r >= row) ++r;
    invalidateSummaries();
    // The new row is appended at the end of the display, outside any sort or group, until the next
    // rebuild.
    const int at = int(m_display.size());
    beginInsertRows({}, at, at);
    m_view.push_back(row);
    m_display.push_back(row);
    endInsertRows();
}

void GridModel::onRowRemoved(int row) {
    invalidateSummaries();
    const int at = int(m_display.indexOf(row));
    // Only a removed row that is shown gets a remove notification; rows hidden by the filter
    // change only the indices.
    if (at >= 0) beginRemoveRows({}, at, at);
    m_view.removeOne(row);
    m_display.removeOne(row);
    // Indices above the removed row move down by one to match the dataset.
    for (int& r : m_view)
        if (r > row) --r;
    for (int& r : m_display)
        if (r > row) --r;
    if (at >= 0) endRemoveRows();
    // Group ranges index m_view and their counts are now stale, so grouped grids rebuild fully.
    if (!m_groupList.isEmpty()) {
        rebuild();
        return;
    }
    // the dataset's next row may be one the filter hides or the sort shows elsewhere: the row
    // shown in the removed one's place becomes current
    if (m_ds && m_ds->isOpen() && !m_ds->isEditing() && displayRowOf(m_ds->currentRow()) < 0)
        settleCurrent(at >= 0 ? at : 0, true);
}

void GridModel::onRowChanged(int row) {
    invalidateSummaries();
    const int r = displayRowOf(row);
    // Only the changed row repaints; a hidden one is not shown.
    if (r >= 0) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    // The first horizontal header section is asked to repaint after every row change.
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

// ---- item model --------------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_display.size()); }
// Columns are the visible ones only.
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_visible.size()); }

bool GridModel::isGroupRow(int displayRow) const {
    // A header holds a value from -1 to -(kFooter-1), and footers start at -kFooter, so kFooter
    // bounds the number of groups.
    return displayRow >= 0 && displayRow < m_display.size() && m_display[displayRow] < 0 && m_display[displayRow] > -kFooter;
}

bool GridModel::isGroupFooterRow(int displayRow) const {
    return displayRow >= 0 && displayRow < m_display.size() && m_display[displayRow] <= -kFooter;
}

int GridModel::groupIndex(int displayRow) const {
    if (isGroupRow(displayRow)) return -m_display[displayRow] - 1;
    // A footer holds -(gi+1)-kFooter; adding kFooter back gives -(gi+1), so gi = 0 gives -1.
    if (isGroupFooterRow(displayRow)) return -(m_display[displayRow] + kFooter) - 1;
    return -1;
}

int GridModel::datasetRow(int displayRow) const {
    if (displayRow < 0 || displayRow >= m_display.size()) return -1;
    const int v = m_display[displayRow];
    return v >= 0 ? v : -1;
}

// m_lastLookup remembers the last place found; the neighbours ±1 and ±2 are tried before a linear
// scan, because moves are mostly to adjacent rows. -1 when the row is not shown.
int GridModel::displayRowOf(int dsRow) const {
    if (dsRow < 0) return -1;
    const int n = int(m_display.size());
    if (m_lastLookup >= 0 && m_lastLookup < n && m_display[m_lastLookup] == dsRow) return m_lastLookup;
    // most moves are to a neighbour: look there first
    for (int d : {1, -1, 2, -2})
        if (const int i = m_lastLookup + d; i >= 0 && i < n && m_display[i] == dsRow) return m_lastLookup = i;
    const int i = int(m_display.indexOf(dsRow));
    if (i >= 0) m_lastLookup = i;
    return i;
}

int GridModel::visiblePositionOf(int dsRow) const {
    // without groups the shown rows are the visible ones, whose last place is remembered: the
    // navigator asks at every edit and post, and a scan of a million rows each time shows
    if (m_groupList.isEmpty()) return displayRowOf(dsRow);
    // With groups the position is in m_view, so rows inside folded groups still have one.
    return dsRow < 0 ? -1 : int(m_view.indexOf(dsRow));
}

GridModel::GroupInfo GridModel::groupInfo(int displayRow) const {
    const int gi = groupIndex(displayRow);
    // Not a header or footer, or an index past the list, gives an empty GroupInfo.
    return gi < 0 ? GroupInfo{} : m_groupInfos.value(gi);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_ds) return {};
    const int dr = index.row();
    if (isGroupRow(dr)) {
        // A group header shows "caption : key (count)" in its first column only; Qt::UserRole+1
        // gives its level.
        if (index.column() != 0) return {};
        const GroupInfo g = groupInfo(dr);
        if (role == Qt::DisplayRole) return g.text + QStringLiteral(" (%1)").arg(g.count);
        if (role == Qt::UserRole + 1) return g.level;
        return {};
    }
    if (isGroupFooterRow(dr)) {
        // Each footer cell shows its column's total over the group's rows.
        if (role == Qt::DisplayRole) return groupSummaryText(dr, m_visible.value(index.column()));
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::UserRole + 1) return groupInfo(dr).level;
        return {};
    }
    const GridColumn* c = m_visible.value(index.column());
    const int row = datasetRow(dr);
    const int pos = fieldPos(c);
    if (!c || row < 0 || pos < 0) return {};
    const FieldInfo& f = m_ds->field(pos);
    switch (role) {
    case Qt::DisplayRole:
        // A boolean column shows a check box (CheckStateRole) and no text, unless its editor is
        // Text.
        if (f.isBoolean() && c->editor != GridColumn::Editor::Text) return {};
        return cellText(row, c);
    case Qt::EditRole: {
        const QVariant v = m_ds->valueAt(row, pos);
        // A boolean gives its stored value for editing; other fields give editText.
        if (f.isBoolean()) return v;
        return editText(row, c);
    }
    case Qt::CheckStateRole: {
        if (!f.isBoolean() || c->editor == GridColumn::Editor::Text) return {};
        const QVariant v = m_ds->valueAt(row, pos);
        // A null boolean shows unchecked.
        if (!v.isValid() || v.isNull()) return Qt::Unchecked;
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (f.isNumeric() || f.type.id() == QMetaType::Int || f.type.id() == QMetaType::LongLong)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        const GridColumn* c = m_visible.value(section);
        if (!c) return {};
        if (role == Qt::DisplayRole) return c->caption();
        return {};
    }
    if (role == Qt::DisplayRole) return QString();
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Group headers can be selected but not edited; footers only show.
    if (isGroupRow(index.row())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isGroupFooterRow(index.row())) return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn* c = m_visible.value(index.column());
    const int pos = fieldPos(c);
    // A read-only column or dataset leaves the cell selectable only.
    if (!c || pos < 0 || c->readOnly || m_ds->isReadOnly()) return f;
    if (m_ds->field(pos).isBoolean() && c->editor != GridColumn::Editor::Text) return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

namespace {
// A typed cell text as the column's value; throws InputError when it is not one.
QVariant convertTyped(const FieldInfo& f, const QVariant& in) {
    // A null input or empty text stores null, for any field type.
    if (in.isNull()) return {};
    if (f.isBoolean()) {
        // A check box sends the state as an int, so only Qt::Checked counts as true.
        if (in.typeId() == QMetaType::Int) return in.toInt() == Qt::Checked;
        return in.toBool();
    }
    const QString s = in.toString();
    if (s.isEmpty()) return {};
    if (f.isNumeric()) {
        // A decimal comma becomes a point, and the number is stored as its Decimal text: " 1,5 "
        // becomes "1.5".
        const auto d = Decimal::parse(s.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        if (!d) throw InputError(QStringLiteral("Valoarea \"%1\" nu este un numar.").arg(s));
        return QVariant(d->toString());
    }
    const int tid = f.type.id();
    if (tid == QMetaType::Int || tid == QMetaType::LongLong || tid == QMetaType::UInt || tid == QMetaType::ULongLong) {
        bool ok = false;
        const qlonglong v = s.trimmed().toLongLong(&ok);
        if (!ok) throw InputError(QStringLiteral("Valoarea \"%1\" nu este un numar intreg.").arg(s));
        return v;
    }
    if (f.isDate() || tid == QMetaType::QDate) {
        // typedDate's invalid result for a bad text becomes an InputError giving the expected
        // form.
        const QDate d = typedDate(s);
        if (!d.isValid()) throw InputError(QStringLiteral("Data \"%1\" nu este corecta (zz.ll.aaaa).").arg(s));
        return d;
    }
    if (f.isDateTime() || tid == QMetaType::QDateTime) {
        // a timestamp without time zone takes the time as typed, one the local clock skips too
        const QDateTime d = typedDateTime(s, !f.isDateTime() || f.isWallClock());
        if (!d.isValid()) throw InputError(QStringLiteral("Data \"%1\" nu este corecta (zz.ll.aaaa hh:mm:ss).").arg(s));
        return d;
    }
    return s;
}

// A typed time of day as "hh:mm:ss"; empty is null.
QVariant timeOfDay(const QString& caption, const QVariant& in) {
    const QString s = in.toString().trimmed();
    if (s.isEmpty()) return {};
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));
    const QRegularExpressionMatch m = re.match(s);
    const int h = m.hasMatch() ? m.captured(1).toInt() : -1, min = m.captured(2).toInt(), sec = m.captured(3).toInt();
    if (h < 0 || h > 23 || min > 59 || sec > 59)
        throw InputError(QStringLiteral("Coloana %1: ora \"%2\" nu este corecta; tastati hh:mm sau hh:mm:ss.").arg(caption, in.toString()));
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0')).arg(sec, 2, 10, QLatin1Char('0'));
}
} // namespace

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !m_ds || datasetRow(index.row()) < 0) return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole) return false;
    const GridColumn* c = m_visible.value(index.column());
    const int pos = fieldPos(c);
    if (!c || pos < 0) return false;
    try {
        // The row becomes current first, which may post or cancel the row in edit, so the value
        // goes to the row the cell is in.
        moveTo(index.row());
        const FieldInfo& f = m_ds->field(pos);
        const QVariant v = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked)
                           : c->timeOfDay                ? timeOfDay(c->caption(), value)
                                                         : convertTyped(f, value);
        // Text the same as shown, with no edit in progress, is accepted without storing, so
        // passing through a cell starts no edit.
        if (role == Qt::EditRole && !f.isBoolean() && editText(datasetRow(index.row()), c) == value.toString() &&
            !m_ds->isEditing())
            return true;  // leaving a cell unchanged does not start an edit
        // m_commitCheck runs only when the value differs from the one held; an OperatorError or
        // Abort from it stops the store and is handled below.
        if (m_commitCheck) {
            const QVariant held = m_ds->value(pos);
            const bool same = (held.isNull() && v.isNull()) || (!held.isNull() && !v.isNull() && held == v);
            if (!same) m_commitCheck(*c, v);
        }
        m_ds->setValue(pos, v);
        // In immediate mode each cell posts on its own.
        if (m_immediatePost) m_ds->post();
        return true;
    } catch (const OperatorError& e) {
        emit error(e.message());
        return false;
    } catch (const Abort&) {
        return false;
    }
}

void GridModel::moveTo(int displayRow) {
    if (!m_ds || !m_ds->isOpen()) return;
    int target = datasetRow(displayRow);
    if (target < 0) {
        // a group's header or footer: the operator chose no data row there
        if (displayRow < 0 || displayRow >= m_display.size() || m_ds->currentRow() < 0) return;
        m_ds->postPending();
        m_ds->clearCurrentRow();
        return;
    }
    // Moving to the current row does nothing, so a row in edit stays in edit.
    if (target == m_ds->currentRow()) return;
    if (m_ds->isEditing()) {
        // a list read again after its post (or a dropped new row) moves rows: the target is
        // found again by its key
        QVector<int> keyPos;
        QVariantList key;
        for (const QString& k : m_ds->keyFields())
            if (const int p = m_ds->fieldIndex(k); p >= 0) {
                keyPos << p;
                key << m_ds->valueAt(target, p);
            }
        const auto keyAt = [&](int row) {
            QVariantList out;
            for (int p : keyPos) out << m_ds->valueAt(row, p);
            return out;
        };
        // A new row still without changes is cancelled and not posted.
        if (m_ds->state() == Dataset::State::Insert && !m_ds->isModified())
            m_ds->cancel();
        else
            m_ds->post();
        // When the row at the old index no longer holds the key, the first row holding it becomes
        // the target; without key fields the old index stands.
        if (!keyPos.isEmpty() && keyAt(target) != key) {
            for (int r = 0; r < m_ds->rowCount(); ++r)
                if (keyAt(r) == key) {
                    target = r;
                    break;
                }
        }
    }
    m_ds->setCurrentRow(target);
}

// ---- header filter ------------------------------------------------------------------------------

DisplayFormatOf GridModel::formatOf() const {
    // The function captures this, so it must not be used after the model is gone.
    return [this](const QString& field) -> const DisplayFormat* {
        const GridColumn* c = column(field);
        return c ? &c->format : nullptr;
    };
}

QStringList GridModel::shownValues(const GridColumn* c, int skipItem) const {
    const int pos = fieldPos(c);
    // A secret column, a closed dataset or an unknown field has no values to offer.
    if (pos < 0 || !m_ds->isOpen() || c->secret) return {};
    const FieldInfo& f = m_ds->field(pos);
    // skipItem leaves out the column's own pick, so the list shows every value the other
    // conditions allow.
    const FilterMatcher matcher(m_filter, *m_ds, formatOf(), skipItem);
    // one row per shown text, ordered by its stored value
    QHash<QString, int> firstRow;
    const int n = m_ds->rowCount();
    for (int r = 0; r < n; ++r) {
        if (!matcher.isTrivial() && !matcher.matches(r)) continue;
        const QVariant v = m_ds->valueAt(r, pos);
        if (!v.isValid() || v.isNull()) continue;
        const QString t = displayText(v, f, &c->format);
        // Values are deduplicated by shown text, keeping the first row's stored value to order
        // them by.
        if (!firstRow.contains(t)) firstRow.insert(t, r);
    }
    struct Entry {
        QString text;
        QVariant value;
    };
    std::vector<Entry> entries;
    entries.reserve(firstRow.size());
    for (auto it = firstRow.cbegin(); it != firstRow.cend(); ++it) entries.push_back({it.key(), m_ds->valueAt(it.value(), pos)});
    const int t = f.type.id();
    const bool number = f.isNumeric() || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
                        t == QMetaType::ULongLong;
    // Numbers sort by value, dates and timestamps by time, booleans with false first, anything
    // else by the collator; ties, such as equal values shown differently, fall to plain text
    // order.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (number) {
            const auto x = Decimal::fromVariant(a.value), y = Decimal::fromVariant(b.value);
            if (x && y && *x != *y) return *x < *y;
        } else if (a.value.typeId() == QMetaType::QDate && b.value.typeId() == QMetaType::QDate) {
            if (a.value.toDate() != b.value.toDate()) return a.value.toDate() < b.value.toDate();
        } else if (a.value.typeId() == QMetaType::QDateTime && b.value.typeId() == QMetaType::QDateTime) {
            if (a.value.toDateTime() != b.value.toDateTime()) return a.value.toDateTime() < b.value.toDateTime();
        } else if (f.isBoolean()) {
            if (a.value.toBool() != b.value.toBool()) return !a.value.toBool();
        } else if (const int o = collator().compare(a.text, b.text); o != 0) {
            return o < 0;
        }
        return a.text < b.text;
    });
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (const Entry& e : entries) out << e.text;
    return out;
}

// ---- footer ------------------------------------------------------------------------------------

bool GridModel::hasSummaries() const {
    for (const GridColumn* c : m_columns)
        if (c->visible && c->summary != SummaryKind::None) return true;
    return false;
}

QString GridModel::summaryText(const GridColumn* c) const {
    if (!c || c->summary == SummaryKind::None || !m_ds) return {};
    // The grid total is cached per column until invalidateSummaries, which rebuilds and row events
    // call.
    if (auto it = m_summaryCache.constFind(c); it != m_summaryCache.constEnd()) return *it;
    const QString out = summaryOver(c, m_view.constData(), m_view.constData() + m_view.size());
    m_summaryCache.insert(c, out);
    return out;
}

QString GridModel::groupSummaryText(int displayRow, const GridColumn* c) const {
    const int gi = groupIndex(displayRow);
    if (gi < 0 || !c || c->summary == SummaryKind::None || !m_ds) return {};
    const Group& g = m_groupList[gi];
    // Group totals are not cached; each footer cell recomputes over the group's slice of m_view.
    return summaryOver(c, m_view.constData() + g.first, m_view.constData() + g.last);
}

QString GridModel::summaryOver(const GridColumn* c, const int* first, const int* last) const {
    const int pos = fieldPos(c);
    if (pos < 0) return {};
    const FieldInfo& f = m_ds->field(pos);
    int count = 0;
    std::optional<Decimal> sum, mn, mx;
    QString tmin, tmax;
    bool anyText = false;
    for (const int* it = first; it != last; ++it) {
        const int r = *it;
        const QVariant v = m_ds->valueAt(r, pos);
        // Nulls count toward no total; Count counts non-null values only.
        if (!v.isValid() || v.isNull()) continue;
        ++count;
        if (c->summary == SummaryKind::Count) continue;
        // Numeric fields and integer values add up as Decimal; any other value takes part in Min
        // and Max by its shown text, through the collator.
        const auto d = f.isNumeric() || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                           ? Decimal::fromVariant(v)
                           : std::nullopt;
        if (d) {
            sum = sum ? *sum + *d : *d;
            if (!mn || *d < *mn) mn = *d;
            if (!mx || *d > *mx) mx = *d;
        } else {
            const QString t = cellText(r, c);
            if (!anyText || collator().compare(t, tmin) < 0) tmin = t;
            if (!anyText || collator().compare(t, tmax) > 0) tmax = t;
            anyText = true;
        }
    }
    // the value alone: the column says what it is, the footer's menu which total it is
    const DisplayFormat& fmt = c->summaryFormat.isEmpty() ? c->format : c->summaryFormat;
    auto shown = [&fmt](const Decimal& d) { return fmt.isEmpty() ? d.toString() : fmt.format(d); };
    QString out;
    switch (c->summary) {
    case SummaryKind::Count: out = QString::number(count); break;
    // a column without values has no total, as an empty list has none
    case SummaryKind::Sum: out = sum ? shown(*sum) : QString(); break;
    // The sum is divided by the count of values, with 4 as the scale: the values 1, 2 and 2 give 5
    // divided by 3.
    case SummaryKind::Average: out = sum && count ? shown(sum->divide(Decimal::fromInt(count), 4)) : QString(); break;
    // A column without numbers gives the least shown text instead; with no values at all, the text
    // is empty.
    case SummaryKind::Min: out = mn ? shown(*mn) : tmin; break;
    case SummaryKind::Max: out = mx ? shown(*mx) : tmax; break;
    case SummaryKind::None: break;
    }
    return out;
}

} // namespace fl
