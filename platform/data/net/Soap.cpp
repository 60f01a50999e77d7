#include "Soap.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace fl {

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoap12Ns = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

void writeElement(QXmlStreamWriter& w, const SoapElement& e) {
    if (e.children.isEmpty()) {
        w.writeTextElement(e.name, e.text);
        return;
    }
    w.writeStartElement(e.name);
    for (const SoapElement& c : e.children) writeElement(w, c);
    w.writeEndElement();
}

// Reads the element the reader stands on (its start tag already read), namespaces dropped.
SoapElement readElement(QXmlStreamReader& r) {
    SoapElement e;
    e.name = r.name().toString();
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) e.children.append(readElement(r));
        else if (r.isCharacters()) e.text += r.text();
        else if (r.isEndElement()) break;
    }
    if (!e.children.isEmpty()) e.text.clear();  // whitespace between children
    return e;
}

QString describeStatus(int status) {
    return status ? QStringLiteral(" (HTTP %1)").arg(status) : QString();
}

} // namespace

const SoapElement* SoapElement::child(const QString& childName) const {
    for (const SoapElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

QByteArray SoapClient::envelope(const QString& operation, const QList<SoapElement>& parts) const {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnvelopeNs, QStringLiteral("SOAP-ENV"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    w.writeNamespace(m_namespace, QStringLiteral("ns1"));
    w.writeStartElement(m_namespace, operation);
    for (const SoapElement& p : parts) writeElement(w, p);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

SoapElement SoapClient::readAnswer(const QByteArray& xml, int httpStatus) {
    QXmlStreamReader r(xml);
    bool inEnvelope = false, inBody = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const QStringView ns = r.namespaceUri();
        const bool soapNs = ns == kEnvelopeNs || ns == kSoap12Ns;
        if (!inEnvelope) {
            if (!soapNs || r.name() != QLatin1String("Envelope")) break;
            inEnvelope = true;
        } else if (!inBody) {
            if (soapNs && r.name() == QLatin1String("Body")) inBody = true;
            else r.skipCurrentElement();  // a header
        } else {
            SoapElement e = readElement(r);
            if (r.hasError()) break;
            if (soapNs && e.name == QLatin1String("Fault")) {
                // 1.1: faultcode/faultstring/detail; 1.2: Code/Reason/Detail
                QString code, text;
                const SoapElement* detail = nullptr;
                for (const SoapElement& c : e.children) {
                    if (c.name == QLatin1String("faultcode")) code = c.text;
                    else if (c.name == QLatin1String("faultstring")) text = c.text;
                    else if (c.name == QLatin1String("Code") && c.child(QStringLiteral("Value")))
                        code = c.child(QStringLiteral("Value"))->text;
                    else if (c.name == QLatin1String("Reason") && c.child(QStringLiteral("Text")))
                        text = c.child(QStringLiteral("Text"))->text;
                    else if (c.name == QLatin1String("detail") || c.name == QLatin1String("Detail")) detail = &c;
                }
                if (detail)
                    for (const SoapElement& d : detail->children)
                        if (const SoapElement* m = d.child(QStringLiteral("message")); m && !m->text.isEmpty()) {
                            text = m->text;
                            break;
                        }
                if (text.isEmpty()) text = QStringLiteral("Serviciul a raspuns cu o eroare fara mesaj (%1).").arg(code);
                throw SoapFault(text, code);
            }
            if (httpStatus >= 300)
                throw NetError(QStringLiteral("Serviciul a raspuns cu o eroare%1.").arg(describeStatus(httpStatus)),
                               httpStatus);
            return e;
        }
    }
    throw NetError(QStringLiteral("Raspunsul serviciului nu este un mesaj SOAP%1.").arg(describeStatus(httpStatus)),
                   httpStatus);
}

SoapElement SoapClient::call(const QString& operation, const QList<SoapElement>& parts) const {
    HttpRequest req;
    req.url = m_address;
    req.method = "POST";
    req.headers = {{"Content-Type", "text/xml; charset=UTF-8"}, {"SOAPAction", "\"\""}};
    req.body = envelope(operation, parts);
    req.timeouts = m_timeouts;
    const HttpResponse resp = httpSend(req);
    return readAnswer(resp.body, resp.status);
}

} // namespace fl
