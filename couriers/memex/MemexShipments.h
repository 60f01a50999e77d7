#pragma once
// What the Memex procedures check and build before anything is sent: the arguments read as the
// service's numbers, the settings row, the shipment request and the label request.
#include "couriers/ServiceSettings.h"
#include "platform/data/db/Decimal.h"
#include "platform/data/net/SoapTypes.h"

#include <QString>
#include <QStringList>

namespace fl {
class Connection;
}

namespace fl::couriers::memex {

// The arguments of CreateShipment, in the procedure's order.
struct ShipmentArguments {
    QString pServiceId, pShipToName, pShipToAddress, pShipToCity, pShipToPostCode, pShipToCountryCode, pShipToPerson,
        pShipToContact, pShipToEmail, pShipFromName, pShipFromAddress, pShipFromCity, pShipFromPostCode,
        pShipFromCountryCode, pShipFromPerson, pShipFromContact, pShipFromEmail, pParcelWeight, pParcelD, pParcelW, pParcelS,
        pNrParcels, pAmount, pInsuranceAmount, pContentDescription;
};

// A whole number from `min` to `max` written with digits only (a sign allowed); else InputError
// "Parametrul <name> ..." quoting the value.
int integerArgument(const QString& name, const QString& value, int min, int max);
// An xs:decimal in the C locale ("12", "-3", ".5", "2.50"); "2,5", "1e3", "" and blanks are refused
// as integerArgument refuses.
Decimal decimalArgument(const QString& name, const QString& value);

// The request of the arguments, checked all before anything else (InputError).
SoapValue shipmentRequest(const ShipmentArguments& a);
// The token of a settings row.
SoapValue authToken(const ServiceAccount& account);
// The label request of one package, PDF asked explicitly.
SoapValue labelRequest(const QString& awb);

// The Memex row of an account: exactly one, with adresa_ip a whole http or https address (the
// service's address as it stands; protocol_transmisie is not used). SettingsError otherwise.
ServiceAccount memexAccount(Connection& connection, const QString& clientDen);

// Response codes that mean success: the setting memex/success_codes, whole numbers separated by
// commas (default "0").
QList<int> successCodes();

// The request's text for the log: every Password element's text as "*****".
QByteArray maskedRequest(const QByteArray& request);

} // namespace fl::couriers::memex
