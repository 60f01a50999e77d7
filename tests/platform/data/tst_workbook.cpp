// Workbooks read as rows of text: one table of cell rules over .xlsx and .xls, the odd features
// of hand-made .xlsx parts, and the files that are no readable workbook.
#include "platform/data/WaitIndicator.h"
#include "platform/data/files/NumberFormat.h"
#include "platform/data/files/Workbook.h"
#include "tests/support/WorkbookFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XlsRecords.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using fl::Workbook;
using fl::WorkbookError;
using fltest::HandMadeXlsx;

namespace {

QString fixture(const QString& name) {
    return qEnvironmentVariable("FL_SOURCE_DIR") + QStringLiteral("/tests/platform/data/fixtures/") + name;
}

// Every row of a sheet as "n: a|b|c", an empty cell shown as "~".
QStringList rowsOf(const Workbook& wb, int sheet) {
    QStringList out;
    wb.readSheet(sheet, [&](int n, const QStringList& cells) {
        QStringList shown;
        for (const QString& c : cells) shown << (c.isNull() ? QStringLiteral("~") : c);
        out << QStringLiteral("%1: %2").arg(n).arg(shown.join(QLatin1Char('|')));
        return true;
    });
    return out;
}

QStringList rowsOf(const QString& path) {
    Workbook wb(path);
    return rowsOf(wb, wb.activeSheet());
}

// The second cell of the row whose first cell is `name`, "~" when empty, "<missing>" without row.
QString valueOf(const QString& path, const QString& name) {
    Workbook wb(path);
    QString found = QStringLiteral("<missing>");
    wb.readSheet(0, [&](int, const QStringList& cells) {
        if (cells.value(0) == name) found = cells.value(1).isNull() ? QStringLiteral("~") : cells.value(1);
        return true;
    });
    return found;
}

// The columns named (by the header) of a writer's CSV "as shown", as rowsOf has rows: "n: a|b".
QStringList shownRows(const QString& csvPath, const QStringList& columns) {
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly)) return {QStringLiteral("<no %1>").arg(csvPath)};
    const QList<QStringList> records = fl::WorkbookCells::csvRecords(QString::fromUtf8(csv.readAll()), QLatin1Char(','));
    QStringList out;
    for (int r = 0; r < records.size(); ++r) {
        QStringList cells;
        for (const QString& name : columns) cells << records[r].value(records[0].indexOf(name));
        out << QStringLiteral("%1: %2").arg(r + 1).arg(cells.join(QLatin1Char('|')));
    }
    return out;
}

// rowsOf's rows cut to the columns given.
QStringList rowsAs(const QStringList& rows, const QList<int>& columns) {
    QStringList out;
    for (const QString& row : rows) {
        const qsizetype colon = row.indexOf(QLatin1String(": "));
        const QStringList cells = row.mid(colon + 2).split(QLatin1Char('|'));
        QStringList kept;
        for (int c : columns) kept << cells.value(c);
        out << row.left(colon + 2) + kept.join(QLatin1Char('|'));
    }
    return out;
}

// A cell written by both writers: a number, a Boolean or a text, with its number format.
struct XlsCase {
    QString name;
    QVariant value;
    QString format;
    QString expected;
};

const QList<XlsCase>& xlsCases() {
    static const QList<XlsCase> cases{
        {"cod 0000", 12.0, "0000", "0012"},
        {"cod 0000 negativ", -3.0, "0000", "-0003"},
        {"cod 0000 rotunjit", 12.6, "0000", "0013"},
        {"cod 0000 mai lung", 123456.0, "0000", "123456"},
        {"cod de 13 cifre", 594123456789.0, "0000000000000", "0594123456789"},
        {"adevarat", true, "", "TRUE"},
        {"fals", false, "", "FALSE"},
        {"intreg", 42.0, "", "42"},
        {"intreg mare", 1234567890123.0, "", "1234567890123"},
        {"sutimi", 12.34, "", "12.34"},
        {"0.1+0.2", 0.1 + 0.2, "", "0.3"},
        {"negativ", -0.5, "", "-0.5"},
        {"separator de mii", 1234567.5, "#,##0.00", "1234567.5"},
        {"data", 45000.0, "dd.mm.yyyy", "15.03.2023"},
        {"data si ora", 45000.75, "dd/mm/yyyy hh:mm", "15.03.2023 18:00:00"},
        {"ora", 0.5, "hh:mm", "12:00"},
        {"ora cu secunde", 0.5, "hh:mm:ss", "12:00:00"},
        {"text cu zerouri", "0012", "", "0012"},
        {"diacritice", "ș ş ț ţ Ă", "", "ș ş ț ţ Ă"},
        {"text gol", "", "", "~"},
        // a locale before the format, as LibreOffice writes it in both kinds
        {"cod [$-418]0000", 12.0, "[$-418]0000", "0012"},
        {"cod de bare [$-418]", 594123456789.0, "[$-418]0000000000000", "0594123456789"},
        {"data [$-418]", 45000.0, "[$-418]dd/mm/yyyy", "15.03.2023"},
        {"durata [$-418]", 1.5, "[$-418][h]:mm", "36:00"},
    };
    return cases;
}

void writeFormattedXlsx(const QString& path, const QList<XlsCase>& cases) {
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Foaie1");
    for (int r = 0; r < cases.size(); ++r) {
        const XlsCase& c = cases[r];
        worksheet_write_string(ws, lxw_row_t(r), 0, c.name.toUtf8().constData(), nullptr);
        lxw_format* format = nullptr;
        if (!c.format.isEmpty()) {
            format = workbook_add_format(wb);
            format_set_num_format(format, c.format.toUtf8().constData());
        }
        if (c.value.typeId() == QMetaType::Bool) worksheet_write_boolean(ws, lxw_row_t(r), 1, c.value.toBool(), format);
        else if (c.value.typeId() == QMetaType::Double) worksheet_write_number(ws, lxw_row_t(r), 1, c.value.toDouble(), format);
        else worksheet_write_string(ws, lxw_row_t(r), 1, c.value.toString().toUtf8().constData(), format);
    }
    workbook_close(wb);
}

// ---- damaged .xls ----

