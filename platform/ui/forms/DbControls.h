#pragma once
// Single-field editors and a navigator bound to a fl::Dataset, for record forms (one row on one
// screen of editors). Each editor shows the current row's value of its field and writes what the
// operator types straight into the row: the first keystroke puts the dataset in edit, so a post
// from anywhere never misses a typed value. A text that is not a valid value for the field
// (a number, a date) is not written; leaving the editor with it shows a message and restores the
// stored value. A read-only dataset makes the editors read-only.
#include "platform/data/db/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <optional>

namespace fl {

// Text <-> value of one field, by the field's server type. nullopt: the text is not a valid value.
std::optional<QVariant> parseFieldText(const FieldInfo& field, const QString& text);
QString fieldDisplayText(const FieldInfo& field, const QVariant& value);

// What every editor holds: its dataset and field, and whether it is writing (so that the
// dataset's change signal does not echo back into the editor being typed in).
struct FieldLink {
    QPointer<Dataset> dataset;
    QString field;
    bool writing = false;
    // open, with the field, on a row
    bool hasValue() const;
    bool writable() const { return dataset && dataset->isOpen() && !dataset->isReadOnly(); }
    // Writes a value, showing a refusal of the dataset; false when refused.
    bool write(QWidget* editor, const QVariant& value);
};

// Keeps an editor of one field in step with the dataset's row (its refresh() on every move).
template <class Editor>
void followRow(Dataset* ds, Editor* editor) {
    QObject::connect(ds, &Dataset::opened, editor, &Editor::refresh);
    QObject::connect(ds, &Dataset::closed, editor, &Editor::refresh);
    QObject::connect(ds, &Dataset::rowsReset, editor, &Editor::refresh);
    QObject::connect(ds, &Dataset::currentRowChanged, editor, &Editor::refresh);
    QObject::connect(ds, &Dataset::rowChanged, editor, &Editor::refresh);
    QObject::connect(ds, &Dataset::stateChanged, editor, &Editor::refresh);
}

class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    Dataset* dataset() const { return m_link.dataset; }
    QString fieldName() const { return m_link.field; }
    // Shows the stored value again (after the row moved or was changed in code).
    void refresh();

signals:
    // The operator left the editor with a valid value (the "exit" of the field's editor).
    void fieldExit();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onTextEdited(const QString& text);
    void leave();
    FieldLink m_link;
    bool m_invalid = false;
    QString m_refusal;      // why the valid-looking text does not fit the column
    bool m_dirty = false;   // typed since the last exit
    QVariant m_entryValue;  // the field's value when this round of typing began
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(Dataset* dataset, const QString& field, const QString& caption, QWidget* parent = nullptr);
    QString fieldName() const { return m_link.field; }
    void refresh();

private:
    FieldLink m_link;
};

// A drop-down list of fixed texts; the empty first entry stands for null.
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(Dataset* dataset, const QString& field, const QStringList& items, QWidget* parent = nullptr);
    QString fieldName() const { return m_link.field; }
    void refresh();
    // Another list of texts (read from a table at every show), the empty entry first again.
    void setItems(const QStringList& items);

private:
    FieldLink m_link;
};

// The navigator of a record form: first, prior, next, last, append, delete, edit, post, cancel,
// refresh. Errors of the dataset are shown with the server's text; the row stays as it was.
class DbNavigator : public QFrame {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };
    explicit DbNavigator(Dataset* dataset, QWidget* parent = nullptr);
    QToolButton* button(Button b) const { return m_buttons[b]; }
    // Asked before a delete; empty means no question.
    void setDeleteQuestion(const QString& q) { m_deleteQuestion = q; }

private:
    void run(Button b);
    void updateButtons();
    QPointer<Dataset> m_dataset;
    QToolButton* m_buttons[ButtonCount] = {};
    QString m_deleteQuestion = QStringLiteral("Stergeti inregistrarea?");
};

} // namespace fl
