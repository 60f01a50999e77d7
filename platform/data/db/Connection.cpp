#include "Connection.h"

#include "DbError.h"

#include <QAtomicInt>
#include <QSqlError>

namespace fl {

static QAtomicInt s_counter;

Connection::Connection(const QString& name, QObject* parent)
    : QObject(parent), m_qtName(QStringLiteral("fl_%1_%2").arg(name).arg(s_counter.fetchAndAddRelaxed(1))) {
    setObjectName(name);
    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_qtName);
}

Connection::~Connection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

void Connection::setParams(const ConnectionParams& p) {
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
    db.setConnectOptions(opts);
}

QSqlDatabase Connection::database() {
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (!db.isOpen()) {
        if (!db.open()) {
            const QSqlError e = db.lastError();
            throw DbError(tr("Conexiunea %1 la baza de date %2 a esuat: %3")
                              .arg(name(), m_params.database, e.databaseText().isEmpty() ? e.text() : e.databaseText()),
                          e.nativeErrorCode());
        }
        emit connected();
    }
    return db;
}

bool Connection::isOpen() const { return QSqlDatabase::database(m_qtName, false).isOpen(); }

void Connection::close() {
    QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
    if (db.isOpen()) db.close();
}

Transaction::Transaction(Connection& c) : m_db(c.database()) {
    if (!m_db.transaction()) throw DbError(m_db.lastError().databaseText());
}

Transaction::~Transaction() {
    if (!m_done) m_db.rollback();
}

void Transaction::commit() {
    if (!m_db.commit()) throw DbError(m_db.lastError().databaseText());
    m_done = true;
}

} // namespace fl
