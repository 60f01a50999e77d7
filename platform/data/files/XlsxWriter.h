#pragma once
// Exports to files: the names they get and the one xlsx writer every export shares (the grid
// export, a dataset to a workbook, the partner export streamed from a cursor).
//
// A file appears only whole: the workbook is written to a temporary file in the target's folder
// and renamed over the target at the end, so a failed or abandoned export leaves no file and an
// existing file as it was.
#include "PrivateFiles.h"
#include "platform/data/db/Dataset.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace fl {

class ExportError : public FileError {
public:
    using FileError::FileError;
};

enum class ExportFormat { Xlsx = 0, Html = 1, Txt = 2, Xml = 3, Csv = 4 };
QString exportExtension(ExportFormat f);

// The file an export writes for a chosen name: the name with its extension replaced by the
// format's; plain text appends ".txt" to a name that has another extension.
QString exportTargetPath(const QString& chosen, ExportFormat f);

// The rows one sheet takes below its header, and what an export of more says.
constexpr qint64 kXlsxMaxDataRows = 1048575;
constexpr int kXlsxMaxCellText = 32767;
QString xlsxTooManyRowsMessage(qint64 rows);

// One sheet written row by row in libxlsxwriter's constant-memory mode; nothing of the rows is
// kept. The cell rules:
//   - numbers as numbers while they keep their digits (at most 15 significant), longer ones as
//     text, so a 20-digit code is not rounded;
//   - dates as dd.mm.yyyy, date-times as dd.mm.yyyy hh:mm:ss, Booleans as TRUE/FALSE;
//   - text as it stands (leading zeros kept); a text over 32,767 characters is refused naming its
//     row and column, never cut;
//   - NULL as an empty cell.
class XlsxSheetWriter {
public:
    enum class Kind { Text, Number, Integer, Boolean, Date, DateTime };
    static Kind kindOf(const FieldInfo& f);
    // The kind of a column of the server's type (oid).
    static Kind kindOfType(int typeOid);

    struct Column {
        QString header;
        Kind kind = Kind::Text;
        double width = 0;  // in characters; 0 keeps Excel's
    };
    struct Options {
        QString sheetName = QStringLiteral("Grid");
        bool boldHeader = true;
        // Readable by the user alone (0600); otherwise as the umask leaves a new file.
        bool privateFile = false;
    };

    // Starts the temporary file beside `path`; throws ExportError when the folder takes no file.
    XlsxSheetWriter(const QString& path, const QVector<Column>& columns, const Options& options);
    // Without commit(): the temporary file is removed and the target left as it was.
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter&) = delete;
    XlsxSheetWriter& operator=(const XlsxSheetWriter&) = delete;

    // One row: value(i) for each column i. Throws ExportError (too many rows, a text too long).
    void writeRow(const std::function<QVariant(int column)>& value);
    // One row of values in the server's text form (UTF-8, ISO dates, "t"/"f"); nullptr is NULL.
    void writeServerRow(const char* const* values, const int* lengths);
    // A row holding one bold text in its first cell (a group of the grid).
    void writeGroupRow(const QString& text);
    qint64 rowsWritten() const { return m_rows; }
    // Finishes the workbook and puts it in place of the target.
    void commit();

private:
    void nextRow();
    [[noreturn]] void textTooLong(int column, qint64 characters) const;
    void abandon() noexcept;

    struct Impl;
    std::unique_ptr<Impl> d;
    qint64 m_rows = 0;
};

// Every row of an open dataset, one sheet, the field names as the header: the file named by
// exportTargetPath(fileName, Xlsx), which is returned.
QString writeDatasetXlsx(const Dataset& dataset, const QString& fileName);

} // namespace fl
