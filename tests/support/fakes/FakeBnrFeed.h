#pragma once
// The National Bank of Romania's rate feed on 127.0.0.1: serves the documents it is given by path
// and records the paths asked for. Paths it was not given answer 404. Given a certificate and its
// key (PEM files), it speaks HTTPS.
#include <httplib.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace fltest {

class FakeBnrFeed {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/xml";
        QByteArray body;
        int holdMs = 0;  // silent this long before answering (cut short when the feed ends)
    };

    explicit FakeBnrFeed(const QString& certFile = {}, const QString& keyFile = {}) {
        if (certFile.isEmpty())
            m_server = std::make_unique<httplib::Server>();
        else
            m_server = std::make_unique<httplib::SSLServer>(certFile.toLocal8Bit().constData(),
                                                            keyFile.toLocal8Bit().constData());
        m_https = !certFile.isEmpty();
        m_server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_requests << QString::fromStdString(req.path);
            const auto it = m_answers.find(req.path);
            if (it == m_answers.end()) {
                res.status = 404;
                res.set_content("<html><body>Not Found</body></html>", "text/html");
                return;
            }
            const Answer a = it->second;
            if (a.holdMs > 0) m_ending.wait_for(lock, std::chrono::milliseconds(a.holdMs), [this] { return m_stopping; });
            res.status = a.status;
            res.set_content(a.body.toStdString(), a.contentType.toStdString());
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakeBnrFeed() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ending.notify_all();
        m_server->stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    QString url(const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_https ? "https" : "http").arg(m_port).arg(path);
    }

    void serve(const QString& path, const Answer& a) {
        std::lock_guard lock(m_mutex);
        m_answers[path.toStdString()] = a;
    }
    void serveFile(const QString& path, const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) qFatal("missing feed file %s", qPrintable(file));
        serve(path, {200, "text/xml", f.readAll()});
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_answers.clear();
        m_requests.clear();
    }
    QStringList requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clearRequests() {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ending;
    bool m_stopping = false;
    std::map<std::string, Answer> m_answers;
    QStringList m_requests;
    int m_port = 0;
    bool m_https = false;
};

} // namespace fltest
