#include "RequestPacer.h"

#include "platform/data/net/Http.h"
#include "platform/data/Wait.h"
#include "platform/data/WaitState.h"

#include <QLocale>
#include <QTimer>

namespace fl {

void RequestPacer::waitTurn(int intervalMs, const QString& host) {
    if (m_last.isValid() && (intervalMs > 0 || m_holdMs > 0)) {
        // from a start, a little over the interval, so that the peer never sees two starts closer
        // than it; from an answer the interval itself is enough
        const qint64 paced = intervalMs > 0 ? intervalMs + (m_fromAnswer ? 0 : qMax<qint64>(1, intervalMs / 50)) : 0;
        const qint64 due = qMax(paced, m_holdMs);
        const auto left = [&] { return due - m_last.elapsed(); };
        Wait wait({.host = {},
                   .text = host.isEmpty() ? QStringLiteral("Se asteapta intervalul dintre doua cereri catre serviciul extern...")
                                          : QStringLiteral("Se asteapta intervalul dintre doua cereri catre %1...").arg(host)});
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        t.setSingleShot(true);
        // a timer may wake a little early: it waits again for what is left
        QObject::connect(&t, &QTimer::timeout, wait.context(), [&] {
            if (left() > 0) t.start(int(left()));
            else wait.wake();
        });
        t.start(int(qMax<qint64>(0, left())));
        bool stop = false;
        if (wait.run([&] { return stop || left() <= 0; }, [&] { stop = true; })) throw NetCancelled{};
    }
    m_last.start();
    m_fromAnswer = false;
    m_holdMs = 0;
}

void RequestPacer::answered() {
    m_last.start();
    m_fromAnswer = true;
}

void RequestPacer::holdOff(qint64 ms) {
    m_last.start();
    m_fromAnswer = true;
    m_holdMs = qMax<qint64>(0, ms);
}

std::optional<qint64> RequestPacer::pauseAskedBy(const HttpResponse& response, const QDateTime& now) {
    const QByteArray v = response.header("Retry-After").trimmed();
    if (v.isEmpty()) return std::nullopt;
    bool digits = v.size() <= 9;  // more than 30 years of seconds is nothing a peer means
    for (const char c : v) digits = digits && c >= '0' && c <= '9';
    if (digits) return v.toLongLong() * 1000;
    // a date as HTTP writes them: "Sun, 06 Nov 1994 08:49:37 GMT"
    QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(v), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!at.isValid()) return std::nullopt;
    at.setTimeSpec(Qt::UTC);
    return qMax<qint64>(0, now.msecsTo(at));
}

RequestPacer& RequestPacer::of(const QString& service) { return WaitState::require().kept<RequestPacer>(service); }

} // namespace fl
