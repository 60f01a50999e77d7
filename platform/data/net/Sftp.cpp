/*
 * An SFTP client on libssh. It opens a TCP connection bounded in time, hands the socket to libssh
 * and checks the server's host key against known-hosts files. Only then does it send the password
 * and start the SFTP subsystem. Every blocking libssh call runs as a job on the one worker thread
 * in Impl, through runBounded. The calling thread waits, painting windows if it is the main
 * thread, and a time-out or cancel shuts down the socket to end the call. connect must come first,
 * since FL_SFTP_CALL refuses once there is no SFTP session or the socket was shut. CallContext
 * turns failures into SftpError kinds, telling a server's refusal (Status) from a lost connection
 * (Transport).
 */
#include "Sftp.h"
#include "KnownHosts.h"
#include "platform/data/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace fl {

namespace {

// Only "~" and "~/..." are expanded: "~/.ssh/known_hosts" keeps its slash through mid(1) and
// becomes the home path plus "/.ssh/known_hosts". A "~user" form stays as written.
QString expandHome(const QString& path) {
    if (path == QLatin1String("~")) return QDir::homePath();
    if (path.startsWith(QLatin1String("~/"))) return QDir::homePath() + path.mid(1);
    return path;
}

// Gives the reason text of a Status error from the SFTP status code; any other code gets the
// generic text.
QString statusReason(int status) {
    switch (status) {
    case SSH_FX_NO_SUCH_FILE: return QStringLiteral("fisierul sau dosarul nu exista");
    case SSH_FX_PERMISSION_DENIED: return QStringLiteral("acces interzis");
    case SSH_FX_NO_SUCH_PATH: return QStringLiteral("calea nu exista");
    case SSH_FX_FILE_ALREADY_EXISTS: return QStringLiteral("numele exista deja");
    case SSH_FX_WRITE_PROTECT: return QStringLiteral("locul este protejat la scriere");
    case SSH_FX_OP_UNSUPPORTED: return QStringLiteral("operatia nu este sustinuta de server");
    case SSH_FX_INVALID_HANDLE: return QStringLiteral("fisierul nu mai este deschis");
    default: return QStringLiteral("operatia a esuat");
    }
}

// A non-blocking connect bounded in time; the socket comes back blocking, as libssh wants it.
int connectTcp(const QString& host, int port, int timeoutMs, QString* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // AF_UNSPEC lets the resolver return both IPv4 and IPv6 addresses. A resolution failure ends
    // here with the resolver's own text.
    const int rc = getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (rc != 0) {
        *error = QStringLiteral("serverul nu a fost gasit (%1)").arg(QString::fromLocal8Bit(gai_strerror(rc)));
        return -1;
    }
    int fd = -1;
    QString last;
    // Addresses are tried in order, and the loop stops at the first fd that connected. Each
    // address gets the full timeoutMs; the overall bound comes from runBounded.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect reports EINPROGRESS. Writability within timeoutMs then means it
        // finished, and SO_ERROR tells whether it succeeded; a poll result of 0 is the time-out.
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            r = ::poll(&p, 1, timeoutMs);
            if (r == 0) {
                last = QStringLiteral("conexiunea nu s-a stabilit in timpul permis");
                r = -1;
            } else if (r > 0) {
                int soErr = 0;
                socklen_t len = sizeof soErr;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
                if (soErr != 0) {
                    last = QString::fromLocal8Bit(strerror(soErr));
                    r = -1;
                } else {
                    r = 0;
                }
            } else {
                last = QString::fromLocal8Bit(strerror(errno));
            }
        } else if (r != 0) {
            last = QString::fromLocal8Bit(strerror(errno));
        }
        // A failed address is closed and the next one tried. The error reported is the one from
        // the last address tried.
        if (r != 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        // The original flags are put back, so libssh gets a blocking socket.
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    freeaddrinfo(found);
    if (fd < 0) *error = last;
    return fd;
}

// Closes a remote file left open by a failure; a success closes it itself, to see the result.
struct FileCloser {
    // Set to null before an explicit sftp_close, so the destructor does not close the handle a
    // second time.
    sftp_file f;
    ~FileCloser() {
        if (f) sftp_close(f);
    }
};

// The name is decoded as strict UTF-8. Invalid bytes leave name empty, while rawName keeps the
// exact bytes. The type comes from the permission bits when the server sent them, otherwise from
// the type field. mtime64 is preferred when it is non-zero.
SftpEntry entryOf(sftp_attributes a) {
    SftpEntry e;
    if (a->name) e.rawName = QByteArray(a->name);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(e.rawName);
    if (!utf8.hasError()) e.name = name;
    if (a->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
        switch (a->permissions & S_IFMT) {
        case S_IFREG: e.type = SftpEntry::Type::File; break;
        case S_IFDIR: e.type = SftpEntry::Type::Directory; break;
        case S_IFLNK: e.type = SftpEntry::Type::Symlink; break;
        default: e.type = SftpEntry::Type::Special; break;
        }
    } else {
        switch (a->type) {
        case SSH_FILEXFER_TYPE_REGULAR: e.type = SftpEntry::Type::File; break;
        case SSH_FILEXFER_TYPE_DIRECTORY: e.type = SftpEntry::Type::Directory; break;
        case SSH_FILEXFER_TYPE_SYMLINK: e.type = SftpEntry::Type::Symlink; break;
        case SSH_FILEXFER_TYPE_SPECIAL: e.type = SftpEntry::Type::Special; break;
        default: e.type = SftpEntry::Type::Unknown; break;
        }
    }
    e.size = a->size;
    e.mtime = a->mtime64 ? a->mtime64 : a->mtime;
    e.mtimeNs = a->mtime_nseconds;
    return e;
}

// The host key algorithms to offer: those of the key types the files know the host by first, as
// ssh does, then the rest in libssh 0.10's own default order.
QByteArray hostKeyOrder(const QList<QByteArray>& knownTypes) {
    static const QList<QByteArray> defaults = {"ssh-ed25519",
                                               "ecdsa-sha2-nistp521",
                                               "ecdsa-sha2-nistp384",
                                               "ecdsa-sha2-nistp256",
                                               "sk-ssh-ed25519@openssh.com",
                                               "sk-ecdsa-sha2-nistp256@openssh.com",
                                               "rsa-sha2-512",
                                               "rsa-sha2-256"};
    QList<QByteArray> order;
    // "ssh-rsa" stands for its two SHA-2 signature algorithms. Types outside the defaults, such as
    // certificate types, are dropped, and repeats are skipped. Known types {"ssh-rsa"} give
    // "rsa-sha2-512,rsa-sha2-256,ssh-ed25519,ecdsa-sha2-nistp521,..." with the remaining defaults
    // after them.
    for (const QByteArray& type : knownTypes) {
        const QList<QByteArray> algorithms =
            type == "ssh-rsa" ? QList<QByteArray>{"rsa-sha2-512", "rsa-sha2-256"} : QList<QByteArray>{type};
        for (const QByteArray& a : algorithms)
            if (defaults.contains(a) && !order.contains(a)) order << a;
    }
    for (const QByteArray& a : defaults)
        if (!order.contains(a)) order << a;
    return order.join(',');
}

// libssh 0.10 offers no host certificate types, so a server that has only certificates ends the
// key exchange; its error names what the server offered. Those types when all are certificates.
QStringList certificatesOnly(const QString& sshError) {
    const QLatin1String offered("no match for method server host key algo: server [");
    const qsizetype from = sshError.indexOf(offered);
    if (from < 0) return {};
    const qsizetype start = from + offered.size();
    const qsizetype end = sshError.indexOf(u']', start);
    if (end < 0) return {};
    const QStringList types = sshError.mid(start, end - start).split(u',', Qt::SkipEmptyParts);
    for (const QString& t : types)
        if (!t.endsWith(QLatin1String("-cert-v01@openssh.com"))) return {};
    return types;
}

} // namespace

