#pragma once
#include "Http.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace fl {

// One element of a SOAP message: a local name with either text or child elements, in order.
struct SoapElement {
    QString name;
    QString text;
    QList<SoapElement> children;

    static SoapElement value(const QString& name, const QString& text) { return {name, text, {}}; }
    SoapElement& add(const SoapElement& child) {
        children.append(child);
        return *this;
    }
    // The first child of that local name, or nullptr.
    const SoapElement* child(const QString& name) const;
};

// The service answered with a SOAP fault. message() is the fault's `message` detail when the
// service sent one, otherwise its fault string.
class SoapFault : public NetError {
public:
    SoapFault(const QString& message, const QString& faultCode) : NetError(message), m_faultCode(faultCode) {}
    QString faultCode() const { return m_faultCode; }

private:
    QString m_faultCode;
};

// A document/literal SOAP 1.1 client: the body holds one wrapper element named after the
// operation, in the service's namespace, whose parts are unqualified child elements. The
// SOAPAction header is empty. The address is used as it is, query included.
class SoapClient {
public:
    explicit SoapClient(const QString& targetNamespace) : m_namespace(targetNamespace) {}

    QString targetNamespace() const { return m_namespace; }
    void setAddress(const QUrl& url) { m_address = url; }
    QUrl address() const { return m_address; }
    // Time-outs stay on the client for every later call until someone changes them.
    HttpTimeouts& timeouts() { return m_timeouts; }
    const HttpTimeouts& timeouts() const { return m_timeouts; }

    // Sends the operation and returns the answer's wrapper element (its children are the
    // result parts). Throws SoapFault for a fault and NetError for anything else gone wrong.
    SoapElement call(const QString& operation, const QList<SoapElement>& parts) const;

    QByteArray envelope(const QString& operation, const QList<SoapElement>& parts) const;
    // Reads an answer: the body's first element, or throws as call() does.
    static SoapElement readAnswer(const QByteArray& xml, int httpStatus = 200);

private:
    QString m_namespace;
    QUrl m_address;
    HttpTimeouts m_timeouts;
};

} // namespace fl
