// Start-up of Fundarelista to its main window on screen, against a bare Qt window that also logs
// in with libpq and reads the session's rows (the floor).
// Usage: bench_startup HOST DATABASE OPERATOR PASSWORD PORT [runs]
#include "session/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

static double medianMs(const QString& program, const QStringList& args, int runs, const QProcessEnvironment& extra = {}) {
    std::vector<double> times;
    QTemporaryDir lock;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("FL_LOCK_DIR"), lock.path());
        env.insert(QStringLiteral("FL_MESSAGES_TO_STDERR"), QStringLiteral("1"));
        env.insert(extra);
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
            return -1;
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    const double floor = medianMs(dir + QStringLiteral("/bench_bare_window"), {a[2]}, runs, login);
    const double app_ = medianMs(dir + QStringLiteral("/../app/fundarelista"), a.mid(0, 5), runs);
    if (floor < 0 || app_ < 0) return 1;
    std::printf("start-up to main window shown (median of %d): fundarelista %.1f ms, bare Qt window with its login and session rows %.1f ms, "
                "ratio %.2f (target <= 1.5)\n",
                runs, app_, floor, app_ / floor);
    return 0;
}
