/*
 * Talks to DPD's HTTP interface for one service account and records what DPD creates in the awb
 * and awb_colete tables. Each public operation checks its input, builds a request, sends it
 * through send, which turns transport failures and non-2xx statuses into NetError, and then reads
 * the answer. The GET requests share newGet; the pickup is a multipart form with the same
 * timeouts, redirect policy and basic authorization. Outcomes that DPD reports come back in a
 * DpdOutcome whose error text is masked of the account password, and anything thrown leaves
 * through rethrowMasked with that password. Rows are written only after DPD has answered with a
 * number, each write in its own transaction.
 */
#include "DpdClient.h"

#include "couriers/CourierAnswers.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/Decimal.h"
#include "platform/data/net/OrderedJson.h"
#include "platform/data/net/SecretMask.h"

#include <QRegularExpression>

namespace fl::couriers {

namespace {

const QString kFirma = QStringLiteral("DPD");
const QString kCheckFirst =
    QStringLiteral("Verificati in contul curierului daca expeditia a fost creata inainte de a o crea din nou.");

// Builds the operator's text for an answer that could not be read: the reason, then an excerpt of
// the raw answer.
QString dpdMessage(const QString& reason, const QByteArray& answer) {
    return QStringLiteral("Mesaj de la DPD:\r%1: %2").arg(reason, answerExcerpt(answer));
}

// The text of DPD's error object {"error": {<first>, <text>, ...}}; empty when it is not one.
QString errorObjectText(const JsonValue& root) {
    // Only the first member counts, so {"status":1,"error":{...}} is not taken as an error object
    // here. The text is the second member of the inner object, whatever its name:
    // {"error":{"code":5,"message":"bad"}} gives "bad", and a number in that place comes back as
    // its text.
    if (!root.isObject() || root.size() == 0 || root.nameAt(0) != QLatin1String("error")) return {};
    const JsonValue error = root.at(0);
    if (!error.isObject() || error.size() < 2) return {};
    const JsonValue text = error.at(1);
    return text.isString() || text.isNumber() ? text.text() : QString();
}

// A string or number with non-empty text; this is the test used for the shipment number, the
// parcel numbers, the status and the parcel count.
bool isScalarText(const JsonValue& v) { return (v.isString() || v.isNumber()) && !v.text().isEmpty(); }

// True for a blank amount or one that parses as zero, with a decimal comma accepted: "0,00"
// becomes "0.00" and counts as zero. Text that does not parse, such as "abc", counts as non-zero,
// so checkShipment refuses it.
bool isZeroOrEmpty(const QString& amount) {
    QString t = amount.trimmed();
    if (t.isEmpty()) return true;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto d = Decimal::parse(t);
    return d && d->isZero();
}

// An invalid date becomes a null QVariant typed as QDate, so data_doc is bound as a typed null.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// Inserts the awb row of a DPD waybill, with data_awb set to today and the firm always DPD. It
// opens no transaction of its own, so each caller wraps it in one.
void insertAwb(Connection& connection, const QString& awb, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
               const QString& flux, const QVariant& tipAwb, const QString& clientDen) {
    SqlCommand cmd(&connection,
                   {QStringLiteral("insert into awb"),
                    QStringLiteral("  (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb)"),
                    QStringLiteral("values (:pawb, :pfirma, :pdata_doc, :ptip_doc, :pnr_doc, :pdata_awb, :pflux, :ptip_awb, :ploc)")});
    cmd.setParam(QStringLiteral("pawb"), awb);
    cmd.setParam(QStringLiteral("pfirma"), kFirma);
    cmd.setParam(QStringLiteral("pdata_doc"), dateOrNull(dataDoc));
    cmd.setParam(QStringLiteral("ptip_doc"), tipDoc);
    cmd.setParam(QStringLiteral("pnr_doc"), nrDoc);
    cmd.setParam(QStringLiteral("pdata_awb"), QDate::currentDate());
    cmd.setParam(QStringLiteral("pflux"), flux);
    cmd.setParam(QStringLiteral("ptip_awb"), tipAwb);
    cmd.setParam(QStringLiteral("ploc"), clientDen);
    cmd.exec();
}

// Drops every trailing full stop, so a database message ending in "." or "..." does not double the
// "." of the sentence it is placed into.
QString withoutFinalStop(QString text) {
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

} // namespace

DpdClient::DpdClient(ServiceAccount account, Connection& connection, HttpTimeouts timeouts)
    : m_account(std::move(account)), m_connection(connection), m_timeouts(timeouts) {}

// Hides the account password in the texts returned to the operator; the URL of a shipment request
// carries the password in its query.
QString DpdClient::masked(const QString& text) const { return maskSecrets(text, {m_account.user_pass}); }

// Validates and normalizes the shipment arguments in place, before anything is sent: it checks the
// required fields, fills name2 from name1, and rewrites the weight and the parcel count in the
// form DPD receives.
void DpdClient::checkShipment(DpdShipmentArgs& a) {
    if (a.phone.trimmed().isEmpty()) throw InputError(QStringLiteral("Parametrul phone trebuie completat"));
    if (a.name1.trimmed().isEmpty()) throw InputError(QStringLiteral("Parametrul nume destinatar trebuie completat"));
    if (a.name2.trimmed().isEmpty()) a.name2 = a.name1;
    if (a.weight.trimmed().isEmpty()) throw InputError(QStringLiteral("Parametrul greutate trebuie completat"));
    if (a.num_of_parcel.trimmed().isEmpty()) throw InputError(QStringLiteral("Parametrul numar de colete trebuie completat"));

    // A decimal comma becomes a point, and the pattern allows only digits with an optional
    // fractional part: "1,5" is sent as "1.5", while "-2", "1e3" and "0.0" are refused.
    QString weight = a.weight.trimmed();
    weight.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]+([.][0-9]+)?$"));
    const auto w = Decimal::parse(weight);
    if (!plainNumber.match(weight).hasMatch() || !w || w->isZero())
        throw InputError(QStringLiteral("Parametrul greutate trebuie sa fie un numar pozitiv"));
    a.weight = weight;

