#include "Startup.h"
#include "TfrmMenuFundarelista.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <ctime>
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
    // For the start-up benchmark: end as soon as the main window is first on screen, telling when
    // (the monotonic clock's nanoseconds), since what follows the paint is no longer waited for.
    struct QuitWhenShown : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Expose && o->isWindowType() && !m_shown) {
                m_shown = true;
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("shown %lld\n", qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
            return false;
        }
        bool m_shown = false;
    } quitWhenShown;
    if (qEnvironmentVariableIsSet("FL_QUIT_WHEN_SHOWN")) app.installEventFilter(&quitWhenShown);
    return fl::runFundarelista(app, app.arguments().mid(1));
}
