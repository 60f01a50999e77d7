#include "Connection.h"

#include "DbError.h"
#include "ErrorText.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <libpq-fe.h>

namespace fl {

static QAtomicInt s_counter;

Connection::Connection(const QString& name, QObject* parent)
    : QObject(parent), m_qtName(QStringLiteral("fl_%1_%2").arg(name).arg(s_counter.fetchAndAddRelaxed(1))) {
    setObjectName(name);
    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_qtName);
}

// A login running in a worker thread. Qt lets a connection be used only by the thread its driver
// belongs to: the driver goes to the worker for the login and comes back to this thread after it.
struct Connection::Opening {
    QThread* thread = nullptr;
    bool ok = false;
    QSqlError error;
    ~Opening() {
        if (!thread) return;
        thread->wait();
        delete thread;
    }
};

Connection::~Connection() {
    takeOpening();
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

std::unique_ptr<Connection::Opening> Connection::takeOpening() const {
    if (m_opening) m_opening->thread->wait();
    return std::move(m_opening);
}

void Connection::openInBackground() {
    if (m_opening || isOpen()) return;
    QSqlDriver* driver = QSqlDatabase::database(m_qtName, false).driver();
    auto opening = std::make_unique<Opening>();
    Opening* o = opening.get();
    QThread* home = QThread::currentThread();
    o->thread = QThread::create([o, name = m_qtName, home] {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        o->ok = db.open();
        if (!o->ok) o->error = db.lastError();
        db.driver()->moveToThread(home);
    });
    driver->moveToThread(o->thread);
    m_opening = std::move(opening);
    o->thread->start();
}

void Connection::setParams(const ConnectionParams& p) {
    if (m_waiting) throw DbError(busyMessage());
    takeOpening();
    m_params = p;
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen()) db.close();
    db.setHostName(p.host);
    db.setPort(p.port);
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    // Only fixed option names here; every value that comes from outside is set through its own setter.
    QString opts = QStringLiteral("connect_timeout=%1").arg(p.connectTimeoutSeconds);
    static const QStringList modes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    if (modes.contains(p.sslMode)) opts += QStringLiteral(";sslmode=") + p.sslMode;
    if (p.commandTimeoutSeconds > 0)
        opts += QStringLiteral(";options='-c statement_timeout=%1'").arg(qint64(p.commandTimeoutSeconds) * 1000);
    db.setConnectOptions(opts);
}

DbError Connection::failure(const QSqlError& e) const {
    return DbError(QStringLiteral("Nu se poate face conexiunea la serverul de baze de date %1, portul %2 "
                                  "(baza de date %3). Verificati ca serverul este pornit si accesibil din "
                                  "reteaua dumneavoastra. Detaliu tehnic: %4")
                       .arg(m_params.host)
                       .arg(m_params.port)
                       .arg(m_params.database, serverErrorText(e)),
                   e.nativeErrorCode());
}

QString Connection::busyMessage() {
    return QStringLiteral("Serverul de baze de date lucreaza inca la o operatie anterioara pe aceeasi conexiune; "
                          "asteptati sa se termine (sau anulati-o) si incercati din nou.");
}

Connection::Waiting::Waiting(Connection& c) : m_connection(c) { c.m_waiting = true; }

Connection::Waiting::~Waiting() {
    m_connection.m_waiting = false;
    if (m_connection.m_closeAfterWait) {
        m_connection.m_closeAfterWait = false;
        m_connection.close();
    }
}

QSqlDatabase Connection::database() {
    // libpq takes one statement at a time: a second one sent now would break the first's answer
    if (m_waiting) throw DbError(busyMessage());
    if (const std::unique_ptr<Opening> o = takeOpening()) {
        if (!o->ok) throw failure(o->error);
        emit connected();
    }
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    closeIfEnded(db);
    if (!db.isOpen()) {
        if (!db.open())
            throw m_lost ? DbError(lostConnectionText(m_params.host, QString::number(m_params.port), serverErrorText(db.lastError())),
                                   QString::fromLatin1(kConnectionLostState))
                         : failure(db.lastError());
        m_lost = false;
        emit connected();
    }
    return db;
}

// A session the server ended (a restart, an administrator's command) is replaced at the next
// statement instead of failing it again; one ended while idle shows only when read. Not in the
// middle of a transaction: its work went with the session, and its caller must hear so.
void Connection::closeIfEnded(QSqlDatabase& db) {
    PGconn* conn = libpqConnection(db.driver());
    if (!conn) return;
    const PGTransactionStatusType was = PQtransactionStatus(conn);
    // reads only what has arrived: the first read may bring the server's farewell, the next then
    // meets the closed socket
    for (int read = 0; read < 2 && PQstatus(conn) == CONNECTION_OK; ++read) PQconsumeInput(conn);
    if (PQstatus(conn) != CONNECTION_BAD) return;
    m_lost = true;
    if (was == PQTRANS_INTRANS || was == PQTRANS_INERROR)
        throw DbError(lostConnectionText(m_params.host, QString::number(m_params.port),
                                         QString::fromUtf8(PQerrorMessage(conn)).simplified()),
                      QString::fromLatin1(kConnectionLostState));
    db.close();
}

bool Connection::isOpen() const {
    if (m_opening) {
        // a login still running is waited for: the answer is what it came to
        m_opening->thread->wait();
        if (!m_opening->ok) return false;
    }
    return QSqlDatabase::database(m_qtName, false).isOpen();
}

void Connection::close() {
    if (m_waiting) {
        m_closeAfterWait = true;
        return;
    }
    takeOpening();
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen()) db.close();
}

Transaction::Transaction(Connection& c) : m_db(c.database()), m_timeoutSeconds(c.params().commandTimeoutSeconds) {
    if (!m_db.transaction()) throw statementError(m_db, m_timeoutSeconds);
}

Transaction::~Transaction() {
    if (!m_done) m_db.rollback();
}

void Transaction::commit() {
    if (!m_db.commit()) throw statementError(m_db, m_timeoutSeconds);
    m_done = true;
}

} // namespace fl
