#pragma once
// OpenSSH's known-hosts files as far as libssh leaves them unread: the "@revoked" and
// "@cert-authority" markers. A revoked key is refused for its hosts even where a plain line knows
// it; a certificate authority's key is no host key of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fl {

struct KnownHostsVerdict {
    bool revoked = false;      // a "@revoked" line for the host names the key
    QString revokedIn;         // the file of that line
    bool listedPlain = false;  // a line without a marker names the key for the host
};

// The name a host is looked up by: "host" on port 22, "[host]:port" on any other.
QString knownHostsName(const QString& host, int port);

// Whether a line's host field (comma-separated patterns with "*", "?" and "!", or one hashed
// "|1|salt|hash" name) covers `name`.
bool knownHostsFieldMatches(const QString& field, const QString& name);

// What `files` say about `keyBlob` (the key as the server sent it) for `name`. Files are read a
// line at a time; a missing or unreadable file says nothing, an overlong line is skipped.
KnownHostsVerdict judgeKnownHosts(const QStringList& files, const QString& name, const QByteArray& keyBlob);

} // namespace fl
