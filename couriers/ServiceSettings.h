#pragma once
// The accounts at couriers and at the logistics partner (firma_servicii_web), read for one call.
// Every lookup is bound, names its columns and runs on the connection given (the main one); a
// lookup that finds no usable row is refused before any request goes out.
#include "platform/data/OperatorError.h"

#include <QString>
#include <QUrl>

namespace fl {
class Connection;
}

namespace fl::couriers {

// A settings row that cannot serve the call. The message names firm and account, never the
// password.
class SettingsError : public OperatorError {
public:
    using OperatorError::OperatorError;
};

struct ServiceAccount {
    QString firma;
    QString client_id;
    QString client_den;
    QString user_name;
    QString user_pass;  // never into a message, a log or a grid
    QString adresa_ip;
    QString protocol_transmisie;
    QString id_eu;
    QString nume_eu;
    QString magazie;

    // protocol_transmisie + "://" + adresa_ip + path
    QString address(const QString& path = {}) const;
    QUrl url(const QString& path = {}) const { return QUrl(address(path)); }
};

// The row of a firm and account (client_den), for the services reached over HTTP or SOAP: exactly
// one row, with a host and a scheme of http or https.
ServiceAccount accountFor(Connection& connection, const QString& firma, const QString& clientDen);
// The logistics partner's row for a warehouse (the first by client_id), with host, user and
// password filled.
ServiceAccount accountForWarehouse(Connection& connection, const QString& magazie);
// A firm's first row by client_id, with host, user and password filled.
ServiceAccount firstAccountOf(Connection& connection, const QString& firma);

// The refusals, as the operator reads them.
QString noSettingsMessage(const QString& firma, const QString& clientDen);

} // namespace fl::couriers
