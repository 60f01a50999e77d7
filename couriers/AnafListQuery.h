#pragma once
// The tax authority's VAT-payer service asked about a list of fiscal codes on one date: at most
// 100 codes a request, on the service's shared pace, the answers merged into one when the list
// needs more than one request.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace fl::couriers {

struct AnafListSettings {
    QUrl url;                 // anaf/list_url
    int timeoutSeconds = 30;  // anaf/timeoutSeconds: each request's longest silence
    int paceMs = 1000;        // least time between two request starts at the service

    // From the settings file.
    static AnafListSettings fromSettings();
};

// The service's answer as text: up to 100 codes answered whole at once, the body of its one answer
// as it came; otherwise one {"cod":200,"message":"SUCCESS","found":[...],"notFound":[...]} holding every answer's elements
// in list order. A code must be 1 to 10 digits (leading zeros are dropped); a refused list
// (fl::InputError) sends nothing. The next request waits the pace from the answer before it; a
// refusal for the moment (429, 503) is waited out (its Retry-After when given) and the same part
// asked again a few times. The codes an answer leaves out (neither found nor not found) are asked
// once more, on the pace; codes still unanswered fail the list, naming them (fl::NetError). Any
// request that still fails fails the whole list. All its requests share one connection.
QString queryAnafList(const AnafListSettings& settings, const QStringList& cifList, const QDate& date);

} // namespace fl::couriers
