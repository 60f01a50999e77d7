/*
 * A data grid widget: a QTableView over a GridModel, with its own cell delegate, a column header
 * carrying per-column filter buttons and an optional filter row, a row indicator, a record
 * navigator, a filter panel, a group-by box and a totals footer. DataGrid owns the model and view
 * and connects the model's signals (layoutRebuilt, currentChanged, datasetStateChanged, error) to
 * the helper widgets so each one refreshes itself. A row move in the view reaches the dataset
 * through GridModel::moveTo, and the dataset's move comes back through syncCurrent; m_syncing
 * keeps the two from echoing each other. Actions that may throw run inside guarded(), and text
 * typed in a cell must go through commitEditor before a row is posted, left or picked from.
 */
#include "DataGrid.h"

#include "CellText.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/ClearableDateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fl {

namespace {

// One width shared by the lookup button in a cell, the lookup icon in its editor, the header's
// filter button and the header's right padding, so all of them line up.
constexpr int kButtonWidth = 16;
// set on a cell editor while the grid loads it: a change then is not the operator's
constexpr char kLoading[] = "flLoading";

// The "…" of a lookup cell's editor (a line edit's action shows its icon only).
QIcon ellipsisIcon(const QWidget* editor) {
    // The pixmap is drawn at device pixels and tagged with the ratio, so the glyph stays sharp: at
    // a ratio of 2 it is 32x32 pixels shown as 16x16.
    const qreal dpr = editor->devicePixelRatioF();
    QPixmap pm(QSize(kButtonWidth, kButtonWidth) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A transparent background leaves only the glyph over the line edit's own background.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(editor->palette().color(QPalette::ButtonText));
    QFont f = editor->font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, kButtonWidth, kButtonWidth), Qt::AlignCenter, QStringLiteral("…"));
    return QIcon(pm);
}

// A null column counts as no lookup, so callers can pass visibleColumn()'s result straight in,
// even for sections that map to no column.
bool isLookup(const GridColumn* c) { return c && c->editor == GridColumn::Editor::ButtonEdit; }

// Paints rows in the style sheet's colours, group rows, check boxes and the ellipsis button.
class GridDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's QObject parent, so the delegate lives as long as the grid and may
    // keep its pointer.
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // A 1-pixel inset on top, bottom and left, ending at the cell's right edge: a cell
    // (0,0,100,20) gives x 85, y 1, width 15, height 18.
    static QRect buttonRect(const QRect& cell) {
        return QRect(cell.right() - kButtonWidth + 1, cell.top() + 1, kButtonWidth - 1, cell.height() - 2);
    }

    // Three kinds of row are painted: a group header, a group footer and a data row, each branch
    // between save() and restore() so the painter leaves as it came.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const GridStyleSheet& st = m_grid->styleSheet();
        GridModel* model = m_grid->model();
        p->save();
        QFont font = st.font;
        // A group header spans every column (applySpans), so this rect is the whole row width.
        if (model->isGroupRow(index.row())) {
            const GridModel::GroupInfo g = model->groupInfo(index.row());
            QRect r = option.rect;
            const bool current = option.state & QStyle::State_Selected;
            // The header the cursor stands on takes the selection look; any other takes the group
            // look, with the palette's button colours where the sheet gives none.
            const GridStyleSheet::Element& ge = current ? st.selection : st.group;
            p->fillRect(r, ge.background.isValid() ? ge.background : option.palette.button().color());
            font.setBold(true);
            p->setFont(font);
            p->setPen(ge.text.isValid() ? ge.text : option.palette.buttonText().color());
            // Each nesting level indents 16 pixels after a 4-pixel margin: level 2 starts its box
            // at 36.
            r.adjust(4 + g.level * 16, 0, 0, 0);
            // A 9x9 box centred on the row: the horizontal stroke is always drawn, the vertical
            // one only when the group is collapsed, making a minus or a plus.
            const QRect box(r.left(), r.center().y() - 4, 9, 9);
            p->drawRect(box);
            p->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
            if (!g.expanded) p->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
            // Past the 9-pixel box and a 5-pixel gap before the caption.
            r.adjust(14, 0, 0, 0);
            p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
            p->restore();
            return;
        }
        if (model->isGroupFooterRow(index.row())) {
            // the group's totals, in the footer's look; the number matters most when narrow
            p->fillRect(option.rect, st.footer.background.isValid() ? st.footer.background : option.palette.button().color());
            // Footer rows use the footer element's boldness and background, like
            // GridFooter::paintEvent.
            font.setBold(st.footer.bold);
            p->setFont(font);
            p->setPen(option.palette.mid().color());
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
            p->setPen(st.footer.text.isValid() ? st.footer.text : option.palette.buttonText().color());
            const QRect tr = option.rect.adjusted(3, 0, -3, 0);
            // ElideLeft cuts from the front, so a label before the number goes first: "Total 1234"
            // in a narrow cell keeps the digits.
            p->drawText(tr, Qt::AlignVCenter | Qt::AlignRight,
                        p->fontMetrics().elidedText(index.data().toString(), Qt::ElideLeft, tr.width()));
            p->restore();
            return;
        }
        // From here on the row is a data row.
        const bool selected = option.state & QStyle::State_Selected;
        // The view counts as focused while an editor on this cell is open or any widget inside the
        // view has the focus, so the selection keeps its active colours while the operator types.
        const bool focusedView = m_grid->view()->hasFocus() || m_grid->view()->isPersistentEditorOpen(index) ||
                                 (QApplication::focusWidget() && m_grid->view()->isAncestorOf(QApplication::focusWidget()));
        // A selected row takes selection or inactive; any other row alternates by display row, row
        // 0 being even.
        const GridStyleSheet::Element& el =
            selected ? (focusedView ? st.selection : st.inactive) : (index.row() % 2 == 0 ? st.contentEven : st.contentOdd);
        // a sheet without the even and odd rows paints them as its content, then as the palette
        const GridStyleSheet::Element& base = selected ? el : st.content;
        const QColor fallbackBg = selected ? option.palette.highlight().color() : option.palette.base().color();
        const QColor fallbackText = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        // Each colour falls back from the chosen element, to the base element, to the palette: a
        // sheet with only a content colour paints both even and odd rows in it.
        p->fillRect(option.rect, el.background.isValid() ? el.background
                                 : base.background.isValid() ? base.background : fallbackBg);
        // The element's family goes first in the list, and the sheet font's families stay behind
        // it as fallbacks.
        if (!el.fontFamily.isEmpty()) {
            QStringList fam{el.fontFamily};
            fam << font.families();
            font.setFamilies(fam);
        }
        font.setBold(el.bold);
        p->setFont(font);
        p->setPen(el.text.isValid() ? el.text : base.text.isValid() ? base.text : fallbackText);
        const GridColumn* col = model->visibleColumn(index.column());
        QRect textRect = option.rect.adjusted(3, 0, -3, 0);
        // A cell with a check state shows a 13x13 box centred in the cell and no text.
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            QStyleOptionButton cb;
            cb.rect = QRect(option.rect.center().x() - 6, option.rect.center().y() - 6, 13, 13);
            cb.state = QStyle::State_Enabled | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &cb, p);
        } else {
            // A lookup cell's text stops short of its button, so elision happens before the
            // button's edge.
            if (isLookup(col)) textRect.adjust(0, 0, -kButtonWidth, 0);
            QString shown = index.data().toString();
            // a memo's lines share the row, one blank between them
            if (col && col->editor == GridColumn::Editor::Memo) {
                // Built once. SkipEmptyParts drops the blank lines, so "a\r\n\r\nb" is shown as "a
                // b".
                static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
                shown = shown.split(lineBreak, Qt::SkipEmptyParts).join(QLatin1Char(' '));
            }
            // Goes through the cached layout of CellTextCache; a cell without an alignment passes
            // 0 as its flags.
            m_text.drawElided(p, option.fontMetrics, option.font, textRect, index.data(Qt::TextAlignmentRole).toInt(), shown);
        }
        // Painted after the text, so the button lies over anything the text left near the edge.
        if (isLookup(col)) {
            // on every row, so that one click picks for whichever row it lands on
            const QRect b = buttonRect(option.rect);
            p->fillRect(b, option.palette.button());
            p->setPen(option.palette.mid().color());
            p->drawRect(b.adjusted(0, 0, -1, -1));
            p->setPen(option.palette.buttonText().color());
            p->drawText(b, Qt::AlignCenter, QStringLiteral("…"));
        }
        // The dotted frame marks the current cell only while the view has the focus as described
        // above.
        if ((option.state & QStyle::State_HasFocus) && focusedView) {
            p->setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

    // Handles mouse events before the view would open an editor; returning true consumes the
    // event.
    bool editorEvent(QEvent* event, QAbstractItemModel* m, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        GridModel* model = m_grid->model();
        // The release, not the press, picks: the press has already let the view move the current
        // row.
        if (event->type() == QEvent::MouseButtonRelease && onButton(event, option, index)) {
            // The button answers the release of a click, on whichever row it was, once the press
            // made that row the dataset's current one (moving there may have been refused).
            const GridColumn* col = model->visibleColumn(index.column());
            // If the dataset refused the move, its current row is another one and nothing is
            // picked; the release is consumed either way so no editor opens.
            if (m_grid->dataset() && m_grid->dataset()->currentRow() == model->datasetRow(index.row()))
                m_grid->clickColumnButton(col->field());
            return true;
        }
        // A double click on the button is swallowed so it neither edits nor picks twice.
        if (event->type() == QEvent::MouseButtonDblClick && onButton(event, option, index)) return true;
        if (event->type() == QEvent::MouseButtonPress) {
            // A press anywhere on a group header expands or collapses it.
            if (model->isGroupRow(index.row())) {
                m_grid->toggleGroup(index.row());
                return true;
            }
            // False lets the view handle the press normally, which makes the row current for the
            // release.
            if (onButton(event, option, index)) return false;  // the view moves to the row; the release picks
            // A checkable cell flips on the press; setData runs inside guarded() because the row
            // may refuse the change.
            if (index.data(Qt::CheckStateRole).isValid() && (index.flags() & Qt::ItemIsUserCheckable)) {
                const int now = index.data(Qt::CheckStateRole).toInt();
                m_grid->guarded([&] { m->setData(index, now == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole); });
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, m, option, index);
    }

    // The editor is marked as loading from creation until setEditorData ends, so text set while
    // loading does not count as the operator typing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = makeEditor(parent, option, index);
        if (!editor) return editor;
        editor->setProperty(kLoading, true);
        // The navigator's Post and Cancel wake at the first change the operator makes.
        DataGrid* grid = m_grid;
        // Captures the grid and editor by value; the connection's context is the editor, so it
        // ends when the editor is destroyed.
        const auto typed = [grid, editor] {
            if (!editor->property(kLoading).toBool()) grid->noteTyping();
        };
        // Only line, memo and date editors are watched; a drop-down commits its choice directly
        // through its activated connection.
        if (auto* le = qobject_cast<QLineEdit*>(editor))
            connect(le, &QLineEdit::textChanged, editor, typed);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            connect(memo, &QPlainTextEdit::textChanged, editor, typed);
        else if (auto* date = qobject_cast<QDateEdit*>(editor))
            connect(date->findChild<QLineEdit*>(), &QLineEdit::textChanged, editor, typed);
        return editor;
    }

    // Ctrl+Enter in a lookup cell's editor picks, as it does on the cell.
    bool eventFilter(QObject* object, QEvent* event) override {
        // The view installs the delegate as an event filter on its editors, so this sees keys
        // typed inside them first.
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && (ke->modifiers() & Qt::ControlModifier))
                if (auto* le = qobject_cast<QLineEdit*>(object); le && le->property("flLookupField").isValid()) {
                    pickFrom(le);
                    return true;
                }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    // The release of this click lands on a lookup cell's "…": the button picks, no editor opens.
    bool clickPicks(QMouseEvent* event, const QRect& cell, const QModelIndex& index) const {
        // onButton reads only the rect from the option, so a bare option with the cell rect is
        // enough.
        QStyleOptionViewItem option;
        option.rect = cell;
        return onButton(event, option, index);
    }

private:
    // Callers pass mouse events only: the event is cast without a check. True for a left-button
    // event on a data row of a lookup column inside buttonRect.
    bool onButton(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const auto* me = static_cast<QMouseEvent*>(event);
        return me->button() == Qt::LeftButton && !m_grid->model()->isGroupRow(index.row()) &&
               !m_grid->model()->isGroupFooterRow(index.row()) && isLookup(m_grid->model()->visibleColumn(index.column())) &&
               buttonRect(option.rect).contains(me->position().toPoint());
    }

    // The typed text goes into the row first (the editor closes), then the picker opens.
    void pickFrom(QLineEdit* editor) const { m_grid->clickColumnButton(editor->property("flLookupField").toString()); }

    // Chooses the editor by the column's editor kind: drop-down, memo, date, or Qt's default
    // editor for the cell's value.
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        if (const GridColumn* col = m_grid->model()->visibleColumn(index.column());
            col && col->editor == GridColumn::Editor::DropDown) {
            // a fixed list: only its values can be chosen, nothing typed
            auto* box = new QComboBox(parent);
            box->setFont(m_grid->styleSheet().font);
            box->addItems(col->items);
            // makeEditor is const but commitData is a signal; the choice is committed as soon as
            // it is activated, without waiting for the editor to close.
            auto* self = const_cast<GridDelegate*>(this);
            connect(box, &QComboBox::activated, self, [self, box] { emit self->commitData(box); });
            return box;
        }
        if (const GridColumn* col = m_grid->model()->visibleColumn(index.column());
            col && col->editor == GridColumn::Editor::Memo) {
            auto* memo = new QPlainTextEdit(parent);
            memo->setFont(m_grid->styleSheet().font);
            // Without this a Tab would be typed into the memo instead of moving to the next cell.
            memo->setTabChangesFocus(true);  // Tab leaves the cell as in any other
            return memo;
        }
        if (const GridColumn* col = m_grid->model()->visibleColumn(index.column());
            col && col->editor == GridColumn::Editor::Date) {
            auto* date = new ClearableDateEdit(parent);
            date->setFont(m_grid->styleSheet().font);
            // The same day.month.year pattern that loadEditor parses and setModelData writes.
            date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            date->setCalendarPopup(true);
            return date;
        }
        // For text values the default editor is a QLineEdit, which gets the extra settings below.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setFont(m_grid->styleSheet().font);
            const GridColumn* col = m_grid->model()->visibleColumn(index.column());
            // no more than the column holds can be typed
            if (const int pos = m_grid->model()->fieldPos(col); pos >= 0)
                if (const int most = m_grid->model()->dataset()->field(pos).maxTextLength(); most > 0)
                    le->setMaxLength(most);
            // A secret column shows its typed text masked.
            if (col && col->secret) le->setEchoMode(QLineEdit::Password);
            if (isLookup(col)) {
                le->setProperty("flLookupField", col->field());
                // The trailing action offers the same pick as the cell's button; its icon is drawn
                // by ellipsisIcon.
                QAction* a = le->addAction(ellipsisIcon(le), QLineEdit::TrailingPosition);
                a->setObjectName(QStringLiteral("pickAction"));
                a->setText(QStringLiteral("…"));
                a->setToolTip(QStringLiteral("Alegere din lista (Ctrl+Enter)"));
                connect(a, &QAction::triggered, le, [this, le] { pickFrom(le); });
            }
        }
        return w;
    }

