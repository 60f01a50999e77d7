#pragma once
// Statements only the test cluster's superuser may run (roles, grants on parameters), through the
// cluster's socket folder; as pgcluster.sh makes it, the superuser is postgres under root, else
// the user running the tests.
#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

namespace fltest {

// Runs `sql` in the cluster's `postgres` database; returns the server's error, empty on success.
inline QString runAsSuperuser(const QByteArray& sql) {
    QByteArray user = "postgres";
    if (getuid() != 0) {
        const passwd* pw = getpwuid(getuid());
        user = pw ? QByteArray(pw->pw_name) : QByteArray();
    }
    const QByteArray conninfo = "host=" + qgetenv("FL_TEST_PGDIR") + " port=" + qgetenv("FL_TEST_PGPORT") +
                                " dbname=postgres user=" + user;
    PGconn* su = PQconnectdb(conninfo.constData());
    PGresult* r = PQexec(su, sql.constData());
    const ExecStatusType st = PQresultStatus(r);
    const QString why = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQerrorMessage(su));
    PQclear(r);
    PQfinish(su);
    return why;
}

} // namespace fltest
