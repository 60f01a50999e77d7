#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <stdexcept>

namespace fl {

// A failed exchange with an outside service (transport, time-out, HTTP status or a fault the
// service answered with). The message is for the operator and never holds credentials.
class NetError : public std::runtime_error {
public:
    explicit NetError(const QString& message, int httpStatus = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_httpStatus(httpStatus) {}
    QString message() const { return m_message; }
    int httpStatus() const { return m_httpStatus; }

private:
    QString m_message;
    int m_httpStatus;
};

// How long one request may take. Sending runs until the request has gone out; receiving
// is the longest silence while the answer arrives (restarted by every block of data), as a
// socket's send and receive time-outs behave. 0 means no limit.
struct HttpTimeouts {
    int sendMs = 30000;
    int receiveMs = 30000;
};

struct HttpRequest {
    QUrl url;
    QByteArray method = "POST";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    HttpTimeouts timeouts;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
};

// Sends one request and waits for its whole answer. The window keeps painting meanwhile but
// takes no input, so a second click cannot start a second request. HTTPS certificates are
// verified. Every HTTP status comes back as a response (a SOAP fault arrives with 500);
// transport failures and time-outs throw NetError.
HttpResponse httpSend(const HttpRequest& request);

} // namespace fl
