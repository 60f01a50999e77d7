/*
 * Builds the RPC/encoded SOAP requests of Tina's import service and reads its answers. The helpers
 * wrap each value in an element with an explicit xsi type. The toSoap overloads turn each request
 * struct into an ns1-typed record whose fields keep the order listed, and invoices wraps an
 * invoice list as a typed array. Each operation hands its parts to call, which keeps only
 * errorCode and message from the answer.
 */
#include "TinaImport.h"

namespace fl {

namespace {

using fl::SoapElement;

SoapElement str(const char* name, const QString& v) { return SoapElement::typed(QString::fromLatin1(name), v, QStringLiteral("xsd:string")); }
// An invalid date, such as a null due date read from the database, goes out as a nil element of
// type xsd:date instead of as text.
SoapElement date(const char* name, const QDate& d) {
    return d.isValid() ? SoapElement::typed(QString::fromLatin1(name), fl::xs::fromDate(d), QStringLiteral("xsd:date"))
                       : SoapElement::nilled(QString::fromLatin1(name), QStringLiteral("xsd:date"));
}
// Amounts are written by fl::xs::fromDecimal but declared as xsd:double.
SoapElement dbl(const char* name, const Decimal& v) {
    return SoapElement::typed(QString::fromLatin1(name), fl::xs::fromDecimal(v), QStringLiteral("xsd:double"));
}
// Used for the receipt docNumber and for each invoice's tinaId.
SoapElement lng(const char* name, qint64 v) { return SoapElement::typed(QString::fromLatin1(name), QString::number(v), QStringLiteral("xsd:long")); }
// A record has no text of its own, its fields as children in the given order, and the xsi type
// ns1:<type>. The element name and the type can differ, e.g. an array item named item of type
// ns1:clInvoice.
SoapElement rec(const char* name, const char* type, QList<SoapElement> fields) {
    SoapElement e(QString::fromLatin1(name), {}, std::move(fields));
    e.xsiType = QStringLiteral("ns1:") + QString::fromLatin1(type);
    return e;
}

// The credentials are the first part of every call; TinaDocumentSender's traffic log masks the
// password element.
SoapElement toSoap(const auth& a) { return rec("auth", "auth", {str("username", a.username), str("password", a.password)}); }

SoapElement toSoap(const incDocInfo& d) {
    return rec("incDocInfo", "incDocInfo",
               {str("documentId", d.documentId), str("docType", d.docType), lng("docNumber", d.docNumber),
                str("docSeries", d.docSeries), date("docDate", d.docDate), str("currency", d.currency), dbl("value", d.value),
                str("bankAccount", d.bankAccount), str("explanations", d.explanations), str("comments", d.comments)});
}

// Unlike incDocInfo, docNumber is a string here and there is no docSeries.
SoapElement toSoap(const plDocInfo& d) {
    return rec("plDocInfo", "plDocInfo",
               {str("documentId", d.documentId), str("docType", d.docType), str("docNumber", d.docNumber),
                date("docDate", d.docDate), str("currency", d.currency), dbl("value", d.value), str("bankAccount", d.bankAccount),
                str("explanations", d.explanations), str("comments", d.comments)});
}

SoapElement toSoap(const clientInfo& c) {
    return rec("clientInfo", "clientInfo",
               {str("clientType", c.clientType), str("firstName", c.firstName), str("lastName", c.lastName), str("PNC", c.PNC),
                str("alias", c.alias), str("company", c.company), str("prefix", c.prefix), str("suffix", c.suffix),
                str("address", c.address), str("zipCode", c.zipCode), str("fiscalCode", c.fiscalCode), str("regNo", c.regNo),
                str("bankAccount", c.bankAccount)});
}

// The supplier carries no clientType, names or PNC, only the company fields.
SoapElement toSoap(const supplierInfo& s) {
    return rec("supplierInfo", "supplierInfo",
               {str("alias", s.alias), str("company", s.company), str("prefix", s.prefix), str("suffix", s.suffix),
                str("address", s.address), str("zipCode", s.zipCode), str("fiscalCode", s.fiscalCode), str("regNo", s.regNo),
                str("bankAccount", s.bankAccount)});
}

SoapElement invoices(const char* name, const char* type, const QList<tinaInvoice>& list) {
    QList<SoapElement> items;
    for (const tinaInvoice& i : list)
        items << rec("item", type,
                     {lng("tinaId", i.tinaId), str("number", i.number), date("date", i.date), date("dueDate", i.dueDate),
                      dbl("totalValue", i.totalValue), str("currency", i.currency)});
    // The array is declared with the element type the caller names, ns1:clInvoice or
    // ns1:fnInvoice.
    return SoapElement::array(QString::fromLatin1(name), QStringLiteral("ns1:") + QString::fromLatin1(type), items);
}

} // namespace

// RPC/encoded style, with each action formed as the namespace, then '#', then the operation.
QUV_TINA_ImportPortType::QUV_TINA_ImportPortType() : m_client(TinaImport::kNamespace) {
    m_client.setStyle(fl::SoapClient::Style::RpcEncoded);
    m_client.setActionPrefix(TinaImport::kNamespace + QLatin1Char('#'));
    m_client.timeouts() = {30000, 120000};
}

response QUV_TINA_ImportPortType::call(const QString& operation, const QList<fl::SoapElement>& parts) {
    const fl::SoapElement answer = m_client.call(operation, parts);
    // RPC: the result is the wrapper's first part, whatever its name
    response r;
    // A wrapper with no child gives a response with neither field set, which
    // TinaDocumentSender::sendOne reports as a missing errorCode.
    if (answer.children.isEmpty()) return r;
    const fl::SoapElement& result = answer.children.first();
    r.errorCode = result.textOf(QStringLiteral("errorCode"));
    r.message = result.textOf(QStringLiteral("message"));
    return r;
}

response QUV_TINA_ImportPortType::docIncasareInsert(const auth& a, const incDocInfo& doc, const clientInfo& client,
                                                    const QList<clInvoice>& list) {
    // Parts go in this order: credentials, document, party, invoice array.
    return call(QStringLiteral("docIncasareInsert"), {toSoap(a), toSoap(doc), toSoap(client), invoices("clInvoices", "clInvoice", list)});
}

response QUV_TINA_ImportPortType::docPlataInsert(const auth& a, const plDocInfo& doc, const supplierInfo& supplier,
                                                 const QList<fnInvoice>& list) {
    return call(QStringLiteral("docPlataInsert"), {toSoap(a), toSoap(doc), toSoap(supplier), invoices("fnInvoices", "fnInvoice", list)});
}

// A cancel sends only the credentials and the document id; sendOne uses it when a message has no
// invoices.
response QUV_TINA_ImportPortType::docIncasareCancel(const auth& a, const QString& documentId) {
    return call(QStringLiteral("docIncasareCancel"), {toSoap(a), str("documentId", documentId)});
}

response QUV_TINA_ImportPortType::docPlataCancel(const auth& a, const QString& documentId) {
    return call(QStringLiteral("docPlataCancel"), {toSoap(a), str("documentId", documentId)});
}

} // namespace fl
