/*
 * Converts a field's text to and from its value by the field's type, and binds single-field
 * editors and a navigator to a Dataset. Each editor holds a FieldLink, refreshes from the
 * dataset's signals through followRow, and writes through FieldLink::write, whose writing flag
 * makes the refreshes caused by its own write return early. DbEdit writes each edit that parses,
 * turns a bad text red, and on leaving puts back the value it had when typing began and warns. The
 * navigator runs each button's dataset call through runAction and then enables its buttons from
 * the dataset's state.
 */
#include "DbControls.h"

#include "ClearableDateEdit.h"
#include "MessageBox.h"
#include "platform/data/db/ColumnLimits.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace fl {

namespace {
// Server type codes that isInteger accepts; of them, only kInt8 always keeps a qlonglong in
// parseFieldText.
constexpr int kInt2 = 21, kInt4 = 23, kInt8 = 20;
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
// Used when the column reports no length, so an earlier limit from another open is lifted.
constexpr int kNoLimit = 32767;  // QLineEdit's own default

bool isInteger(const FieldInfo& f) { return f.pgType == kInt2 || f.pgType == kInt4 || f.pgType == kInt8; }

} // namespace

// The checks run numeric, integer, date, date-time, then plain text: "  " in a numeric field gives
// null, while in a text field it stays "  ".
std::optional<QVariant> parseFieldText(const FieldInfo& field, const QString& text) {
    // an emptied editor stores null; blanks stay in texts only
    if (text.trimmed().isEmpty() && (text.isEmpty() || field.isNumeric() || isInteger(field) || field.isDate() ||
                                     field.isDateTime()))
        return QVariant();
    if (field.isNumeric()) {
        QString t = text.trimmed();
        // operators type the Romanian decimal comma as often as the point
        if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
        const auto d = Decimal::parse(t);
        if (!d) return std::nullopt;
        // The dataset receives the Decimal's own text as a string variant.
        return QVariant(d->toString());
    }
    if (isInteger(field)) {
        bool ok = false;
        // toLongLong fails on any non-digit text and on values past the qlonglong range, both
        // giving nullopt.
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok) return std::nullopt;
        // a number past the column's range stays whole, for the refusal to name it
        return field.pgType == kInt8 || v < INT_MIN || v > INT_MAX ? QVariant(v) : QVariant(int(v));
    }
    if (field.isDate()) {
        const QDate d = typedDate(text);
        if (!d.isValid()) return std::nullopt;
        return QVariant(d);
    }
    if (field.isDateTime()) {
        // a timestamp without time zone takes the time as typed, one the local clock skips too
        const QDateTime d = typedDateTime(text, field.isWallClock());
        if (!d.isValid()) return std::nullopt;
        return QVariant(d);
    }
    // Any other type keeps the text exactly as typed, blanks included.
    return QVariant(text);
}

QString fieldDisplayText(const FieldInfo& field, const QVariant& value) {
    // Null shows as an empty text, the same text parseFieldText turns back into null.
    if (!value.isValid() || value.isNull()) return {};
    if (field.isDate()) return value.toDate().toString(kDateFormat);
    if (field.isDateTime()) return value.toDateTime().toString(kDateTimeFormat);
    if (field.isNumeric()) {
        const auto d = Decimal::fromVariant(value);
        // A value Decimal cannot read is shown by its plain variant text.
        return d ? d->toString() : value.toString();
    }
    return value.toString();
}

bool FieldLink::hasValue() const {
    // A current row of -1 means the dataset sits on no row.
    return dataset && dataset->isOpen() && dataset->hasField(field) && dataset->currentRow() >= 0;
}

bool FieldLink::write(QWidget* editor, const QVariant& value) {
    if (!dataset || !dataset->isOpen()) return false;
    // While the dataset runs setValue, every refresh its signals start returns at once, so the
    // text being typed is not replaced.
    writing = true;
    // runAction reports a refusal from setValue to the operator and returns false for it.
    const bool ok = runAction(editor, [&] { dataset->setValue(field, value); });
    writing = false;
    return ok;
}

// ---------------------------------------------------------------------------------------------
DbEdit::DbEdit(Dataset* dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), m_link{dataset, field} {
    setObjectName(QStringLiteral("ed_") + field);
    followRow(dataset, this);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    refresh();
}

