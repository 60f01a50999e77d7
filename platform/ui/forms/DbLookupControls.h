#pragma once
// More editors of one field for record forms: a drop-down over one column of another dataset, and
// a multi-line text. Both write into the row as the operator chooses or types, as DbEdit does.
#include "DbControls.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace fl {

// Lists the values of `listField` in the rows of `list` and stores the chosen one in `field`;
// the empty first entry stands for null, and a stored value the list lacks is still shown.
class DbLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    DbLookupComboBox(Dataset* dataset, const QString& field, Dataset* list, const QString& listField, QWidget* parent = nullptr);
    QString fieldName() const { return m_link.field; }
    void refresh();

private:
    void fillItems();
    FieldLink m_link;
    QPointer<Dataset> m_list;
    QString m_listField;
    QStringList m_items;
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    QString fieldName() const { return m_link.field; }
    void refresh();

private:
    FieldLink m_link;
};

} // namespace fl
