#pragma once
// The fair-use pace of an outside service: request starts kept at least an interval apart,
// across calls and across the clients that reach the same service.
#include <QElapsedTimer>
#include <QString>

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

    // The one pacer of a service for the whole run ("anaf": the single check and the list query).
    static RequestPacer& of(const QString& service);

private:
    QElapsedTimer m_last;
    bool m_fromAnswer = false;
};

} // namespace fl
