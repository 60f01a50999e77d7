/*
 * Runs a real sshd as a child process for SFTP tests, with pam_wrapper and nss_wrapper preloaded
 * so that logins use files in a private temporary folder. The constructor creates that folder, a
 * host key (optionally with a CA-signed host certificate), passwd, group and passdb files and a
 * PAM configuration. start() then writes sshd_config, forks and execs sshd, and waits for "Server
 * listening" in its log. The file helpers work under the sftp root and, when run as root, give
 * each path to the server's user. SftpRelay is a loopback TCP forwarder in front of the server
 * that can be armed to cut or stall one direction after a byte count.
 */
#include "FakeSshd.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// Every setup error throws a std::runtime_error with this prefix, so a failing constructor throws
// to the test.
[[noreturn]] void fail(const QString& why) { throw std::runtime_error(("FakeSshd: " + why).toStdString()); }

// Binds port 0 on loopback so the kernel picks a port, reads that port back, then closes the
// socket so sshd can bind it.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fail(QStringLiteral("no free port"));
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Truncates the file. Failing to open it or writing fewer bytes than given throws.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) fail("cannot write " + path);
}

// Directories are searched in this order and the first hit wins; if none has the file, setup
// throws.
QString findLibrary(const QString& name) {
    for (const QString& dir : {QStringLiteral("/usr/lib/x86_64-linux-gnu"), QStringLiteral("/usr/lib/aarch64-linux-gnu"),
                               QStringLiteral("/usr/lib64"), QStringLiteral("/usr/lib")})
        if (QFileInfo::exists(dir + "/" + name)) return dir + "/" + name;
    fail(name + " not found: install libpam-wrapper and libnss-wrapper");
}

// A fresh key pair at `path`; its public key, "<type> <base64>".
QString makeKey(const QString& type, const QString& path) {
    // Runs ssh-keygen with an empty passphrase. A non-zero exit or a 60-second timeout throws with
    // ssh-keygen's stderr. Keeping only the first two space-separated fields of the .pub file
    // drops its comment.
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"), QString(), QStringLiteral("-f"), path});
    if (!keygen.waitForFinished(60000) || keygen.exitCode() != 0) fail("ssh-keygen failed: " + keygen.readAllStandardError());
    QFile f(path + QStringLiteral(".pub"));
    f.open(QIODevice::ReadOnly);
    const QStringList parts = QString::fromLatin1(f.readAll()).trimmed().split(QLatin1Char(' '));
    return parts.value(0) + QLatin1Char(' ') + parts.value(1);
}

} // namespace

FakeSshd::FakeSshd() : FakeSshd(Options{}) {}

// As root, the server runs as nobody; otherwise it runs as the current user. These ids go into the
// passwd and group files and are used by every chown.
FakeSshd::FakeSshd(const Options& options) : m_options(options) {
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) fail(QStringLiteral("no user nobody"));
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    } else {
        m_uid = ::getuid();
        m_gid = ::getgid();
    }
    // a folder of its own in the temporary folder, reachable by the server's user
    const QString base = QDir::tempPath() + QStringLiteral("/fl-sshd-%1-%2")
                                                .arg(QCoreApplication::applicationPid())
                                                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The name holds the pid and 8 random hex digits, for example fl-sshd-1234-0a1b2c3d, so
    // parallel runs do not collide.
    if (!QDir().mkpath(base)) fail("cannot make " + base);
    m_dir = base;
    m_root = base + QStringLiteral("/sftp");
    // The empty entry creates the sftp root itself before its three subfolders.
    for (const char* sub : {"", "/inbox", "/outbox", "/outbox_archive"}) QDir().mkpath(m_root + QLatin1String(sub));
    QDir().mkpath(m_dir + QStringLiteral("/pam.d"));

    // The empty -C comment leaves the .pub file with just the type and the key.
    const QString key = m_dir + QStringLiteral("/host_key");
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), m_options.keyType, QStringLiteral("-N"),
                                               QString(), QStringLiteral("-C"), QString(), QStringLiteral("-f"), key});
    if (!keygen.waitForFinished(60000) || keygen.exitCode() != 0) fail("ssh-keygen failed: " + keygen.readAllStandardError());
    QFile pub(key + QStringLiteral(".pub"));
    pub.open(QIODevice::ReadOnly);
    const QStringList parts = QString::fromLatin1(pub.readAll()).trimmed().split(QLatin1Char(' '));
    m_publicKey = parts.value(0) + QLatin1Char(' ') + parts.value(1);
    // Makes an ed25519 CA and signs the host key as a host certificate (-h) for principal
    // 127.0.0.1. This writes host_key-cert.pub, which start() names in the config.
    if (m_options.certificateOnly) {
        const QString ca = m_dir + QStringLiteral("/ca_key");
        m_caPublicKey = makeKey(QStringLiteral("ed25519"), ca);
        QProcess sign;
        sign.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-s"), ca, QStringLiteral("-I"),
                                                  QStringLiteral("fl-test"), QStringLiteral("-h"), QStringLiteral("-n"),
                                                  QStringLiteral("127.0.0.1"), key + QStringLiteral(".pub")});
        if (!sign.waitForFinished(60000) || sign.exitCode() != 0) fail("ssh-keygen -s failed: " + sign.readAllStandardError());
    }

    // The user's home is the sftp root, so a login starts there.
    const QString home = m_root;
    // One passwd line, for example "user:x:1000:1000:DSV test:<root>:/bin/sh", read through
    // nss_wrapper.
    writeText(m_dir + QStringLiteral("/passwd"), QStringLiteral("%1:x:%2:%3:DSV test:%4:/bin/sh\n")
                                                     .arg(m_options.user)
                                                     .arg(m_uid)
                                                     .arg(m_gid)
                                                     .arg(home)
                                                     .toUtf8());
    writeText(m_dir + QStringLiteral("/group"), QStringLiteral("dsvtest:x:%1:\n").arg(m_gid).toUtf8());
    // One user:password:service line, for the service sshd, which pam_matrix checks passwords
    // against.
    writeText(m_dir + QStringLiteral("/passdb"), (m_options.user + QStringLiteral(":") + m_options.password + QStringLiteral(":sshd\n")).toUtf8());
    const QString matrix = findLibrary(QStringLiteral("pam_wrapper/pam_matrix.so"));
    QByteArray pam;
    // Each of the four PAM stacks requires pam_matrix with this passdb. The same text serves both
    // the sshd and other services.
    for (const char* kind : {"auth", "account", "password", "session"})
        pam += QStringLiteral("%1 required %2 passdb=%3/passdb\n").arg(QLatin1String(kind), matrix, m_dir).toUtf8();
    writeText(m_dir + QStringLiteral("/pam.d/sshd"), pam);
    writeText(m_dir + QStringLiteral("/pam.d/other"), pam);
    // Runs last, once every file it refers to exists.
    start();
}