// Shared between the calling thread and the worker. The handles and descriptors are touched only
// by jobs or by disconnect while the worker is idle. The fields under mutex carry the hand-over of
// each job.
struct SftpClient::Impl {
    ssh_session session = nullptr;
    sftp_session sftp = nullptr;
    int fd = -1;     // ours
    int libFd = -1;  // the one libssh was given
    // Set from any thread by shutdownSocket and cleared only by connect; while it is set,
    // FL_SFTP_CALL refuses every operation.
    std::atomic<bool> broken{false};

    // The one thread that makes the blocking libssh calls, one at a time.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::function<void()> job;
    bool hasJob = false;
    // True whenever no job is pending or running; the waiters in runBounded test it under the
    // mutex.
    bool done = true;
    bool quit = false;
    Wait* wait = nullptr;  // the main thread's wait for the job

    // quit is tested before hasJob, so the worker returns at its next wake-up even if a job is
    // queued. join runs only if a worker was started.
    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    // Started by the first connect; later connects reuse the same thread.
    void startWorker() {
        if (worker.joinable()) return;
        worker = std::thread([this] {
            for (;;) {
                std::function<void()> next;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [this] { return hasJob || quit; });
                    if (quit) return;
                    next = std::move(job);
                    hasJob = false;
                }
                // The job runs without the lock, so the waiting thread can read done and shut the
                // socket meanwhile.
                next();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    done = true;
                    // The Wait is woken while the lock is held, so runBounded cannot clear d.wait
                    // and destroy its Wait between the test and the call.
                    if (wait) wait->wake();
                }
                finished.notify_all();
            }
        });
    }

    // Shutting down our duplicate of the socket also ends reads and writes that libssh is blocked
    // in on its copy, since both share one socket.
    void shutdownSocket() {
        broken = true;
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

    // Checks every layer: not shut by us, the SSH session connected, and the SFTP channel open and
    // not at EOF.
    bool alive() const {
        return !broken && session && ssh_is_connected(session) && sftp && sftp->channel && ssh_channel_is_open(sftp->channel) &&
               !ssh_channel_is_eof(sftp->channel);
    }
};