public:
    // A memo opens taller than its row: with a line spacing of 15 it is 4 x 15 + 8 = 68 pixels
    // high and at least 220 wide. Every other editor takes the cell's rect.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (qobject_cast<QPlainTextEdit*>(editor)) {
            // a few lines tall, over the rows below
            const int lines = 4;
            QRect r = option.rect;
            r.setHeight(qMax(r.height(), editor->fontMetrics().lineSpacing() * lines + 8));
            r.setWidth(qMax(r.width(), 220));
            editor->setGeometry(r);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

    // The kLoading flag brackets the load, so the textChanged signals fired by loading do not call
    // noteTyping.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        editor->setProperty(kLoading, true);
        loadEditor(editor, index);
        editor->setProperty(kLoading, false);
    }

    void loadEditor(QWidget* editor, const QModelIndex& index) const {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(index.data(Qt::EditRole).toString());
            return;
        }
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // findText returns -1 for a value outside the list, which leaves no item chosen;
            // setModelData then writes nothing back.
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        if (auto* date = qobject_cast<ClearableDateEdit*>(editor)) {
            // the cell's text starts with the day, dd.MM.yyyy
            const QDate d = QDate::fromString(index.data(Qt::EditRole).toString().left(10), QStringLiteral("dd.MM.yyyy"));
            if (d.isValid())
                date->setDate(d);
            else
                date->clear();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            model->setData(index, memo->toPlainText(), Qt::EditRole);
            return;
        }
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // With no item chosen the cell keeps its value.
            if (box->currentIndex() >= 0) model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        if (auto* date = qobject_cast<ClearableDateEdit*>(editor)) {
            const QDate d = date->dateOrNull();
            // A cleared date is written as an empty string.
            model->setData(index, d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DataGrid* m_grid;
    // Mutable because paint() is const; the cache belongs to this delegate and so to one grid.
    mutable CellTextCache m_text;
};

// The column header; with the filter row on, it grows by one line that holds the row's editors.
// Each section has a header filter button at its right end, dark while the column's pick holds.
class FilterHeader : public QHeaderView {
public:
    // The header of the grid's columns; the filter row widget is attached later through
    // setFilterRow.
    FilterHeader(DataGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {}
    void setFilterRow(GridFilterRow* r) { m_row = r; }
    // The filter row's height while it is shown, zero otherwise; the caption part of the header is
    // the height minus this.
    int extra() const { return m_row && !m_row->isHidden() ? m_row->sizeHint().height() : 0; }
    // The measure is kept between calls and renewed only when measureKey changes, then the filter
    // row's height is added on top.
    QSize sizeHint() const override {
        // A model reset drops the header's own measure, and every search resets the model twice:
        // measuring all captions again cost more than fetching a few rows. Only what the measure
        // depends on renews it.
        const size_t key = measureKey();
        if (key != m_measureKey || !m_measure.isValid()) {
            m_measure = QHeaderView::sizeHint();
            m_measureKey = key;
        }
        QSize s = m_measure;
        s.rheight() += extra();
        return s;
    }
    // In viewport coordinates, inside the caption part: a section at x 100, 80 wide, with a
    // caption 24 high gives the rect (166, 6, 12, 12).
    QRect filterButtonRect(int logicalIndex) const {
        const int x = sectionViewportPosition(logicalIndex);
        const int w = sectionSize(logicalIndex);
        const int h = viewport()->height() - extra();
        return QRect(x + w - kButtonWidth + 2, (h - 12) / 2, kButtonWidth - 4, 12);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        // Qt paints the caption in the upper part only; the lower part belongs to the filter row
        // widget.
        const QRect r = rect.adjusted(0, 0, 0, -extra());
        QHeaderView::paintSection(p, r, logicalIndex);
        const GridColumn* c = m_grid->model()->visibleColumn(logicalIndex);
        // Sections narrower than two button widths get no filter button; mousePressEvent applies
        // the same limit, so a click finds a button only where one is drawn.
        if (!c || r.width() < 2 * kButtonWidth) return;
        p->save();
        p->setClipRect(r);  // the style leaves the clip on the caption's padded box
        const bool on = m_grid->hasHeaderFilter(c->field());
        // filterButtonRect measures from the viewport's top, so it is moved down to this section's
        // rect.
        const QRect b = filterButtonRect(logicalIndex).translated(0, rect.top());
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        // Dark blue while a header filter holds for the column, grey otherwise.
        p->setBrush(on ? QColor(0, 0, 160) : QColor(150, 150, 150));
        // A small triangle pointing down inside the button rect.
        const QPointF tri[3] = {QPointF(b.left() + 2, b.top() + 4), QPointF(b.right() - 1, b.top() + 4),
                                QPointF((b.left() + b.right() + 1) / 2.0, b.bottom() - 2)};
        p->drawPolygon(tri, 3);
        p->restore();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // A left press on a drawn filter button opens the value list for that column.
        const int section = logicalIndexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && section >= 0 && sectionSize(section) >= 2 * kButtonWidth &&
            filterButtonRect(section).contains(e->position().toPoint())) {
            if (const GridColumn* c = m_grid->model()->visibleColumn(section)) m_grid->showHeaderFilter(c->field());
            return;  // neither a sort nor a drag
        }
        QHeaderView::mousePressEvent(e);
    }
    // The filter row is laid along the header's bottom, across the viewport, each time the header
    // changes size.
    void resizeEvent(QResizeEvent* e) override {
        QHeaderView::resizeEvent(e);
        if (m_row && !m_row->isHidden()) {
            const int h = extra();
            m_row->setGeometry(0, viewport()->height() - h, viewport()->width(), h);
            m_row->relayout();
        }
    }

private:
    // Hashes the section count, font key, style, sort indicator, and each section's hidden state
    // and caption; a change to anything else does not renew the measure.
    size_t measureKey() const {
        size_t h = qHashMulti(0, count(), font().key(), style(), sortIndicatorSection(), isSortIndicatorShown());
        for (int i = 0; i < count(); ++i) {
            h = qHashMulti(h, isSectionHidden(i));
            const QAbstractItemModel* m = model();
            if (!m) continue;
            h = qHashMulti(h, m->headerData(i, orientation(), Qt::DisplayRole).toString());
        }
        return h;
    }

    DataGrid* m_grid;
    GridFilterRow* m_row = nullptr;
    mutable QSize m_measure;
    mutable size_t m_measureKey = 0;
};

// The row indicator: the current row's arrow, and the edit or insert mark while it is edited.
class IndicatorHeader : public QHeaderView {
public:
    // A narrow fixed-width strip: its sections are neither resizable nor clickable and never
    // highlighted.
    explicit IndicatorHeader(DataGrid* grid) : QHeaderView(Qt::Vertical), m_grid(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(14);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
        p->save();
        p->fillRect(rect, palette().button());
        p->setPen(palette().mid().color());
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        Dataset* ds = m_grid->dataset();
        // datasetRow is negative for group headers and group footers, which therefore never get a
        // mark.
        const int dsRow = m_grid->model()->datasetRow(logicalIndex);
        if (ds && dsRow >= 0 && dsRow == ds->currentRow()) {
            p->setPen(Qt::black);
            p->setBrush(Qt::black);
            const QPoint c = rect.center();
            // Insert shows "*", Edit shows "I", and any other state shows an arrow for the current
            // row.
            if (ds->state() == Dataset::State::Insert) {
                p->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
            } else if (ds->state() == Dataset::State::Edit) {
                p->drawText(rect, Qt::AlignCenter, QStringLiteral("I"));
            } else {
                // A triangle pointing right, 4 pixels high on each side of the centre.
                const QPoint pts[3] = {QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4)};
                p->drawPolygon(pts, 3);
            }
        }
        p->restore();
    }

private:
    DataGrid* m_grid;
};

