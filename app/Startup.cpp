#include "Startup.h"

#include "FormRegistrations.h"
#include "TfrmMenuFundarelista.h"
#include "session/SessionStartup.h"
#include "session/TdmQuv.h"
#include "common/TTraducere.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "platform/ui/forms/QtTexts.h"
#include "platform/data/files/SingleInstance.h"
#include "services/ReportPrinter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>

namespace fl {

void handOutSession(TdmQuv& dm, const fl::Session& session) {
    dm.setSession(session);
    ReportPrinter::shared().setAccess(session.reportAccess());
}

int runFundarelista(QApplication& app, const QStringList& arguments) {
    static fl::SingleInstance instance(QStringLiteral("Fundarelista"), qEnvironmentVariable("FL_LOCK_DIR"));
    if (!instance.tryAcquire()) {
        fl::showMessage(nullptr, QStringLiteral("Aplicatia Fundarelista ruleaza deja!"));
        return 0;
    }
    using namespace SessionStartup;
    // the windows' definitions are built when the menu or a window first asks for one
    fl::FormRegistry::defineOnFirstUse(registerAllForms);
    installCaptionTranslation();
    fl::installQtRomanian();
    dmQuv = new TdmQuv(&app);
    fl::NetCallDialog::install();  // in the session's waits (dmQuv->waits)
    const LaunchValues launch = launchValues(arguments);
    try {
        configureConnections(*dmQuv, launch);
        // the logins run at once; each connection's first use waits for its own
        dmQuv->pgConn.openInBackground();
        dmQuv->conQuv.openInBackground();
        // the font set loads while the logins run instead of after them, at the first window
        QFontMetrics(QApplication::font()).height();
        // the whole session before the first window: the menu and every window read it; the
        // central database's address and the menu's rows come in the same round trip (the
        // central database itself logs in once the window is shown)
        fl::Dataset menuRows(&dmQuv->pgConn, QStringLiteral("dsMeniu"));
        TfrmMenuFundarelista::menuQuery(menuRows, launch.operatorCode);
        handOutSession(*dmQuv, readCheckedSession(*dmQuv, launch, {&menuRows}));
        if (const QString icon = iconPath(*dmQuv); !icon.isEmpty()) app.setWindowIcon(QIcon(icon));
        frmMenuFundarelista = new TfrmMenuFundarelista(*dmQuv, nullptr, &menuRows);
        // before the message loop, so that a session on screen is always a logged one
        writeLoginLog(*dmQuv, dmQuv->session().operatorCode);
    } catch (const fl::OperatorError& e) {
        fl::showMessage(nullptr, e.message());
        return 1;
    }
    frmMenuFundarelista->show();
    const int rc = app.exec();
    fl::FormRegistry::destroyAll();
    return rc;
}

} // namespace fl