// Nothing is opened here; connect does that.
SftpClient::SftpClient(const SftpOptions& options) : m_options(options), d(std::make_unique<Impl>()) {}

// Closing first lets Impl's destructor then stop an idle worker.
SftpClient::~SftpClient() { disconnect(); }

QString SftpClient::serverName() const { return QStringLiteral("%1:%2").arg(m_options.host).arg(m_options.port); }

QString SftpClient::timeoutMessage(const QString& server, int seconds) {
    return QStringLiteral("Serverul SFTP %1 nu a raspuns in %2 secunde.").arg(server).arg(seconds);
}

QString SftpClient::loginMessage(const QString& host, const QString& user) {
    return QStringLiteral("Autentificarea SFTP la %1 a esuat pentru utilizatorul %2 (firma_servicii_web).").arg(host, user);
}

// Builds the refusal text for each verdict. Problems reading the files are added except for
// Revoked and Certificate. Unreadable with no problems at all says that no known-hosts file was
// given. The default branch covers the remaining verdicts, such as Unknown.
QString SftpClient::refusalMessage(const SftpServerKey& key) {
    const QString server = QStringLiteral("%1:%2").arg(key.host).arg(key.port);
    // what could not be read is said as such, never as a key missing from it
    const QString unread = key.problems.isEmpty() ? QString() : QLatin1Char(' ') + key.problems.join(QLatin1Char(' '));
    const QString refused = QStringLiteral(" Conexiunea a fost refuzata; nu s-a transmis nimic.");
    switch (key.verdict) {
    case SftpServerKey::Verdict::Changed:
    case SftpServerKey::Verdict::OtherType:
        return QStringLiteral("Cheia serverului SFTP %1 difera de cea din %2 (amprenta primita %3).").arg(server, key.files, key.fingerprint) +
               unread + refused;
    case SftpServerKey::Verdict::Revoked:
        return QStringLiteral("Cheia serverului SFTP %1 este revocata in %2 (cheie %3, amprenta primita %4).")
                   .arg(server, key.files, key.keyType, key.fingerprint) +
               refused;
    case SftpServerKey::Verdict::Certificate:
        return QStringLiteral("Serverul SFTP %1 se prezinta doar cu certificate de gazda (%2); certificatele nu sunt acceptate, "
                              "doar cheile din fisierele de chei cunoscute.")
                   .arg(server, key.keyType) +
               refused;
    case SftpServerKey::Verdict::Unreadable:
        return QStringLiteral("Cheia serverului SFTP %1 nu a putut fi verificata (amprenta primita %2).").arg(server, key.fingerprint) +
               (unread.isEmpty() ? QStringLiteral(" Nu este indicat niciun fisier de chei cunoscute.") : unread) + refused;
    default:
        return QStringLiteral("Cheia serverului SFTP %1 nu se afla in %2 (amprenta primita %3).").arg(server, key.files, key.fingerprint) +
               unread + refused;
    }
}

