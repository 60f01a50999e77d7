#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

namespace fl {

// Every message the operator sees goes through here. With FL_MESSAGES_TO_STDERR set (tests and
// unattended runs) the text goes to stderr and the default answer is taken, so nothing waits for a
// click that cannot come.
void showMessage(QWidget* parent, const QString& text);
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::No);
bool messagesToStderr();

} // namespace fl
