/*
 * Sends HTTP requests through Qt's network stack while a Wait window keeps the event loop running,
 * and turns every failure into a NetError carrying a Romanian sentence for the operator. httpSend
 * checks the address, hands each hop to sendOnce and, under the request's RedirectPolicy, follows
 * 3xx answers itself, because sendOnce asks Qt for manual redirects. sendOnce drives one reply
 * with a single-shot timer that first bounds sending and then the silences while the answer
 * arrives. Once the reply finishes, sendOnce reads the status, body and headers. The message
 * helpers are also used by requireHttpSuccess for callers that judge statuses themselves.
 */
#include "Http.h"

#include "platform/data/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace fl {

// Scans the headers in stored order, so with a repeated name the first one wins. Names compare
// ignoring case. No match gives an empty array, which looks the same as a header that is present
// with an empty value.
QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

namespace {

// The port implied by the scheme, so that an explicit default port and an omitted one compare
// equal in the same-origin check. Any scheme other than https counts as 80.
int defaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

// The host as messages show it: with the port only when the URL names one, e.g. "svc.local:8080",
// otherwise the bare host. User info and path never appear.
QString hostOf(const QUrl& url) {
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

// Qt's own texts can quote the whole address; keep only scheme, host and path.
QString cleanErrorText(QString text, const QUrl& url) {
    // Only an exact occurrence of the address as toString writes it is replaced, by the same
    // address without query or user info.
    const QString full = url.toString();
    const QString safe = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    return text.replace(full, safe);
}

// What went wrong, said to the operator; Qt's text follows it for whoever reads it further.
QString transportSentence(QNetworkReply::NetworkError error, const QString& host) {
    // Related Qt errors share one sentence (network, proxy and redirect groups). Any error not
    // listed falls to the generic sentence; only the unknown-protocol sentence names no host.
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Serverul %1 nu a fost gasit: verificati adresa serviciului si conexiunea la internet.").arg(host);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Serverul %1 a refuzat conexiunea: serviciul nu este pornit sau nu asculta pe acest port.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Serverul %1 a inchis conexiunea inainte de a raspunde.").arg(host);
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Serverul %1 nu a raspuns in timpul permis.").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Conexiunea securizata cu serverul %1 a fost refuzata: certificatul serverului nu este "
                              "de incredere.").arg(host);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("Reteaua nu este disponibila: serverul %1 nu poate fi contactat.").arg(host);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Conexiunea prin serverul proxy catre %1 a esuat.").arg(host);
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Serverul %1 a redirectionat cererea gresit.").arg(host);
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Adresa serviciului nu foloseste un protocol cunoscut (http sau https).");
    default:
        return QStringLiteral("Comunicatia cu serverul %1 a esuat.").arg(host);
    }
}

QString withDetail(const QString& sentence, const QString& detail) {
    // An empty detail leaves the sentence alone, so no label is left dangling after it.
    return detail.isEmpty() ? sentence : sentence + QStringLiteral(" Detaliu tehnic: ") + detail;
}

QString reasonOf(int status) {
    // Groups by hundreds first, so every 3xx shares one text, and 418 falls to the 4xx default.
    // Anything outside 3xx-5xx, including 0 and 2xx, reads as unexpected.
    switch (status / 100) {
    case 3: return QStringLiteral("redirectionare nefolosita");
    case 4:
        switch (status) {
        case 400: return QStringLiteral("cerere gresita");
        case 401: return QStringLiteral("autentificare necesara");
        case 403: return QStringLiteral("acces interzis");
        case 404: return QStringLiteral("adresa nu exista pe server");
        case 408: return QStringLiteral("cererea a durat prea mult");
        case 429: return QStringLiteral("prea multe cereri intr-un timp scurt");
        default: return QStringLiteral("cererea nu a fost acceptata");
        }
    case 5:
        switch (status) {
        case 500: return QStringLiteral("eroare interna a serverului");
        case 502: return QStringLiteral("poarta de acces a primit un raspuns gresit");
        case 503: return QStringLiteral("serviciul nu este disponibil momentan");
        case 504: return QStringLiteral("poarta de acces nu a primit raspuns la timp");
        default: return QStringLiteral("eroare a serverului");
        }
    default: return QStringLiteral("raspuns neasteptat");
    }
}

} // namespace

QString transportErrorMessage(int networkError, const QString& host, const QString& detail) {
    // The int is cast back to QNetworkReply::NetworkError; a value that matches no listed case
    // gets the generic sentence.
    return withDetail(transportSentence(QNetworkReply::NetworkError(networkError), host), detail);
}