void DbEdit::refresh() {
    // The dataset's signals during this editor's own write must not overwrite its text.
    if (m_link.writing) return;
    setReadOnly(!m_link.writable());
    // A row move or state change drops a red text and its refusal together with the colour.
    m_invalid = false;
    m_refusal.clear();
    setStyleSheet({});
    if (m_link.dataset && m_link.dataset->isOpen() && m_link.dataset->hasField(m_link.field)) {
        // no more than the column holds can be typed
        const int most = m_link.dataset->field(m_link.dataset->fieldIndex(m_link.field)).maxTextLength();
        // A maxTextLength of 0 or less means no limit, giving QLineEdit's default.
        setMaxLength(most > 0 ? most : kNoLimit);
    }
    if (!m_link.hasValue()) {
        setText({});
        return;
    }
    const Dataset& ds = *m_link.dataset;
    const int pos = ds.fieldIndex(m_link.field);
    const QString t = fieldDisplayText(ds.field(pos), ds.value(pos));
    // Setting an equal text again would move the cursor, so only a different value is set.
    if (t != text()) {
        setText(t);
        // a long value shows from its start, as it reads
        if (!hasFocus()) setCursorPosition(0);
    }
}

void DbEdit::onTextEdited(const QString& text) {
    if (!m_link.dataset || !m_link.dataset->isOpen()) return;
    const Dataset& ds = *m_link.dataset;
    const int pos = ds.fieldIndex(m_link.field);
    // Only the first keystroke of a round keeps the value, so leave() restores what was there
    // before typing, not a value written by an earlier keystroke of the same round.
    if (!m_dirty && ds.currentRow() >= 0) m_entryValue = ds.value(pos);
    m_dirty = true;
    const auto v = parseFieldText(ds.field(pos), text);
    // a number the column cannot hold is refused like a malformed one, with its own reason
    m_refusal = v ? valueRefusal(ds.field(pos), *v) : QString();
    m_invalid = !v.has_value() || !m_refusal.isEmpty();
    setStyleSheet(m_invalid ? QStringLiteral("QLineEdit { color: red; }") : QString());
    // A bad text is not written: the row keeps the last value that parsed.
    if (m_invalid) return;
    // When the dataset refuses the value, the stored one is shown again and the typed text is
    // lost.
    if (!m_link.write(this, *v)) refresh();
}

void DbEdit::leave() {
    // Focus leaving without typing does nothing and emits no fieldExit.
    if (!m_dirty) return;
    m_dirty = false;
    if (m_invalid) {
        const QString bad = text();
        // the value the field had before this round of typing, not a valid prefix of the bad text
        const QString why = m_refusal.isEmpty()
                                ? QStringLiteral("Valoarea \"%1\" nu este corecta pentru campul %2.").arg(bad, m_link.field)
                                : m_refusal;
        // The value is put back only while the row is in edit; refresh then shows it before the
        // warning appears.
        if (m_link.dataset && m_link.dataset->isEditing()) m_link.write(this, m_entryValue);
        refresh();
        showWarning(this, why);
        return;
    }
    // a date typed in another shape ("13122026") is shown as the date it was taken for
    if (m_link.hasValue()) {
        const FieldInfo& f = m_link.dataset->field(m_link.dataset->fieldIndex(m_link.field));
        // "13122026" is shown as "13.12.2026" once the editor is left.
        if (f.isDate() || f.isDateTime()) refresh();
    }
    // Emitted only after a valid text; a refused one returned above.
    emit fieldExit();
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // The base handler runs first, then the typed value is checked and the exit is reported.
    leave();
}

void DbEdit::keyPressEvent(QKeyEvent* e) {
    QLineEdit::keyPressEvent(e);
    // Enter checks the value the same way as leaving, though the focus stays here.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) leave();
}

// ---------------------------------------------------------------------------------------------
DbCheckBox::DbCheckBox(Dataset* dataset, const QString& field, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_link{dataset, field} {
    setObjectName(QStringLiteral("chk_") + field);
    followRow(dataset, this);
    // clicked comes only from the operator, not from setChecked in refresh, so showing a value
    // never writes it back.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_link.write(this, checked)) refresh();
    });
    refresh();
}

void DbCheckBox::refresh() {
    if (m_link.writing) return;
    setEnabled(m_link.writable());
    // With no row or no field the box shows unchecked.
    setChecked(m_link.hasValue() && m_link.dataset->value(m_link.field).toBool());
}

// ---------------------------------------------------------------------------------------------
DbComboBox::DbComboBox(Dataset* dataset, const QString& field, const QStringList& items, QWidget* parent)
    : QComboBox(parent), m_link{dataset, field} {
    setObjectName(QStringLiteral("cb_") + field);
    addItem(QString());
    addItems(items);
    followRow(dataset, this);
    // activated comes only from the operator; entry 0, the empty one, writes null.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_link.write(this, index <= 0 ? QVariant() : QVariant(itemText(index)))) refresh();
    });
    refresh();
}

