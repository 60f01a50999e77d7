#include "Startup.h"

#include "FormRegistrations.h"
#include "TfrmMenuFundarelista.h"
#include "app/core/Session.h"
#include "app/core/SessionStartup.h"
#include "app/core/TdmQuv.h"
#include "common/TTraducere.h"
#include "platform/db/DbError.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/MessageBox.h"
#include "platform/util/SingleInstance.h"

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
