#include "TfrmParola.h"

#include "Startup.h"
#include "session/OperatorPassword.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/MessageBox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace fl {

TfrmParola::TfrmParola(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frmParola"));
    setWindowTitle(QStringLiteral("frmParola"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    const auto box = [this, grid](int row, const QString& caption, const QString& name) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // a password is never shown, not even to its owner
        edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    cxTextEdit1 = box(0, QStringLiteral("Parola Veche"), QStringLiteral("cxTextEdit1"));
    cxTextEdit2 = box(1, QStringLiteral("Parola Noua"), QStringLiteral("cxTextEdit2"));
    cxTextEdit3 = box(2, QStringLiteral("Confirma Parola"), QStringLiteral("cxTextEdit3"));
    auto* buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Accepta"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Anuleaza"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(cxButton1, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { accept(); }); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { close(); });
    setFixedSize(255, 131);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmParola::accept() {
    const fl::Session& session = dmQuv->session();
    const PasswordChangeResult r = changeOperatorPassword(dmQuv->pgConn, session.operatorCode, session.operatorPassword,
                                                          cxTextEdit1->text(), cxTextEdit2->text(), cxTextEdit3->text());
    if (r.changed) {
        // the report service gets the new password from the next call on
        fl::Session changed = session;
        changed.operatorPassword = cxTextEdit2->text();
        handOutSession(*dmQuv, changed);
        clearBoxes();
    }
    fl::showMessage(this, r.message);
    if (r.changed) close();
}

void TfrmParola::clearBoxes() {
    for (QLineEdit* e : {cxTextEdit1, cxTextEdit2, cxTextEdit3}) e->clear();
}

bool TfrmParola::formClose() {
    clearBoxes();
    dmQuv->dsConfig_quv.close();
    return true;
}

} // namespace fl
