// The SFTP client against OpenSSH's sshd on 127.0.0.1: the host key is checked before the password
// goes out, each operation does what it says and no more (no overwrite, no follow of a symlink,
// no endless read), and a cut or a silent server ends a call in time while the event loop runs.
#include "platform/data/WaitState.h"
#include "platform/data/net/Sftp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingIndicator.h"
#include "tests/support/fakes/FakeSshd.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using fl::SftpClient;
using fl::SftpEntry;
using fl::SftpError;
using fltest::RecordingIndicator;

namespace {


} // namespace

// Runs the SFTP client against one fake sshd shared by every test, with known-hosts files kept in
// a temporary folder.
class TestSftp : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it
    // Created in initTestCase and destroyed in cleanupTestCase, after the log check there, which
    // still needs its password.
    std::unique_ptr<FakeSshd> sshd;
    // Holds the user and global known-hosts files that every test rewrites; it is removed with the
    // test object.
    QTemporaryDir home;

    // port 0 selects the fake sshd's own port; tests pass another port for a relay or for a port
    // with no listener.
    fl::SftpOptions options(int port = 0) {
        fl::SftpOptions o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = port ? port : sshd->port();
        o.user = sshd->user();
        o.password = sshd->password();
        o.knownHostsFile = home.filePath(QStringLiteral("known_hosts"));
        o.globalKnownHostsFile = home.filePath(QStringLiteral("ssh_known_hosts"));
        o.timeoutSeconds = 10;
        return o;
    }
    // A QVERIFY failure here returns only from this helper, not from the calling test.
    void writeKnownHosts(const QString& text, const QString& file = QStringLiteral("known_hosts")) {
        QFile f(home.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8() + "\n");
    }
    // Removes both files whatever they are now (a file, a folder, a link).
    void clearKnownHosts() {
        // "loop" is the other end of the circle of symbolic links that hostKeys can make.
        for (const char* name : {"known_hosts", "ssh_known_hosts", "loop"}) {
            const QString p = home.filePath(QLatin1String(name));
            const QFileInfo info(p);
            // QFileInfo::isDir follows links, so the isSymLink test sends a link to QFile::remove,
            // which removes the link and not the folder it points to.
            if (info.isDir() && !info.isSymLink()) QDir(p).removeRecursively();
            else QFile::remove(p);
        }
    }
    // About 30 MB of other hosts' lines, made once.
    QByteArray bigFile() {
        // Static, so the 30 MB is built once and reused by every data row that needs it.
        static QByteArray big;
        if (big.isEmpty()) {
            const QByteArray other = FakeSshd::otherKey(QStringLiteral("ed25519")).toLatin1();
            big.reserve(31 * 1024 * 1024);
            // Each line names a different host on port 10023 with another ed25519 key, so no line
            // matches the test server.
            for (int i = 0; big.size() < 30 * 1024 * 1024; ++i)
                big += "[host" + QByteArray::number(i) + ".example.ro]:10023 " + other + " generat\n";
        }
        return big;
    }
    // Leaves only a user known_hosts file whose line names the fake server, so connect() passes
    // the host-key check.
    void trust() {
        clearKnownHosts();
        writeKnownHosts(sshd->knownHostsLine());
    }

