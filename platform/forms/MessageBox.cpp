/*
 * Shows operator messages and questions as modal boxes titled with the application name. When
 * FL_MESSAGES_TO_STDERR is set, it prints them to stderr prefixed "MESSAGE:" or "QUESTION:" and
 * returns at once, with no box.
 */
#include "MessageBox.h"

#include <QApplication>
#include <cstdio>

namespace fl {

bool messagesToStderr() { return qEnvironmentVariableIsSet("FL_MESSAGES_TO_STDERR"); }

void showMessage(QWidget* parent, const QString& text) {
    if (messagesToStderr()) {
        std::fprintf(stderr, "MESSAGE: %s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    if (messagesToStderr()) {
        std::fprintf(stderr, "QUESTION: %s\n", text.toLocal8Bit().constData());
        return defaultButton;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec() returns the clicked standard button's value, which is cast back to StandardButton.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace fl
