// The known-hosts reader against files as OpenSSH writes and reads them: markers, hashed names
// (of the lowercased host), patterns and negations, ports, CRLF, comments, overlong lines, and
// files that cannot be read, each named with its reason.
#include "platform/data/net/KnownHosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using fl::KnownHostsVerdict;
using Kind = fl::KnownHostsVerdict::Kind;

namespace {

// Encodes a byte string as SSH does on the wire: a 4-byte big-endian length, then the bytes. The
// key blobs below are built from it.
QByteArray sshString(const QByteArray& s) {
    QByteArray len(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(s.size()), len.data());
    return len + s;
}

// A key blob as the wire carries it: its type, then key material (only compared here).
QByteArray blob(const QByteArray& type, char seed) { return sshString(type) + sshString(QByteArray(32, seed)); }

// A key as a known_hosts line writes it: the type word, a space, then the blob in base64.
QByteArray keyText(const QByteArray& type, char seed) { return type + ' ' + blob(type, seed).toBase64(); }

// The blob the server presents; judge() compares it with the keys that the lines hold.
const QByteArray kServer = blob("ssh-ed25519", 's');
const QByteArray kKey = keyText("ssh-ed25519", 's');        // the server's key
const QByteArray kOther = keyText("ssh-ed25519", 'o');      // another key of its type
const QByteArray kRsa = keyText("ssh-rsa", 'r');            // a key of another type
// The name the lookups use. A port other than 22 puts the host in brackets, as names() checks.
const QByteArray kName = "[sftp.example.ro]:10023";

// "|1|salt|hash" of `name` as given (ssh hashes the lowercased name); ssh writes salts of 20 bytes
QByteArray hashed(const QByteArray& name, int saltBytes = 20) {
    // A salt of repeated 'x' bytes; only its length matters to the rows.
    const QByteArray salt = QByteArray(saltBytes, 'x');
    // HMAC-SHA1 of the name keyed with the salt, with salt and digest both in base64 after the
    // "|1|" prefix.
    return "|1|" + salt.toBase64() + '|' + QMessageAuthenticationCode::hash(name, salt, QCryptographicHash::Sha1).toBase64();
}

} // namespace

class TestKnownHosts : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Truncates, so each row replaces the previous row's content, and aborts the run when the file
    // cannot be fully written. Returns the full path, which the lookups report back.
    QString write(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) qFatal("cannot write %s", qPrintable(name));
        return f.fileName();
    }

