// The program's workbook reader against the readers people use, on the same workbooks saved by
// LibreOffice: an .xls of 60,000 x 6, an .xlsx of 200,000 x 10 and an .xlsx of 1,000,000 x 5;
// python3-openpyxl (read-only mode) on the .xlsx, python3-xlrd on the .xls, Gnumeric's ssconvert
// to CSV on all three. Every reader runs as a process of its own, timed from its start to its end,
// its peak resident size read from the kernel's account of it (a child's own children counted
// beside it); every reader's cells, as each shows them, must give the same checksum. The program's
// memory is what the read adds to a process that already holds the program's libraries: the
// reading process's peak above its size before the read, plus its .xls reader child's peak.
// The workbooks are made once from a generated csv by soffice headless and kept in the data
// folder (FL_BENCH_DATA_DIR, else bench-data beside this program), so a second run reuses them.
// Usage: bench_workbook_readers [HOST DATABASE OPERATOR PASSWORD PORT [ONLY]] (the database is not
// used; ONLY: only the workbooks whose name holds it, as "xls " or "1,000,000")
#include "BenchSupport.h"
#include "platform/data/files/Workbook.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The checksum of the cells as displayed: each row's cells joined by a tab, each row ended by a
// line feed, through MD5; printed with the row count as "<md5> <rows>".
const char* kPythonText = R"PY(
import hashlib, sys
def text(v):
    if v is None: return ''
    if isinstance(v, bool): return 'TRUE' if v else 'FALSE'
    if isinstance(v, (int, float)):
        if float(v).is_integer() and abs(v) < 1e15: return str(int(v))
        return '%.15g' % v
    return str(v)
h = hashlib.md5(); n = 0
def add(values):
    global n
    cells = [text(v) for v in values]
    while cells and cells[-1] == '': cells.pop()
    if not cells: return
    h.update(('\t'.join(cells) + '\n').encode('utf-8')); n += 1
)PY";

const char* kOpenpyxl = R"PY(
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
for row in wb.active.iter_rows(values_only=True): add(row)
print(h.hexdigest(), n)
)PY";

const char* kXlrd = R"PY(
import xlrd
s = xlrd.open_workbook(sys.argv[1], on_demand=True).sheet_by_index(0)
for i in range(s.nrows): add(s.row_values(i))
print(h.hexdigest(), n)
)PY";

// ssconvert's csv read back (outside its time); it writes a number with all the digits of its
// double (18.059999999999998721), so a number is shown by the same rule as the others'
const char* kCsv = R"PY(
import csv
def shown(v):
    try: return text(float(v))
    except ValueError: return v
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for row in csv.reader(f): add([shown(v) for v in row])
print(h.hexdigest(), n)
)PY";

const char* kPython = "/usr/bin/python3";

struct Run {
    double ms = -1;
    double peakMb = 0;
    QByteArray out;  // standard output
    bool ok = false;
};

// Runs `argv` to its end, standard output to `outFile`; the peak is the child's own plus the
// largest of its children's (the program's .xls reader is a child of the child).
Run runChild(const QStringList& argv, const QString& outFile) {
    std::vector<QByteArray> bytes;
    for (const QString& a : argv) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> args;
    for (QByteArray& b : bytes) args.push_back(b.data());
    args.push_back(nullptr);
    const QByteArray out = QFile::encodeName(outFile);
    Run r;
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.ms = bench::msSince(t);
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile f(outFile);
    if (f.open(QIODevice::ReadOnly)) r.out = f.readAll().trimmed();
    return r;
}

// The program's side, in a process of its own: the workbook's first sheet read by fl::Workbook.
// Prints "<md5> <rows> <children's peak kB> <own size before the read kB>".
int readWithProgram(const QString& path) {
    const long before = bench::statusKb("VmRSS:");
    try {
        QCryptographicHash h(QCryptographicHash::Md5);
        int rows = 0;
        fl::Workbook wb(path);
        wb.readSheet(wb.activeSheet(), [&](int, const QStringList& cells) {
            QByteArray line = cells.join(QLatin1Char('\t')).toUtf8();
            line += '\n';
            h.addData(line);
            ++rows;
            return true;
        });
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        std::printf("%s %d %ld %ld\n", h.result().toHex().constData(), rows, children.ru_maxrss, before);
        return 0;
    } catch (const fl::WorkbookError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// The same rows every time: whole numbers, texts of a few words and numbers with two decimals.
void writeCsv(const QString& path, int rows, int cols) {
    static const char* words[] = {"surub", "piulita", "saiba", "cablu", "teava", "robinet", "cot", "mufa"};
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray b;
    char cell[96];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c) b += ',';
            if (c % 3 == 0)
                std::snprintf(cell, sizeof cell, "%d", r * 7 + c);
            else if (c % 3 == 1)
                std::snprintf(cell, sizeof cell, "%s %d %.*s", words[(r + c) % 8], r, c % 4 + 1, "xxxx");
            else
                std::snprintf(cell, sizeof cell, "%d.%02d", (r * 13 + c) % 100000, (r + c) % 100);
            b += cell;
        }
        b += '\n';
        if (b.size() > (1 << 20)) {
            f.write(b);
            b.clear();
        }
    }
    f.write(b);
}

struct Book {
    const char* name;
    int rows, cols;
    const char* ext;
    const char* filter;  // LibreOffice's export filter
};