QString httpStatusMessage(const QUrl& url, int status) {
    return QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP %2 (%3).").arg(hostOf(url)).arg(status).arg(reasonOf(status));
}

void requireHttpSuccess(const QUrl& url, const HttpResponse& response) {
    // Only 200-299 passes, and the status travels in the NetError. A status of 0 also fails.
    if (response.status < 200 || response.status >= 300)
        throw NetError(httpStatusMessage(url, response.status), response.status);
}

namespace {

// One exchange with no redirect following: it blocks in wait.run until the reply finishes, is
// cancelled or times out, and returns any HTTP status as a response.
HttpResponse sendOnce(const HttpRequest& request, QNetworkAccessManager* manager) {
    const QString host = hostOf(request.url);

    std::optional<QNetworkAccessManager> own;
    // Without a caller's manager, a fresh one lives in `own` for this call only, so no connection
    // state carries over to the next call.
    QNetworkAccessManager& nam = manager ? *manager : own.emplace();
    QNetworkRequest req(request.url);
    for (const auto& h : request.headers) req.setRawHeader(h.first, h.second);
    // HTTP/2 is switched off, and redirects come back as answers so that httpSend can apply
    // RedirectPolicy itself.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = nam.sendCustomRequest(req, request.method, request.body);
    Wait wait({.host = host, .text = {}});
    QTimer timer;
    timer.setSingleShot(true);
    // Phase state shared with the signal handlers: `sending` holds until the request is out.
    // timedOutSending records which phase expired, to choose the message.
    bool sending = true;
    bool wentOut = false;  // the whole request reached the network
    bool timedOut = false;
    bool timedOutSending = false;

    // One timer serves both phases; a limit of 0 or less stops it, which means no limit.
    auto arm = [&](int ms) {
        if (ms > 0) timer.start(ms);
        else timer.stop();
    };
    // Switches phase only once; later calls return at once.
    auto startReceiving = [&] {
        if (!sending) return;
        sending = false;
        arm(request.timeouts.receiveMs);
    };
    // Each partial report restarts the send limit. With 4096 of 10000 bytes sent, sendMs is
    // re-armed; at 10000 of 10000, wentOut is set and receiving starts. A total of -1 (unknown
    // size) keeps re-arming.
    QObject::connect(reply, &QNetworkReply::uploadProgress, wait.context(), [&](qint64 sent, qint64 total) {
        if (!sending) return;
        if (total > 0 && sent >= total) wentOut = true;
        if (total >= 0 && sent >= total) startReceiving();
        else arm(request.timeouts.sendMs);
    });
    // Marks the request as out even when no complete upload report came.
    QObject::connect(reply, &QNetworkReply::requestSent, wait.context(), [&] {
        wentOut = true;
        startReceiving();
    });
    // Headers or body bytes prove that the request arrived. Each block restarts receiveMs, so
    // receiveMs bounds the longest silence, not the whole answer.
    auto dataArrived = [&] {
        wentOut = true;
        startReceiving();
        arm(request.timeouts.receiveMs);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, wait.context(), dataArrived);
    QObject::connect(reply, &QNetworkReply::readyRead, wait.context(), dataArrived);
    // The abort makes the reply finish, which ends the wait; the flags let the code after the wait
    // report a time-out rather than a transport error.
    QObject::connect(&timer, &QTimer::timeout, wait.context(), [&] {
        timedOut = true;
        timedOutSending = sending;
        reply->abort();
    });
    // The reply's end is the only signal that wakes the wait.
    QObject::connect(reply, &QNetworkReply::finished, wait.context(), [&] { wait.wake(); });
    // a request without a body has nothing to upload and Qt signals no end of sending for it: its
    // answer is awaited from the start
    if (request.body.isEmpty()) startReceiving();
    else arm(request.timeouts.sendMs);

    // the wait window's "Anuleaza" aborts the call
    const bool cancelled = wait.run([&] { return reply->isFinished(); }, [&] { reply->abort(); });
    // No time-out can fire after the wait, whatever ended it.
    timer.stop();

    // A cancel is checked before a time-out, so an operator abort wins when both happened.
    if (cancelled) {
        reply->deleteLater();
        throw NetCancelled{};
    }
    if (timedOut) {
        reply->deleteLater();
        // wentOut tells the caller whether the service may already have acted: a receive time-out
        // after the body went out carries true.
        throw NetError(timedOutSending
                           ? QStringLiteral("Timpul de trimitere a cererii catre %1 a expirat (%2 ms).")
                                 .arg(host).arg(request.timeouts.sendMs)
                           : QStringLiteral("Timpul de asteptare a raspunsului de la %1 a expirat (%2 ms).")
                                 .arg(host).arg(request.timeouts.receiveMs),
                       0, wentOut);
    }

    HttpResponse response;
    // This is 0 when no HTTP answer arrived at all, which the error check below relies on.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // Headers are kept as raw pairs in Qt's order, so repeated names stay separate entries.
    for (const auto& h : reply->rawHeaderPairs()) response.headers.append({h.first, h.second});
    const QNetworkReply::NetworkError error = reply->error();
    // The error text is taken before the reply is released, with query and user info removed from
    // any quoted address.
    const QString errorText = cleanErrorText(reply->errorString(), request.url);
    reply->deleteLater();

    // An HTTP status is an answer the caller reads; only a missing answer is a transport error.
    if (error != QNetworkReply::NoError && response.status == 0)
        throw NetError(transportErrorMessage(error, host, errorText), 0, wentOut);
    return response;
}

} // namespace

