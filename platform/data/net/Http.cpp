#include "Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace fl {

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

namespace {

QString hostOf(const QUrl& url) {
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

// Qt's own texts can quote the whole address; keep only scheme, host and path.
QString cleanErrorText(QString text, const QUrl& url) {
    const QString full = url.toString();
    const QString safe = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    return text.replace(full, safe);
}

} // namespace

HttpResponse httpSend(const HttpRequest& request) {
    QNetworkAccessManager nam;
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest req(request.url);
    for (const auto& h : request.headers) req.setRawHeader(h.first, h.second);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply* reply = nam.sendCustomRequest(req, request.method, request.body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool sending = true;
    bool timedOut = false;
    bool timedOutSending = false;

    auto arm = [&](int ms) {
        if (ms > 0) timer.start(ms);
        else timer.stop();
    };
    auto startReceiving = [&] {
        if (!sending) return;
        sending = false;
        arm(request.timeouts.receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64 total) {
        if (!sending) return;
        if (total >= 0 && sent >= total) startReceiving();
        else arm(request.timeouts.sendMs);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, startReceiving);
    auto dataArrived = [&] {
        startReceiving();
        arm(request.timeouts.receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, dataArrived);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, dataArrived);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        timedOutSending = sending;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    arm(request.timeouts.sendMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const QString host = hostOf(request.url);
    if (timedOut) {
        reply->deleteLater();
        throw NetError(timedOutSending
                           ? QStringLiteral("Timpul de trimitere a cererii catre %1 a expirat (%2 ms).")
                                 .arg(host).arg(request.timeouts.sendMs)
                           : QStringLiteral("Timpul de asteptare a raspunsului de la %1 a expirat (%2 ms).")
                                 .arg(host).arg(request.timeouts.receiveMs));
    }

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    for (const auto& h : reply->rawHeaderPairs()) response.headers.append({h.first, h.second});
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = cleanErrorText(reply->errorString(), request.url);
    reply->deleteLater();

    // An HTTP status is an answer the caller reads; only a missing answer is a transport error.
    if (error != QNetworkReply::NoError && response.status == 0)
        throw NetError(QStringLiteral("Eroare de comunicatie cu %1: %2").arg(host, errorText));
    return response;
}

} // namespace fl
