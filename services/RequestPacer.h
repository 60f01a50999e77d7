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
    // Waits until a request to `host` may start, and marks its start. The windows keep painting;
    // past a glance the wait shows in the outside calls' wait window, whose "Anuleaza" ends it
    // with NetCancelled before anything is sent (under a longer work's window the other windows
    // take input and no window of its own opens). An interval of 0 waits for nothing but still
    // marks the start.
    void waitTurn(int intervalMs, const QString& host = {});
    // Marks the answer to the request that last started: the next one waits the interval from
    // here. The peer then sees requests at least an interval apart however long each took to
    // reach it, since it held the last one before it answered.
    void answered();
    // The peer asked for a pause (its Retry-After): the next request waits at least `ms` from
    // now, even when that is longer than the interval.
    void holdOff(qint64 ms);

    // One request to `host` on the pace: waits its turn, runs `send` and marks its answer (or its
    // failure) as the point the next request waits from.
    template <class Send>
    auto paced(int intervalMs, const QString& host, Send&& send) {
        waitTurn(intervalMs, host);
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

    // The one pacer of a service for the whole session ("anaf": the single check and the list
    // query), kept by its WaitState.
    static RequestPacer& of(const QString& service);

private:
    QElapsedTimer m_last;
    bool m_fromAnswer = false;
    qint64 m_holdMs = 0;
};

} // namespace fl
