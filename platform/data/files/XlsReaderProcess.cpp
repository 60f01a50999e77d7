#include "XlsReaderProcess.h"

#include "WorkbookWait.h"
#include "XlsReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <algorithm>
#include <functional>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <utility>

namespace fl::XlsReaderProcess {

namespace {

constexpr rlim_t kMaxMemory = rlim_t(1) << 30;
constexpr rlim_t kMaxSeconds = 60;
// The whole read's time, the child's answer and the program's handling of it alike.
constexpr int kMaxReadMs = 60'000;
// The most text a cell's file bytes do not pay for: a number's text (a date, 15 digits, a padded
// code).
constexpr qint64 kCellText = 1024;
// The most a row or a sheet name can hold that its file bytes do not pay for: the cell words and
// a number's text in each of the 256 cells.
constexpr qint64 kFrameAllowance = 1024 + XlsReader::kMaxColumns * (4 + kCellText);
constexpr int kMaxRow = 65'536;

QString g_testProgram;
int g_testReadMs = 0;

// What a file can make the child send. Each kind of frame is bounded by the fewest bytes of the
// file that make one, and the text by what the bytes can spell (3 bytes of UTF-8 each).
struct AnswerBounds {
    explicit AnswerBounds(qint64 fileBytes)
        : text(3 * fileBytes + kFrameAllowance),
          strings(fileBytes / 3),                                   // an SST string: its length and flags
          sheets(qMax<qint64>(1, fileBytes / 12)),                  // a BOUNDSHEET record
          cells(fileBytes / 6),                                     // one of a MULRK's cells
          rows(qMin<qint64>(kMaxRow, cells)),                       // each ends with a cell
          answer(5 * (strings + sheets + rows + 3) + 4 + 3 * text + rows * (8 + 4 * XlsReader::kMaxColumns) +
                 cells * kCellText) {}
    qint64 text;     // of all shared strings, of all sheet names, of the cells' own text beyond kCellText each
    qint64 strings;  // shared strings
    qint64 sheets;
    qint64 cells;    // cells that are not empty
    qint64 rows;
    qint64 answer;   // bytes of the whole answer, frames and lengths
};

quint32 u32(const char* p) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uchar(p[i]);
    return v;
}

// Most cells are numbers, ASCII: widened as they stand.
QString utf8Text(QByteArrayView bytes) {
    const qsizetype n = bytes.size();
    const char* p = bytes.data();
    for (qsizetype i = 0; i < n; ++i)
        if (uchar(p[i]) >= 0x80) return QString::fromUtf8(p, n);
    QString t(n, Qt::Uninitialized);
    QChar* out = t.data();
    for (qsizetype i = 0; i < n; ++i) out[i] = QLatin1Char(p[i]);
    return t;
}

// One run of the child, its answer read frame by frame as the child's output comes: straight
// through within a glance, then while the program's events run (WorkbookWait). The whole run
// counts against the read's time limit, and the answer's bytes against what the file can make.
class ChildRun {
public:
    // Hands on a frame but the last ('D'); returns false to stop.
    using FrameHandler = std::function<bool(char type, QByteArrayView body)>;

