#include "AnafRequest.h"

#include "platform/data/net/Http.h"

#include <QRegularExpression>

namespace fl::partners {

QByteArray anafRequestBody(const QString& digits, const QDate& date) {
    QString number = digits;
    while (number.size() > 1 && number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
    return QStringLiteral("[{\"cui\":%1, \"data\":\"%2\" }]")
        .arg(number, date.toString(QStringLiteral("yyyy-MM-dd")))
        .toUtf8();
}

void proc_VerifANAF(const QString& baseUrl, const QString& pCui, QString& pErr, QString& pRaspuns, int timeoutSeconds) {
    const int limitMs = (timeoutSeconds > 0 ? timeoutSeconds : 30) * 1000;
    pErr.clear();
    pRaspuns.clear();
    const QDate today = QDate::currentDate();
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    const QString digits = QString(pCui).remove(nonDigit);
    if (digits.size() > 10) {
        pErr = QStringLiteral("(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre.");
        return;
    }
    if (digits.size() < 2) {
        pErr = QStringLiteral("(proc_VerifANAF) - Nu exista CIF pentru verificare.");
        return;
    }

    fl::HttpRequest request;
    request.url = QUrl(baseUrl);
    request.method = "POST";
    request.body = anafRequestBody(digits, today);
    request.headers = {{"Content-Type", "application/json"}};
    request.timeouts = {limitMs, limitMs};
    const fl::HttpResponse response = fl::httpSend(request);

    const QString body = QString::fromUtf8(response.body);
    if (response.header("Content-Type") != "application/json")
        throw fl::NetError(QStringLiteral("EROARE - Raspuns ANAF = ") + body, response.status);
    if (response.status != 200 && response.status != 404)
        throw fl::NetError(QStringLiteral("EROARE - Raspuns ANAF (HTTP %1) = ").arg(response.status) + body, response.status);
    pRaspuns = body;
}

} // namespace fl::partners
