#pragma once
// A loopback stand-in for the tax authority's VAT-payer service (v9). It records the exact bytes
// of each request and answers with what the test chose: the service's JSON (200, or 404 for
// "no code found"), an HTML maintenance page, or nothing until the client gives up. In list mode
// it answers each request from the codes in its body, as the service does, and refuses with 429
// a request that starts sooner than its pace after the one before.
#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class FakeAnaf {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        int delayMs = 0;   // a delay longer than the client's limit is a time-out
        std::string retryAfter;  // the Retry-After header, none when empty
    };
    using Clock = std::chrono::steady_clock;
    struct Request {
        std::string method, path, contentType, contentLength, body;
        std::string contentEncoding;
        Clock::time_point at;
        int remotePort = 0;   // the client's end of the connection it came on
    };

    FakeAnaf() {
        m_server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const Clock::time_point now = Clock::now();
                m_last = {req.method, req.path, req.get_header_value("Content-Type"), req.get_header_value("Content-Length"),
                          req.body, req.get_header_value("Content-Encoding"), now, req.remote_port};
                m_requests.push_back(m_last);
                ++m_count;
                a = m_answer;
                if (m_paceMs > 0 && m_count > 1 && now - m_previousStart < std::chrono::milliseconds(m_paceMs)) {
                    ++m_refused;
                    a = {429, "text/html", "<html><body>Too Many Requests</body></html>", 0, {}};
                } else if (const auto it = m_scripted.find(m_count); it != m_scripted.end()) {
                    a = it->second;
                } else if (m_listMode) {
                    a = listAnswer(req.body);
                }
                m_previousStart = now;
            }
            for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.status = a.status;
            if (!a.retryAfter.empty()) res.set_header("Retry-After", a.retryAfter);
            res.set_content(a.body, a.contentType.c_str());
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakeAnaf() {
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/PlatitorTvaRest/v9/tva").arg(m_port); }
    void answer(const Answer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = a;
    }
    void answerJson(const QByteArray& body, int status = 200) { answer({status, "application/json", body.toStdString(), 0, {}}); }
    Request last() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    int count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    // Requests refused for coming sooner than the pace.
    int refused() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_refused;
    }
    // Back to a single standing answer, no pace, nothing recorded.
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = {};
        m_requests.clear();
        m_count = 0;
        m_refused = 0;
        m_listMode = false;
        m_paceMs = 0;
        m_scripted.clear();
    }

    // List mode: each request answered from its body's codes, in their order. A code in `known` is
    // found: `foundElement` (one element of "found") with its "cui" set to the code; the others are
    // in "notFound". 404 with the service's JSON when none is found.
    void answerList(const std::set<std::string>& known, const std::string& foundElement) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listMode = true;
        m_known = known;
        // the element around its code, so that each answer is put together without searching
        static const std::regex elementCui("\"cui\":[0-9]+");
        std::smatch m;
        std::regex_search(foundElement, m, elementCui);
        m_foundBefore = foundElement.substr(0, size_t(m.position(0))) + "\"cui\":";
        m_foundAfter = foundElement.substr(size_t(m.position(0) + m.length(0)));
    }
    // The answer to the n-th request (from 1), whatever else was chosen; a request sooner than the
    // pace still gets the pace's 429.
    void answerRequest(int n, const Answer& a) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scripted[n] = a;
    }
    // Least time between two request starts; a request sooner than that gets 429.
    void pace(int ms) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paceMs = ms;
    }

private:
    Answer listAnswer(const std::string& body) const {
        static const std::regex cui("\\{\"cui\":([0-9]+),\"data\":\"([0-9-]+)\"\\}");
        std::string found, notFound;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), cui); it != std::sregex_iterator(); ++it) {
            const std::string code = (*it)[1];
            if (m_known.count(code)) {
                if (!found.empty()) found += ',';
                found += m_foundBefore + code + m_foundAfter;
            } else {
                if (!notFound.empty()) notFound += ',';
                notFound += code;
            }
        }
        if (found.empty())
            return {404, "application/json", "{\"cod\":404,\"message\":\"NOT_FOUND\",\"found\":[],\"notFound\":[" + notFound + "]}", 0, {}};
        return {200, "application/json", "{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[" + found + "],\"notFound\":[" + notFound + "]}",
                0, {}};
    }

    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    Answer m_answer;
    Request m_last;
    std::vector<Request> m_requests;
    int m_count = 0;
    int m_refused = 0;
    bool m_listMode = false;
    int m_paceMs = 0;
    Clock::time_point m_previousStart;
    std::map<int, Answer> m_scripted;
    std::set<std::string> m_known;
    std::string m_foundBefore, m_foundAfter;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
};

// The service's answers the tests use, read from tests/support/fakes/anaf.
QByteArray anafFixture(const QString& name);
// The one element of "found" in anaf_found.json.
std::string anafFoundElement();
