#pragma once
// The fair-use pace of an outside service: request starts kept at least an interval apart,
// across calls and across the clients that reach the same service.
#include <QElapsedTimer>
#include <QString>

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

    // The one pacer of a service for the whole run ("anaf": the single check and the list query).
    static RequestPacer& of(const QString& service);

private:
    QElapsedTimer m_last;
    bool m_fromAnswer = false;
};

} // namespace fl