    ChildRun(const QString& path, const QStringList& arguments, FrameHandler frame, WorkbookWait& wait)
        : m_path(path), m_frame(std::move(frame)), m_wait(wait) {
        // a frame holds at most the file's bytes, each as 3 bytes of UTF-8, and the allowance
        const qint64 fileBytes = QFileInfo(path).size();
        if (fileBytes > kMaxFileBytes) fail(QStringLiteral("the file is larger than the reader takes"));
        m_maxFrame = 3 * fileBytes + kFrameAllowance;
        m_maxAnswer = AnswerBounds(fileBytes).answer;
        m_maxReadMs = g_testReadMs > 0 ? g_testReadMs : kMaxReadMs;
        m_child.setProgram(program());
        m_child.setArguments(QStringList(arguments) << path);
        m_child.setStandardInputFile(QProcess::nullDevice());
        m_child.setChildProcessModifier([] {
            // in the child before exec: only async-signal-safe calls
            const rlimit memory{kMaxMemory, kMaxMemory}, cpu{kMaxSeconds, kMaxSeconds + 1}, none{0, 0};
            setrlimit(RLIMIT_AS, &memory);
            setrlimit(RLIMIT_CPU, &cpu);
            setrlimit(RLIMIT_CORE, &none);
            setrlimit(RLIMIT_FSIZE, &none);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        const auto wake = [this] { m_wait.wake(); };
        QObject::connect(&m_child, &QProcess::readyReadStandardOutput, wait.context(), wake);
        QObject::connect(&m_child, &QProcess::finished, wait.context(), wake);
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, wait.context(), wake);
        m_child.start(QIODevice::ReadOnly);
        if (!m_child.waitForStarted())
            throw WorkbookError(QCoreApplication::translate("fl::Workbook", "Cititorul de fisiere .xls (%1) nu poate fi pornit: %2")
                                    .arg(m_child.program(), m_child.errorString()));
        m_clock.start();
    }
    // the child ended whether the answer is whole, refused or no longer wanted
    ~ChildRun() { stop(); }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // Hands on the frames that came whole, having waited for the child at most `waitMs`; true
    // once the answer is whole and the child ended, or the handler asked to stop, or the read was
    // cancelled. Throws WorkbookError.
    bool step(int waitMs) {
        if (m_done || m_wait.cancelled()) return true;
        const qint64 spent = m_clock.elapsed();
        if (spent >= m_maxReadMs) {
            stop();
            fail(m_answered ? QStringLiteral("timed out: did not end after its answer")
                            : QStringLiteral("timed out: no whole answer within %1 s").arg(m_maxReadMs / 1000.0));
        }
        const int most = int(std::min<qint64>(waitMs, m_maxReadMs - spent));
        if (most > 0 && m_child.state() != QProcess::NotRunning) {
            if (m_answered) m_child.waitForFinished(most);
            else if (m_child.bytesAvailable() == 0) m_child.waitForReadyRead(most);
        }
        if (m_answered) {
            if (m_child.bytesAvailable() > 0) {
                stop();
                fail(QStringLiteral("wrote on after its answer"));
            }
        } else {
            m_received += m_child.bytesAvailable();
            if (m_received > m_maxAnswer) {
                stop();
                fail(QStringLiteral("sent more than the file can make (%1 bytes)").arg(m_received));
            }
            m_buffer += m_child.readAllStandardOutput();
            if (frames()) return true;
            if (std::exchange(m_sliced, false)) return false;  // frames still in the buffer
        }
        if (m_child.state() == QProcess::NotRunning) {
            if (!m_answered) ended(QStringLiteral("ended before its answer was whole"));
            finish();
            return m_done = true;
        }
        // awaited with the events running: woken by the child's output, its end or the limit
        if (waitMs == 0) m_deadline.start(int(m_maxReadMs - spent));
        return false;
    }

    void stop() {
        if (m_child.state() == QProcess::NotRunning) return;
        m_child.kill();
        m_child.waitForFinished();
    }

private:
    QString m_path;
    FrameHandler m_frame;
    WorkbookWait& m_wait;
    QProcess m_child;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    int m_maxReadMs = kMaxReadMs;
    bool m_answered = false;
    bool m_sliced = false;
    QByteArray m_buffer;
    qint64 m_maxFrame = 0;
    qint64 m_received = 0, m_maxAnswer = 0;
    bool m_done = false;

    [[noreturn]] void fail(const QString& why) const {
        qWarning("fundarelista-xls-reader: %s: %s", qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(why));
        throw WorkbookError(WorkbookError::unreadableMessage(m_path));
    }
    // The whole frames in the buffer handed on.
    bool frames() {
        QElapsedTimer slice;
        slice.start();
        qsizetype at = 0;
        while (m_buffer.size() - at >= 4) {
            const quint32 length = u32(m_buffer.constData() + at);
            if (length == 0 || length > m_maxFrame) {
                stop();
                fail(QStringLiteral("answered a frame of %1 bytes").arg(length));
            }
            if (quint64(m_buffer.size() - at - 4) < length) break;
            const char type = m_buffer[at + 4];
            const QByteArrayView body(m_buffer.constData() + at + 5, qsizetype(length) - 1);
            at += 4 + qsizetype(length);
            if (type == 'D') {
                if (at != m_buffer.size()) {
                    stop();
                    fail(QStringLiteral("wrote on after its answer"));
                }
                m_answered = true;
                m_buffer.clear();
                return false;
            }
            if (!m_frame(type, body)) {
                stop();
                return m_done = true;
            }
            // the windows are painted between slices of a long run of rows
            if (m_wait.sliceEnded(slice)) {
                m_sliced = true;
                break;
            }
        }
        m_buffer.remove(0, at);
        return false;
    }

    // The answer was whole and the child ended: it must have ended well and said no more.
    void finish() {
        if (m_child.exitStatus() != QProcess::NormalExit || m_child.exitCode() != kAnswered) ended(QStringLiteral("answered"));
        if (m_child.bytesAvailable() > 0) fail(QStringLiteral("wrote on after its answer"));
    }

    // The child ended without a whole answer: why, for the log.
    [[noreturn]] void ended(const QString& when) {
        if (m_child.state() != QProcess::NotRunning && !m_child.waitForFinished(5000)) {
            stop();
            fail(QStringLiteral("timed out: did not end after closing its output"));
        }
        const QString said = QString::fromUtf8(m_child.readAllStandardError().left(200)).trimmed();
        const int code = m_child.exitCode();
        if (m_child.exitStatus() == QProcess::CrashExit) {
            if (code == SIGXCPU || code == SIGKILL)
                fail(QStringLiteral("timed out: stopped at its processor time limit (signal %1) when it %2").arg(code).arg(when));
            fail(QStringLiteral("crashed (signal %1) when it %2").arg(code).arg(when));
        }
        switch (code) {
        case kRefused: fail(QStringLiteral("refused the file as %1").arg(said));
        case kOutOfMemory: fail(QStringLiteral("refused the file: ran out of its %1 MiB of memory").arg(kMaxMemory >> 20));
        case kCannotOpen: fail(QStringLiteral("could not read the file"));
        default: fail(QStringLiteral("ended with code %1 when it %2 %3").arg(code).arg(when, said));
        }
    }
};

// Runs the child to the end of its answer.
void run(const QString& path, const QStringList& arguments, const ChildRun::FrameHandler& frame, WorkbookWait& wait) {
    ChildRun child(path, arguments, frame, wait);
    wait.run([&](int waitMs) { return child.step(waitMs); }, [&] { child.stop(); });
}

[[noreturn]] void unreadable(const QString& path, const char* why) {
    qWarning("fundarelista-xls-reader: %s: answered out of order: %s", qPrintable(QDir::toNativeSeparators(path)), why);
    throw WorkbookError(WorkbookError::unreadableMessage(path));
}

} // namespace

void setTestChild(const QString& path, int maxReadMs) {
    g_testProgram = path;
    g_testReadMs = maxReadMs;
}

QString program() {
    if (!g_testProgram.isEmpty()) return g_testProgram;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/fundarelista-xls-reader");
        if (QFileInfo(beside).isExecutable()) return beside;
    }
    return QStringLiteral(FL_XLS_READER_PATH);
}

