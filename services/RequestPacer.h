#pragma once
// The fair-use pace of an outside service: request starts kept at least an interval apart,
// across calls and across the clients that reach the same service.
#include "platform/data/net/Http.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <optional>

namespace fl {

class RequestPacer {
public:
    // Waits (the windows keep painting, they take no input) until a request may start, and marks
    // its start. An interval of 0 waits for nothing but still marks the start.
    void waitTurn(int intervalMs);
    // Marks the answer to the request that last started: the next one waits the interval from
    // here. The peer then sees requests at least an interval apart however long each took to
    // reach it, since it held the last one before it answered.
    void answered();
    // The peer asked for a pause (its Retry-After): the next request waits at least `ms` from
    // now, even when that is longer than the interval.
    void holdOff(qint64 ms);

    // One request on the pace: waits its turn, runs `send` and marks its answer (or its failure)
    // as the point the next request waits from.
    template <class Send>
    auto paced(int intervalMs, Send&& send) {
        waitTurn(intervalMs);
        struct Mark {
            RequestPacer& pacer;
            ~Mark() { pacer.answered(); }
        } mark{*this};
        return send();
    }

    // How long a refusing answer asks to be left alone (its Retry-After: seconds, or an HTTP date
    // less `now`, 0 when past); nullopt when it does not say or says nothing readable.
    static std::optional<qint64> pauseAskedBy(const HttpResponse& response,
                                              const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The one pacer of a service for the whole run ("anaf": the single check and the list query).
    static RequestPacer& of(const QString& service);

private:
    QElapsedTimer m_last;
    bool m_fromAnswer = false;
    qint64 m_holdMs = 0;
};

} // namespace fl
