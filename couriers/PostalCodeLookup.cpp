/*
 * Looks up postal codes at an outside address service and fills the procedure holder's in-memory
 * table. openapi_cauta_cod_postal first empties the table and refuses an all-empty query. It then
 * builds the request from the settings (postalRequest), sends it, and reads the answer into rows
 * (readPostalAnswer), which setRows sorts. Any failure after the clear throws and leaves the table
 * empty. The table is a child object of TfrmProc found by its name, so both accessor names reach
 * the same instance.
 */
#include "PostalCodeLookup.h"

#include "TfrmProc.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/OrderedJson.h"
#include "session/Settings.h"

#include <algorithm>

namespace fl::couriers {

namespace {

const QString kDefaultAddressesUrl = QStringLiteral("http://openapi.ro/api/addresses.json");

// Quotes at most 200 characters of the body and keeps the HTTP status on the error. Being
// noreturn, it lets each caller use it as a one-line guard.
[[noreturn]] void unexpected(const HttpResponse& response) {
    throw NetError(QStringLiteral("Raspunsul serviciului de coduri postale nu are forma asteptata: ") +
                       QString::fromUtf8(response.body).left(200),
                   response.status);
}

// Accepts only an object whose members are all scalars; a single nested object or array makes the
// whole answer unexpected.
bool isFlat(const JsonValue& v) {
    if (!v.isObject()) return false;
    for (int i = 0; i < v.size(); ++i) {
        const JsonValue m = v.at(i);
        if (m.isObject() || m.isArray()) return false;
    }
    return true;
}

QString zipText(const JsonValue& zip) {
    // For example, a numeric zip 30052 becomes "030052". A zip sent as text is kept as sent, and a
    // number whose text holds anything but digits is not padded.
    QString t = zip.text();
    // a number has lost the leading zero of Bucharest's codes
    if (zip.isNumber() && t.size() < 6 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        t = t.rightJustified(6, QLatin1Char('0'));
    return t;
}

} // namespace

PostalLookupSettings PostalLookupSettings::fromSettings(const HttpTimeouts& timeouts) {
    PostalLookupSettings s;
    // A missing setting falls back to the default address. A missing key leaves apiKey empty, so
    // no key header is sent.
    s.url = QUrl(Settings::text(QStringLiteral("openapi/addresses_url"), kDefaultAddressesUrl));
    s.apiKey = Settings::text(QStringLiteral("openapi/api_key"), QString());
    s.timeouts = timeouts;
    return s;
}

QString emptyPostalQueryText() { return QStringLiteral("Completati judetul, localitatea sau strada."); }

HttpRequest postalRequest(const PostalLookupSettings& settings, const QString& judet, const QString& localitate,
                          const QString& strada) {
    HttpRequest r;
    r.method = "GET";
    r.url = urlWithQuery(settings.url, {{QStringLiteral("description"), strada},
                                        {QStringLiteral("location"), localitate},
                                        {QStringLiteral("county"), judet}});
    r.timeouts = settings.timeouts;
    r.redirects = RedirectPolicy::NoDowngrade;
    if (!settings.apiKey.isEmpty()) {
        // The scheme check runs only when a key is set, so a plain-http address still works
        // without one. The address shown in the refusal has its user info and query removed.
        if (settings.url.scheme() != QLatin1String("https"))
            throw InputError(QStringLiteral("Cheia serviciului de coduri postale (openapi/api_key) se trimite doar prin https; "
                                            "adresa openapi/addresses_url este \"%1\".")
                                 .arg(settings.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        r.headers.append({"x-api-key", settings.apiKey.toUtf8()});
        // the key stays with the service it was given for
        r.redirects = RedirectPolicy::SameOrigin;
    }
    return r;
}

QVector<PostalCodeRow> readPostalAnswer(const HttpResponse& response) {
    // Each check throws through unexpected(), so a partial list of rows is never returned.
    if (response.status != 200) unexpected(response);
    const JsonDocument doc = JsonDocument::parse(response.body);
    if (!doc.isValid()) unexpected(response);
    const JsonValue list = doc.root();
    if (!list.isArray()) unexpected(response);
    QVector<PostalCodeRow> rows;
    rows.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const JsonValue e = list.at(i);
        if (!isFlat(e)) unexpected(response);
        PostalCodeRow r;
        r.cod_postal = zipText(e.member(QStringLiteral("zip")));
        r.judet = e.member(QStringLiteral("county")).text();
        r.localitate = e.member(QStringLiteral("location")).text();
        r.adresa = e.member(QStringLiteral("description")).text();
        rows.push_back(std::move(r));
    }
    return rows;
}

PostalCodeTable& TfrmProc::dxMemDataCodPostal() {
    // Searches direct children only, by object name. The table is created on first use with the
    // holder as its parent, so Qt deletes it with the holder.
    auto* table = findChild<PostalCodeTable*>(QStringLiteral("dxMemDataCodPostal"), Qt::FindDirectChildrenOnly);
    if (!table) {
        table = new PostalCodeTable(this);
        table->setObjectName(QStringLiteral("dxMemDataCodPostal"));
    }
    return *table;
}

PostalCodeTable& TfrmProc::dsouMemDataCodPostal() { return dxMemDataCodPostal(); }

void TfrmProc::openapi_cauta_cod_postal(const QString& judet, const QString& localitate, const QString& strada) {
    PostalCodeTable& table = dxMemDataCodPostal();
    // The table is cleared before the empty-query check, so even a refused query removes the
    // previous results.
    table.clear();
    if (judet.isEmpty() && localitate.isEmpty() && strada.isEmpty()) throw InputError(emptyPostalQueryText());
    // Settings are read anew for each lookup, so a changed address or key applies from the next
    // call.
    const HttpRequest request = postalRequest(PostalLookupSettings::fromSettings(timeouts()), judet, localitate, strada);
    table.setRows(readPostalAnswer(httpSend(request)));
}

} // namespace fl::couriers
