#pragma once
// NemoExpres's JSON interface for one account (user_pass is the API key): the waybill, its
// deletion and status, and the label's address. Requests are form posts of one field "data"
// holding JSON; nothing is written to the database; no text it produces holds the key.
#include "couriers/ServiceSettings.h"
#include "platform/data/net/Http.h"

#include <QString>
#include <QUrl>

namespace fl::couriers {

struct NemoExpresWaybill {
    QString recipient, contact_person;
    int postal_code = 0;
    QString address, phone, email, service_type;
    int envelope_nr = 0, package_nr = 0, pallet_nr = 0, weight = 0, volume = 0;
    QString payer, cash_on_delivery_type;
    double cash_on_delivery = 0;
    QString bank, iban;
    double declared_value = 0;
    QString content, special_conditions, observations, extra_1, extra_2;
};

class NemoExpresClient {
public:
    NemoExpresClient(ServiceAccount account, HttpTimeouts timeouts);

    // An amount as NemoExpres reads it: "." and two decimals, rounded half away from zero from
    // the value's shortest decimal form (12.345 -> "12.35").
    static QString amountText(double value);
    // The waybill array, one object with every member a JSON string, in the service's order.
    static QByteArray waybillJson(const NemoExpresWaybill& w);
    // [{"awb":"<nr>"}]
    static QByteArray awbJson(const QString& awb);

    HttpRequest createRequest(const NemoExpresWaybill& w) const;
    HttpRequest deleteRequest(const QString& awb) const;
    HttpRequest statusRequest(const QString& awb) const;
    // The label's address: no key in it.
    QUrl labelAddress(const QString& awb) const;

    // The new waybill's number; a refusal or an unexpected answer throws.
    QString createWaybill(const NemoExpresWaybill& w);
    // The waybill's status after the deletion.
    QString deleteWaybill(const QString& awb);
    void waybillStatus(const QString& awb, QString& status, QString& date);

private:
    HttpRequest newPost(const QUrl& url, const QByteArray& json) const;
    // Sends; the body of a 2xx answer.
    QByteArray send(const HttpRequest& request) const;

    ServiceAccount m_account;
    HttpTimeouts m_timeouts;
};

} // namespace fl::couriers
