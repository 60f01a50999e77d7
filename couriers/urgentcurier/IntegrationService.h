#pragma once
// UrgentCurier's SOAP service (IntegrationServiceSoap): document/literal SOAP 1.2 in the namespace
// "UrgentCurier", the action "UrgentCurier/" + the operation, every member qualified. Its
// remotable types and its 22 operations are data (SoapTypes.h); every operation takes the token
// LoginUser returned (LoginUser itself the login).
#include "platform/data/net/SoapTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace fl::couriers::urgentcurier {

inline const QString kNamespace = QStringLiteral("UrgentCurier");

// Every remotable type by its XML name ("Awb", "ArrayOfArrayOfPackage"); nullptr when unknown.
const SoapType* remotableType(const QString& name);
QStringList remotableTypeNames();
// The operations in the interface's order.
const QList<SoapOperation>& operations();
const SoapOperation& operation(const QString& name);

class IntegrationServiceSoap {
public:
    IntegrationServiceSoap(const QUrl& address, const HttpTimeouts& timeouts);

    SoapClient& client() { return m_client; }
    // One operation with its parts; its result (unset when the answer has none).
    SoapValue call(const QString& operation, const SoapValue& parts) const;

    QString LoginUser(const QString& Username, const QString& Password) const;
    bool CheckToken(const QString& Token) const;
    SoapValue GetCountries(const QString& Token) const;
    SoapValue GetCounties(const QString& Token, std::optional<int> CountryId, const QString& CountryName) const;
    SoapValue GetLocalities(const QString& Token, std::optional<int> CountyId, const QString& CountyName,
                            std::optional<int> CountryId, const QString& CountryName) const;
    SoapValue GetLocalityDetails(const QString& Token, const QString& CountyName, const QString& LocalityName) const;
    SoapValue GetStreets(const QString& Token, std::optional<int> LocalityId) const;
    SoapValue GetPickupLocations(const QString& Token) const;
    // `shipment` holds the members after Token, by their names (FromLocalityId ... PriceTableId).
    SoapValue CalculateShipping(const QString& Token, const SoapValue& shipment) const;
    SoapValue GetPriceTables(const QString& Token) const;
    QString NewAwb(const QString& Token, const SoapValue& Awb) const;
    QString NewAwbPickup(const QString& Token, const SoapValue& Awb, const QDateTime& PickupStartDate,
                         const QDateTime& PickupEndDate) const;
    bool DeleteAwb(const QString& Token, const QStringList& BarCodes) const;
    int SendOrder(const QString& Token, std::optional<int> LocationId, const QDateTime& PickupStartDate,
                  const QDateTime& PickupEndDate) const;
    QByteArray PrintLabels(const QString& Token, const QStringList& BarCodes) const;
    QByteArray PrintSummary(const QString& Token, int OrderId) const;
    SoapValue GetCurrentOrder(const QString& Token, std::optional<int> LocationId) const;
    SoapValue GetCurrentOrders(const QString& Token) const;
    SoapValue GetOrderHistory(const QString& Token, int ItemsPerPage, int PageNumber, std::optional<int> LocationId) const;
    SoapValue GetAwbsByOrderId(const QString& Token, int OrderId) const;
    SoapValue GetAwbByBarcode(const QString& Token, const QString& BarCode) const;
    SoapValue GetAwbTrace(const QString& Token, const QStringList& BarCodes) const;

private:
    SoapClient m_client;
};

} // namespace fl::couriers::urgentcurier
