#include "KnownHosts.h"

#include "platform/data/Wildcard.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Base64 as OpenSSH decodes it (b64_pton): white space anywhere is skipped, the padding must be
// whole and the bits past the last byte zero.
std::optional<QByteArray> decodeBase64(QByteArrayView text) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int held = 0;  // characters of the current quantum
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (space(c)) continue;
        if (c == '=') break;
        const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at) return std::nullopt;
        bits = bits << 6 | quint32(at - kAlphabet);
        if (++held == 4) {
            out += char(bits >> 16);
            out += char(bits >> 8);
            out += char(bits);
            bits = 0;
            held = 0;
        }
    }
    if (i == text.size()) {
        if (held != 0) return std::nullopt;
        return out;
    }
    // "xx==" or "xxx=", then nothing but white space
    if (held < 2) return std::nullopt;
    int pads = 0;
    for (; i < text.size(); ++i) {
        if (space(text[i])) continue;
        if (text[i] != '=' || ++pads > 4 - held) return std::nullopt;
    }
    if (pads != 4 - held) return std::nullopt;
    if (held == 2) {
        if (bits & 0xF) return std::nullopt;
        out += char(bits >> 4);
    } else {
        if (bits & 0x3) return std::nullopt;
        out += char(bits >> 10);
        out += char(bits >> 2);
    }
    return out;
}

// A hashed name matches only as ssh writes it again from its salt: "|1|", a salt of 20 bytes and
// the HMAC-SHA1 of the name, in canonical base64.
bool hashedMatches(const QByteArray& field, const QByteArray& name) {
    if (!field.startsWith("|1|")) return false;
    const qsizetype bar = field.indexOf('|', 3);
    if (bar < 0 || bar == 3 || bar - 3 > 1024) return false;
    const auto salt = decodeBase64(QByteArrayView(field).sliced(3, bar - 3));
    if (!salt || salt->size() != 20) return false;
    const QByteArray hash = QMessageAuthenticationCode::hash(name, *salt, QCryptographicHash::Sha1);
    return field == "|1|" + salt->toBase64() + '|' + hash.toBase64();
}

QByteArray asciiLower(QByteArray text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// ssh's pattern list: comma-separated, "!" negates, a subpattern of 1023 bytes or more ends the
// list unmatched.
bool patternListMatches(const QByteArray& field, const QByteArray& name) {
    const QString host = QString::fromLatin1(name);
    bool matched = false;
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n) {
        const bool negated = field[i] == '!';
        if (negated) ++i;
        qsizetype end = field.indexOf(',', i);
        if (end < 0) end = n;
        if (end - i >= 1023) return false;
        const QString pattern = QString::fromLatin1(asciiLower(field.sliced(i, end - i)));
        if (wildcardMatch(host, pattern, u'*', u'?')) {
            if (negated) return false;
            matched = true;
        }
        i = end < n ? end + 1 : n;
    }
    return matched;
}

bool fieldMatches(const QByteArray& field, const QByteArray& name) {
    // a name that begins as a hashed one is only ever a hashed one
    if (field.startsWith('|')) return hashedMatches(field, name);
    return patternListMatches(field, name);
}

// The type a key blob names first (SSH wire format: a 32-bit length, then the name).
QByteArray blobType(const QByteArray& blob) {
    if (blob.size() < 4) return {};
    const quint32 n = qFromBigEndian<quint32>(blob.constData());
    if (n > quint32(blob.size() - 4)) return {};
    return blob.mid(4, qsizetype(n));
}

// One line as ssh's hostfile.c reads it: only blanks and tabs separate, a marker must be followed
// by one, a NUL ends the line.
void takeLine(QByteArrayView line, const QByteArray& name, const QString& file, qint64 lineNo, QVector<KnownHostsEntry>& entries) {
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line = line.first(nul);
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(line[i])) ++i;
    };
    const auto word = [&] {
        const qsizetype from = i;
        while (i < n && !isBlank(line[i])) ++i;
        return line.sliced(from, i - from);
    };
    skipBlanks();
    if (i == n || line[i] == '#') return;
    KnownHostsEntry e;
    while (i < n && line[i] == '@') {
        if (e.marker != KnownHostsEntry::Marker::None) return;  // one marker a line
        const QByteArrayView rest = line.sliced(i);
        if (rest.startsWith("@revoked") && rest.size() > 8 && isBlank(rest[8])) {
            e.marker = KnownHostsEntry::Marker::Revoked;
            i += 9;
        } else if (rest.startsWith("@cert-authority") && rest.size() > 15 && isBlank(rest[15])) {
            e.marker = KnownHostsEntry::Marker::CertAuthority;
            i += 16;
        } else {
            return;  // a marker ssh does not know makes the line invalid
        }
        skipBlanks();
    }
    if (!fieldMatches(word().toByteArray(), name)) return;
    skipBlanks();
    if (i == n || line[i] == '#') return;
    const QByteArrayView type = word();
    if (i == n) return;  // a type with nothing after it
    skipBlanks();
    if (i == n) return;
    const auto blob = decodeBase64(word());
    // a key that is not of the type its line names is no key to ssh
    if (!blob || blobType(*blob) != type) return;
    e.keyType = type.toByteArray();
    e.keyBlob = *blob;
    e.file = file;
    e.line = lineNo;
    entries << e;
}

// A file is taken whole or not at all: one that opens but cannot be read to its end (a line over
// the limit, a read error) is named with its reason, and holds back every key, since ssh would have
// read it and it may revoke one.
void readFile(const QString& file, const QByteArray& name, KnownHostsLookup& out) {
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
    const auto cutShort = [&](const QString& why) {
        out.problems << unreadable(file, why);
        if (out.unreadWhole.isEmpty()) out.unreadWhole = file;
    };
    QVector<KnownHostsEntry> entries;
    QByteArray line;
    qint64 lineNo = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            cutShort(QStringLiteral("dupa linia %1, %2").arg(lineNo).arg(reasonOf(err)));
            return;
        }
        if (n == 0) break;
        const char* p = chunk;
        const char* end = chunk + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const qsizetype len = (nl ? nl : end) - p;
            if (line.size() + len > kLongestLine) {
                cutShort(QStringLiteral("linia %1 are peste %2 MB").arg(lineNo + 1).arg(kLongestLine / (1024 * 1024)));
                return;
            }
            line.append(p, len);
            if (!nl) break;
            takeLine(line, name, file, ++lineNo, entries);
            line.clear();
            p = nl + 1;
        }
    }
    if (!line.isEmpty()) takeLine(line, name, file, ++lineNo, entries);
    out.entries += entries;
    out.read << file;
}

} // namespace

QString knownHostsName(const QString& host, int port) {
    const QString lower = host.toLower();
    return port == 22 ? lower : QStringLiteral("[%1]:%2").arg(lower).arg(port);
}

bool knownHostsFieldMatches(const QString& field, const QString& name) {
    return fieldMatches(field.toUtf8(), asciiLower(name.toUtf8()));
}

KnownHostsVerdict KnownHostsLookup::judge(const QByteArray& keyBlob) const {
    using Marker = KnownHostsEntry::Marker;
    using Kind = KnownHostsVerdict::Kind;
    for (const KnownHostsEntry& e : entries)
        if (e.marker == Marker::Revoked && e.keyBlob == keyBlob) return {Kind::Revoked, e.file};
    if (!unreadWhole.isEmpty()) return {Kind::Unreadable, unreadWhole};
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
    const QByteArray lower = asciiLower(name.toUtf8());
    for (const QString& file : files)
        if (!file.isEmpty()) readFile(file, lower, out);
    return out;
}

} // namespace fl