// The footer menu's caption for each summary kind; a value outside the enum gives an empty string.
QString summaryCaption(SummaryKind k) {
    switch (k) {
    case SummaryKind::Sum: return QStringLiteral("Suma");
    case SummaryKind::Min: return QStringLiteral("Minim");
    case SummaryKind::Max: return QStringLiteral("Maxim");
    case SummaryKind::Count: return QStringLiteral("Numar");
    case SummaryKind::Average: return QStringLiteral("Medie");
    case SummaryKind::None: return QStringLiteral("Nimic");
    }
    return {};
}

// Turns an element into style sheet declarations, leaving out colours that are not set; an element
// with nothing set gives an empty string.
QString styleFor(const GridStyleSheet::Element& e) {
    QString s;
    if (e.background.isValid()) s += QStringLiteral("background-color: %1;").arg(e.background.name());
    if (e.text.isValid()) s += QStringLiteral("color: %1;").arg(e.text.name());
    if (e.bold) s += QStringLiteral("font-weight: bold;");
    return s;
}
} // namespace

// ---- the table view ----------------------------------------------------------------------------

GridTableView::GridTableView(DataGrid* grid) : QTableView(grid), m_grid(grid), m_clickEdit(new QTimer(this)) {
    // Single-shot: a click on the current row waits one double-click interval before it edits, and
    // a later press, key, double click or focus loss stops the wait.
    m_clickEdit->setSingleShot(true);
    connect(m_clickEdit, &QTimer::timeout, this, &GridTableView::editClicked);
}

// In a grid that can edit, a key that reached here opened no editor, and it must not move the row
// by type-to-find either.
void GridTableView::keyboardSearch(const QString& search) {
    if (m_grid->edits()) return;  // a key that opened no editor moves nothing
    QTableView::keyboardSearch(search);
}

// A pending click-to-edit ends with any new press. m_pressed is kept only for a left press on a
// selected cell of the current row, that is, a second click on the row already chosen.
void GridTableView::mousePressEvent(QMouseEvent* e) {
    m_clickEdit->stop();
    // rows are selected whole: a press on any cell of the current row is on the row already chosen
    const QModelIndex at = indexAt(e->position().toPoint());
    const QModelIndex cur = currentIndex();
    m_pressed = e->button() == Qt::LeftButton && at.isValid() && cur.isValid() && at.row() == cur.row() &&
                        selectionModel()->isSelected(at)
                    ? at
                    : QModelIndex();
    QTableView::mousePressEvent(e);
}

// Only a release on the cell recorded by the press can start the wait for editing.
void GridTableView::mouseReleaseEvent(QMouseEvent* e) {
    // Qt's own SelectedClicked waits the double-click time too, but meanwhile refuses a typed key,
    // which then fell to type-to-find and moved the row: the wait is the grid's own, and a key
    // ends it at once on the clicked cell.
    const QModelIndex at = indexAt(e->position().toPoint());
    // The release must be on the same cell, with the left button and no modifier, outside editing,
    // on an editable cell, and not on a lookup button, which picks instead.
    const bool again = m_pressed.isValid() && at == m_pressed && e->button() == Qt::LeftButton &&
                       e->modifiers() == Qt::NoModifier && state() != EditingState &&
                       (model()->flags(at) & Qt::ItemIsEditable) &&
                       !static_cast<GridDelegate*>(itemDelegate())->clickPicks(e, visualRect(at), at);
    m_pressed = QModelIndex();
    if (again) {
        // started before the release is handled: a pick it opens takes the focus and stops it
        m_clickedCell = at;
        m_clickEdit->start(QApplication::doubleClickInterval());
    }
    QTableView::mouseReleaseEvent(e);
}

// A double click edits through its own trigger, so the wait for a single click is dropped.
void GridTableView::mouseDoubleClickEvent(QMouseEvent* e) {
    m_clickEdit->stop();
    QTableView::mouseDoubleClickEvent(e);
}

// Leaving the view ends the wait; editClicked also checks the focus when the timer fires.
void GridTableView::focusOutEvent(QFocusEvent* e) {
    m_clickEdit->stop();
    QTableView::focusOutEvent(e);
}

// Edits only if the clicked cell is still current, no editor is open and the view still has the
// focus.
void GridTableView::editClicked() {
    if (!m_clickedCell.isValid() || currentIndex() != m_clickedCell || state() == EditingState || !hasFocus()) return;
    edit(m_clickedCell);
}