bool SftpClient::isConnected() const { return d->alive(); }

void SftpClient::breakConnection() { d->shutdownSocket(); }

namespace {

// Runs `job` on the client's thread and waits for it, at most `seconds`; past that the socket
// is shut down, which ends every blocking libssh call. On the program's main thread the windows
// paint meanwhile and the wait shows as an outside call's (Wait).
template <class Impl>
void runBounded(Impl& d, const std::function<void()>& job, const QString& server, int seconds) {
    // The job's exception is caught on the worker and rethrown here. The job captures this frame
    // by reference, which holds because runBounded never returns before done.
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.job = [&] {
            try {
                job();
            } catch (...) {
                failure = std::current_exception();
            }
        };
        d.hasJob = true;
        d.done = false;
    }
    bool timedOut = false;
    bool cancelled = false;
    // A limit of zero or less waits without bound; 30 seconds gives a 30000 ms timer.
    const int limitMs = seconds > 0 ? seconds * 1000 : 0;
    QCoreApplication* app = QCoreApplication::instance();
    // On the main thread a Wait runs the event loop, and the timer fires there too. isDone is
    // checked so that a job which just finished is not taken for a time-out.
    if (app && QThread::currentThread() == app->thread()) {
        Wait wait({.host = server, .text = {}});
        QTimer timer;
        timer.setSingleShot(true);
        auto isDone = [&] {
            std::lock_guard<std::mutex> lock(d.mutex);
            return d.done;
        };
        QObject::connect(&timer, &QTimer::timeout, wait.context(), [&] {
            if (isDone()) return;
            timedOut = true;
            d.shutdownSocket();
        });
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            d.wait = &wait;
        }
        d.wake.notify_one();
        if (limitMs > 0) timer.start(limitMs);
        // A cancel from the Wait shuts the socket as well; run reports it as cancelled.
        cancelled = wait.run(isDone, [&] { d.shutdownSocket(); });
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            d.wait = nullptr;
        }
    } else {
        std::unique_lock<std::mutex> lock(d.mutex);
        d.wake.notify_one();
        if (limitMs > 0) {
            // After a time-out the socket is shut, and the wait below still lasts until the worker
            // has really left the job.
            if (!d.finished.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return d.done; })) {
                timedOut = true;
                d.shutdownSocket();
            }
        }
        d.finished.wait(lock, [&] { return d.done; });
    }
    // A cancel wins over a time-out, and both replace the job's own exception, which after a shut
    // socket would only report a broken transport.
    if (cancelled) throw NetCancelled{};
    if (timedOut) throw SftpError(SftpError::Kind::Transport, SftpClient::timeoutMessage(server, seconds));
    if (failure) std::rethrow_exception(failure);
}

} // namespace

void SftpClient::connect() {
    // A repeated connect first releases the old session and socket, and a failed start releases
    // whatever it opened.
    disconnect();
    d->broken = false;
    d->startWorker();
    try {
        connectNow();
    } catch (...) {
        // a refused or broken start leaves nothing open
        disconnect();
        throw;
    }
}