// The workbook, made by soffice headless from its csv unless the data folder has it already.
QString ensureBook(const Book& b, const QString& dataDir) {
    const QString base = QStringLiteral("%1/workbook_%2x%3").arg(dataDir).arg(b.rows).arg(b.cols);
    const QString path = base + QLatin1Char('.') + QLatin1String(b.ext);
    if (QFile::exists(path)) return path;
    const QString csv = base + QStringLiteral(".csv");
    writeCsv(csv, b.rows, b.cols);
    std::printf("  making %s with LibreOffice...\n", qPrintable(QFileInfo(path).fileName()));
    std::fflush(stdout);
    const Run made = runChild({QStringLiteral("/usr/bin/soffice"),
                               QStringLiteral("-env:UserInstallation=file://%1/lo-profile").arg(dataDir), QStringLiteral("--headless"),
                               QStringLiteral("--convert-to"), QLatin1String(b.ext) + QLatin1Char(':') + QLatin1String(b.filter),
                               QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--outdir"), dataDir, csv},
                              dataDir + QStringLiteral("/soffice.out"));
    QFile::remove(csv);
    return made.ok && QFile::exists(path) ? path : QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--read")) return readWithProgram(args.value(2));

    QString dataDir = qEnvironmentVariable("FL_BENCH_DATA_DIR");
    if (dataDir.isEmpty()) dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dataDir);
    dataDir = QDir(dataDir).absolutePath();
    QTemporaryDir scratch;
    const QString outFile = scratch.filePath(QStringLiteral("out.txt"));
    const Book books[] = {{"xls 60,000 x 6", 60000, 6, "xls", "MS Excel 97"},
                          {"xlsx 200,000 x 10", 200000, 10, "xlsx", "Calc MS Excel 2007 XML"},
                          {"xlsx 1,000,000 x 5", 1000000, 5, "xlsx", "Calc MS Excel 2007 XML"}};
    bench::Targets targets("bench_workbook_readers");
    int status = 0;
    std::printf("workbook readers, each in a process of its own (time to its end, peak resident size)\n");
    const QString only = args.value(6);
    for (const Book& b : books) {
        if (!QLatin1String(b.name).contains(only)) continue;
        const QString path = ensureBook(b, dataDir);
        if (path.isEmpty()) {
            std::fprintf(stderr, "bench_workbook_readers: LibreOffice did not make the %s workbook\n", b.name);
            status = 1;
            continue;
        }
        // the program's reader, three times
        std::vector<double> ms;
        double peak = 0, whole = 0;
        QList<QByteArray> ours;
        for (int run = 0; run < 3; ++run) {
            const Run r = runChild({QCoreApplication::applicationFilePath(), QStringLiteral("--read"), path}, outFile);
            if (!r.ok) {
                std::fprintf(stderr, "bench_workbook_readers: the program's reader failed on %s\n", b.name);
                status = 1;
                break;
            }
            ours = r.out.split(' ');
            ms.push_back(r.ms);
            peak = std::max(peak, r.peakMb - ours.value(3).toDouble() / 1024.0 + ours.value(2).toDouble() / 1024.0);
            whole = std::max(whole, r.peakMb + ours.value(2).toDouble() / 1024.0);
        }
        if (ms.empty()) continue;
        std::printf("  %s: program %.0f ms (median of 3), peak %.0f MB added by the read (%.0f MB with the process's own), %s rows\n",
                    b.name, bench::median(ms), peak, whole, ours.value(1).constData());
        // the others, once each: they take many times longer
        struct Other {
            QString name;
            QStringList argv;
            QString csv;  // ssconvert's output, read back for its checksum
        };
        std::vector<Other> others;
        if (QLatin1String(b.ext) == QLatin1String("xls"))
            others.push_back({QStringLiteral("xlrd"), {QLatin1String(kPython), QStringLiteral("-c"), QLatin1String(kPythonText) + QLatin1String(kXlrd), path}, {}});
        else
            others.push_back(
                {QStringLiteral("openpyxl"), {QLatin1String(kPython), QStringLiteral("-c"), QLatin1String(kPythonText) + QLatin1String(kOpenpyxl), path}, {}});
        const QString csv = scratch.filePath(QStringLiteral("ssconvert.csv"));
        others.push_back({QStringLiteral("ssconvert"),
                          {QStringLiteral("/usr/bin/ssconvert"), QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, csv},
                          csv});
        double fastest = 0, leastPeak = 0;
        QStringList names;
        for (const Other& o : others) {
            const Run r = runChild(o.argv, outFile);
            QByteArray sum = r.out;
            if (r.ok && !o.csv.isEmpty()) {
                sum = runChild({QLatin1String(kPython), QStringLiteral("-c"), QLatin1String(kPythonText) + QLatin1String(kCsv), o.csv}, outFile).out;
                QFile::remove(o.csv);
            }
            const QList<QByteArray> theirs = sum.split(' ');
            std::printf("  %s: %s %.0f ms, peak %.0f MB, %s rows\n", b.name, qPrintable(o.name), r.ms, r.peakMb, theirs.value(1).constData());
            if (!r.ok || theirs.value(0) != ours.value(0) || theirs.value(1) != ours.value(1)) {
                std::fprintf(stderr, "bench_workbook_readers: %s on %s: %s, checksum %s against the program's %s\n", qPrintable(o.name), b.name,
                             r.ok ? "read" : "failed", sum.constData(), (ours.value(0) + ' ' + ours.value(1)).constData());
                status = 1;
                continue;
            }
            if (names.isEmpty() || r.ms < fastest) fastest = r.ms;
            if (names.isEmpty() || r.peakMb < leastPeak) leastPeak = r.peakMb;
            names << o.name;
        }
        if (names.isEmpty()) continue;
        const std::string what = std::string(b.name) + ": program against the fastest of " + names.join(QStringLiteral(", ")).toStdString();
        targets.ratio(what, bench::median(ms), fastest, "<=", 0.5);
        targets.ratio(std::string(b.name) + ": peak memory the program's read adds against the least of theirs", peak, leastPeak, "<=", 1,
                      "MB");
    }
    return status ? status : targets.exitCode();
}
