#pragma once
#include <QString>

namespace fl {

// One running copy per user and name. The lock is an flock on a file in the user's runtime
// folder, so the kernel drops it when the process ends, however it ends.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name, const QString& folder = {});
    ~SingleInstance();
    // False when another process holds the name (or the lock cannot be taken at all).
    bool tryAcquire();
    QString lockPath() const { return m_path; }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace fl
