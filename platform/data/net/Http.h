#pragma once
#include "platform/data/OperatorError.h"
#include "platform/data/WaitIndicator.h"
#include "platform/data/db/DbError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

namespace fl {

// A failed exchange with an outside service (transport, time-out, HTTP status or a fault the
// service answered with). The message is for the operator and never holds credentials.
class NetError : public OperatorError {
public:
    explicit NetError(const QString& message, int httpStatus = 0, bool afterSending = false)
        : OperatorError(message), m_httpStatus(httpStatus), m_afterSending(afterSending) {}
    int httpStatus() const { return m_httpStatus; }
    // The whole request had gone out when the exchange failed (a time-out or a broken connection
    // while the answer was awaited): the service may have acted on it.
    bool afterSending() const { return m_afterSending; }

private:
    int m_httpStatus;
    bool m_afterSending;
};

// How long one request may take. Sending runs until the request has gone out; receiving
// is the longest silence while the answer arrives (restarted by every block of data), as a
// socket's send and receive time-outs behave. 0 means no limit.
struct HttpTimeouts {
    int sendMs = 30000;
    int receiveMs = 30000;
};

// Which redirects httpSend follows. None hands the 3xx answer back to the caller; the others
// follow up to kMaxRedirects and throw NetError for a redirect they refuse, before anything is
// sent to its target. A 303 (and a 301/302 of a POST) goes on as a GET without body; the
// Authorization and Cookie headers never go to another scheme, host or port.
enum class RedirectPolicy {
    None,
    SameOrigin,   // only to the same scheme, host and port
    NoDowngrade,  // anywhere except from https to http
};
constexpr int kMaxRedirects = 5;

struct HttpRequest {
    QUrl url;
    QByteArray method = "POST";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    HttpTimeouts timeouts;
    RedirectPolicy redirects = RedirectPolicy::None;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
};


// Sends one request and waits for its whole answer. The windows keep painting meanwhile; they
// take no input, so a second click cannot start a second request, and past a glance the
// installed NetCallIndicator shows the call and lets the operator cancel it (NetCancelled).
// HTTPS certificates are verified. Every HTTP status comes back as a response (a SOAP fault
// arrives with 500); transport failures and time-outs throw NetError with a Romanian sentence
// and Qt's technical text after it. Each call has its own connection state: no credentials,
// cookies or TLS sessions carry over to the next one, unless the caller hands a `manager` of its
// own: the requests sent through it share its open connections, which a run of requests to one
// service keeps rather than connecting anew for each.
HttpResponse httpSend(const HttpRequest& request, QNetworkAccessManager* manager = nullptr);

// The Romanian sentence for a transport failure (a QNetworkReply::NetworkError) with `host`, and
// the technical detail after it.
QString transportErrorMessage(int networkError, const QString& host, const QString& detail);

// The Romanian sentence for an HTTP status a service answered with ("... eroarea HTTP 500 ...").
QString httpStatusMessage(const QUrl& url, int status);
// Throws NetError with that sentence unless the status is 2xx.
void requireHttpSuccess(const QUrl& url, const HttpResponse& response);

} // namespace fl
