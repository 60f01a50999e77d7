#include "Startup.h"

#include "FormRegistrations.h"
#include "TfrmMenuFundarelista.h"
#include "session/Session.h"
#include "session/SessionStartup.h"
#include "session/TdmQuv.h"
#include "common/TTraducere.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/data/files/SingleInstance.h"

#include <QApplication>
#include <QIcon>

int runFundarelista(QApplication& app, const QStringList& arguments) {
    static fl::SingleInstance instance(QStringLiteral("Fundarelista"), qEnvironmentVariable("FL_LOCK_DIR"));
    if (!instance.tryAcquire()) {
        fl::showMessage(nullptr, QStringLiteral("Aplicatia Fundarelista ruleaza deja!"));
        return 0;
    }
    using namespace SessionStartup;
    registerAllForms();
    installCaptionTranslation();
    dmQuv = new TdmQuv(&app);
    applyLaunchValues(launchValues(arguments));
    try {
        configureConnections(*dmQuv);
        readCentralConfig(*dmQuv);
        checkOperator(*dmQuv);
        frmMenuFundarelista = new TfrmMenuFundarelista(*dmQuv);
        readOperator(*dmQuv);
        readCompany(*dmQuv);
        chooseReportHost(*dmQuv);
        if (const QString icon = iconPath(*dmQuv); !icon.isEmpty()) app.setWindowIcon(QIcon(icon));
        readArticleTranslation(*dmQuv);
        readWorkPoint(*dmQuv);
        readClosingDate(*dmQuv);
        writeLoginLog(*dmQuv);
    } catch (const fl::DbError& e) {
        fl::showMessage(nullptr, e.message());
        return 1;
    }
    frmMenuFundarelista->show();
    const int rc = app.exec();
    fl::FormRegistry::destroyAll();
    return rc;
}