quint16 le16(const QByteArray& b, qsizetype at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }
void setLe16(QByteArray& b, qsizetype at, quint16 v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void setLe32(QByteArray& b, qsizetype at, quint32 v) {
    setLe16(b, at, quint16(v));
    setLe16(b, at + 2, quint16(v >> 16));
}

// The file offset of the `nth` record of that type in the workbook stream, which xlwt writes in
// one run of sectors; -1 when there is none.
qsizetype recordAt(const QByteArray& b, quint16 type, int nth = 0) {
    qsizetype at = b.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
    while (at >= 0 && at + 4 <= b.size() && le16(b, at) != 0) {
        if (le16(b, at) == type && nth-- == 0) return at;
        at += 4 + le16(b, at + 2);
    }
    return -1;
}

// A record given another length, or `grow` bytes more.
bool setRecordLength(QByteArray& b, quint16 type, int nth, int length, int grow = 0) {
    const qsizetype at = recordAt(b, type, nth);
    if (at < 0) return false;
    setLe16(b, at + 2, quint16(grow ? le16(b, at + 2) + grow : length));
    return true;
}

struct Mutation {
    const char* name;
    bool (*change)(QByteArray&);
    bool encrypted = false;
    // Read, as other readers read it: the rows of its sheets, in "n: a|b" lines after "Foaia:"
    const char* reads = nullptr;
};

const Mutation kMutations[] = {
    {"margin claims 83 bytes instead of 8", [](QByteArray& b) { return setRecordLength(b, 0x0026, 0, 83); }},
    {"workbook BOF claims none", [](QByteArray& b) { return setRecordLength(b, 0x0809, 0, 0); }},
    {"sheet BOF claims 2 bytes", [](QByteArray& b) { return setRecordLength(b, 0x0809, 1, 2); }},
    {"sheet entry shorter than its name", [](QByteArray& b) { return setRecordLength(b, 0x0085, 0, 7); }},
    {"sheet entry past the stream", [](QByteArray& b) { return setRecordLength(b, 0x0085, 0, 0xFFFF); }},
    {"format record claims 2 bytes", [](QByteArray& b) { return setRecordLength(b, 0x041E, 0, 2); }},
    {"XF record claims 2 bytes", [](QByteArray& b) { return setRecordLength(b, 0x00E0, 0, 2); }},
    {"shared strings cut short", [](QByteArray& b) { return setRecordLength(b, 0x00FC, 0, 9); }},
    {"shared strings run on", [](QByteArray& b) { return setRecordLength(b, 0x00FC, 0, 0, 40); }},
    {"text cell claims 4 bytes", [](QByteArray& b) { return setRecordLength(b, 0x00FD, 0, 4); }},
    {"number runs into the next sheet", [](QByteArray& b) { return setRecordLength(b, 0x0203, 0, 200); }},
    // a record holding more than the reader takes from it
    {"first sheet's end claims 100 bytes", [](QByteArray& b) { return setRecordLength(b, 0x000A, 1, 100); }, false,
     "Foaie1: / 1: cod|pret / 2: P-1|0.3 / 3: P-2|0012 / Foaie2: / 1: doi|TRUE"},
    {"file cut in half", [](QByteArray& b) {
         b.truncate(b.size() / 2);
         return true;
     }},
    {"sector chains loop", [](QByteArray& b) {
         // every used entry of the first FAT sector points at its own sector
         const qsizetype fat = (qsizetype(le16(b, 0x4C)) + 1) * 512;
         for (int i = 0; i < 128; ++i)
             if (le16(b, fat + 4 * i + 2) != 0xFFFF) setLe32(b, fat + 4 * i, quint32(i));
         return true;
     }},
    {"stream longer than the file", [](QByteArray& b) {
         const qsizetype directory = (qsizetype(le16(b, 0x30)) + 1) * 512;
         setLe32(b, directory + 128 + 0x78, 0x7FFFFFFF);
         return true;
     }},
    {"formula's text result missing", [](QByteArray& b) {
         // the number cell made a formula whose text result would follow in a STRING record
         const qsizetype at = recordAt(b, 0x0203);
         if (at < 0) return false;
         setLe16(b, at, 0x0006);
         b.replace(at + 10, 8, QByteArray("\0\0\0\0\0\0\xFF\xFF", 8));
         return true;
     }},
    {"cell past column 256", [](QByteArray& b) {
         const qsizetype at = recordAt(b, 0x00FD, 1);
         if (at < 0) return false;
         setLe16(b, at + 6, 256);
         return true;
     }},
    {"directory tree loops", [](QByteArray& b) {
         const qsizetype directory = (qsizetype(le16(b, 0x30)) + 1) * 512;
         setLe32(b, directory + 128 + 0x44, 1);  // the workbook's left link: itself
         return true;
     }},
    {"saved with a password", [](QByteArray& b) {
         const qsizetype at = recordAt(b, 0x0019);  // WINDOWPROTECT becomes FILEPASS
         if (at < 0) return false;
         setLe16(b, at, 0x002F);
         return true;
     }, true},
};

// Number formats as python3-xlsxwriter writes them, and what the cell then reads.
const struct {
    const char* code;
    double value;
    const char* expected;
} kFormats[] = {
    // currencies and locales in brackets are no time
    {"[$USD] #,##0.00", 12.5, "12.5"},
    {"#,##0.00 [$CHF]", 1234.5, "1234.5"},
    {"[$HUF] #,##0", 1500, "1500"},
    {"[$\u20ac-2] #,##0.00", 9.99, "9.99"},
    {"[$RON-418]#,##0.00", 0.5, "0.5"},
    {"[$-x-sysdate]dddd, mmmm dd, yyyy", 45000, "15.03.2023"},
    {"[$-x-systime]h:mm:ss AM/PM", 0.5, "12:00:00"},
    {"[$-418]dd.mm.yyyy hh:mm", 45000.75, "15.03.2023 18:00:00"},
    // elapsed time keeps its whole days; a time of day does not
    {"[h]:mm", 1.5, "36:00"},
    {"[h]:mm:ss", 1.5 + 1.0 / 86400, "36:00:01"},
    {"[hh]:mm", 0.25, "06:00"},
    {"[h]:mm", 0.25, "6:00"},
    {"[mm]:ss", 0.5, "720:00"},
    {"[ss]", 1.0 / 24, "3600"},
    {"[h]:mm", -1.5, "-1.5"},
    {"h:mm", 1.5, "12:00"},
    // colours, conditions, quoted and escaped literals
    {"[Red]0.00", 12.5, "12.5"},
    {"[Magenta]#,##0;[Red]-#,##0", -5, "-5"},
    {"[<100][Blue]0.00;[>=100][Red]0.00", 12.5, "12.5"},
    {"#,##0.00 \"ms\"", 12.5, "12.5"},
    {"0.00\\ \\h", 12.5, "12.5"},
    {"0.0_);\\(0.0\\)", 12.5, "12.5"},
    {"\"zi;\"dd.mm.yyyy", 45000, "15.03.2023"},
    {"[Red]dd.mm.yyyy", 45000, "15.03.2023"},
    // zeros pad once the brackets before them are set aside; an elapsed unit is no such bracket
    {"[$-418]0000", 12, "0012"},
    {"[$-409]0000000000000", 594123456789, "0594123456789"},
    {"[$RON-418]0000", 7, "0007"},
    {"[Red]0000;[Blue]-0000", 12, "0012"},
    {"[>=0]0000;-0000", 12, "0012"},
    {"[$-418][hh]:mm:ss", 2 + 1.0 / 24 + 5.0 / 1440 + 7.0 / 86400, "49:05:07"},
    {"[$-418]0.00;[RED]\\-0.00", -5.25, "-5.25"},
};

// The reader run on a file in a child process whose address space may grow only by `budget`
// bytes past what it holds when it starts reading, as a program short of memory; ended in at
// most two minutes or killed. The outcome is "read" or "error: " and the message, then the
// number of rows read and the first of them.
QStringList readInChild(const QString& path, qint64 budget) {
    int fds[2];
    if (pipe(fds) != 0) return {"pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(budget);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
        QStringList out{"?", "0"};
        try {
            Workbook wb(path);
            int rows = 0;
            wb.readSheet(wb.activeSheet(), [&](int n, const QStringList& cells) {
                if (++rows <= 3) out << QStringLiteral("%1: %2").arg(n).arg(cells.join(QLatin1Char('|')));
                out[1] = QString::number(rows);
                return true;
            });
            out[0] = "read";
        } catch (const fl::WorkbookError& e) {
            out[0] = "error: " + e.message();
        } catch (const std::exception& e) {
            out[0] = QStringLiteral("exception: ") + e.what();
        }
        const QByteArray bytes = out.join(QLatin1Char('\n')).toUtf8();
        if (write(fds[1], bytes.constData(), std::size_t(bytes.size())) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!ended && clock.elapsed() < 120000) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) got.append(buf, n);
        else ended = true;
    }
    close(fds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ended) return {"still reading after two minutes"};
    if (WIFSIGNALED(status)) return {QStringLiteral("killed by signal %1").arg(WTERMSIG(status))};
    return QString::fromUtf8(got).split(QLatin1Char('\n'));
}

} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_xlsx;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // The same cases as the .xls fixture (fixtures/make_xls.py), written by libxlsxwriter.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_xlsx = path("cells.xlsx");
        lxw_workbook* wb = workbook_new(m_xlsx.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foaie1");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");
        lxw_format* zeros = workbook_add_format(wb);
        format_set_num_format(zeros, "0000000000000");
        lxw_format* thousands = workbook_add_format(wb);
        format_set_num_format(thousands, "#,##0.00");
        int r = 0;
        auto text = [&](const char* name, const char* v) {
            worksheet_write_string(ws, lxw_row_t(r), 0, name, nullptr);
            worksheet_write_string(ws, lxw_row_t(r++), 1, v, nullptr);
        };
        auto number = [&](const char* name, double v, lxw_format* f = nullptr) {
            worksheet_write_string(ws, lxw_row_t(r), 0, name, nullptr);
            worksheet_write_number(ws, lxw_row_t(r++), 1, v, f);
        };
        text("caz", "valoare");
        text("text cu zerouri", "0012");
        number("numar intreg", 12);
        number("0.1+0.2", 0.1 + 0.2);
        number("mic", 1e-7);
        number("mare", 1.5e20);
        number("data", 45000, date);
        number("data si ora", 45000.5, dateTime);
        text("diacritice", "ș ş ț ţ");
        number("cod cu zerouri", 594123456789.0, zeros);
        worksheet_write_string(ws, lxw_row_t(r), 0, "adevarat", nullptr);
        worksheet_write_boolean(ws, lxw_row_t(r++), 1, 1, nullptr);
        ++r;  // a row wholly empty
        worksheet_write_string(ws, lxw_row_t(r), 0, "dupa rand gol", nullptr);
        worksheet_write_string(ws, lxw_row_t(r++), 2, "coloana C", nullptr);
        number("separator de mii", 1234567.5, thousands);
        text("blancuri", "  cu blancuri  ");
        text("text gol", "");
        number("negativ", -0.5);
        number("17 cifre", 12345678901234567.0);
        worksheet_write_string(ws, lxw_row_t(r), 0, "formula", nullptr);
        worksheet_write_formula_num(ws, lxw_row_t(r++), 1, "=0.1+0.2", nullptr, 0.30000000000000004);
        workbook_close(wb);
    }

    void cellRules_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const struct {
            const char* name;
            const char* text;
        } cases[] = {
            {"text cu zerouri", "0012"},
            {"numar intreg", "12"},
            {"0.1+0.2", "0.3"},
            {"mic", "0.0000001"},
            {"mare", "150000000000000000000"},
            {"data", "15.03.2023"},
            {"data si ora", "15.03.2023 12:00:00"},
            {"diacritice", "ș ş ț ţ"},
            {"cod cu zerouri", "0594123456789"},
            {"adevarat", "TRUE"},
        };
        for (const auto& c : cases) {
            QTest::addRow("xlsx %s", c.name) << "xlsx" << c.name << QString::fromUtf8(c.text);
            QTest::addRow("xls %s", c.name) << "xls" << c.name << QString::fromUtf8(c.text);
        }
        const struct {
            const char* name;
            const char* xlsx;
        } onlyXlsx[] = {
            {"separator de mii", "1234567.5"},
            {"blancuri", "  cu blancuri  "},
            {"text gol", "~"},
            {"negativ", "-0.5"},
            {"17 cifre", "12345678901234600"},
            {"formula", "0.3"},
        };
        for (const auto& c : onlyXlsx) QTest::addRow("xlsx %s", c.name) << "xlsx" << c.name << QString::fromUtf8(c.xlsx);
    }
    void cellRules() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(valueOf(file == "xls" ? fixture("cells.xls") : m_xlsx, name), expected);
    }

    // Both kinds skip the empty row, keep the row numbers as Excel shows them, leave the cell
    // between A and C empty and list their sheets.
    void rowsAndSheets() {
        for (const QString& f : {m_xlsx, fixture("cells.xls")}) {
            Workbook wb(f);
            QCOMPARE(wb.sheetNames().first(), QStringLiteral("Foaie1"));
            const QStringList rows = rowsOf(wb, 0);
            QCOMPARE(rows.first(), QStringLiteral("1: caz|valoare"));
            QVERIFY2(rows.contains(QStringLiteral("13: dupa rand gol|~|coloana C")), qPrintable(rows.join('\n')));
            QVERIFY(!rows.contains(QStringLiteral("12: ")));
        }
        Workbook xls(fixture("cells.xls"));
        QCOMPARE(xls.kind(), Workbook::Kind::Xls);
        QCOMPARE(xls.sheetNames(), (QStringList{"Foaie1", "Al doilea"}));
        QCOMPARE(rowsOf(xls, xls.sheetIndex("Al doilea")), QStringList{"1: doi"});
        QCOMPARE(rowsOf(fixture("cells1904.xls")), (QStringList{"1: data", "2: 15.03.2023"}));
    }

    // The kind comes from the content: an .xlsx named .xls and an .xls named .xlsx both read.
    void kindFromContent() {
        QFile::copy(m_xlsx, path("realxlsx.xls"));
        QFile::copy(fixture("cells.xls"), path("realxls.xlsx"));
        QCOMPARE(Workbook(path("realxlsx.xls")).kind(), Workbook::Kind::Xlsx);
        QCOMPARE(Workbook(path("realxls.xlsx")).kind(), Workbook::Kind::Xls);
    }

    // A read that ends within a glance runs straight through on the caller's thread: no event of
    // the program runs while its rows come, whatever the kind; past the glance the wait would.
    void shortReadRunsStraightThrough() {
        QFile csv(path("scurt.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("zi,avion\nLuni,YR-BMA\n");
        csv.close();
        for (const QString& f : {m_xlsx, fixture("cells.xls"), csv.fileName()}) {
            Workbook wb(f);
            QObject context;
            bool eventRan = false;
            QTimer::singleShot(0, &context, [&] { eventRan = true; });
            int rows = 0;
            bool elsewhere = false;
            QElapsedTimer read;
            read.start();
            wb.readSheet(wb.activeSheet(), [&](int, const QStringList&) {
                ++rows;
                elsewhere |= QThread::currentThread() != thread();
                return true;
            });
            const bool withinGlance = read.elapsed() < fl::kNetIndicatorDelayMs;
            QVERIFY(rows > 0);
            QVERIFY2(!elsewhere, qPrintable(f));
            if (withinGlance) QVERIFY2(!eventRan, qPrintable(f));
            QTRY_VERIFY(eventRan);  // once the program's events run again
        }
    }

    // Parts no writer makes on demand.
    void handMadeParts_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("workbookExtra");
        QTest::addColumn<QString>("sheetData");
        QTest::addColumn<QString>("sharedStrings");
        QTest::addColumn<QString>("styles");
        QTest::addColumn<QStringList>("expected");
        const QString tr = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        const QString strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
        const QString dateStyles =
            "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/></numFmts>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"22\"/></cellStyleXfs>"
            "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs>";
        QTest::newRow("rich runs joined, phonetic runs skipped")
            << "" << tr << "" << "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
            << "<si><r><t>Pret </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">lista </t></r><rPh><t>ふりがな</t></rPh></si>"
               "<si><t>linia1_x000D__x000A_linia2 a_x005F_x000D_b</t></si>"
            << "" << QStringList{"1: Pret lista |linia1\r\nlinia2 a_x000D_b"};
        QTest::newRow("inline strings, formula values, booleans, errors")
            << "" << tr << ""
            << "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>0042</t></is></c><c r=\"B2\" t=\"str\"><f>A2&amp;\"x\"</f><v>0042x</v></c>"
               "<c r=\"C2\"><f>1/3</f><v>0.33333333333333331</v></c><c r=\"D2\" t=\"b\"><v>0</v></c><c r=\"E2\" t=\"e\"><v>#N/A</v></c>"
               "<c r=\"F2\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>"
               // LibreOffice's ="": an empty text result, not a missing one
               "<c r=\"G2\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"H2\"><v>1</v></c></row>"
            << "" << "" << QStringList{"2: 0042|0042x|0.333333333333333|FALSE|#N/A|ab|~|1"};
        QTest::newRow("cells and rows without r")
            << "" << tr << "" << "<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row><row><c><v>7</v></c></row>"
            << "" << "" << QStringList{"1: 1|2|~|~|5|6", "2: 7"};
        QTest::newRow("dates in the 1900 and 1904 systems")
            << "" << tr << "<workbookPr date1904=\"1\"/>"
            << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>43538</v></c><c r=\"B1\" s=\"2\"><v>43538.75</v></c><c r=\"C1\" s=\"0\"><v>43538</v></c></row>"
            << "" << dateStyles << QStringList{"1: 15.03.2023|15.03.2023 18:00:00|43538"};
        QTest::newRow("1900 system")
            << "" << tr << "" << "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45000</v></c><c r=\"B1\" s=\"1\"><v>59</v></c><c r=\"C1\" s=\"1\"><v>61</v></c></row>"
            << "" << dateStyles << QStringList{"1: 15.03.2023|28.02.1900|01.03.1900"};
        QTest::newRow("strict namespace, prefixed elements")
            << "x:" << strict << "<x:bookViews><x:workbookView activeTab=\"0\"/></x:bookViews>"
            << "<x:row r=\"3\"><x:c r=\"B3\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"C3\" t=\"d\"><x:v>2023-03-15T00:00:00</x:v></x:c></x:row>"
            << "<x:si><x:t>ș</x:t></x:si>" << "" << QStringList{"3: ~|ș|15.03.2023"};
        QTest::newRow("entities, CDATA, blanks only, line ends")
            << "" << tr << ""
            << "<row r=\"1\"><c t=\"inlineStr\"><is><t>a &amp; b &lt;c&gt; &#x219;&#537; &quot;&apos;</t></is></c>"
               "<c t=\"inlineStr\"><is><t><![CDATA[x<y]]></t></is></c><c t=\"inlineStr\"><is><t xml:space=\"preserve\">   </t></is></c>"
               "<c t=\"inlineStr\"><is><t>a&#13;&#10;b</t></is></c><c t=\"inlineStr\"><is><t>l1\r\nl2</t></is></c></row>"
            << "" << "" << QStringList{"1: a & b <c> șș \"'|x<y|   |a\r\nb|l1\nl2"};
        QTest::newRow("empty rows, rows without r, blanks in end tags")
            << "" << tr << ""
            << "<row r=\"1\"/><row r=\"2\"></row><row><c t=\"inlineStr\"><is><t>x</t></is></c></row>"
               "<row r=\"5\" spans=\"1:2\"><c r=\"B5\"><v>1</v></c></row ><row r=\"7\"><c r=\"A7\"/><c r=\"B7\" s=\"0\"></c></row>"
               "<row><c t=\"inlineStr\"><is><t>y</t></is></c></row>"
            << "" << "" << QStringList{"3: x", "5: ~|1", "8: y"};
        QTest::newRow("a row's end tag inside CDATA, a comment and an instruction")
            << "" << tr << ""
            << "<row r=\"1\"><c t=\"inlineStr\"><is><t><![CDATA[a</row>b]]></t></is></c></row><!-- </row> --><?pi </row>?>"
               "<row r=\"2\"><c t=\"inlineStr\"><is><t>c</t></is></c></row>"
            << "" << "" << QStringList{"1: a</row>b", "2: c"};
        // other writers store numbers as they like: taken as stored only when that is how they show
        QTest::newRow("numbers as stored by other writers")
            << "" << tr << ""
            << "<row r=\"1\"><c><v>0012</v></c><c><v>1.50</v></c><c><v>-0</v></c><c><v>12.0</v></c><c><v>1E-7</v></c>"
               "<c><v>1234567890123456</v></c><c><v>123456789012345</v></c><c><v>-0.000125</v></c><c><v> 7</v></c>"
               "<c><v>0.1234567890123456</v></c><c><v>0.000123456789012345</v></c><c><v>+5</v></c><c><v>5.</v></c></row>"
            << "" << ""
            << QStringList{"1: 12|1.5|0|12|0.0000001|1234567890123460|123456789012345|-0.000125|7|0.123456789012346|"
                           "0.000123456789012345|+5|5"};
        QTest::newRow("dates and times stored as ISO text follow their format")
            << "" << tr << ""
            << "<row r=\"1\"><c r=\"A1\" t=\"d\" s=\"1\"><v>12:30:00</v></c><c t=\"d\" s=\"2\"><v>1900-01-01T12:00:00</v></c>"
               "<c t=\"d\" s=\"3\"><v>2023-03-15T08:45:00</v></c><c t=\"d\" s=\"4\"><v>T07:05:09</v></c>"
               "<c t=\"d\"><v>12:30:00</v></c><c t=\"d\"><v>2023-03-15T08:45:00Z</v></c><c t=\"d\" s=\"4\"><v>1850-06-01T10:00:00</v></c>"
               "<c t=\"d\" s=\"3\"><v>1900-02-28</v></c><c t=\"d\" s=\"3\"><v>nu e data</v></c></row>"
            << ""
            << "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm\"/><numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/>"
               "<numFmt numFmtId=\"166\" formatCode=\"dd.mm.yyyy\"/><numFmt numFmtId=\"167\" formatCode=\"hh:mm:ss\"/></numFmts>"
               "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs>"
            << QStringList{"1: 12:30|36:00|15.03.2023|07:05:09|12:30:00|15.03.2023 08:45:00|10:00:00|28.02.1900|nu e data"};
        QTest::newRow("prefixed transitional") << "x:" << tr << "" << "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>ş</x:t></x:is></x:c></x:row>"
                                               << "" << "" << QStringList{"1: ş"};
    }
    void handMadeParts() {
        QFETCH(QString, prefix);
        QFETCH(QString, ns);
        QFETCH(QString, workbookExtra);
        QFETCH(QString, sheetData);
        QFETCH(QString, sharedStrings);
        QFETCH(QString, styles);
        QFETCH(QStringList, expected);
        HandMadeXlsx x;
        x.prefix = prefix;
        x.ns = ns;
        x.workbookExtra = workbookExtra;
        x.sheetData = {sheetData};
        x.sharedStrings = sharedStrings;
        x.styles = styles;
        const QString f = path("hand.xlsx");
        x.write(f);
        QCOMPARE(rowsOf(f), expected);
    }

    // The active tab is the sheet the workbook opens on; libxlsxwriter's and a hand-made one.
    void activeSheet() {
        fltest::writeXlsx(path("active.xlsx"), {{"Unu", {{"1"}}}, {"Doi", {{"2"}}}, {"Trei", {{"3"}}}}, false, 1);
        Workbook wb(path("active.xlsx"));
        QCOMPARE(wb.activeSheet(), 1);
        QCOMPARE(rowsOf(wb, wb.activeSheet()), QStringList{"1: 2"});
        HandMadeXlsx x;
        x.sheetNames = {"A", "B"};
        x.sheetData = {"<row><c t=\"inlineStr\"><is><t>a</t></is></c></row>", "<row><c t=\"inlineStr\"><is><t>b</t></is></c></row>"};
        x.workbookExtra = "<bookViews><workbookView activeTab=\"1\"/></bookViews>";
        x.write(path("active2.xlsx"));
        QCOMPARE(rowsOf(path("active2.xlsx")), QStringList{"1: b"});
        // libxlsxwriter in constant-memory mode writes inline strings: the same rows come back
        fltest::writeXlsx(path("cm.xlsx"), {{"Foaie1", {{"0012", 12.0, QVariant(), "ş"}}}}, true);
        QCOMPARE(rowsOf(path("cm.xlsx")), QStringList{"1: 0012|12|~|ş"});
    }

    // ---- .xls written by another program (python3-xlwt) ----

    // One table of cells written by xlwt and by libxlsxwriter: both read the same, through the
    // cell's own number format.
    void xlsLikeXlsx_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QList<XlsCase>& cases = xlsCases();
        fltest::SheetRows rows;
        for (const XlsCase& c : cases)
            rows << QVariantList{c.name, c.format.isEmpty() ? c.value : fltest::formatted(c.value.toDouble(), c.format)};
        fltest::writeXls(path("cases.xls"), {{"Foaie1", rows}});
        writeFormattedXlsx(path("cases.xlsx"), cases);
        for (const XlsCase& c : cases)
            for (const char* kind : {"xls", "xlsx"})
                QTest::addRow("%s %s", kind, qPrintable(c.name)) << path(QStringLiteral("cases.") + kind) << c.name << c.expected;
    }
    void xlsLikeXlsx() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(valueOf(file, name), expected);
    }

    // The sheet the workbook opens on is the one read, wherever it stands.
    void xlsActiveSheet() {
        const QList<fltest::SheetSpec> sheets{{"Unu", {{"unu"}}}, {"Doi", {{"doi"}}}, {"Trei", {{"trei"}}}};
        const QStringList first{"1: unu", "1: doi", "1: trei"};
        for (int active = 0; active < sheets.size(); ++active) {
            const QString f = path(QStringLiteral("active%1.xls").arg(active));
            fltest::writeXls(f, sheets, active);
            Workbook wb(f);
            QCOMPARE(wb.kind(), Workbook::Kind::Xls);
            QCOMPARE(wb.sheetNames(), (QStringList{"Unu", "Doi", "Trei"}));
            QCOMPARE(wb.activeSheet(), active);
            QCOMPARE(rowsOf(f), QStringList{first[active]});
            // an import window lets events run while it shows the rows: the reader's end is seen there
            QStringList shown;
            wb.readSheet(active, [&](int, const QStringList& cells) {
                QThread::msleep(300);
                QCoreApplication::processEvents();
                shown << cells;
                return true;
            });
            QCOMPARE(shown, QStringList{first[active].mid(3)});
        }
    }

    // Shared strings that run over many continuation records, texts cut by them (one byte or two
    // a character on either side of the cut), and a stop asked for part way.
    void xlsLongTexts() {
        fltest::SheetRows rows;
        QStringList expected;
        const QString longMixed = QString(9000, QChar(u'a')) + QString(9000, QChar(u'ț')) + QStringLiteral("sfârșit");
        const QString longPlain = QString(20000, QChar(u'x'));
        rows << QVariantList{longMixed, longPlain};
        for (int i = 0; i < 4000; ++i) rows << QVariantList{QStringLiteral("rand %1 %2").arg(i).arg(i % 2 ? "ţ" : "t")};
        fltest::writeXls(path("long.xls"), {{"Foaie1", rows}});
        Workbook wb(path("long.xls"));
        QList<QStringList> read;
        wb.readSheet(0, [&](int n, const QStringList& cells) {
            read << cells;
            return n < 3000;
        });
        QCOMPARE(read.size(), 3000);
        QCOMPARE(read[0], (QStringList{longMixed, longPlain}));
        for (int i = 1; i < read.size(); ++i) QCOMPARE(read[i], QStringList{rows[i].first().toString()});
    }

    // A workbook stream under 4,096 bytes kept in the compound file's mini stream, as a writer
    // that does not pad it keeps it, in a compound file made here: xlwt's own records, and the
    // records of Excel 95 with texts in the workbook's code page.
    void xlsInMiniStream_data() {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("sheetName");
        QTest::newRow("BIFF8 written by xlwt") << "Workbook" << "Mic";
        QTest::newRow("Excel 95, code page 1250") << "Book" << "Mică";
    }
    void xlsInMiniStream() {
        QFETCH(QString, stream);
        QFETCH(QString, sheetName);
        static const char script[] = R"(
import struct, sys, xlwt
END, FREE, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
def rec(kind, body):
    return struct.pack("<HH", kind, len(body)) + body
if sys.argv[2] == "Workbook":  # xlwt's own records
    book = xlwt.Workbook(encoding="utf-8")
    z = xlwt.easyxf(num_format_str="0000")
    sheet = book.add_sheet("Mic")
    sheet.write(0, 0, "cod"); sheet.write(0, 1, 12, z); sheet.write(1, 0, "ş"); sheet.write(1, 1, True)
    stream = book.get_biff_data()
else:  # Excel 95 records, texts in code page 1250: the sheet named "Mică", its XF 1 in "0000"
    def label(r, c, text):
        raw = text.encode("cp1250")
        return rec(0x0204, struct.pack("<HHHH", r, c, 0, len(raw)) + raw)
    name = "Mică".encode("cp1250")
    xf = lambda fmt: rec(0x00E0, struct.pack("<HH", 0, fmt) + b"\0" * 12)
    head = (rec(0x0809, struct.pack("<HHHH", 0x0500, 0x0005, 0, 0)) + rec(0x0042, struct.pack("<H", 1250)) +
            rec(0x003D, b"\0" * 18) + rec(0x041E, struct.pack("<HB", 164, 4) + b"0000") + xf(0) + xf(164))
    sheets_at = len(head) + 4 + 7 + len(name) + 4
    globals_ = head + rec(0x0085, struct.pack("<IBBB", sheets_at, 0, 0, len(name)) + name) + rec(0x000A, b"")
    assert len(globals_) == sheets_at
    stream = (globals_ + rec(0x0809, struct.pack("<HHHH", 0x0500, 0x0010, 0, 0)) + label(0, 0, "cod") +
              rec(0x0203, struct.pack("<HHHd", 0, 1, 1, 12.0)) + label(1, 0, "ş") +
              rec(0x0205, struct.pack("<HHHBB", 1, 1, 0, 1, 0)) + rec(0x000A, b""))
assert len(stream) < 4096, len(stream)
minis = -(-len(stream) // 64)
container = stream.ljust(-(-minis * 64 // 512) * 512, b"\0")
big = len(container) // 512
fat = [FATSECT, END, END] + [4 + i for i in range(big - 1)] + [END]
fat += [FREE] * (128 - len(fat))
minifat = [i + 1 for i in range(minis - 1)] + [END]
minifat += [FREE] * (128 - len(minifat))
def entry(name, kind, child, start, size):
    raw = name.encode("utf-16-le") + b"\0\0"
    return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1) + struct.pack("<III", NOSTREAM, NOSTREAM, child) +
            b"\0" * 36 + struct.pack("<III", start, size, 0))
dirs = entry("Root Entry", 5, 1, 3, minis * 64) + entry(sys.argv[2], 2, NOSTREAM, 0, len(stream))
dirs = dirs.ljust(512, b"\0")
header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
          struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, END, 0) + struct.pack("<I", 0) + struct.pack("<I", FREE) * 108)
