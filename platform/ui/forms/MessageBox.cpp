#include "MessageBox.h"

#include "platform/data/db/DbError.h"

#include <QApplication>
#include <cstdio>
#include <exception>

namespace fl {

bool messagesToStderr() { return qEnvironmentVariableIsSet("FL_MESSAGES_TO_STDERR"); }

namespace {
MessageSink& sink() {
    static MessageSink s;
    return s;
}
bool divert(const char* tag, const QString& text) {
    if (sink()) {
        sink()(QString::fromLatin1(tag), text);
        return true;
    }
    if (messagesToStderr()) {
        std::fprintf(stderr, "%s: %s\n", tag, text.toLocal8Bit().constData());
        return true;
    }
    return false;
}

void show(QWidget* parent, QMessageBox::Icon icon, const char* tag, const QString& text) {
    if (divert(tag, text)) return;
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void showMessage(QWidget* parent, const QString& text) { show(parent, QMessageBox::NoIcon, "MESSAGE", text); }
void showWarning(QWidget* parent, const QString& text) { show(parent, QMessageBox::Warning, "WARNING", text); }
void showError(QWidget* parent, const QString& text) { show(parent, QMessageBox::Critical, "ERROR", text); }

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    if (divert("QUESTION", text)) return defaultButton;
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void setMessageSink(MessageSink s) { sink() = std::move(s); }

bool runAction(QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Abort&) {
    } catch (const DbError& e) {
        showError(parent, e.message());
    } catch (const std::exception& e) {
        showError(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace fl
