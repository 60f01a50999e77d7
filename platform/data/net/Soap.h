#pragma once
#include "Http.h"
#include "platform/data/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace fl {

// One element of a SOAP message: a local name with either text or child elements, in order.
// Children keep the order they were added in, which is the order a record declares its members.
struct SoapElement {
    QString name;
    QString text;
    QList<SoapElement> children;
    // xsi:nil="true": present but empty. An element that is left out is simply not in the list.
    bool nil = false;
    // RPC/encoded only: the xsi:type written on the element ("xsd:string", "ns1:clInvoice",
    // "SOAP-ENC:Array"); read back as the answer gave it.
    QString xsiType;
    // RPC/encoded arrays: the SOAP-ENC:arrayType ("ns1:clInvoice[2]"); the items are named "item".
    QString arrayType;
    // An element kept as it came: the whole element's XML, its in-scope namespaces declared on it
    // (see SoapClient::keepRaw). Written out as it stands when set.
    QByteArray raw;

    // RPC/encoded references of an answer (href="#id0" -> the multiRef with id="id0"); the reader
    // resolves them, so callers never see them.
    QString href;
    QString id;

    SoapElement() = default;
    SoapElement(QString n, QString t = {}, QList<SoapElement> c = {})
        : name(std::move(n)), text(std::move(t)), children(std::move(c)) {}

    static SoapElement value(const QString& name, const QString& text) { return SoapElement(name, text); }
    static SoapElement typed(const QString& name, const QString& text, const QString& xsiType) {
        SoapElement e(name, text);
        e.xsiType = xsiType;
        return e;
    }
    static SoapElement nilled(const QString& name, const QString& xsiType = {}) {
        SoapElement e(name);
        e.nil = true;
        e.xsiType = xsiType;
        return e;
    }
    // An encoded array of `items` (each renamed "item") of the record type `itemType` ("ns1:clInvoice").
    static SoapElement array(const QString& name, const QString& itemType, QList<SoapElement> items);
    SoapElement& add(const SoapElement& child) {
        children.append(child);
        return *this;
    }
    // The first child of that local name, or nullptr.
    const SoapElement* child(const QString& name) const;
    // The child's text; nullopt when the child is absent or nil.
    std::optional<QString> textOf(const QString& name) const;
};

// The XML Schema forms of simple values as the services read them: C locale, no exponent.
namespace xs {
QString fromDecimal(const Decimal& d);             // xs:double from a decimal: "-1234.5"
QString fromBool(bool b);                           // "true" / "false"
std::optional<bool> toBool(const QString& text);    // "true", "false", "1", "0"; else nullopt
QString fromDate(const QDate& d);                   // "2024-03-05"
QString fromDateTime(const QDateTime& dt);          // "2024-03-05T00:00:00+02:00", the value's own offset
// An xs:double as the services send it; nullopt for text that is not a finite number in C locale
// ("INF", "NaN", "1,5", "").
std::optional<double> toFiniteDouble(const QString& text);
} // namespace xs

// The service answered with a SOAP fault. message() is the fault's `message` detail when the
// service sent one, otherwise its fault string. A typed fault's detail element (the first child
// of detail/Detail: "InsufficientFundsException" with its fields) is kept whole.
class SoapFault : public NetError {
public:
    SoapFault(const QString& message, const QString& faultCode, SoapElement detail = {})
        : NetError(message), m_faultCode(faultCode), m_detail(std::move(detail)) {}
    QString faultCode() const { return m_faultCode; }
    const SoapElement& detail() const { return m_detail; }
    QString detailName() const { return m_detail.name; }

private:
    QString m_faultCode;
    SoapElement m_detail;
};

// What a client sends and receives, byte for byte, for a log. The request comes before it is sent:
// an observer that throws stops the call there, nothing is sent. The answer comes after any HTTP
// answer (a fault with 500, an HTML page with 503), before it is read; a transport failure or a
// time-out has none.
struct SoapTraffic {
    QString operation;
    bool request = true;
    QByteArray bytes;
    int httpStatus = 0;  // the answer's
};
using SoapObserver = std::function<void(const SoapTraffic&)>;

