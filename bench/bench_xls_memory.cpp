// The memory an .xls costs that makes much of little: cells that all name one 32,767-character
// shared string, read as the import windows keep the rows (every row held). The files as small
// as the format lets them be: 5,000 cells in one row and 40 such rows (refused: past the
// format's 256 columns), and the same cells within 250 columns (5,000 and 200,000 cells). The
// program's peak resident memory over what it held before the read, and the reader child's.
// Usage: bench_xls_memory [any arguments are ignored: no database]
#include "BenchSupport.h"
#include "platform/data/files/Workbook.h"
#include "tests/support/XlsRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// `rows` rows of `columns` cells, every one naming the one long string.
QByteArray amplifying(int rows, int columns) {
    QByteArray cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) cells += fltest::xls::sharedCell(r, c, 0);
    return fltest::xls::compoundFile(fltest::xls::workbookStream({QString(32767, QChar(u'x'))}, cells));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int rows, columns;
        bool refused;
    } cases[] = {
        {"one row of 5000 cells", 1, 5000, true},
        {"40 rows of 5000 cells", 40, 5000, true},
        {"20 rows of 250 cells", 20, 250, false},
        {"800 rows of 250 cells", 800, 250, false},
    };
    // the program may keep what the cells need, not a copy of the string for each
    constexpr long kMostProgramMb = 64, kMostChildMb = 64;
    constexpr double kMostSeconds = 2;
    bench::Targets targets("bench_xls_memory");
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("amplifying%1x%2.xls").arg(c.rows).arg(c.columns));
        fltest::xls::writeFile(path, amplifying(c.rows, c.columns));
        bench::resetPeak();
        const long before = bench::statusKb("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        QList<QStringList> kept;
        bool refused = false;
        try {
            const fl::Workbook wb(path);
            wb.readSheet(wb.activeSheet(), [&](int, const QStringList& cells) {
                kept << cells;
                return true;
            });
        } catch (const fl::WorkbookError&) {
            refused = true;
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double programMb = double(bench::statusKb("VmHWM:") - before) / 1024;
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        const double childMb = double(children.ru_maxrss) / 1024;
        std::printf("%s (%lld KB): %s, %lld rows kept, %.2f s, program +%.1f MB, reader child %.1f MB at most\n", c.name,
                    QFileInfo(path).size() / 1024, refused ? "refused" : "read", qlonglong(kept.size()), seconds, programMb, childMb);
        const std::string what = std::string(c.name) + " ";
        targets.check(what + (c.refused ? "refused (1 yes)" : "read (1 yes)"), refused == c.refused ? 1 : 0, ">=", 1);
        targets.check(what + "program peak MB", programMb, "<=", kMostProgramMb);
        targets.check(what + "child peak MB", childMb, "<=", kMostChildMb);
        targets.check(what + "seconds", seconds, "<=", kMostSeconds);
        QFile::remove(path);
    }
    return targets.exitCode();
}
