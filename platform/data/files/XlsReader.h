#pragma once
// The binary .xls workbook read straight from its records: the compound file's "Workbook" stream
// (BIFF8, Excel 97 to 2003) or "Book" stream (BIFF5, Excel 5 and 95). Cells read as Workbook.h
// describes for .xlsx: through their XF record's number format, Booleans as TRUE / FALSE.
//
// Every length and offset is checked against the bytes it points into, and a file that breaks a
// rule throws XlsDamaged. Even so it runs only in the reader's own child process
// (XlsReaderProcess.h): a file never read before cannot end the program.
#include "NumberFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace fl {

class XlsDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XlsReader {
public:
    // Reads the compound file and the workbook's global records; throws XlsDamaged.
    explicit XlsReader(const QByteArray& file);

    // Saved with a password: the sheets cannot be read.
    bool encrypted() const { return m_encrypted; }
    // The worksheets (chart sheets and macro sheets left out), in the workbook's order.
    QStringList sheetNames() const;
    // The worksheet the workbook opens on.
    int activeSheet() const { return m_active; }

    // The rows of a worksheet in row order, as Workbook::readSheet hands them; throws XlsDamaged.
    using RowCallback = std::function<bool(int rowNumber, const QStringList& cells)>;
    void readSheet(int index, const RowCallback& row) const;

private:
    struct Sheet {
        QString name;
        quint32 offset = 0;
    };
    QByteArray m_stream;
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
};

} // namespace fl
