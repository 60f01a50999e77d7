#include "TestDatabase.h"

#include "app/Startup.h"
#include "session/SessionStartup.h"
#include "session/TdmQuv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

namespace fltest {

namespace {
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "test database: %s\n", what.toLocal8Bit().constData());
    std::exit(2);
}

QString env(const char* name, const char* fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
} // namespace

TestDatabase& TestDatabase::instance() {
    static TestDatabase db;
    return db;
}

TestDatabase::TestDatabase()
    : m_host(env("FL_TEST_PGHOST", "127.0.0.1")), m_user(env("FL_TEST_PGUSER", "quv")),
      m_password(env("FL_TEST_PGPASSWORD", "tavrek")), m_template(env("FL_TEST_TEMPLATE", "fl_template")),
      m_port(env("FL_TEST_PGPORT", "55433").toInt()) {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    m_name = QStringLiteral("t_%1_%2").arg(exe.left(30).toLower()).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    create();
}

TestDatabase::~TestDatabase() { drop(); }

fl::ConnectionParams TestDatabase::params() const { return {m_host, m_port, m_name, m_user, m_password}; }
fl::ConnectionParams TestDatabase::centralParams() const {
    return {m_host, m_port, QStringLiteral("quv_gen"), m_user, m_password};
}

static QSqlDatabase adminDb(const TestDatabase& t) {
    const QString cn = QStringLiteral("fltest_admin");
    QSqlDatabase db = QSqlDatabase::contains(cn) ? QSqlDatabase::database(cn, false)
                                                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
    if (!db.isOpen()) {
        db.setHostName(t.host());
        db.setPort(t.port());
        db.setUserName(t.user());
        db.setPassword(t.password());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) fail(QStringLiteral("cannot reach the test cluster: ") + db.lastError().text());
    }
    return db;
}

void TestDatabase::create() {
    QSqlDatabase a = adminDb(*this);
    // copies from one template can collide for a moment when test executables start together
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q(a);
        if (q.exec(QStringLiteral("create database \"%1\" template \"%2\"").arg(m_name, m_template))) break;
        if (attempt == 30) fail(q.lastError().text());
        QThread::msleep(200);
    }
}

void TestDatabase::drop() {
    const QString cn = QStringLiteral("fltest_db");
    if (QSqlDatabase::contains(cn)) {
        QSqlDatabase::database(cn, false).close();
        QSqlDatabase::removeDatabase(cn);
    }
    QSqlQuery q(adminDb(*this));
    q.exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_name));
}

void TestDatabase::reset() {
    drop();
    create();
}

QSqlDatabase TestDatabase::db() {
    const QString cn = QStringLiteral("fltest_db");
    QSqlDatabase db = QSqlDatabase::contains(cn) ? QSqlDatabase::database(cn, false)
                                                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
    if (!db.isOpen()) {
        db.setHostName(m_host);
        db.setPort(m_port);
        db.setUserName(m_user);
        db.setPassword(m_password);
        db.setDatabaseName(m_name);
        if (!db.open()) fail(db.lastError().text());
    }
    return db;
}

void TestDatabase::exec(const QString& sql) {
    QSqlQuery q(db());
    if (!q.exec(sql)) fail(QStringLiteral("%1\n  in: %2").arg(q.lastError().text(), sql));
}

QVariant TestDatabase::scalar(const QString& sql) {
    QSqlQuery q(db());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql)) fail(QStringLiteral("%1\n  in: %2").arg(q.lastError().text(), sql));
    return q.next() ? q.value(0) : QVariant();
}

QString TestDatabase::planBySearchedIndex(const QString& sql) {
    QSqlQuery q(db());
    // a plain index scan would walk a key in order and filter every row; a bitmap scan of an
    // index without a condition costs more than one with it
    exec(QStringLiteral("set enable_seqscan = off; set enable_indexscan = off"));
    const bool ok = q.exec(QStringLiteral("explain (costs off) ") + sql);
    QStringList lines;
    while (ok && q.next()) lines << q.value(0).toString();
    exec(QStringLiteral("reset enable_seqscan; reset enable_indexscan"));
    if (!ok) fail(QStringLiteral("%1\n  in: %2").arg(q.lastError().text(), sql));
    return lines.join(QLatin1Char('\n'));
}

void startSession(const QString& operatorCode) {
    TestDatabase& t = TestDatabase::instance();
    if (!fl::dmQuv) fl::dmQuv = new fl::TdmQuv(QCoreApplication::instance());
    const fl::SessionStartup::LaunchValues launch{t.host(), t.name(), operatorCode, QString(), QString::number(t.port())};
    fl::SessionStartup::configureConnections(*fl::dmQuv, launch);
    fl::dmQuv->pgConQuvGen.setParams(t.centralParams());
    fl::dmQuv->pgConQuvGenCopie.setParams(t.centralParams());
    fl::handOutSession(*fl::dmQuv, fl::SessionStartup::readSession(*fl::dmQuv, launch));
}

void changeSession(const std::function<void(fl::Session&)>& change) {
    fl::Session s = fl::dmQuv->session();
    change(s);
    fl::handOutSession(*fl::dmQuv, s);
}

} // namespace fltest