void DbComboBox::setItems(const QStringList& items) {
    // The blocker keeps clear and addItems from emitting signals to other listeners while the list
    // is rebuilt.
    const QSignalBlocker quiet(this);
    clear();
    addItem(QString());
    addItems(items);
    refresh();
}

void DbComboBox::refresh() {
    if (m_link.writing) return;
    setEnabled(m_link.writable());
    const QString v = m_link.hasValue() ? m_link.dataset->text(m_link.field) : QString();
    // A null value reads as an empty text and finds entry 0.
    int i = findText(v);
    if (i < 0) {
        // a stored value outside the list is still shown as it is
        addItem(v);
        i = count() - 1;
    }
    setCurrentIndex(i);
}

// ---------------------------------------------------------------------------------------------
DbNavigator::DbNavigator(Dataset* dataset, QWidget* parent) : QFrame(parent), m_dataset(dataset) {
    setObjectName(QStringLiteral("DBNavigator1"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    struct ButtonText { const char* text; const char* hint; };
    // Entries follow the Button enum, so b indexes both this table and m_buttons.
    static const ButtonText texts[ButtonCount] = {
        {"|<", "Prima inregistrare"}, {"<", "Inregistrarea anterioara"}, {">", "Inregistrarea urmatoare"},
        {">|", "Ultima inregistrare"}, {"+", "Adaugare"}, {"-", "Stergere"}, {"\u25B2", "Modificare"},
        {"\u2713", "Salvare"}, {"\u2717", "Anulare"}, {"\u21BB", "Refresh"}};
    for (int b = 0; b < ButtonCount; ++b) {
        auto* t = new QToolButton(this);
        t->setText(QString::fromUtf8(texts[b].text));
        t->setToolTip(QString::fromLatin1(texts[b].hint));
        // The first word of the hint names the button: "Refresh" gives "nav_Refresh".
        t->setObjectName(QStringLiteral("nav_") + QString::fromLatin1(texts[b].hint).section(QLatin1Char(' '), 0, 0));
        t->setMinimumWidth(28);
        connect(t, &QToolButton::clicked, this, [this, b] { run(Button(b)); });
        lay->addWidget(t);
        m_buttons[b] = t;
    }
    lay->addStretch();
    for (auto sig : {&Dataset::opened, &Dataset::closed, &Dataset::rowsReset})
        connect(dataset, sig, this, &DbNavigator::updateButtons);
    connect(dataset, &Dataset::stateChanged, this, &DbNavigator::updateButtons);
    connect(dataset, &Dataset::currentRowChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::run(Button b) {
    if (!m_dataset) return;
    // a button press does not take the focus: the editor being typed in has already written its value
    runAction(window(), [&] {
        Dataset& ds = *m_dataset;
        switch (b) {
        case First: ds.first(); break;
        case Prior: ds.prior(); break;
        case Next: ds.next(); break;
        case Last: ds.last(); break;
        case Insert: ds.append(); break;
        case Delete:
            // Any answer other than Yes returns from the lambda before remove() runs.
            if (!m_deleteQuestion.isEmpty() &&
                askQuestion(window(), m_deleteQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
                return;
            ds.remove();
            break;
        case Edit: ds.edit(); break;
        case Post: ds.post(); break;
        case Cancel: ds.cancel(); break;
        case Refresh: ds.requery(); break;
        case ButtonCount: break;
        }
    });
    // Runs after every press, refused or not, so the buttons match the state the dataset ended in.
    updateButtons();
}

void DbNavigator::updateButtons() {
    const bool open = m_dataset && m_dataset->isOpen();
    const bool editing = open && m_dataset->isEditing();
    const bool writable = open && !m_dataset->isReadOnly();
    const int row = open ? m_dataset->currentRow() : -1, rows = open ? m_dataset->rowCount() : 0;
    // Moves are off while editing; with 3 rows and row 0, First and Prior are off and Next and
    // Last on.
    m_buttons[First]->setEnabled(open && !editing && row > 0);
    m_buttons[Prior]->setEnabled(open && !editing && row > 0);
    // At row 2 of 3, row is not below rows - 1, so Next and Last are off; at row -1 all four moves
    // are off.
    m_buttons[Next]->setEnabled(open && !editing && row >= 0 && row < rows - 1);
    m_buttons[Last]->setEnabled(open && !editing && row >= 0 && row < rows - 1);
    m_buttons[Insert]->setEnabled(writable);
    m_buttons[Delete]->setEnabled(writable && row >= 0);
    m_buttons[Edit]->setEnabled(writable && !editing && row >= 0);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(open);
}

} // namespace fl
