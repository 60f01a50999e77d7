#pragma once
// A loopback web site for the public pages and documents the partner windows read: it answers
// each path with what the test chose (once, or from then on), records every request with the
// moment it arrived, and can stay silent past the client's limit.
#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeWebSite {
public:
    using Clock = std::chrono::steady_clock;
    struct Answer {
        int status = 200;
        std::string contentType = "text/html";
        std::string body;
        int delayMs = 0;   // longer than the client's limit: silence
    };
    struct Request {
        std::string method, path, target, contentType, body;
        Clock::time_point at;
        httplib::Headers headers;
        bool has(const std::string& header) const { return headers.find(header) != headers.end(); }
        std::string header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    FakeWebSite() {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back({req.method, req.path, req.target, req.get_header_value("Content-Type"), req.body,
                                      Clock::now(), req.headers});
                a = take(req.path);
            }
            for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = a.status;
            if (const std::string to = redirectOf(req.path); !to.empty()) {
                res.status = 302;
                res.set_header("Location", to);
            }
            res.set_content(a.body, a.contentType.c_str());
        };
        m_server.Get(".*", handle);
        m_server.Post(".*", handle);
        m_server.set_keep_alive_max_count(1000000);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakeWebSite() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    FakeWebSite(const FakeWebSite&) = delete;
    FakeWebSite& operator=(const FakeWebSite&) = delete;

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // From now on, for this path (without the query); "*" for any path without its own answer.
    void answer(const std::string& path, const Answer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_standing[path] = a;
    }
    // For the next request of this path only, before its standing answer.
    void answerOnce(const std::string& path, const Answer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_once[path].push_back(a);
    }
    // From now on, this path answers 302 with Location `to` (an address or a path).
    void redirect(const std::string& path, const std::string& to) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_redirects[path] = to;
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    int count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_requests.size());
    }
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
        m_standing.clear();
        m_once.clear();
        m_redirects.clear();
    }

private:
    std::string redirectOf(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_redirects.find(path);
        return it == m_redirects.end() ? std::string() : it->second;
    }
    Answer take(const std::string& path) {
        if (auto it = m_once.find(path); it != m_once.end() && !it->second.empty()) {
            Answer a = it->second.front();
            it->second.pop_front();
            return a;
        }
        if (auto it = m_standing.find(path); it != m_standing.end()) return it->second;
        if (auto it = m_standing.find("*"); it != m_standing.end()) return it->second;
        return {404, "text/plain", "not here", 0};
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_standing;
    std::map<std::string, std::deque<Answer>> m_once;
    std::map<std::string, std::string> m_redirects;
    std::vector<Request> m_requests;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
};