// A SOAP client of one service. By default document/literal SOAP 1.1: the body holds one wrapper
// element named after the operation, in the service's namespace, whose parts are unqualified
// child elements, and the SOAPAction header is empty. The address is used as it is, query included.
class SoapClient {
public:
    enum class Version { Soap11, Soap12 };
    enum class Style { DocumentLiteral, RpcEncoded };

    explicit SoapClient(const QString& targetNamespace) : m_namespace(targetNamespace) {}

    QString targetNamespace() const { return m_namespace; }
    void setTargetNamespace(const QString& ns) { m_namespace = ns; }
    void setAddress(const QUrl& url) { m_address = url; }
    QUrl address() const { return m_address; }
    // Time-outs stay on the client for every later call until someone changes them.
    HttpTimeouts& timeouts() { return m_timeouts; }
    const HttpTimeouts& timeouts() const { return m_timeouts; }

    void setVersion(Version v) { m_version = v; }
    Version version() const { return m_version; }
    void setStyle(Style s) { m_style = s; }
    Style style() const { return m_style; }
    // The action is this prefix followed by the operation ("urn:QuvTinaImport#", "http://tempuri.org/");
    // empty sends an empty action.
    void setActionPrefix(const QString& prefix) { m_actionPrefix = prefix; }
    QString action(const QString& operation) const;
    // The parts' elements, and everything under them, in the service's namespace (.NET services).
    void setQualifiedParts(bool q) { m_qualified = q; }
    // Answer elements of these local names are kept whole as raw XML (SoapElement::raw), not read.
    void keepRaw(const QStringList& localNames) { m_keepRaw = localNames; }
    void setObserver(SoapObserver observer) { m_observer = std::move(observer); }

    // Sends the operation and returns the answer's wrapper element (its children are the
    // result parts). Throws SoapFault for a fault and NetError for anything else gone wrong.
    SoapElement call(const QString& operation, const QList<SoapElement>& parts) const;

    // The same exchange, the answer's bytes handed back unread when the service answered with a 2xx
    // status (for callers that read large answers their own way); any other status is read as
    // call() reads it (a fault, an HTML page).
    QByteArray callRaw(const QString& operation, const QList<SoapElement>& parts) const;

    QByteArray envelope(const QString& operation, const QList<SoapElement>& parts) const;
    // Reads an answer: the body's first element (multiRef references resolved), or throws as call() does.
    SoapElement read(const QByteArray& xml, int httpStatus = 200) const;
    // The same with the default reading (nothing kept raw).
    static SoapElement readAnswer(const QByteArray& xml, int httpStatus = 200) { return SoapClient(QString()).read(xml, httpStatus); }

private:
    QString m_namespace;
    QUrl m_address;
    HttpTimeouts m_timeouts;
    Version m_version = Version::Soap11;
    Style m_style = Style::DocumentLiteral;
    QString m_actionPrefix;
    bool m_qualified = false;
    QStringList m_keepRaw;
    SoapObserver m_observer;
};

// For logs: the text of every element of these local names replaced by `mask`.
QByteArray maskSoapElements(const QByteArray& xml, const QStringList& localNames, const QByteArray& mask = "********");
// The message's text, decoded by its XML declaration (UTF-8 without one).
QString soapMessageText(const QByteArray& xml);

// The rows of a .NET data set (xs:schema, then diffgr:diffgram holding one element per row under
// its data-set element): each row its child elements in order, name -> text; an absent element is
// not in the row, an empty one is ''. An empty diffgram is zero rows. Throws NetError on bad XML.
struct DataSetRow {
    QList<QPair<QString, QString>> cells;
    // nullopt when the row has no such element.
    std::optional<QString> value(const QString& name) const;
};
QList<DataSetRow> readDataSetRows(const QByteArray& rawFragment);

} // namespace fl
