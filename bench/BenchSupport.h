#pragma once
// What the database benchmarks share: a private copy of the demo database, statements and the
// median time of a query from its open to its rows held by a dataset.
#include "session/Settings.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <libpq-fe.h>
#include <vector>

namespace bench {

inline void exec(fl::Connection& c, const QString& sql, const QVariantHash& params = {}) { fl::runSql(c, sql, params); }
inline double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"), 0 when it cannot be read.
inline long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts VmHWM again from the current resident size.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

template <class F>
double timeIt(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return msSince(t);
}

// The targets of one benchmark, each judged and printed as one line that scripts/run-bench.sh
// gathers into its table:
//   TARGET <benchmark> <what>: <value> <op> <limit> met|missed [program <p> <unit>, reference <r> <unit>]
// the last part only for a ratio.
// A ratio of repeated runs is judged on the median of the runs' ratios. The benchmark returns
// exitCode(): non-zero when any target was missed.
class Targets {
public:
    explicit Targets(const char* benchmark) : m_benchmark(benchmark) {}

    // A figure against its limit (its unit named in `what`); op is one of "<=", "<", ">=", ">".
    bool check(const std::string& what, double value, const char* op, double limit) { return judge(what, value, op, limit, nullptr); }
    // The program's figure over the reference's.
    bool ratio(const std::string& what, double program, double reference, const char* op, double limit, const char* unit = "ms") {
        return ratio(what, std::vector<double>{program}, std::vector<double>{reference}, op, limit, unit);
    }
    // Runs paired one to one (the program's i-th beside the reference's i-th); the figures shown are
    // the medians of each side.
    bool ratio(const std::string& what, const std::vector<double>& program, const std::vector<double>& reference, const char* op,
               double limit, const char* unit = "ms") {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(program.size(), reference.size()); ++i)
            ratios.push_back(reference[i] > 0 ? program[i] / reference[i] : std::numeric_limits<double>::infinity());
        if (ratios.empty()) ratios.push_back(std::numeric_limits<double>::infinity());
        char sides[160];
        std::snprintf(sides, sizeof sides, " [program %s %s, reference %s %s]", figure(median(program)).c_str(), unit,
                      figure(median(reference)).c_str(), unit);
        return judge(what, median(ratios), op, limit, sides);
    }
    // A benchmark, or part of one, that has no figure to judge: read by eye.
    void byEye(const std::string& what) { std::printf("NO TARGET %s %s: judged by eye\n", m_benchmark.c_str(), what.c_str()); }

    bool missed() const { return m_missed; }
    int exitCode() const { return m_missed ? 1 : 0; }

    static std::string figure(double v) {
        char b[64];
        const double a = std::fabs(v);
        std::snprintf(b, sizeof b, a >= 100 || a == 0 ? "%.0f" : a >= 10 ? "%.1f" : a >= 0.1 ? "%.2f" : "%.3g", v);
        return b;
    }

private:
    bool judge(const std::string& what, double value, const char* op, double limit, const char* sides) {
        const std::string o(op);
        const bool met = o == "<=" ? value <= limit : o == "<" ? value < limit : o == ">=" ? value >= limit : o == ">" && value > limit;
        m_missed = m_missed || !met;
        std::printf("TARGET %s %s: %s %s %g %s%s\n", m_benchmark.c_str(), what.c_str(), figure(value).c_str(), op, limit,
                    met ? "met" : "missed", sides ? sides : "");
        std::fflush(stdout);
        return met;
    }

    std::string m_benchmark;
    bool m_missed = false;
};

// A loopback service run by a benchmark in a process of its own (the benchmark's program started
// with --serve), so that its memory is not counted as the program's. The service prints its
// address, then answers "reset" with "ok" once `reset` ran, and "stats" with the line `stats`
// gives, until its input ends.
inline int serveCommands(const QString& url, const std::function<void()>& reset, const std::function<std::string()>& stats) {
    std::cout << url.toStdString() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "reset") {
            reset();
            std::cout << "ok" << std::endl;
        } else if (line == "stats") {
            std::cout << stats() << std::endl;
        }
    }
    return 0;
}

// Starts the service; its address, or empty when it did not start.
inline QString startService(QProcess& service) {
    service.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!service.waitForStarted() || !service.waitForReadyRead(10000)) return {};
    return QString::fromUtf8(service.readLine().trimmed());
}

// The service's answer to one command, split at the blanks.
inline QList<QByteArray> askService(QProcess& service, const QByteArray& command) {
    service.write(command + '\n');
    while (!service.canReadLine())
        if (!service.waitForReadyRead(30000)) return {};
    return service.readLine().trimmed().split(' ');
}

struct Timing {
    double medianMs = 0;
    int rows = 0;
};

inline Timing timeQuery(fl::Connection& c, const QStringList& sql, const QVariantHash& params, int runs) {
    std::vector<double> times;
    Timing out;
    for (int i = 0; i < runs; ++i) {
        fl::Dataset ds(&c);
        ds.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) ds.setParam(it.key(), it.value());
        QElapsedTimer t;
        t.start();
        ds.open();
        times.push_back(msSince(t));
        out.rows = ds.rowCount();
    }
    std::sort(times.begin(), times.end());
    out.medianMs = times[times.size() / 2];
    return out;
}

