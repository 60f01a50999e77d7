#pragma once
// The courier Memex's SOAP service on loopback, as an ASMX service answers: SOAP 1.2 only (a 1.1
// envelope is refused with 415), the action in the content type must be the namespace followed by
// the operation (else a 1.2 fault), and of the request it reads only the elements in its own
// namespace, as .NET's reader does. It records every request's bytes and its parsed view, and
// answers each operation with what the test chose: a result, a 1.2 fault with 500, an HTML page
// with 503, or silence.
#include "FakeSoapPeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QXmlStreamReader>
#include <httplib.h>
#include <atomic>
#include <optional>
#include <thread>

namespace fltest {

class FakeMemex {
public:
    // An element of the request in the service's namespace: its local name, its text, xsi:nil, and
    // its children in that namespace, in order.
    struct Node {
        QString name;
        QString text;
        bool nil = false;
        QList<Node> children;
        const Node* child(const QString& n) const {
            for (const Node& c : children)
                if (c.name == n) return &c;
            return nullptr;
        }
        QList<const Node*> all(const QString& n) const {
            QList<const Node*> out;
            for (const Node& c : children)
                if (c.name == n) out << &c;
            return out;
        }
        QStringList names() const {
            QStringList out;
            for (const Node& c : children) out << c.name;
            return out;
        }
        // The text of a path of children ("shipmentRequest/ShipTo/Name"); nullopt when absent.
        std::optional<QString> at(const QString& path) const {
            const Node* n = this;
            for (const QString& part : path.split(QLatin1Char('/'))) {
                n = n->child(part);
                if (!n) return std::nullopt;
            }
            return n->text;
        }
    };
    struct Call {
        QByteArray contentType;
        QByteArray body;
        QString operation;         // from the action; empty when refused before it
        std::optional<Node> input;  // the operation's element, when the envelope was read
    };

    explicit FakeMemex(const QString& ns = QStringLiteral("http://tempuri.org/")) : m_ns(ns) {
        m_server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeMemex() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    FakeMemex(const FakeMemex&) = delete;
    FakeMemex& operator=(const FakeMemex&) = delete;

    QString ns() const { return m_ns; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ServiceObject.asmx").arg(m_port); }

    // The standing answer to an operation.
    void answer(const QString& operation, const SoapReply& r) {
        QMutexLocker l(&m_mutex);
        m_answers.insert(operation, r);
    }
    QList<Call> calls() const {
        QMutexLocker l(&m_mutex);
        return m_calls;
    }
    void clear() {
        QMutexLocker l(&m_mutex);
        m_calls.clear();
        m_answers.clear();
    }

    // An operation's result, the members given as XML in the service's namespace.
    SoapReply result(const QString& operation, const QByteArray& members, int delayMs = 0) const {
        const QByteArray op = operation.toUtf8();
        return {200, "application/soap+xml; charset=utf-8",
                soap12Envelope("<" + op + "Response xmlns=\"" + m_ns.toUtf8() + "\"><" + op + "Result>" + members + "</" + op +
                               "Result></" + op + "Response>"),
                delayMs};
    }
    SoapReply created(const QByteArray& packageNo, int code = 0, const QByteArray& description = {}) const {
        QByteArray m = "<responseCode>" + QByteArray::number(code) + "</responseCode>";
        if (!description.isEmpty()) m += "<responseDescription>" + description + "</responseDescription>";
        if (!packageNo.isEmpty()) m += "<PackageNo>" + packageNo + "</PackageNo>";
        return result(QStringLiteral("CreateShipment"), m);
    }
    // GetLabel's result with these labels' bytes (base64 in MimeData), PDF each.
    SoapReply labels(const QList<QByteArray>& files, int code = 0, const QByteArray& description = {}) const {
        QByteArray m = "<responseCode>" + QByteArray::number(code) + "</responseCode>";
        if (!description.isEmpty()) m += "<responseDescription>" + description + "</responseDescription>";
        if (!files.isEmpty()) {
            m += "<LabelData>";
            int i = 0;
            for (const QByteArray& f : files)
                m += "<Label><ParcelID>P" + QByteArray::number(++i) + "</ParcelID><MimeFormat>PDF</MimeFormat><MimeData>" +
                     f.toBase64() + "</MimeData></Label>";
            m += "</LabelData>";
        }
        return result(QStringLiteral("GetLabel"), m);
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Call call;
        call.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        call.body = QByteArray::fromStdString(req.body);
        SoapReply r;
        if (!call.contentType.startsWith("application/soap+xml")) {
            r = {415, "text/plain", "Unsupported Media Type: only SOAP 1.2 (application/soap+xml) is served here.", 0};
        } else {
            const QByteArray prefix = "action=\"" + m_ns.toUtf8();
            const qsizetype at = call.contentType.indexOf(prefix);
            const qsizetype end = at < 0 ? -1 : call.contentType.indexOf('"', at + prefix.size());
            if (end > 0) call.operation = QString::fromUtf8(call.contentType.mid(at + prefix.size(), end - at - prefix.size()));
            call.input = read(call.body);
            QMutexLocker l(&m_mutex);
            if (!call.input || call.operation.isEmpty() || call.input->name != call.operation || !m_answers.contains(call.operation))
                r = soap12Fault("Server did not recognize the value of HTTP Header SOAPAction: " + call.contentType);
            else
                r = m_answers.value(call.operation);
        }
        {
            QMutexLocker l(&m_mutex);
            m_calls.append(call);
        }
        for (int waited = 0; waited < r.delayMs && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = r.status;
        res.set_content(r.body.toStdString(), r.contentType.toStdString());
    }

    // The body's first element, if the envelope is SOAP 1.2; only elements in the namespace.
    std::optional<Node> read(const QByteArray& xml) const {
        QXmlStreamReader x(xml);
        const QString env = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        bool inBody = false;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.namespaceUri() == env) {
                if (x.name() == QLatin1String("Body")) inBody = true;
                continue;
            }
            if (!inBody || x.namespaceUri() != m_ns) return std::nullopt;
            return readNode(x, xsi);
        }
        return std::nullopt;
    }
    Node readNode(QXmlStreamReader& x, const QString& xsi) const {
        Node n;
        n.name = x.name().toString();
        n.nil = x.attributes().value(xsi, QStringLiteral("nil")) == QLatin1String("true");
        while (!x.atEnd()) {
            x.readNext();
            if (x.isCharacters()) n.text += x.text();
            else if (x.isEndElement()) break;
            else if (x.isStartElement()) {
                if (x.namespaceUri() == m_ns) n.children << readNode(x, xsi);
                else x.skipCurrentElement();
            }
        }
        if (!n.children.isEmpty()) n.text.clear();
        return n;
    }

    QString m_ns;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    QHash<QString, SoapReply> m_answers;
    QList<Call> m_calls;
};

} // namespace fltest
