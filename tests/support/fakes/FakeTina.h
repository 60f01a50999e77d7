#pragma once
// Answers of the cash-management system's import service as its PHP plug-in writes them:
// RPC/encoded SOAP 1.1 in ISO-8859-1.
#include "FakeSoapPeer.h"

namespace fltest {

inline SoapReply tinaAnswer(const QByteArray& operation, const QByteArray& code, const QString& message) {
    const QByteArray codeXml = code.isNull() ? QByteArray() : "<errorCode xsi:type=\"xsd:string\">" + code + "</errorCode>";
    const QByteArray messageXml =
        message.isNull() ? QByteArray() : "<message xsi:type=\"xsd:string\">" + message.toHtmlEscaped().toLatin1() + "</message>";
    return {200, "text/xml; charset=ISO-8859-1",
            soap11Envelope("<ns1:" + operation + "Response xmlns:ns1=\"urn:QuvTinaImport\" "
                           "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><return xsi:type=\"tns:response\" "
                           "xmlns:tns=\"urn:QuvTinaImport\">" + codeXml + messageXml + "</return></ns1:" + operation + "Response>",
                           "ISO-8859-1"),
            0};
}

} // namespace fltest
