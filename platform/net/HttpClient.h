#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace fl {

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;  // sent as given, after Qt's own
    QByteArray body;
    int timeoutMs = 30000;                         // the whole exchange, connecting included
};

struct HttpResponse {
    int status = 0;            // 0 when no HTTP answer came
    QByteArray contentType;    // the header exactly as the peer sent it
    QByteArray body;
    QString error;             // why no answer came (address, connection, TLS, time-out); else empty
    bool timedOut = false;

    bool answered() const { return status != 0; }
};

// One blocking HTTP exchange (certificates verified). The caller's window keeps painting while it
// waits, but takes no input, so an action cannot be started twice. Any status is an answer:
// what a 404 or 500 means is for the caller to decide; only a missing answer fills `error`.
HttpResponse httpSend(const HttpRequest& request);

} // namespace fl
