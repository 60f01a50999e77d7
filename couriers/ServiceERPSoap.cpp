/*
 * Calls three export operations of a SOAP 1.2 service and turns each response into an Export_.
 * Every operation goes through call(), which sends the same five parameters and hands the response
 * to exportOf(). readAnswer() reads a given answer with a freshly configured client, so live calls
 * and stored answers are read the same way. configure() has to be applied to any client before it
 * is used.
 */
#include "ServiceERPSoap.h"

namespace fl {

namespace {

// The dataSet element is kept as raw XML, so its schema and diffgram reach the caller unchanged.
void configure(fl::SoapClient& c) {
    c.setVersion(fl::SoapClient::Version::Soap12);
    c.setActionPrefix(ServiceERPSoap::kNamespace);
    c.setQualifiedParts(true);
    c.keepRaw({QStringLiteral("dataSet")});
}

// The result element is named after the operation plus "Result", for example GETErpInvoiceResult.
// A missing or nil result gives nullopt.
std::optional<Export_> exportOf(const fl::SoapElement& response, const QString& operation) {
    const fl::SoapElement* result = response.child(operation + QStringLiteral("Result"));
    if (!result || result->nil) return std::nullopt;
    Export_ e;
    // A missing or unparsable isOK reads as false.
    e.isOK = fl::xs::toBool(result->textOf(QStringLiteral("isOK")).value_or(QString())).value_or(false);
    e.error = result->textOf(QStringLiteral("error"));
    if (const fl::SoapElement* ds = result->child(QStringLiteral("dataSet")); ds && !ds->nil) {
        // Only the raw bytes are stored here; the rows inside are not parsed.
        e.dataSet = fl::dataSet{ds->raw};
    }
    return e;
}

} // namespace

ServiceERPSoap::ServiceERPSoap() : m_client(kNamespace) { configure(m_client); }

std::optional<Export_> ServiceERPSoap::readAnswer(const QByteArray& answer, const QString& operation, int httpStatus) {
    fl::SoapClient reader(kNamespace);
    configure(reader);
    return exportOf(reader.read(answer, httpStatus), operation);
}

std::optional<Export_> ServiceERPSoap::call(const QString& operation, const QString& webUID, const QString& webPWD,
                                            const QDateTime& date_start, const QDateTime& date_stop, const QString& cod_agent) {
    const fl::SoapElement response =
        m_client.call(operation, {fl::SoapElement::value(QStringLiteral("webUID"), webUID), fl::SoapElement::value(QStringLiteral("webPWD"), webPWD),
                                  fl::SoapElement::value(QStringLiteral("date_start"), fl::xs::fromDateTime(date_start)),
                                  fl::SoapElement::value(QStringLiteral("date_stop"), fl::xs::fromDateTime(date_stop)),
                                  fl::SoapElement::value(QStringLiteral("cod_agent"), cod_agent)});
    return exportOf(response, operation);
}

std::optional<Export_> ServiceERPSoap::GETErpZReport(const QString& u, const QString& p, const QDateTime& s, const QDateTime& e,
                                                     const QString& a) {
    return call(QStringLiteral("GETErpZReport"), u, p, s, e, a);
}
std::optional<Export_> ServiceERPSoap::GETErpInvoice(const QString& u, const QString& p, const QDateTime& s, const QDateTime& e,
                                                     const QString& a) {
    return call(QStringLiteral("GETErpInvoice"), u, p, s, e, a);
}
std::optional<Export_> ServiceERPSoap::GETErpReceipts(const QString& u, const QString& p, const QDateTime& s, const QDateTime& e,
                                                      const QString& a) {
    return call(QStringLiteral("GETErpReceipts"), u, p, s, e, a);
}

} // namespace fl
