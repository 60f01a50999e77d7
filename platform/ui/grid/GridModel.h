#pragma once
#include "DisplayFormat.h"
#include "GridFilter.h"
#include "platform/data/db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>

namespace fl {

enum class SummaryKind { None, Sum, Min, Max, Count, Average };

class GridColumn;

// Whether a column shows. It may be set at any time, before or after the column joined its grid:
// the grid follows at once (`col->visible = false` hides it, `if (col->visible)` reads it).
class ColumnVisibility {
public:
    explicit ColumnVisibility(GridColumn* owner) : m_owner(owner) {}
    ColumnVisibility(const ColumnVisibility&) = delete;
    ColumnVisibility& operator=(const ColumnVisibility& other) { return *this = bool(other); }
    ColumnVisibility& operator=(bool on);
    operator bool() const { return m_on; }

private:
    GridColumn* m_owner;
    bool m_on = true;
};

// A grid column bound to one dataset field. A QObject with a `caption` property so that the
// caption translator finds it among the form's children like any other captioned control.
class GridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
public:
    // Memo: a multi-line text; its editor opens taller than the row and Enter starts a new line.
    // Date: a date editor with a calendar (a date-time cell keeps the day only)
    enum class Editor { Auto, Text, CheckBox, ButtonEdit, DropDown, Memo, Date };

    GridColumn(const QString& field, const QString& caption, QObject* parent);
    QString field() const { return m_field; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& c);

    Editor editor = Editor::Auto;
    ColumnVisibility visible{this};
    bool readOnly = false;
    int width = 0;                     // pixels; 0 lets the grid choose
    // A time of day (held in an interval column): takes hh:mm or hh:mm:ss; anything else is
    // refused with a message naming the column, and nothing reaches the row.
    bool timeOfDay = false;
    QStringList items;                 // DropDown: the only values the cell offers, as texts
    // A password: the cell shows a mask and its editor starts empty and masked; the column takes
    // no part in grouping, the header filter's values, saved filters or exports.
    bool secret = false;
    // A long text shows its first characters only (the editor still holds all of it); 0: all.
    int shownLength = 0;
    SummaryKind summary = SummaryKind::None;
    DisplayFormat format;              // of the cells (an editor shows the whole value)
    DisplayFormat summaryFormat;       // of the footer total; empty: the cells' format

signals:
    void captionChanged();
    void visibilityChanged();
    // The ellipsis button of a ButtonEdit column was clicked (the grid emits it on the column).
    void buttonClicked();

private:
    QString m_field;
    QString m_caption;
};

struct SortColumn {
    QString field;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The grid's rows over a dataset, without copying them: the rows that pass the filter are kept
// as an index vector into the dataset, ordered by the grouping and sort columns; grouping adds
// header entries. The dataset's current row follows the grid's.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void setDataset(Dataset* ds);
    Dataset* dataset() const { return m_ds; }

    // Columns in their visual order (hidden ones included).
    GridColumn* addColumn(const QString& field, const QString& caption = {});
    const QVector<GridColumn*>& columns() const { return m_columns; }
    GridColumn* column(const QString& field) const;
    GridColumn* visibleColumn(int section) const { return m_visible.value(section); }
    int sectionOf(const GridColumn* c) const { return int(m_visible.indexOf(const_cast<GridColumn*>(c))); }
    void moveColumn(int fromSection, int toSection);
    void setColumnVisible(GridColumn* c, bool on);
    void removeColumn(GridColumn* c);
    // Drops every column and makes one per dataset field (used when a view has none defined).
    void setColumnsFromDataset();

    GridFilter& filter() { return m_filter; }
    const GridFilter& filter() const { return m_filter; }

    const QVector<SortColumn>& sortColumns() const { return m_sort; }
    void setSortColumns(const QVector<SortColumn>& s);
    // Header click: sort by this column alone, toggling the order when it already sorts.
    void sortByColumn(const QString& field, bool keepOthers = false);

    const QStringList& groupFields() const { return m_groups; }
    void setGroupFields(const QStringList& fields);
    void setAllGroupsExpanded(bool on);
    void setGroupExpanded(int displayRow, bool on);
    // A footer row under every group shown, collapsed ones included, holding the totals the
    // columns' footer choices give over that group's rows.
    void setGroupFootersShown(bool on);
    bool groupFootersShown() const { return m_groupFooters; }

