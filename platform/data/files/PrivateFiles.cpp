/*
 * Makes the user's private folder with POSIX calls, strips path characters from a caller's file
 * name, and writes a whole file through QSaveFile. Each failure throws FileError with a message
 * for the operator. writeWholeFile needs its folder to exist already, which privateFolder
 * provides.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fl {

QString privateFolder(const QString& path) {
    // cleanPath drops a trailing slash and "..", so absolutePath() below gives the real parent.
    const QString folder = QDir::cleanPath(QFileInfo(path.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Fundarelista/pdf")
        : path).absoluteFilePath());
    const QByteArray native = QFile::encodeName(folder);

    // The parents are ordinary folders; only the last one is ours alone.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw FileError(QStringLiteral("Nu pot crea folderul %1.").arg(parent));
    // Only the last folder gets 0700 (the umask can only narrow it); EEXIST is accepted because
    // the checks below vet an existing folder.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw FileError(QStringLiteral("Nu pot crea folderul %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));

    struct stat st {};
    // lstat, not stat: a symbolic link is seen as a link and refused by S_ISDIR.
    if (::lstat(native.constData(), &st) != 0)
        throw FileError(QStringLiteral("Nu pot citi folderul %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        throw FileError(QStringLiteral("%1 nu este un folder (poate fi o legatura); documentele nu se salveaza acolo.").arg(folder));
    if (st.st_uid != ::geteuid())
        throw FileError(QStringLiteral("Folderul %1 apartine altui utilizator; documentele nu se salveaza acolo.").arg(folder));
    // Any group or other bit is removed, e.g. 0755 & 077 = 055 leads to chmod 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        throw FileError(QStringLiteral("Nu pot inchide accesul altor utilizatori la folderul %1.").arg(folder));
    return folder;
}

QString cleanFileName(const QString& name) {
    QString out = name;
    for (QChar c : {u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*'}) out.remove(c);
    // "..." becomes "." after one pass; repeat until none is left
    while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QString());
    return out;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Without the fallback, a folder that cannot hold the temporary file fails open instead of
    // writing the target in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Nu pot crea fisierul %1: %2").arg(path, file.errorString()));
    // Until commit succeeds the target is untouched; a short write or failed commit throws.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("Nu pot scrie fisierul %1: %2").arg(path, file.errorString()));
}

} // namespace fl
