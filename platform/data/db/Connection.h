#pragma once
#include "DbError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace fl {

struct ConnectionParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString sslMode = QStringLiteral("prefer");
    int connectTimeoutSeconds = 30;
    // A statement that runs longer is stopped by the server; 0 leaves it unbounded.
    int commandTimeoutSeconds = 120;
};

// A named database connection that connects on first use, as the forms' datasets expect:
// a connection closed by one window is opened again by the next dataset that needs it.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString& name, QObject* parent = nullptr);
    ~Connection() override;

    QString name() const { return objectName(); }
    void setParams(const ConnectionParams& p);
    const ConnectionParams& params() const { return m_params; }

    // Connects when not connected; throws DbError with the server's text on failure.
    QSqlDatabase database();
    bool isOpen() const;
    void close();
    // Starts connecting in a thread of its own, so that several logins run at once (start-up);
    // the first use waits for it, and a failure surfaces there as database() raises it.
    void openInBackground();

    // A statement whose answer is awaited with the program's events running (runCancellable):
    // until it ends the connection takes no other statement (database() refuses it in words) and
    // a close waits for its end.
    class Waiting {
    public:
        explicit Waiting(Connection& c);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        Connection& m_connection;
    };
    static QString busyMessage();

signals:
    void connected();

private:
    struct Opening;
    // Waits for a background open; its error when it failed (and only once).
    std::unique_ptr<Opening> takeOpening() const;
    DbError failure(const class QSqlError& e) const;
    void closeIfEnded(QSqlDatabase& db);

    QString m_qtName;
    ConnectionParams m_params;
    mutable std::unique_ptr<Opening> m_opening;
    bool m_lost = false;  // the server ended the session; no new one opened yet
    bool m_waiting = false;
    bool m_closeAfterWait = false;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    QSqlDatabase m_db;
    int m_timeoutSeconds = 0;
    bool m_done = false;
};

} // namespace fl
