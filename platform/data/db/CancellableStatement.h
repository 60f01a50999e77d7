#pragma once
// A statement whose server function calls an outside service itself (a download by the server):
// it may run for minutes, so the program waits for it as for its own outside calls.
#include <QByteArray>
#include <QList>
#include <QString>

namespace fl {

class Connection;

// Runs `sql` (libpq's "$1" markers, the parameters' text; a null QByteArray is NULL) and returns
// the rows it changed. The windows keep painting; past a glance the outside calls' wait window
// shows `waitText`, and its "Anuleaza" sends the server libpq's cancel request: the statement,
// and the transaction it ran in, are rolled back on the server, and NetCancelled is thrown.
// A failure throws DbError with the server's text, as any statement's.
int runCancellable(Connection& connection, const QString& sql, const QList<QByteArray>& params, const QString& waitText);

} // namespace fl
