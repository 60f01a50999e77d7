// Start-up of Fundarelista to its main window on screen (the first expose, as each program tells
// it), against a bare Qt window that also logs in with libpq and reads the session's rows (the
// floor).
// Usage: bench_startup HOST DATABASE OPERATOR PASSWORD PORT [runs]
#include "session/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

struct Startup {
    double shownMs = -1;  // from the start to the window's first expose, as the program tells it
    double endedMs = -1;  // to the process's end
};

// Medians of `runs` starts of `program`, each ended once its window is first shown.
static Startup medians(const QString& program, const QStringList& args, int runs, const QProcessEnvironment& extra = {}) {
    std::vector<double> shown, ended;
    QTemporaryDir lock;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("FL_LOCK_DIR"), lock.path());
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
        ended.push_back(t.nsecsElapsed() / 1e6);
        long long at = -1;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith("shown ")) at = line.mid(6).toLongLong();
        if (at < 0) {
            std::fprintf(stderr, "%s did not tell when its window was shown\n", qPrintable(program));
            return {};
        }
        shown.push_back(double(at - (qint64(start.tv_sec) * 1000000000LL + start.tv_nsec)) / 1e6);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(ended.begin(), ended.end());
    return {shown[shown.size() / 2], ended[ended.size() / 2]};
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
    const Startup floor = medians(dir + QStringLiteral("/bench_bare_window"), {a[2]}, runs, login);
    const Startup app_ = medians(dir + QStringLiteral("/../app/fundarelista"), a.mid(0, 5), runs);
    if (floor.shownMs < 0 || app_.shownMs < 0) return 1;
    std::printf("start-up to main window shown (median of %d): fundarelista %.1f ms, bare Qt window with its login and session rows %.1f ms, "
                "ratio %.2f (target <= 1.5)\n",
                runs, app_.shownMs, floor.shownMs, app_.shownMs / floor.shownMs);
    // what follows the paint (the login log, the other logins' ends, the exit) for the record
    std::printf("  to the process's end: fundarelista %.1f ms, bare window %.1f ms\n", app_.endedMs, floor.endedMs);
    return 0;
}
