#pragma once
#include "GridModel.h"
#include "GridStyleSheet.h"
#include "platform/ui/forms/CaptionColumns.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QTableView>

class QLabel;
class QLineEdit;
class QCheckBox;
class QToolButton;
class QHBoxLayout;
class QTimer;

namespace fl {

class Dataset;
class DataGrid;
class GridFooter;
class GridGroupByBox;
class GridFilterPanel;
class GridFilterRow;

// The navigator under the grid: move, insert, delete, edit, post, cancel, refresh, bookmark,
// filter, and the info panel "record n of m".
class GridNavigator : public QFrame {
    Q_OBJECT
public:
    enum Button { First, PriorPage, Prior, Next, NextPage, Last, Insert, Delete, Edit, Post, Cancel, Refresh,
                  SaveBookmark, GotoBookmark, Filter, ButtonCount };
    explicit GridNavigator(DataGrid* grid);
    QToolButton* button(Button b) const { return m_buttons[b]; }
    void setButtonVisible(Button b, bool on);
    QString infoText() const;
    void updateState();

private:
    void run(Button b);
    DataGrid* m_grid;
    QToolButton* m_buttons[ButtonCount] = {};
    QLabel* m_info;
    int m_bookmark = -1;
};

// The table part of the grid: keeps the filter row between the header and the rows, and the
// keyboard of a data grid (Enter to the next cell, Down past the last row appends).
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(DataGrid* grid);
    void relayout() { updateGeometries(); }

    // Type-to-find: only in a grid that edits nothing (a pick list); in one that edits, a key
    // belongs to the current cell and never moves the row.
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A click on a cell of the current row opens its editor once the double-click time has
    // passed; a key typed before then opens it at once, on that cell, and goes into it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend class DataGrid;
    void editClicked();
    DataGrid* m_grid;
    QTimer* m_clickEdit;                // the wait for a double click after a click on the current row
    QPersistentModelIndex m_clickedCell;
    QPersistentModelIndex m_pressed;    // pressed on a cell of the row already current
};

// The data-aware grid (the program's cxGrid): a table over one dataset with the StandardQuv look,
// row indicator, navigator, check boxes for Booleans, lookup cells with an ellipsis button, the
// filter (items under an AND root, panel, filter row, case flag), sorting from the header,
// grouping through the group-by box, footer totals and the header popup menu.
class DataGrid : public QWidget, public CaptionColumns {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // the caption translator's view of the columns: all of them, hidden ones included
    int captionColumnCount() const override { return int(m_model->columns().size()); }
    QString columnCaption(int column) const override { return m_model->columns().value(column)->caption(); }
    void setColumnCaption(int column, const QString& caption) override {
        if (GridColumn* c = m_model->columns().value(column)) c->setCaption(caption);
    }

    GridModel* model() const { return m_model; }
    void setDataset(Dataset* ds) { m_model->setDataset(ds); }
    Dataset* dataset() const { return m_model->dataset(); }
    GridColumn* addColumn(const QString& field, const QString& caption = {}) { return m_model->addColumn(field, caption); }
    GridColumn* column(const QString& field) const { return m_model->column(field); }
    GridFilter& filter() { return m_model->filter(); }
    GridTableView* view() const { return m_view; }
    GridNavigator* navigator() const { return m_navigator; }
    GridFilterPanel* filterPanel() const { return m_filterPanel; }
    GridGroupByBox* groupByBox() const { return m_groupBox; }
    GridFilterRow* filterRow() const { return m_filterRowWidget; }
    GridFooter* footer() const { return m_footer; }

    // options of the view
    void setFilterRowVisible(bool on);          // FR
    bool isFilterRowVisible() const;
    void setPickOnly(bool on);                  // RO: no Insert, Delete, Edit, Post buttons
    void setGroupByBoxVisible(bool on);
    bool isGroupByBoxVisible() const;
    void setFooterVisible(bool on);
    // the filter row applies a cell's text when the cell is left, not at each keystroke
    void setFilterRowAppliesOnLeave(bool on) { m_filterOnLeave = on; }
    bool filterRowAppliesOnLeave() const { return m_filterOnLeave; }
    bool isFooterVisible() const;
    // group footers always shown: a totals row under every group, collapsed ones included
    void setGroupFootersShown(bool on) { m_model->setGroupFootersShown(on); }
    bool groupFootersShown() const { return m_model->groupFootersShown(); }
    void setAppendingAllowed(bool on) { m_appending = on; }
    bool appendingAllowed() const { return m_appending; }
    // Ctrl+Del deletes the current row; a grid whose rows never go turns it off. A hidden Delete
    // button alone keeps the key, so a dataset's own refusal still speaks.
    void setDeletingAllowed(bool on) { m_deleting = on; }
    bool deletingAllowed() const { return m_deleting; }
    void setGoToNextCellOnEnter(bool on) { m_enterNext = on; }
    bool goToNextCellOnEnter() const { return m_enterNext; }
    void setDeleteConfirmation(bool on) { m_confirmDelete = on; }
    // Every change of a cell is posted at once (small lists edited in place).
    void setImmediatePost(bool on) { m_model->setImmediatePost(on); }
    const GridStyleSheet& styleSheet() const { return *m_style; }
    // The look, by the name of a style sheet (false, and the look kept, for an unknown name).
    bool setGridStyleSheet(const QString& name);
    void setGridStyleSheet(const GridStyleSheet& sheet);

