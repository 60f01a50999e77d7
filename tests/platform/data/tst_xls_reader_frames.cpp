// The program's side of the .xls reader's answer against a hostile child: a script in the child's
// place floods one kind of frame after another. Each flood ends at the bound of what the file
// can hold, the child is stopped and the file refused, and the whole read keeps to its time.
#include "platform/data/files/WorkbookError.h"
#include "platform/data/files/XlsReaderProcess.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>

namespace XlsChild = fl::XlsReaderProcess;

namespace {

// The size of the file the program is asked to read: it bounds the answer, whatever the child.
constexpr int kFileBytes = 6000;

// Python that writes frames as the child does: frame(type, body).
const char* const kPrelude = R"(#!/usr/bin/python3
import os, struct, sys
out = sys.stdout.buffer
def frame(kind, body=b''):
    out.write(struct.pack('<I', len(body) + 1) + kind + body)
def row(number, cells):
    body = struct.pack('<II', number, len(cells))
    for c in cells:
        body += struct.pack('<I', len(c)) + c
    frame(b'R', body)
open(sys.argv[0] + '.' + str(os.getpid()), 'w').close()  # its name: the child may write no byte
)";

} // namespace

class TestXlsReaderFrames : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file;

    QString child(const QByteArray& body) {
        const QString path = dir.filePath(QStringLiteral("child.py"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the child");
        f.write(QByteArray(kPrelude) + body + "\nout.flush()\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString& old : QDir(dir.path()).entryList({QStringLiteral("child.py.*")})) QFile::remove(dir.filePath(old));
        return path;
    }
    // The child's process is gone (ended and reaped).
    bool ended() const {
        const QStringList names = QDir(dir.path()).entryList({QStringLiteral("child.py.*")});
        if (names.size() != 1) return false;
        const pid_t pid = pid_t(names[0].section(u'.', -1).toInt());
        return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
    }

private slots:
    void initTestCase() {
        file = dir.filePath(QStringLiteral("carte.xls"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(kFileBytes, '\0'));
    }
    void init() {
        fltest::loggedMessages().clear();
        qInstallMessageHandler(fltest::keepLogLine);
    }
    void cleanup() {
        qInstallMessageHandler(nullptr);
        XlsChild::setTestChild(QString());
    }

    // Each kind of frame sent on and on: refused past what the file holds, the child stopped.
    void floods_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("list");       // the sheet list is asked, else a sheet
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("mostRows");    // rows handed on before the refusal, at most
        const int cells = kFileBytes / 6;      // one of a MULRK's cells takes 6 bytes of the file
        QTest::newRow("empty shared strings") << QByteArray("while True: frame(b'T')") << false
                                              << "more shared strings than the file holds" << 0;
        QTest::newRow("sheet names") << QByteArray("while True: frame(b'S', b'Foaie')") << true
                                     << "more sheets than the file holds" << 0;
        QTest::newRow("the active sheet over and over") << QByteArray("frame(b'S', b'Foaie')\nwhile True: frame(b'A', b'\\0\\0\\0\\0')")
                                                       << true << "a frame a sheet list does not hold" << 0;
        QTest::newRow("rows of one cell") << QByteArray("for r in range(1, 65537): row(r, [b'1'])\nframe(b'D')") << false
                                          << "more cells than the file holds" << cells;
        QTest::newRow("rows of 256 cells") << QByteArray("for r in range(1, 65537): row(r, [b'1'] * 256)\nframe(b'D')") << false
                                           << "more cells than the file holds" << cells / 256;
        // each row as long as one frame may be
        QTest::newRow("rows of long text")
            << QByteArray("for r in range(1, 65537): row(r, [b'x' * ") + QByteArray::number(2 * kFileBytes) + "])\nframe(b'D')"
            << false << "more cell text than the file holds" << 100;
    }
    void floods() {
        QFETCH(QByteArray, script);
        QFETCH(bool, list);
        QFETCH(QString, logged);
        QFETCH(int, mostRows);
        const QString program = child(script);
        XlsChild::setTestChild(program);
        int rows = 0;
        try {
            if (list) {
                XlsChild::contents(file);
            } else {
                XlsChild::readSheet(file, 0, [&](int, const QStringList&) { return ++rows > 0; });
            }
            QFAIL("the answer was taken");
        } catch (const fl::WorkbookError& e) {
            QCOMPARE(e.message(), fl::WorkbookError::unreadableMessage(file));
        }
        const QString log = fltest::loggedMessages().join(u'\n');
        QVERIFY2(log.contains(logged), qPrintable(log));
        QVERIFY2(rows <= mostRows, qPrintable(QString::number(rows)));
        QVERIFY(ended());
    }

    // The rows' own handling counts in the read's time: a read that takes longer is stopped.
    void theWholeReadIsTimed() {
        const QString program = child("for r in range(1, 201): row(r, [b'1'])\nframe(b'D')");
        XlsChild::setTestChild(program, 1000);
        int rows = 0;
        QVERIFY_THROWS_EXCEPTION(fl::WorkbookError, XlsChild::readSheet(file, 0, [&](int, const QStringList&) {
                                     QThread::msleep(20);
                                     return ++rows > 0;
                                 }));
        QVERIFY2(rows < 200, qPrintable(QString::number(rows)));
        QVERIFY2(fltest::loggedMessages().join(u'\n').contains(QLatin1String("timed out")), qPrintable(fltest::loggedMessages().join(u'\n')));
        QVERIFY(ended());
    }
};

QTEST_GUILESS_MAIN(TestXlsReaderFrames)
#include "tst_xls_reader_frames.moc"
