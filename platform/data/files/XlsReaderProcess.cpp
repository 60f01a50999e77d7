#include "XlsReaderProcess.h"

#include "XlsReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace fl::XlsReaderProcess {

namespace {

// Far above any .xls Excel writes (its sheets stop at 65,536 rows of 256 cells).
constexpr qint64 kMaxFileBytes = 128LL << 20;
constexpr rlim_t kMaxMemory = rlim_t(1) << 30;
constexpr rlim_t kMaxSeconds = 60;
// A child that says nothing for this long is stuck.
constexpr int kSilenceMs = 60'000;
// A row of 16,384 cells of 32,767 characters, 3 bytes each in UTF-8, and the lengths.
constexpr quint32 kMaxFrame = 16384u * (32767u * 3 + 4) + 16;
constexpr int kMaxRow = 1'048'576;
constexpr int kMaxColumns = 16384;

quint32 u32(const char* p) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uchar(p[i]);
    return v;
}

// ---- the child's side ----

class FrameWriter {
public:
    void frame(char type, const QByteArray& body = {}) {
        word(quint32(body.size() + 1));
        std::fputc(type, stdout);
        std::fwrite(body.constData(), 1, std::size_t(body.size()), stdout);
    }
    void row(int number, const QStringList& cells) {
        m_body.clear();
        append(quint32(number));
        append(quint32(cells.size()));
        for (const QString& c : cells) {
            if (c.isNull()) {
                append(0xFFFFFFFF);
                continue;
            }
            const QByteArray utf8 = c.toUtf8();
            append(quint32(utf8.size()));
            m_body += utf8;
        }
        frame('R', m_body);
    }
    bool flush() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

private:
    QByteArray m_body;
    void append(quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        m_body.append(b, 4);
    }
    static void word(quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        std::fwrite(b, 1, 4, stdout);
    }
};

// ---- the program's side ----

[[noreturn]] void unreadable(const QString& path) { throw WorkbookError(WorkbookError::unreadableMessage(path)); }

// Runs the child and hands on each frame but the last ('D'); `frame` returns false to stop.
void run(const QString& path, const QStringList& arguments, const std::function<bool(char, QByteArrayView)>& frame) {
    QProcess child;
    child.setProgram(program());
    child.setArguments(QStringList(arguments) << path);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setChildProcessModifier([] {
        // in the child before exec: only async-signal-safe calls
        const rlimit memory{kMaxMemory, kMaxMemory}, cpu{kMaxSeconds, kMaxSeconds + 1}, none{0, 0};
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &none);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    // ended before `child` goes, whether the answer is whole, refused or no longer wanted
    struct Stop {
        QProcess& process;
        ~Stop() {
            if (process.state() == QProcess::NotRunning) return;
            process.kill();
            process.waitForFinished();
        }
    } stop{child};
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted())
        throw WorkbookError(QCoreApplication::translate("fl::Workbook", "Cititorul de fisiere .xls (%1) nu poate fi pornit: %2")
                                .arg(child.program(), child.errorString()));
    QByteArray buffer;
    qsizetype at = 0;
    for (;;) {
        while (buffer.size() - at >= 4) {
            const quint32 length = u32(buffer.constData() + at);
            if (length == 0 || length > kMaxFrame) unreadable(path);
            if (quint64(buffer.size() - at - 4) < length) break;
            const char type = buffer[at + 4];
            const QByteArrayView body(buffer.constData() + at + 5, qsizetype(length) - 1);
            at += 4 + qsizetype(length);
            if (type == 'D') {
                // the whole answer, from a child that then ends well (its end may have been seen
                // already, where the callback let the event loop run)
                const bool ended = child.state() == QProcess::NotRunning || child.waitForFinished(kSilenceMs);
                if (at != buffer.size() || !ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
                    child.bytesAvailable() > 0)
                    unreadable(path);
                return;
            }
            if (!frame(type, body)) return;
        }
        buffer.remove(0, at);
        at = 0;
        if (!child.waitForReadyRead(kSilenceMs) && child.bytesAvailable() == 0) unreadable(path);  // ended or stuck
        buffer += child.readAllStandardOutput();
    }
}

QString utf8Text(QByteArrayView bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

} // namespace

QString program() {
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/fundarelista-xls-reader");
        if (QFileInfo(beside).isExecutable()) return beside;
    }
    return QStringLiteral(FL_XLS_READER_PATH);
}

Contents contents(const QString& path) {
    Contents c;
    bool active = false, locked = false;
    run(path, {QStringLiteral("list")}, [&](char type, QByteArrayView body) {
        if (type == 'S') {
            c.sheetNames << utf8Text(body);
        } else if (type == 'A' && body.size() == 4) {
            c.activeSheet = int(u32(body.data()));
            active = true;
        } else if (type == 'P' && body.isEmpty()) {
            locked = true;
        } else {
            unreadable(path);
        }
        return true;
    });
    if (locked) throw WorkbookError(WorkbookError::encryptedMessage(path));
    if (c.sheetNames.isEmpty() || !active || c.activeSheet < 0 || c.activeSheet >= c.sheetNames.size()) unreadable(path);
    return c;
}

void readSheet(const QString& path, int index, const RowCallback& row) {
    int last = 0;
    QStringList cells;
    run(path, {QStringLiteral("sheet"), QString::number(index)}, [&](char type, QByteArrayView body) {
        // a row in order, its cells within bounds, its last cell not empty: else it is no answer
        if (type != 'R' || body.size() < 8) unreadable(path);
        const char* p = body.data();
        const char* const end = p + body.size();
        const quint32 number = u32(p), count = u32(p + 4);
        if (number <= quint32(last) || number > quint32(kMaxRow) || count == 0 || count > quint32(kMaxColumns)) unreadable(path);
        p += 8;
        cells.clear();
        for (quint32 i = 0; i < count; ++i) {
            if (end - p < 4) unreadable(path);
            const quint32 length = u32(p);
            p += 4;
            if (length == 0xFFFFFFFF) {
                cells << QString();
                continue;
            }
            if (quint64(end - p) < length) unreadable(path);
            cells << utf8Text(QByteArrayView(p, qsizetype(length)));
            p += length;
        }
        if (p != end || cells.last().isEmpty()) unreadable(path);
        last = int(number);
        return row(last, cells);
    });
}

int childMain(int argc, char** argv) {
    const bool list = argc == 3 && std::strcmp(argv[1], "list") == 0;
    const bool sheet = argc == 4 && std::strcmp(argv[1], "sheet") == 0;
    if (!list && !sheet) return 2;
    QFile file(QFile::decodeName(argv[argc - 1]));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return 2;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return 2;
    FrameWriter out;
    try {
        const XlsReader book(bytes);
        if (book.encrypted()) {
            out.frame('P');
        } else if (list) {
            for (const QString& name : book.sheetNames()) out.frame('S', name.toUtf8());
            const quint32 active = quint32(book.activeSheet());
            const char bytes[4] = {char(active), char(active >> 8), char(active >> 16), char(active >> 24)};
            out.frame('A', QByteArray(bytes, 4));
        } else {
            bool ok = false;
            const int index = QByteArray(argv[2]).toInt(&ok);
            if (!ok) return 2;
            book.readSheet(index, [&](int number, const QStringList& cells) {
                out.row(number, cells);
                return true;
            });
        }
    } catch (const XlsDamaged&) {
        return 3;
    } catch (const std::bad_alloc&) {
        return 4;
    }
    out.frame('D');
    return out.flush() ? 0 : 5;
}

} // namespace fl::XlsReaderProcess