// libpq's connection string for the same server, database and login as `p`.
inline QByteArray conninfo(const fl::ConnectionParams& p) {
    return QString("host=%1 port=%2 dbname=%3 user=%4 password=%5").arg(p.host).arg(p.port).arg(p.database, p.user, p.password).toUtf8();
}

// A bare libpq connection, the references' tool: statements sent as they stand, each result read
// whole with every value touched, as a program that shows them would.
class BareConnection {
public:
    explicit BareConnection(const fl::ConnectionParams& p) {
        m_conn = PQconnectdb(conninfo(p).constData());
        if (PQstatus(m_conn) != CONNECTION_OK) throw fl::DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
    }
    ~BareConnection() { PQfinish(m_conn); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    // Runs one statement with text parameters; returns the rows read.
    int exec(const QString& sql, const QList<QByteArray>& params = {}) {
        std::vector<const char*> values;
        for (const QByteArray& v : params) values.push_back(v.isNull() ? nullptr : v.constData());
        PGresult* r = PQexecParams(m_conn, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            const QString why = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            throw fl::DbError(why);
        }
        const int rows = PQntuples(r);
        touch(r);
        PQclear(r);
        return rows;
    }
    PGconn* handle() { return m_conn; }

    // The rows of one query read one at a time (libpq's single-row mode), as the program's datasets
    // read them, every value touched; returns the rows read.
    static int streamRows(PGconn* c, const QByteArray& sql) {
        if (!PQsendQuery(c, sql.constData()) || !PQsetSingleRowMode(c)) throw fl::DbError(QString::fromUtf8(PQerrorMessage(c)));
        int rows = 0;
        QString failure;
        while (PGresult* r = PQgetResult(c)) {
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_SINGLE_TUPLE) {
                touch(r);
                ++rows;
            } else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
                failure = QString::fromUtf8(PQresultErrorMessage(r));
            }
            PQclear(r);
        }
        if (!failure.isEmpty()) throw fl::DbError(failure);
        return rows;
    }
    int stream(const QString& sql) { return streamRows(m_conn, sql.toUtf8()); }

    // Every value's bytes read once, so that the reference pays for what it was sent.
    static void touch(const PGresult* r) {
        unsigned sum = 0;
        for (int i = 0, n = PQntuples(r), f = PQnfields(r); i < n; ++i)
            for (int j = 0; j < f; ++j) sum += unsigned(PQgetlength(r, i, j)) + unsigned(*PQgetvalue(r, i, j));
        s_sink = s_sink + sum;
    }

private:
    PGconn* m_conn = nullptr;
    static inline volatile unsigned s_sink = 0;
};

// PostgreSQL's own COPY ... TO STDOUT written to a file by a bare libpq program: the reference of
// the exports. Returns the milliseconds from the statement to the file closed.
inline double copyToFile(const fl::ConnectionParams& p, const QString& copySql, const QString& path) {
    PGconn* c = PQconnectdb(conninfo(p).constData());
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexec(c, copySql.toUtf8().constData());
    PQclear(r);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    char* buf = nullptr;
    int n;
    while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
        out.write(buf, n);
        PQfreemem(buf);
    }
    PQclear(PQgetResult(c));
    out.close();
    const double ms = msSince(t);
    PQfinish(c);
    return ms;
}

// "<database>_<suffix>", copied from the database the arguments name (HOST DATABASE OPERATOR
// PASSWORD PORT) and dropped again when the benchmark ends, so the demo stays as it was.
class DatabaseCopy {
public:
    DatabaseCopy(const QStringList& args, const QString& suffix)
        : m_params{args.value(0), args.value(4).toInt(), QStringLiteral("postgres"), fl::Settings::databaseUser(),
                   fl::Settings::databasePassword()},
          m_name(args.value(1) + QLatin1Char('_') + suffix) {
        m_admin.setParams(m_params);
        exec(m_admin, QStringLiteral("set client_min_messages = warning"));
        exec(m_admin, QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_name));
        exec(m_admin, QStringLiteral("create database \"%1\" template \"%2\"").arg(m_name, args.value(1)));
        m_params.database = m_name;
        m_connection.setParams(m_params);
    }
    ~DatabaseCopy() {
        m_connection.close();
        try {
            exec(m_admin, QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_name));
        } catch (const fl::DbError&) {
        }
    }
    DatabaseCopy(const DatabaseCopy&) = delete;
    DatabaseCopy& operator=(const DatabaseCopy&) = delete;

    fl::Connection& connection() { return m_connection; }
    const fl::ConnectionParams& params() const { return m_params; }

private:
    fl::ConnectionParams m_params;
    QString m_name;
    fl::Connection m_admin{QStringLiteral("benchAdmin")};
    fl::Connection m_connection{QStringLiteral("bench")};
};

} // namespace bench
