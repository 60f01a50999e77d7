#pragma once
// DPD's web interface for one account: the shipment with its waybill and parcel rows, its
// cancellation, the day's data send, the pick-up order and the parcel label. Every call is a
// request of its own (basic authentication on the first request, redirects only on the same
// server, the couriers' time-outs); no text it produces holds the account's password.
#include "couriers/ServiceSettings.h"
#include "platform/data/net/Forms.h"
#include "platform/data/net/Http.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace fl {
class Connection;
}

namespace fl::couriers {

struct DpdShipmentArgs {
    QString clientDen, name1, name2, street, city, country, pcode, email, phone, remark, weight, num_of_parcel, parcel_type,
        cod_amount, cod_purpose, hins_amount, hins_currency, hins_content, service_id;
    QDate dataDoc;
    QString tipDoc, nrDoc;
};

struct DpdPickupArgs {
    QString clientDen, partener, pcode, country, city, street, phone, email, info1, info2, rname, rpcode, rcity, rstreet;
    QDate dataDoc;
    QString tipDoc, nrDoc;
};

// What a procedure reports in its out arguments.
struct DpdOutcome {
    QString status;
    QString errLog;
    QString value;  // the shipment number, or the data send's message
};

class DpdClient {
public:
    DpdClient(ServiceAccount account, Connection& connection, HttpTimeouts timeouts);

    // The checks made before anything is read or sent (InputError); an empty name2 becomes name1
    // and the weight gets "." as its separator.
    static void checkShipment(DpdShipmentArgs& a);
    // Parcel numbers for a label: digits, several joined by ","; else InputError.
    static void checkParcelNumbers(const QString& nrColet);
    // Characters 1-40, 41-80, 81-120 and 121-160 of the partner's name.
    static QStringList nameSlices(const QString& partener);
    // The waybill in a pick-up answer: after "Reference" and one character, up to the first "="
    // or the line's end; empty when the answer is not of that form.
    static QString pickupWaybill(const QByteArray& answer);

    HttpRequest shipmentRequest(const DpdShipmentArgs& a) const;
    HttpRequest cancelRequest(const QString& nrColet) const;
    HttpRequest dataSendRequest() const;
    HttpRequest labelRequest(const QString& nrColet) const;
    HttpRequest pickupRequest(const DpdPickupArgs& a) const;

    // Creates the shipment and writes its awb and awb_colete rows in one transaction. The Part's
    // outcomes in `status`/`errLog`/`value` (the shipment number); an HTTP failure or an answer
    // neither "error" nor "id" throws.
    DpdOutcome createShipment(const DpdShipmentArgs& a);
    // Cancels; deletes the shipment's parcel rows only when DPD answered {}.
    DpdOutcome cancelShipment(const QString& nrColet);
    // The day's parcel data; `value` is the message on success.
    DpdOutcome sendData();
    // Orders the pick-up and writes its awb row; returns the waybill. Every failure throws with
    // the text for the box; `waybill` holds the number once DPD gave it.
    void orderPickup(const DpdPickupArgs& a, QString& waybill);
    // The label's PDF bytes; anything but a PDF throws.
    QByteArray label(const QString& nrColet);

    QString masked(const QString& text) const;

private:
    HttpRequest newGet(const QString& path, const FormFields& query) const;
    // Sends; a status other than 2xx throws NetError with DPD's error text when it sent one.
    HttpResponse send(const HttpRequest& request, bool creation) const;
    void writeShipmentRows(const DpdShipmentArgs& a, const QString& shipment, const QStringList& parcels);

    ServiceAccount m_account;
    Connection& m_connection;
    HttpTimeouts m_timeouts;
};

} // namespace fl::couriers
