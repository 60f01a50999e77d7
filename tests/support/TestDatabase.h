#pragma once
#include "session/Session.h"
#include "platform/data/db/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

namespace fltest {

// A fresh database for one test executable, copied from the template the test run loaded
// (schema, server functions and demo data), and dropped when the executable ends.
class TestDatabase {
public:
    static TestDatabase& instance();

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString name() const { return m_name; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    fl::ConnectionParams params() const;
    fl::ConnectionParams centralParams() const;  // quv_gen in the same cluster

    // A plain QtSql connection to the test database for setting up and checking rows.
    QSqlDatabase db();
    // Runs statements (several, separated by ";") and fails the test on error.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    // The server's plan for a statement (costs off) when reading a table or an index whole is
    // its last resort: whether an index can serve the statement's condition at all.
    QString planBySearchedIndex(const QString& sql);
    // Replaces the test database by a fresh copy of the template.
    void reset();

    ~TestDatabase();

private:
    TestDatabase();
    void create();
    void drop();
    QString m_host, m_user, m_password, m_template, m_name;
    int m_port = 0;
};

// Points the data module's connections at the test database and hands out the session of the
// operator read from it, as start-up does.
void startSession(const QString& operatorCode = QStringLiteral("QUV"));
// Hands out a changed copy of the current session (rights, service addresses, ...).
void changeSession(const std::function<void(fl::Session&)>& change);

} // namespace fltest