private slots:
    // Every log message from here on is recorded, so that cleanupTestCase can search them all for
    // the password.
    void initTestCase() {
        sshd = std::make_unique<FakeSshd>();
        qInstallMessageHandler(fltest::keepLogLine);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(nullptr);
        // No log line from any test may contain the password.
        for (const QString& l : fltest::loggedMessages()) QVERIFY2(!l.contains(sshd->password()), qPrintable(l));
        sshd.reset();
    }

    void hostKeys_data() {
        // what each file is: "" none; DIR a folder; LOOP a circle of symbolic links; else lines,
        // "A+B" the lines of A and B in that order, after "CRLF:" with CRLF line ends, after
        // "NORIGHT:" in a file nobody may read
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QString>("globalFile");
        QTest::addColumn<QString>("refusal");     // "" = accepted; else a piece of the message
        const QString line = QStringLiteral("LINE");
        QTest::newRow("known") << line << "" << "";
        QTest::newRow("known, hashed") << "HASHED" << "" << "";
        QTest::newRow("known in the global file only") << "" << line << "";
        // On a port other than 22 the host is looked up as [host]:port, so a line without the port
        // does not match.
        QTest::newRow("line without the port") << "NOPORT" << "" << "nu se afla in";
        QTest::newRow("unknown host") << "OTHERHOST" << "" << "nu se afla in";
        QTest::newRow("no known-hosts file") << "" << "" << "nu a putut fi verificata";
        QTest::newRow("changed key") << "CHANGED" << "" << "difera de cea din";
        QTest::newRow("key of another type") << "RSA" << "" << "difera de cea din";
        // written on Windows, and files larger than libssh reads
        QTest::newRow("known, CRLF") << "CRLF:LINE" << "" << "";
        QTest::newRow("known, hashed among comments, CRLF") << "CRLF:COMMENT+OTHERHOST+HASHED+COMMENT" << "" << "";
        QTest::newRow("known in the global file, CRLF") << "OTHERHOST" << "CRLF:LINE" << "";
        // The matching line sits before or after 30 MB of other hosts, so the whole file must be
        // read.
        QTest::newRow("known, first line of 30 MB") << "LINE+BIG" << "" << "";
        QTest::newRow("known, last line of 30 MB") << "BIG+LINE" << "" << "";
        QTest::newRow("unknown in 30 MB") << "BIG" << "" << "nu se afla in";
        // OpenSSH's markers: a revoked key is refused even beside a line that knows it; a
        // certificate authority's key is not the host's own
        const QString revoked = QStringLiteral("este revocata in");
        QTest::newRow("revoked alone") << "REVOKED" << "" << revoked;
        QTest::newRow("revoked before a plain line") << "REVOKED+LINE" << "" << revoked;
        QTest::newRow("revoked after a plain line") << "LINE+REVOKED" << "" << revoked;
        QTest::newRow("revoked after a plain line, CRLF") << "CRLF:LINE+REVOKED" << "" << revoked;
        QTest::newRow("revoked for every host, hashed plain line") << "REVOKED_ANY+HASHED" << "" << revoked;
        QTest::newRow("revoked under a hashed name") << "LINE+REVOKED_HASHED" << "" << revoked;
        QTest::newRow("revoked in the global file") << "LINE" << "REVOKED" << revoked;
        QTest::newRow("revoked at the end of 30 MB") << "LINE+BIG+REVOKED" << "" << revoked;
        // @revoked lines that do not apply here: another key, another port, and a pattern that
        // excludes this host; the plain line then lets the client in.
        QTest::newRow("another key revoked") << "REVOKED_OTHER+LINE" << "" << "";
        QTest::newRow("revoked for another host") << "REVOKED_OTHERHOST+LINE" << "" << "";
        QTest::newRow("revoked for every host but this") << "REVOKED_NOTHIS+LINE" << "" << "";
        QTest::newRow("certificate authority only") << "CA" << "" << "nu se afla in";
        QTest::newRow("certificate authority for every host") << "CA_ANY" << "" << "nu se afla in";
        QTest::newRow("certificate authority beside a plain line") << "CA+LINE" << "" << "";
        // a file that cannot be read says nothing, as for ssh, and is named with the reason
        QTest::newRow("known in the global file, the user's a folder") << "DIR" << line << "";
        QTest::newRow("known in the global file, the user's a circle of links") << "LOOP" << line << "";
        QTest::newRow("known in the global file, no right to the user's") << "NORIGHT:OTHERHOST" << line << "";
        QTest::newRow("the user's a folder, the global without the key") << "DIR" << "OTHERHOST" << "nu se afla in";
        QTest::newRow("the user's a folder, no global file") << "DIR" << "" << "nu a putut fi verificata";
        QTest::newRow("the user's a circle of links, no global file") << "LOOP" << "" << "nu a putut fi verificata";
        // The file knows the key but cannot be read, so the key is not verified at all.
        QTest::newRow("no right to the user's, which knows the key") << "NORIGHT:LINE" << "" << "nu a putut fi verificata";
        QTest::newRow("the global a folder, the user's without the key") << "OTHERHOST" << "DIR" << "nu se afla in";
        QTest::newRow("the global a folder, the user's changed") << "CHANGED" << "DIR" << "difera de cea din";
    }
    void hostKeys() {
        QFETCH(QString, userFile);
        QFETCH(QString, globalFile);
        QFETCH(QString, refusal);
        // The bracketed host:port form used to name this server in known-hosts lines.
        const QString hostPort = QStringLiteral("[127.0.0.1]:%1").arg(sshd->port());
        // Turns one token of a data row into file bytes; "BIG" returns the cached 30 MB, and an
        // unknown token gives an empty line.
        auto lineFor = [this, &hostPort](const QString& what) -> QByteArray {
            // The first field of a hashed known-hosts line, i.e. the hashed host name, reused in a
            // @revoked line.
            const auto hashed = [&] { return sshd->knownHostsLine(true).section(QLatin1Char(' '), 0, 0); };
            QString l;
            if (what == "BIG") return bigFile();
            if (what == "COMMENT") l = QStringLiteral("# ") + sshd->knownHostsLine();
            if (what == "REVOKED") l = QStringLiteral("@revoked %1 %2").arg(hostPort, sshd->publicKey());
            if (what == "REVOKED_ANY") l = QStringLiteral("@revoked * %1").arg(sshd->publicKey());
            if (what == "REVOKED_HASHED") l = QStringLiteral("@revoked %1 %2").arg(hashed(), sshd->publicKey());
            if (what == "REVOKED_OTHER") l = QStringLiteral("@revoked * %1").arg(FakeSshd::otherKey(QStringLiteral("ed25519")));
            if (what == "REVOKED_OTHERHOST")
                l = QStringLiteral("@revoked [127.0.0.1]:%1 %2").arg(sshd->port() + 1).arg(sshd->publicKey());
            // The pattern "*,!host" matches every host but this one, so the revocation does not
            // apply.
            if (what == "REVOKED_NOTHIS") l = QStringLiteral("@revoked *,!%1 %2").arg(hostPort, sshd->publicKey());
            if (what == "CA") l = QStringLiteral("@cert-authority %1 %2").arg(hostPort, sshd->publicKey());
            if (what == "CA_ANY") l = QStringLiteral("@cert-authority * %1").arg(sshd->publicKey());
            if (what == "LINE") l = sshd->knownHostsLine();
            if (what == "HASHED") l = sshd->knownHostsLine(true);
            if (what == "NOPORT") l = sshd->knownHostsLine(false, false);
            // The server's own key listed for port+1, so this host:port is not in the file.
            if (what == "OTHERHOST") l = sshd->knownHostsLine(false, true, sshd->port() + 1);
            if (what == "CHANGED") l = QStringLiteral("[127.0.0.1]:%1 %2").arg(sshd->port()).arg(FakeSshd::otherKey(QStringLiteral("ed25519")));
            if (what == "RSA") l = QStringLiteral("[127.0.0.1]:%1 %2").arg(sshd->port()).arg(FakeSshd::otherKey(QStringLiteral("rsa")));
            return l.toUtf8();
        };
        clearKnownHosts();
        QStringList unread;  // the sentences the refusal must hold
        // Set when a file stripped of every right can still be read by the current user.
        bool readableAnyway = false;
        const auto make = [&](const QString& content, const QString& name) {
            const QString path = home.filePath(name);
            // Each file that will not be readable adds one sentence built from this pattern, with
            // its path and reason, which the refusal must then contain.
            const QString cannot = QStringLiteral("Fisierul de chei cunoscute %1 nu a putut fi citit: %2.");
            if (content.isEmpty()) {
                unread << cannot.arg(path, QStringLiteral("nu exista"));
            } else if (content == "DIR") {
                QVERIFY(QDir().mkdir(path));
                unread << cannot.arg(path, QStringLiteral("este un dosar, nu un fisier"));
            } else if (content == "LOOP") {
                // Two links point at each other (known_hosts to loop and loop to known_hosts), so
                // resolving either never ends.
                QVERIFY(QFile::link(home.filePath(QStringLiteral("loop")), path));
                QVERIFY(QFile::link(path, home.filePath(QStringLiteral("loop"))));
                unread << cannot.arg(path, QStringLiteral("legaturile simbolice ale caii se inchid in cerc"));
            } else {
                QString lines = content;
                const bool crlf = lines.startsWith(QLatin1String("CRLF:"));
                const bool noRight = lines.startsWith(QLatin1String("NORIGHT:"));
                // Drops the prefix up to the first colon: "CRLF:LINE+REVOKED" becomes
                // "LINE+REVOKED".
                if (crlf || noRight) lines = lines.section(QLatin1Char(':'), 1);
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                for (const QString& one : lines.split(QLatin1Char('+'))) {
                    QByteArray text = lineFor(one);
                    // Each piece ends with a newline first, so converting to CRLF also changes the
                    // last line's end.
                    if (!text.endsWith('\n')) text += '\n';
                    if (crlf) text.replace("\n", "\r\n");
                    QVERIFY(f.write(text) == text.size());
                }
                f.close();
                if (noRight) {
                    // An empty Permissions set removes every right.
                    QVERIFY(f.setPermissions(QFileDevice::Permissions()));
                    // access() checks the real user's rights, so for root it still reports the
                    // file readable.
                    readableAnyway = ::access(path.toLocal8Bit().constData(), R_OK) == 0;
                    unread << cannot.arg(path, QStringLiteral("acces interzis"));
                }
            }
        };
        make(userFile, QStringLiteral("known_hosts"));
        make(globalFile, QStringLiteral("ssh_known_hosts"));
        // QVERIFY failures inside make only return from the lambda, so the test stops here if any
        // failed.
        if (QTest::currentTestFailed()) return;
        if (readableAnyway) QSKIP("the tests run with a right to read every file (root): a file without rights is still readable");
        // Only the log written after this point is examined, via mid(before.size()).
        const QString before = sshd->log();
        SftpClient client(options());
        // An accepted row is confirmed by the server's own log entry of a password login.
        if (refusal.isEmpty()) {
            client.connect();
            QVERIFY(client.isConnected());
            QVERIFY(sshd->log().mid(before.size()).contains(QLatin1String("Accepted password for dsvtest")));
            return;
        }
        try {
            client.connect();
            QFAIL("connected to a server whose key is not known");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::HostKey);
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            // Every refusal names the server with its port, gives the SHA256 fingerprint received
            // and ends with the sentence that nothing was sent.
            QVERIFY2(e.message().startsWith(QStringLiteral("Cheia serverului SFTP 127.0.0.1:%1 ").arg(sshd->port())), qPrintable(e.message()));
            QVERIFY(e.message().contains(QLatin1String("amprenta primita SHA256:")));
            QVERIFY(e.message().endsWith(QLatin1String("Conexiunea a fost refuzata; nu s-a transmis nimic.")));
            // The file named is the global one when the revocation sits there, and otherwise the
            // user's.
            QVERIFY(e.message().contains(home.filePath(globalFile.contains(QLatin1String("REVOKED")) ? QStringLiteral("ssh_known_hosts")
                                                                                                  : QStringLiteral("known_hosts"))));
            if (refusal.contains(QLatin1String("revocata"))) {
                // the revoked key by its type and fingerprint, as ssh-keygen -l shows it
                const QByteArray blob = QByteArray::fromBase64(sshd->publicKey().section(QLatin1Char(' '), 1, 1).toLatin1());
                const QString fingerprint = QStringLiteral("SHA256:") + QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                                                                               .toBase64(QByteArray::OmitTrailingEquals));
                // The first field of the public key is its type, as in "ssh-ed25519".
                QVERIFY2(e.message().contains(QStringLiteral("(cheie %1, amprenta primita %2)")
                                                  .arg(sshd->publicKey().section(QLatin1Char(' '), 0, 0), fingerprint)),
                         qPrintable(e.message()));
            } else {
                // each file that could not be read is named with its reason, never as one the key is missing from
                for (const QString& sentence : unread) {
                    QVERIFY2(e.message().contains(sentence), qPrintable(e.message() + "\n" + sentence));
                    // Word 4 of the sentence pattern, counting from 0, is the file's path.
                    const QString path = sentence.section(QLatin1Char(' '), 4, 4);
                    // The path must not follow "in " or "din ", the wording for a file that lacks
                    // the key or holds another one.
                    QVERIFY2(!e.message().contains(QStringLiteral("in %1 ").arg(path)), qPrintable(e.message()));
                    QVERIFY2(!e.message().contains(QStringLiteral("din %1 ").arg(path)), qPrintable(e.message()));
                }
            }
            QVERIFY(!e.message().contains(sshd->password()));
        }
        // the server saw no password at all
        QTRY_VERIFY2(sshd->log().mid(before.size()).contains(QLatin1String("Connection closed by 127.0.0.1")) ||
                    sshd->log().mid(before.size()).contains(QLatin1String("Disconnected from 127.0.0.1")), qPrintable(sshd->log().mid(before.size())));
        const QString seen = sshd->log().mid(before.size());
        // The word "password" is missing from the server's log for this connection, so no password
        // attempt reached it.
        QVERIFY2(!seen.contains(QLatin1String("password")), qPrintable(seen));
    }

    // A host written in capitals in the settings is looked up lowercased, as ssh does, hashed
    // lines included. The address is numeric, so that nothing but 127.0.0.1 is reached.
    void capitalisedHost_data() {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("hashed line") << "HASHED" << true;
        QTest::newRow("plain line") << "LINE" << true;
        // The trailing \r, kept through the join with '\n', gives this line a CRLF end.
        QTest::newRow("hashed line, CRLF") << "HASHED\r" << true;
        QTest::newRow("hashed @revoked line beside a plain one") << "LINE+REVOKED_HASHED" << false;
        QTest::newRow("hashed @revoked line beside a hashed one") << "HASHED+REVOKED_HASHED" << false;
        // A line hashed from the capitalised name does not match, because the lookup uses the
        // lowercased one.
        QTest::newRow("hashed from the capitals") << "HASHED_AS_WRITTEN" << false;
    }
    void capitalisedHost() {
        QFETCH(QString, lines);
        QFETCH(bool, accepted);
        const QString written = QStringLiteral("0X7F.0.0.1");  // 127.0.0.1, in hexadecimal
        const QString lower = written.toLower();
        clearKnownHosts();
        QStringList text;
        for (const QString& one : lines.split(QLatin1Char('+'))) {
            // The token without \r selects the line; the \r is appended again below.
            const QString what = QString(one).remove(QLatin1Char('\r'));
            QString l;
            if (what == "HASHED") l = sshd->knownHostsLine(true, true, 0, lower);
            if (what == "LINE") l = sshd->knownHostsLine(false, true, 0, lower);
            if (what == "HASHED_AS_WRITTEN") l = sshd->knownHostsLine(true, true, 0, written);
            if (what == "REVOKED_HASHED") l = QStringLiteral("@revoked ") + sshd->knownHostsLine(true, true, 0, lower);
            text << l + (one.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
        }
        // Lines are joined with '\n', and writeKnownHosts adds the final newline.
        writeKnownHosts(text.join(QLatin1Char('\n')));
        fl::SftpOptions o = options();
        o.host = written;
        const QString before = sshd->log();
        SftpClient client(o);
        if (accepted) {
            client.connect();
            QVERIFY(client.isConnected());
            return;
        }
        try {
            client.connect();
            QFAIL("connected to a server whose key is revoked or not known");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::HostKey);
            const QString says = lines.contains(QLatin1String("REVOKED")) ? QStringLiteral("este revocata in") : QStringLiteral("nu se afla in");
            // The refusal names the host as written, in capitals, and not lowercased.
            QVERIFY2(e.message().startsWith(QStringLiteral("Cheia serverului SFTP %1:%2 %3").arg(written).arg(sshd->port()).arg(says)),
                     qPrintable(e.message()));
        }
        // Gives the server time to write its log before the check that no password reached it.
        QTest::qWait(200);
        QVERIFY(!sshd->log().mid(before.size()).contains(QLatin1String("password")));
    }

    // A server that offers only a host certificate is refused, with a sentence that says so:
    // libssh 0.10 asks for no certificate type, so the key exchange ends before any key, and
    // neither the certificate authority nor the plain key in known_hosts lets it in.
    void certificateOnlyServer() {
        // A fake server that offers only a host certificate, on a port of its own.
        FakeSshd::Options so;
        so.certificateOnly = true;
        FakeSshd certified(so);
        clearKnownHosts();
        // The file trusts both the certificate authority and the server's plain key, and the
        // refusal must come anyway.
        writeKnownHosts(QStringLiteral("@cert-authority [127.0.0.1]:%1 %2\n%3")
                            .arg(certified.port())
                            .arg(certified.caPublicKey(), certified.knownHostsLine()));
        fl::SftpOptions o = options(certified.port());
        o.password = certified.password();
        o.acceptServerKey = [](const fl::SftpServerKey&) { return true; };  // no caller can take it
        SftpClient client(o);
        try {
            client.connect();
            QFAIL("connected to a server offering only a certificate");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::HostKey);
            QCOMPARE(e.message(), QStringLiteral("Serverul SFTP 127.0.0.1:%1 se prezinta doar cu certificate de gazda "
                                                 "(ssh-ed25519-cert-v01@openssh.com); certificatele nu sunt acceptate, doar cheile "
                                                 "din fisierele de chei cunoscute. Conexiunea a fost refuzata; nu s-a transmis nimic.")
                                      .arg(certified.port()));
        }
        QTest::qWait(200);
        QVERIFY2(certified.log().contains(QLatin1String("127.0.0.1 port")), qPrintable(certified.log()));
        QVERIFY2(!certified.log().contains(QLatin1String("password")), qPrintable(certified.log()));
    }

    // A wrong password gives a Login error that names the server and the user but not the
    // password.
    void wrongPasswordIsNamedWithoutIt() {
        trust();
        fl::SftpOptions o = options();
        o.password = QStringLiteral("gresita $ cu blancuri");
        SftpClient client(o);
        try {
            client.connect();
            QFAIL("logged in with a wrong password");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Login);
            QCOMPARE(e.message(), QStringLiteral("Autentificarea SFTP la 127.0.0.1 a esuat pentru utilizatorul dsvtest (firma_servicii_web)."));
        }
        o.password.clear();  // an empty password is sent as such and refused the same way
        SftpClient empty(o);
        // The empty password also ends in an SftpError.
        QVERIFY_THROWS_EXCEPTION(SftpError, empty.connect());
    }

    void noServer() {
        trust();
        fl::SftpOptions o = options(1);  // nothing listens on port 1
        SftpClient client(o);
        try {
            client.connect();
            QFAIL("connected to nothing");
        } catch (const SftpError& e) {
            // Nothing listening gives a Connect error, not a Transport or Login one.
            QCOMPARE(e.kind(), SftpError::Kind::Connect);
            QVERIFY2(e.message().startsWith(QLatin1String("Conexiunea la serverul SFTP 127.0.0.1:1 nu a putut fi stabilita")),
                     qPrintable(e.message()));
        }
    }

    void operations() {
        trust();
        // Empties inbox first, so that every name created below is free.
        sshd->removeAll(QStringLiteral("inbox"));
        SftpClient c(options());
        c.connect();
        const QString inbox = sshd->path(QStringLiteral("inbox"));
        // 3 + 100,000 + 4 = 100,007 bytes.
        const QByteArray body = QByteArray("<a>") + QByteArray(100000, 'x') + "</a>";
        c.createExclusive(inbox + "/a.xml", body);
        // readFile reads the server's disk directly, so the upload is checked apart from the
        // client.
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/a.xml")), body);
        // exclusive: a second create of the name is refused and leaves the first
        try {
            c.createExclusive(inbox + "/a.xml", "other");
            QFAIL("overwrote a file");
        } catch (const SftpError& e) {
            // A Status error is the server's refusal of one request; the session stays connected,
            // as checked just below.
            QCOMPARE(e.kind(), SftpError::Kind::Status);
        }
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/a.xml")), body);
        QVERIFY(c.isConnected());

        SftpEntry attrs;
        // The 1 MiB limit exceeds the body, so the read succeeds and fills attrs with the size and
        // type.
        QCOMPARE(c.read(inbox + "/a.xml", 1 << 20, &attrs), body);
        QCOMPARE(attrs.size, quint64(body.size()));
        QCOMPARE(attrs.type, SftpEntry::Type::File);
        // past the limit: refused, the session goes on
        try {
            // A limit of 1000 is below the 100,007-byte file, so the read is refused with a Status
            // error.
            c.read(inbox + "/a.xml", 1000);
            QFAIL("read past the limit");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Status);
        }
        QVERIFY(c.stat(inbox + "/a.xml").has_value());
        // stat() of a missing path gives an empty optional, not an error.
        QVERIFY(!c.stat(inbox + "/none.xml").has_value());

        // rename never overwrites
        c.createExclusive(inbox + "/b.xml", "b");
        // The target exists, so renameNoOverwrite returns false and leaves both files as they
        // were.
        QVERIFY(!c.renameNoOverwrite(inbox + "/b.xml", inbox + "/a.xml"));
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/a.xml")), body);
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/b.xml")), QByteArray("b"));
        QVERIFY(c.renameNoOverwrite(inbox + "/b.xml", inbox + "/c.xml"));
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), (QStringList{"a.xml", "c.xml"}));
        c.remove(inbox + "/c.xml");
        QCOMPARE(sshd->entries(QStringLiteral("inbox")), QStringList{"a.xml"});
        try {
            c.remove(inbox + "/c.xml");
            QFAIL("removed a missing file");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Status);
            QVERIFY(e.message().contains(QLatin1String("nu exista")));
        }

        // the listing says what each entry is, without following links
        sshd->makeFolder(QStringLiteral("inbox/dir"));
        // inbox is a path on the local disk, so the link and the FIFO are made there directly.
        QFile::link(inbox + "/a.xml", inbox + "/link.xml");
        ::mkfifo((inbox + "/fifo.xml").toLocal8Bit().constData(), 0644);
        // Hands the new entries to the server's user.
        sshd->chownToServer(inbox);
        QHash<QString, SftpEntry::Type> types;
        for (const SftpEntry& e : c.list(inbox)) types.insert(e.name, e.type);
        // Four entries: "." and ".." are not in the listing.
        QCOMPARE(types.size(), 4);
        QCOMPARE(types.value("a.xml"), SftpEntry::Type::File);
        QCOMPARE(types.value("dir"), SftpEntry::Type::Directory);
        QCOMPARE(types.value("link.xml"), SftpEntry::Type::Symlink);
        QCOMPARE(types.value("fifo.xml"), SftpEntry::Type::Special);
        // stat() of the link reports Symlink too, so it does not follow links either.
        QCOMPARE(c.stat(inbox + "/link.xml")->type, SftpEntry::Type::Symlink);
        try {
            c.list(inbox + "/missing");
            QFAIL("listed a missing folder");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Status);
        }
        sshd->removeAll(QStringLiteral("inbox"));
    }

    // A cut line and a silent server, each before a chosen step: the call ends in time with a
    // transport error, the event loop ran meanwhile, and the next session works.
    void cutsAndStalls_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("direction");
        QTest::newRow("cut towards the client") << int(SftpRelay::Action::Cut) << int(SftpRelay::Direction::ToClient);
        QTest::newRow("cut towards the server") << int(SftpRelay::Action::Cut) << int(SftpRelay::Direction::ToServer);
        QTest::newRow("silent server") << int(SftpRelay::Action::Stall) << int(SftpRelay::Direction::ToClient);
    }
    // The client reaches sshd through a relay that can cut or stall one direction once a byte
    // count is reached.
    void cutsAndStalls() {
        QFETCH(int, action);
        QFETCH(int, direction);
        trust();
        SftpRelay relay(sshd->port());
        fl::SftpOptions o = options(relay.port());
        // A 2-second timeout keeps a stall short; the checks below require at least 1.9 s and
        // under 8 s.
        o.timeoutSeconds = 2;
        // the host is named with the relay's port in known_hosts
        writeKnownHosts(sshd->knownHostsLine(false, true, relay.port()));
        SftpClient c(o);
        c.connect();
        sshd->writeFile(QStringLiteral("outbox/big.xml"), QByteArray(300000, 'y'));
        const auto dir = SftpRelay::Direction(direction);
        // Armed 50,000 bytes into the 300,000-byte download towards the client, or 10 bytes into
        // the next request towards the server.
        relay.arm(dir, relay.bytes(dir) + (dir == SftpRelay::Direction::ToClient ? 50000 : 10), SftpRelay::Action(action));
        int ticks = 0;
        // Ticks every 50 ms only while the event loop runs, which shows whether it ran during the
        // blocking read.
        QTimer painter;
        QObject::connect(&painter, &QTimer::timeout, [&] { ++ticks; });
        painter.start(50);
        QElapsedTimer clock;
        clock.start();
        try {
            c.read(sshd->path(QStringLiteral("outbox/big.xml")), 1 << 20);
            QFAIL("read through a broken line");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Transport);
            if (SftpRelay::Action(action) == SftpRelay::Action::Stall)
                QCOMPARE(e.message(), QStringLiteral("Serverul SFTP 127.0.0.1:%1 nu a raspuns in 2 secunde.").arg(relay.port()));
        }
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        if (SftpRelay::Action(action) == SftpRelay::Action::Stall) {
            // A stall lasts about the 2-second timeout, and at least 10 ticks of 50 ms must have
            // fired during it.
            QVERIFY(clock.elapsed() >= 1900);
            QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        }
        // After a Transport error the client is disconnected, and calls throw until connect() is
        // called again.
        QVERIFY(!c.isConnected());
        QVERIFY_THROWS_EXCEPTION(SftpError, c.stat(sshd->path(QStringLiteral("outbox/big.xml"))));
        // With the relay disarmed, the same client object reconnects and reads the whole file.
        relay.disarm();
        c.connect();
        QCOMPARE(c.read(sshd->path(QStringLiteral("outbox/big.xml")), 1 << 20).size(), 300000);
        c.disconnect();
        sshd->removeAll(QStringLiteral("outbox"));
    }

    // A call to a silent server past a glance: alone, it shows its own wait window naming the
    // server, whose "Anuleaza" ends it at once; under a longer work's window it opens none and
    // ends at its time-out.
    void aLongCallsWaitWindow_data() {
        QTest::addColumn<bool>("covered");
        QTest::newRow("alone") << false;
        QTest::newRow("under a work's window") << true;
    }
    // Shows whether a call stalled past a short time opens its own wait window, or stays hidden
    // under a covering one, and how it ends.
    void aLongCallsWaitWindow() {
        QFETCH(bool, covered);
        SftpRelay relay(sshd->port());
        fl::SftpOptions o = options(relay.port());
        o.timeoutSeconds = 2;
        writeKnownHosts(sshd->knownHostsLine(false, true, relay.port()));
        SftpClient c(o);
        c.connect();
        // Armed at the current byte count, so the server goes silent from this call on.
        relay.arm(SftpRelay::Direction::ToClient, relay.bytes(SftpRelay::Direction::ToClient), SftpRelay::Action::Stall);
        // covering makes the indicator act as if a longer work's window were already shown;
        // cancelAfterMs presses cancel 50 ms after a window appears.
        RecordingIndicator indicator;
        indicator.covering = covered;
        indicator.cancelAfterMs = 50;
        fl::setNetCallIndicator(&indicator);
        QElapsedTimer clock;
        clock.start();
        bool cancelled = false;
        QString failure;
        try {
            c.list(sshd->path(QStringLiteral(".")));
        } catch (const fl::NetCancelled&) {
            cancelled = true;
        } catch (const SftpError& e) {
            failure = e.message();
        }
        // Reset before the checks, so a failed check cannot leave the global indicator pointing at
        // this local object.
        fl::setNetCallIndicator(nullptr);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        if (covered) {
            // Under a covering window nothing is shown, and the call runs to its 2-second timeout.
            QVERIFY(indicator.shown.isEmpty());
            QCOMPARE(indicator.ended, 0);
            QCOMPARE(failure, QStringLiteral("Serverul SFTP %1 nu a raspuns in 2 secunde.").arg(server));
        } else {
            // Alone, one window names the server, it is ended once, and the cancel ends the call
            // well before the 2-second timeout.
            QCOMPARE(indicator.shown, QStringList{server});
            QCOMPARE(indicator.ended, 1);
            QVERIFY2(cancelled, qPrintable(failure));
            QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        }
        // Whether cancelled or timed out, the client is left disconnected.
        QVERIFY(!c.isConnected());
    }

    // A server that stays silent from the start: connecting ends in time too.
    void silentFromTheStart() {
        SftpRelay relay(sshd->port());
        // Armed at byte 0: nothing the server sends ever reaches the client.
        relay.arm(SftpRelay::Direction::ToClient, 0, SftpRelay::Action::Stall);
        fl::SftpOptions o = options(relay.port());
        o.timeoutSeconds = 2;
        SftpClient c(o);
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(SftpError, c.connect());
        QVERIFY(clock.elapsed() < 8000);
    }
};

// Builds main() with an application object and its event loop, which the timer and QTRY checks
// need.
QTEST_MAIN(TestSftp)
#include "tst_sftp.moc"
