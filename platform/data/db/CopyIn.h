#pragma once
// Bulk loading with COPY ... FROM STDIN on a connection's own session, so that a temporary table
// of that session can be filled, and rows go out as they are made, never all held at once.
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace fl {

class Connection;

class CopyIn {
public:
    // Starts "COPY <table> (<columns>) FROM STDIN". `table` is put into the statement as given
    // (the caller's own fixed name); the columns are quoted. Throws DbError.
    CopyIn(Connection& connection, const QString& table, const QStringList& columns);
    // Abandons an unfinished COPY: the server gets an error and loads nothing of it.
    ~CopyIn();
    CopyIn(const CopyIn&) = delete;
    CopyIn& operator=(const CopyIn&) = delete;

    // One row: a null QString is NULL; missing cells are NULL, cells beyond the columns ignored.
    // A cell holding NUL abandons the whole COPY (DbError naming the row and column): `row` is
    // the caller's number of the row (as the file shows it), by default its place in this COPY.
    void addRow(const QStringList& cells, qint64 row = 0);
    // Ends the COPY and returns the rows the server loaded; throws DbError with its message.
    qint64 finish();
    qint64 rowsSent() const { return m_rows; }

private:
    void flush();
    // The server gets an error and loads nothing of this COPY; the connection is free again.
    void abandon();
    void appendText(const QString& cell, int column, qint64 row);
    [[noreturn]] void fail(const QString& text);

    void* m_conn = nullptr;
    int m_columns = 0;
    QStringList m_names;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    qint64 m_rows = 0;
    bool m_open = false;
};

} // namespace fl
