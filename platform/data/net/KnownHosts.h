#pragma once
// OpenSSH's known-hosts files, read as ssh reads them: "@revoked" and "@cert-authority" markers,
// hashed names ("|1|salt|hash" with a salt of 20 bytes), patterns with "*", "?" and "!",
// "[host]:port" names, CRLF line ends, comments, only blanks and tabs between the fields, files of
// any size with lines of up to 1 MiB. libssh is not asked: it reads neither marker, nor a CRLF
// file, nor a large one.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fl {

// The name a host is looked up by, lowercased as ssh does: "host" on port 22, "[host]:port" on any
// other.
QString knownHostsName(const QString& host, int port);

// Whether a line's host field (comma-separated patterns with "*", "?" and "!", or one hashed
// "|1|salt|hash" name) covers `name` (as knownHostsName gives it).
bool knownHostsFieldMatches(const QString& field, const QString& name);

// One line naming the host.
struct KnownHostsEntry {
    enum class Marker { None, Revoked, CertAuthority };
    Marker marker = Marker::None;
    QByteArray keyType;  // "ssh-ed25519", as the key itself names its type
    QByteArray keyBlob;  // the key, decoded
    QString file;
    qint64 line = 0;
};

// What a key's lines say, strongest first as ssh decides: a revoked key is refused even beside a
// line that knows it; a key of the host's own type that differs is a changed key. Unreadable: a
// file could not be read to its end, so no key is known (`file` names it).
struct KnownHostsVerdict {
    enum class Kind { Known, Revoked, Changed, OtherType, Unknown, Unreadable };
    Kind kind = Kind::Unknown;
    QString file;  // the file of the deciding line
};

// Everything the files say about one host, read once, a line at a time.
struct KnownHostsLookup {
    QVector<KnownHostsEntry> entries;  // in the order of the files and their lines
    QStringList read;                  // the files read to their end
    QStringList problems;              // Romanian sentences: a file that could not be read, and why
    QString unreadWhole;               // the first file that opened but could not be read to its end

    KnownHostsVerdict judge(const QByteArray& keyBlob) const;
    // The key types the host is known by (unmarked lines), first seen first.
    QList<QByteArray> knownKeyTypes() const;
};

// Reads `files` (empty names are skipped) for the lines that name `name`. A file that cannot be
// read (missing, a folder, no right) is named in `problems` and says nothing, as for ssh; one that
// opens but cannot be read to its end (a line over 1 MiB) is named there too, and then no key is
// known, since ssh would have read it.
KnownHostsLookup lookUpKnownHosts(const QStringList& files, const QString& name);

} // namespace fl
