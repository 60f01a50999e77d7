#include "AnafListQuery.h"

#include "TfrmProc.h"

#include "platform/data/net/Http.h"
#include "services/AnafVatService.h"
#include "services/RequestPacer.h"
#include "session/Settings.h"

#include <nlohmann/json.hpp>

#include <string>

namespace fl::couriers {

namespace {

using ordered_json = nlohmann::ordered_json;

// How often one part of the list is asked again after the service refused it for the moment, and
// the longest pause asked for that is waited out.
constexpr int kRefusalsWaited = 3;
constexpr qint64 kLongestPauseMs = 60 * 1000;

const QString kDefaultListUrl = QStringLiteral("https://webservicesp.anaf.ro/api/PlatitorTvaRest/v9/tva");

bool isCode(const QString& code) {
    if (code.isEmpty() || code.size() > 10) return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

void refuseBadInput(const QStringList& cifList, const QDate& date) {
    if (cifList.isEmpty()) throw InputError(QStringLiteral("Lista de coduri fiscale este goala."));
    if (!date.isValid()) throw InputError(QStringLiteral("Data interogarii lipseste."));
    for (qsizetype i = 0; i < cifList.size(); ++i)
        if (!isCode(cifList.at(i)))
            throw InputError(QStringLiteral("Codul fiscal nr. %1 din lista (\"%2\") trebuie sa aiba doar cifre, cel mult 10.")
                                 .arg(i + 1)
                                 .arg(cifList.at(i)));
}

QString ask(const AnafListSettings& s, const QStringList& codes, const QDate& date) {
    const int limitMs = (s.timeoutSeconds > 0 ? s.timeoutSeconds : 30) * 1000;
    HttpRequest request;
    request.url = s.url;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = anaf::listBody(codes, date);
    request.timeouts = {limitMs, limitMs};
    RequestPacer& pacer = RequestPacer::of(anaf::kPacerName);
    for (int refusals = 0;; ++refusals) {
        const HttpResponse response = pacer.paced(s.paceMs, request.url.host(), [&] { return httpSend(request); });
        // "too many requests" or "busy": the same codes are asked again after a pause, its own
        // when the service names one, else doubled each time; a pause longer than an operator
        // would wait ends the query
        if ((response.status == 429 || response.status == 503) && refusals < kRefusalsWaited) {
            const qint64 pauseMs = RequestPacer::pauseAskedBy(response).value_or(qint64(qMax(s.paceMs, 1)) << refusals);
            if (pauseMs <= kLongestPauseMs) {
                pacer.holdOff(pauseMs);
                continue;
            }
        }
        return anaf::checkedAnswer(response, anaf::ContentTypeRule::ParametersAllowed);
    }
}

// One answer's elements of `member`, each written out whole, appended to `out` after a comma when
// it already holds some.
void appendElements(const ordered_json& answer, const char* member, std::string& out) {
    const auto it = answer.find(member);
    if (it == answer.end() || it->is_null()) return;
    if (!it->is_array()) throw std::invalid_argument(member);
    for (const ordered_json& element : *it) {
        if (!out.empty()) out += ',';
        out += element.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

} // namespace

AnafListSettings AnafListSettings::fromSettings() {
    AnafListSettings s;
    s.url = QUrl(Settings::text(QStringLiteral("anaf/list_url"), kDefaultListUrl));
    s.timeoutSeconds = Settings::value(QStringLiteral("anaf/timeoutSeconds"), 30).toInt();
    s.paceMs = anaf::kPaceMs;
    return s;
}

QString queryAnafList(const AnafListSettings& settings, const QStringList& cifList, const QDate& date) {
    refuseBadInput(cifList, date);
    if (cifList.size() <= anaf::kMaxCodesPerRequest) return ask(settings, cifList, date);

    // The found elements go straight into the answer's text, which is made about as large as they
    // will need after the first request, so that nothing is held twice over; the not-found codes
    // are few and short, and follow at the end.
    QString merged = QStringLiteral("{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[");
    std::string found, notFound;
    const qsizetype requests = (cifList.size() + anaf::kMaxCodesPerRequest - 1) / anaf::kMaxCodesPerRequest;
    for (qsizetype from = 0; from < cifList.size(); from += anaf::kMaxCodesPerRequest) {
        const QString body = ask(settings, cifList.mid(from, anaf::kMaxCodesPerRequest), date);
        found.clear();
        try {
            const ordered_json answer = ordered_json::parse(body.toStdString());
            if (!answer.is_object()) throw std::invalid_argument("not an object");
            appendElements(answer, "found", found);
            appendElements(answer, "notFound", notFound);
        } catch (const std::exception&) {
            throw NetError(QStringLiteral("EROARE - Raspuns ANAF = ") + body);
        }
        if (from == 0) merged.reserve(merged.size() + qsizetype(found.size() + 1) * requests * 21 / 20 + 64);
        if (found.empty()) continue;
        if (!merged.endsWith(QLatin1Char('['))) merged += QLatin1Char(',');
        merged += QString::fromUtf8(found.data(), qsizetype(found.size()));
    }
    merged += QStringLiteral("],\"notFound\":[") + QString::fromUtf8(notFound.data(), qsizetype(notFound.size())) +
              QStringLiteral("]}");
    return merged;
}

void TfrmProc::get_by_cif_anaf(const QStringList& cifList, const QDate& dataInterogare, bool& ok, QString& errMsg,
                               QString& raspuns_Anaf) {
    raspuns_Anaf.clear();
    ok = false;
    errMsg = QStringLiteral("fara mesaj");
    try {
        raspuns_Anaf = queryAnafList(AnafListSettings::fromSettings(), cifList, dataInterogare);
        ok = true;
    } catch (const OperatorError& e) {
        errMsg = e.message();
        throw;
    }
}

} // namespace fl::couriers
