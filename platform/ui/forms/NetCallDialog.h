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
// The application installs it once (install()) in the session's WaitState, which keeps it and
// the windows it has open; tests reach the open one through current().
class NetCallDialog : public QDialog {
    Q_OBJECT
public:
    static void install();
    // The dialog of the call (or work) that runs now, or nullptr.
    static NetCallDialog* current();

    QPushButton* cancelButton() const { return m_cancel; }
    QString text() const;

private:
    NetCallDialog(QWidget* parent, const QString& text, std::function<void()> cancel, const QString& cancellingText);
    void reject() override;  // Escape or the title bar's close button cancel too

    std::function<void()> m_cancelCall;
    QString m_cancellingText;
    QLabel* m_text;
    QPushButton* m_cancel;
    friend class NetCallDialogIndicator;
    friend class WorkWait;
};

// Work of many outside calls (a batch) under the wait window, shown at once over `over` and modal
// to that window alone: the program's other windows take input meanwhile, and the calls and pauses
// inside the work open no window of their own. "Anuleaza" asks the work to stop at its next step;
// the work reads stopAsked() between steps.
class WorkWait {
public:
    WorkWait(QWidget* over, const QString& text, const QString& stoppingText);
    ~WorkWait();
    WorkWait(const WorkWait&) = delete;
    WorkWait& operator=(const WorkWait&) = delete;

    // What the work is at now; kept off once a stop was asked, whose text stays.
    void setText(const QString& text);
    bool stopAsked() const { return m_stop; }
    // The same as "Anuleaza".
    void askStop();

private:
    QPointer<NetCallDialog> m_dialog;
    bool m_stop = false;
};

} // namespace fl