// The grid's own keys are handled only while no editor is open; everything else goes to
// QTableView.
void GridTableView::keyPressEvent(QKeyEvent* e) {
    // a key typed while a click waits for its double click edits the clicked cell, now
    m_clickEdit->stop();
    GridModel* model = m_grid->model();
    Dataset* ds = m_grid->dataset();
    const QModelIndex cur = currentIndex();
    if (state() != QAbstractItemView::EditingState) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cur.isValid() &&
            model->isGroupRow(cur.row())) {
            m_grid->toggleGroup(cur.row());
            return;
        }
        // Ctrl+Enter on a lookup cell picks, like the cell's button.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() & Qt::ControlModifier && cur.isValid()) {
            const GridColumn* c = model->visibleColumn(cur.column());
            if (c && c->editor == GridColumn::Editor::ButtonEdit) {
                m_grid->clickColumnButton(c->field());
                return;
            }
        }
        // Enter moves one cell right and wraps to the first column of the next row; on the last
        // cell of the last row nothing moves, and the key is still consumed.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_grid->goToNextCellOnEnter() && cur.isValid()) {
            const int next = cur.column() + 1;
            if (next < model->columnCount())
                setCurrentIndex(model->index(cur.row(), next));
            else if (cur.row() + 1 < model->rowCount())
                setCurrentIndex(model->index(cur.row() + 1, 0));
            return;
        }
        // Escape while the dataset is editing drops the row's changes.
        if (e->key() == Qt::Key_Escape && ds && ds->isEditing()) {
            m_grid->cancelRow();
            return;
        }
        // Down on the last display row appends a new row, but not a second one while an inserted
        // row is still unchanged: the key is then swallowed.
        if (e->key() == Qt::Key_Down && m_grid->appendingAllowed() && cur.isValid() && cur.row() == model->rowCount() - 1 &&
            ds && !ds->isReadOnly()) {
            if (ds->state() == Dataset::State::Insert && !ds->isModified()) return;
            m_grid->insertRow();
            return;
        }
        // The Insert key works only while the navigator shows its Insert button, so a grid set to
        // pick only refuses it too.
        if (e->key() == Qt::Key_Insert && ds && !ds->isReadOnly() && m_grid->navigator()->button(GridNavigator::Insert)->isHidden() == false) {
            m_grid->insertRow();
            return;
        }
        // Ctrl+Delete removes the row when the grid allows deleting; deleteRow may still ask for
        // confirmation.
        if (e->key() == Qt::Key_Delete && e->modifiers() & Qt::ControlModifier && m_grid->deletingAllowed()) {
            m_grid->deleteRow();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// SubmitModelCache is the hint an editor closes with on Enter. The base class closes it with
// NoHint so it does not move by itself, and the grid then moves one cell right within the same
// row, without wrapping.
void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter in an editor moves on like Enter in the grid
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_grid->goToNextCellOnEnter()) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Any closed editor means nothing is being typed now, so the navigator falls back to the
        // dataset's own state.
        m_grid->m_typing = false;
        m_grid->m_navigator->updateState();
        const QModelIndex cur = currentIndex();
        const int next = cur.column() + 1;
        if (cur.isValid() && next < model()->columnCount()) setCurrentIndex(model()->index(cur.row(), next));
        return;
    }
    QTableView::closeEditor(editor, hint);
    m_grid->m_typing = false;
    m_grid->m_navigator->updateState();
}

// The column is remembered only on data rows, so syncCurrent can restore it after a reset or while
// the cursor rests on a group header.
void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (current.isValid() && m_grid->model()->datasetRow(current.row()) >= 0)
        if (GridColumn* c = m_grid->model()->visibleColumn(current.column())) m_grid->m_currentColumn = c;
    // Only a row change made in the view moves the dataset; a change driven by syncCurrent sets
    // m_syncing and is skipped here.
    if (!m_grid->m_syncing && current.isValid() && (!previous.isValid() || current.row() != previous.row())) {
        const bool ok = m_grid->guarded([&] { m_grid->model()->moveTo(current.row()); });
        // The dataset refused to move. The view is sent back to the dataset's row through a queued
        // call, because changing the current index inside currentChanged would re-enter this
        // handler.
        if (!ok) {
            // the row stays where the dataset is (its edit could not be posted)
            const int back = m_grid->model()->displayRowOf(m_grid->dataset()->currentRow());
            QMetaObject::invokeMethod(m_grid, [g = m_grid, back, col = current.column()] { g->syncCurrent(back); Q_UNUSED(col); },
                                      Qt::QueuedConnection);
        }
    }
    QTableView::currentChanged(current, previous);
    // The indicator column and the cells repaint, since the arrow, the selection colours and the
    // focus frame all depend on the current row.
    verticalHeader()->viewport()->update();
    viewport()->update();
}

// ---- the grid ----------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_style(&GridStyleSheet::standardQuv()) {
    // The model is created first because the view, delegate and headers all read it through the
    // grid.
    m_model = new GridModel(this);
    m_view = new GridTableView(this);
    m_view->setObjectName(QStringLiteral("gridTable"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->setVerticalHeader(new IndicatorHeader(this));
    auto* header = new FilterHeader(this, m_view);
    m_view->setHorizontalHeader(header);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // a click on a cell of the current row edits it too, after the grid's own wait for a double
    // click (GridTableView::mouseReleaseEvent): Qt's SelectedClicked let a key typed meanwhile move
    // the row
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* hh = m_view->horizontalHeader();
    hh->setSectionsMovable(true);
    hh->setSectionsClickable(true);
    hh->setHighlightSections(false);
    hh->setSortIndicatorShown(false);
    hh->setContextMenuPolicy(Qt::CustomContextMenu);

    m_groupBox = new GridGroupByBox(this);
    m_filterRowWidget = new GridFilterRow(this);
    // The filter row lives inside the header's viewport, in the extra height
    // FilterHeader::sizeHint adds.
    m_filterRowWidget->setParent(header->viewport());
    m_filterRowWidget->hide();
    header->setFilterRow(m_filterRowWidget);
    m_footer = new GridFooter(this);
    m_footer->hide();
    m_filterPanel = new GridFilterPanel(this);
    m_navigator = new GridNavigator(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_groupBox);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);
    lay->addWidget(m_filterPanel);
    lay->addWidget(m_navigator);

    connect(hh, &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on a caption sorts by that column; with Shift held the column is added to the
        // sort already in place.
        if (GridColumn* c = m_model->visibleColumn(section))
            guarded([&] { m_model->sortByColumn(c->field(), QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    });
    // The model owns the column order, so the header is moved back with its signals blocked, which
    // keeps this handler from running again, and the model reorders instead.
    connect(hh, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // the model keeps the order; the header goes back to identity
        QHeaderView* h = m_view->horizontalHeader();
        h->blockSignals(true);
        h->moveSection(to, from);
        h->blockSignals(false);
        m_model->moveColumn(from, to);
    });
    connect(hh, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // the operator's drag is kept; the view's own resizes on a reset are not
        if (QApplication::mouseButtons() != Qt::NoButton)
            if (GridColumn* c = m_model->visibleColumn(section)) c->width = size;
        m_footer->update();
        if (m_model->groupFootersShown()) m_view->viewport()->update();  // a footer choice changes them
        if (!m_filterRowWidget->isHidden()) m_filterRowWidget->relayout();
    });
    connect(hh, &QHeaderView::customContextMenuRequested, this, &DataGrid::headerMenu);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_footer->update();
        if (m_model->groupFootersShown()) m_view->viewport()->update();  // a footer choice changes them
        if (!m_filterRowWidget->isHidden()) m_filterRowWidget->relayout();
    });
    // The dataset's current row comes back from the model as a display row for syncCurrent.
    connect(m_model, &GridModel::currentChanged, this, &DataGrid::syncCurrent);
    connect(m_model, &GridModel::datasetStateChanged, this, [this] {
        m_navigator->updateState();
        m_view->verticalHeader()->viewport()->update();
    });
    // After the model rebuilds its rows, spans, widths and every helper widget are brought up to
    // date in one pass.
    connect(m_model, &GridModel::layoutRebuilt, this, [this] {
        applySpans();
        applyWidths();
        m_groupBox->updateItems();
        m_filterPanel->updateText();
        m_navigator->updateState();
        m_footer->update();
        if (m_model->groupFootersShown()) m_view->viewport()->update();  // a footer choice changes them
        if (!m_filterRowWidget->isHidden()) m_filterRowWidget->relayout();
    });
    // A reset drops the header's section sizes, so the stored widths are applied again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_navigator->updateState(); m_footer->update(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_navigator->updateState(); m_footer->update(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_footer->update(); });
    connect(m_model, &GridModel::error, this, [this](const QString& t) {
        // The counter lets commitEditor see that the text it just committed was refused.
        ++m_commitErrors;
        emit errorShown(t);
        showError(this, t);
    });
    // A filter change rewrites the panel's text and repaints the header, whose filter buttons show
    // which columns carry a pick.
    connect(&m_model->filter(), &GridFilter::changed, m_filterPanel, &GridFilterPanel::updateText);
    connect(&m_model->filter(), &GridFilter::changed, hh->viewport(), qOverload<>(&QWidget::update));
    applyStyle();
}

// An unknown name returns false and leaves the current sheet in place.
bool DataGrid::setGridStyleSheet(const QString& name) {
    const GridStyleSheet* s = GridStyleSheet::byName(name);
    if (!s) return false;
    setGridStyleSheet(*s);
    return true;
}

void DataGrid::setGridStyleSheet(const GridStyleSheet& sheet) {
    // The grid keeps only the sheet's address, so the sheet must outlive its use by the grid.
    m_style = &sheet;
    applyStyle();
}

