#include "CancellableStatement.h"

#include "Connection.h"
#include "ErrorText.h"
#include "RowStream.h"
#include "platform/data/Wait.h"
#include "platform/data/WaitIndicator.h"

#include <QSocketNotifier>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace fl {

namespace {

// Asks the server to stop the statement running on `conn`; its answer then ends with an error.
void sendCancel(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel) return;
    char error[256];
    PQcancel(cancel, error, int(sizeof error));
    PQfreeCancel(cancel);
}

} // namespace

int runCancellable(Connection& connection, const QString& sql, const QList<QByteArray>& params, const QString& waitText) {
    const int timeoutSeconds = connection.params().commandTimeoutSeconds;
    PGconn* conn = libpqHandle(connection);
    while (PGresult* r = PQgetResult(conn)) PQclear(r);  // what a forward-only query of the driver left unread
    const QByteArray text = sql.toUtf8();
    std::vector<const char*> values(std::size_t(params.size()), nullptr);
    for (qsizetype i = 0; i < params.size(); ++i)
        if (!params[i].isNull()) values[std::size_t(i)] = params[i].constData();
    if (!PQsendQueryParams(conn, text.constData(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0))
        throwLibpqError(conn, nullptr, timeoutSeconds);

    // nothing else may go out on the connection until the answer is read
    const Connection::Waiting waiting(connection);
    Wait wait({.host = {}, .text = waitText});
    QSocketNotifier readable(PQsocket(conn), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, wait.context(), [&] { wait.wake(); });
    // a broken connection ends the wait too: its error comes with the result
    const bool cancelled = wait.run([&] { return !PQconsumeInput(conn) || !PQisBusy(conn); }, [&] { sendCancel(conn); });
    readable.setEnabled(false);

    // the answer is in: reading it blocks no longer
    std::optional<DbError> failure;
    int changed = 0;
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) {
            if (!failure) failure = statementError(conn, r, timeoutSeconds);
        } else {
            changed = QByteArray(PQcmdTuples(r)).toInt();
        }
        PQclear(r);
    }
    if (failure) {
        // stopped by the cancel, or failing on its own at the same time: the operator asked to stop
        if (cancelled) throw NetCancelled{};
        throw *failure;
    }
    return changed;
}

} // namespace fl