void SftpClient::connectNow() {
    // A copy of the options, taken before the job runs, is what the job reads.
    const SftpOptions o = m_options;
    const QString server = serverName();
    runBounded(
        *d,
        [this, o, server] {
            // the files first: the host's known key types decide which key the server is asked for
            const KnownHostsLookup known =
                lookUpKnownHosts({expandHome(o.knownHostsFile), expandHome(o.globalKnownHostsFile)}, knownHostsName(o.host, o.port));
            QString error;
            // At least one second, for the TCP connect as for the libssh time-out below.
            const int fd = connectTcp(o.host, o.port, qMax(1, o.timeoutSeconds) * 1000, &error);
            if (fd < 0)
                throw SftpError(SftpError::Kind::Connect,
                                QStringLiteral("Conexiunea la serverul SFTP %1 nu a putut fi stabilita: %2.").arg(server, error));
            // libssh gets the socket; our own copy shuts it down on a time-out and closes it at the end
            d->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            d->libFd = fd;
            ssh_session s = ssh_new();
            d->session = s;
            const QByteArray host = o.host.toUtf8();
            const QByteArray user = o.user.toUtf8();
            // libssh reads no known-hosts file: it would order the key types by files it cannot read
            const QByteArray noFile = "/dev/null";
            const QByteArray hostKeys = hostKeyOrder(known.knownKeyTypes());
            unsigned int port = unsigned(o.port);
            long timeout = qMax(1, o.timeoutSeconds);
            int no = 0;
            socket_t sock = fd;
            // the user's ssh configuration is not ours: its Port or Host lines would change the peer
            ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no);
            ssh_options_set(s, SSH_OPTIONS_HOST, host.constData());
            ssh_options_set(s, SSH_OPTIONS_PORT, &port);
            ssh_options_set(s, SSH_OPTIONS_USER, user.constData());
            ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, noFile.constData());
            ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, noFile.constData());
            ssh_options_set(s, SSH_OPTIONS_HOSTKEYS, hostKeys.constData());
            ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
            ssh_options_set(s, SSH_OPTIONS_FD, &sock);

            // Collects what refusalMessage and acceptServerKey are shown.
            SftpServerKey judged;
            judged.host = o.host;
            judged.port = o.port;
            judged.files = known.read.join(QStringLiteral(" si "));
            judged.problems = known.problems;
            // ssh_connect runs the key exchange. If it fails because the server offers only host
            // certificates, that failure is reported as a host-key refusal.
            if (ssh_connect(s) != SSH_OK) {
                const QString why = QString::fromUtf8(ssh_get_error(s));
                const QStringList certificates = certificatesOnly(why);
                if (!certificates.isEmpty()) {
                    judged.verdict = SftpServerKey::Verdict::Certificate;
                    judged.keyType = certificates.join(QStringLiteral(", "));
                    throw SftpError(SftpError::Kind::HostKey, refusalMessage(judged));
                }
                // broken here means runBounded shut the socket on a time-out or cancel, so the
                // failure is told as Transport.
                throw SftpError(d->broken ? SftpError::Kind::Transport : SftpError::Kind::Connect,
                                QStringLiteral("Sesiunea SSH cu serverul SFTP %1 nu a putut incepe: %2").arg(server, why));
            }

            // the host key before anything of ours goes out
            ssh_key key = nullptr;
            QByteArray keyBlob;
            // The key type, the raw key blob decoded from base64 and the SHA-256 fingerprint are
            // taken. Each libssh buffer is freed after use.
            if (ssh_get_server_publickey(s, &key) == SSH_OK) {
                judged.keyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
                char* b64 = nullptr;
                if (ssh_pki_export_pubkey_base64(key, &b64) == SSH_OK && b64)
                    keyBlob = QByteArray::fromBase64(QByteArray(b64));
                ssh_string_free_char(b64);
                unsigned char* hash = nullptr;
                size_t len = 0;
                if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &len) == 0) {
                    char* fp = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, len);
                    if (fp) judged.fingerprint = QString::fromLatin1(fp);
                    ssh_string_free_char(fp);
                    ssh_clean_pubkey_hash(&hash);
                }
                ssh_key_free(key);
            }
            const KnownHostsVerdict verdict = keyBlob.isEmpty() ? KnownHostsVerdict{} : known.judge(keyBlob);
            switch (verdict.kind) {
            case KnownHostsVerdict::Kind::Known: judged.verdict = SftpServerKey::Verdict::Known; break;
            case KnownHostsVerdict::Kind::Revoked: judged.verdict = SftpServerKey::Verdict::Revoked; break;
            case KnownHostsVerdict::Kind::Changed: judged.verdict = SftpServerKey::Verdict::Changed; break;
            case KnownHostsVerdict::Kind::OtherType: judged.verdict = SftpServerKey::Verdict::OtherType; break;
            case KnownHostsVerdict::Kind::Unreadable: judged.verdict = SftpServerKey::Verdict::Unreadable; break;
            case KnownHostsVerdict::Kind::Unknown:
                // With no file read at all, an unknown key is told as Unreadable, not as missing
                // from the files.
                judged.verdict = known.read.isEmpty() ? SftpServerKey::Verdict::Unreadable : SftpServerKey::Verdict::Unknown;
                break;
            }
            // Other verdicts name the file in which the match was found, rather than every file
            // read.
            if (verdict.kind != KnownHostsVerdict::Kind::Unknown) judged.files = verdict.file;
            // nobody may take a revoked key
            const bool accepted = judged.verdict != SftpServerKey::Verdict::Revoked &&
                                  (o.acceptServerKey ? o.acceptServerKey(judged) : judged.verdict == SftpServerKey::Verdict::Known);
            if (!accepted) throw SftpError(SftpError::Kind::HostKey, refusalMessage(judged));

            // The password goes out only after the key was accepted. DENIED or PARTIAL means the
            // credentials were refused; any other result is a transport failure.
            const int auth = ssh_userauth_password(s, nullptr, o.password.toUtf8().constData());
            if (auth == SSH_AUTH_DENIED || auth == SSH_AUTH_PARTIAL)
                throw SftpError(SftpError::Kind::Login, loginMessage(o.host, o.user));
            if (auth != SSH_AUTH_SUCCESS)
                throw SftpError(SftpError::Kind::Transport, QStringLiteral("Autentificarea la serverul SFTP %1 nu s-a putut face: %2")
                                                                .arg(server, QString::fromUtf8(ssh_get_error(s))));
            // The SFTP subsystem starts last. Its session stays in d->sftp, which every later
            // operation requires.
            d->sftp = sftp_new(s);
            if (!d->sftp || sftp_init(d->sftp) != SSH_OK)
                throw SftpError(SftpError::Kind::Transport, QStringLiteral("Serverul %1 nu a pornit SFTP: %2")
                                                                .arg(server, QString::fromUtf8(ssh_get_error(s))));
        },
        server, m_options.timeoutSeconds);
}

