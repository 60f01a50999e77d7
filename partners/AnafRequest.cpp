/*
 * Checks one fiscal code with the VAT-payer service: it refuses malformed codes locally, then
 * sends one JSON POST under the service's shared request pace and keeps the checked answer.
 */
#include "AnafRequest.h"

#include "PartnerCodeCheck.h"

#include "platform/data/net/Http.h"
#include "services/AnafVatService.h"
#include "services/RequestPacer.h"

#include <QRegularExpression>

namespace fl::partners {

void proc_VerifANAF(const QString& baseUrl, const QString& pCui, QString& pErr, QString& pRaspuns, int timeoutSeconds) {
    // A timeout of 0 or below falls back to 30 s; for example 5 gives 5000 ms, used for both
    // timeouts of the request.
    const int limitMs = (timeoutSeconds > 0 ? timeoutSeconds : 30) * 1000;
    pErr.clear();
    pRaspuns.clear();
    const QDate today = QDate::currentDate();
    // only the digits of a Romanian code are sent: anything else would ask about another company
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*$"));
    // The code is taken as given, not trimmed: a leading space fails the digit test and reads as a
    // foreign code.
    const QString digits = pCui;
    if (!digitsOnly.match(digits).hasMatch()) {
        pErr = foreignCodeText();
        return;
    }
    if (digits.size() > 10) {
        pErr = QStringLiteral("(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre.");
        return;
    }
    // The digit pattern also matches an empty string, so this is the check that catches an empty
    // code and a single digit.
    if (digits.size() < 2) {
        pErr = QStringLiteral("(proc_VerifANAF) - Nu exista CIF pentru verificare.");
        return;
    }

    fl::HttpRequest request;
    request.url = QUrl(baseUrl);
    request.method = "POST";
    request.body = fl::anaf::singleBody(digits, today);
    request.headers = {{"Content-Type", "application/json"}};
    request.timeouts = {limitMs, limitMs};
    const fl::HttpResponse response =
        fl::RequestPacer::of(fl::anaf::kPacerName).paced(fl::anaf::kPaceMs, request.url.host(), [&] { return fl::httpSend(request); });
    pRaspuns = fl::anaf::checkedAnswer(response, fl::anaf::ContentTypeRule::Exact);
}

} // namespace fl::partners
