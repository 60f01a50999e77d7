#pragma once
// The one window that shows a long wait (an outside call, a pause between requests, a server
// statement that calls a service itself) and lets the operator stop it.
#include "platform/data/OperatorError.h"

#include <QString>
#include <functional>

namespace fl {

// The operator stopped a call to an outside service. Silent, as fl::Abort is: he knows.
struct NetCancelled : Abort {};

// What the operator sees of a call that takes longer than a glance (kNetIndicatorDelayMs): the
// windows' layer installs one indicator that shows the call is under way, keeps the other
// windows from taking input and offers to stop it. Rule code and service clients never see it:
// every call through httpSend (and so every SOAP client) gets it.
class NetCallIndicator {
public:
    virtual ~NetCallIndicator() = default;
    // The call to `host` is still running; `cancel` stops it (httpSend then throws NetCancelled).
    virtual void begin(const QString& host, const std::function<void()>& cancel) = 0;
    // The call ended, however.
    virtual void end() = 0;
    // The same window for a wait that is no exchange with one host (a pause between requests, a
    // server statement that calls a service itself): `text` says what the program waits for.
    virtual void beginWait(const QString& text, const std::function<void()>& cancel) { begin(text, cancel); }
    // The wait shown now says how far it got (the rows read so far).
    virtual void setWaitText(const QString& text) { (void)text; }
    // Longer work of several calls (a batch) shows a window of its own with its own "Anuleaza":
    // the waits inside it open none and leave the program's other windows taking input.
    virtual bool covered() const { return false; }
};
constexpr int kNetIndicatorDelayMs = 300;
// The indicator of the session's waits (WaitState::current()); the caller keeps it.
void setNetCallIndicator(NetCallIndicator* indicator);
NetCallIndicator* netCallIndicator();

} // namespace fl