namespace {

// Built for each call, so the body reaches the handles, the server name and the liveness check by
// a short name.
struct CallContext {
    sftp_session sftp;
    ssh_session session;
    QString server;
    std::function<bool()> alive;

    SftpError failure(const QString& op, const QString& path) const {
        // A positive status while the connection still lives, other than the no-connection or
        // lost-connection codes, is the server refusing the request. Anything else is told as a
        // broken transport, with libssh's session error.
        const int status = sftp ? sftp_get_error(sftp) : 0;
        if (alive() && status > 0 && status != SSH_FX_NO_CONNECTION && status != SSH_FX_CONNECTION_LOST)
            return SftpError(SftpError::Kind::Status,
                             QStringLiteral("Serverul SFTP %1 a refuzat %2 %3: %4.").arg(server, op, path, statusReason(status)));
        return SftpError(SftpError::Kind::Transport, QStringLiteral("Conexiunea cu serverul SFTP %1 s-a intrerupt (%2 %3): %4")
                                                         .arg(server, op, path, QString::fromUtf8(ssh_get_error(session))));
    }
};

} // namespace

// Each operation: on the client's thread, bounded in time, with the server's last status cleared
// so that a refusal is told from a cut.
#define FL_SFTP_CALL(body)                                                                                                     \
    do {                                                                                                                       \
        if (!d->sftp || d->broken)                                                                                             \
            throw SftpError(SftpError::Kind::Transport,                                                                        \
                            QStringLiteral("Conexiunea cu serverul SFTP %1 nu mai este deschisa.").arg(serverName()));         \
        const CallContext c{d->sftp, d->session, serverName(), [this] { return d->alive(); }};                                 \
        runBounded(                                                                                                            \
            *d,                                                                                                                \
            [&] {                                                                                                              \
                c.sftp->errnum = 0;                                                                                            \
                body                                                                                                           \
            },                                                                                                                 \
            serverName(), m_options.timeoutSeconds);                                                                           \
    } while (false)

