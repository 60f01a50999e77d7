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
#include <QFile>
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

class TestSftp : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it
    std::unique_ptr<FakeSshd> sshd;
    QTemporaryDir home;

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
    void writeKnownHosts(const QString& text, const QString& file = QStringLiteral("known_hosts")) {
        QFile f(home.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8() + "\n");
    }
    void trust() {
        writeKnownHosts(sshd->knownHostsLine());
        QFile::remove(home.filePath(QStringLiteral("ssh_known_hosts")));
    }

private slots:
    void initTestCase() {
        sshd = std::make_unique<FakeSshd>();
        qInstallMessageHandler(fltest::keepLogLine);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(nullptr);
        for (const QString& l : fltest::loggedMessages()) QVERIFY2(!l.contains(sshd->password()), qPrintable(l));
        sshd.reset();
    }

    void hostKeys_data() {
        QTest::addColumn<QString>("userFile");    // "" = no file
        QTest::addColumn<QString>("globalFile");  // "" = no file
        QTest::addColumn<QString>("refusal");     // "" = accepted; else a piece of the message
        const QString line = QStringLiteral("LINE");
        QTest::newRow("known") << line << "" << "";
        QTest::newRow("known, hashed") << "HASHED" << "" << "";
        QTest::newRow("known in the global file only") << "" << line << "";
        QTest::newRow("line without the port") << "NOPORT" << "" << "nu se afla in";
        QTest::newRow("unknown host") << "OTHERHOST" << "" << "nu se afla in";
        QTest::newRow("no known-hosts file") << "" << "" << "nu se afla in";
        QTest::newRow("changed key") << "CHANGED" << "" << "difera de cea din";
        QTest::newRow("key of another type") << "RSA" << "" << "difera de cea din";
        // OpenSSH's markers: a revoked key is refused even beside a line that knows it; a
        // certificate authority's key is not the host's own
        const QString revoked = QStringLiteral("este revocata in");
        QTest::newRow("revoked alone") << "REVOKED" << "" << revoked;
        QTest::newRow("revoked before a plain line") << "REVOKED+LINE" << "" << revoked;
        QTest::newRow("revoked after a plain line") << "LINE+REVOKED" << "" << revoked;
        QTest::newRow("revoked for every host, hashed plain line") << "REVOKED_ANY+HASHED" << "" << revoked;
        QTest::newRow("revoked under a hashed name") << "LINE+REVOKED_HASHED" << "" << revoked;
        QTest::newRow("revoked in the global file") << "LINE" << "REVOKED" << revoked;
        QTest::newRow("another key revoked") << "REVOKED_OTHER+LINE" << "" << "";
        QTest::newRow("revoked for another host") << "REVOKED_OTHERHOST+LINE" << "" << "";
        QTest::newRow("revoked for every host but this") << "REVOKED_NOTHIS+LINE" << "" << "";
        QTest::newRow("certificate authority only") << "CA" << "" << "nu se afla in";
        QTest::newRow("certificate authority for every host") << "CA_ANY" << "" << "nu se afla in";
        QTest::newRow("certificate authority beside a plain line") << "CA+LINE" << "" << "";
    }
    void hostKeys() {
        QFETCH(QString, userFile);
        QFETCH(QString, globalFile);
        QFETCH(QString, refusal);
        const QString hostPort = QStringLiteral("[127.0.0.1]:%1").arg(sshd->port());
        auto lineFor = [this, &hostPort](const QString& what) {
            const auto hashed = [&] { return sshd->knownHostsLine(true).section(QLatin1Char(' '), 0, 0); };
            if (what == "REVOKED") return QStringLiteral("@revoked %1 %2").arg(hostPort, sshd->publicKey());
            if (what == "REVOKED_ANY") return QStringLiteral("@revoked * %1").arg(sshd->publicKey());
            if (what == "REVOKED_HASHED") return QStringLiteral("@revoked %1 %2").arg(hashed(), sshd->publicKey());
            if (what == "REVOKED_OTHER") return QStringLiteral("@revoked * %1").arg(FakeSshd::otherKey(QStringLiteral("ed25519")));
            if (what == "REVOKED_OTHERHOST")
                return QStringLiteral("@revoked [127.0.0.1]:%1 %2").arg(sshd->port() + 1).arg(sshd->publicKey());
            if (what == "REVOKED_NOTHIS") return QStringLiteral("@revoked *,!%1 %2").arg(hostPort, sshd->publicKey());
            if (what == "CA") return QStringLiteral("@cert-authority %1 %2").arg(hostPort, sshd->publicKey());
            if (what == "CA_ANY") return QStringLiteral("@cert-authority * %1").arg(sshd->publicKey());
            if (what == "LINE") return sshd->knownHostsLine();
            if (what == "HASHED") return sshd->knownHostsLine(true);
            if (what == "NOPORT") return sshd->knownHostsLine(false, false);
            if (what == "OTHERHOST") return sshd->knownHostsLine(false, true, sshd->port() + 1);
            if (what == "CHANGED") return QStringLiteral("[127.0.0.1]:%1 %2").arg(sshd->port()).arg(FakeSshd::otherKey(QStringLiteral("ed25519")));
            if (what == "RSA") return QStringLiteral("[127.0.0.1]:%1 %2").arg(sshd->port()).arg(FakeSshd::otherKey(QStringLiteral("rsa")));
            return QString();
        };
        QFile::remove(home.filePath(QStringLiteral("known_hosts")));
        QFile::remove(home.filePath(QStringLiteral("ssh_known_hosts")));
        // "A+B": the lines of A and B, in that order
        const auto linesFor = [&](const QString& what) {
            QStringList lines;
            for (const QString& one : what.split(QLatin1Char('+'))) lines << lineFor(one);
            return lines.join(QLatin1Char('\n'));
        };
        if (!userFile.isEmpty()) writeKnownHosts(linesFor(userFile));
        if (!globalFile.isEmpty()) writeKnownHosts(linesFor(globalFile), QStringLiteral("ssh_known_hosts"));
        const QString before = sshd->log();
        SftpClient client(options());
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
            QVERIFY2(e.message().startsWith(QStringLiteral("Cheia serverului SFTP 127.0.0.1:%1 ").arg(sshd->port())), qPrintable(e.message()));
            QVERIFY(e.message().contains(QLatin1String("amprenta primita SHA256:")));
            QVERIFY(e.message().endsWith(QLatin1String("Conexiunea a fost refuzata; nu s-a transmis nimic.")));
            QVERIFY(e.message().contains(home.filePath(globalFile.contains(QLatin1String("REVOKED")) ? QStringLiteral("ssh_known_hosts")
                                                                                                  : QStringLiteral("known_hosts"))));
            if (refusal.contains(QLatin1String("revocata"))) {
                // the revoked key by its type and fingerprint, as ssh-keygen -l shows it
                const QByteArray blob = QByteArray::fromBase64(sshd->publicKey().section(QLatin1Char(' '), 1, 1).toLatin1());
                const QString fingerprint = QStringLiteral("SHA256:") + QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Sha256)
                                                                                               .toBase64(QByteArray::OmitTrailingEquals));
                QVERIFY2(e.message().contains(QStringLiteral("(cheie %1, amprenta primita %2)")
                                                  .arg(sshd->publicKey().section(QLatin1Char(' '), 0, 0), fingerprint)),
                         qPrintable(e.message()));
            }
            QVERIFY(!e.message().contains(sshd->password()));
        }
        // the server saw no password at all
        QTRY_VERIFY2(sshd->log().mid(before.size()).contains(QLatin1String("Connection closed by 127.0.0.1")) ||
                    sshd->log().mid(before.size()).contains(QLatin1String("Disconnected from 127.0.0.1")), qPrintable(sshd->log().mid(before.size())));
        const QString seen = sshd->log().mid(before.size());
        QVERIFY2(!seen.contains(QLatin1String("password")), qPrintable(seen));
    }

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
            QCOMPARE(e.kind(), SftpError::Kind::Connect);
            QVERIFY2(e.message().startsWith(QLatin1String("Conexiunea la serverul SFTP 127.0.0.1:1 nu a putut fi stabilita")),
                     qPrintable(e.message()));
        }
    }

    void operations() {
        trust();
        sshd->removeAll(QStringLiteral("inbox"));
        SftpClient c(options());
        c.connect();
        const QString inbox = sshd->path(QStringLiteral("inbox"));
        const QByteArray body = QByteArray("<a>") + QByteArray(100000, 'x') + "</a>";
        c.createExclusive(inbox + "/a.xml", body);
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/a.xml")), body);
        // exclusive: a second create of the name is refused and leaves the first
        try {
            c.createExclusive(inbox + "/a.xml", "other");
            QFAIL("overwrote a file");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Status);
        }
        QCOMPARE(sshd->readFile(QStringLiteral("inbox/a.xml")), body);
        QVERIFY(c.isConnected());

        SftpEntry attrs;
        QCOMPARE(c.read(inbox + "/a.xml", 1 << 20, &attrs), body);
        QCOMPARE(attrs.size, quint64(body.size()));
        QCOMPARE(attrs.type, SftpEntry::Type::File);
        // past the limit: refused, the session goes on
        try {
            c.read(inbox + "/a.xml", 1000);
            QFAIL("read past the limit");
        } catch (const SftpError& e) {
            QCOMPARE(e.kind(), SftpError::Kind::Status);
        }
        QVERIFY(c.stat(inbox + "/a.xml").has_value());
        QVERIFY(!c.stat(inbox + "/none.xml").has_value());

        // rename never overwrites
        c.createExclusive(inbox + "/b.xml", "b");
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
        QFile::link(inbox + "/a.xml", inbox + "/link.xml");
        ::mkfifo((inbox + "/fifo.xml").toLocal8Bit().constData(), 0644);
        sshd->chownToServer(inbox);
        QHash<QString, SftpEntry::Type> types;
        for (const SftpEntry& e : c.list(inbox)) types.insert(e.name, e.type);
        QCOMPARE(types.size(), 4);
        QCOMPARE(types.value("a.xml"), SftpEntry::Type::File);
        QCOMPARE(types.value("dir"), SftpEntry::Type::Directory);
        QCOMPARE(types.value("link.xml"), SftpEntry::Type::Symlink);
        QCOMPARE(types.value("fifo.xml"), SftpEntry::Type::Special);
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
    void cutsAndStalls() {
        QFETCH(int, action);
        QFETCH(int, direction);
        trust();
        SftpRelay relay(sshd->port());
        fl::SftpOptions o = options(relay.port());
        o.timeoutSeconds = 2;
        // the host is named with the relay's port in known_hosts
        writeKnownHosts(sshd->knownHostsLine(false, true, relay.port()));
        SftpClient c(o);
        c.connect();
        sshd->writeFile(QStringLiteral("outbox/big.xml"), QByteArray(300000, 'y'));
        const auto dir = SftpRelay::Direction(direction);
        relay.arm(dir, relay.bytes(dir) + (dir == SftpRelay::Direction::ToClient ? 50000 : 10), SftpRelay::Action(action));
        int ticks = 0;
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
            QVERIFY(clock.elapsed() >= 1900);
            QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        }
        QVERIFY(!c.isConnected());
        QVERIFY_THROWS_EXCEPTION(SftpError, c.stat(sshd->path(QStringLiteral("outbox/big.xml"))));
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
    void aLongCallsWaitWindow() {
        QFETCH(bool, covered);
        SftpRelay relay(sshd->port());
        fl::SftpOptions o = options(relay.port());
        o.timeoutSeconds = 2;
        writeKnownHosts(sshd->knownHostsLine(false, true, relay.port()));
        SftpClient c(o);
        c.connect();
        relay.arm(SftpRelay::Direction::ToClient, relay.bytes(SftpRelay::Direction::ToClient), SftpRelay::Action::Stall);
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
        fl::setNetCallIndicator(nullptr);
        const QString server = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        if (covered) {
            QVERIFY(indicator.shown.isEmpty());
            QCOMPARE(indicator.ended, 0);
            QCOMPARE(failure, QStringLiteral("Serverul SFTP %1 nu a raspuns in 2 secunde.").arg(server));
        } else {
            QCOMPARE(indicator.shown, QStringList{server});
            QCOMPARE(indicator.ended, 1);
            QVERIFY2(cancelled, qPrintable(failure));
            QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        }
        QVERIFY(!c.isConnected());
    }

    // A server that stays silent from the start: connecting ends in time too.
    void silentFromTheStart() {
        SftpRelay relay(sshd->port());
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

QTEST_MAIN(TestSftp)
#include "tst_sftp.moc"
