/*
 * Adds two more editors: a drop-down over one column of another dataset and a plain-text memo,
 * both built on FieldLink and followRow. The drop-down also refreshes when its list dataset opens,
 * closes or resets, and rebuilds its entries only when the listed values changed. The memo writes
 * each change that differs from the stored text and blocks its own signal while showing a stored
 * value.
 */
#include "DbLookupControls.h"

namespace fl {

DbLookupComboBox::DbLookupComboBox(Dataset* dataset, const QString& field, Dataset* list, const QString& listField, QWidget* parent)
    : QComboBox(parent), m_link{dataset, field}, m_list(list), m_listField(listField) {
    setObjectName(QStringLiteral("lcb_") + field);
    followRow(dataset, this);
    connect(list, &Dataset::opened, this, &DbLookupComboBox::refresh);
    connect(list, &Dataset::closed, this, &DbLookupComboBox::refresh);
    connect(list, &Dataset::rowsReset, this, &DbLookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_link.write(this, index <= 0 ? QVariant() : QVariant(itemText(index)))) refresh();
    });
    refresh();
}

void DbLookupComboBox::fillItems() {
    QStringList items;
    if (m_list && m_list->isOpen() && m_list->hasField(m_listField)) {
        const int pos = m_list->fieldIndex(m_listField);
        for (int r = 0; r < m_list->rowCount(); ++r) items << m_list->valueAt(r, pos).toString();
    }
    // The count check also catches an added stored value: with items A and B, count is 3 without
    // it, and 4 forces a rebuild that drops it.
    if (items == m_items && count() == items.size() + 1) return;
    m_items = items;
    clear();
    addItem(QString());
    addItems(items);
}

void DbLookupComboBox::refresh() {
    if (m_link.writing) return;
    fillItems();
    setEnabled(m_link.writable());
    const QString v = m_link.hasValue() ? m_link.dataset->text(m_link.field) : QString();
    // An empty stored value selects entry 0 directly, the null entry.
    int i = v.isEmpty() ? 0 : findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        addItem(v);  // a stored code outside the list
        i = count() - 1;
    }
    setCurrentIndex(i);
}

DbMemo::DbMemo(Dataset* dataset, const QString& field, QWidget* parent) : QPlainTextEdit(parent), m_link{dataset, field} {
    setObjectName(QStringLiteral("memo_") + field);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    followRow(dataset, this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_link.writing || !m_link.writable()) return;
        const QString t = toPlainText();
        // An edit that brings the text back to the stored value writes nothing.
        if (t == (m_link.hasValue() ? m_link.dataset->text(m_link.field) : QString())) return;
        // An emptied memo stores null, not an empty text.
        if (!m_link.write(this, t.isEmpty() ? QVariant() : QVariant(t))) refresh();
    });
    refresh();
}

void DbMemo::refresh() {
    if (m_link.writing) return;
    setReadOnly(!m_link.writable());
    const QString v = m_link.hasValue() ? m_link.dataset->text(m_link.field) : QString();
    if (toPlainText() != v) {
        // Without the blocker, setPlainText would emit textChanged and write the shown value back.
        const QSignalBlocker block(this);
        setPlainText(v);
    }
}

} // namespace fl
