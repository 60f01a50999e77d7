#pragma once
// A loopback peer on 127.0.0.1 for the clients of outside services: plain HTTP, or HTTPS with a
// certificate of the test authority (or, for the untrusted case, one signed by nobody). It
// records every request byte for byte (method, target as sent, headers, body, a form body's
// fields, and a multipart body's parts in the order sent with their names, file names, content
// types and contents) and answers each path with what the test chose: once, or from then on; any
// status, headers and body, or silence past the client's limit (the wait ends when the peer does).
#include "TestAuthority.h"

#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace fltest {

struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;  // longer than the client's limit: silence
    QList<QPair<QByteArray, QByteArray>> headers;

    HttpAnswer() = default;
    HttpAnswer(int status_, const QByteArray& contentType_, const QByteArray& body_, int delayMs_ = 0,
               const QList<QPair<QByteArray, QByteArray>>& headers_ = {})
        : status(status_), contentType(contentType_), body(body_), delayMs(delayMs_), headers(headers_) {}
};

inline HttpAnswer jsonAnswer(const std::string& body, int status = 200) {
    return {status, "application/json", QByteArray::fromStdString(body)};
}
inline HttpAnswer htmlAnswer(int status, const std::string& title = "Mentenanta") {
    return {status, "text/html",
            QByteArray::fromStdString("<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>")};
}
inline HttpAnswer redirectAnswer(const std::string& location, int status = 302) {
    return {status, "text/plain", {}, 0, {{"Location", QByteArray::fromStdString(location)}}};
}
inline HttpAnswer silence(int ms) { return {200, "application/json", "{}", ms}; }
// A web server's page in place of the service's answer.
inline HttpAnswer maintenance() {
    return {503, "text/html; charset=utf-8",
            "<!DOCTYPE html>\n<html><head><title>Mentenanta programata</title></head><body><h1>Revenim in curand</h1>"
            "</body></html>"};
}

struct RecordedPart {
    QByteArray name, fileName, contentType, content;
};

struct RecordedRequest {
    QByteArray method, path, target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;              // empty for a multipart body: see parts
    QList<RecordedPart> parts;    // a multipart/form-data body, in order
    // The query's and a form body's fields as the peer decodes them.
    std::multimap<std::string, std::string> params;

    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
    bool hasHeader(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    // The value of `name` as the peer decodes it; the first one when repeated.
    QString query(const std::string& name) const {
        const auto it = params.find(name);
        return it == params.end() ? QString() : QString::fromStdString(it->second);
    }
};

enum class Transport { Http, Https, HttpsSelfSigned };

class FakeHttpPeer {
public:
    // Decides the answer from the request when the test queued none for its path.
    using Responder = std::function<HttpAnswer(const RecordedRequest&)>;

    // A path as the answers are keyed: without the query.
    struct Path {
        QByteArray value;
        Path(const char* p) : value(p) {}
        Path(const QByteArray& p) : value(p) {}
        Path(const std::string& p) : value(QByteArray::fromStdString(p)) {}
    };

