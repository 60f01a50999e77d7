#pragma once
// Excel workbooks read as rows of text: .xlsx (a zip of XML parts) and the older binary .xls,
// told by the file's first bytes, never by its name; and a text file named .csv as one sheet.
#include "WorkbookError.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace fl {

// One rule for every cell of both kinds, the text an operator sees in a Romanian Excel:
//   - text as stored (leading zeros and blanks kept); an empty text is an empty cell;
//   - a number, a date or a time as its number format shows it (NumberFormat.h); a date or time
//     stored as ISO text follows its format the same way. A cell without a style of its own takes
//     its row's (a row whose format is set), else its column's;
//   - TRUE / FALSE, and an error cell's own text (#N/A).
// An empty cell is a null QString. A formula saved without its result (as generators that do not
// calculate save them) is refused with a message naming the sheet and the cell.
//
// A .xls file is read from its own records by a child process of the program's own, bounded in
// time and memory, so that no damaged file can end the program (XlsReaderProcess.h).
//
// A hostile .xlsx ends in bounded time and memory with the unreadable message: rows past
// 1,048,576, repeated or going back, or columns past 16,384; a cell naming a shared string the
// workbook does not hold; one row, one shared string, or the text before or after a sheet's rows
// longer than 16 MiB; shared strings past 128 MiB, or past 256 MiB once held; the other parts
// read whole (relationships, workbook, styles) past 32 MiB; a part inflating past 32 MiB at more
// than 200 times the compressed bytes read so far. Running out of memory reads as the same
// message.
//
// A .csv file (neither zip nor compound file) is one sheet named after the file: the cells as
// written, split at the comma, semicolon or tab, whichever splits the header line into most
// cells; quotes as RFC 4180 has them (a quoted cell may hold the separator, a line break and "").
// A byte-order mark decides the encoding; without one valid UTF-8 is read as such, anything else
// in textCodePage.
class Workbook {
public:
    enum class Kind { Xlsx, Xls, Csv };

    // Opens the file and reads its sheet list; throws WorkbookError.
    explicit Workbook(const QString& path, const QString& textCodePage = QStringLiteral("Windows-1250"));
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    Kind kind() const;
    QString path() const;
    // The worksheets, chart sheets left out.
    QStringList sheetNames() const;
    // The sheet the workbook opens on; the first worksheet when it opens on a chart.
    int activeSheet() const;
    // The index of the sheet of that name, or -1.
    int sheetIndex(const QString& name) const;

    // Row by row, in the sheet's order, as the file is read: the row's number as Excel shows it
    // (from 1) and its cells from column A to its last non-empty cell. Rows wholly empty are
    // skipped. The callback returns false to stop. Throws WorkbookError when the sheet turns out
    // to be damaged part way; exceptions of the callback pass through.
    using RowCallback = std::function<bool(int rowNumber, const QStringList& cells)>;
    void readSheet(int index, const RowCallback& row) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The text rules on their own (tests, and whoever reads a text the same way).
namespace WorkbookCells {
// "_x000D_" and the like in stored text become their characters.
QString unescapeText(const QString& text);
// The cells of a CSV text: records split at `separator` (0: the one of comma, semicolon and tab
// that splits the first record most), with RFC 4180 quotes.
QList<QStringList> csvRecords(const QString& text, QChar separator = QChar());
}  // namespace WorkbookCells

} // namespace fl
