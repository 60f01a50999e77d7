#pragma once
// .xls files are read in a child process of the program's own, the "fundarelista-xls-reader"
// beside the program, so that a file no one foresaw can at worst end that process. The child
// runs under limits of memory and processor time; a crash, a time-out or anything it writes that
// is not a whole answer makes the file unreadable (WorkbookError).
//
// The child's answer on its standard output is a run of frames: a 4-byte little-endian length,
// then that many bytes, of which the first tells the frame:
//   'S' a sheet name in UTF-8           'A' the active sheet, 4 bytes
//   'R' a row: its number and its cell count, 4 bytes each, then per cell a 4-byte length and
//       that many bytes of UTF-8 (0xFFFFFFFF: an empty cell)
//   'P' saved with a password           'D' the answer is whole
#include "WorkbookError.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fl::XlsReaderProcess {

struct Contents {
    QStringList sheetNames;
    int activeSheet = 0;
};

// The workbook's sheets; throws WorkbookError.
Contents contents(const QString& path);
// The rows of one sheet, handed on as they arrive; throws WorkbookError, and lets the callback's
// exceptions pass.
using RowCallback = std::function<bool(int rowNumber, const QStringList& cells)>;
void readSheet(const QString& path, int index, const RowCallback& row);

// The child's program: beside the running program, else where the build put it.
QString program();

// The child's side: answers the command line ("list" <path>, or "sheet" <index> <path>) on the
// standard output; returns the exit code.
int childMain(int argc, char** argv);

} // namespace fl::XlsReaderProcess
