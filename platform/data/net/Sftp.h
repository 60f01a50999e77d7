#pragma once
// An SFTP client on libssh for the exchanges with outside partners. The server's host key is
// checked against the known-hosts files before the password goes out; every call is bounded in
// time and runs off the calling thread, while the windows keep painting (as httpSend does).
#include "platform/data/net/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace fl {

// A failed SFTP exchange. Its message is for the operator and never holds the password.
class SftpError : public NetError {
public:
    enum class Kind {
        Connect,    // the server could not be reached or the session could not start
        HostKey,    // the server's key is not the one known: nothing was sent
        Login,      // the password was refused
        Status,     // the server refused one operation (missing file, no right, name taken); the session goes on
        Transport,  // the connection broke or the server stayed silent past the limit: the session is over
    };
    SftpError(Kind kind, const QString& message) : NetError(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The server's host key as the known-hosts files judge it.
struct SftpServerKey {
    // Unknown: in none of the files read; Unreadable: no file could be read, or one could not be
    // read to its end;
    // Revoked: a "@revoked" line names the key; Certificate: the server offers only host
    // certificates, which are not accepted. Revoked and Certificate are refused whatever the
    // caller accepts.
    enum class Verdict { Known, Unknown, Changed, OtherType, Unreadable, Revoked, Certificate };
    QString host;
    int port = 0;
    QString fingerprint;  // "SHA256:..."
    QString keyType;      // "ssh-ed25519"; for Certificate, the certificate types offered
    QString files;        // the known-hosts files read (for Revoked, Changed, OtherType: the line's), for messages
    QStringList problems; // sentences: the files (or lines) that could not be read, and why
    Verdict verdict = Verdict::Unknown;
};

struct SftpOptions {
    QString host;
    int port = 22;
    QString user;
    QString password;          // never into a message or a log
    QString knownHostsFile;    // the user's ("~" is the home folder)
    QString globalKnownHostsFile;
    int timeoutSeconds = 30;   // the longest one call may take
    // Says whether the key may be used; unset, only a known key is. A refused key ends the
    // connection before the password goes out, with the message of its verdict.
    std::function<bool(const SftpServerKey&)> acceptServerKey;
};

struct SftpEntry {
    enum class Type { File, Directory, Symlink, Special, Unknown };
    QByteArray rawName;        // as the server sent it
    QString name;              // rawName as UTF-8; empty when it is not UTF-8
    Type type = Type::Unknown;
    quint64 size = 0;
    quint64 mtime = 0;         // seconds since 1970 (UTC)
    quint32 mtimeNs = 0;
    bool nameIsUtf8() const { return !name.isEmpty(); }
};

class SftpClient {
public:
    explicit SftpClient(const SftpOptions& options);
    virtual ~SftpClient();
    SftpClient(const SftpClient&) = delete;
    SftpClient& operator=(const SftpClient&) = delete;

    const SftpOptions& options() const { return m_options; }
    // "host:port", as messages name the server.
    QString serverName() const;

    // Connects, checks the host key (refused: HostKey, nothing sent), logs in with the password
    // (refused: Login) and starts SFTP.
    virtual void connect();
    // Every entry of a folder but "." and "..", as listed (symlinks are not followed).
    virtual QVector<SftpEntry> list(const QString& folder);
    // A whole file, refused when it holds more than maxBytes. `attrs` gets the open file's own
    // attributes after the read (size and time, to see it did not change meanwhile). With
    // `expectedBytes` (the listed size) the read stops there instead of asking for the end: a file
    // that grew shows in `attrs`.
    virtual QByteArray read(const QString& path, qint64 maxBytes, SftpEntry* attrs = nullptr, qint64 expectedBytes = -1);
    // Creates the file, refused when the name exists, writes the content and checks the size the
    // server holds before closing it. A failure may leave a partial file behind: remove() it.
    virtual void createExclusive(const QString& path, const QByteArray& content);
    // The entry itself (a symlink is not followed); nothing when the name does not exist.
    virtual std::optional<SftpEntry> stat(const QString& path);
    // Renames; false (and nothing changed) when the target name exists already.
    virtual bool renameNoOverwrite(const QString& from, const QString& to);
    virtual void remove(const QString& path);
    // Ends the session; nothing thrown.
    virtual void disconnect() noexcept;

    bool isConnected() const;
    // Shuts the connection's socket down at once, as a cut line would (for tests of failures).
    void breakConnection();

    // The Romanian texts of the refusals, as the operator reads them.
    static QString timeoutMessage(const QString& server, int seconds);
    static QString loginMessage(const QString& host, const QString& user);
    static QString refusalMessage(const SftpServerKey& key);

private:
    void connectNow();
    struct Impl;
    SftpOptions m_options;
    std::unique_ptr<Impl> d;
};

} // namespace fl