// Entries are read until readdir returns null. Only then does the EOF flag tell a finished listing
// from a failure. "." and ".." are dropped by their raw bytes.
QVector<SftpEntry> SftpClient::list(const QString& folder) {
    QVector<SftpEntry> entries;
    const QByteArray path = folder.toUtf8();
    FL_SFTP_CALL({
        sftp_dir dir = sftp_opendir(c.sftp, path.constData());
        if (!dir) throw c.failure(QStringLiteral("listarea dosarului"), folder);
        for (;;) {
            sftp_attributes a = sftp_readdir(c.sftp, dir);
            if (!a) break;
            SftpEntry e = entryOf(a);
            sftp_attributes_free(a);
            if (e.rawName != "." && e.rawName != "..") entries << e;
        }
        const bool complete = sftp_dir_eof(dir);
        if (!complete) {
            // The error is built before closing, so the status of the close cannot replace that of
            // the failed read.
            const SftpError e = c.failure(QStringLiteral("listarea dosarului"), folder);
            sftp_closedir(dir);
            throw e;
        }
        if (sftp_closedir(dir) != SSH_OK) throw c.failure(QStringLiteral("inchiderea dosarului"), folder);
    });
    return entries;
}

// Reads in 64 KiB chunks until EOF, or until expectedBytes when it is not negative. The size check
// before each append keeps the content within maxBytes; 5 MiB shows as 5 MB in the message. attrs
// come from the open handle, and the explicit close's result is checked.
QByteArray SftpClient::read(const QString& path, qint64 maxBytes, SftpEntry* attrs, qint64 expectedBytes) {
    QByteArray content;
    const QByteArray p = path.toUtf8();
    FL_SFTP_CALL({
        sftp_file f = sftp_open(c.sftp, p.constData(), O_RDONLY, 0);
        if (!f) throw c.failure(QStringLiteral("deschiderea fisierului"), path);
        FileCloser closer{f};
        char buffer[65536];
        while (expectedBytes < 0 || content.size() < expectedBytes) {
            const ssize_t n = sftp_read(f, buffer, sizeof buffer);
            if (n < 0) throw c.failure(QStringLiteral("citirea fisierului"), path);
            if (n == 0) break;
            if (content.size() + n > maxBytes)
                throw SftpError(SftpError::Kind::Status, QStringLiteral("Fisierul %1 de pe serverul SFTP %2 are mai mult de %3 MB.")
                                                             .arg(path, c.server)
                                                             .arg(maxBytes / (1024 * 1024)));
            content.append(buffer, n);
        }
        if (attrs) {
            sftp_attributes a = sftp_fstat(f);
            if (!a) throw c.failure(QStringLiteral("citirea atributelor fisierului"), path);
            *attrs = entryOf(a);
            sftp_attributes_free(a);
        }
        closer.f = nullptr;
        if (sftp_close(f) != SSH_OK) throw c.failure(QStringLiteral("inchiderea fisierului"), path);
    });
    return content;
}

