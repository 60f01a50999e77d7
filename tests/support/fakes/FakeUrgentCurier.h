/*
 * Checks, records and answers each SOAP 1.2 request to this fake service. The constructor installs
 * respond() as the responder of FakeHttpPeer. Each request passes the path check, the Content-Type
 * check, read() and the action check. Only then is it recorded as an UrgentCall. An answer set
 * through answerOperation() takes precedence; otherwise LoginUser compares its credentials with
 * setLogin()'s, and every other operation must carry kToken. The login, the answers and the
 * recorded calls are shared state, and every access to them goes through m_lock.
 */
#pragma once
// UrgentCurier's SOAP 1.2 service on loopback over HTTPS at "/IntegrationService.asmx". Like the
// real one it refuses SOAP 1.1 and an action that is not "UrgentCurier/" + the operation, and
// reads only members in the "UrgentCurier" namespace (anything else is as if absent). Every
// call is recorded with the members it read (path = value, "nil" for xsi:nil). Answers: the
// operation's result, a SOAP 1.2 fault with HTTP 500, an HTML page, silence.
#include "FakeHttpPeer.h"

#include <QXmlStreamReader>

namespace fltest {

struct UrgentCall {
    QString operation;
    QList<QPair<QString, QString>> members;  // in document order
    // Returns the first member with this path. "<absent>" tells a member never sent apart from one
    // sent empty (empty string) or as xsi:nil ("nil").
    QString value(const QString& path) const {
        for (const auto& m : members)
            if (m.first == path) return m.second;
        return QStringLiteral("<absent>");
    }
};

class FakeUrgentCurier : public FakeHttpPeer {
public:
    static constexpr const char* kPath = "/IntegrationService.asmx";
    static constexpr const char* kToken = "UC-token-77";

    // When trusted is false the peer uses HttpsSelfSigned instead of Https.
    explicit FakeUrgentCurier(bool trusted = true) : FakeHttpPeer(trusted ? Transport::Https : Transport::HttpsSelfSigned) {
        setResponder([this](const RecordedRequest& r) { return respond(r); });
    }

    void setLogin(const QString& user, const QString& password) {
        QMutexLocker l(&m_lock);
        m_user = user;
        m_password = password;
    }
    // The answer to every later call of the operation instead of the usual one.
    void answerOperation(const QString& operation, const HttpAnswer& a) {
        QMutexLocker l(&m_lock);
        m_answers[operation] = a;
    }
    void resetAnswers() {
        QMutexLocker l(&m_lock);
        m_answers.clear();
    }
    QList<UrgentCall> calls() const {
        QMutexLocker l(&m_lock);
        return m_calls;
    }
    void clearCalls() {
        QMutexLocker l(&m_lock);
        m_calls.clear();
        clear();
    }

    // The envelope declares the xsi and xsd prefixes, so inner markup may use xsi:type or xsi:nil.
    static HttpAnswer envelope(const QByteArray& body, int status = 200) {
        return {status, "application/soap+xml; charset=utf-8",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
                    body + "</soap:Body></soap:Envelope>",
                0};
    }
    // <{op}Response xmlns="UrgentCurier"><{op}Result>inner</{op}Result></{op}Response>
    static HttpAnswer result(const QString& operation, const QByteArray& inner) {
        const QByteArray op = operation.toUtf8();
        return envelope("<" + op + "Response xmlns=\"UrgentCurier\"><" + op + "Result>" + inner + "</" + op + "Result></" + op +
                        "Response>");
    }
    // Faults always come with HTTP 500. respond() passes soap:Sender for bad requests and
    // soap:VersionMismatch for a wrong Content-Type; otherwise the code is soap:Receiver.
    static HttpAnswer fault(const QByteArray& reason, const QByteArray& code = "soap:Receiver") {
        return envelope("<soap:Fault><soap:Code><soap:Value>" + code + "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"en\">" +
                            reason + "</soap:Text></soap:Reason><soap:Detail/></soap:Fault>",
                        500);
    }
    static QByteArray pdfBytes() { return "%PDF-1.4\n% UrgentCurier\n%%EOF\n"; }

private:
    HttpAnswer respond(const RecordedRequest& r) {
        // The path must match exactly, and any other path gets an HTML 404 rather than a fault.
        if (r.path != kPath) return {404, "text/html", "<html><head><title>404 Not Found</title></head></html>", 0};
        const QByteArray type = r.header("Content-Type");
        // Only the media-type prefix is checked here, so a SOAP 1.1 "text/xml" request is refused.
        if (!type.startsWith("application/soap+xml"))
            return fault("SOAP 1.1 nu este primit de acest serviciu (Content-Type " + type + ").", "soap:VersionMismatch");
        UrgentCall call;
        QString error;
        if (!read(r.body, call, error)) return fault(error.toUtf8(), "soap:Sender");
        // The action parameter must appear in Content-Type in exactly this quoted form, e.g.
        // action="UrgentCurier/NewAwb" for NewAwb.
        const QByteArray expected = "action=\"UrgentCurier/" + call.operation.toUtf8() + "\"";
        if (!type.contains(expected)) return fault("Actiunea SOAP nu corespunde operatiei " + call.operation.toUtf8() + ".", "soap:Sender");
        // Calls are recorded only after parsing and the action check succeed, so rejected requests
        // never appear in calls().
        QMutexLocker l(&m_lock);
        m_calls.append(call);
        // An override answers even LoginUser and skips the token check, and the call is still
        // recorded.
        if (auto it = m_answers.find(call.operation); it != m_answers.end()) return it->second;
        if (call.operation == QLatin1String("LoginUser")) {
            if (call.value(QStringLiteral("Username")) == m_user && call.value(QStringLiteral("Password")) == m_password)
                return result(call.operation, kToken);
            return fault("Utilizator sau parola incorecta.");
        }
        // A missing Token reads as "<absent>", which never equals kToken, so it gets this fault
        // too.
        if (call.value(QStringLiteral("Token")) != QLatin1String(kToken)) return fault("Token invalid.");
        if (call.operation == QLatin1String("NewAwb")) return result(call.operation, "UC1000200300");
        if (call.operation == QLatin1String("DeleteAwb")) return result(call.operation, "true");
        if (call.operation == QLatin1String("PrintLabels")) return result(call.operation, pdfBytes().toBase64());
        // Any other operation that passes the token check gets an empty Result.
        return result(call.operation, {});
    }

