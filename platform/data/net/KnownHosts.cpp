#include "KnownHosts.h"

#include "platform/data/Wildcard.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fl {

namespace {

// longer lines hold no key OpenSSH writes (an RSA key of 16384 bits is about 3 KiB); the limit
// only bounds the memory a hostile file can take
constexpr qsizetype kLongestLine = 1024 * 1024;

QString reasonOf(int err) {
    switch (err) {
    case ENOENT: return QStringLiteral("nu exista");
    case EACCES:
    case EPERM: return QStringLiteral("acces interzis");
    case EISDIR: return QStringLiteral("este un dosar, nu un fisier");
    case ENOTDIR: return QStringLiteral("o parte a caii nu este un dosar");
    case ELOOP: return QStringLiteral("legaturile simbolice ale caii se inchid in cerc");
    case ENAMETOOLONG: return QStringLiteral("calea este prea lunga");
    case EIO: return QStringLiteral("eroare de citire a discului");
    default: return QStringLiteral("eroare de sistem %1 (%2)").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

QString unreadable(const QString& file, const QString& why) {
    return QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit: %2.").arg(file, why);
}

bool hashedMatches(const QString& field, const QString& name) {
    const QStringList parts = field.split(u'|');  // "", "1", salt, hash
    if (parts.size() != 4 || parts[1] != QLatin1String("1")) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash) return false;
    return QMessageAuthenticationCode::hash(name.toUtf8(), *salt, QCryptographicHash::Sha1) == *hash;
}

// The type a key blob names first (SSH wire format: a 32-bit length, then the name).
QByteArray blobType(const QByteArray& blob) {
    if (blob.size() < 4) return {};
    const quint32 n = qFromBigEndian<quint32>(blob.constData());
    if (n > quint32(blob.size() - 4)) return {};
    return blob.mid(4, qsizetype(n));
}

void takeLine(const QByteArray& raw, const QString& name, const QString& file, qint64 lineNo, QVector<KnownHostsEntry>& entries) {
    // blanks, tabs and a CR before the LF all separate words
    const QByteArray text = raw.simplified();
    if (text.isEmpty() || text.startsWith('#')) return;
    const QList<QByteArray> words = text.split(' ');
    KnownHostsEntry e;
    int at = 0;
    if (words[0].startsWith('@')) {
        if (words[0] == "@revoked") e.marker = KnownHostsEntry::Marker::Revoked;
        else if (words[0] == "@cert-authority") e.marker = KnownHostsEntry::Marker::CertAuthority;
        else return;  // a marker ssh does not know makes the line invalid
        at = 1;
    }
    if (words.size() < at + 3) return;
    if (!knownHostsFieldMatches(QString::fromUtf8(words[at]), name)) return;
    const auto blob = QByteArray::fromBase64Encoding(words[at + 2], QByteArray::AbortOnBase64DecodingErrors);
    if (!blob) return;
    // a key that is not of the type its line names is no key to ssh
    if (blobType(*blob) != words[at + 1]) return;
    e.keyType = words[at + 1];
    e.keyBlob = *blob;
    e.file = file;
    e.line = lineNo;
    entries << e;
}

void readFile(const QString& file, const QString& name, KnownHostsLookup& out) {
    const int fd = ::open(file.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        out.problems << unreadable(file, reasonOf(errno));
        return;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.problems << unreadable(file, reasonOf(errno));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        out.problems << unreadable(file, reasonOf(EISDIR));
        return;
    }
    // a pipe or a device may never end
    if (!S_ISREG(st.st_mode)) {
        out.problems << unreadable(file, QStringLiteral("nu este un fisier obisnuit"));
        return;
    }
    QByteArray line;
    bool overlong = false;
    qint64 lineNo = 0, firstOverlong = 0, overlongLines = 0;
    const auto endLine = [&] {
        ++lineNo;
        if (overlong) {
            if (!overlongLines++) firstOverlong = lineNo;
        } else {
            takeLine(line, name, file, lineNo, out.entries);
        }
        line.clear();
        overlong = false;
    };
    // one sentence for the file, however many such lines a hostile file holds
    const auto sayOverlong = [&] {
        const qint64 mb = kLongestLine / (1024 * 1024);
        if (overlongLines == 1)
            out.problems << QStringLiteral("Linia %1 din %2 are peste %3 MB si nu a fost citita.").arg(firstOverlong).arg(file).arg(mb);
        else if (overlongLines > 1)
            out.problems << QStringLiteral("%1 linii din %2, prima fiind linia %3, au peste %4 MB si nu au fost citite.")
                                .arg(overlongLines)
                                .arg(file)
                                .arg(firstOverlong)
                                .arg(mb);
    };
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            sayOverlong();
            out.problems << QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit dupa linia %2: %3.")
                                .arg(file)
                                .arg(lineNo)
                                .arg(reasonOf(err));
            return;
        }
        if (n == 0) break;
        const char* p = chunk;
        const char* end = chunk + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const qsizetype len = (nl ? nl : end) - p;
            if (!overlong) {
                if (line.size() + len > kLongestLine) {
                    overlong = true;
                    line.clear();
                } else {
                    line.append(p, len);
                }
            }
            if (!nl) break;
            endLine();
            p = nl + 1;
        }
    }
    if (!line.isEmpty() || overlong) endLine();
    sayOverlong();
    out.read << file;
}

} // namespace

QString knownHostsName(const QString& host, int port) {
    const QString lower = host.toLower();
    return port == 22 ? lower : QStringLiteral("[%1]:%2").arg(lower).arg(port);
}

bool knownHostsFieldMatches(const QString& field, const QString& name) {
    const QString lower = name.toLower();
    if (field.startsWith(QLatin1String("|1|"))) return hashedMatches(field, lower);
    bool matched = false;
    for (const QString& pattern : field.split(u',', Qt::SkipEmptyParts)) {
        const bool negated = pattern.startsWith(u'!');
        if (!wildcardMatch(lower, QStringView(pattern.toLower()).mid(negated ? 1 : 0), u'*', u'?')) continue;
        if (negated) return false;  // a negated pattern that matches rules the line out
        matched = true;
    }
    return matched;
}

KnownHostsVerdict KnownHostsLookup::judge(const QByteArray& keyBlob) const {
    using Marker = KnownHostsEntry::Marker;
    using Kind = KnownHostsVerdict::Kind;
    for (const KnownHostsEntry& e : entries)
        if (e.marker == Marker::Revoked && e.keyBlob == keyBlob) return {Kind::Revoked, e.file};
    // a certificate authority's key names no host key: only unmarked lines know a key
    for (const KnownHostsEntry& e : entries)
        if (e.marker == Marker::None && e.keyBlob == keyBlob) return {Kind::Known, e.file};
    const QByteArray type = blobType(keyBlob);
    for (const KnownHostsEntry& e : entries)
        if (e.marker == Marker::None && e.keyType == type) return {Kind::Changed, e.file};
    for (const KnownHostsEntry& e : entries)
        if (e.marker == Marker::None) return {Kind::OtherType, e.file};
    return {};
}

QList<QByteArray> KnownHostsLookup::knownKeyTypes() const {
    QList<QByteArray> types;
    for (const KnownHostsEntry& e : entries)
        if (e.marker == KnownHostsEntry::Marker::None && !types.contains(e.keyType)) types << e.keyType;
    return types;
}

KnownHostsLookup lookUpKnownHosts(const QStringList& files, const QString& name) {
    KnownHostsLookup out;
    const QString lower = name.toLower();
    for (const QString& file : files)
        if (!file.isEmpty()) readFile(file, lower, out);
    return out;
}

} // namespace fl
