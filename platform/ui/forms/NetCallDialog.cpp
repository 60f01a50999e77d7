#include "NetCallDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl {

namespace {

QPointer<NetCallDialog> s_current;
QList<QPointer<NetCallDialog>> s_stack;  // a wait started from inside another one's
QPointer<NetCallDialog> s_work;          // the window of the work that runs now, if any

void push(NetCallDialog* d) {
    // the caller's hourglass would say that "Anuleaza" takes no click
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    s_stack.append(s_current);
    s_current = d;
    d->show();
    d->raise();
    d->activateWindow();
}

void pop(NetCallDialog* d) {
    delete d;
    QApplication::restoreOverrideCursor();
    s_current = s_stack.isEmpty() ? nullptr : s_stack.takeLast();
}

// A wait's window stands over the wait it came from, else over the window the operator was in.
QWidget* parentForWait() {
    return s_current ? static_cast<QWidget*>(s_current.data()) : QApplication::activeWindow();
}

} // namespace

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
    void end() override { pop(s_current.data()); }
    bool covered() const override { return s_work && s_current == s_work; }
};

void NetCallDialog::install() {
    static NetCallDialogIndicator indicator;
    setNetCallIndicator(&indicator);
}

NetCallDialog* NetCallDialog::current() { return s_current.data(); }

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
    s_work = d;
    push(d);
}

WorkWait::~WorkWait() {
    s_work = nullptr;
    pop(m_dialog.data());
}

void WorkWait::setText(const QString& text) {
    if (m_dialog && !m_stop) m_dialog->m_text->setText(text);
}

void WorkWait::askStop() {
    if (m_dialog) m_dialog->reject();
    m_stop = true;
}

} // namespace fl
