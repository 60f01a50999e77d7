#pragma once
// For the start-up benchmark: ends the program as soon as a window is first on screen, telling
// on standard output when ("shown <ns>", the monotonic clock), since what follows the paint is
// no longer waited for. Header-only, so that the benchmark's bare window uses the same hook.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <ctime>

namespace fl {

class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Expose && o->isWindowType() && !m_shown) {
            m_shown = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    bool m_shown = false;
};

} // namespace fl