    // The count must be digits only and must fit an int: " 03 " is sent as "3", while
    // "99999999999" fails toInt and is refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int parcels = a.num_of_parcel.trimmed().toInt(&ok);
    if (!digits.match(a.num_of_parcel.trimmed()).hasMatch() || !ok || parcels <= 0)
        throw InputError(QStringLiteral("Parametrul numar de colete trebuie sa fie un numar intreg pozitiv"));
    a.num_of_parcel = QString::number(parcels);

    // Cash on delivery and insurance are not part of the shipment request, so any non-zero amount
    // stops the call here rather than creating a shipment without them.
    if (!isZeroOrEmpty(a.cod_amount) || !isZeroOrEmpty(a.hins_amount))
        throw InputError(QStringLiteral(
            "Rambursul si asigurarea nu se transmit la DPD prin aceasta procedura; expeditia nu a fost creata."));
}

// Accepts one or more digit runs separated by single commas, such as "123" or "123,456"; spaces,
// empty items and a trailing comma are refused, and the message quotes at most 50 characters of
// the input.
void DpdClient::checkParcelNumbers(const QString& nrColet) {
    static const QRegularExpression list(QStringLiteral("^[0-9]+(,[0-9]+)*$"));
    if (!list.match(nrColet).hasMatch())
        throw InputError(QStringLiteral("Numarul coletului DPD \"%1\" nu este valid: se primesc doar cifre, mai multe numere "
                                        "despartite prin virgula; eticheta nu a fost ceruta.")
                             .arg(nrColet.left(50)));
}

// Cuts the partner name into the four 40-character name fields of the pickup form: a 90-character
// name gives slices of 40, 40 and 10 characters plus an empty one, and anything past 160
// characters is dropped.
QStringList DpdClient::nameSlices(const QString& partener) {
    return {partener.mid(0, 40), partener.mid(40, 40), partener.mid(80, 40), partener.mid(120, 40)};
}

// Reads the pickup number from a text answer that begins with "Reference": the first 10 characters
// are skipped and the rest is cut at the first '=', CR or LF, so "Reference:12345=ok" gives
// "12345". Any other answer gives an empty string, which orderPickup treats as a refusal.
QString DpdClient::pickupWaybill(const QByteArray& answer) {
    const QString text = QString::fromUtf8(answer);
    if (!text.startsWith(QLatin1String("Reference")) || text.size() < 10) return {};
    QString rest = text.mid(10);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[=\\r\\n]")));
    if (end >= 0) rest.truncate(end);
    return rest.trimmed();
}

// Every GET shares the account's timeouts, redirects limited to the same origin and basic
// authorization, with the fields encoded into the URL's query.
HttpRequest DpdClient::newGet(const QString& path, const FormFields& query) const {
    HttpRequest r;
    r.url = urlWithQuery(m_account.url(path), query);
    r.method = "GET";
    r.timeouts = m_timeouts;
    r.redirects = RedirectPolicy::SameOrigin;
    setBasicAuthorization(r, m_account.user_name, m_account.user_pass);
    return r;
}

// The courier service is paid by a third party, which is the account's own client id; the same id
// is also sent as sender_id.
HttpRequest DpdClient::shipmentRequest(const DpdShipmentArgs& a) const {
    HttpRequest r = newGet(QStringLiteral("/shipment"),
                           {{"username", m_account.user_name},
                            {"password", m_account.user_pass},
                            {"sender_id", m_account.client_id},
                            {"recipient_name", a.name1},
                            {"recipient_contact", a.name2.isEmpty() ? a.name1 : a.name2},
                            {"recipient_private_person", "true"},
                            {"recipient_address_site_name", a.city},
                            {"recipient_address_note", a.street},
                            {"recipient_address_postcode", a.pcode},
                            {"recipient_email", a.email},
                            {"recipient_phone", a.phone},
                            {"service_id", a.service_id},
                            {"total_weight", a.weight},
                            {"parcels_count", a.num_of_parcel},
                            {"recipient_private_person", "False"},
                            {"third_party_client_id", m_account.client_id},
                            {"contents", "box"},
                            {"courier_service_payer", "THIRD_PARTY"},
                            {"package", "box"}});
    setHeader(r, "Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    return r;
}

HttpRequest DpdClient::cancelRequest(const QString& nrColet) const {
    return newGet(QStringLiteral("/shipment/cancel"), {{"username", m_account.user_name},
                                                       {"password", m_account.user_pass},
                                                       {"shipmentId", nrColet},
                                                       {"comment", "ne-am razgandit"}});
}

HttpRequest DpdClient::dataSendRequest() const {
    return newGet(QStringLiteral("/parcel_interface/parcel_datasend.php"),
                  {{"username", m_account.user_name}, {"password", m_account.user_pass}});
}

HttpRequest DpdClient::labelRequest(const QString& nrColet) const {
    return newGet(QStringLiteral("/print"), {{"user_name", m_account.user_name},
                                             {"password", m_account.user_pass},
                                             {"paper_size", "A4"},
                                             {"parcels", nrColet}});
}

// The return-address fields rname_0 to rstreet_0 are added only when filled, so an empty one is
// left out of the form rather than sent blank.
HttpRequest DpdClient::pickupRequest(const DpdPickupArgs& a) const {
    HttpRequest r;
    r.url = m_account.url(QStringLiteral("/cr/cr_applet_upload.php?"));
    r.timeouts = m_timeouts;
    r.redirects = RedirectPolicy::SameOrigin;
    setBasicAuthorization(r, m_account.user_name, m_account.user_pass);
    setHeader(r, "Accept-Charset", "UTF-8");
    MultipartForm form;
    const QStringList slices = nameSlices(a.partener);
    form.addField(QStringLiteral("cname_0"), slices[0]);
    form.addField(QStringLiteral("cname1_0"), slices[1]);
    form.addField(QStringLiteral("cname2_0"), slices[2]);
    form.addField(QStringLiteral("cname3_0"), slices[3]);
    form.addField(QStringLiteral("cpostal_0"), a.pcode);
    form.addField(QStringLiteral("ccountry_0"), a.country);
    form.addField(QStringLiteral("ccity_0"), a.city);
    form.addField(QStringLiteral("cstreet_0"), a.street);
    form.addField(QStringLiteral("cphone_0"), a.phone);
    form.addField(QStringLiteral("cemail_0"), a.email);
    form.addField(QStringLiteral("info1_0"), a.info1);
    form.addField(QStringLiteral("info2_0"), a.info2);
    const QPair<const char*, QString> optional[] = {
        {"rname_0", a.rname}, {"rpostal_0", a.rpcode}, {"rcity_0", a.rcity}, {"rstreet_0", a.rstreet}};
    for (const auto& o : optional)
        if (!o.second.isEmpty()) form.addField(QLatin1String(o.first), o.second);
    form.applyTo(r);
    return r;
}

// Turns every failure into a NetError carrying the HTTP status. `creation` marks a request that
// makes something at DPD: for such a request a transport error, or a 5xx status, also gets the
// advice to check the courier's account before creating the shipment again.
HttpResponse DpdClient::send(const HttpRequest& request, bool creation) const {
    HttpResponse response;
    try {
        response = httpSend(request);
    } catch (const NetError& e) {
        // the request may have reached DPD before the answer was lost
        if (creation) throw NetError(e.message() + QLatin1Char(' ') + kCheckFirst, e.httpStatus());
        throw;
    }
    // For a non-2xx status the text is DPD's error object when the body holds one, and otherwise a
    // line naming the status, such as "DPD a raspuns cu starea HTTP 404."; a 4xx status gets no
    // advice.
    if (response.status < 200 || response.status >= 300) {
        QString text = errorObjectText(JsonDocument::parse(response.body).root());
        if (text.isEmpty()) text = QStringLiteral("DPD a raspuns cu starea HTTP %1.").arg(response.status);
        if (creation && response.status >= 500) text += QLatin1Char(' ') + kCheckFirst;
        throw NetError(text, response.status);
    }
    return response;
}

// Writes the awb row and one awb_colete row per parcel in a single transaction, so a failure
// commits neither; an empty parcel list writes only the awb row.
void DpdClient::writeShipmentRows(const DpdShipmentArgs& a, const QString& shipment, const QStringList& parcels) {
    Transaction t(m_connection);
    insertAwb(m_connection, shipment, a.dataDoc, a.tipDoc, a.nrDoc, QStringLiteral("trimitere"), a.parcel_type, a.clientDen);
    for (const QString& parcel : parcels) {
        SqlCommand cmd(&m_connection, {QStringLiteral("insert into awb_colete (awb, firma_curier, nr_colet)"),
                                       QStringLiteral("values (:pawb, :pfirma, :pnr_colet)")});
        cmd.setParam(QStringLiteral("pawb"), shipment);
        cmd.setParam(QStringLiteral("pfirma"), kFirma);
        cmd.setParam(QStringLiteral("pnr_colet"), parcel);
        cmd.exec();
    }
    t.commit();
}

// The width checks run first, so a value too long for its awb column stops the call before DPD
// creates anything. The outcome starts with status "error" and becomes "ok" only when the answer
// is read in full and both tables are written.
DpdOutcome DpdClient::createShipment(const DpdShipmentArgs& a) {
    try {
        checkAwbWidths(m_connection,
                       {{QStringLiteral("tipDoc"), QStringLiteral("tip_doc"), a.tipDoc},
                        {QStringLiteral("nrDoc"), QStringLiteral("nr_doc"), a.nrDoc},
                        {QStringLiteral("parcel_type"), QStringLiteral("tip_awb"), a.parcel_type},
                        {QStringLiteral("clientDen"), QStringLiteral("loc_emitere_awb"), a.clientDen}},
                       QStringLiteral("expeditia nu a fost creata"));
        DpdOutcome out;
        out.status = QStringLiteral("error");
        const HttpRequest request = shipmentRequest(a);
        const QByteArray body = send(request, true).body;
        // Returns the outcome with the reason and an excerpt of the body as its error text,
        // leaving the status at "error".
        auto unexpected = [&](const QString& reason) {
            out.errLog = masked(dpdMessage(reason, body));
            return out;
        };
        // The answer is read by position: its first member must be "error" or "id".
        if (!body.trimmed().startsWith('{')) return unexpected(QStringLiteral("raspunsul nu este un obiect JSON"));
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        if (!root.isObject()) return unexpected(QStringLiteral("raspunsul nu este un obiect JSON valid"));
        if (root.size() == 0) return unexpected(QStringLiteral("raspunsul nu are nici numarul expeditiei, nici o eroare"));
        const QString first = root.nameAt(0);
        if (first == QLatin1String("error")) {
            const QString text = errorObjectText(root);
            if (text.isEmpty()) return unexpected(QStringLiteral("obiectul de eroare nu are textul erorii"));
            // DPD's own error text is followed by the request URL, whose query holds the password,
            // so the whole text is masked.
            out.errLog = masked(text + QLatin1Char('\r') + QString::fromLatin1(request.url.toEncoded()));
            return out;
        }
        // Any other first member is not treated as an outcome; it throws an OperatorError naming
        // that member.
        if (first != QLatin1String("id"))
            throw OperatorError(QStringLiteral("Raspuns json de la DPD trebuie sa fie error sau id. Acualmente este=") + first);
        if (!isScalarText(root.at(0))) return unexpected(QStringLiteral("numarul expeditiei lipseste"));
        const QString shipment = root.at(0).text();

        // The second member must be a non-empty array of objects, each with a parcel number as its
        // first member. A single unreadable item makes the whole list unreadable: [{"id":1},{}]
        // stops with readable set to false.
        QStringList parcels;
        bool readable = root.size() >= 2 && root.at(1).isArray() && root.at(1).size() > 0;
        for (int i = 0; readable && i < root.at(1).size(); ++i) {
            const JsonValue parcel = root.at(1).at(i);
            readable = parcel.isObject() && parcel.size() > 0 && isScalarText(parcel.at(0));
            if (readable) parcels << parcel.at(0).text();
        }
        // From here on the shipment number is returned even when the outcome is an error, because
        // the shipment already exists at DPD whatever happens to the rows.
        out.value = shipment;
        // A database failure after creation does not throw: the outcome reports the created number
        // together with the first line of the database message.
        try {
            writeShipmentRows(a, shipment, readable ? parcels : QStringList());
        } catch (const DbError& e) {
            out.errLog = masked(QStringLiteral("Expeditia DPD %1 a fost creata, dar nu a fost inregistrata: %2.")
                                    .arg(shipment, withoutFinalStop(firstLine(e.message()))));
            return out;
        }
        // With an unreadable parcel list only the awb row was written, so the status stays "error"
        // while value holds the shipment number.
        if (!readable) {
            out.errLog = QStringLiteral("Expeditia DPD %1 a fost creata, dar nu a fost inregistrata: lista coletelor din raspuns "
                                        "nu poate fi citita (s-a scris doar randul din awb).")
                             .arg(shipment);
            return out;
        }
        out.status = QStringLiteral("ok");
        return out;
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

// The code takes an empty JSON object as success, and only then deletes the awb_colete rows for
// nrColet, in a transaction of their own; the awb row is not touched here.
DpdOutcome DpdClient::cancelShipment(const QString& nrColet) {
    try {
        DpdOutcome out;
        out.status = QStringLiteral("error");
        const QByteArray body = send(cancelRequest(nrColet), false).body;
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        // An answer that is not an object is reported in the outcome rather than thrown.
        if (!root.isObject()) {
            out.errLog = masked(dpdMessage(QStringLiteral("raspunsul nu este un obiect JSON"), body));
            return out;
        }
        if (root.size() == 0) {
            Transaction t(m_connection);
            SqlCommand cmd(&m_connection, {QStringLiteral("delete from awb_colete"),
                                           QStringLiteral("where firma_curier = :pfirma"),
                                           QStringLiteral("  and awb = :pawb")});
            cmd.setParam(QStringLiteral("pfirma"), kFirma);
            cmd.setParam(QStringLiteral("pawb"), nrColet);
            cmd.exec();
            t.commit();
            out.status = QStringLiteral("ok");
            return out;
        }
        if (root.nameAt(0) == QLatin1String("error")) {
            const QString text = errorObjectText(root);
            out.errLog = masked(text.isEmpty() ? dpdMessage(QStringLiteral("obiectul de eroare nu are textul erorii"), body) : text);
            return out;
        }
        // An object whose first member is not "error" counts neither as success nor as a DPD
        // error, and comes back with status "stare necunoscuta".
        out.status = QStringLiteral("stare necunoscuta");
        out.errLog = QStringLiteral("eroare necunoscuta");
        return out;
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

// The outcome status is DPD's own status text, not limited to "ok" or "error", and errlog, which
// may be a string, a number or null, is returned masked. Only with status "ok" must a parcel count
// be present: "parcels": 12 gives the value "Au fost transferate 12 colete".
DpdOutcome DpdClient::sendData() {
    try {
        DpdOutcome out;
        const QByteArray body = send(dataSendRequest(), false).body;
        const JsonDocument doc = JsonDocument::parse(body);
        const JsonValue root = doc.root();
        // Members are looked up by name here, unlike in the creation and cancel answers, so their
        // order in the answer does not matter.
        const JsonValue status = root.member(QStringLiteral("status"));
        const JsonValue errlog = root.member(QStringLiteral("errlog"));
        auto unexpected = [&](const QString& reason) {
            out.status = QStringLiteral("error");
            out.errLog = masked(dpdMessage(reason, body));
            return out;
        };
        if (!root.isObject()) return unexpected(QStringLiteral("raspunsul nu este un obiect JSON"));
        if (!isScalarText(status)) return unexpected(QStringLiteral("raspunsul nu are starea (status)"));
        if (!(errlog.isString() || errlog.isNull() || errlog.isNumber()))
            return unexpected(QStringLiteral("raspunsul nu are textul erorii (errlog)"));
        if (status.text() == QLatin1String("ok")) {
            const JsonValue parcels = root.member(QStringLiteral("parcels"));
            if (!isScalarText(parcels)) return unexpected(QStringLiteral("raspunsul nu are numarul coletelor (parcels)"));
            out.value = QStringLiteral("Au fost transferate ") + parcels.text() + QStringLiteral(" colete");
        }
        out.status = status.text();
        out.errLog = masked(errlog.text());
        return out;
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

// Width checks stop an oversize value before DPD is asked. The pickup number goes into waybill
// before it is recorded, so the caller holds it even when the insert fails; that failure is
// rethrown as a DbError naming the number and keeping the SQL state. The awb row has the flux
// "aducere" and a typed null tip_awb.
void DpdClient::orderPickup(const DpdPickupArgs& a, QString& waybill) {
    try {
        checkAwbWidths(m_connection,
                       {{QStringLiteral("tipDoc"), QStringLiteral("tip_doc"), a.tipDoc},
                        {QStringLiteral("nrDoc"), QStringLiteral("nr_doc"), a.nrDoc},
                        {QStringLiteral("clientDen"), QStringLiteral("loc_emitere_awb"), a.clientDen}},
                       QStringLiteral("comanda de ridicare nu a fost trimisa"));
        const QByteArray body = send(pickupRequest(a), false).body;
        const QString number = pickupWaybill(body);
        // An answer without a number is treated as a refusal and shown to the operator with an
        // excerpt of it.
        if (number.isEmpty()) throw OperatorError(QStringLiteral("Mesaj de la DPD:\r") + answerExcerpt(body));
        waybill = number;
        try {
            Transaction t(m_connection);
            insertAwb(m_connection, number, a.dataDoc, a.tipDoc, a.nrDoc, QStringLiteral("aducere"),
                      QVariant(QMetaType::fromType<QString>()), a.clientDen);
            t.commit();
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Ridicarea DPD %1 a fost comandata, dar nu a fost inregistrata: %2.")
                              .arg(number, withoutFinalStop(firstLine(e.message()))),
                          e.sqlState());
        }
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

// The parcel list is checked first because it is placed in the query as given. A body starting
// with "%PDF-" is returned as the label, a JSON body is shown as DPD's message, and anything else
// is reported as not being a PDF label.
QByteArray DpdClient::label(const QString& nrColet) {
    try {
        checkParcelNumbers(nrColet);
        const QByteArray body = send(labelRequest(nrColet), false).body;
        if (body.startsWith("%PDF-")) return body;
        if (body.startsWith('{')) throw OperatorError(answerExcerpt(body));
        throw OperatorError(dpdMessage(QStringLiteral("raspunsul nu este o eticheta PDF"), body));
    } catch (...) {
        rethrowMasked({m_account.user_pass});
    }
}

} // namespace fl::couriers