void DataGrid::applyStyle() {
    const GridStyleSheet& st = *m_style;
    m_view->setFont(st.font);
    // Row height is the style font's height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(st.font).height() + 6);
    m_view->setStyleSheet(st.background.background.isValid()
                              ? QStringLiteral("QTableView { background-color: %1; gridline-color: #B0B0A0; }")
                                    .arg(st.background.background.name())
                              : QStringLiteral("QTableView { gridline-color: #B0B0A0; }"));
    QHeaderView* hh = m_view->horizontalHeader();
    // room on the right of the caption for the header filter button
    hh->setStyleSheet(QStringLiteral("QHeaderView::section { %1 border: 1px solid #B0B0A0; padding: 2px; padding-right: %2px; }")
                          .arg(styleFor(st.header))
                          .arg(kButtonWidth));
    QFont hf = st.font;
    hf.setBold(st.header.bold);
    hh->setFont(hf);
    m_filterPanel->setStyleSheet(QStringLiteral("#filterPanel { %1 }").arg(styleFor(st.filterBox)));
    m_groupBox->setStyleSheet(QStringLiteral("#groupByBox { %1 }").arg(styleFor(st.groupByBox)));
    // Labels in the helper widgets take the sheet's font but keep their own boldness.
    for (QWidget* w : {static_cast<QWidget*>(m_filterPanel), static_cast<QWidget*>(m_groupBox),
                       static_cast<QWidget*>(m_navigator), static_cast<QWidget*>(m_footer)})
        for (QLabel* l : w->findChildren<QLabel*>()) {
            QFont f = st.font;
            f.setBold(l->font().bold());
            l->setFont(f);
        }
    m_footer->updateGeometry();
    m_footer->update();
    m_view->viewport()->update();
}

// Each visible section gets its column's stored width; a column without one is fitted first.
void DataGrid::applyWidths() {
    QHeaderView* hh = m_view->horizontalHeader();
    for (int s = 0; s < m_model->columnCount(); ++s) {
        GridColumn* c = m_model->visibleColumn(s);
        if (!c) continue;
        if (c->width <= 0) {
            // fitted once to the caption and the first rows, then kept as the operator sizes it
            if (m_model->visibleDatasetRows().isEmpty()) {
                hh->resizeSection(s, qMax(60, QFontMetrics(hh->font()).horizontalAdvance(c->caption()) + 16 + kButtonWidth));
                continue;
            }
            bestFit(c, false);
        }
        // Blocked so that a resize made here does not run the sectionResized handler once per
        // column.
        hh->blockSignals(true);
        hh->resizeSection(s, c->width);
        hh->blockSignals(false);
    }
}

// Group headers span every column; with fewer than two columns or no grouping there is nothing to
// span.
void DataGrid::applySpans() {
    m_view->clearSpans();
    const int cols = m_model->columnCount();
    if (cols < 2 || m_model->groupFields().isEmpty()) return;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->isGroupRow(r)) m_view->setSpan(r, 0, 1, cols);
}

// m_syncing makes the view's currentChanged skip the dataset move that set the index would
// otherwise cause.
void DataGrid::syncCurrent(int displayRow) {
    if (m_syncing) return;
    m_syncing = true;
    if (displayRow >= 0) {
        // the cursor keeps its column: a refresh, a sort or a filter resets the view, and typing
        // at once must go where it went before, not into the first column
        int col = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
        // The remembered column is used when the view has no current index or stands on a group
        // row.
        if (m_currentColumn && (col < 0 || m_model->datasetRow(m_view->currentIndex().row()) < 0))
            col = m_model->sectionOf(m_currentColumn);
        // Keeps the column in range; with no columns it becomes 0.
        col = qBound(0, col, qMax(0, m_model->columnCount() - 1));
        const QModelIndex idx = m_model->index(displayRow, col);
        if (idx != m_view->currentIndex()) m_view->setCurrentIndex(idx);
        m_view->scrollTo(idx);
    } else if (const QModelIndex cur = m_view->currentIndex(); cur.isValid() && m_model->datasetRow(cur.row()) >= 0) {
        // no row is current: the cursor leaves the data rows (a group's header may keep it)
        m_view->selectionModel()->clearSelection();
        m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
    m_view->verticalHeader()->viewport()->update();
    m_navigator->updateState();
}

// Abort is a quiet refusal; OperatorError is shown to the operator; both give false. Any other
// exception passes through to the caller.
bool DataGrid::guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const OperatorError& e) {
        emit errorShown(e.message());
        showError(this, e.message());
        return false;
    }
}

// Only in editing state. A persistent editor is found by its index; otherwise the focus widget is
// walked up to the viewport's direct child, which is the editor.
QWidget* DataGrid::openEditor() const {
    if (m_view->state() != QAbstractItemView::EditingState) return nullptr;
    if (QWidget* ed = m_view->indexWidget(m_view->currentIndex())) return ed;
    // the focus may be inside the editor (a date edit's own line)
    for (QWidget* w = QApplication::focusWidget(); w && w != m_view->viewport(); w = w->parentWidget())
        if (w->parentWidget() == m_view->viewport()) return w;
    return nullptr;
}

// True when nothing was open. The commit goes through setModelData; a refusal makes the model emit
// error, which raises m_commitErrors, and the editor then stays open with its text.
bool DataGrid::commitEditor() {
    // a cell being typed goes into the row before the row is posted or left
    QWidget* ed = openEditor();
    if (!ed) return true;
    const int errors = m_commitErrors;
    emit m_view->itemDelegate()->commitData(ed);
    // a refused text stays in its editor to be mended
    if (m_commitErrors != errors) return false;
    emit m_view->itemDelegate()->closeEditor(ed, QAbstractItemDelegate::NoHint);
    return true;
}

// Only the first change of an edit updates the navigator; closeEditor clears the flag.
void DataGrid::noteTyping() {
    if (m_typing) return;
    m_typing = true;
    m_navigator->updateState();
}

// The open cell is committed first; a closed dataset is opened before the row is appended, and the
// view takes the focus back afterwards.
void DataGrid::insertRow() {
    Dataset* ds = dataset();
    if (!ds) return;
    commitEditor();
    guarded([&] {
        if (!ds->isOpen()) ds->open();
        ds->append();
    });
    m_view->setFocus();
}

// Only group headers toggle; other rows are ignored.
void DataGrid::toggleGroup(int displayRow) {
    if (!m_model->isGroupRow(displayRow)) return;
    m_model->setGroupExpanded(displayRow, !m_model->groupInfo(displayRow).expanded);
    // the rows before it stay as they were: the cursor stays on the header the operator chose, and
    // no data row is current there
    if (m_model->isGroupRow(displayRow)) m_view->setCurrentIndex(m_model->index(displayRow, 0));
}

// True when the dataset is writable and at least one visible column is not read-only.
bool DataGrid::edits() const {
    const Dataset* ds = dataset();
    if (!ds || ds->isReadOnly()) return false;
    for (int s = 0; s < m_model->columnCount(); ++s)
        if (const GridColumn* c = m_model->visibleColumn(s); c && !c->readOnly) return true;
    return false;
}

void DataGrid::deleteRow() {
    Dataset* ds = dataset();
    // only the row the operator sees current: none while the filter hides every row
    if (!ds || !ds->isOpen() || !hasChosenRow()) return;
    // With confirmation on, anything but Yes keeps the row.
    if (m_confirmDelete && askQuestion(this, QStringLiteral("Stergeti inregistrarea?"), QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::Yes) != QMessageBox::Yes)
        return;
    guarded([&] { ds->remove(); });
}

// Does nothing when no row is chosen; the dataset is put in edit state, then the view opens the
// current cell's editor.
void DataGrid::editRow() {
    if (!hasChosenRow()) return;
    if (Dataset* ds = dataset()) guarded([&] { ds->edit(); });
    m_view->edit(m_view->currentIndex());
}

void DataGrid::postRow() {
    // A text the row refuses stops the post and stays in its editor.
    if (!commitEditor()) return;
    if (Dataset* ds = dataset()) guarded([&] { ds->post(); });
    m_view->verticalHeader()->viewport()->update();
}

void DataGrid::cancelRow() {
    // RevertModelCache closes the editor without writing its text, before the dataset drops the
    // row's changes.
    if (QWidget* ed = openEditor()) emit m_view->itemDelegate()->closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
    if (Dataset* ds = dataset()) ds->cancel();
    m_view->verticalHeader()->viewport()->update();
}

// The open cell is committed, then the dataset is queried again.
void DataGrid::refresh() {
    commitEditor();
    if (Dataset* ds = dataset()) guarded([&] { ds->requery(); });
}

// The column is remembered even when no row is current, and applied when syncCurrent next places
// the cursor.
void DataGrid::focusColumn(const QString& field) {
    GridColumn* c = column(field);
    const int s = m_model->sectionOf(c);
    if (s < 0) return;
    m_currentColumn = c;
    const int row = m_model->displayRowOf(dataset() ? dataset()->currentRow() : -1);
    if (row < 0) return;  // no row is current: the column waits for one
    // Set so the view's currentChanged does not move the dataset for a change that only picks a
    // column.
    m_syncing = true;
    m_view->setCurrentIndex(m_model->index(row, s));
    m_syncing = false;
}

