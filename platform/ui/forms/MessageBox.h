#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace fl {

// Every message the operator sees goes through here. With FL_MESSAGES_TO_STDERR set (tests and
// unattended runs) the text goes to stderr and the default answer is taken, so nothing waits for a
// click that cannot come.
void showMessage(QWidget* parent, const QString& text);
// The same with the icon of a warning or an error.
void showWarning(QWidget* parent, const QString& text);
void showError(QWidget* parent, const QString& text);
QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::No);
bool messagesToStderr();

// Tests: while a sink is set, every message, warning, error and question goes to it (kind
// "MESSAGE", "WARNING", "ERROR", "QUESTION") instead of a box, and questions take their default.
using MessageSink = std::function<void(const QString& kind, const QString& text)>;
void setMessageSink(MessageSink sink);

// Runs an action the way the framework's default handler would: fl::Abort stops it silently, a
// DbError or any other exception is shown in an error box. Returns true when the action ran to
// its end. Wrap every slot and event handler in it: no exception may cross Qt's event loop.
bool runAction(QWidget* parent, const std::function<void()>& action);

} // namespace fl
