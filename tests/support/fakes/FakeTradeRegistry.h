#pragma once
// Answers of the trade registry's services: the query service (document/literal, every result in
// "return", typed faults) and the two RPC/encoded lookups (Axis style, optionally by multiRef).
#include "FakeSoapPeer.h"

namespace fltest {

inline SoapReply registryAnswer(const QByteArray& ns, const QByteArray& operation, const QByteArray& returnInner, bool withReturn = true) {
    return {200, "text/xml; charset=utf-8",
            soap11Envelope("<ns2:" + operation + "Response xmlns:ns2=\"" + ns + "\">" +
                           (withReturn ? "<return>" + returnInner + "</return>" : QByteArray()) + "</ns2:" + operation + "Response>"),
            0};
}

inline SoapReply registryFault(const QByteArray& ns, const QByteArray& kind, const QByteArray& fields = {}) {
    return soap11Fault(kind, "<ns2:" + kind + " xmlns:ns2=\"" + ns + "\">" + fields + "</ns2:" + kind + ">");
}

// An Axis RPC answer: the result part named after the operation ("getCuiInfoReturn"), inline or
// through a multiRef.
inline SoapReply lookupAnswer(const QByteArray& ns, const QByteArray& operation, const QByteArray& value, bool multiRef = false) {
    const QByteArray part = operation + "Return";
    const QByteArray body =
        "<ns1:" + operation + "Response soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns1=\"" + ns + "\">" +
        (multiRef ? "<" + part + " href=\"#id0\"/>" : "<" + part + " xsi:type=\"xsd:string\">" + value + "</" + part + ">") + "</ns1:" +
        operation + "Response>" +
        (multiRef ? "<multiRef id=\"id0\" soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                    "xsi:type=\"xsd:string\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">" + value + "</multiRef>"
                  : QByteArray());
    return {200, "text/xml; charset=utf-8", soap11Envelope(body), 0};
}

} // namespace fltest
