#pragma once
// A loopback stand-in for the suite's report web service: it records every request and
// answers with a PDF in base64, a SOAP fault, or an unrelated page, after an optional delay.
#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <chrono>
#include <thread>

namespace fltest {

// What arrived: the request target, headers and the body's wrapper element read back.
struct ReceivedCall {
    QString target;
    QString soapAction;
    QString contentType;
    QByteArray body;
    // Set from every element at depth 3, so if Body has several children the last one wins.
    QString wrapperNamespace;
    QString operation;
    // parts in order: name -> its child fields "name=value" in order (or the text for a plain part)
    QList<QPair<QString, QStringList>> parts;

    // Gives the fields of the first part with this name. A missing name yields the single entry
    // "<missing>" instead of an empty list, so it can never equal an expected empty list.
    QStringList part(const QString& name) const {
        for (const auto& p : parts)
            if (p.first == name) return p.second;
        return {QStringLiteral("<missing>")};
    }
    // Names in arrival order with duplicates kept; a part in a namespace carries the "
    // (qualified)" suffix.
    QStringList partNames() const {
        QStringList n;
        for (const auto& p : parts) n << p.first;
        return n;
    }
};

class FakeReportService {
public:
    // Pdf sends the payload in base64, Version sends it unchanged inside the same response
    // element, Fault sends a SOAP fault with status 500, and Html sends status 502 with an HTML
    // page.
    enum class Mode { Pdf, Fault, Html, Version };

    // Registers the handler for POST on every path. The server binds before the thread starts, so
    // port() is valid as soon as the constructor returns.
    FakeReportService() {
        m_server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // a stop() before the loop runs would be lost, and the destructor would wait for ever
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops the loop and then joins it. This relies on the constructor's wait, which guarantees
    // the loop was already running.
    ~FakeReportService() {
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    // Host and port only, with no scheme.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    void answerPdf(const QByteArray& pdf) { set(Mode::Pdf, pdf); }
    void answerFault(const QString& message) { set(Mode::Fault, message.toUtf8()); }
    void answerHtml() { set(Mode::Html, {}); }
    void answerVersion(const QString& v) { set(Mode::Version, v.toUtf8()); }
    // Read by each handler at its start. The sleep comes after the call is recorded, so calls()
    // already shows a request whose answer is still delayed.
    void setDelayMs(int ms) {
        QMutexLocker l(&m_mutex);
        m_delayMs = ms;
    }

    // Returns a copy taken under the lock, so the handler thread can keep appending while a test
    // iterates.
    QList<ReceivedCall> calls() const {
        QMutexLocker l(&m_mutex);
        return m_calls;
    }
    ReceivedCall lastCall() const {
        QMutexLocker l(&m_mutex);
        // With no calls it returns a default ReceivedCall, whose operation and parts are empty.
        return m_calls.isEmpty() ? ReceivedCall{} : m_calls.last();
    }
    void clear() {
        QMutexLocker l(&m_mutex);
        m_calls.clear();
    }

    // Example: Envelope, Body, getX, p1 containing a=1 and b=2, then p2 containing the text x.
    // This gives operation getX, p1 -> ["a=1","b=2"] and p2 -> ["x"].
    static ReceivedCall read(const QByteArray& body) {
        ReceivedCall c;
        c.body = body;
        QXmlStreamReader r(body);
        int depth = 0;  // Envelope 1, Body 2, wrapper 3, part 4, field 5
        QString partName, fieldName, text;
        QStringList fields;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                ++depth;
                // Clearing at every start tag discards whitespace between tags, so only text after
                // the innermost open tag counts.
                text.clear();
                if (depth == 3) {
                    c.operation = r.name().toString();
                    c.wrapperNamespace = r.namespaceUri().toString();
                } else if (depth == 4) {
                    partName = r.name().toString();
                    fields.clear();
                    if (!r.namespaceUri().isEmpty()) partName += QStringLiteral(" (qualified)");
                } else if (depth == 5) {
                    fieldName = r.name().toString();
                }
            } else if (r.isCharacters()) {
                text += r.text();
            } else if (r.isEndElement()) {
                if (depth == 5) fields << fieldName + QLatin1Char('=') + text;
                else if (depth == 4) c.parts.append({partName, fields.isEmpty() ? QStringList{text} : fields});
                --depth;
            }
        }
        return c;
    }

private:
    // Mode and payload change under one lock, so a handler never pairs a new mode with an old
    // payload.
    void set(Mode m, const QByteArray& payload) {
        QMutexLocker l(&m_mutex);
        m_mode = m;
        m_payload = payload;
    }

    // Runs on httplib's worker threads. The call is recorded before any delay or answer.
    void handle(const httplib::Request& req, httplib::Response& res) {
        ReceivedCall c = read(QByteArray::fromStdString(req.body));
        c.target = QString::fromStdString(req.target);
        c.soapAction = QString::fromStdString(req.get_header_value("SOAPAction"));
        c.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
        Mode mode;
        QByteArray payload;
        int delay;
        {
            QMutexLocker l(&m_mutex);
            m_calls.append(c);
            mode = m_mode;
            payload = m_payload;
            delay = m_delayMs;
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const QByteArray head =
            "<?xml version='1.0' encoding='UTF-8'?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>";
        const QByteArray tail = "</S:Body></S:Envelope>";
        switch (mode) {
        case Mode::Pdf:
        case Mode::Version: {
            const QByteArray value = mode == Mode::Pdf ? payload.toBase64() : payload;
            // The response element echoes the request's operation: a call to getPdf is answered
            // with getPdfResponse.
            const QByteArray xml = head + "<ns2:" + c.operation.toUtf8() + "Response xmlns:ns2=\"http://quvWebReport/\"><return>" +
                                   value + "</return></ns2:" + c.operation.toUtf8() + "Response>" + tail;
            res.set_content(xml.toStdString(), "text/xml; charset=utf-8");
            break;
        }
        case Mode::Fault: {
            // The message is HTML-escaped, so characters such as & or < in the fault text keep the
            // XML well formed.
            const QByteArray xml = head + "<S:Fault><faultcode>S:Server</faultcode><faultstring>java.lang.Exception</faultstring>"
                                          "<detail><ns2:Exception xmlns:ns2=\"http://quvWebReport/\"><message>" +
                                   QString::fromUtf8(payload).toHtmlEscaped().toUtf8() + "</message></ns2:Exception></detail></S:Fault>" + tail;
            res.status = 500;
            res.set_content(xml.toStdString(), "text/xml; charset=utf-8");
            break;
        }
        case Mode::Html:
            res.status = 502;
            res.set_content("<html><body>Bad gateway</body></html>", "text/html");
            break;
        }
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    // Mutable so the const getters can lock it.
    mutable QMutex m_mutex;
    // m_calls, m_mode, m_payload and m_delayMs are read and written only under m_mutex.
    QList<ReceivedCall> m_calls;
    Mode m_mode = Mode::Pdf;
    // Until an answer method is called, every request gets Pdf mode with this payload.
    QByteArray m_payload = "%PDF-1.4 fake";
    int m_delayMs = 0;
};

} // namespace fltest
