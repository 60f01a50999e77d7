#include "NetCallDialog.h"

#include "platform/data/WaitState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl {

// The wait windows of one session, kept by its WaitState: the one shown now, those it stands
// over, and the window of the work that runs now, if any.
class NetCallDialogIndicator : public NetCallIndicator {
public:
    void begin(const QString& host, const std::function<void()>& cancel) override {
        beginWait(QStringLiteral("Se asteapta raspunsul serverului %1...").arg(host), cancel);
    }
    void beginWait(const QString& text, const std::function<void()>& cancel) override {
        auto* d = new NetCallDialog(parentForWait(), text, cancel, QStringLiteral("Se anuleaza..."));
        d->setWindowModality(Qt::ApplicationModal);
        push(d);
    }
    void setWaitText(const QString& text) override {
        if (m_current && m_current->m_cancel->isEnabled()) m_current->m_text->setText(text);
    }
    void end() override { pop(m_current.data()); }
    bool covered() const override { return m_work && m_current == m_work; }

    NetCallDialog* current() const { return m_current.data(); }
    void beginWork(NetCallDialog* d) {
        m_work = d;
        push(d);
    }
    void endWork(NetCallDialog* d) {
        m_work = nullptr;
        pop(d);
    }

private:
    void push(NetCallDialog* d) {
        m_stack.append(m_current);
        m_current = d;
        show(d);
    }
    void pop(NetCallDialog* d) {
        hide(d);
        m_current = m_stack.isEmpty() ? nullptr : m_stack.takeLast();
    }
    // A wait's window stands over the wait it came from, else over the window the operator was in.
    QWidget* parentForWait() const {
        return m_current ? static_cast<QWidget*>(m_current.data()) : QApplication::activeWindow();
    }

public:
    static void show(NetCallDialog* d) {
        // the caller's hourglass would say that "Anuleaza" takes no click
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        d->show();
        d->raise();
        d->activateWindow();
    }
    static void hide(NetCallDialog* d) {
        delete d;
        QApplication::restoreOverrideCursor();
    }

private:
    QPointer<NetCallDialog> m_current;
    QList<QPointer<NetCallDialog>> m_stack;  // a wait started from inside another one's
    QPointer<NetCallDialog> m_work;
};

namespace {
NetCallDialogIndicator* installed() { return dynamic_cast<NetCallDialogIndicator*>(netCallIndicator()); }
} // namespace

void NetCallDialog::install() { WaitState::require().keepIndicator(std::make_unique<NetCallDialogIndicator>()); }

NetCallDialog* NetCallDialog::current() {
    NetCallDialogIndicator* i = installed();
    return i ? i->current() : nullptr;
}

NetCallDialog::NetCallDialog(QWidget* parent, const QString& text, std::function<void()> cancel,
                             const QString& cancellingText)
    : QDialog(parent), m_cancelCall(std::move(cancel)), m_cancellingText(cancellingText) {
    setObjectName(QStringLiteral("NetCallDialog"));
    setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(text, this);
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // moving: the length of the wait is unknown
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Anuleaza"), this);
    m_cancel->setObjectName(QStringLiteral("btnAnuleaza"));
    row->addWidget(m_cancel);
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &NetCallDialog::reject);
    setMinimumWidth(360);
}

QString NetCallDialog::text() const { return m_text->text(); }

void NetCallDialog::reject() {
    if (!m_cancel->isEnabled()) return;
    m_text->setText(m_cancellingText);
    m_cancel->setEnabled(false);
    if (m_cancelCall) m_cancelCall();
}

WorkWait::WorkWait(QWidget* over, const QString& text, const QString& stoppingText) {
    auto* d = new NetCallDialog(over, text, [this] { m_stop = true; }, stoppingText);
    d->setWindowModality(Qt::WindowModal);
    m_dialog = d;
    // without the program's indicator (a test's own) the window shows all the same, covering nothing
    if (NetCallDialogIndicator* i = installed()) i->beginWork(d);
    else NetCallDialogIndicator::show(d);
}

WorkWait::~WorkWait() {
    if (NetCallDialogIndicator* i = installed(); i && i->current() == m_dialog) i->endWork(m_dialog.data());
    else NetCallDialogIndicator::hide(m_dialog.data());
}

void WorkWait::setText(const QString& text) {
    if (m_dialog && !m_stop) m_dialog->m_text->setText(text);
}

void WorkWait::askStop() {
    if (m_dialog) m_dialog->reject();
    m_stop = true;
}

} // namespace fl
