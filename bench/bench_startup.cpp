// Start-up of Fundarelista to its main window on screen with the login log written (the first
// expose, as each program tells it), against a bare Qt window that also logs in with libpq, reads
// the session's rows and writes the same log rows (the floor). The two start in turn, so that a
// change in the machine's load weighs on both alike.
// Usage: bench_startup HOST DATABASE OPERATOR PASSWORD PORT [runs]
#include "BenchSupport.h"
#include "session/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

struct Startup {
    double shownMs = -1;  // from the start to the window's first expose, as the program tells it
    double endedMs = -1;  // to the process's end
};

// One start of `program`, ended once its window is first shown; shownMs < 0 when it failed.
static Startup startOnce(const QString& program, const QStringList& args, const QString& lockDir, const QProcessEnvironment& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("FL_LOCK_DIR"), lockDir);
    env.insert(QStringLiteral("FL_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    env.insert(extra);
    p.setProcessEnvironment(env);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return {};
    }
    Startup out;
    out.endedMs = t.nsecsElapsed() / 1e6;
    long long at = -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("shown ")) at = line.mid(6).toLongLong();
    if (at < 0) {
        std::fprintf(stderr, "%s did not tell when its window was shown\n", qPrintable(program));
        return {};
    }
    out.shownMs = double(at - (qint64(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e6;
    return out;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_startup HOST DATABASE OPERATOR PASSWORD PORT [runs]\n");
        return 2;
    }
    const int runs = a.size() > 5 ? a[5].toInt() : 15;
    const QString dir = QCoreApplication::applicationDirPath();
    // the bare window logs in as the program does: its database login, SCRAM over TCP
    QProcessEnvironment login;
    login.insert(QStringLiteral("PGHOST"), a[0]);
    login.insert(QStringLiteral("PGPORT"), a[4]);
    login.insert(QStringLiteral("PGDATABASE"), a[1]);
    login.insert(QStringLiteral("PGUSER"), fl::Settings::databaseUser());
    login.insert(QStringLiteral("PGPASSWORD"), fl::Settings::databasePassword());
    QTemporaryDir lock;
    std::vector<double> programShown, bareShown, programEnded, bareEnded;
    for (int i = 0; i < runs; ++i) {
        const Startup bare = startOnce(dir + QStringLiteral("/bench_bare_window"), {a[2]}, lock.path(), login);
        const Startup ours = startOnce(dir + QStringLiteral("/../app/fundarelista"), a.mid(0, 5), lock.path());
        if (bare.shownMs < 0 || ours.shownMs < 0) return 1;
        bareShown.push_back(bare.shownMs);
        programShown.push_back(ours.shownMs);
        bareEnded.push_back(bare.endedMs);
        programEnded.push_back(ours.endedMs);
    }
    std::printf("start-up to the main window shown with the login log written, %d runs of each in turn: fundarelista %.1f ms, "
                "bare Qt window with its login, session rows and log %.1f ms (medians)\n",
                runs, bench::median(programShown), bench::median(bareShown));
    // what follows the paint (the other logins' ends, the exit) for the record
    std::printf("  to the process's end: fundarelista %.1f ms, bare window %.1f ms\n", bench::median(programEnded),
                bench::median(bareEnded));
    bench::Targets targets("bench_startup");
    targets.ratio("window shown with the login log", programShown, bareShown, "<=", 1.5);
    return targets.exitCode();
}
