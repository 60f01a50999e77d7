#pragma once
// A loopback HTTPS peer on 127.0.0.1 with a certificate of the test authority (or, for the
// untrusted case, one of its own). It records every request byte for byte (method, target as
// sent, headers, body, and a multipart body's parts in their order with their names, file names,
// content types and contents) and answers each with what the test chose for its path: once, or
// from then on. An answer may wait past the client's limit (silence); the wait ends when the
// peer does.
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
#include <thread>

namespace fltest {

struct HttpsPart {
    QByteArray name, fileName, contentType, content;
};

struct HttpsRequest {
    QByteArray method, path, target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;           // empty for a multipart body: see parts
    QList<HttpsPart> parts;    // a multipart/form-data body, in order
    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
};

struct HttpsAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;
};

class FakeHttpsPeer {
public:
    // Decides the answer from the request when the test queued none for its path.
    using Responder = std::function<HttpsAnswer(const HttpsRequest&)>;

    explicit FakeHttpsPeer(bool trusted = true)
        : m_credentials(trusted ? TestAuthority::issued() : TestAuthority::selfSigned()),
          m_server(m_credentials->cert, m_credentials->key) {
        const auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            HttpsRequest got = head(req);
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
            }
            handle(got, res);
        };
        m_server.Post(".*", withBody);
        m_server.Put(".*", withBody);
        m_server.Delete(".*", withBody);
        m_server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(head(req), res); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~FakeHttpsPeer() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    FakeHttpsPeer(const FakeHttpsPeer&) = delete;
    FakeHttpsPeer& operator=(const FakeHttpsPeer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:port": the host of a settings row (adresa_ip).
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString url(const QString& path = {}) const { return QStringLiteral("https://") + host() + path; }

    // From now on for this path (without the query).
    void answer(const QByteArray& path, const HttpsAnswer& a) {
        QMutexLocker l(&m_mutex);
        m_standing[path] = a;
    }
    // For the next request of this path only, before its standing answer.
    void answerOnce(const QByteArray& path, const HttpsAnswer& a) {
        QMutexLocker l(&m_mutex);
        m_once[path].push_back(a);
    }
    void setResponder(Responder r) {
        QMutexLocker l(&m_mutex);
        m_responder = std::move(r);
    }
    QList<HttpsRequest> requests() const {
        QMutexLocker l(&m_mutex);
        return m_requests;
    }
    void clear() {
        QMutexLocker l(&m_mutex);
        m_requests.clear();
        m_once.clear();
    }

    static HttpsAnswer maintenance() {
        return {503, "text/html; charset=utf-8",
                "<!DOCTYPE html>\n<html><head><title>Mentenanta programata</title></head><body><h1>Revenim in curand</h1>"
                "</body></html>",
                0};
    }
    static HttpsAnswer silence(int ms) { return {200, "application/json", "{}", ms}; }

private:
    static HttpsRequest head(const httplib::Request& req) {
        HttpsRequest got;
        got.method = QByteArray::fromStdString(req.method);
        got.path = QByteArray::fromStdString(req.path);
        got.target = QByteArray::fromStdString(req.target);
        for (const auto& h : req.headers) got.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
        return got;
    }

    void handle(const HttpsRequest& got, httplib::Response& res) {
        HttpsAnswer a{404, "text/plain", "not here", 0};
        Responder responder;
        {
            QMutexLocker l(&m_mutex);
            m_requests.append(got);
            if (auto it = m_once.find(got.path); it != m_once.end() && !it->second.empty()) {
                a = it->second.front();
                it->second.pop_front();
            } else if (auto st = m_standing.find(got.path); st != m_standing.end()) {
                a = st->second;
            } else {
                responder = m_responder;
            }
        }
        if (responder) a = responder(got);
        for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = a.status;
        res.set_content(a.body.toStdString(), a.contentType.toStdString());
    }

    std::unique_ptr<ServerCredentials> m_credentials;
    httplib::SSLServer m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    std::map<QByteArray, HttpsAnswer> m_standing;
    std::map<QByteArray, std::deque<HttpsAnswer>> m_once;
    Responder m_responder;
    QList<HttpsRequest> m_requests;
};

} // namespace fltest
