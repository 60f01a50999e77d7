/*
 * Builds the VAT-payer request bodies as raw bytes and checks the answers. jsonNumber normalises
 * each code before singleBody or listBody wraps it with the date. checkedAnswer applies isJson
 * before the status test, so a non-JSON answer is reported as such whatever its status.
 */
#include "AnafVatService.h"

namespace fl::anaf {

QString jsonNumber(const QString& digits) {
    qsizetype zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0')) ++zeros;
    return digits.mid(zeros);
}

QByteArray singleBody(const QString& digits, const QDate& date) {
    return QStringLiteral("[{\"cui\":%1, \"data\":\"%2\" }]")
        .arg(jsonNumber(digits), date.toString(QStringLiteral("yyyy-MM-dd")))
        .toUtf8();
}

QByteArray listBody(const QStringList& digits, const QDate& date) {
    const QByteArray tail = ",\"data\":\"" + date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "\"}";
    QByteArray body;
    // Reserves about 20 bytes per code for the key, brace and digits, on top of the shared tail.
    body.reserve(digits.size() * (tail.size() + 20) + 2);
    body += '[';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0) body += ',';
        body += "{\"cui\":";
        body += jsonNumber(digits.at(i)).toLatin1();
        body += tail;
    }
    body += ']';
    return body;
}

bool isJson(const HttpResponse& response, ContentTypeRule rule) {
    const QByteArray type = response.header("Content-Type");
    if (type == "application/json") return true;
    if (rule == ContentTypeRule::Exact) return false;
    // Parameters and case are dropped: "Application/JSON; charset=utf-8" reduces to
    // "application/json".
    const QByteArray mediaType = type.left(type.indexOf(';')).trimmed().toLower();
    return mediaType == "application/json";
}

QString checkedAnswer(const HttpResponse& response, ContentTypeRule rule) {
    const QString body = QString::fromUtf8(response.body);
    if (!isJson(response, rule)) throw NetError(QStringLiteral("EROARE - Raspuns ANAF = ") + body, response.status);
    if (response.status != 200 && response.status != 404)
        throw NetError(QStringLiteral("EROARE - Raspuns ANAF (HTTP %1) = ").arg(response.status) + body, response.status);
    return body;
}

} // namespace fl::anaf
