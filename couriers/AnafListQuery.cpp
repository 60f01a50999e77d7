#include "AnafListQuery.h"

#include "TfrmProc.h"

#include "platform/data/net/Http.h"
#include "services/AnafVatService.h"
#include "services/RequestPacer.h"
#include "session/Settings.h"

#include <nlohmann/json.hpp>

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSet>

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

// At most a short line of what the service answered, for "Detaliu tehnic:": the text of a page
// without its markup, on one line.
QString bodyLine(const QByteArray& body) {
    constexpr qsizetype kLongest = 150;
    QString text = QString::fromUtf8(body.left(4096));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>?"));
    if (text.trimmed().startsWith(QLatin1Char('<'))) text.replace(markup, QStringLiteral(" "));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) c = QLatin1Char(' ');
    text = text.simplified();
    if (text.size() > kLongest) text = text.left(kLongest - 3) + QStringLiteral("...");
    return text;
}

[[noreturn]] void failWith(const QString& sentence, const HttpResponse& response) {
    const QString detail = bodyLine(response.body);
    throw NetError(sentence + QStringLiteral(" Nu s-a preluat nimic.") +
                       (detail.isEmpty() ? QString() : QStringLiteral(" Detaliu tehnic: ") + detail),
                   response.status);
}

const QString kFailed = QStringLiteral("Lista de coduri fiscale nu a putut fi verificata la ANAF. ");

// The service's answer is JSON with 200, or with 404 (its "no code found"); anything else is said
// with its HTTP status.
void checkAnswer(const QUrl& url, const HttpResponse& response) {
    const bool json = anaf::isJson(response, anaf::ContentTypeRule::ParametersAllowed);
    if (json && (response.status == 200 || response.status == 404)) return;
    if (response.status != 200) failWith(kFailed + httpStatusMessage(url, response.status), response);
    const QByteArray type = response.header("Content-Type");
    failWith(kFailed + QStringLiteral("Serverul %1 a raspuns cu HTTP 200, dar cu un continut care nu este JSON (%2).")
                           .arg(url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host(),
                                type.isEmpty() ? QStringLiteral("tip nedeclarat") : QString::fromLatin1(type)),
             response);
}

HttpResponse ask(const AnafListSettings& s, const QStringList& codes, const QDate& date, QNetworkAccessManager& manager) {
    const int limitMs = (s.timeoutSeconds > 0 ? s.timeoutSeconds : 30) * 1000;
    HttpRequest request;
    request.url = s.url;
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = anaf::listBody(codes, date);
    request.timeouts = {limitMs, limitMs};
    RequestPacer& pacer = RequestPacer::of(anaf::kPacerName);
    for (int refusals = 0;; ++refusals) {
        const HttpResponse response =
            pacer.paced(s.paceMs, request.url.host(), [&] { return httpSend(request, &manager); });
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
        checkAnswer(request.url, response);
        return response;
    }
}

// The code an element of "found" or "notFound" answers for: its "cui" (under "date_generale" in a
// found company), or the element itself when it is the bare number; empty when it names none.
QString answeredCode(const ordered_json& element) {
    const ordered_json* cui = &element;
    if (element.is_object()) {
        const auto general = element.find("date_generale");
        const ordered_json& holder = general != element.end() && general->is_object() ? *general : element;
        const auto it = holder.find("cui");
        if (it == holder.end()) return {};
        cui = &*it;
    }
    if (cui->is_number_unsigned()) return QString::number(cui->get<std::uint64_t>());
    if (cui->is_string()) return anaf::jsonNumber(QString::fromStdString(cui->get<std::string>()).trimmed());
    return {};
}

// One answer's elements of `member`, each written out whole, appended to `out` after a comma when
// it already holds some; the codes they answer for go into `answered`.
void appendElements(const ordered_json& answer, const char* member, std::string& out, QSet<QString>& answered) {
    const auto it = answer.find(member);
    if (it == answer.end() || it->is_null()) return;
    if (!it->is_array()) throw std::invalid_argument(member);
    for (const ordered_json& element : *it) {
        if (!out.empty()) out += ',';
        out += element.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        answered.insert(answeredCode(element));
    }
}

// One part of the list, at most a request's worth of codes, answered whole: its found elements
// appended to `found`, its not-found ones to `notFound`. The codes an answer leaves out are asked
// once more; still missing, they fail the query. `firstAnswer` gets the first answer as it came;
// true when that one answered every code.
bool askPart(const AnafListSettings& s, const QStringList& codes, const QDate& date, QNetworkAccessManager& manager,
             std::string& found, std::string& notFound, QString& firstAnswer) {
    QStringList missing = codes;
    for (int round = 0; round < 2 && !missing.isEmpty(); ++round) {
        const HttpResponse response = ask(s, missing, date, manager);
        const QString answerText = QString::fromUtf8(response.body);
        if (round == 0) firstAnswer = answerText;
        QSet<QString> answered;
        try {
            const ordered_json answer = ordered_json::parse(answerText.toStdString());
            if (!answer.is_object()) throw std::invalid_argument("not an object");
            appendElements(answer, "found", found, answered);
            appendElements(answer, "notFound", notFound, answered);
        } catch (const std::exception&) {
            failWith(kFailed + QStringLiteral("Raspunsul (HTTP %1) nu este documentul JSON asteptat, cu listele found si notFound.")
                                   .arg(response.status),
                     response);
        }
        missing.removeIf([&](const QString& c) { return answered.contains(anaf::jsonNumber(c)); });
        if (round == 0 && missing.isEmpty()) return true;
    }
    if (!missing.isEmpty())
        throw NetError(QStringLiteral("EROARE - Raspunsul ANAF nu cuprinde %1 din codurile fiscale cerute, nici la a doua "
                                      "cerere: %2. Nu s-a preluat nimic.")
                           .arg(missing.size())
                           .arg(missing.join(QStringLiteral(", "))));
    return false;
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
    // one manager for the whole list: its requests go over the connection the first one opened
    QNetworkAccessManager manager;

    // The found elements go straight into the answer's text, which is made about as large as they
    // will need after the first request, so that nothing is held twice over; the not-found codes
    // are few and short, and follow at the end.
    QString merged = QStringLiteral("{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[");
    std::string found, notFound;
    const qsizetype requests = (cifList.size() + anaf::kMaxCodesPerRequest - 1) / anaf::kMaxCodesPerRequest;
    for (qsizetype from = 0; from < cifList.size(); from += anaf::kMaxCodesPerRequest) {
        found.clear();
        QString first;
        const bool whole = askPart(settings, cifList.mid(from, anaf::kMaxCodesPerRequest), date, manager, found, notFound, first);
        // a list of one request answered whole: the answer as it came
        if (requests == 1 && whole) return first;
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
