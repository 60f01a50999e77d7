#pragma once
// Client of the cash-register vendor's export service (.NET, SOAP 1.2, document/literal in
// "http://tempuri.org/"): Z reports, invoices and receipts of a period. Offered to the suite; the
// records inside the returned data set belong to the vendor and are not read here.
#include "platform/data/net/Soap.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace fl {

// The serialized data set, kept whole as it came (its xs:schema and its diffgram, with the
// namespaces in scope): fl::readDataSetRows reads its rows.
struct dataSet {
    QByteArray schema;
};

// The XML type "Export".
struct Export_ {
    bool isOK = false;
    std::optional<QString> error;       // only when the service sent one
    std::optional<fl::dataSet> dataSet;  // nullopt when absent or nil
};

class ServiceERPSoap {
public:
    static inline const QString kNamespace = QStringLiteral("http://tempuri.org/");
    ServiceERPSoap();

    fl::SoapClient& client() { return m_client; }

    // nullopt when the answer holds no result.
    std::optional<Export_> GETErpZReport(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                         const QDateTime& date_stop, const QString& cod_agent);
    std::optional<Export_> GETErpInvoice(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                         const QDateTime& date_stop, const QString& cod_agent);
    std::optional<Export_> GETErpReceipts(const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                          const QDateTime& date_stop, const QString& cod_agent);

    // One operation's answer read into its result (what the operations do with what arrives).
    static std::optional<Export_> readAnswer(const QByteArray& answer, const QString& operation, int httpStatus = 200);

private:
    std::optional<Export_> call(const QString& operation, const QString& webUID, const QString& webPWD, const QDateTime& date_start,
                                const QDateTime& date_stop, const QString& cod_agent);
    fl::SoapClient m_client;
};

} // namespace fl