FakeSshd::~FakeSshd() {
    stop();
    // the folder belongs to the server's user; root removes it, an ordinary user owns it anyway
    QDir(m_dir).removeRecursively();
}

// Picks a new free port on every call.
void FakeSshd::start() {
    m_port = freePort();
    // Allows password login through PAM only and forces internal-sftp, so sessions can do nothing
    // but SFTP. StrictModes no skips sshd's ownership and mode checks on these temporary files.
    const QString config = QStringLiteral(
                               "ListenAddress 127.0.0.1\n"
                               "Port %1\n"
                               "HostKey %2/host_key\n"
                               "PidFile %2/sshd.pid\n"
                               "UsePAM yes\n"
                               "PasswordAuthentication yes\n"
                               "KbdInteractiveAuthentication no\n"
                               "PubkeyAuthentication no\n"
                               "PermitRootLogin no\n"
                               "StrictModes no\n"
                               "LogLevel VERBOSE\n"
                               "MaxStartups 100\n"
                               "MaxAuthTries 3\n"
                               "LoginGraceTime 30\n"
                               "AllowTcpForwarding no\n"
                               "X11Forwarding no\n"
                               "Subsystem sftp internal-sftp\n"
                               "ForceCommand internal-sftp\n")
                               .arg(m_port)
                               .arg(m_dir);
    QString certificateConfig;
    if (m_options.certificateOnly) {
        const QString type = m_publicKey.section(QLatin1Char(' '), 0, 0);
        const QString offered = type == QLatin1String("ssh-rsa")
                                    ? QStringLiteral("rsa-sha2-512-cert-v01@openssh.com,rsa-sha2-256-cert-v01@openssh.com")
                                    : type + QStringLiteral("-cert-v01@openssh.com");
        certificateConfig = QStringLiteral("HostCertificate %1/host_key-cert.pub\nHostKeyAlgorithms %2\n").arg(m_dir, offered);
    }
    writeText(m_dir + QStringLiteral("/sshd_config"), (config + certificateConfig).toUtf8());
    // Removing the old log keeps the readiness check from matching a "Server listening" line left
    // by an earlier start.
    QFile::remove(m_dir + QStringLiteral("/sshd.log"));
    // sshd refuses a private host key that others can read, so the key is set to mode 0600.
    QFile(m_dir + QStringLiteral("/host_key")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    chownToServer(m_dir);

    const QByteArray sshd = "/usr/sbin/sshd";
    const QByteArray configPath = (m_dir + QStringLiteral("/sshd_config")).toLocal8Bit();
    const QByteArray logPath = (m_dir + QStringLiteral("/sshd.log")).toLocal8Bit();
    // This is the child's whole environment. LD_PRELOAD loads both wrappers, and the other
    // variables point them at this folder's pam.d, passwd and group files.
    std::vector<QByteArray> env = {
        "LD_PRELOAD=" + findLibrary(QStringLiteral("libpam_wrapper.so")).toLocal8Bit() + " " +
            findLibrary(QStringLiteral("libnss_wrapper.so")).toLocal8Bit(),
        "PAM_WRAPPER=1",
        "PAM_WRAPPER_SERVICE_DIR=" + (m_dir + QStringLiteral("/pam.d")).toLocal8Bit(),
        "NSS_WRAPPER_PASSWD=" + (m_dir + QStringLiteral("/passwd")).toLocal8Bit(),
        "NSS_WRAPPER_GROUP=" + (m_dir + QStringLiteral("/group")).toLocal8Bit(),
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
    };
    // All strings are built before the fork, so the child only switches user and execs. It drops
    // supplementary groups and calls setgid before setuid, because after setuid it could no longer
    // change its group.
    const pid_t pid = ::fork();
    if (pid < 0) fail(QStringLiteral("fork failed"));
    if (pid == 0) {
        if (::geteuid() == 0) {
            ::setgroups(0, nullptr);
            if (::setgid(m_gid) != 0 || ::setuid(m_uid) != 0) ::_exit(126);
        }
        std::vector<char*> envp;
        for (QByteArray& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // -D keeps sshd in the foreground, so m_pid is sshd itself and waitpid works; -f names the
        // config and -E the log file.
        char* argv[] = {const_cast<char*>(sshd.constData()), const_cast<char*>("-D"), const_cast<char*>("-f"),
                        const_cast<char*>(configPath.constData()), const_cast<char*>("-E"),
                        const_cast<char*>(logPath.constData()), nullptr};
        ::execve(sshd.constData(), argv, envp.data());
        ::_exit(127);
    }
    // Polls up to 500 times at 10 ms, about 5 seconds. If the child exits first, setup throws with
    // the log.
    m_pid = pid;
    // ready once it listens
    for (int i = 0; i < 500; ++i) {
        if (log().contains(QLatin1String("Server listening"))) return;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            m_pid = 0;
            fail("sshd ended at start: " + log());
        }
        QThread::msleep(10);
    }
    fail("sshd did not start: " + log());
}

// Does nothing when no server runs. It sends SIGTERM and waits up to 300 × 10 ms, then sends
// SIGKILL and blocks until the child exits. m_pid is reset, so a second call is a no-op.
void FakeSshd::stop() {
    if (m_pid <= 0) return;
    ::kill(pid_t(m_pid), SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid_t(m_pid), &status, WNOHANG) == m_pid) {
            m_pid = 0;
            return;
        }
        QThread::msleep(10);
    }
    ::kill(pid_t(m_pid), SIGKILL);
    ::waitpid(pid_t(m_pid), &status, 0);
    m_pid = 0;
}

