// Opening and printing files with the desktop's tools, through recording stand-ins for
// xdg-open and lp.
#include "platform/data/files/DesktopShell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDesktopShell : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_log;
    // Document whose name holds a space, a semicolon and $HOME; the rows expect the tool to
    // receive it unchanged as one single argument.
    QString m_doc;

    // Writes a /bin/sh script and makes it readable, writable and executable by its owner only,
    // which is enough for this process to start it.
    void writeScript(const QString& path, const QByteArray& body) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QStringList logged() {
        QFile f(m_log);
        // A log that cannot be opened yields the single entry "<not run>". init() deletes the log
        // before every test, so this entry means no tool was started.
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<not run>")};
        QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // printf ends the last argument with a newline, so the split leaves one empty trailing
        // item, which is dropped here.
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_log = m_dir.filePath(QStringLiteral("args.log"));
        // Both fake tools share this body. It writes each argument on its own line, over the log,
        // then exits with the code in FAKE_EXIT, or 0 when unset, so each row chooses the tool's
        // outcome.
        const QByteArray record = "printf '%s\\n' \"$@\" > \"" + QFile::encodeName(m_log) + "\"\nexit ${FAKE_EXIT:-0}\n";
        writeScript(m_dir.filePath(QStringLiteral("opener")), record);
        writeScript(m_dir.filePath(QStringLiteral("printer")), record);
        // Sleeps for 8 seconds with its output sent to /dev/null, behaving like a viewer that
        // stays open.
        writeScript(m_dir.filePath(QStringLiteral("slow")), "exec sleep 8 >/dev/null 2>&1\n");
        m_doc = m_dir.filePath(QStringLiteral("Factura 12; rm -rf $HOME.pdf"));
        QFile f(m_doc);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    void init() {
        QFile::remove(m_log);
        qunsetenv("FAKE_EXIT");
        // Each test starts from the recording tools with no chosen exit code. missingThings and
        // toolThatKeepsRunning replace the programs, and the rows set FAKE_EXIT.
        fl::setShellPrograms({m_dir.filePath(QStringLiteral("opener")), m_dir.filePath(QStringLiteral("printer"))});
    }

    void verbsAndExitCodes_data() {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<bool>("duplex");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("args");
        const QString doc = QFileInfo(m_doc).absoluteFilePath();
        QTest::newRow("open") << "open" << false << 0 << fl::kShellSuccess << QStringList{doc};
        QTest::newRow("Open, any case") << "Open" << false << 0 << fl::kShellSuccess << QStringList{doc};
        QTest::newRow("empty verb opens") << "" << false << 0 << fl::kShellSuccess << QStringList{doc};
        QTest::newRow("open: file missing") << "open" << false << 2 << 2 << QStringList{doc};
        // The opener's exit code is mapped, not passed through: 3 becomes 31 and 4 becomes 27,
        // while 2 stays 2 (previous row).
        QTest::newRow("open: no tool for the type") << "open" << false << 3 << 31 << QStringList{doc};
        QTest::newRow("open: the tool failed") << "open" << false << 4 << 27 << QStringList{doc};
        // Printing puts "--" before the path, so the printer tool reads it as a file even if the
        // name began with a dash.
        QTest::newRow("print") << "print" << false << 0 << fl::kShellSuccess << QStringList{"--", doc};
        // The verb is matched in any case. Duplex adds the two-sided-long-edge option ahead of
        // "--".
        QTest::newRow("print duplex") << "PRINT" << true << 0 << fl::kShellSuccess
                                      << QStringList{"-o", "sides=two-sided-long-edge", "--", doc};
        QTest::newRow("print: no printer") << "print" << false << 1 << 31 << QStringList{"--", doc};
        // Verbs other than open and print, including one holding shell text, return 31 without
        // starting any tool.
        QTest::newRow("another verb is refused") << "edit" << false << 0 << 31 << QStringList{"<not run>"};
        QTest::newRow("a command as verb is refused") << "open; rm" << false << 0 << 31 << QStringList{"<not run>"};
    }
    void verbsAndExitCodes() {
        QFETCH(QString, verb);
        QFETCH(bool, duplex);
        QFETCH(int, exitCode);
        QFETCH(int, result);
        QFETCH(QStringList, args);
        qputenv("FAKE_EXIT", QByteArray::number(exitCode));
        fl::ShellOptions o;
        o.duplex = duplex;
        QCOMPARE(fl::shellExecute(verb, m_doc, o), result);
        QCOMPARE(logged(), args);
    }

    void missingThings() {
        // A missing file gives 2 and a missing folder gives 3, both decided before any tool runs,
        // as the absent log shows.
        QCOMPARE(fl::shellExecute(QStringLiteral("open"), m_dir.filePath(QStringLiteral("none.pdf"))), 2);
        QCOMPARE(fl::shellExecute(QStringLiteral("open"), m_dir.filePath(QStringLiteral("no/folder/x.pdf"))), 3);
        QCOMPARE(logged(), QStringList{QStringLiteral("<not run>")});
        // Tools that do not exist give 11 for both verbs.
        fl::setShellPrograms({m_dir.filePath(QStringLiteral("no-such-opener")), m_dir.filePath(QStringLiteral("no-such-lp"))});
        QCOMPARE(fl::shellExecute(QStringLiteral("open"), m_doc), 11);
        QCOMPARE(fl::shellExecute(QStringLiteral("print"), m_doc), 11);
    }

    // A web address goes to the opener as one argument, encoded; other schemes never run it.
    void webAddresses() {
        // Built from the encoded text, so %26 stays encoded; the opener must receive exactly this
        // text.
        const QUrl url = QUrl::fromEncoded("https://127.0.0.1:8443/label.php?code=A%26B&awb-only=true&output=pdf");
        QCOMPARE(fl::shellOpenAddress(url), fl::kShellSuccess);
        QCOMPARE(logged(), QStringList{"https://127.0.0.1:8443/label.php?code=A%26B&awb-only=true&output=pdf"});
        qputenv("FAKE_EXIT", "4");
        QCOMPARE(fl::shellOpenAddress(QUrl("http://127.0.0.1/x")), 27);
        // Cleared, so the check below proves that none of the refused addresses started the
        // opener.
        QFile::remove(m_log);
        // A file address, a javascript address, https without a host and a bare "-x" each return
        // 31.
        for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "https://", "-x"})
            QCOMPARE(fl::shellOpenAddress(QUrl(QString::fromLatin1(refused))), 31);
        QCOMPARE(logged(), QStringList{QStringLiteral("<not run>")});
    }

    // A viewer that stays open does not hold the program.
    void toolThatKeepsRunning() {
        // Both verbs now run the script that sleeps for 8 seconds.
        fl::setShellPrograms({m_dir.filePath(QStringLiteral("slow")), m_dir.filePath(QStringLiteral("slow"))});
        QElapsedTimer t;
        t.start();
        QCOMPARE(fl::shellExecute(QStringLiteral("open"), m_doc), fl::kShellSuccess);
        QVERIFY(t.elapsed() < 15000);
    }
};

QTEST_GUILESS_MAIN(TestDesktopShell)
#include "tst_desktop_shell.moc"