// Acts only for the grid's own dataset while the grid is visible, placing the cursor in the first
// visible column.
bool DataGrid::focusCurrentRowOf(QObject* ds) {
    if (!ds || ds != dataset() || !isVisible()) return false;
    if (GridColumn* c = m_model->visibleColumn(0)) focusColumn(c->field());
    m_view->setFocus(Qt::OtherFocusReason);
    return true;
}

void DataGrid::clickColumnButton(const QString& field) {
    GridColumn* c = column(field);
    // An unknown field or a refused text stops the pick.
    if (!c || !commitEditor()) return;
    emit c->buttonClicked();
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
}

// The widest of the caption (plus padding and the filter button), the texts of up to 2000 visible
// rows and the summary, each plus 10, held between 40 and 400: a longest text of 500 pixels gives
// 400.
void DataGrid::bestFit(GridColumn* c, bool apply) {
    if (!c) return;
    const QFontMetrics fm(m_style->font);
    int w = QFontMetrics(m_view->horizontalHeader()->font()).horizontalAdvance(c->caption()) + 16 + kButtonWidth;
    const QVector<int>& rows = m_model->visibleDatasetRows();
    const int n = qMin(int(rows.size()), 2000);  // enough rows to judge, quick on big tables
    for (int i = 0; i < n; ++i) w = qMax(w, fm.horizontalAdvance(m_model->cellText(rows[i], c)) + 10);
    w = qMax(w, fm.horizontalAdvance(m_model->summaryText(c)) + 10);
    c->width = qBound(40, w, 400);
    if (apply) applyWidths();
}

// The header's height changes with the row, so the view lays its headers out again before the row
// places its editors.
void DataGrid::setFilterRowVisible(bool on) {
    m_filterRowWidget->setVisible(on);
    QHeaderView* hh = m_view->horizontalHeader();
    hh->updateGeometry();
    m_view->relayout();  // the header's height comes from its size hint
    m_filterRowWidget->relayout();
}
bool DataGrid::isFilterRowVisible() const { return !m_filterRowWidget->isHidden(); }

// Hides the buttons that change rows and turns appending off; turning pick-only off again shows
// the buttons but leaves appending off.
void DataGrid::setPickOnly(bool on) {
    for (GridNavigator::Button b : {GridNavigator::Insert, GridNavigator::Delete, GridNavigator::Edit, GridNavigator::Post})
        m_navigator->setButtonVisible(b, !on);
    if (on) m_appending = false;
}

void DataGrid::setGroupByBoxVisible(bool on) { m_groupBox->setVisible(on); }
bool DataGrid::isGroupByBoxVisible() const { return !m_groupBox->isHidden(); }
void DataGrid::setFooterVisible(bool on) { m_footer->setVisible(on); }
bool DataGrid::isFooterVisible() const { return !m_footer->isHidden(); }

void DataGrid::headerMenu(const QPoint& pos) {
    // Right-click outside any section leaves c null, and the menu then offers only the grid-wide
    // items.
    const int section = m_view->horizontalHeader()->logicalIndexAt(pos);
    GridColumn* c = m_model->visibleColumn(section);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("headerPopup"));
    if (c) {
        menu.addAction(QStringLiteral("Sortare crescatoare"), this, [this, c] {
            guarded([&] { m_model->setSortColumns({{c->field(), Qt::AscendingOrder}}); });
        });
        menu.addAction(QStringLiteral("Sortare descrescatoare"), this, [this, c] {
            guarded([&] { m_model->setSortColumns({{c->field(), Qt::DescendingOrder}}); });
        });
        menu.addAction(QStringLiteral("Fara sortare"), this, [this] { m_model->setSortColumns({}); });
        menu.addSeparator();
        // A column already grouped offers removal from the grouping instead of adding it again.
        if (!m_model->groupFields().contains(c->field()))
            menu.addAction(QStringLiteral("Grupare dupa aceasta coloana"), this, [this, c] {
                QStringList g = m_model->groupFields();
                g << c->field();
                m_model->setGroupFields(g);
                setGroupByBoxVisible(true);
            });
        else
            menu.addAction(QStringLiteral("Scoate din grupare"), this, [this, c] {
                QStringList g = m_model->groupFields();
                g.removeAll(c->field());
                m_model->setGroupFields(g);
            });
    }
    QAction* box = menu.addAction(QStringLiteral("Caseta de grupare"), this, [this] { setGroupByBoxVisible(!isGroupByBoxVisible()); });
    box->setCheckable(true);
    box->setChecked(isGroupByBoxVisible());
    menu.addAction(QStringLiteral("Extinde toate grupurile"), this, [this] { m_model->setAllGroupsExpanded(true); });
    menu.addAction(QStringLiteral("Restrange toate grupurile"), this, [this] { m_model->setAllGroupsExpanded(false); });
    menu.addSeparator();
    QAction* foot = menu.addAction(QStringLiteral("Subsol (totaluri)"), this, [this] { setFooterVisible(!isFooterVisible()); });
    foot->setCheckable(true);
    foot->setChecked(isFooterVisible());
    QAction* fr = menu.addAction(QStringLiteral("Rand de filtrare"), this, [this] { setFilterRowVisible(!isFilterRowVisible()); });
    fr->setCheckable(true);
    fr->setChecked(isFilterRowVisible());
    menu.addSeparator();
    if (c) {
        menu.addAction(QStringLiteral("Latime optima"), this, [this, c] { bestFit(c); });
        menu.addAction(QStringLiteral("Ascunde coloana"), this, [this, c] { m_model->setColumnVisible(c, false); });
    }
    menu.addAction(QStringLiteral("Latime optima (toate coloanele)"), this, [this] {
        for (GridColumn* x : m_model->columns())
            if (x->visible) bestFit(x);
    });
    QMenu* cols = menu.addMenu(QStringLiteral("Coloane"));
    // Every column is listed, hidden ones unchecked, so a hidden column can be shown again from
    // here.
    for (GridColumn* x : m_model->columns()) {
        QAction* a = cols->addAction(x->caption(), this, [this, x] { m_model->setColumnVisible(x, !x->visible); });
        a->setCheckable(true);
        a->setChecked(x->visible);
    }
    menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
}

// ---- navigator ---------------------------------------------------------------------------------

