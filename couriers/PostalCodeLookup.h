#pragma once
// Postal codes by county, locality and street from the public company-data service's address
// search ("/api/addresses.json"): a JSON array of flat objects with zip, county, location and
// description.
#include "PostalCodeTable.h"
#include "platform/data/net/Http.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

namespace fl::couriers {

struct PostalLookupSettings {
    QUrl url;          // openapi/addresses_url
    QString apiKey;    // openapi/api_key: sent as x-api-key, over https only
    HttpTimeouts timeouts;

    // From the settings file; the time-outs are the couriers' (TfrmProc::timeouts()).
    static PostalLookupSettings fromSettings(const HttpTimeouts& timeouts);
};

// The request: description=<strada>&location=<localitate>&county=<judet>, each value
// percent-encoded once, no Authorization; x-api-key only when a key is set, and then only over
// https (refused otherwise, nothing sent). Redirects are followed but never from https to http,
// and with a key only within the same scheme, host and port.
HttpRequest postalRequest(const PostalLookupSettings& settings, const QString& judet, const QString& localitate,
                          const QString& strada);

// The answer's rows in its order, or NetError "Raspunsul serviciului de coduri postale nu are forma
// asteptata: " + its first 200 characters for a status other than 200 or anything but an array of
// flat objects. Missing or null members are empty; a numeric zip is written with six digits.
QVector<PostalCodeRow> readPostalAnswer(const HttpResponse& response);

// The three empty: "Completati judetul, localitatea sau strada.", refused before any request.
QString emptyPostalQueryText();

} // namespace fl::couriers
