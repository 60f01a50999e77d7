#pragma once
// The courier Memex's SOAP service (ASMX, document/literal SOAP 1.2): its eleven operations and
// every type and enumeration they use, described once as data for the platform's one serialiser,
// and typed calls for the two operations the procedures use.
#include "platform/data/net/Soap.h"
#include "platform/data/net/SoapTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace fl::couriers::memex {

// The types, by their XML names ("ShipmentRequest", "ArrayOfParcel", "LabelImageFormat"); nullptr
// for a name the service does not declare.
const SoapType* type(const QString& name);
// Every type the service declares, records, arrays and enumerations.
QList<const SoapType*> types();
// The operations in the service's order (GetTracking first, GetPointsList last).
const QList<SoapOperation>& operations();
const SoapOperation& operation(const QString& name);

// The part of an answer the procedures read: the response code (0 when absent), its text, and
// the labels (MimeData bytes) with their formats.
struct Label {
    QString parcelId;
    QString mimeFormat;
    QByteArray mimeData;
};
struct CreateShipmentResponse {
    int responseCode = 0;
    QString responseDescription;
    std::optional<QString> packageNo;  // nullopt when absent or empty
    QList<Label> parcelData;
};
struct GetLabelResponse {
    int responseCode = 0;
    QString responseDescription;
    QList<Label> labelData;
};

class ServiceObjectSoap {
public:
    // The default target namespace, the SOAP framework's placeholder (setting memex/namespace).
    static inline const QString kDefaultNamespace = QStringLiteral("http://tempuri.org/");

    // SOAP 1.2, members qualified in `targetNamespace`, action = namespace + operation.
    ServiceObjectSoap(const QUrl& address, const QString& targetNamespace, const HttpTimeouts& timeouts);

    SoapClient& client() { return m_client; }

    // token: an AuthToken value; shipmentRequest: a ShipmentRequest value; getLabelRequest: a
    // GetLabelRequest value. A result the service did not send reads as an empty response.
    CreateShipmentResponse CreateShipment(const SoapValue& token, const SoapValue& shipmentRequest) const;
    GetLabelResponse GetLabel(const SoapValue& token, const SoapValue& getLabelRequest) const;

    // Any operation with its parts (token and its argument), the result as read.
    SoapValue call(const QString& operation, const SoapValue& parts) const;

private:
    SoapClient m_client;
};

} // namespace fl::couriers::memex
