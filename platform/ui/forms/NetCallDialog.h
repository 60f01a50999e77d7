#pragma once
#include "platform/data/net/Http.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace fl {

// The program's NetCallIndicator: while a call to an outside service runs past a glance, a small
// window says whom the program waits for, with a moving bar and "Anuleaza". It is modal to the
// whole program, so the windows keep painting but a second click cannot start a second call.
// The application installs it once (install()); tests reach the open one through current().
class NetCallDialog : public QDialog {
    Q_OBJECT
public:
    static void install();
    // The dialog of the call that runs now, or nullptr.
    static NetCallDialog* current();

    QPushButton* cancelButton() const { return m_cancel; }

private:
    NetCallDialog(const QString& host, std::function<void()> cancel);
    void reject() override;  // Escape or the title bar's close button cancel too

    std::function<void()> m_cancelCall;
    QLabel* m_text;
    QPushButton* m_cancel;
    friend class NetCallDialogIndicator;
};

} // namespace fl