assert len(header) == 512
open(sys.argv[1], "wb").write(header + struct.pack("<128I", *fat) + dirs + struct.pack("<128I", *minifat) + container)
)";
        QProcess python;
        python.start("/usr/bin/python3", {"-c", QString::fromUtf8(script), path("mini.xls"), stream});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        Workbook wb(path("mini.xls"));
        QCOMPARE(wb.sheetNames(), QStringList{sheetName});
        QCOMPARE(rowsOf(wb, 0), (QStringList{"1: cod|0012", "2: ş|TRUE"}));
    }

    // Workbooks LibreOffice and Gnumeric wrote and files made from them by changing a few bytes
    // (fixtures/make_foreign_xls.py tells how each was made), read as Gnumeric shows them (its
    // CSV export, ssconvert -S). LibreOffice's file holds its 9-byte BOOLERR records (typed
    // TRUE/FALSE), a MULRK run over six columns and a shared string with rich-text runs before
    // another; Gnumeric's the texts of formulas (STRING after FORMULA), rich texts in RSTRING
    // records and a directory whose root child is no workbook. LibreOffice's own CSV export shows
    // the same cells but the Booleans, as the numbers it stores (1, 0).
    void xlsOtherWriters_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QString>("active");
        const QStringList all{"Intai", "Coduri", "Ultima"};
        QTest::newRow("LibreOffice 7.4") << "libreoffice.xls" << all << "Intai";
        QTest::newRow("Gnumeric 1.12") << "gnumeric.xls" << all << "Intai";
        QTest::newRow("last sector cut short") << "short-sector.xls" << all << "Intai";
        QTest::newRow("unused record widened") << "wide-record.xls" << all << "Intai";
        QTest::newRow("embedded object's Workbook listed first") << "embedded.xls" << all << "Intai";
        QTest::newRow("chart sheet before the active one") << "chart-first.xls" << QStringList{"Coduri", "Ultima"} << "Coduri";
    }
    void xlsOtherWriters() {
        QFETCH(QString, file);
        QFETCH(QStringList, sheets);
        QFETCH(QString, active);
        const Workbook wb(fixture(file));
        QCOMPARE(wb.kind(), Workbook::Kind::Xls);
        QCOMPARE(wb.sheetNames(), sheets);
        QCOMPARE(wb.activeSheet(), wb.sheetIndex(active));
        QCOMPARE(rowsOf(wb, wb.sheetIndex("Coduri")), (QStringList{
                     "1: cod|adevarat|fals|formula|bogat|dupa",
                     "2: Ştefăneşti ţ|TRUE|FALSE|Preț ţ-10|Preț nou și vechi|după bogat",
                     "3: 10|20|30.5|-40|1.25|600000",
                     "4: Preț nou și vechi|TRUE|şi ăî|7",
                 }));
        QCOMPARE(rowsOf(wb, wb.sheetIndex("Ultima")), QStringList{"1: ultima"});
        if (sheets.contains("Intai")) QCOMPARE(rowsOf(wb, wb.sheetIndex("Intai")), QStringList{"1: prima foaie"});
    }

    // A sheet as large as the format holds, 65,536 rows of 200 numbers, reads whole; rows that
    // all name one long shared string reach the program as one string that their cells share.
    void xlsLargeSheets() {
        QByteArray cells;
        for (int r = 0; r < 65536; ++r) cells += fltest::xls::numbers(r, 200, r);
        fltest::xls::writeFile(path("large.xls"), fltest::xls::compoundFile(fltest::xls::workbookStream({}, cells)));
        cells.clear();
        int rows = 0;
        Workbook(path("large.xls")).readSheet(0, [&](int n, const QStringList& read) {
            if (n != ++rows || read.size() != 200 || read[0] != QString::number(n - 1) || read[199] != QString::number(n + 198))
                throw std::logic_error(qPrintable(QStringLiteral("row %1: %2").arg(n).arg(read.join('|').left(80))));
            return true;
        });
        QCOMPARE(rows, 65536);
        QFile::remove(path("large.xls"));

        const QString longText(32767, QChar(u'x'));
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 256; ++c) cells += fltest::xls::sharedCell(r, c, c % 2);
        fltest::xls::writeFile(path("shared.xls"), fltest::xls::compoundFile(fltest::xls::workbookStream({longText, "scurt"}, cells)));
        QList<QStringList> kept;
        Workbook(path("shared.xls")).readSheet(0, [&](int, const QStringList& read) {
            kept << read;
            return true;
        });
        QCOMPARE(kept.size(), 40);
        for (const QStringList& row : kept) {
            QCOMPARE(row.size(), 256);
            QCOMPARE(row[254], longText);
            QCOMPARE(row[255], "scurt");
            QVERIFY(row[0].constData() == kept[0][254].constData());
        }
    }

    // A sound .xls with one of its records changed: the program survives and names the file.
    void damagedXls_data() {
        QTest::addColumn<int>("mutation");
        for (int i = 0; i < int(std::size(kMutations)); ++i) QTest::newRow(kMutations[i].name) << i;
    }
    void damagedXls() {
        QFETCH(int, mutation);
        const Mutation& m = kMutations[mutation];
        const QString sound = path("sound.xls");
        if (!QFile::exists(sound))
            fltest::writeXls(sound, {{"Foaie1", {{"cod", "pret"}, {"P-1", 0.1 + 0.2}, {"P-2", fltest::formatted(12, "0000")}}},
                                     {"Foaie2", {{"doi", true}}}});
        QFile in(sound);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        QVERIFY2(m.change(bytes), "the record to change is not in the file");
        const QString f = path(QStringLiteral("damaged%1.xls").arg(mutation));
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QStringList read;
        try {
            const Workbook wb(f);
            for (int i = 0; i < wb.sheetNames().size(); ++i) read << wb.sheetNames()[i] + ":" << rowsOf(wb, i);
        } catch (const fl::WorkbookError& e) {
            QVERIFY2(!m.reads, qPrintable(e.message()));
            QCOMPARE(e.message(), m.encrypted ? WorkbookError::encryptedMessage(f) : WorkbookError::unreadableMessage(f));
            return;
        }
        QCOMPARE(read.join(" / "), QString::fromUtf8(m.reads ? m.reads : "(refused)"));
    }

    // The log tells why the reader gave no answer: the file refused as damaged, the reader
    // crashed, or it ran out of time; the operator reads the one message.
    void xlsReaderEnds_data() {
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("logged");
        QTest::newRow("refused") << 0 << "refused the file as damaged: column";
        QTest::newRow("crashed") << int(SIGSEGV) << "crashed (signal 11)";
        QTest::newRow("out of processor time") << int(SIGXCPU) << "timed out: stopped at its processor time limit";
    }
    void xlsReaderEnds() {
        QFETCH(int, sent);
        QFETCH(QString, logged);
        QByteArray cells;
        for (int r = 0; r < 20000; ++r) cells += fltest::xls::numbers(r, sent ? 200 : 300, r);
        const QString f = path("ends.xls");
        fltest::xls::writeFile(f, fltest::xls::compoundFile(fltest::xls::workbookStream({}, cells)));
        fltest::loggedMessages().clear();
        qInstallMessageHandler(fltest::keepLogLine);
        try {
            Workbook(f).readSheet(0, [&](int n, const QStringList&) {
                if (n == 1 && sent) {
                    // this test's own child: the reader, whose parent it is
                    for (const QFileInfo& proc : QDir("/proc").entryInfoList(QDir::Dirs)) {
                        QFile stat(proc.filePath() + "/stat");
                        if (!stat.open(QIODevice::ReadOnly)) continue;
                        const QByteArray line = stat.readAll();
                        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
                        if (fields.value(1).toInt() == getpid() && line.contains("(fundarelista-xl")) kill(proc.fileName().toInt(), sent);
                    }
                }
                return true;
            });
            qInstallMessageHandler(nullptr);
            QFAIL("read");
        } catch (const fl::WorkbookError& e) {
            qInstallMessageHandler(nullptr);
            QCOMPARE(e.message(), WorkbookError::unreadableMessage(f));
        }
        QVERIFY2(fltest::loggedMessages().join('\n').contains(logged), qPrintable(fltest::loggedMessages().join('\n')));
    }

    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("text") << QByteArray("articol;pret\nx;1\n") << "" << false;
        QTest::newRow("empty") << QByteArray() << "" << false;
        QTest::newRow("corrupt zip") << QByteArray("PK\x03\x04 this is not a zip at all", 32) << "" << false;
        QTest::newRow("ole without a workbook") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0') << "" << false;
        QTest::newRow("encrypted xlsx") << QByteArray() << "password.xlsx" << true;
    }
    void unreadableFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, fixtureName);
        QFETCH(bool, encrypted);
        QString f = fixtureName.isEmpty() ? path("bad.xlsx") : fixture(fixtureName);
        if (fixtureName.isEmpty()) {
            QFile out(f);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        try {
            Workbook wb(f);
            QFAIL("opened");
        } catch (const fl::WorkbookError& e) {
            QCOMPARE(e.message(), encrypted ? WorkbookError::encryptedMessage(f) : WorkbookError::unreadableMessage(f));
            QVERIFY(e.message().startsWith("Fisierul \""));
            QCOMPARE(e.message().endsWith("Salvati-l fara parola si importati-l din nou."), encrypted);
        }
    }

    // A zip that is a workbook up to a damaged sheet part fails when the sheet is read, whether
    // the damage is in its first rows, deep in a sheet read in many runs, or past its rows.
    void damagedSheet_data() {
        QTest::addColumn<QString>("sheetData");
        QString many;
        for (int i = 1; i <= 30000; ++i) many += QStringLiteral("<row r=\"%1\"><c><v>%1</v></c></row>").arg(i);
        QTest::newRow("last row cut short") << "<row><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c><v>3";  // closed by part() wrongly
        QTest::newRow("tags crossed deep in the sheet") << many + "<row><c><v>1</c></row>" + many;
        QTest::newRow("not closed after the rows") << "<row><c><v>1</v></c></row></sheetData><oops>";
        QTest::newRow("cell past the last column") << "<row><c r=\"XFE1\"><v>1</v></c></row>";
        QTest::newRow("cell reference overflowing") << "<row><c r=\"ZZZZZZZZZZZZZ1\"><v>1</v></c></row>";
        QTest::newRow("row past the last one") << "<row><c><v>1</v></c></row><row r=\"1048577\"><c><v>1048577</v></c></row>";
        QTest::newRow("row number overflowing") << "<row r=\"99999999999999999999\"><c><v>1</v></c></row>";
        QTest::newRow("row number 0") << "<row r=\"0\"><c><v>0</v></c></row>";
    }
    void damagedSheet() {
        QFETCH(QString, sheetData);
        HandMadeXlsx x;
        x.sheetData = {sheetData};
        x.write(path("damaged.xlsx"));
        Workbook wb(path("damaged.xlsx"));
        int last = 0;
        QVERIFY_THROWS_EXCEPTION(fl::WorkbookError, wb.readSheet(0, [&](int n, const QStringList& cells) {
            if (n != last + 1 || cells.value(0) != QString::number(n)) throw std::logic_error("rows out of order");
            last = n;
            return true;
        }));
        QVERIFY(last <= 30000);
    }

    // Damaged compressed bytes deep in a large sheet part are found while the sheet is read.
    void damagedCompressedSheet() {
        HandMadeXlsx x;
        QString rows;
        for (int i = 1; i <= 30000; ++i) rows += QStringLiteral("<row r=\"%1\"><c><v>%2</v></c></row>").arg(i).arg(i * 7919 % 100003);
        x.sheetData = {rows};
        x.write(path("inflate.xlsx"));
        QFile f(path("inflate.xlsx"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 100000);
        f.seek(f.size() / 2);
        f.write(QByteArray(64, '\xff'));
        f.close();
        Workbook wb(path("inflate.xlsx"));
        int count = 0;
        QVERIFY_THROWS_EXCEPTION(fl::WorkbookError, wb.readSheet(0, [&](int, const QStringList&) { return ++count > 0; }));
        QVERIFY(count < 30000);
    }

    // Sheets and shared strings far larger than one run of rows read whole and in order, a cell
    // longer than a run included; the reader stops when asked.
    void largeSheets() {
        fltest::SheetRows rows;
        for (int i = 1; i <= 30000; ++i)
            rows << QVariantList{QStringLiteral("șir %1").arg(i), i / 100.0, QVariant(), QStringLiteral("%1").arg(i, 6, 10, QChar('0'))};
        const auto expected = [](int i) {
            return QStringLiteral("%1: șir %1|%2|~|%3").arg(i).arg(fl::NumberFormat::numberText(i / 100.0)).arg(i, 6, 10, QChar('0'));
        };
        for (const bool constantMemory : {false, true}) {
            fltest::writeXlsx(path("large.xlsx"), {{"Foaie1", rows}}, constantMemory);
            const QStringList read = rowsOf(path("large.xlsx"));
            QCOMPARE(read.size(), 30000);
            for (int i = 1; i <= 30000; ++i)
                if (read[i - 1] != expected(i)) QFAIL(qPrintable(read[i - 1] + " != " + expected(i)));
        }

        HandMadeXlsx x;
        x.prefix = "x:";
        x.sharedStrings = "<x:si><x:t>comun</x:t></x:si>";
        QString data;
        const QString huge(400000, QChar(0x219));
        for (int i = 1; i <= 20000; ++i) {
            data += QStringLiteral("<x:row r=\"%1\"><x:c r=\"B%1\" t=\"inlineStr\"><x:is><x:t>%2</x:t></x:is></x:c>"
                                   "<x:c t=\"s\"><x:v>0</x:v></x:c></x:row>")
                        .arg(i)
                        .arg(i == 12345 ? huge : QString::number(i));
        }
        x.sheetData = {data};
        x.write(path("prefixed.xlsx"));
        Workbook wb(path("prefixed.xlsx"));
        int count = 0;
        wb.readSheet(0, [&](int n, const QStringList& cells) {
            ++count;
            if (n != count || cells != QStringList{QString(), n == 12345 ? huge : QString::number(n), "comun"})
                throw std::logic_error(qPrintable(QStringLiteral("row %1").arg(n)));
            return n < 15000;
        });
        QCOMPARE(count, 15000);
    }

    // Number formats another writer wrote, a currency's or a locale's among them, read as the
    // sheet shows them.
    void otherWriterFormats_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        for (int i = 0; i < int(std::size(kFormats)); ++i)
            QTest::addRow("%s", kFormats[i].code) << i + 1 << QString::fromUtf8(kFormats[i].expected);
    }
    void otherWriterFormats() {
        QFETCH(int, row);
        QFETCH(QString, expected);
        const QString file = path("formats.xlsx");
        if (!QFile::exists(file)) {
            QJsonArray cases;
            for (const auto& f : kFormats) cases.append(QJsonArray{QString::fromUtf8(f.code), f.value});
            const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});  // Debian's, with its python3-xlsxwriter
            QVERIFY(!python.isEmpty());
            QProcess p;
            p.start(python, {"-c",
                             "import json, sys, xlsxwriter\n"
                             "book = xlsxwriter.Workbook(sys.argv[1])\n"
                             "sheet = book.add_worksheet('Foaie1')\n"
                             "for i, (code, value) in enumerate(json.loads(sys.argv[2])):\n"
                             "    sheet.write_string(i, 0, code)\n"
                             "    sheet.write_number(i, 1, value, book.add_format({'num_format': code}))\n"
                             "book.close()\n",
                             file, QString::fromUtf8(QJsonDocument(cases).toJson(QJsonDocument::Compact))});
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitCode() == 0 && QFile::exists(file), p.readAllStandardError().constData());
        }
        Workbook wb(file);
        QString got = QStringLiteral("<missing>");
        wb.readSheet(0, [&](int n, const QStringList& cells) {
            if (n == row) got = cells.value(1);
            return n < row;
        });
        QCOMPARE(got, expected);
    }

    // Workbooks LibreOffice and Gnumeric saved (fixtures/make_office.sh tells how, from
    // fixtures/office.fods), each beside what its program shows of it, exported by that program
    // as CSV (<file>.<sheet>.csv). Codes, bar codes, texts, times and elapsed times read as the
    // program shows them; prices, dates and Booleans by this reader's own rules (a plain number,
    // dd.mm.yyyy, TRUE / FALSE), where the programs show them in their locale.
    void otherPrograms_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("booleans");
        // headless LibreOffice saves no view: its own .xlsx opens on the first sheet
        QTest::newRow("LibreOffice xlsx") << "office-lo.xlsx" << 0 << true;
        QTest::newRow("LibreOffice xls") << "office-lo.xls" << 1 << false;
        QTest::newRow("Gnumeric xlsx") << "office-gnumeric.xlsx" << 1 << false;
        QTest::newRow("Gnumeric xls") << "office-gnumeric.xls" << 1 << false;
    }
    void otherPrograms() {
        QFETCH(QString, file);
        QFETCH(int, active);
        QFETCH(bool, booleans);
        const QString codes[] = {"2: 0012|Pâine și țuică|0594123456789|0012", "3: 0007|ĂÂÎȘȚ ăâîșț|5941234567890|007"};
        const QList<QStringList> expected{
            {"1: cod|denumire|cod de bare|cod text|activ", codes[0] + (booleans ? "|TRUE" : ""),
             codes[1] + (booleans ? "|FALSE" : ""), "4: 12345|Mere, pere; \"prune\"|0000000000012"},
            {"1: cod|pret lei|pret euro|data|data si ora|ora|durata|durata cu secunde|diferenta",
             "2: 0012|1234.5|9.99|15.03.2023|15.03.2023 18:00:00|12:30|36:00|49:05:07|-5.25",
             "3: 0345|0.5|1500|31.12.1999|29.02.2024 07:05:00|07:05|0:30|100:00:00|3"},
        };
        // the columns read as the program shows them
        const QStringList asShown{"cod", "denumire", "cod de bare", "cod text", "ora", "durata", "durata cu secunde"};
        const Workbook wb(fixture(file));
        QCOMPARE(wb.sheetNames(), (QStringList{"Coduri", "Preturi"}));
        QCOMPARE(wb.activeSheet(), active);
        for (int sheet = 0; sheet < 2; ++sheet) {
            QCOMPARE(rowsOf(wb, sheet), expected[sheet]);
            QFile csv(fixture(QStringLiteral("%1.%2.csv").arg(file, wb.sheetNames()[sheet])));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QList<QStringList> shown = fl::WorkbookCells::csvRecords(QString::fromUtf8(csv.readAll()), QLatin1Char(','));
            QList<QStringList> read;
            wb.readSheet(sheet, [&](int, const QStringList& cells) {
                read << cells;
                return true;
            });
            QCOMPARE(read.size(), shown.size());
            int compared = 0;
            for (int r = 0; r < read.size(); ++r)
                for (int c = 0; c < shown[r].size(); ++c)
                    if (asShown.contains(shown[0].value(c))) {
                        QCOMPARE(read[r].value(c), shown[r][c]);
                        ++compared;
                    }
            QVERIFY(compared >= 8);
        }
    }

    // Formats set on a whole column (<col style>) or on a row (<row s customFormat>) hold for
    // the cells without a style of their own; a cell's own style, even s="0", wins over its row's,
    // a row's over its column's. The files' writers and what they show: columns-gnumeric.xlsx is
    // ssconvert's of fixtures/columns.gnumeric, columns-openpyxl.xlsx openpyxl's
    // (fixtures/make_shown.sh), each beside its writer's CSV; the hand-made one as LibreOffice 7.4
    // shows it. (In .xls every cell names its own format, Gnumeric's and LibreOffice's alike.)
    void columnAndRowFormats_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Gnumeric") << "columns-gnumeric.xlsx"
                                  << QStringList{"1: cod|cod de bare|data|pret", "2: 0012|0594123456789|15.03.2023|12.5",
                                                 "3: 0007|5941234567890|31.12.2023|3", "4: 000345|000042|045000|000009"};
        QTest::newRow("openpyxl") << "columns-openpyxl.xlsx"
                                  << QStringList{"1: cod|cod de bare|data|pret", "2: 0012|0594123456789|15.03.2023|12.5",
                                                 "3: 0007|5941234567890|31.12.2023|3", "4: 000345|000042|045000|000009",
                                                 "5: 0008|0000000000009|15.03.2023|4"};
        QTest::newRow("own style over row over column") << "" << QStringList{"1: 0012|12", "2: 000012|12|15.03.2023|000012", "3: 0012|~|~|12"};
    }
    void columnAndRowFormats() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        if (file.isEmpty()) {
            HandMadeXlsx x;
            x.beforeSheetData = "<cols><col min=\"1\" max=\"3\" width=\"10\" style=\"1\"/></cols>";
            x.sheetData = {"<row r=\"1\"><c r=\"A1\"><v>12</v></c><c r=\"B1\" s=\"0\"><v>12</v></c></row>"
                           "<row r=\"2\" s=\"2\" customFormat=\"1\"><c r=\"A2\"><v>12</v></c><c r=\"B2\" s=\"0\"><v>12</v></c>"
                           "<c r=\"C2\" s=\"3\"><v>45000</v></c><c r=\"D2\"><v>12</v></c></row>"
                           // a row's style without customFormat is no format of the row's
                           "<row r=\"3\" s=\"2\"><c r=\"A3\"><v>12</v></c><c r=\"D3\"><v>12</v></c></row>"};
            x.styles = "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"0000\"/><numFmt numFmtId=\"165\" formatCode=\"000000\"/>"
                       "<numFmt numFmtId=\"166\" formatCode=\"dd.mm.yyyy\"/></numFmts>"
                       "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
            file = path("styled.xlsx");
            x.write(file);
        } else {
            QCOMPARE(shownRows(fixture(file + ".Coduri.csv"), {"cod", "cod de bare", "data"}),
                     rowsAs(expected, {0, 1, 2}));
            file = fixture(file);
        }
        QCOMPARE(rowsOf(file), expected);
    }

    // A number in a format whose integer part ends in two or more 0 placeholders reads as its
    // writer shows it, its literal text and escapes kept, padding and trailing blanks left out,
    // in .xlsx and .xls alike: padding-openpyxl.xlsx written by openpyxl, padding-lo.xls
    // LibreOffice's .xls of it (fixtures/make_shown.sh), each beside LibreOffice's CSV.
    void zeroPaddingFormats_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        const char* const cases[][2] = {
            {"0000_ ", "0012"},           {"0000_);(0000)", "0012"},   {"(0000) for a negative", "(0012)"},
            {"#0000", "0012"},            {"\"RO\"0000", "RO0012"},    {"00000\\-000", "00000-012"},
            {"0000 ", "0012"},            {"00000-0000", "00000-0012"}, {"000-00-0000", "000-00-0012"},
            {"000-00-0000 full", "123-45-6789"}, {"#0000 rounded", "0013"}, {"\"RO\"0000 negative", "-RO0012"},
            {"00.00", "01.50"},
        };
        for (int i = 0; i < int(std::size(cases)); ++i) QTest::newRow(cases[i][0]) << i + 2 << QString::fromUtf8(cases[i][1]);
    }
    void zeroPaddingFormats() {
        QFETCH(int, row);
        QFETCH(QString, expected);
        for (const QString file : {"padding-openpyxl.xlsx", "padding-lo.xls"}) {
            const QStringList shown = shownRows(fixture(file + ".Coduri.csv"), {"valoare"});
            QCOMPARE(shown.value(row - 1).trimmed(), QStringLiteral("%1: %2").arg(row).arg(expected));
            Workbook wb(fixture(file));
            QString got = QStringLiteral("<missing>");
            wb.readSheet(0, [&](int n, const QStringList& cells) {
                if (n == row) got = cells.value(1);
                return n < row;
            });
            QVERIFY2(got == expected, qPrintable(file + ": " + got));
        }
    }

    // A formula saved without its result (openpyxl stores none) is refused in words naming the
    // sheet and its first such cell: formulas-openpyxl.xlsx, written by openpyxl
    // (fixtures/make_openpyxl.py), and the same cell hand-made with no <v> at all.
    void formulaWithoutResult_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::newRow("openpyxl: empty <v>") << "formulas-openpyxl.xlsx" << "Preturi" << 2 << 2 << "C2";
        QTest::newRow("no <v>") << "" << "Foaie1" << 27 << 7 << "AB7";
    }
    void formulaWithoutResult() {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, cell);
        if (file.isEmpty()) {
            HandMadeXlsx x;
            x.sheetData = {"<row r=\"7\"><c r=\"A7\"><v>5</v></c><c r=\"AB7\" t=\"str\"><f>A7&amp;\"x\"</f></c></row>"};
            file = path("noresult.xlsx");
            x.write(file);
        } else {
            file = fixture(file);
        }
        const Workbook wb(file);
        try {
            rowsOf(wb, wb.activeSheet());
            QFAIL("read");
        } catch (const WorkbookError& e) {
            QCOMPARE(e.message(), WorkbookError::formulaWithoutResultMessage(file, sheet, column, row));
            QVERIFY(e.message().contains("\"" + sheet + "\", celula " + cell + ",") && e.message().contains("salvati-l"));
        }
    }

    // Chart sheets are no sheets to import: chart-openpyxl.xlsx (fixtures/make_openpyxl.py) opens
    // on its chart, before two worksheets; the first worksheet is read.
    void chartTabs() {
        const Workbook wb(fixture("chart-openpyxl.xlsx"));
        QCOMPARE(wb.sheetNames(), (QStringList{"Preturi", "Coduri"}));
        QCOMPARE(wb.activeSheet(), 0);
        QCOMPARE(rowsOf(wb, wb.activeSheet()), (QStringList{"1: cod|pret", "2: 0012|5"}));
        QCOMPARE(rowsOf(wb, 1), (QStringList{"1: cod"}));
    }

    // A comparison's result that LibreOffice stores as a number in a format of its Boolean words
    // ("ADEVĂRAT";"ADEVĂRAT";"FALS", and "TRUE";"TRUE";"FALSE" in English) reads TRUE / FALSE, as a
    // typed Boolean does: boolean-lo.xlsx and .xls, LibreOffice's of fixtures/boolean.fods
    // (fixtures/make_shown.sh). LibreOffice shows them in the format's words.
    void booleanFormats_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "boolean-lo.xlsx";
        QTest::newRow("xls") << "boolean-lo.xls";
    }
    void booleanFormats() {
        QFETCH(QString, file);
        const QStringList expected{"1: pret|scump|ieftin", "2: 150|TRUE|FALSE", "3: 50|FALSE|TRUE"};
        QStringList shown = shownRows(fixture(file + ".Preturi.csv"), {"pret", "scump", "ieftin"});
        shown.replaceInStrings(QString::fromUtf8("ADEVĂRAT"), "TRUE").replaceInStrings("FALS|", "FALSE|");
        QCOMPARE(shown, expected);
        QCOMPARE(rowsOf(fixture(file)), expected);
    }

    // What the .xls side refuses, the .xlsx side refuses too: rows repeated or going back, and a
    // cell naming a shared string the workbook does not hold; the rows before are handed on.
    void xlsxStructureRefused_data() {
        QTest::addColumn<QString>("sheetData");
        QTest::addColumn<QString>("sharedStrings");
        QTest::addColumn<QStringList>("handedOn");
        QTest::newRow("row repeated") << "<row r=\"1\"><c><v>1</v></c></row><row r=\"1\"><c><v>2</v></c></row>" << ""
                                      << QStringList{"1: 1"};
        QTest::newRow("rows 5, 3, 3, 1")
            << "<row r=\"5\"><c><v>5</v></c></row><row r=\"3\"><c><v>3</v></c></row><row r=\"3\"><c><v>3</v></c></row>"
               "<row r=\"1\"><c><v>1</v></c></row>"
            << "" << QStringList{"5: 5"};
        QTest::newRow("empty row repeated") << "<row r=\"2\"/><row r=\"2\"><c><v>2</v></c></row>" << "" << QStringList{};
        QTest::newRow("row without r after a later one")
            << "<row r=\"3\"><c><v>3</v></c></row><row><c><v>4</v></c></row><row r=\"4\"><c><v>4</v></c></row>" << ""
            << QStringList{"3: 3", "4: 4"};
        QTest::newRow("shared string past the end")
            << "<row r=\"1\"><c t=\"s\"><v>0</v></c></row><row r=\"2\"><c t=\"s\"><v>1</v></c></row>"
            << "<si><t>a</t></si>" << QStringList{"1: a"};
        QTest::newRow("no shared-strings part") << "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>" << "" << QStringList{};
        QTest::newRow("shared string index not a number")
            << "<row r=\"1\"><c t=\"s\"><v>a</v></c></row>" << "<si><t>a</t></si>" << QStringList{};
    }
    void xlsxStructureRefused() {
        QFETCH(QString, sheetData);
        QFETCH(QString, sharedStrings);
        QFETCH(QStringList, handedOn);
        HandMadeXlsx x;
        x.sheetData = {sheetData};
        x.sharedStrings = sharedStrings;
        const QString f = path("structure.xlsx");
        x.write(f);
        const Workbook wb(f);
        QStringList handed;
        try {
            wb.readSheet(0, [&](int n, const QStringList& cells) {
                handed << QStringLiteral("%1: %2").arg(n).arg(cells.join(QLatin1Char('|')));
                return true;
            });
            QFAIL(qPrintable("read: " + handed.join(" / ")));
        } catch (const fl::WorkbookError& e) {
            QCOMPARE(e.message(), WorkbookError::unreadableMessage(f));
        }
        QCOMPARE(handed, handedOn);
    }

    // A bomb followed in its part by incompressible padding, so that the part as a whole inflates
    // less than 200 times: refused from the bytes read so far, long before its gigabyte.
    void paddedBomb() {
        HandMadeXlsx x;
        QList<fltest::RepeatedPart> parts;
        for (const auto& [name, bytes] : x.parts())
            if (name != "xl/worksheets/sheet1.xml") parts << fltest::RepeatedPart{name, bytes, {}, {}, 0};
        const QByteArray whole = x.part("worksheet", "<sheetData>@@</sheetData><!--##-->");
        const qsizetype rows = whole.indexOf("@@"), padding = whole.indexOf("##");
        QByteArray noise(12 << 20, '\0');
        const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        quint32 seed = 12345;
        for (char& c : noise) {
            seed = seed * 1664525u + 1013904223u;
            c = letters[(seed >> 24) % 62];
        }
        const QByteArray row = "<row><c><v>1</v></c></row>" + QByteArray(1000, ' ');
        parts << fltest::RepeatedPart{"xl/worksheets/sheet1.xml", whole.left(rows), row, whole.mid(rows + 2, padding - rows - 2) + noise + whole.mid(padding + 2), 1000000};
        const QString f = path("padded.xlsx");
        fltest::writeRepeatedZip(f, parts);
        const qint64 size = QFileInfo(f).size();
        QVERIFY2(qint64(row.size()) * 1000000 / size < 200, qPrintable(QString::number(size)));
        QCOMPARE(readInChild(f, qint64(512) << 20).value(0), "error: " + WorkbookError::unreadableMessage(f));
    }

    // Small files that inflate to gigabytes end with the reader's message within the memory a
    // program has to spare, each refused by its own limit or by its inflate ratio. `body` is the
    // content of the part's root, the repeated text standing at "@@".
    void hostileWorkbooks_data() {
        QTest::addColumn<QString>("partName");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("middle");
        QTest::addColumn<qint64>("times");
        const QString sheet = "xl/worksheets/sheet1.xml";
        const QByteArray kb(1024, 'a');
        QTest::newRow("rows past row 1048576, without r")
            << sheet << "worksheet" << "<sheetData>@@</sheetData>" << QByteArray("<row><c><v>1</v></c></row>") << qint64(2000000);
        QTest::newRow("self-closed rows past row 1048576")
            << sheet << "worksheet" << "<sheetData>@@</sheetData>" << QByteArray("<row/>") << qint64(400000000);
        QTest::newRow("one huge row") << sheet << "worksheet" << "<sheetData><row r=\"1\">@@</row></sheetData>"
                                      << QByteArray("<c r=\"A1\"><v>1</v></c>") << qint64(150000000);
        QTest::newRow("one huge cell") << sheet << "worksheet"
                                       << "<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>@@</t></is></c></row></sheetData>"
                                       << kb << qint64(3000000);
        QTest::newRow("data after the rows")
            << sheet << "worksheet" << "<sheetData><row r=\"1\"><c><v>1</v></c></row></sheetData><mergeCells>@@</mergeCells>"
            << QByteArray("<mergeCell ref=\"A1:B2\"/>") << qint64(40000000);
        QTest::newRow("data before the rows") << sheet << "worksheet" << "<cols>@@</cols><sheetData><row r=\"1\"><c><v>1</v></c></row></sheetData>"
                                              << QByteArray("<col min=\"1\" max=\"1\" width=\"9\"/>") << qint64(100000000);
        QTest::newRow("a huge shared-strings part")
            << "xl/sharedStrings.xml" << "sst" << "@@" << QByteArray("<si><t>a</t></si>") << qint64(200000000);
        QTest::newRow("one huge shared string") << "xl/sharedStrings.xml" << "sst" << "<si><t>@@</t></si>" << kb << qint64(3000000);
        QTest::newRow("a huge styles part") << "xl/styles.xml" << "styleSheet" << "<cellXfs>@@</cellXfs>"
                                            << QByteArray("<xf numFmtId=\"0\"/>") << qint64(50000000);
        QTest::newRow("one huge format code") << "xl/styles.xml" << "styleSheet"
                                              << "<numFmts><numFmt numFmtId=\"164\" formatCode=\"@@\"/></numFmts>" << kb << qint64(3000000);
    }
    void hostileWorkbooks() {
        QFETCH(QString, partName);
        QFETCH(QString, root);
        QFETCH(QString, body);
        QFETCH(QByteArray, middle);
        QFETCH(qint64, times);
        HandMadeXlsx x;
        x.sheetData = {"<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"};
        x.sharedStrings = "<si><t>pret</t></si>";
        QList<fltest::RepeatedPart> parts;
        for (const auto& [name, bytes] : x.parts())
            if (name != partName) parts << fltest::RepeatedPart{name, bytes, {}, {}, 0};
        const QByteArray whole = x.part(root, body);
        const qsizetype at = whole.indexOf("@@");
        parts << fltest::RepeatedPart{partName, whole.left(at), middle, whole.mid(at + 2), times};
        const QString f = path("bomb.xlsx");
        fltest::writeRepeatedZip(f, parts);
        QVERIFY(QFileInfo(f).size() < 8 << 20);
        const QStringList outcome = readInChild(f, qint64(512) << 20);
        QCOMPARE(outcome.value(0), "error: " + WorkbookError::unreadableMessage(f));
    }

    // A sheet as Excel writes it for one filled row under a million formatted empty rows reads
    // that one row in little memory.
    void formattedEmptyRows() {
        QByteArray rows = "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>12.5</v></c></row>";
        for (int i = 2; i <= 1048576; ++i)
            rows += "<row r=\"" + QByteArray::number(i) + "\" spans=\"1:5\" s=\"1\" customFormat=\"1\" x14ac:dyDescent=\"0.25\"/>";
        HandMadeXlsx x;
        x.sheetData = {QString::fromLatin1(rows)};
        x.sharedStrings = "<si><t>Pret</t></si>";
        x.styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[$USD] #,##0.00\"/></numFmts>"
                   "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>";
        x.write(path("formatted.xlsx"));
        QCOMPARE(readInChild(path("formatted.xlsx"), qint64(256) << 20), (QStringList{"read", "1", "1: Pret|12.5"}));
    }

    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1E-07") << 1e-7 << 0 << "0.0000001";
        QTest::newRow("1.5E+20") << 1.5e20 << 0 << "150000000000000000000";
        QTest::newRow("0.30000000000000004") << 0.30000000000000004 << 0 << "0.3";
        QTest::newRow("12") << 12.0 << 0 << "12";
        QTest::newRow("-0") << -0.0 << 0 << "0";
        QTest::newRow("bar code") << 5941234567890.0 << 0 << "5941234567890";
        QTest::newRow("padded") << 42.0 << 5 << "00042";
        QTest::newRow("padded rounds") << 41.5 << 5 << "00042";
        QTest::newRow("padded negative") << -7.0 << 3 << "-007";
        QTest::newRow("wider than the format") << 123456.0 << 3 << "123456";
        // the edges of the 15 digits and of the plain notation
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << 0 << "0.3";
        QTest::newRow("1/3") << 1.0 / 3 << 0 << "0.333333333333333";
        QTest::newRow("-2/3") << -2.0 / 3 << 0 << "-0.666666666666667";
        QTest::newRow("1E+15") << 1e15 << 0 << "1000000000000000";
        QTest::newRow("rounds up to 1E+15") << 999999999999999.9 << 0 << "1000000000000000";
        QTest::newRow("18 digits") << 123456789012345678.0 << 0 << "123456789012346000";
        QTest::newRow("-1E-07") << -1e-7 << 0 << "-0.0000001";
        QTest::newRow("price") << -1234.5678 << 0 << "-1234.5678";
        QTest::newRow("1E+300") << 1e300 << 0 << "1" + QString(300, '0');
        QTest::newRow("smallest") << 5e-324 << 0 << "0." + QString(323, '0') + "494065645841247";
        QTest::newRow("NaN") << std::nan("") << 0 << "#NUM!";
        QTest::newRow("-inf") << -HUGE_VAL << 0 << "#NUM!";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(fl::NumberFormat::numberText(value, width), expected);
    }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
