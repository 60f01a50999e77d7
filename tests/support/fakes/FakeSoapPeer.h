#pragma once
// A loopback SOAP peer on 127.0.0.1: it records every request byte for byte and answers with
// the replies queued for it, one per request (the last one stays for later requests), after an
// optional delay. Over TLS it presents a certificate made for the run, signed by nobody.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>
#include <thread>

namespace fltest {

// A default SoapReply answers 200, XML content type, empty body, no delay.
struct SoapReply {
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    int delayMs = 0;
};

struct SoapRequest {
    QString target;
    // Kept as a list, so order and repeated names survive. header() returns the first match
    // ignoring case, and an empty array both when the header is absent and when its value is
    // empty.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
};

// Envelopes as the peers write them.
inline QByteArray soap11Envelope(const QByteArray& body, const QByteArray& encoding = "UTF-8",
                                 const QByteArray& extraNs = {}) {
    // The encoding only goes into the XML declaration; the body bytes are not converted. extraNs
    // is pasted directly into the Envelope start tag, so it must begin with a space, for example "
    // xmlns:ns=\"urn:x\"".
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" +
           extraNs + "><soapenv:Body>" + body + "</soapenv:Body></soapenv:Envelope>";
}
inline QByteArray soap12Envelope(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body>" + body + "</soap:Body></soap:Envelope>";
}
// faultString and detail are inserted unescaped. The detail element is left out entirely when
// detail is empty.
inline SoapReply soap11Fault(const QByteArray& faultString, const QByteArray& detail = {}) {
    return {500, "text/xml; charset=utf-8",
            soap11Envelope("<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>" + faultString +
                           "</faultstring>" + (detail.isEmpty() ? QByteArray() : "<detail>" + detail + "</detail>") +
                           "</soapenv:Fault>"),
            0};
}
// Uses the SOAP 1.2 content type and Reason/Text structure, with status 500.
inline SoapReply soap12Fault(const QByteArray& reason) {
    return {500, "application/soap+xml; charset=utf-8",
            soap12Envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                           "<soap:Text xml:lang=\"en\">" + reason + "</soap:Text></soap:Reason></soap:Fault>"),
            0};
}
// A non-XML error reply, for clients that must cope with an HTML page.
inline SoapReply html503() {
    return {503, "text/html", "<html><head><title>503</title></head><body>Service Unavailable</body></html>", 0};
}

class FakeSoapPeer {
public:
    // The certificate and key must exist before the SSLServer is constructed from them. The server
    // binds before the thread starts, so port() is valid as soon as the constructor returns.
    explicit FakeSoapPeer(bool tls = false) {
        if (tls) {
            makeCertificate();
            m_server = std::make_unique<httplib::SSLServer>(m_cert, m_key);
        } else {
            m_server = std::make_unique<httplib::Server>();
        }
        m_server->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // a stop() before the loop runs would be lost, and the destructor would wait for ever
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops and joins the server before freeing the OpenSSL objects it was built with.
    ~FakeSoapPeer() {
        m_server->stop();
        m_thread.join();
        if (m_cert) X509_free(m_cert);
        if (m_key) EVP_PKEY_free(m_key);
    }
    // The handler lambda and thread capture this, and the destructor frees the key and
    // certificate, so the peer cannot be copied.
    FakeSoapPeer(const FakeSoapPeer&) = delete;
    FakeSoapPeer& operator=(const FakeSoapPeer&) = delete;

    int port() const { return m_port; }
    QString url(const QString& path, bool tls = false) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port).arg(path);
    }

    // Drops any answers still queued.
    void reply(const SoapReply& r) {
        QMutexLocker l(&m_mutex);
        m_replies = {r};
    }
    // Example: reply(A) then queue(B) answers the first request with A and every later request
    // with B.
    void queue(const SoapReply& r) {
        QMutexLocker l(&m_mutex);
        m_replies.append(r);
    }
    QList<SoapRequest> requests() const {
        QMutexLocker l(&m_mutex);
        return m_requests;
    }
    // Clears only the recorded requests; queued answers stay.
    void clear() {
        QMutexLocker l(&m_mutex);
        m_requests.clear();
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        SoapRequest got;
        got.target = QString::fromStdString(req.target);
        got.body = QByteArray::fromStdString(req.body);
        for (const auto& h : req.headers) got.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
        SoapReply r;
        {
            QMutexLocker l(&m_mutex);
            m_requests.append(got);
            // With more than one answer queued the first is consumed; the last answer is reused
            // and never removed.
            if (!m_replies.isEmpty()) r = m_replies.size() > 1 ? m_replies.takeFirst() : m_replies.first();
        }
        // The sleep happens outside the lock, so a delayed answer does not block other requests
        // from being recorded.
        if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        res.status = r.status;
        res.set_content(r.body.toStdString(), r.contentType.toStdString());
    }

    void makeCertificate() {
        m_key = EVP_RSA_gen(2048);
        m_cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 3600);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(m_cert, name);
        X509_sign(m_cert, m_key, EVP_sha256());
    }

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    X509* m_cert = nullptr;
    EVP_PKEY* m_key = nullptr;
    mutable QMutex m_mutex;
    QList<SoapReply> m_replies;
    QList<SoapRequest> m_requests;
};

} // namespace fltest