// An empty path gives the root. Both "inbox/a" and "/inbox/a" become root + "/inbox/a".
QString FakeSshd::path(const QString& relative) const {
    return relative.isEmpty() ? m_root : m_root + (relative.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + relative;
}

// A port of 0 means the server's port, and withPort gives the "[name]:port" form. A hashed line is
// "|1|salt|hmac key", with an HMAC-SHA1 of the host under a fresh random 20-byte salt, so two
// hashed lines for the same host differ.
QString FakeSshd::knownHostsLine(bool hashed, bool withPort, int port, const QString& name) const {
    const int p = port ? port : m_port;
    const QString host = withPort ? QStringLiteral("[%1]:%2").arg(name).arg(p) : name;
    if (!hashed) return host + QLatin1Char(' ') + m_publicKey;
    QByteArray salt(20, Qt::Uninitialized);
    for (char& c : salt) c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray mac = QMessageAuthenticationCode::hash(host.toUtf8(), salt, QCryptographicHash::Sha1);
    return QStringLiteral("|1|%1|%2 %3").arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(mac.toBase64()), m_publicKey);
}

// The key files sit in a QTemporaryDir that is deleted on return; only the public key text
// remains.
QString FakeSshd::otherKey(const QString& type) {
    QTemporaryDir dir;
    return makeKey(type, dir.filePath(QStringLiteral("k")));
}

