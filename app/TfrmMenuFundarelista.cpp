#include "TfrmMenuFundarelista.h"

#include "app/core/Session.h"
#include "app/core/SessionStartup.h"
#include "app/core/TdmQuv.h"
#include "platform/db/DbError.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UnsavedGuards.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTreeWidget>

TfrmMenuFundarelista::TfrmMenuFundarelista(TdmQuv& dm, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_tree(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmMenuFundarelista"));
    setWindowTitle(QStringLiteral("Fundarelista"));
    m_tree->setHeaderHidden(true);
    setCentralWidget(m_tree);
    resize(420, 640);

    dm.dsEmitentLang.setParam(QStringLiteral("emitent"), vEmitent);
    dm.dsEmitentLang.open();
    vLang = dm.dsEmitentLang.isEmpty() ? QString() : dm.dsEmitentLang.text(QStringLiteral("lang")).left(15);
}

void TfrmMenuFundarelista::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        e->accept();
        return;
    }
    const QString refusal = fl::UnsavedGuards::firstRefusal();
    if (!refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        e->ignore();
        return;
    }
    // The program can always be closed: a failed logout log is shown, and the close goes on.
    try {
        SessionStartup::writeLogoutLog(m_dm);
    } catch (const fl::DbError& err) {
        fl::showMessage(this, err.message());
    }
    m_dm.closeConnections();
    m_closing = true;
    e->accept();
    QCoreApplication::exit(0);
}
