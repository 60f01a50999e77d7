#include "ClearableDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace fl {

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");

// The beginning of a date typed whole: digits, or day and month with their dots.
bool isDateBeingTyped(const QString& t) {
    static const QRegularExpression partial(QStringLiteral("^(\\d{0,8}|\\d{1,2}\\.(\\d{0,2}|\\d{1,2}\\.\\d{0,4}))$"));
    return partial.match(t).hasMatch();
}
} // namespace

QDate typedDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (digits.match(t).hasMatch()) return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    if (const QRegularExpressionMatch m = dotted.match(t); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return QDate::fromString(t, Qt::ISODate);
}

QDateTime typedDateTime(const QString& text, bool wallClock) {
    const QString t = text.trimmed();
    const Qt::TimeSpec zone = wallClock ? Qt::UTC : Qt::LocalTime;
    static const QRegularExpression dated(QStringLiteral("^([^ T]+)(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    if (const QRegularExpressionMatch m = dated.match(t); m.hasMatch()) {
        const QDate d = typedDate(m.captured(1));
        const QTime tm = m.captured(2).isEmpty()
                             ? QTime(0, 0)
                             : QTime(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                                     m.captured(5).isEmpty() ? 0 : m.captured(5).leftJustified(3, QLatin1Char('0')).toInt());
        if (d.isValid() && tm.isValid()) return QDateTime(d, tm, zone);
    }
    // an ISO text with its own offset names an instant: shown in the column's terms
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!iso.isValid()) return {};
    if (iso.timeSpec() == Qt::LocalTime) return QDateTime(iso.date(), iso.time(), zone);
    return wallClock ? QDateTime(iso.date(), iso.time(), Qt::UTC) : iso.toLocalTime();
}

ClearableDateEdit::ClearableDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(kFormat);
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
}

void ClearableDateEdit::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        return;
    }
    // Empty, the edit has no sections: a digit or a dot goes in as typed (the date edit would
    // take a dot for a move to the next section and drop it).
    if (date() == minimumDate() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && e->text().size() == 1 &&
        (e->text().at(0).isDigit() || e->text() == QLatin1String("."))) {
        if (lineEdit()->text() == specialValueText()) lineEdit()->selectAll();
        lineEdit()->insert(e->text());
        return;
    }
    QDateEdit::keyPressEvent(e);
}

QValidator::State ClearableDateEdit::validate(QString& input, int& pos) const {
    // An emptied edit has no sections to type into: the text comes as typed (after the blank it
    // showed) and is taken whole once it makes a date. A shown date is edited by its sections.
    if (date() != minimumDate()) return QDateEdit::validate(input, pos);
    const QString t = input.trimmed();
    if (t.isEmpty()) return QValidator::Intermediate;
    if (const QDate d = typedDate(t); d.isValid()) {
        if (d < minimumDate() || d > maximumDate()) return QValidator::Intermediate;
        input = d.toString(kFormat);
        pos = int(input.size());
        return QValidator::Acceptable;
    }
    return isDateBeingTyped(t) ? QValidator::Intermediate : QValidator::Invalid;
}

QDateTime ClearableDateEdit::dateTimeFromText(const QString& text) const {
    if (const QDate d = typedDate(text); d.isValid()) return QDateTime(d, time());
    return QDateEdit::dateTimeFromText(text);
}

} // namespace fl
