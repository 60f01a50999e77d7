#pragma once
#include <QDate>
#include <QDateEdit>

namespace fl {

// A date as the operator types it: "13.12.2026", "13122026", "3.1.2026" or "2026-12-13"; a
// null date for anything else.
QDate typedDate(const QString& text);

// A date and time as the operator types it: "31.03.2024 03:30:00", "31.03.2024 03:30", a date
// alone (midnight) or ISO; an invalid one for anything else. `wallClock` (a timestamp without time
// zone) holds it with no zone (Qt::UTC), so a time the workstation's clock skips is still one;
// otherwise it is the workstation's local time (a timestamptz).
QDateTime typedDateTime(const QString& text, bool wallClock);

// A date edit that can be emptied (Delete or Backspace over the whole text): empty is its
// minimum date, shown as a blank, and reads as a null date. An emptied edit takes a date typed
// whole again, with its dots or as eight digits.
class ClearableDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit ClearableDateEdit(QWidget* parent = nullptr);
    // The date, or a null date when the edit is empty.
    QDate dateOrNull() const { return date() == minimumDate() ? QDate() : date(); }
    void clear() override { setDate(minimumDate()); }

    QValidator::State validate(QString& input, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QDateTime dateTimeFromText(const QString& text) const override;
};

} // namespace fl
