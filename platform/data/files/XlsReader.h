#pragma once
// The binary .xls workbook read straight from its records: the compound file's "Workbook" stream
// (BIFF8, Excel 97 to 2003) or "Book" stream (BIFF5, Excel 5 and 95). Cells read as Workbook.h
// describes for .xlsx: through their XF record's number format, Booleans as TRUE / FALSE.
//
// Read where other readers read: a record holding more than the bytes read from it (LibreOffice's
// 9-byte BOOLERR, a widened record of no use here), a last sector cut short (read as zero-padded).
// Every length and offset is checked against the bytes it points into, and a file that breaks a
// rule (a length past its stream, a loop in a chain or in the directory, a column past the
// format's 256, a formula's text result missing) throws XlsDamaged. Only the root storage's own
// workbook stream is read, never an embedded object's. Even so it runs only in the reader's own
// child process (XlsReaderProcess.h): a file never read before cannot end the program.
#include "NumberFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

class QFile;

namespace fl {

class XlsDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XlsReader {
public:
    // Reads the compound file's workbook stream, its sectors straight from the open file, and the
    // workbook's global records; throws XlsDamaged. A password-protected .xlsx (a compound file
    // holding an encrypted package) reads as encrypted.
    // Part::Sheets leaves out what only the cells need (the shared strings).
    enum class Part { Sheets, Cells };
    XlsReader(QFile& file, Part part);

    // Saved with a password: the sheets cannot be read.
    bool encrypted() const { return m_encrypted; }
    // The worksheets (chart sheets and macro sheets left out), in the workbook's order.
    QStringList sheetNames() const;
    // The worksheet the workbook opens on.
    int activeSheet() const { return m_active; }

    // A cell: its text (null when empty) and, for a cell that names a shared string, the string's
    // index (its text then shares the shared string's data).
    struct Cell {
        QString text;
        int sharedString = -1;
    };
    // At most 256 columns, the format's own limit.
    static constexpr int kMaxColumns = 256;

    // The rows of a worksheet in row order, as Workbook::readSheet hands them, each handed on as
    // soon as it is whole; throws XlsDamaged.
    using RowCallback = std::function<bool(int rowNumber, const std::vector<Cell>& cells)>;
    void readSheet(int index, const RowCallback& row) const;

private:
    struct Sheet {
        QString name;
        quint32 offset = 0;
    };
    QByteArray m_stream;
    bool m_cells = true;
    bool m_biff8 = true;
    bool m_encrypted = false;
    bool m_date1904 = false;
    int m_active = 0;
    int m_codePage = 1252;
    std::vector<Sheet> m_sheets;
    // the number format of each XF record, by its index, told once from its id and FORMAT code
    std::vector<NumberFormat> m_xfFormats;
    std::vector<QString> m_strings; // the shared strings

    void readGlobals();
    QString numberCell(double value, int xf) const;
    // Every cell record of the sheet in the stream's order; `texts` false leaves the texts out.
    void cells(int index, bool texts, const std::function<void(int row, int column, Cell&& cell)>& put) const;
};

} // namespace fl
