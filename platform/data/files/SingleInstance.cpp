/*
 * The constructor only builds the lock file's path. tryAcquire takes an exclusive flock, and the
 * destructor closes the descriptor, which drops it.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fl {

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    m_path = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() {
    if (m_fd >= 0) ::close(m_fd);
}

bool SingleInstance::tryAcquire() {
    // A second call while holding the lock succeeds without reopening.
    if (m_fd >= 0) return true;
    const QByteArray path = QFile::encodeName(m_path);
    // O_NOFOLLOW refuses a link at the lock path; O_CLOEXEC keeps children from inheriting the
    // descriptor.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // LOCK_NB fails at once instead of waiting for the other holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

} // namespace fl