GridNavigator::GridNavigator(DataGrid* grid) : QFrame(grid), m_grid(grid) {
    setObjectName(QStringLiteral("navigator"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(1);
    struct Def {
        const char* text;
        const char* tip;
        const char* name;
    };
    // One entry per Button value, indexed by the enum, so the order must follow it.
    static const Def defs[ButtonCount] = {
        {"|◀", "Primul", "btnFirst"},          {"◀◀", "Pagina anterioara", "btnPriorPage"},
        {"◀", "Anterior", "btnPrior"},          {"▶", "Urmator", "btnNext"},
        {"▶▶", "Pagina urmatoare", "btnNextPage"}, {"▶|", "Ultimul", "btnLast"},
        {"+", "Adaugare", "btnInsert"},         {"−", "Stergere", "btnDelete"},
        {"▲", "Modificare", "btnEdit"},          {"✓", "Salvare (Post)", "btnPost"},
        {"✗", "Anulare (Cancel)", "btnCancel"},  {"⟳", "Reimprospatare", "btnRefresh"},
        {"★", "Memoreaza pozitia", "btnSaveBookmark"}, {"☆", "Revino la pozitia memorata", "btnGotoBookmark"},
        {"▼", "Filtru", "btnFilter"}};
    for (int b = 0; b < ButtonCount; ++b) {
        auto* t = new QToolButton(this);
        t->setText(QString::fromUtf8(defs[b].text));
        t->setToolTip(QString::fromUtf8(defs[b].tip));
        t->setObjectName(QString::fromLatin1(defs[b].name));
        t->setAutoRaise(true);
        t->setFixedSize(22, 20);
        // Each button runs its own Button value through run().
        connect(t, &QToolButton::clicked, this, [this, b] { run(Button(b)); });
        m_buttons[b] = t;
        lay->addWidget(t);
    }
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("navigatorInfo"));
    m_info->setFont(grid->styleSheet().font);
    lay->addSpacing(6);
    lay->addWidget(m_info);
    lay->addStretch(1);
}

void GridNavigator::setButtonVisible(Button b, bool on) { m_buttons[b]->setVisible(on); }

// The position is counted among visible data rows, from 1; a current row hidden by the filter
// shows "?", and no current row shows 0.
QString GridNavigator::infoText() const {
    Dataset* ds = m_grid->dataset();
    GridModel* m = m_grid->model();
    const int total = int(m->visibleDatasetRows().size());
    if (!ds || !ds->isOpen() || ds->currentRow() < 0) return QStringLiteral("Inregistrarea 0 din %1").arg(total);
    const int pos = m->visiblePositionOf(ds->currentRow());
    return QStringLiteral("Inregistrarea %1 din %2").arg(pos < 0 ? QStringLiteral("?") : QString::number(pos + 1)).arg(total);
}

void GridNavigator::updateState() {
    m_info->setText(infoText());
    Dataset* ds = m_grid->dataset();
    const bool open = ds && ds->isOpen();
    // typing in a cell is editing already, before the text reaches the row (a reset of the
    // rows closes the editor without a word: then nothing is typed any more)
    const bool editing = open && (ds->isEditing() || (m_grid->isTyping() && m_grid->openEditor()));
    const bool ro = !open || ds->isReadOnly();
    // Delete and Edit act on the row the operator sees current, and on no other
    const bool chosen = open && m_grid->hasChosenRow();
    m_buttons[Insert]->setEnabled(!ro);
    m_buttons[Delete]->setEnabled(!ro && chosen);
    m_buttons[Edit]->setEnabled(!ro && !editing && chosen);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
}

// Moves run on display rows; a page is the viewport height over the row height, at least 1: 400 /
// 20 = 20 rows.
void GridNavigator::run(Button b) {
    GridModel* m = m_grid->model();
    QTableView* v = m_grid->view();
    const int rows = m->rowCount();
    // With no current row cur is -1, so Next goes to row 0 and Prior is clamped to row 0.
    const int cur = v->currentIndex().isValid() ? v->currentIndex().row() : -1;
    const int page = qMax(1, v->viewport()->height() / qMax(1, v->verticalHeader()->defaultSectionSize()));
    auto go = [&](int row) {
        // go() does nothing with no rows and otherwise clamps, so every move lands on an existing
        // row and keeps the current column.
        if (rows == 0) return;
        row = qBound(0, row, rows - 1);
        v->setCurrentIndex(m->index(row, qMax(0, v->currentIndex().column())));
    };
    switch (b) {
    case First: go(0); break;
    case PriorPage: go(cur - page); break;
    case Prior: go(cur - 1); break;
    case Next: go(cur + 1); break;
    case NextPage: go(cur + page); break;
    case Last: go(rows - 1); break;
    case Insert: m_grid->insertRow(); break;
    case Delete: m_grid->deleteRow(); break;
    case Edit: m_grid->editRow(); break;
    case Post: m_grid->postRow(); break;
    case Cancel: m_grid->cancelRow(); break;
    case Refresh: m_grid->refresh(); break;
    case SaveBookmark:
        if (Dataset* ds = m_grid->dataset()) m_bookmark = ds->currentRow();
        break;
    // The bookmark holds a dataset row; it is turned into a display row, and a negative one is
    // clamped to the first row.
    case GotoBookmark: go(m->displayRowOf(m_bookmark)); break;
    case Filter: m_grid->filterPanel()->customize(); break;
    case ButtonCount: break;
    }
    // Runs after every button, so the info text and enabled states follow the action.
    updateState();
}

// ---- header filter ------------------------------------------------------------------------------

bool DataGrid::hasHeaderFilter(const QString& field) const {
    // m_headerItems maps the lower-cased field to its filter item id; id 0 counts as none, and an
    // item already removed from the filter elsewhere no longer counts.
    const int id = m_headerItems.value(field.toLower());
    return id && m_model->filter().item(id);
}

// The values shown in the list, passing the column's current header item to shownValues.
QStringList DataGrid::headerFilterValues(const QString& field) const {
    return m_model->shownValues(column(field), m_headerItems.value(field.toLower()));
}

void DataGrid::setHeaderFilter(const QString& field, HeaderPick pick, const QString& shown) {
    GridFilter& f = filter();
    // The guard spans removing the old item and adding the new one.
    GridFilter::Guard g(f);
    const QString key = field.toLower();
    // Each field holds at most one header pick: the old one goes before any new one, and All
    // leaves none.
    if (m_headerItems.contains(key)) f.remove(m_headerItems.take(key));
    if (pick == HeaderPick::All) return;
    FilterItem it;
    it.field = field;
    switch (pick) {
    case HeaderPick::Blanks: it.op = FilterOp::IsNull; break;
    case HeaderPick::NonBlanks: it.op = FilterOp::IsNotNull; break;
    default:
        it.op = FilterOp::Equal;
        it.value = shown;
        it.displayText = shown;
        // A value pick compares with the cell as shown, so the text from the list matches the
        // cell's own text.
        it.asShown = true;
    }
    m_headerItems.insert(key, f.add(it));
    f.setActive(true);
}

// A popup listing All, Blanks, Non-blanks and then each shown value; it deletes itself when
// closed.
QWidget* DataGrid::showHeaderFilter(const QString& field) {
    GridColumn* c = column(field);
    const int section = m_model->sectionOf(c);
    if (section < 0) return nullptr;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("headerFilterPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* lay = new QVBoxLayout(popup);
    lay->setContentsMargins(1, 1, 1, 1);
    auto* list = new QListWidget(popup);
    list->setObjectName(QStringLiteral("headerFilterList"));
    list->setFont(m_style->font);
    list->setUniformItemSizes(true);
    auto add = [list](const QString& text, HeaderPick pick) {
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, int(pick));
    };
    add(QStringLiteral("(Toate)"), HeaderPick::All);
    add(QStringLiteral("(Goale)"), HeaderPick::Blanks);
    add(QStringLiteral("(Completate)"), HeaderPick::NonBlanks);
    for (const QString& v : headerFilterValues(field)) add(v, HeaderPick::Value);
    // The current pick is preselected by its text; a value no longer listed leaves nothing
    // selected.
    if (const FilterItem* cur = m_model->filter().item(m_headerItems.value(field.toLower()))) {
        const QString shown = cur->op == FilterOp::IsNull ? QStringLiteral("(Goale)")
                              : cur->op == FilterOp::IsNotNull ? QStringLiteral("(Completate)") : cur->displayText;
        const QList<QListWidgetItem*> found = list->findItems(shown, Qt::MatchExactly);
        if (!found.isEmpty()) list->setCurrentItem(found.first());
    }
    // The pick and text are read before the popup closes and deletes itself with the list.
    connect(list, &QListWidget::itemClicked, popup, [this, field, popup](QListWidgetItem* item) {
        const auto pick = HeaderPick(item->data(Qt::UserRole).toInt());
        const QString text = item->text();
        popup->close();
        guarded([&] { setHeaderFilter(field, pick, text); });
    });
    lay->addWidget(list);
    QHeaderView* hh = m_view->horizontalHeader();
    const int w = qMax(hh->sectionSize(section), 160);
    // At least 160 wide; the height is 8 plus one row per item, at least 4 rows, at most 300: 10
    // rows of 18 pixels give 188.
    popup->resize(w, qMin(300, 8 + list->sizeHintForRow(0) * qMax(4, list->count())));
    // Placed directly under the header at the section's left edge.
    popup->move(hh->viewport()->mapToGlobal(QPoint(hh->sectionViewportPosition(section), hh->height())));
    popup->show();
    list->setFocus();
    return popup;
}

// ---- filter panel ------------------------------------------------------------------------------

GridFilterPanel::GridFilterPanel(DataGrid* grid) : QFrame(grid), m_grid(grid) {
    setObjectName(QStringLiteral("filterPanel"));
    setAutoFillBackground(true);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(3, 1, 3, 1);
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("btnClearFilter"));
    clear->setText(QStringLiteral("✕"));
    clear->setToolTip(QStringLiteral("Sterge filtrul"));
    clear->setAutoRaise(true);
    m_active = new QCheckBox(this);
    m_active->setToolTip(QStringLiteral("Filtru activ"));
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(grid->styleSheet().font);
    auto* custom = new QPushButton(QStringLiteral("Personalizare..."), this);
    custom->setObjectName(QStringLiteral("btnCustomizeFilter"));
    custom->setFont(grid->styleSheet().font);
    lay->addWidget(clear);
    lay->addWidget(m_active);
    lay->addWidget(m_text, 1);
    lay->addWidget(custom);
    connect(clear, &QToolButton::clicked, this, [this] {
        // The guard spans the whole clear.
        GridFilter::Guard g(m_grid->filter());
        m_grid->filter().clear();
    });
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) { m_grid->filter().setActive(on); });
    connect(custom, &QPushButton::clicked, this, &GridFilterPanel::customize);
    updateText();
}

void GridFilterPanel::updateText() {
    GridFilter& f = m_grid->filter();
    GridModel* m = m_grid->model();
    // Conditions are written with column captions instead of field names where the column exists.
    const QString t = f.text([m](const QString& field) {
        const GridColumn* c = m->column(field);
        return c ? c->caption() : field;
    });
    // Blocked so that showing the filter's state does not write it back through toggled.
    m_active->blockSignals(true);
    m_active->setChecked(f.isActive());
    m_active->blockSignals(false);
    m_text->setText(t);
    // The panel shows only while the filter has items, switched on or not.
    setVisible(!f.items().isEmpty());
}

