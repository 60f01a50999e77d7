#include "CancellableStatement.h"

#include "Connection.h"
#include "ErrorText.h"
#include "RowStream.h"
#include "platform/data/WaitIndicator.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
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

    QEventLoop loop;
    QSocketNotifier readable(PQsocket(conn), QSocketNotifier::Read);
    // a broken connection ends the wait too: its error comes with the result
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        if (!PQconsumeInput(conn) || !PQisBusy(conn)) loop.quit();
    });
    const auto answered = [&] { return PQconsumeInput(conn) && !PQisBusy(conn); };
    bool cancelled = false;

    // as an outside call's: a glance without input, then the wait window; under a longer work's
    // window the other windows take input at once
    NetCallIndicator* indicator = netCallIndicator();
    const bool covered = indicator && indicator->covered();
    QTimer glance;
    glance.setSingleShot(true);
    QObject::connect(&glance, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (indicator && !covered) glance.start(kNetIndicatorDelayMs);
    if (PQisBusy(conn)) loop.exec(covered ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (indicator && !covered && !answered()) {
        struct Shown {
            NetCallIndicator* i;
            ~Shown() { i->end(); }
        } shown{indicator};
        indicator->beginWait(waitText, [&] {
            if (cancelled || !PQisBusy(conn)) return;
            cancelled = true;
            sendCancel(conn);
        });
        if (PQisBusy(conn)) loop.exec();
    }
    glance.stop();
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
