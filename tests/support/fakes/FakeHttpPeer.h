#pragma once
// A loopback HTTP or HTTPS peer for the clients of outside services: it records every request
// (method, raw target, headers, body) and answers each path with what the test chose (once, or
// from then on): any status, headers and body, or silence past the client's limit.
#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;  // longer than the client's limit: silence
};

inline HttpAnswer jsonAnswer(const std::string& body, int status = 200) { return {status, "application/json", body, {}, 0}; }
inline HttpAnswer htmlAnswer(int status, const std::string& title = "Mentenanta") {
    return {status, "text/html", "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>",
            {}, 0};
}
inline HttpAnswer redirectAnswer(const std::string& location, int status = 302) {
    return {status, "text/plain", "", {{"Location", location}}, 0};
}
inline HttpAnswer silence(int ms) { return {200, "application/json", "{}", {}, ms}; }

struct RecordedRequest {
    QByteArray method, target, path, body;
    QList<QPair<QByteArray, QByteArray>> headers;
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
    // The query's value of `name` as the peer decodes it; the first one when repeated.
    QString query(const std::string& name) const { return QString::fromStdString(params.count(name) ? params.find(name)->second : ""); }
    std::multimap<std::string, std::string> params;
    // A multipart/form-data body as the peer parses it.
    struct Part {
        std::string name, fileName, contentType, content;
    };
    std::vector<Part> parts;
};

class FakeHttpPeer {
public:
    // Plain HTTP; with a certificate and key (PEM files), HTTPS.
    FakeHttpPeer(const QString& certPath = {}, const QString& keyPath = {}) : m_tls(!certPath.isEmpty()) {
        if (m_tls)
            m_server = std::make_unique<httplib::SSLServer>(certPath.toLocal8Bit().constData(), keyPath.toLocal8Bit().constData());
        else
            m_server = std::make_unique<httplib::Server>();
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            RecordedRequest got;
            got.method = QByteArray::fromStdString(req.method);
            got.target = QByteArray::fromStdString(req.target);
            got.path = QByteArray::fromStdString(req.path);
            got.body = QByteArray::fromStdString(req.body);
            for (const auto& h : req.headers)
                got.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
            for (const auto& p : req.params) got.params.insert(p);
            for (const auto& f : req.files) got.parts.push_back({f.second.name, f.second.filename, f.second.content_type, f.second.content});
            HttpAnswer a;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(got);
                a = take(req.path);
            }
            for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = a.status;
            for (const auto& h : a.headers) res.set_header(h.first, h.second);
            res.set_content(a.body, a.contentType.c_str());
        };
        m_server->Get(".*", handle);
        m_server->Post(".*", handle);
        m_server->Put(".*", handle);
        m_server->Delete(".*", handle);
        m_server->Patch(".*", handle);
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
    QString url(const QString& path = {}) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(m_port).arg(path);
    }

    // From now on, for this path (without the query); "*" for any path without its own answer.
    void answer(const std::string& path, const HttpAnswer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_standing[path] = a;
    }
    // For the next request of this path only, before its standing answer.
    void answerOnce(const std::string& path, const HttpAnswer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_once[path].push_back(a);
    }
    std::vector<RecordedRequest> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    int count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_requests.size());
    }
    RecordedRequest last() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.empty() ? RecordedRequest{} : m_requests.back();
    }
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
        m_standing.clear();
        m_once.clear();
    }

private:
    HttpAnswer take(const std::string& path) {
        if (auto it = m_once.find(path); it != m_once.end() && !it->second.empty()) {
            HttpAnswer a = it->second.front();
            it->second.pop_front();
            return a;
        }
        if (auto it = m_standing.find(path); it != m_standing.end()) return it->second;
        if (auto it = m_standing.find("*"); it != m_standing.end()) return it->second;
        return {404, "text/html", "<html><body>Not Found</body></html>", {}, 0};
    }

    bool m_tls;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, HttpAnswer> m_standing;
    std::map<std::string, std::deque<HttpAnswer>> m_once;
    std::vector<RecordedRequest> m_requests;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
};
