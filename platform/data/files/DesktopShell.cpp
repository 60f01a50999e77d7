#include "DesktopShell.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace fl {

namespace {

ShellPrograms g_programs;
constexpr int kWaitMs = 5000;

bool isOpen(const QString& verb) { return verb.isEmpty() || verb.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0; }
bool isPrint(const QString& verb) { return verb.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0; }

// xdg-open: 1 bad arguments, 2 file missing, 3 no tool for this file, 4 the tool failed.
// lp: any failure (no printer, a file it cannot print).
int codeForExit(bool printing, int exitCode) {
    if (exitCode == 0) return kShellSuccess;
    if (printing) return 31;
    switch (exitCode) {
    case 2: return 2;
    case 3: return 31;
    default: return 27;
    }
}

} // namespace

void setShellPrograms(const ShellPrograms& programs) { g_programs = programs; }
ShellPrograms shellPrograms() { return g_programs; }

QStringList shellArguments(const QString& verb, const QString& file, const ShellOptions& options) {
    const QString absolute = QFileInfo(file).absoluteFilePath();  // never read as an option
    if (isOpen(verb)) return {absolute};
    if (isPrint(verb)) {
        QStringList args;
        if (options.duplex) args << QStringLiteral("-o") << QStringLiteral("sides=two-sided-long-edge");
        args << QStringLiteral("--") << absolute;
        return args;
    }
    return {};
}

namespace {

// Runs the tool with its arguments and reads its answer as the shell's code.
int runTool(bool printing, const QStringList& arguments) {
    // Not parented: a viewer left running must outlive this call, and the object frees itself.
    auto* process = new QProcess;
    process->setProgram(printing ? g_programs.printer : g_programs.opener);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool failedToStart = false;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    timer.start(kWaitMs);
    if (process->state() != QProcess::NotRunning || !failedToStart) loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (failedToStart) {
        process->deleteLater();
        return 11;
    }
    if (process->state() != QProcess::NotRunning) return kShellSuccess;  // still showing the file
    if (process->exitStatus() == QProcess::CrashExit) return 27;
    return codeForExit(printing, process->exitCode());
}

} // namespace

int shellExecute(const QString& verb, const QString& file, const ShellOptions& options) {
    const bool printing = isPrint(verb);
    if (!printing && !isOpen(verb)) return 31;

    const QFileInfo info(file);
    if (!info.absoluteDir().exists()) return 3;
    if (!info.exists()) return 2;
    if (!info.isReadable()) return 5;
    return runTool(printing, shellArguments(verb, file, options));
}

int shellOpenAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return 31;
    return runTool(false, {QString::fromLatin1(url.toEncoded())});
}

} // namespace fl
