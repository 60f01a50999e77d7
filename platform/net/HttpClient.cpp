/*
 * Sends one HTTP request and blocks until the reply finishes, the timer aborts it, or the network
 * fails, waiting in a local event loop that takes no user input. Redirects are not followed. The
 * result holds either a status with its content type and body, or an error text that shows the
 * address without user info or query.
 */
#include "HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace fl {

HttpResponse httpSend(const HttpRequest& request) {
    HttpResponse out;
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        out.error = QStringLiteral("Adresa serviciului web nu este valida: \"%1\".").arg(request.url.toString());
        return out;
    }

    QNetworkAccessManager manager;
    QNetworkRequest req(request.url);
    // A 3xx comes back to the caller as an answer with its status instead of being followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& h : request.headers) req.setRawHeader(h.first, h.second);

    QNetworkReply* reply = manager.sendCustomRequest(req, request.method, request.body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        out.timedOut = true;
        reply->abort();
    });
    timer.start(request.timeoutMs);
    // A reply that has already finished needs no loop; entering one could only end at the
    // time-out.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A time-out is reported even when a status attribute is set, because the exchange was cut
    // short.
    if (out.timedOut) {
        out.error = QStringLiteral("Serviciul web nu a raspuns in %1 secunde (%2).")
                        .arg(request.timeoutMs / 1000.0)
                        .arg(request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    } else if (status.isValid()) {
        out.status = status.toInt();
        out.contentType = reply->rawHeader("Content-Type");
        out.body = reply->readAll();
    } else {
        // the network layer's text may carry the address: leave out any user name and password
        out.error = QStringLiteral("Eroare de comunicare cu %1: %2")
                        .arg(request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), reply->errorString());
        out.error.replace(request.url.toString(), request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    }
    delete reply;
    return out;
}

} // namespace fl
