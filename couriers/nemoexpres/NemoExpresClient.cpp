/*
 * Builds NemoExpres requests and reads their JSON answers for one account. createRequest,
 * deleteRequest and statusRequest each build a request, and newPost turns it into a form post
 * whose single field holds a compact JSON array. send returns the body of a 2xx answer.
 * createWaybill, deleteWaybill and waybillStatus then check the answer's shape step by step and
 * call unexpected for any shape they do not accept. The account key travels in the query for
 * creation and deletion and in the path for status. Every exception those three methods raise
 * passes through rethrowMasked together with that key.
 */
#include "NemoExpresClient.h"

#include "couriers/CourierAnswers.h"
#include "platform/data/db/Decimal.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/OrderedJson.h"
#include "platform/data/net/SecretMask.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace fl::couriers {

namespace {

using nlohmann::ordered_json;

// An answer the service's contract does not describe.
[[noreturn]] void unexpected(const QString& reason, const QByteArray& answer) {
    // Every shape check below ends here, so an answer of the wrong shape surfaces as a NetError
    // that carries the reason and the text answerExcerpt makes of the body, never as a wrong
    // value.
    throw NetError(QStringLiteral("Raspuns neasteptat de la NemoExpres: %1: %2").arg(reason, answerExcerpt(answer)));
}

QByteArray dumped(const ordered_json& j) {
    // An indent of -1 gives compact output, and ensure_ascii false keeps non-ASCII as UTF-8. The
    // replace handler substitutes invalid UTF-8 instead of throwing during the dump.
    return QByteArray::fromStdString(j.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

// QString::toStdString yields UTF-8, which is what nlohmann::json expects in its strings.
std::string utf8(const QString& s) { return s.toStdString(); }

// A member that must be a non-empty array or text, as the service's messages are.
bool hasContent(const JsonValue& v) {
    // Objects and arrays count only with at least one element, and strings and numbers only with
    // non-empty text; booleans and null never count. For example, "messages": [] fails and
    // "messages": ["x"] passes.
    return ((v.isArray() || v.isObject()) && v.size() > 0) || ((v.isString() || v.isNumber()) && !v.text().isEmpty());
}

// Numbers are accepted wherever a text value is read, so an awb or a status sent as 12345 still
// reads through text().
bool isScalar(const JsonValue& v) { return v.isString() || v.isNumber(); }

} // namespace

NemoExpresClient::NemoExpresClient(ServiceAccount account, HttpTimeouts timeouts)
    : m_account(std::move(account)), m_timeouts(timeouts) {}

QString NemoExpresClient::amountText(double value) {
    // NaN and infinities are refused before any text is made, so they never reach the JSON.
    if (!std::isfinite(value)) throw InputError(QStringLiteral("Suma transmisa la NemoExpres nu este un numar."));
    const auto d = Decimal::parse(plainNumberText(value));
    if (!d) throw InputError(QStringLiteral("Suma transmisa la NemoExpres nu este un numar."));
    if (d->isZero()) return QStringLiteral("0.00");
    QString text = d->roundHalfUp(2).toString();
    // roundHalfUp(2) can leave fewer than two decimals, and the steps below add the point and the
    // zeros. If the rounded text is "7", it becomes "7." and then "7.00"; "12.5" becomes "12.50".
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
        text += QLatin1Char('.');
        point = text.size() - 1;
    }
    while (text.size() - point - 1 < 2) text += QLatin1Char('0');
    return text;
}

// Counts go through std::to_string and amounts through amountText, so an amount that is not finite
// throws InputError while the body is built, before anything is sent.
QByteArray NemoExpresClient::waybillJson(const NemoExpresWaybill& w) {
    ordered_json o = ordered_json::object();
    o["recipient"] = utf8(w.recipient);
    o["contact_person"] = utf8(w.contact_person);
    // Bucharest's codes begin with 0: six digits always
    o["postal_code"] = utf8(QStringLiteral("%1").arg(w.postal_code, 6, 10, QLatin1Char('0')));
    o["address"] = utf8(w.address);
    o["phone"] = utf8(w.phone);
    o["email"] = utf8(w.email);
    o["service_type"] = utf8(w.service_type);
    o["envelope_nr"] = std::to_string(w.envelope_nr);
    o["package_nr"] = std::to_string(w.package_nr);
    o["pallet_nr"] = std::to_string(w.pallet_nr);
    o["weight"] = std::to_string(w.weight);
    o["volume"] = std::to_string(w.volume);
    o["payer"] = utf8(w.payer);
    o["cash_on_delivery_type"] = utf8(w.cash_on_delivery_type);
    o["cash_on_delivery"] = utf8(amountText(w.cash_on_delivery));
    o["bank"] = utf8(w.bank);
    o["iban"] = utf8(w.iban);
    o["declared_value"] = utf8(amountText(w.declared_value));
    o["content"] = utf8(w.content);
    o["special_conditions"] = utf8(w.special_conditions);
    o["observations"] = utf8(w.observations);
    o["extra_1"] = utf8(w.extra_1);
    o["extra_2"] = utf8(w.extra_2);
    // A one-element array, the same shape awbJson produces.
    return dumped(ordered_json::array({o}));
}

QByteArray NemoExpresClient::awbJson(const QString& awb) {
    ordered_json o = ordered_json::object();
    o["awb"] = utf8(awb);
    return dumped(ordered_json::array({o}));
}

HttpRequest NemoExpresClient::newPost(const QUrl& url, const QByteArray& json) const {
    HttpRequest r;
    r.url = url;
    r.timeouts = m_timeouts;
    r.redirects = RedirectPolicy::SameOrigin;
    // The JSON goes as text in one form field named data, not as a JSON request body.
    setFormBody(r, {{QStringLiteral("data"), QString::fromUtf8(json)}});
    return r;
}

HttpRequest NemoExpresClient::createRequest(const NemoExpresWaybill& w) const {
    // The key is a query item, as in .../newawb.php?key=<user_pass>. deleteRequest does the same
    // for deleteawb.php.
    return newPost(urlWithQuery(m_account.url(QStringLiteral("/newawb.php")), {{QStringLiteral("key"), m_account.user_pass}}),
                   waybillJson(w));
}

HttpRequest NemoExpresClient::deleteRequest(const QString& awb) const {
    return newPost(urlWithQuery(m_account.url(QStringLiteral("/deleteawb.php")), {{QStringLiteral("key"), m_account.user_pass}}),
                   awbJson(awb));
}

HttpRequest NemoExpresClient::statusRequest(const QString& awb) const {
    // Unlike the other requests, this one carries the key as a path segment. The account address
    // loses its query and fragment, then /statusawb/ and the percent-encoded key are appended, so
    // a key holding / or ? stays in one segment. StrictMode makes a malformed result an invalid
    // QUrl instead of a corrected one.
    const QUrl url = QUrl::fromEncoded(m_account.url().toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment) + "/statusawb/" +
                                           percentEncode(m_account.user_pass),
                                       QUrl::StrictMode);
    return newPost(url, awbJson(awb));
}

