#include "KnownHosts.h"

#include "platform/data/Wildcard.h"

#include <QFile>
#include <QMessageAuthenticationCode>

namespace fl {

namespace {

// longer lines hold no key OpenSSH writes (an RSA key of 16384 bits is about 3 KiB)
constexpr qint64 kLongestLine = 64 * 1024;

bool hashedMatches(const QString& field, const QString& name) {
    const QStringList parts = field.split(u'|');  // "", "1", salt, hash
    if (parts.size() != 4 || parts[1] != QLatin1String("1")) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash) return false;
    return QMessageAuthenticationCode::hash(name.toUtf8(), *salt, QCryptographicHash::Sha1) == *hash;
}

} // namespace

QString knownHostsName(const QString& host, int port) {
    return port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port);
}

bool knownHostsFieldMatches(const QString& field, const QString& name) {
    if (field.startsWith(QLatin1String("|1|"))) return hashedMatches(field, name);
    const QString lower = name.toLower();
    bool matched = false;
    for (const QString& pattern : field.split(u',', Qt::SkipEmptyParts)) {
        const bool negated = pattern.startsWith(u'!');
        if (!wildcardMatch(lower, QStringView(pattern.toLower()).mid(negated ? 1 : 0), u'*', u'?')) continue;
        if (negated) return false;  // a negated pattern that matches rules the line out
        matched = true;
    }
    return matched;
}

KnownHostsVerdict judgeKnownHosts(const QStringList& files, const QString& name, const QByteArray& keyBlob) {
    KnownHostsVerdict v;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (!f.atEnd()) {
            QByteArray raw = f.readLine(kLongestLine);
            if (!raw.endsWith('\n') && !f.atEnd()) {
                // the rest of an overlong line, thrown away piece by piece
                while (!f.atEnd() && !f.readLine(kLongestLine).endsWith('\n')) {
                }
                continue;
            }
            const QList<QByteArray> words = raw.simplified().split(' ');
            if (words.isEmpty() || words[0].isEmpty() || words[0].startsWith('#')) continue;
            int at = 0;
            QByteArray marker;
            if (words[0].startsWith('@')) marker = words[at++];
            if (words.size() < at + 3) continue;
            const auto blob = QByteArray::fromBase64Encoding(words[at + 2], QByteArray::AbortOnBase64DecodingErrors);
            if (!blob || *blob != keyBlob) continue;
            if (!knownHostsFieldMatches(QString::fromUtf8(words[at]), name)) continue;
            if (marker == "@revoked") {
                if (!v.revoked) v.revokedIn = path;
                v.revoked = true;
            } else if (marker.isEmpty()) {
                v.listedPlain = true;
            }
            // "@cert-authority" (or a marker unknown here) names no host key
        }
    }
    return v;
}

} // namespace fl