private slots:
    void names_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");
        QTest::newRow("port 22: the host alone") << "sftp.example.ro" << 22 << "sftp.example.ro";
        // Any port but 22 gives "[host]:port"; the host is lowercased in both forms.
        QTest::newRow("another port: in brackets") << "sftp.example.ro" << 10023 << "[sftp.example.ro]:10023";
        QTest::newRow("lowercased") << "SFTP.Example.RO" << 10023 << "[sftp.example.ro]:10023";
    }
    void names() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, name);
        QCOMPARE(fl::knownHostsName(host, port), name);
    }

    void fields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        const QString n = QString::fromLatin1(kName);
        QTest::newRow("exact") << n << n << true;
        // A field is a comma-separated list, and one matching entry is enough.
        QTest::newRow("one of a list") << "a.ro,[sftp.example.ro]:10023,b.ro" << n << true;
        QTest::newRow("written in capitals") << "[SFTP.Example.RO]:10023" << n << true;
        QTest::newRow("asked in capitals") << n << "[SFTP.EXAMPLE.RO]:10023" << true;
        QTest::newRow("star") << "[*.example.ro]:10023" << n << true;
        // A star covers the port part too, since the bracketed name is matched as one string.
        QTest::newRow("star over the port") << "[sftp.example.ro]:*" << n << true;
        QTest::newRow("question mark") << "[sftp.exampl?.ro]:10023" << n << true;
        // "?" stands for exactly one character, and the whole name must be covered: "1002" leaves
        // the final 3 of 10023 unmatched.
        QTest::newRow("question mark is one character") << "[sftp.exampl?.ro]:1002" << n << false;
        QTest::newRow("without the port") << "sftp.example.ro" << n << false;
        QTest::newRow("another port") << "[sftp.example.ro]:10024" << n << false;
        // A matching negation refuses the field whatever its place in the list, even after a star
        // that already matched.
        QTest::newRow("negated, this host") << "[*.example.ro]:*,![sftp.example.ro]:10023" << n << false;
        QTest::newRow("negated first, this host") << "![sftp.example.ro]:10023,*" << n << false;
        QTest::newRow("negated, another host") << "*,![ftp.example.ro]:10023" << n << true;
        // Without a positive match, a negation alone gives false.
        QTest::newRow("a negation alone covers nothing") << "![ftp.example.ro]:10023" << n << false;
        QTest::newRow("hashed") << QString::fromLatin1(hashed(kName)) << n << true;
        // The asked name is lowercased before hashing, so capitals still match a hash of the
        // lowercase name. A hash taken from capitals (next row) matches nothing.
        QTest::newRow("hashed, asked in capitals") << QString::fromLatin1(hashed(kName)) << "[SFTP.Example.RO]:10023" << true;
        // ssh hashes the lowercased name: a hash of capitals is no name ssh would look up
        QTest::newRow("hashed from capitals") << QString::fromLatin1(hashed("[SFTP.Example.RO]:10023")) << n << false;
        QTest::newRow("hashed, another port") << QString::fromLatin1(hashed("[sftp.example.ro]:10024")) << n << false;
        // A salt or hash that does not decode makes the field match nothing rather than fail.
        QTest::newRow("hashed, bad base64") << "|1|@@@|@@@" << n << false;
        // Changes the "|1|" prefix to "|2|"; only version 1 is taken.
        QTest::newRow("hashed, another version") << QString::fromLatin1(hashed(kName)).replace(1, 1, u'2') << n << false;
        // ssh takes only a salt of 20 bytes, and the name only as it writes it again
        QTest::newRow("hashed, salt of 16 bytes") << QString::fromLatin1(hashed(kName, 16)) << n << false;
        QTest::newRow("hashed, salt of 32 bytes") << QString::fromLatin1(hashed(kName, 32)) << n << false;
        QTest::newRow("hashed, salt without its padding") << QString::fromLatin1(hashed(kName)).replace(u'=', QString()) << n << false;
        // A field that begins with a bar gives false, even though a star follows it in the list.
        QTest::newRow("begins with a bar, then a star") << "|x,*" << n << false;
        // a subpattern of 1023 bytes or more ends the list unmatched, whatever came before it
        QTest::newRow("a subpattern too long") << "*," + QString(1023, u'a') << n << false;
    }
    void fields() {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(fl::knownHostsFieldMatches(field, name), matches);
    }

    // One file's lines against the server's key for "[sftp.example.ro]:10023".
    void verdicts_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("host");  // as the settings write it
        QTest::addColumn<int>("verdict");
        const QByteArray n = kName;
        // Adds a row. The host defaults to the lowercase server name, and verdicts() turns it into
        // a lookup name on port 10023.
        const auto row = [&](const char* name, const QByteArray& content, Kind kind, const QString& h = QStringLiteral("sftp.example.ro")) {
            QTest::newRow(name) << content << h << int(kind);
        };
        row("plain line", n + ' ' + kKey + '\n', Kind::Known);
        // A CR before the LF is dropped, so a file with Windows line ends reads as plain lines.
        row("CRLF line ends", "# written on Windows\r\na.ro " + kOther + "\r\n" + n + ' ' + kKey + "\r\n", Kind::Known);
        // A lone CR at the very end of the file, with no LF after it, is dropped as well.
        row("CRLF, the key last without a line end", "a.ro " + kOther + "\r\n" + n + ' ' + kKey + '\r', Kind::Known);
        row("no line end at the end", n + ' ' + kKey, Kind::Known);
        // Leading blanks and tabs are skipped, and any text after the key is a comment.
        row("blanks, tabs and a comment after the key", "  \t" + n + "\t " + kKey + "  operator@pc\n", Kind::Known);
        // A # begins a comment line, also after leading blanks.
        row("commented out", '#' + n + ' ' + kKey + "\n  # " + n + ' ' + kKey + '\n', Kind::Unknown);
        row("empty file", "", Kind::Unknown);
        row("wildcard", "[*.example.ro]:* " + kKey + '\n', Kind::Known);
        // A wildcard line negated for this host gives Unknown, not Changed.
        row("negated for this host", "*,!" + n + ' ' + kKey + '\n', Kind::Unknown);
        row("without the port", "sftp.example.ro " + kKey + '\n', Kind::Unknown);
        // The hash is of the lowercase name. knownHostsName lowercases the host first, so the
        // capitals still find it.
        row("hashed, host in capitals", hashed(n) + ' ' + kKey + '\n', Kind::Known, QStringLiteral("SFTP.Example.RO"));
        // A revoked match outranks a plain one, whichever comes first, and names the file it was
        // found in.
        row("hashed revoked beside a plain line, host in capitals", n + ' ' + kKey + "\n@revoked " + hashed(n) + ' ' + kKey + '\n',
            Kind::Revoked, QStringLiteral("SFTP.Example.RO"));
        row("revoked before a plain line", "@revoked " + n + ' ' + kKey + '\n' + n + ' ' + kKey + '\n', Kind::Revoked);
        // Revocation is by key: a star revokes this key for every host, even beside a hashed entry
        // for it.
        row("revoked for every host", "@revoked * " + kKey + '\n' + hashed(n) + ' ' + kKey + '\n', Kind::Revoked);
        row("revoked, CRLF", n + ' ' + kKey + "\r\n@revoked " + n + ' ' + kKey + "\r\n", Kind::Revoked);
        // Revoking another key, or this key for another host or for all hosts but this one, leaves
        // the plain line's Known.
        row("another key revoked", "@revoked * " + kOther + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        row("revoked for another host", "@revoked a.ro " + kKey + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        row("revoked for every host but this", "@revoked *,!" + n + ' ' + kKey + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        // A @cert-authority line is not a host key. Alone it gives Unknown, and beside a plain
        // line it does not change that line's verdict.
        row("certificate authority only", "@cert-authority " + n + ' ' + kKey + '\n', Kind::Unknown);
        row("certificate authority beside a plain line", "@cert-authority * " + kKey + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        // A marker other than @revoked and @cert-authority drops the line.
        row("a marker ssh does not know", "@trusted " + n + ' ' + kKey + '\n', Kind::Unknown);
        // The host is listed with another key of the same type: Changed.
        row("changed key", n + ' ' + kOther + '\n', Kind::Changed);
        // A later line holding the right key wins over the earlier changed one.
        row("changed, then known", n + ' ' + kOther + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        // Only keys of other types for the host give OtherType; a changed key of the same type
        // outranks it (next row).
        row("key of another type", n + ' ' + kRsa + '\n', Kind::OtherType);
        row("another type and a changed key", n + ' ' + kRsa + '\n' + n + ' ' + kOther + '\n', Kind::Changed);
        // The type word must agree with the type inside the blob, so an ssh-rsa word before an
        // ed25519 blob matches nothing.
        row("type word that is not the key's", n + " ssh-rsa " + kServer.toBase64() + '\n', Kind::Unknown);
        // A key that does not decode drops only its own line.
        row("bad base64, then the key", n + " ssh-ed25519 AAAA@@@\n" + n + ' ' + kKey + '\n', Kind::Known);
        // A line with no key field is dropped.
        row("key field missing", n + " ssh-ed25519\n", Kind::Unknown);
        // only blanks and tabs separate; a marker is followed by one; a NUL ends the line
        row("form feed between host and key", n + '\f' + kKey + '\n', Kind::Unknown);
        row("vertical tab between host and key", n + '\v' + kKey + '\n', Kind::Unknown);
        row("carriage return between host and key", n + '\r' + kKey + '\n', Kind::Unknown);
        row("form feed between type and key", n + " ssh-ed25519\f" + kServer.toBase64() + '\n', Kind::Unknown);
        row("form feed, then a comment after the key", n + ' ' + kKey + "\fcomentariu\n", Kind::Unknown);
        // "@revoked" followed by a form feed is not the marker, so that line is dropped and the
        // plain line stands.
        row("revoked with a form feed, then a plain line", "@revoked\f" + n + ' ' + kKey + '\n' + n + ' ' + kKey + '\n', Kind::Known);
        // Bytes after a NUL are ignored, which leaves a valid line.
        row("NUL after the key", n + ' ' + kKey + QByteArray("\0junk\n", 6), Kind::Known);
        // The base64 decoder skips the form feed, so the key still decodes.
        row("form feed inside the key's base64", n + " ssh-ed25519 " + kServer.toBase64().insert(8, '\f') + '\n', Kind::Known);
        // a line over the limit makes the file unreadable, and then no key is known
        row("overlong line, then the key", n + ' ' + QByteArray(2 * 1024 * 1024, 'A') + '\n' + n + ' ' + kKey + '\n', Kind::Unreadable);
        const QByteArray longLine = n + ' ' + QByteArray(1024 * 1024, 'A') + '\n';
        row("overlong lines, the key between them", "# x\n" + longLine + longLine + n + ' ' + kKey + '\n' + longLine, Kind::Unreadable);
        row("overlong revoked line beside a plain line",
            n + ' ' + kKey + "\n@revoked " + n + ' ' + kKey + ' ' + QByteArray(1024 * 1024, 'c') + '\n', Kind::Unreadable);
    }
    void verdicts() {
        QFETCH(QByteArray, content);
        QFETCH(QString, host);
        QFETCH(int, verdict);
        const QString file = write(QStringLiteral("known_hosts"), content);
        // The host becomes the lookup name on port 10023 before the single file is read.
        const fl::KnownHostsLookup found = fl::lookUpKnownHosts({file}, fl::knownHostsName(host, 10023));
        const KnownHostsVerdict v = found.judge(kServer);
        QCOMPARE(int(v.kind), verdict);
        // Any verdict other than Unknown names the file that gave it.
        if (v.kind != Kind::Unknown) QCOMPARE(v.file, file);
        // A readable file is listed in read and raises no problem.
        if (verdict != int(Kind::Unreadable)) {
            QCOMPARE(found.read, QStringList{file});
            QCOMPARE(found.problems, QStringList());
            return;
        }
        // named with its reason, like a file that cannot be read, and none of its lines taken
        const int line = QByteArray(QTest::currentDataTag()).startsWith("overlong lines") ? 2
                         : QByteArray(QTest::currentDataTag()).startsWith("overlong revoked") ? 2 : 1;
        // The problem text gives the file and the line number and says the line is over 1 MB.
        QCOMPARE(found.problems,
                 QStringList{QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit: linia %2 are peste 1 MB.").arg(file).arg(line)});
        // An unreadable file adds no entries and no known key types, and is not listed as read.
        QVERIFY(found.read.isEmpty());
        QVERIFY(found.entries.isEmpty());
        QVERIFY(found.knownKeyTypes().isEmpty());
    }

    // The key types the host is known by lead the server's choice of key, as in ssh.
    void knownKeyTypes() {
        // Lines: a revoked ecdsa key for the host, this key for another host, then an rsa key, an
        // ed25519 key and a hashed rsa key for the host.
        const QString file = write(QStringLiteral("types"), "@revoked " + kName + ' ' + keyText("ecdsa-sha2-nistp256", 'e') + '\n' +
                                                                "a.ro " + kKey + '\n' + kName + ' ' + kRsa + '\n' + kName + ' ' +
                                                                kOther + '\n' + hashed(kName) + ' ' + keyText("ssh-rsa", 'q') + '\n');
        const fl::KnownHostsLookup found = fl::lookUpKnownHosts({file}, QString::fromLatin1(kName));
        // The rsa line comes before the ed25519 line, and the second rsa key adds no entry. The
        // revoked ecdsa key and the other host's line give no type.
        QCOMPARE(found.knownKeyTypes(), (QList<QByteArray>{"ssh-rsa", "ssh-ed25519"}));
    }

    // Files that cannot be read are named with the reason; the others are still read.
    void unreadableFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each reason is the Romanian text expected at the end of the problem message.
        QTest::newRow("missing") << "missing" << "nu exista";
        QTest::newRow("a folder") << "folder" << "este un dosar, nu un fisier";
        QTest::newRow("under a file") << "under a file" << "o parte a caii nu este un dosar";
        QTest::newRow("symbolic links in a circle") << "loop" << "legaturile simbolice ale caii se inchid in cerc";
        QTest::newRow("a pipe") << "pipe" << "nu este un fisier obisnuit";
        QTest::newRow("no right to read") << "no right" << "acces interzis";
    }
    void unreadableFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir here;
        QString path = here.filePath(QStringLiteral("known_hosts"));
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == "under a file") {
            write(QStringLiteral("plain"), kName + ' ' + kKey + '\n');
            // Points below "plain", a regular file in the shared dir, so one component of the path
            // is not a folder.
            path = dir.filePath(QStringLiteral("plain/known_hosts"));
        } else if (kind == "loop") {
            // Links a to b and b to a, so resolving either one never ends.
            QVERIFY(QFile::link(here.filePath(QStringLiteral("b")), here.filePath(QStringLiteral("a"))));
            QVERIFY(QFile::link(here.filePath(QStringLiteral("a")), here.filePath(QStringLiteral("b"))));
            path = here.filePath(QStringLiteral("a"));
        } else if (kind == "pipe") {
            // A named pipe stands where the file would be.
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        } else if (kind == "no right") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kName + ' ' + kKey + '\n');
            f.close();
            // All permissions are removed. For a user who can read the file anyway, as root can,
            // the row is skipped.
            QVERIFY(f.setPermissions(QFileDevice::Permissions()));
            if (::access(path.toLocal8Bit().constData(), R_OK) == 0)
                QSKIP("the tests run with a right to read every file (root): a file without rights is still readable");
        }
        // the key is in the second file: the first, unreadable, is named and the key still found
        const QString second = write(QStringLiteral("ssh_known_hosts"), kName + ' ' + kKey + '\n');
        // The unreadable path comes first, then a readable file holding the key.
        const fl::KnownHostsLookup found = fl::lookUpKnownHosts({path, second}, QString::fromLatin1(kName));
        QCOMPARE(found.problems, QStringList{QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit: %2.").arg(path, reason)});
        QCOMPARE(found.read, QStringList{second});
        QCOMPARE(int(found.judge(kServer).kind), int(Kind::Known));
        QCOMPARE(found.judge(kServer).file, second);
        // The unreadable file alone: nothing is read and the key is Unknown.
        const fl::KnownHostsLookup alone = fl::lookUpKnownHosts({path}, QString::fromLatin1(kName));
        QCOMPARE(int(alone.judge(kServer).kind), int(Kind::Unknown));
        QVERIFY(alone.read.isEmpty());
    }

    // A file of 30 MB with the host's line first, then last: found either way.
    void largeFile() {
        QByteArray filler;
        // About 1 MB of lines for other hosts, each with another key.
        for (int i = 0; filler.size() < 1024 * 1024; ++i) filler += "host" + QByteArray::number(i) + ".example.ro " + kOther + '\n';
        QByteArray body;
        // Thirty copies bring the file over 30 MB.
        for (int i = 0; i < 30; ++i) body += filler;
        for (const bool first : {true, false}) {
            const QByteArray line = kName + ' ' + kKey + "\r\n";
            const QString file = write(QStringLiteral("large"), first ? line + body : body + line);
            QVERIFY(QFileInfo(file).size() > 30 * 1024 * 1024);
            const fl::KnownHostsLookup found = fl::lookUpKnownHosts({file}, QString::fromLatin1(kName));
            QCOMPARE(int(found.judge(kServer).kind), int(Kind::Known));
            // Of the many lines, only the one for this host becomes an entry.
            QCOMPARE(found.entries.size(), 1);
            // Lines count from 1. The body ends with a newline, so the appended line comes right
            // after the body's count of lines.
            QCOMPARE(found.entries[0].line, first ? 1 : body.count('\n') + 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestKnownHosts)
#include "tst_known_hosts.moc"
