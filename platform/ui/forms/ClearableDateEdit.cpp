#include "ClearableDateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace fl {

ClearableDateEdit::ClearableDateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
}

void ClearableDateEdit::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

} // namespace fl