// A modal dialog over the filter's items; every change in it applies to the filter at once, and
// Close only dismisses it.
void GridFilterPanel::customize() {
    GridFilter& f = m_grid->filter();
    GridModel* m = m_grid->model();
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("filterCustomize"));
    dlg.setWindowTitle(QStringLiteral("Filtru"));
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(QStringLiteral("Conditiile filtrului (toate trebuie indeplinite):"), &dlg));
    auto* table = new QTableWidget(&dlg);
    table->setObjectName(QStringLiteral("filterItems"));
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QStringLiteral("Activ"), QStringLiteral("Coloana"), QStringLiteral("Conditie"),
                                      QStringLiteral("Valoare")});
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto fill = [&] {
        const QVector<FilterItem>& items = f.items();
        table->setRowCount(int(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            const FilterItem& it = items[i];
            auto* on = new QTableWidgetItem;
            on->setCheckState(it.enabled ? Qt::Checked : Qt::Unchecked);
            on->setData(Qt::UserRole, it.id);
            table->setItem(i, 0, on);
            const GridColumn* c = m->column(it.field);
            table->setItem(i, 1, new QTableWidgetItem(c ? c->caption() : it.field));
            table->setItem(i, 2, new QTableWidgetItem(filterOpText(it.op)));
            table->setItem(i, 3, new QTableWidgetItem(it.displayText));
        }
        table->resizeColumnsToContents();
    };
    fill();
    // Only the Activ column's check box changes an item; the other cells are read-only.
    connect(table, &QTableWidget::itemChanged, &dlg, [&](QTableWidgetItem* item) {
        if (item->column() != 0) return;
        f.setEnabled(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    lay->addWidget(table);
    auto* row = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("Elimina conditia"), &dlg);
    remove->setObjectName(QStringLiteral("btnRemoveItem"));
    auto* active = new QCheckBox(QStringLiteral("Filtru activ"), &dlg);
    active->setChecked(f.isActive());
    connect(active, &QCheckBox::toggled, &dlg, [&](bool on) { f.setActive(on); });
    connect(remove, &QPushButton::clicked, &dlg, [&] {
        const int r = table->currentRow();
        if (r < 0 || !table->item(r, 0)) return;
        f.remove(table->item(r, 0)->data(Qt::UserRole).toInt());
        // Blocked while refilling, so the new check items do not fire itemChanged.
        table->blockSignals(true);
        fill();
        table->blockSignals(false);
    });
    row->addWidget(active);
    row->addStretch(1);
    row->addWidget(remove);
    lay->addLayout(row);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    lay->addWidget(bb);
    dlg.resize(460, 260);
    dlg.exec();
}

// ---- group-by box ------------------------------------------------------------------------------

GridGroupByBox::GridGroupByBox(DataGrid* grid) : QFrame(grid), m_grid(grid) {
    setObjectName(QStringLiteral("groupByBox"));
    setAutoFillBackground(true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 3, 4, 3);
    m_hint = new QLabel(QStringLiteral("Alegeti \"Grupare dupa aceasta coloana\" din meniul antetului pentru a grupa"), this);
    QFont f = grid->styleSheet().font;
    f.setBold(true);
    m_hint->setFont(f);
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
    updateItems();
}

// Rebuilds one chip per grouping field; the old chips are deleted later because a chip's own click
// may be running this.
void GridGroupByBox::updateItems() {
    for (QToolButton* b : findChildren<QToolButton*>()) {
        b->hide();  // the clicked chip may be the sender: it goes later
        b->deleteLater();
    }
    const QStringList groups = m_grid->model()->groupFields();
    // The hint shows only while nothing is grouped.
    m_hint->setVisible(groups.isEmpty());
    int at = 0;
    for (const QString& g : groups) {
        const GridColumn* c = m_grid->model()->column(g);
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("group_") + g);
        b->setText((c ? c->caption() : g) + QStringLiteral("  ✕"));
        b->setToolTip(QStringLiteral("Clic pentru a scoate coloana din grupare"));
        connect(b, &QToolButton::clicked, this, [this, g] {
            QStringList gs = m_grid->model()->groupFields();
            gs.removeAll(g);
            m_grid->model()->setGroupFields(gs);
        });
        // The hint sits at index 0, so chips follow it in grouping order, before the stretch.
        m_layout->insertWidget(++at, b);
    }
}

// ---- filter row --------------------------------------------------------------------------------

GridFilterRow::GridFilterRow(DataGrid* grid) : QWidget(grid), m_grid(grid) {
    setObjectName(QStringLiteral("filterRow"));
    setAutoFillBackground(true);
}

// One line of the style font plus 8 pixels, the height FilterHeader adds to the header.
QSize GridFilterRow::sizeHint() const { return {100, QFontMetrics(m_grid->styleSheet().font).height() + 8}; }

QLineEdit* GridFilterRow::editorFor(const QString& field) const { return m_edits.value(field.toLower()); }

void GridFilterRow::setText(const QString& field, const QString& text) {
    // Laid out first, so the editor for the field exists before its text is set.
    relayout();
    if (QLineEdit* e = editorFor(field)) e->setText(text);
}

// Each field holds at most one filter-row item: the old one goes first, and an empty text leaves
// none.
void GridFilterRow::apply(const QString& field, const QString& text) {
    GridFilter& f = m_grid->filter();
    GridFilter::Guard g(f);
    const QString key = field.toLower();
    if (m_items.contains(key)) f.remove(m_items.take(key));
    if (text.isEmpty()) return;
    FilterItem it;
    it.field = field;
    Dataset* ds = m_grid->dataset();
    const int pos = ds ? ds->fieldIndex(field) : -1;
    if (pos >= 0 && ds->field(pos).isBoolean()) {
        it.op = FilterOp::Equal;
        it.value = text;
    } else {
        // the cell as shown begins with the text: "10.12" finds 10.12.2026, "1.234" a formatted 1234,5
        it.op = FilterOp::Like;
        it.value = text + QLatin1Char('%');
    }
    // The panel shows the pattern with its "%".
    it.displayText = it.value.toString();
    m_items.insert(key, f.add(it));
    f.setActive(true);
}

void GridFilterRow::relayout() {
    GridModel* m = m_grid->model();
    QHeaderView* hh = m_grid->view()->horizontalHeader();
    QSet<QString> seen;
    // A scroll of the header moves its viewport's children along: the row goes back to the left
    // edge and its cells stand where the sections are now.
    const QRect place(0, hh->viewport()->height() - height(), hh->viewport()->width(), height());
    if (geometry() != place) setGeometry(place);
    for (int s = 0; s < m->columnCount(); ++s) {
        const GridColumn* c = m->visibleColumn(s);
        if (!c) continue;
        const QString key = c->field().toLower();
        seen.insert(key);
        QLineEdit* e = m_edits.value(key);
        if (!e) {
            e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("filterRow_") + c->field());
            e->setFont(m_grid->styleSheet().font);
            e->setFrame(false);
            e->setPlaceholderText(QStringLiteral("filtru"));
            const QString field = c->field();
            // Depending on filterRowAppliesOnLeave, the filter follows each keystroke or only the
            // end of the edit.
            connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) {
                if (!m_grid->filterRowAppliesOnLeave()) apply(field, t);
            });
            connect(e, &QLineEdit::editingFinished, this, [this, field, e] {
                if (m_grid->filterRowAppliesOnLeave()) apply(field, e->text());
            });
            m_edits.insert(key, e);
        }
        // One pixel narrower than the section, leaving the grid line between cells visible.
        e->setGeometry(hh->sectionViewportPosition(s), 0, hh->sectionSize(s) - 1, height());
        e->show();
    }
    // Editors of columns no longer shown are hidden but kept with their text.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (!seen.contains(it.key())) it.value()->hide();
}

// ---- footer ------------------------------------------------------------------------------------

GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) { setObjectName(QStringLiteral("footer")); }

// One line of the style font plus 8 pixels.
QSize GridFooter::sizeHint() const { return {100, QFontMetrics(m_grid->styleSheet().font).height() + 8}; }

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const GridStyleSheet& st = m_grid->styleSheet();
    const QColor text = st.footer.text.isValid() ? st.footer.text : palette().windowText().color();
    p.fillRect(rect(), st.footer.background.isValid() ? st.footer.background : palette().button().color());
    QFont font = st.font;
    font.setBold(st.footer.bold);
    p.setFont(font);
    p.setPen(text);
    GridModel* m = m_grid->model();
    QHeaderView* hh = m_grid->view()->horizontalHeader();
    // The view's cells start after the row indicator and the frame, so footer boxes are shifted by
    // that much to sit under their columns.
    const int x0 = m_grid->view()->verticalHeader()->width() + m_grid->view()->frameWidth();
    for (int s = 0; s < m->columnCount(); ++s) {
        const GridColumn* c = m->visibleColumn(s);
        const QRect r(x0 + hh->sectionViewportPosition(s), 1, hh->sectionSize(s), height() - 2);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QString t = m->summaryText(c);
        // A column without a summary keeps only its box.
        if (t.isEmpty()) continue;
        const QRect tr = r.adjusted(3, 0, -3, 0);
        // the number matters most: a narrow column loses the label first
        p.drawText(tr, Qt::AlignVCenter | Qt::AlignRight, p.fontMetrics().elidedText(t, Qt::ElideLeft, tr.width()));
        p.setPen(text);
    }
}

void GridFooter::contextMenuEvent(QContextMenuEvent* e) {
    QHeaderView* hh = m_grid->view()->horizontalHeader();
    const int x0 = m_grid->view()->verticalHeader()->width() + m_grid->view()->frameWidth();
    // The same offset as paintEvent, so the click maps to the column drawn under it.
    const int s = hh->logicalIndexAt(e->pos().x() - x0);
    GridColumn* c = m_grid->model()->visibleColumn(s);
    if (!c) return;
    QMenu menu(this);
    for (SummaryKind k : {SummaryKind::Sum, SummaryKind::Min, SummaryKind::Max, SummaryKind::Count, SummaryKind::Average,
                          SummaryKind::None}) {
        // The choice is stored on the column, the totals are recomputed, and layoutRebuilt makes
        // the footer and any group footers repaint.
        QAction* a = menu.addAction(summaryCaption(k), this, [this, c, k] {
            c->summary = k;
            m_grid->model()->invalidateSummaries();
            emit m_grid->model()->layoutRebuilt();
        });
        a->setCheckable(true);
        a->setChecked(c->summary == k);
    }
    menu.exec(e->globalPos());
}

} // namespace fl
