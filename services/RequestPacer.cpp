#include "RequestPacer.h"

#include "platform/data/net/Http.h"

#include <QEventLoop>
#include <QHash>
#include <QLocale>
#include <QTimer>

namespace fl {

void RequestPacer::waitTurn(int intervalMs, const QString& host) {
    if (m_last.isValid() && (intervalMs > 0 || m_holdMs > 0)) {
        // from a start, a little over the interval, so that the peer never sees two starts closer
        // than it; from an answer the interval itself is enough
        const qint64 paced = intervalMs > 0 ? intervalMs + (m_fromAnswer ? 0 : qMax<qint64>(1, intervalMs / 50)) : 0;
        const qint64 due = qMax(paced, m_holdMs);
        NetCallIndicator* indicator = netCallIndicator();
        const bool covered = indicator && indicator->covered();
        QElapsedTimer waited;
        waited.start();
        bool cancelled = false;
        QEventLoop loop;
        QTimer t;
        t.setTimerType(Qt::PreciseTimer);
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
        struct Window {
            NetCallIndicator* shown = nullptr;
            ~Window() {
                if (shown) shown->end();
            }
        } window;
        // a timer may wake a little early: wait again for what is left
        for (qint64 left = due - m_last.elapsed(); left > 0 && !cancelled; left = due - m_last.elapsed()) {
            // a glance without input, as a call's, so that a second click starts nothing; past it
            // the wait window, whose "Anuleaza" ends the wait
            const bool glancing = indicator && !covered && !window.shown;
            if (glancing && waited.elapsed() >= kNetIndicatorDelayMs) {
                window.shown = indicator;
                indicator->beginWait(host.isEmpty()
                                         ? QStringLiteral("Se asteapta intervalul dintre doua cereri catre serviciul extern...")
                                         : QStringLiteral("Se asteapta intervalul dintre doua cereri catre %1...").arg(host),
                                     [&] {
                                         cancelled = true;
                                         loop.quit();
                                     });
                continue;
            }
            t.start(int(glancing ? qMin<qint64>(left, kNetIndicatorDelayMs - waited.elapsed()) : left));
            loop.exec(indicator && !glancing ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        }
        if (cancelled) throw NetCancelled{};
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

RequestPacer& RequestPacer::of(const QString& service) {
    // main thread only, as every outside call is
    static QHash<QString, RequestPacer> pacers;
    return pacers[service];
}

} // namespace fl
