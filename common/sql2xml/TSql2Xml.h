#pragma once
// One query's whole result saved as an XML file in the rowset format ADO persists a recordset in,
// read row by row from the server and written as it comes: a large result never sits in memory.
#include "platform/data/db/Connection.h"
#include "platform/data/files/PrivateFiles.h"

#include <QString>

namespace fl {

class TSql2Xml {
public:
    // `Connection`: the connection the statement runs on (only referred to).
    void setConnection(fl::Connection* connection) { m_connection = connection; }
    // `sSql`: one statement returning rows.
    void setSSql(const QString& sql) { m_sql = sql; }
    // `sFile`: the output file, the name followed by ".xml"; its folder must exist, the file is
    // made when missing. Throws FileError.
    void setSFile(const QString& name);

    // Writes the result beside the file and puts it in the file's place once complete: a failure
    // leaves the former file as it was. Throws OperatorError (DbError for the server's refusals).
    void ExportSql2Xml();

    QString fileName() const { return m_file; }
    // Of the last export: the rows written and the characters XML cannot hold (written as U+FFFD).
    qint64 rowCount() const { return m_rows; }
    qint64 replacedCharacters() const { return m_replaced; }

private:
    fl::Connection* m_connection = nullptr;
    QString m_sql;
    QString m_file;
    qint64 m_rows = 0;
    qint64 m_replaced = 0;
};

} // namespace fl
