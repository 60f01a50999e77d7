// The known-hosts files judged by OpenSSH's own client and by the program, on the same files and
// against the same sshd: each row's files are accepted by both or refused by both, as the row says.
#include "platform/data/WaitState.h"
#include "platform/data/net/Sftp.h"
#include "tests/support/fakes/FakeSshd.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using fl::SftpClient;
using fl::SftpError;

namespace {

const QString kSsh = QStringLiteral("/usr/bin/ssh");

} // namespace

class TestKnownHostsOpenSsh : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it
    std::unique_ptr<FakeSshd> sshd;
    QTemporaryDir home;

    QByteArray host() const { return "[127.0.0.1]:" + QByteArray::number(sshd->port()); }
    QByteArray key() const { return sshd->publicKey().toLatin1(); }
    QByteArray blob() const { return key().split(' ').value(1); }
    // the server's name hashed as ssh-keygen -H writes it, but with a salt of `saltBytes`
    QByteArray hashed(int saltBytes) const {
        const QByteArray salt(saltBytes, 's');
        return "|1|" + salt.toBase64() + '|' + QMessageAuthenticationCode::hash(host(), salt, QCryptographicHash::Sha1).toBase64();
    }
    QString write(const QString& name, const QByteArray& content) {
        const QString path = home.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // What ssh makes of the files: true when it goes on to log in (and is refused, having no way
    // to), false when it refuses the server's key.
    bool sshAccepts(const QStringList& files) {
        QProcess ssh;
        ssh.setProgram(kSsh);
        ssh.setArguments({"-F", "/dev/null", "-p", QString::number(sshd->port()),
                          "-o", "UserKnownHostsFile=" + files.join(u' '),
                          "-o", "GlobalKnownHostsFile=/dev/null",
                          "-o", "StrictHostKeyChecking=yes",
                          "-o", "BatchMode=yes",
                          "-o", "CheckHostIP=no",
                          "-o", "UpdateHostKeys=no",
                          "-o", "PubkeyAuthentication=no",
                          "-o", "PasswordAuthentication=no",
                          "-o", "KbdInteractiveAuthentication=no",
                          "-o", "GSSAPIAuthentication=no",
                          "-o", "ConnectTimeout=10",
                          sshd->user() + "@127.0.0.1", "true"});
        ssh.setStandardInputFile(QProcess::nullDevice());
        ssh.start();
        if (!ssh.waitForFinished(30000)) {
            ssh.kill();
            ssh.waitForFinished();
            qFatal("ssh did not end");
        }
        const QString said = QString::fromUtf8(ssh.readAllStandardError());
        if (said.contains(QLatin1String("Host key verification failed"))) return false;
        if (said.contains(QLatin1String("Permission denied"))) return true;
        qFatal("ssh said neither: %s", qPrintable(said));
    }

    bool programAccepts(const QString& user, const QString& global) {
        fl::SftpOptions o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = sshd->port();
        o.user = sshd->user();
        o.password = sshd->password();
        o.knownHostsFile = user;
        o.globalKnownHostsFile = global;
        o.timeoutSeconds = 10;
        SftpClient client(o);
        try {
            client.connect();
            return client.isConnected();
        } catch (const SftpError& e) {
            if (e.kind() != SftpError::Kind::HostKey) qFatal("not a key refusal: %s", qPrintable(e.message()));
            return false;
        }
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(kSsh), "OpenSSH's client (openssh-client) is not installed");
        sshd = std::make_unique<FakeSshd>();
    }
    void cleanupTestCase() { sshd.reset(); }

    void sameVerdictAsSsh_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("global");  // null: none
        QTest::addColumn<bool>("accepted");
        const QByteArray line = host() + ' ' + key() + '\n';
        const QByteArray longComment(1024 * 1024, 'c');
        const auto row = [](const char* name, const QByteArray& user, bool accepted, const QByteArray& global = {}) {
            QTest::newRow(name) << user << global << accepted;
        };
        // only blanks and tabs separate the fields; a NUL ends the line; base64 as ssh decodes it
        row("form feed between host and key", host() + '\f' + key() + '\n', false);
        row("vertical tab between host and key", host() + '\v' + key() + '\n', false);
        row("carriage return between host and key", host() + '\r' + key() + '\n', false);
        row("form feed between type and key", host() + " ssh-ed25519\f" + blob() + '\n', false);
        row("form feed, then a comment after the key", host() + ' ' + key() + "\fcomentariu\n", false);
        row("revoked with a form feed, then a plain line", "@revoked\f" + host() + ' ' + key() + '\n' + line, true);
        row("NUL after the key", host() + ' ' + key() + QByteArray("\0junk\n", 6), true);
        row("form feed inside the key's base64", host() + " ssh-ed25519 " + QByteArray(blob()).insert(8, '\f') + '\n', true);
        // a hashed name: a salt of 20 bytes, and nothing else in the field
        row("hashed name, salt of 16 bytes", hashed(16) + ' ' + key() + '\n', false);
        row("hashed name, salt of 32 bytes", hashed(32) + ' ' + key() + '\n', false);
        row("hashed name, salt without its padding", QByteArray(hashed(20)).replace("=|", "|") + ' ' + key() + '\n', false);
        row("a bar name beside a star", "|x,* " + key() + '\n', false);
        row("a subpattern too long beside a star", "*," + QByteArray(1023, 'a') + ' ' + key() + '\n', false);
        // a revoked key whose line is longer than the program reads
        row("revoked with a long comment beside a plain line", line + "@revoked " + host() + ' ' + key() + ' ' + longComment + '\n',
            false);
        row("revoked with a long comment, known in the other file", "@revoked " + host() + ' ' + key() + ' ' + longComment + '\n',
            false, line);
    }
    void sameVerdictAsSsh() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, global);
        QFETCH(bool, accepted);
        QStringList files{write(QStringLiteral("known_hosts"), user)};
        if (!global.isNull()) files << write(QStringLiteral("ssh_known_hosts"), global);
        QCOMPARE(sshAccepts(files), accepted);
        QCOMPARE(programAccepts(files[0], files.value(1)), accepted);
    }
};

QTEST_MAIN(TestKnownHostsOpenSsh)
#include "tst_known_hosts_openssh.moc"
