#pragma once
// The tax authority's VAT-payer service: the request bodies, the check of what it answered and
// its pace, shared by the partner edit form's single check and the procedures' list query.
#include "platform/data/net/Http.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace fl {

namespace anaf {

// The service takes one request a second and at most this many codes in one.
constexpr int kPaceMs = 1000;
constexpr int kMaxCodesPerRequest = 100;
// The pacer every client of the service waits on (RequestPacer::of).
inline const QString kPacerName = QStringLiteral("anaf");

// The digits without their leading zeros (one zero stays), so that they are a valid JSON number.
QString jsonNumber(const QString& digits);

// The single check's body, byte for byte: [{"cui":<number>, "data":"yyyy-mm-dd" }].
QByteArray singleBody(const QString& digits, const QDate& date);
// The list query's body, byte for byte: [{"cui":<n1>,"data":"yyyy-mm-dd"},{"cui":<n2>,...}], no
// blanks, no line break.
QByteArray listBody(const QStringList& digits, const QDate& date);

// Which answers are the service's: JSON with 200, or 404 with JSON (its "no code found").
enum class ContentTypeRule {
    Exact,              // "application/json" and nothing after it
    ParametersAllowed,  // "application/json; charset=utf-8" too
};
bool isJson(const HttpResponse& response, ContentTypeRule rule);
// The answer's body when it is the service's, else NetError: "EROARE - Raspuns ANAF = " + body for
// an answer that is not JSON, "EROARE - Raspuns ANAF (HTTP <s>) = " + body for any other status.
QString checkedAnswer(const HttpResponse& response, ContentTypeRule rule);

} // namespace anaf

} // namespace fl