// Validates the address, sends once, then follows redirects by re-sending a modified copy `hop`.
// Every hop uses the same manager and timeouts.
HttpResponse httpSend(const HttpRequest& request, QNetworkAccessManager* manager) {
    // A URL without a host is refused before any network use; the message shows it without user
    // info or query.
    if (!request.url.isValid() || request.url.host().isEmpty())
        throw NetError(QStringLiteral("Adresa serviciului \"%1\" nu este completa: lipseste serverul.")
                           .arg(request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    HttpResponse response = sendOnce(request, manager);
    // With None, a 3xx goes back to the caller as it is.
    if (request.redirects == RedirectPolicy::None) return response;

    HttpRequest hop = request;
    // `redirects` counts the hops already followed. The limit is checked before the next hop is
    // built, so five redirects are followed and a sixth 3xx throws.
    for (int redirects = 0;; ++redirects) {
        const int status = response.status;
        const QByteArray location = response.header("Location");
        // Only these five statuses redirect; a 304, or a 3xx without Location, is returned as a
        // response.
        if (!(status == 301 || status == 302 || status == 303 || status == 307 || status == 308) || location.isEmpty())
            return response;
        const QString host = hostOf(hop.url);
        if (redirects == kMaxRedirects)
            throw NetError(QStringLiteral("Serverul %1 a redirectionat cererea de prea multe ori.").arg(host), status);
        // A relative Location is resolved against the current hop's URL, not the first one.
        const QUrl target = hop.url.resolved(QUrl::fromEncoded(location));
        const bool sameOrigin = target.scheme() == hop.url.scheme() && target.host() == hop.url.host() &&
                                target.port(defaultPort(target)) == hop.url.port(defaultPort(hop.url));
        const bool isHttp = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
        const bool downgrade = hop.url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        // SameOrigin demands the same origin, and NoDowngrade allows any http(s) target except a
        // move from https to http. Other schemes and hostless targets are refused under both.
        const bool allowed = target.isValid() && !target.host().isEmpty() && isHttp &&
                             (request.redirects == RedirectPolicy::SameOrigin ? sameOrigin : !downgrade);
        if (!allowed)
            throw NetError(QStringLiteral("Serverul %1 a redirectionat cererea catre o alta adresa; redirectionarea nu a "
                                          "fost urmata.").arg(host), status);
        // Once credentials are removed they stay removed, even if a later hop returns to the first
        // origin.
        if (!sameOrigin)
            hop.headers.removeIf([](const QPair<QByteArray, QByteArray>& h) {
                return h.first.compare("Authorization", Qt::CaseInsensitive) == 0 ||
                       h.first.compare("Cookie", Qt::CaseInsensitive) == 0;
            });
        // A 303 turns anything but HEAD into a GET without a body; a 301 or 302 does so only for
        // POST. Content-Type leaves with the body, while a 307 or 308 keeps method and body.
        if ((status == 303 && hop.method != "HEAD") || ((status == 301 || status == 302) && hop.method == "POST")) {
            hop.method = "GET";
            hop.body.clear();
            hop.headers.removeIf([](const QPair<QByteArray, QByteArray>& h) {
                return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
        hop.url = target;
        response = sendOnce(hop, manager);
    }
}

} // namespace fl
