#include "RequestPacer.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace fl {

void RequestPacer::waitTurn(int intervalMs) {
    if (m_last.isValid() && intervalMs > 0) {
        // a little over the interval, so that the peer never sees two starts closer than it
        const qint64 slack = qMax<qint64>(1, intervalMs / 50);
        const qint64 left = intervalMs + slack - m_last.elapsed();
        if (left > 0) {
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
}

RequestPacer& RequestPacer::of(const QString& service) {
    // main thread only, as every outside call is
    static QHash<QString, RequestPacer> pacers;
    return pacers[service];
}

} // namespace fl