// Empty when the log does not exist yet.
QString FakeSshd::log() const {
    QFile f(m_dir + QStringLiteral("/sshd.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A no-op unless running as root. lchown changes symlinks themselves, not their targets, and
// recursion descends only into real directories.
void FakeSshd::chownToServer(const QString& absolutePath) const {
    if (::geteuid() != 0) return;
    QFileInfo info(absolutePath);
    if (::lchown(absolutePath.toLocal8Bit().constData(), m_uid, m_gid) != 0) fail("chown failed on " + absolutePath);
    if (info.isDir() && !info.isSymLink()) {
        const QStringList names = QDir(absolutePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : names) chownToServer(absolutePath + QLatin1Char('/') + n);
    }
}

// A positive mtimeSecs sets both access and modification time; 0 or less leaves the write time.
// Ownership is changed after the time is set.
void FakeSshd::writeFile(const QString& relative, const QByteArray& content, qint64 mtimeSecs) const {
    const QString p = path(relative);
    writeText(p, content);
    if (mtimeSecs > 0) {
        timeval times[2] = {{time_t(mtimeSecs), 0}, {time_t(mtimeSecs), 0}};
        ::utimes(p.toLocal8Bit().constData(), times);
    }
    chownToServer(p);
}

QByteArray FakeSshd::readFile(const QString& relative) const {
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// isSymLink makes a dangling symlink count as present.
bool FakeSshd::exists(const QString& relative) const {
    QFileInfo info(path(relative));
    return info.exists() || info.isSymLink();
}

// Sorted by name, with hidden and system entries included.
QStringList FakeSshd::entries(const QString& relativeFolder) const {
    return QDir(path(relativeFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void FakeSshd::makeFolder(const QString& relative) const {
    QDir().mkpath(path(relative));
    chownToServer(path(relative));
}

// Empties the folder but keeps it. A symlink to a directory is removed as a link, so its target is
// left alone.
void FakeSshd::removeAll(const QString& relativeFolder) const {
    const QString folder = path(relativeFolder);
    for (const QString& n : entries(relativeFolder)) {
        const QString p = folder + QLatin1Char('/') + n;
        QFileInfo info(p);
        if (info.isDir() && !info.isSymLink()) QDir(p).removeRecursively();
        else QFile::remove(p);
    }
}

// ---- the relay ----

SftpRelay::SftpRelay(int serverPort) : m_serverPort(serverPort) {
    // Binds port 0 on loopback for an ephemeral port, then reads it into m_port. The serving
    // thread starts last, once the socket listens.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0)
        fail(QStringLiteral("relay cannot listen"));
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { serve(); });
}

// The flag is set before the listening socket is shut down. Because serve() and each pump poll
// with 50 ms timeouts, they notice it soon and return, and serve() joins the pumps.
SftpRelay::~SftpRelay() {
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
}

// Each pump reads these values again on every readable event, so arming also affects connections
// already open.
void SftpRelay::arm(Direction direction, qint64 afterBytes, Action action) {
    m_direction = int(direction);
    m_after = afterBytes;
    m_action = int(action);
}

void SftpRelay::serve() {
    std::vector<std::thread> pumps;
    while (!m_stopping) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Counts accepted connections, including ones whose connection to the server then fails.
        ++m_connections;
        pumps.emplace_back([this, client] { pump(client); });
    }
    for (std::thread& t : pumps) t.join();
}

// The byte counters are members shared by all connections and are reset whenever a connection
// starts. With several connections, they count from the most recent start.
void SftpRelay::pump(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(m_serverPort));
    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    m_toServer = 0;
    m_toClient = 0;
    bool stalled = false;
    char buffer[16384];
    while (!m_stopping) {
        // Once stalled, neither side is read or written; the pump only watches the client for a
        // hangup.
        if (stalled) {
            // hold everything: read nothing, send nothing, until the client gives up
            pollfd p{client, POLLRDHUP, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) break;
            continue;
        }
        // Index 0 is the client, whose data goes ToServer; index 1 is the server, whose data goes
        // ToClient.
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0) continue;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const Direction watched = Direction(m_direction.load());
            const Action action = Action(m_action.load());
            const qint64 after = m_after.load();
            const Direction dir = i == 0 ? Direction::ToServer : Direction::ToClient;
            std::atomic<qint64>& count = dir == Direction::ToServer ? m_toServer : m_toClient;
            qint64 room = sizeof buffer;
            // Example: Cut on ToServer after 100 bytes with 60 already sent allows a read of at
            // most 40 bytes. At 100 the room is 0, so Cut closes both sockets, while any other
            // armed action stalls the connection.
            if (action != Action::Forward && dir == watched) room = qMin<qint64>(room, after - count.load());
            if (room <= 0) {
                if (action == Action::Cut) closed = true;
                else stalled = true;
                break;
            }
            // End of stream or an error on either side ends the whole connection.
            const ssize_t n = ::recv(p[i].fd, buffer, size_t(room), 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            const int to = i == 0 ? server : client;
            // MSG_NOSIGNAL avoids SIGPIPE when the peer is gone. A short send also ends the
            // connection.
            if (::send(to, buffer, size_t(n), MSG_NOSIGNAL) != n) {
                closed = true;
                break;
            }
            count += n;
        }
        if (closed) break;
    }
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    ::close(client);
    ::close(server);
}