// O_EXCL makes the open fail when the name already exists. Data goes out in chunks of at most 32
// KiB. The size the server then reports must equal the content's size, or a Status error is
// thrown.
void SftpClient::createExclusive(const QString& path, const QByteArray& content) {
    const QByteArray p = path.toUtf8();
    FL_SFTP_CALL({
        sftp_file f = sftp_open(c.sftp, p.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (!f) throw c.failure(QStringLiteral("crearea fisierului"), path);
        FileCloser closer{f};
        qint64 sent = 0;
        while (sent < content.size()) {
            const size_t chunk = size_t(qMin<qint64>(32768, content.size() - sent));
            const ssize_t n = sftp_write(f, content.constData() + sent, chunk);
            if (n <= 0) throw c.failure(QStringLiteral("scrierea fisierului"), path);
            sent += n;
        }
        sftp_attributes a = sftp_fstat(f);
        if (!a) throw c.failure(QStringLiteral("verificarea fisierului"), path);
        const quint64 kept = a->size;
        sftp_attributes_free(a);
        if (kept != quint64(content.size()))
            throw SftpError(SftpError::Kind::Status, QStringLiteral("Serverul SFTP %1 a pastrat %2 octeti din %3 ai fisierului %4.")
                                                         .arg(c.server)
                                                         .arg(kept)
                                                         .arg(content.size())
                                                         .arg(path));
        closer.f = nullptr;
        if (sftp_close(f) != SSH_OK) throw c.failure(QStringLiteral("inchiderea fisierului"), path);
    });
}

// lstat describes a symbolic link itself, not its target. A missing file or path on a live
// connection ends the job without a result, giving an empty optional rather than an error.
std::optional<SftpEntry> SftpClient::stat(const QString& path) {
    std::optional<SftpEntry> result;
    const QByteArray p = path.toUtf8();
    FL_SFTP_CALL({
        sftp_attributes a = sftp_lstat(c.sftp, p.constData());
        if (!a) {
            const int status = sftp_get_error(c.sftp);
            if (c.alive() && (status == SSH_FX_NO_SUCH_FILE || status == SSH_FX_NO_SUCH_PATH)) return;
            throw c.failure(QStringLiteral("citirea atributelor"), path);
        }
        result = entryOf(a);
        sftp_attributes_free(a);
    });
    return result;
}

// A target that already exists returns false before anything is renamed. A transport failure on
// the first attempt is thrown as it is.
bool SftpClient::renameNoOverwrite(const QString& from, const QString& to) {
    if (stat(to)) return false;
    bool renamed = false;
    bool refused = false;
    const QByteArray f = from.toUtf8();
    const QByteArray t = to.toUtf8();
    FL_SFTP_CALL({
        // SFTP version 3 renames without replacing the target (the server links, then unlinks)
        if (sftp_rename(c.sftp, f.constData(), t.constData()) == SSH_OK) {
            renamed = true;
            return;
        }
        const SftpError e = c.failure(QStringLiteral("redenumirea in ") + to + QStringLiteral(" a fisierului"), from);
        if (e.kind() != SftpError::Kind::Status) throw e;
        refused = true;
    });
    if (renamed) return true;
    // taken meanwhile: the caller picks another name; any other refusal is an error
    if (refused && stat(to)) return false;
    // A refusal with the target still absent gets one more attempt, and any failure of that
    // attempt is thrown.
    FL_SFTP_CALL({
        if (sftp_rename(c.sftp, f.constData(), t.constData()) == SSH_OK) {
            renamed = true;
            return;
        }
        throw c.failure(QStringLiteral("redenumirea in ") + to + QStringLiteral(" a fisierului"), from);
    });
    return renamed;
}

// Removes a file. The server's refusal or a broken connection is thrown as described by
// CallContext::failure.
void SftpClient::remove(const QString& path) {
    const QByteArray p = path.toUtf8();
    FL_SFTP_CALL({
        if (sftp_unlink(c.sftp, p.constData()) != SSH_OK) throw c.failure(QStringLiteral("stergerea fisierului"), path);
    });
}

// Called by the destructor and before each connect. The SFTP session is freed before the SSH
// session it runs on. A goodbye is sent only over a socket we did not shut.
void SftpClient::disconnect() noexcept {
    // the client's thread is idle here: every call waits for its own end
    if (d->sftp) {
        sftp_free(d->sftp);
        d->sftp = nullptr;
    }
    if (d->session) {
        if (!d->broken && ssh_is_connected(d->session)) ssh_disconnect(d->session);
        ssh_free(d->session);
        d->session = nullptr;
    }
    if (d->fd >= 0) {
        // libssh does not always close a socket it was given: close its copy when it is still
        // this socket (the same inode while ours is open), then ours
        struct stat mine {}, theirs {};
        if (d->libFd >= 0 && ::fstat(d->fd, &mine) == 0 && ::fstat(d->libFd, &theirs) == 0 && mine.st_ino == theirs.st_ino &&
            mine.st_dev == theirs.st_dev)
            ::close(d->libFd);
        ::shutdown(d->fd, SHUT_RDWR);
        ::close(d->fd);
    } else if (d->libFd >= 0) {
        ::close(d->libFd);
    }
    // Resetting both numbers makes a second call find nothing left to close.
    d->fd = -1;
    d->libFd = -1;
}

} // namespace fl
