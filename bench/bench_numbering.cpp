// Document numbers drawn through o_gen_calc_nr_doc by 8 connections at once, 5,000 each, (a) all
// on one document type, (b) each on its own type, against the bare counter update on the same
// rows and connections; every number must be distinct; the process's peak memory.
// Usage: bench_numbering HOST DATABASE OPERATOR PASSWORD PORT [connections] [draws]
// Works in a copy of DATABASE ("<database>_bench_nr"), dropped at the end.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <cstdio>
#include <latch>
#include <set>

namespace {

// Outcome of one drawAll: milliseconds from the start signal until every thread has been joined,
// all drawn numbers concatenated connection by connection, and the text of a connection's error,
// empty when every draw succeeded.
struct Run {
    double ms = 0;
    std::vector<qlonglong> numbers;
    QString error;
};

// Each connection draws `draws` numbers of its type with `sql` (one bound value: the type). The
// connections are made first; the clock runs from the moment all start drawing.
Run drawAll(const fl::ConnectionParams& p, const QStringList& types, int draws, const QString& sql) {
    // One thread and one connection per entry of types, so 8 entries give 8 concurrent
    // connections, each drawing draws numbers: 40,000 numbers in all with the default 5,000.
    const int n = int(types.size());
    std::vector<std::vector<qlonglong>> got(n);
    std::vector<QString> errors(n);
    // ready reaches zero once every thread has tried to open its connection, including those that
    // failed, so the main thread never waits on a thread that will not arrive. go then releases
    // all threads together, just after the clock starts.
    std::latch ready(n), go(1);
    std::vector<QThread*> threads;
    for (int i = 0; i < n; ++i) {
        threads.push_back(QThread::create([&, i] {
            // Qt connection names are shared across the process, so each thread takes its own
            // name, and the next call can reuse the names after removal.
            const QString name = QStringLiteral("nr%1").arg(i);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
                db.setHostName(p.host);
                db.setPort(p.port);
                db.setDatabaseName(p.database);
                db.setUserName(p.user);
                db.setPassword(p.password);
                const bool open = db.open();
                if (!open) errors[i] = db.lastError().text();
                ready.count_down();
                go.wait();
                // A thread whose open failed still passes both latches but draws nothing; its
                // error reaches Run.error.
                if (open) {
                    QSqlQuery q(db);
                    q.prepare(sql);
                    for (int k = 0; k < draws; ++k) {
                        // The type is bound again before every exec, while the statement stays
                        // prepared across all the draws.
                        q.bindValue(0, types[i]);
                        // The first failing draw stops this connection, which keeps the numbers it
                        // drew before that.
                        if (!q.exec() || !q.next()) {
                            errors[i] = q.lastError().text();
                            break;
                        }
                        got[i].push_back(q.value(0).toLongLong());
                    }
                }
                db.close();
            }
            // removeDatabase runs outside the inner block, so db and q have already been destroyed
            // when the connection is removed.
            QSqlDatabase::removeDatabase(name);
        }));
        threads.back()->start();
    }
    // The clock starts only after every connection is open, so connecting is not timed, but
    // joining and deleting the threads is.
    ready.wait();
    QElapsedTimer t;
    t.start();
    go.count_down();
    for (QThread* th : threads) {
        th->wait();
        delete th;
    }
    Run r;
    r.ms = bench::msSince(t);
    // Numbers are appended in thread order, so connection i's draws occupy positions i*draws to
    // (i+1)*draws-1, which distinct relies on. When several connections fail, the text of the last
    // failing one is kept.
    for (int i = 0; i < n; ++i) {
        if (!errors[i].isEmpty()) r.error = errors[i];
        r.numbers.insert(r.numbers.end(), got[i].begin(), got[i].end());
    }
    return r;
}

// Distinct within each type's counter.
bool distinct(const Run& r, bool oneType, int connections, int draws) {
    // On separate types each connection has its own counter, so only its own slice must be free of
    // repeats. This assumes every slice holds exactly draws numbers, which holds because main
    // stops on any error first.
    if (!oneType) {
        for (int i = 0; i < connections; ++i) {
            std::set<qlonglong> s(r.numbers.begin() + i * draws, r.numbers.begin() + (i + 1) * draws);
            if (int(s.size()) != draws) return false;
        }
        return true;
    }
    // On one shared type the whole run must be free of repeats: 8 x 5,000 draws need 40,000
    // distinct values.
    return int(std::set<qlonglong>(r.numbers.begin(), r.numbers.end()).size()) == int(r.numbers.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_numbering HOST DATABASE OPERATOR PASSWORD PORT [connections] [draws]\n");
        return 2;
    }
    // When the last two arguments are missing, the run uses 8 connections and 5,000 draws.
    const int connections = args.value(5, "8").toInt();
    const int draws = args.value(6, "5000").toInt();
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_nr"));
        fl::Connection& c = db.connection();
        // Creates eight types, BN0 to BN7, each with its counter at 0; both statements draw from
        // these rows.
        bench::exec(c, QStringLiteral("insert into tip_doc (tip_doc, denumire_doc, intocmire, calc_nr_doc_regula, serie_doc, nr_doc) "
                                      "select 'BN' || g, 'Bench', true, 'firma', 'B' || g, 0 from generate_series(0, 7) g"));
        bench::resetPeak();
        const QString fn = QStringLiteral("select pnr_doc from o_gen_calc_nr_doc(?, 'QUV', null, current_date)");
        const QString bare = QStringLiteral("update tip_doc set nr_doc = nr_doc + 1 where tip_doc = ? returning nr_doc");
        bool ok = true;
        bench::Targets targets("bench_numbering");
        for (const bool oneType : {true, false}) {
            QStringList types;
            // With one type every connection contends for the BN0 row; with own types connection i
            // uses BN(i mod 8).
            for (int i = 0; i < connections; ++i) types << (oneType ? QStringLiteral("BN0") : QStringLiteral("BN%1").arg(i % 8));
            std::vector<double> refs, runs;
            bool unique = true;
            // The bare update and the function run in turn three times, so both meet the database
            // in similar states.
            for (int repeat = 0; repeat < 3; ++repeat) {
                const Run ref = drawAll(db.params(), types, draws, bare);
                const Run run = drawAll(db.params(), types, draws, fn);
                // Any failed draw ends the program with 1 before distinctness is checked.
                if (!ref.error.isEmpty() || !run.error.isEmpty()) {
                    std::fprintf(stderr, "bench_numbering: %s\n", qPrintable(ref.error + run.error));
                    return 1;
                }
                unique = unique && distinct(run, oneType, connections, draws);
                refs.push_back(ref.ms);
                runs.push_back(run.ms);
            }
            std::printf("bench_numbering (%s): %d connections x %d draws, 3 runs of each in turn, numbers distinct: %s\n",
                        oneType ? "one type" : "own types", connections, draws, unique ? "yes" : "NO");
            targets.ratio(std::string("o_gen_calc_nr_doc against a bare update, ") + (oneType ? "one type" : "own types"), runs, refs,
                          "<=", 1.3);
            ok = ok && unique;
        }
        targets.check("peak memory MB", bench::statusKb("VmHWM:") / 1024.0, "<", 100);
        // Repeated numbers give exit code 1 whatever the targets say; otherwise the targets decide
        // the exit code.
        return ok ? targets.exitCode() : 1;
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_numbering: %s\n", qPrintable(e.message()));
        return 1;
    }
}