Contents contents(const QString& path) {
    Contents c;
    bool active = false, locked = false;
    const AnswerBounds most(QFileInfo(path).size());
    qint64 nameBytes = 0;
    WorkbookWait wait(path);
    run(path, {QStringLiteral("list")}, [&](char type, QByteArrayView body) {
        if (type == 'S') {
            nameBytes += body.size();
            if (c.sheetNames.size() >= most.sheets || nameBytes > most.text) unreadable(path, "more sheets than the file holds");
            c.sheetNames << utf8Text(body);
        } else if (type == 'A' && body.size() == 4 && !active) {
            c.activeSheet = int(u32(body.data()));
            active = true;
        } else if (type == 'P' && body.isEmpty() && !locked) {
            locked = true;
        } else {
            unreadable(path, "a frame a sheet list does not hold");
        }
        return true;
    }, wait);
    if (locked) throw WorkbookError(WorkbookError::encryptedMessage(path));
    if (c.sheetNames.isEmpty() || !active || c.activeSheet < 0 || c.activeSheet >= c.sheetNames.size())
        unreadable(path, "no sheet, or no active one among them");
    return c;
}

void readSheet(const QString& path, int index, const RowCallback& row) {
    int last = 0;
    QStringList cells;
    // each once, whatever the cells that name it: the cells share its data
    QList<QString> strings;
    const AnswerBounds most(QFileInfo(path).size());
    qint64 stringBytes = 0, cellCount = 0, textCells = 0, textBytes = 0;
    WorkbookWait wait(path);
    run(path, {QStringLiteral("sheet"), QString::number(index)}, [&](char type, QByteArrayView body) {
        if (type == 'T') {
            stringBytes += body.size();
            if (strings.size() >= most.strings || stringBytes > most.text) unreadable(path, "more shared strings than the file holds");
            strings << utf8Text(body);
            return true;
        }
        // a row in order, its cells within bounds, its last cell not empty: else it is no answer
        if (type != 'R' || body.size() < 8) unreadable(path, "a frame a sheet does not hold");
        const char* p = body.data();
        const char* const end = p + body.size();
        const quint32 number = u32(p), count = u32(p + 4);
        if (number <= quint32(last) || number > quint32(kMaxRow) || count == 0 || count > quint32(XlsReader::kMaxColumns))
            unreadable(path, "a row out of order or out of bounds");
        p += 8;
        cells.clear();
        for (quint32 i = 0; i < count; ++i) {
            if (end - p < 4) unreadable(path, "a row cut short");
            const quint32 word = u32(p);
            p += 4;
            if (word != 0xFFFFFFFF && ++cellCount > most.cells) unreadable(path, "more cells than the file holds");
            if (word == 0xFFFFFFFF) {
                cells << QString();
            } else if (word & 0x80000000u) {
                const quint32 n = word & 0x7FFFFFFFu;
                if (n >= quint32(strings.size())) unreadable(path, "a shared string not sent");
                cells << strings[qsizetype(n)];
            } else {
                if (quint64(end - p) < word) unreadable(path, "a cell past its row");
                textBytes += word;
                if (textBytes > most.text + ++textCells * kCellText) unreadable(path, "more cell text than the file holds");
                cells << utf8Text(QByteArrayView(p, qsizetype(word)));
                p += word;
            }
        }
        if (p != end || cells.last().isEmpty()) unreadable(path, "a row with bytes over or an empty last cell");
        last = int(number);
        wait.rowRead();
        return row(last, cells);
    }, wait);
}

} // namespace fl::XlsReaderProcess
