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
} // namespace

class NetCallDialogIndicator : public NetCallIndicator {
public:
    void begin(const QString& host, const std::function<void()>& cancel) override {
        m_stack.append(s_current);
        auto* d = new NetCallDialog(host, cancel);
        s_current = d;
        d->show();
        d->raise();
        d->activateWindow();
    }
    void end() override {
        delete s_current.data();
        s_current = m_stack.isEmpty() ? nullptr : m_stack.takeLast();
    }

private:
    QList<QPointer<NetCallDialog>> m_stack;  // a call started from inside another one's wait
};

void NetCallDialog::install() {
    static NetCallDialogIndicator indicator;
    setNetCallIndicator(&indicator);
}

NetCallDialog* NetCallDialog::current() { return s_current.data(); }

NetCallDialog::NetCallDialog(const QString& host, std::function<void()> cancel)
    : QDialog(QApplication::activeWindow()), m_cancelCall(std::move(cancel)) {
    setObjectName(QStringLiteral("NetCallDialog"));
    setWindowTitle(QApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(QStringLiteral("Se asteapta raspunsul serverului %1...").arg(host), this);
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

void NetCallDialog::reject() {
    m_text->setText(QStringLiteral("Se anuleaza..."));
    m_cancel->setEnabled(false);
    if (m_cancelCall) m_cancelCall();
}

} // namespace fl