    // The header filter: one pick per column among the texts the column shows.
    enum class HeaderPick { All, Blanks, NonBlanks, Value };
    QStringList headerFilterValues(const QString& field) const;
    void setHeaderFilter(const QString& field, HeaderPick pick, const QString& shown = {});
    bool hasHeaderFilter(const QString& field) const;
    // The header filter's list under the column's header; a click on an entry applies it.
    QWidget* showHeaderFilter(const QString& field);

    // actions of the navigator, usable from code and tests
    void insertRow();
    void deleteRow();
    void editRow();
    void postRow();
    void cancelRow();
    void refresh();
    // Focus the cell of a column on the current row.
    void focusColumn(const QString& field);
    // When the grid shows `dataset`: the cursor goes into its current row; false otherwise. The
    // form base reaches it by name, as it knows no grid (a window brought to the operator on the
    // row that holds it open).
    Q_INVOKABLE bool focusCurrentRowOf(QObject* dataset);
    // Clicks the lookup button of a column on the current row.
    void clickColumnButton(const QString& field);
    // Sizes a column to its widest text (the header popup's best fit).
    void bestFit(GridColumn* c, bool apply = true);

    // Puts the text of an open cell editor into the row (before a post, a close or a pick) and
    // closes the editor; false when the row refused the text (it stays in the editor).
    bool commitEditor();
    // The cell editor that is open, if any.
    QWidget* openEditor() const;
    // The operator changed the text of the open cell editor (not yet in the row).
    void noteTyping();
    bool isTyping() const { return m_typing; }
    // Runs a grid action and shows its error to the operator; false when it failed.
    bool guarded(const std::function<void()>& action);
    // The operator sees a current row, the one Delete, Edit and Ctrl+Del act on (a filter that
    // hides every row, or a collapsed group, leaves none).
    bool hasChosenRow() const { return m_model->shownCurrentRow() >= 0; }
    // Some cell can be typed into: the dataset takes edits and a shown column is not read-only.
    bool edits() const;
    // Opens or folds the group whose header is shown at displayRow; the cursor stays on it.
    void toggleGroup(int displayRow);

signals:
    void errorShown(const QString& text);

private:
    friend class GridTableView;
    friend class GridNavigator;
    void syncCurrent(int displayRow);
    void applySpans();
    void headerMenu(const QPoint& pos);
    void applyWidths();
    void applyStyle();

    const GridStyleSheet* m_style;
    GridModel* m_model;
    GridTableView* m_view;
    GridNavigator* m_navigator;
    GridFilterPanel* m_filterPanel;
    GridGroupByBox* m_groupBox;
    GridFilterRow* m_filterRowWidget;
    GridFooter* m_footer;
    bool m_filterOnLeave = false;
    bool m_appending = true;
    bool m_deleting = true;
    bool m_enterNext = false;
    bool m_confirmDelete = true;
    bool m_syncing = false;
    bool m_typing = false;
    // the column the cursor stands in, kept across a refresh, a sort or a filter
    QPointer<GridColumn> m_currentColumn;
    int m_commitErrors = 0;   // errors the model reported, to tell a refused commit
    QHash<QString, int> m_headerItems;   // lower-case field -> its header filter's item
};

// The strip under the rows that names the active filter, with its switch, a button to change
// the items and one to clear them.
class GridFilterPanel : public QFrame {
    Q_OBJECT
public:
    explicit GridFilterPanel(DataGrid* grid);
    void updateText();
    QCheckBox* activeBox() const { return m_active; }
    QLabel* textLabel() const { return m_text; }
    // The dialog where the operator sees, disables and removes items.
    void customize();

private:
    DataGrid* m_grid;
    QCheckBox* m_active;
    QLabel* m_text;
};

// Lists the grouping columns; a click on one removes it from the grouping.
class GridGroupByBox : public QFrame {
    Q_OBJECT
public:
    explicit GridGroupByBox(DataGrid* grid);
    void updateItems();

private:
    DataGrid* m_grid;
    QHBoxLayout* m_layout;
    QLabel* m_hint;
};

// One editor per column, right under the header; each keystroke filters at once.
class GridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterRow(DataGrid* grid);
    QSize sizeHint() const override;
    void relayout();
    QLineEdit* editorFor(const QString& field) const;
    void setText(const QString& field, const QString& text);

private:
    void apply(const QString& field, const QString& text);
    DataGrid* m_grid;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, int> m_items;
};

// Footer totals aligned under their columns; a right click chooses the total of a column.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(DataGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    DataGrid* m_grid;
};

} // namespace fl
