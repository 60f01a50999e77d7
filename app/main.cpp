#include "QuitWhenShown.h"
#include "Startup.h"
#include "TfrmMenuFundarelista.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int s_signalPipe[2] = {-1, -1};
void onTerminate(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(s_signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fundarelista"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A termination request (session end, service manager) closes the main window the usual way,
    // so the logout is logged.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char c;
            [[maybe_unused]] auto n = ::read(s_signalPipe[0], &c, 1);
            if (fl::frmMenuFundarelista) fl::frmMenuFundarelista->close();
            else QCoreApplication::exit(0);
        });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGINT, onTerminate);
    }
    fl::QuitWhenShown quitWhenShown;
    if (qEnvironmentVariableIsSet("FL_QUIT_WHEN_SHOWN")) app.installEventFilter(&quitWhenShown);
    return fl::runFundarelista(app, app.arguments().mid(1));
}
