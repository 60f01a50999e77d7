#include "RequestPacer.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace fl {

void RequestPacer::waitTurn(int intervalMs) {
    if (m_last.isValid() && intervalMs > 0) {
        // from a start, a little over the interval, so that the peer never sees two starts closer
        // than it; from an answer the interval itself is enough
        const qint64 due = intervalMs + (m_fromAnswer ? 0 : qMax<qint64>(1, intervalMs / 50));
        // a timer may wake a little early: wait again for what is left
        for (qint64 left = due - m_last.elapsed(); left > 0; left = due - m_last.elapsed()) {
            QEventLoop loop;
            QTimer t;
            t.setTimerType(Qt::PreciseTimer);
            t.setSingleShot(true);
            QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
            t.start(int(left));
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    m_last.start();
    m_fromAnswer = false;
}

void RequestPacer::answered() {
    m_last.start();
    m_fromAnswer = true;
}

RequestPacer& RequestPacer::of(const QString& service) {
    // main thread only, as every outside call is
    static QHash<QString, RequestPacer> pacers;
    return pacers[service];
}

} // namespace fl
