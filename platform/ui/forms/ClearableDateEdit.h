#pragma once
#include <QDate>
#include <QDateEdit>

namespace fl {

// A date edit that can be emptied (Delete or Backspace over the whole text): empty is its
// minimum date, shown as a blank, and reads as a null date.
class ClearableDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit ClearableDateEdit(QWidget* parent = nullptr);
    // The date, or a null date when the edit is empty.
    QDate dateOrNull() const { return date() == minimumDate() ? QDate() : date(); }
    void clear() override { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace fl
