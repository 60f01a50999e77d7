#pragma once
// A loopback stand-in for the tax authority's VAT-payer service (v9). It records the exact bytes
// of each request and answers with what the test chose: the service's JSON (200, or 404 for
// "no code found"), an HTML maintenance page, or nothing until the client gives up.
#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class FakeAnaf {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        int delayMs = 0;   // a delay longer than the client's limit is a time-out
    };
    struct Request {
        std::string method, path, contentType, contentLength, body;
    };

    FakeAnaf() {
        m_server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_last = {req.method, req.path, req.get_header_value("Content-Type"),
                          req.get_header_value("Content-Length"), req.body};
                ++m_count;
                a = m_answer;
            }
            for (int waited = 0; waited < a.delayMs && !m_stopping; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.status = a.status;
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
    void answerJson(const QByteArray& body, int status = 200) { answer({status, "application/json", body.toStdString(), 0}); }
    Request last() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_last;
    }
    int count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }
    void reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = {};
        m_count = 0;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    Answer m_answer;
    Request m_last;
    int m_count = 0;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
};

// The service's answers the tests use, read from tests/support/fakes/anaf.
QByteArray anafFixture(const QString& name);
