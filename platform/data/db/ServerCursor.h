#pragma once
// A query read in blocks through a server-side cursor: only one block is held at a time, and each
// FETCH is a statement of its own, so the statement time-out bounds a block, not the whole read.
// The values stay in the server's text form (UTF-8), as a bulk writer wants them.
#include <QString>
#include <QStringList>

namespace fl {

class Connection;

class ServerCursor {
public:
    // Opens a transaction on the connection and declares the cursor; throws DbError.
    ServerCursor(Connection& connection, const QString& sql, int blockRows);
    // Closes the cursor and ends the transaction (it only read).
    ~ServerCursor();
    ServerCursor(const ServerCursor&) = delete;
    ServerCursor& operator=(const ServerCursor&) = delete;

    // The result's columns: available after the first fetch().
    int fieldCount() const;
    QString fieldName(int column) const;
    int fieldType(int column) const;  // the server's type oid

    // The next block; false when the cursor has no more rows. Throws DbError.
    bool fetch();
    int rowCount() const;
    // nullptr for NULL.
    const char* value(int row, int column) const;
    int length(int row, int column) const;

private:
    [[noreturn]] void fail(void* result);
    void* m_conn = nullptr;
    void* m_res = nullptr;
    QByteArray m_fetch;
    int m_timeoutSeconds = 0;
    bool m_open = false;
};

} // namespace fl