    // The operation and the members in the service's namespace; false with a reason otherwise.
    static bool read(const QByteArray& xml, UrgentCall& call, QString& error) {
        const QString soap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        QXmlStreamReader x(xml);
        int depth = 0;  // 1 Envelope, 2 Body, 3 the operation
        QStringList path;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                ++depth;
                // Envelope and Body must be in the SOAP 1.2 namespace. Other children of Envelope,
                // such as a Header, are skipped. skipCurrentElement() consumes their end tag, so
                // depth is lowered by hand.
                if (depth <= 2) {
                    if (x.namespaceUri() != soap12) {
                        error = QStringLiteral("Plicul nu este SOAP 1.2.");
                        return false;
                    }
                    if (depth == 2 && x.name() != QLatin1String("Body")) {
                        x.skipCurrentElement();
                        --depth;
                    }
                    continue;
                }
                // A member in a foreign namespace is skipped together with its children, so none
                // of them is recorded.
                if (x.namespaceUri() != QLatin1String("UrgentCurier")) {
                    if (depth == 3) {
                        error = QStringLiteral("Operatia nu este in spatiul de nume UrgentCurier.");
                        return false;
                    }
                    x.skipCurrentElement();
                    --depth;
                    continue;
                }
                if (depth == 3) {
                    call.operation = x.name().toString();
                    continue;
                }
                // path holds the names below the operation. <Awb><Weight>2</Weight></Awb> records
                // ("Awb", "") and then ("Awb/Weight", "2").
                path << x.name().toString();
                // A nil member is recorded as "nil" and skipped, so its content and children are
                // ignored.
                if (x.attributes().value(xsi, QStringLiteral("nil")) == QLatin1String("true")) {
                    call.members.append({path.join(QLatin1Char('/')), QStringLiteral("nil")});
                    x.skipCurrentElement();
                    path.removeLast();
                    --depth;
                    continue;
                }
                call.members.append({path.join(QLatin1Char('/')), QString()});
            } else if (x.isCharacters() && !path.isEmpty() && !x.isWhitespace()) {
                // Text that is only whitespace is dropped. Other pieces of text are appended to
                // the member started last.
                call.members.last().second += x.text();
            } else if (x.isEndElement()) {
                // Only ends below the operation pop path; the ends of the operation, Body and
                // Envelope only lower depth.
                if (depth > 3) path.removeLast();
                --depth;
            }
        }
        // An empty Body leaves operation empty with no XML error, so the message then ends after
        // the colon.
        if (x.hasError() || call.operation.isEmpty()) {
            error = QStringLiteral("Cererea nu poate fi citita: ") + x.errorString();
            return false;
        }
        return true;
    }

    mutable QMutex m_lock;
    QString m_user = QStringLiteral("uc_user");
    QString m_password = QStringLiteral("uc_P@ss&1");
    std::map<QString, HttpAnswer> m_answers;
    QList<UrgentCall> m_calls;
};

} // namespace fltest
