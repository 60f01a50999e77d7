#pragma once
// OpenSSH's sshd on a free 127.0.0.1 port, serving SFTP (internal-sftp) from a folder of its own
// in the temporary folder, for the logistics partner's exchange. It runs unprivileged (as
// `nobody` when the tests run as root) with a host key made for this run. Such an sshd can read
// neither /etc/shadow nor /etc/passwd's real users, so the login comes from nss_wrapper and its
// password from pam_wrapper's pam_matrix; `UsePAM yes` keeps the server's real path for
// passwords. Stopped by its pid.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

class FakeSshd {
public:
    struct Options {
        QString user = QStringLiteral("dsvtest");
        QString password = QStringLiteral("dsv parola $1");
        QString keyType = QStringLiteral("ed25519");  // ssh-keygen -t
        // The host key is signed by a certificate authority of this run (ssh-keygen -s -h) and
        // the server offers only the certificate, not the plain key.
        bool certificateOnly = false;
    };
    FakeSshd();
    explicit FakeSshd(const Options& options);
    ~FakeSshd();
    FakeSshd(const FakeSshd&) = delete;
    FakeSshd& operator=(const FakeSshd&) = delete;

    int port() const { return m_port; }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    // The folder the SFTP user sees (the remote folder of the settings), owned by the server's user.
    QString root() const { return m_root; }
    // A path under root().
    QString path(const QString& relative) const;
    // The server's public key, "<type> <base64>".
    QString publicKey() const { return m_publicKey; }
    // The certificate authority's public key, "<type> <base64>" (certificateOnly servers).
    QString caPublicKey() const { return m_caPublicKey; }
    // A known_hosts line for the server: "[127.0.0.1]:port key", hashed (|1|salt|hash) or not,
    // or without the port ("127.0.0.1 key"), which does not match a port other than 22; `host`
    // names the server otherwise, as written (ssh writes and hashes it lowercased).
    QString knownHostsLine(bool hashed = false, bool withPort = true, int port = 0,
                           const QString& host = QStringLiteral("127.0.0.1")) const;
    // A fresh public key of the given type that is not the server's, "<type> <base64>".
    static QString otherKey(const QString& type);
    // The server's log (LogLevel VERBOSE).
    QString log() const;

    // Files in root, owned by the server's user as the partner's own would be.
    void writeFile(const QString& relative, const QByteArray& content, qint64 mtimeSecs = 0) const;
    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;
    QStringList entries(const QString& relativeFolder) const;  // names, sorted
    void makeFolder(const QString& relative) const;
    void removeAll(const QString& relativeFolder) const;       // the folder's entries
    void chownToServer(const QString& absolutePath) const;

private:
    void start();
    void stop();
    Options m_options;
    QString m_dir, m_root, m_publicKey, m_caPublicKey;
    int m_port = 0;
    qint64 m_pid = 0;
    unsigned m_uid = 0, m_gid = 0;
};

// A loopback relay in front of a server: forwards both ways until told to cut the connection or
// to stall (hold every byte, answer nothing) once a direction has carried N bytes. Counts are per
// connection, from its start.
class SftpRelay {
public:
    enum class Direction { ToServer, ToClient };
    enum class Action { Forward, Cut, Stall };
    explicit SftpRelay(int serverPort);
    ~SftpRelay();
    int port() const { return m_port; }
    // From now on: once `direction` has carried `afterBytes` on the current connection, do
    // `action` (Forward: never).
    void arm(Direction direction, qint64 afterBytes, Action action);
    void disarm() { arm(Direction::ToServer, 0, Action::Forward); }
    qint64 bytes(Direction d) const { return d == Direction::ToServer ? m_toServer.load() : m_toClient.load(); }
    int connections() const { return m_connections.load(); }

private:
    void serve();
    void pump(int client);
    int m_serverPort, m_port = 0, m_listen = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_direction{0}, m_action{0}, m_connections{0};
    std::atomic<qint64> m_after{0}, m_toServer{0}, m_toClient{0};
    std::thread m_thread;
};