    // display rows: data rows and, when grouped, group headers
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool isGroupRow(int displayRow) const;            // a group's header
    bool isGroupFooterRow(int displayRow) const;
    int datasetRow(int displayRow) const;          // -1 for a group row
    int displayRowOf(int datasetRow) const;        // -1 when filtered out or in a collapsed group
    // The row's place among visibleDatasetRows(), -1 when filtered out.
    int visiblePositionOf(int datasetRow) const;
    struct GroupInfo {
        int level = 0;
        QString field;
        QString text;      // "Caption : value"
        int count = 0;     // data rows under it
        bool expanded = false;
    };
    GroupInfo groupInfo(int displayRow) const;        // of a header or a footer row
    // Data rows that pass the filter, in display order, whatever is collapsed.
    const QVector<int>& visibleDatasetRows() const { return m_view; }
    // Entries for an export: dataset rows (>= 0) and group headers (-(index + 1)).
    QVector<int> exportEntries(bool expandAll) const;
    GroupInfo groupAt(int groupIndex) const { return m_groupInfos.value(groupIndex); }

    // What the cell shows, and what its editor starts with (the value without the format).
    QString cellText(int datasetRow, const GridColumn* c) const;
    QString editText(int datasetRow, const GridColumn* c) const;
    // The texts a column shows in the rows that the filter's other items let through, each
    // once, in the column's sort order; nulls are left out (the header filter's list).
    QStringList shownValues(const GridColumn* c, int skipItem = 0) const;
    int fieldPos(const GridColumn* c) const;

    QString summaryText(const GridColumn* c) const;
    // The total a group footer row shows under a column (empty without a footer choice).
    QString groupSummaryText(int displayRow, const GridColumn* c) const;
    bool hasSummaries() const;
    void invalidateSummaries() { m_summaryCache.clear(); }

    // Makes the dataset's current row the one shown at displayRow; a pending edit is posted
    // first (throws the server's error, and the current row stays). A group's header or footer
    // row leaves the dataset without a current row: no data row is chosen there.
    void moveTo(int displayRow);
    // The dataset's current row when the grid shows it, else -1: the one row an action may take.
    // The grid keeps the dataset on a row it shows or on none (a filter that hides every row, a
    // folded group); a row in edit that the filter hides stays current, unchosen, until it is
    // posted or cancelled.
    int shownCurrentRow() const;

    void setImmediatePost(bool on) { m_immediatePost = on; }
    // Runs when a cell's new value is committed (typed, picked from a drop-down, a check box
    // clicked), before it is stored; not for a value equal to the one the row holds. It may
    // throw to refuse the value (an OperatorError is shown, Abort is silent).
    using CommitCheck = std::function<void(const GridColumn& column, const QVariant& value)>;
    void setCommitCheck(CommitCheck check) { m_commitCheck = std::move(check); }

signals:
    // The current dataset row moved (the grid follows it).
    void currentChanged(int displayRow);
    void layoutRebuilt();
    // browse, edit or insert changed (the navigator and the indicator follow)
    void datasetStateChanged();
    void error(const QString& text);

private:
    GridColumn* adopt(GridColumn* c);
    void rebuild();
    void rebuildDisplay();
    DisplayFormatOf formatOf() const;
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowChanged(int row);
    void refreshVisible();
    // After the shown rows changed: a current row no longer shown gives way to the data row shown
    // at `preferDisplayRow` (or before it), or with `orFirst` to the first one shown, else to none.
    void settleCurrent(int preferDisplayRow, bool orFirst);
    int firstDataRowFrom(int displayRow) const;
    QString groupKey(int level, int dsRow) const;
    QString summaryOver(const GridColumn* c, const int* first, const int* last) const;
    int groupIndex(int displayRow) const;           // of a header or footer row, else -1

    QPointer<Dataset> m_ds;
    QVector<GridColumn*> m_columns;
    QVector<GridColumn*> m_visible;
    GridFilter m_filter;
    QVector<SortColumn> m_sort;
    QStringList m_groups;
    QSet<QString> m_expanded;       // group paths the operator opened
    bool m_allExpanded = false;

    QVector<int> m_view;            // dataset rows passing the filter, sorted
    // >= 0 dataset row; a group's header -(i+1), its footer -(i+1) - kFooter
    QVector<int> m_display;
    static constexpr int kFooter = 1 << 29;
    bool m_groupFooters = false;
    struct Group {
        GroupInfo info;
        QString path;
        int first = 0;              // range in m_view
        int last = 0;
    };
    QVector<Group> m_groupList;
    QVector<GroupInfo> m_groupInfos;
    mutable QHash<const GridColumn*, QString> m_summaryCache;
    mutable int m_lastLookup = 0;
    bool m_immediatePost = false;
    CommitCheck m_commitCheck;
};

} // namespace fl