QUrl NemoExpresClient::labelAddress(const QString& awb) const {
    // Only the waybill number goes in, as code, with awb-only=true and output=pdf; no account key
    // is added.
    return urlWithQuery(m_account.url(QStringLiteral("/label.php")),
                        {{QStringLiteral("code"), awb}, {QStringLiteral("awb-only"), QStringLiteral("true")},
                         {QStringLiteral("output"), QStringLiteral("pdf")}});
}

QByteArray NemoExpresClient::send(const HttpRequest& request) const {
    const HttpResponse response = httpSend(request);
    // Any status outside 200..299 counts as an unexpected answer, with the body shown, and no JSON
    // parsing is attempted.
    if (response.status < 200 || response.status >= 300)
        unexpected(QStringLiteral("starea HTTP %1").arg(response.status), response.body);
    return response.body;
}

QString NemoExpresClient::createWaybill(const NemoExpresWaybill& w) {
    try {
        const QByteArray body = send(createRequest(w));
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        if (!root.isObject()) unexpected(QStringLiteral("raspunsul nu este un obiect JSON"), body);
        const JsonValue isError = root.member(QStringLiteral("isError"));
        // isError must be a real boolean; a missing member or a string "false" is rejected instead
        // of being read as success.
        if (!isError.isBool()) unexpected(QStringLiteral("\"isError\" lipseste sau nu este true/false"), body);
        const JsonValue results = root.member(QStringLiteral("results"));
        const JsonValue messages = root.member(QStringLiteral("messages"));
        // A refusal is either isError true or results null, and either form must come with
        // messages. The messages go into the error as their raw JSON text.
        if (isError.toBool() || results.isNull()) {
            if (!hasContent(messages)) unexpected(QStringLiteral("refuzul nu are mesaje (\"messages\")"), body);
            throw NetError(QStringLiteral("Eroare de la Nemo: ") + messages.dump());
        }
        // Only the first result is read, so an answer with several results yields the first
        // waybill's number.
        if (!results.isArray() || results.size() == 0) unexpected(QStringLiteral("\"results\" lipseste sau este gol"), body);
        const JsonValue awb = results.at(0).member(QStringLiteral("awb"));
        if (!isScalar(awb) || awb.text().isEmpty()) unexpected(QStringLiteral("primul rezultat nu are \"awb\""), body);
        return awb.text();
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

QString NemoExpresClient::deleteWaybill(const QString& awb) {
    try {
        const QByteArray body = send(deleteRequest(awb));
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        if (!root.isObject()) unexpected(QStringLiteral("raspunsul nu este un obiect JSON"), body);
        // Success is recognised by position: the root's second member must be named data. Any
        // other layout is read as a refusal, and the first element of messages carries the reason.
        if (root.nameAt(1) != QLatin1String("data")) {
            const JsonValue first = root.member(QStringLiteral("messages")).at(0);
            if (!hasContent(first)) unexpected(QStringLiteral("refuzul nu are mesaje (\"messages\")"), body);
            throw NetError(QStringLiteral("Mesaj de eroare=") + first.text());
        }
        // root.at(1) is the data member found by position above, and the status of its first
        // element is the result.
        const JsonValue status = root.at(1).at(0).member(QStringLiteral("status"));
        if (!root.at(1).isArray() || !isScalar(status)) unexpected(QStringLiteral("\"data\" nu are starea (\"status\")"), body);
        return status.text();
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

void NemoExpresClient::waybillStatus(const QString& awb, QString& status, QString& date) {
    try {
        const QByteArray body = send(statusRequest(awb));
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        if (!root.isObject()) unexpected(QStringLiteral("raspunsul nu este un obiect JSON"), body);
        const JsonValue data = root.member(QStringLiteral("data"));
        if (!data.isArray()) unexpected(QStringLiteral("\"data\" lipseste"), body);
        // An empty data array is its own error and carries the whole body; it is not reported as
        // an unexpected answer.
        if (data.size() == 0)
            throw NetError(QStringLiteral("Eroare continut Mesaj status NemoExpres: ") + QString::fromUtf8(body));
        const JsonValue first = data.at(0);
        if (!isScalar(first.member(QStringLiteral("status"))) || !isScalar(first.member(QStringLiteral("date"))))
            unexpected(QStringLiteral("primul element din \"data\" nu are \"status\" si \"date\""), body);
        // The out-parameters are written only after both members pass the checks, so on any throw
        // they keep what the caller passed in.
        status = first.member(QStringLiteral("status")).text();
        date = first.member(QStringLiteral("date")).text();
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

} // namespace fl::couriers
