#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace fl {

struct ConnectionParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    QString sslMode = QStringLiteral("prefer");
    int connectTimeoutSeconds = 30;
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

signals:
    void connected();

private:
    QString m_qtName;
    ConnectionParams m_params;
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
    bool m_done = false;
};

} // namespace fl
