#pragma once
// What the courier tests share: a settings file of their own, a recording stand-in for the
// desktop's opener, and every message Qt logs (to look for a secret in them).
#include "platform/data/files/DesktopShell.h"
#include "tests/support/LogCapture.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace fltest {

inline void keepLoggedMessages() { qInstallMessageHandler(keepLogLine); }

// dir/fl.ini with these lines becomes the program's settings file.
inline bool useSettings(const QTemporaryDir& dir, const QByteArray& ini) {
    QFile f(dir.filePath(QStringLiteral("fl.ini")));
    if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size()) return false;
    f.close();
    qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(f.fileName()));
    return true;
}

// The opener becomes a script appending its arguments to openedLog(dir), exiting with
// $FAKE_EXIT (0 when unset); the print command is "false".
inline bool useRecordingOpener(const QTemporaryDir& dir) {
    QFile opener(dir.filePath(QStringLiteral("opener")));
    if (!opener.open(QIODevice::WriteOnly)) return false;
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + QFile::encodeName(dir.filePath(QStringLiteral("opened.log"))) +
                 "\"\nexit ${FAKE_EXIT:-0}\n");
    opener.close();
    if (!opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return false;
    fl::setShellPrograms({opener.fileName(), QStringLiteral("false")});
    return true;
}
inline QString openedLog(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("opened.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The values every courier client must send encoded once, with their encoding.
struct EncodingCase {
    const char* tag;
    QString value;
    QByteArray encoded;
};
inline QList<EncodingCase> encodingCases() {
    return {{"ampersand", QStringLiteral("A & B"), "A%20%26%20B"},
            {"plus", QStringLiteral("+40 721"), "%2B40%20721"},
            {"equals", QStringLiteral("x=y"), "x%3Dy"},
            {"hash", QStringLiteral("#1"), "%231"},
            {"percent", QStringLiteral("100%"), "100%25"},
            {"diacritics", QStringLiteral("ș ț ă Î"), "%C8%99%20%C8%9B%20%C4%83%20%C3%8E"},
            {"slash", QStringLiteral("a/b"), "a%2Fb"},
            {"a password", QStringLiteral("p&+%w"), "p%26%2B%25w"}};
}

} // namespace fltest