    explicit FakeHttpPeer(Transport transport = Transport::Http) : m_tls(transport != Transport::Http) {
        if (m_tls) {
            m_credentials.reset(transport == Transport::Https ? TestAuthority::issued() : TestAuthority::selfSigned());
            m_server = std::make_unique<httplib::SSLServer>(m_credentials->cert, m_credentials->key);
        } else {
            m_server = std::make_unique<httplib::Server>();
        }
        // cpp-httplib's parsed parts lose the order they were sent in: the reader keeps it
        const auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            RecordedRequest got = head(req);
            if (req.is_multipart_form_data()) {
                reader(
                    [&](const httplib::MultipartFormData& file) {
                        got.parts.append({QByteArray::fromStdString(file.name), QByteArray::fromStdString(file.filename),
                                          QByteArray::fromStdString(file.content_type), {}});
                        return true;
                    },
                    [&](const char* data, size_t n) {
                        got.parts.last().content.append(data, qsizetype(n));
                        return true;
                    });
            } else {
                reader([&](const char* data, size_t n) {
                    got.body.append(data, qsizetype(n));
                    return true;
                });
                if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0)
                    httplib::detail::parse_query_text(got.body.toStdString(), got.params);
            }
            handle(got, res);
        };
        m_server->Post(".*", withBody);
        m_server->Put(".*", withBody);
        m_server->Patch(".*", withBody);
        m_server->Delete(".*", withBody);
        m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            RecordedRequest got = head(req);
            got.body = QByteArray::fromStdString(req.body);
            handle(got, res);
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // a stop() before the loop runs would be lost, and the destructor would wait for ever
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeHttpPeer() {
        m_stopping = true;
        m_server->stop();
        m_thread.join();
    }
    FakeHttpPeer(const FakeHttpPeer&) = delete;
    FakeHttpPeer& operator=(const FakeHttpPeer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:port": the host of a settings row (adresa_ip).
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString& path = {}) const {
        return (m_tls ? QStringLiteral("https://") : QStringLiteral("http://")) + host() + path;
    }

    // From now on for this path; "*" for any path without its own answer.
    void answer(const Path& path, const HttpAnswer& a) {
        QMutexLocker l(&m_mutex);
        m_standing[path.value] = a;
    }
    // For the next request of this path only, before its standing answer.
    void answerOnce(const Path& path, const HttpAnswer& a) {
        QMutexLocker l(&m_mutex);
        m_once[path.value].push_back(a);
    }
    void setResponder(Responder r) {
        QMutexLocker l(&m_mutex);
        m_responder = std::move(r);
    }
    QList<RecordedRequest> requests() const {
        QMutexLocker l(&m_mutex);
        return m_requests;
    }
    int count() const {
        QMutexLocker l(&m_mutex);
        return int(m_requests.size());
    }
    RecordedRequest last() const {
        QMutexLocker l(&m_mutex);
        return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last();
    }
    // Forgets the requests and the one-off answers; the standing answers stay.
    void clear() {
        QMutexLocker l(&m_mutex);
        m_requests.clear();
        m_once.clear();
    }
    // Forgets every request and answer.
    void reset() {
        QMutexLocker l(&m_mutex);
        m_requests.clear();
        m_once.clear();
        m_standing.clear();
    }

private:
    static RecordedRequest head(const httplib::Request& req) {
        RecordedRequest got;
        got.method = QByteArray::fromStdString(req.method);
        got.path = QByteArray::fromStdString(req.path);
        got.target = QByteArray::fromStdString(req.target);
        for (const auto& h : req.headers) got.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
        for (const auto& p : req.params) got.params.insert(p);
        return got;
    }

    void handle(const RecordedRequest& got, httplib::Response& res) {
        HttpAnswer a{404, "text/html", "<html><body>Not Found</body></html>"};
        Responder responder;
        {
            QMutexLocker l(&m_mutex);
            m_requests.append(got);
            if (auto it = m_once.find(got.path); it != m_once.end() && !it->second.empty()) {
                a = it->second.front();
                it->second.pop_front();
            } else if (auto st = m_standing.find(got.path); st != m_standing.end()) {
                a = st->second;
            } else if (m_responder) {
                responder = m_responder;
            } else if (auto any = m_standing.find("*"); any != m_standing.end()) {
                a = any->second;
            }
        }
        if (responder) a = responder(got);
        for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = a.status;
        for (const auto& h : a.headers) res.set_header(h.first.toStdString(), h.second.toStdString());
        res.set_content(a.body.toStdString(), a.contentType.toStdString());
    }

    bool m_tls;
    std::unique_ptr<ServerCredentials> m_credentials;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    std::map<QByteArray, HttpAnswer> m_standing;
    std::map<QByteArray, std::deque<HttpAnswer>> m_once;
    Responder m_responder;
    QList<RecordedRequest> m_requests;
};

} // namespace fltest
