#pragma once
// .xls files are read in a child process of the program's own, the "fundarelista-xls-reader"
// beside the program, so that a file no one foresaw can at worst end that process. The child
// links only what reading needs (no database or network code) and runs under limits of memory,
// processor time and written files; the program gives the whole read a time limit. A crash, a
// time-out, a refused file or anything it writes that is not a whole answer makes the file
// unreadable (WorkbookError); the program's log tells which.
//
// The child's answer on its standard output is a run of frames: a 4-byte little-endian length,
// then that many bytes, of which the first tells the frame:
//   'S' a sheet name in UTF-8           'A' the active sheet, 4 bytes
//   'T' a shared string in UTF-8, sent once, before the first row that names it; the strings are
//       numbered from 0 in the order sent
//   'R' a row: its number and its cell count, 4 bytes each, then per cell a 4-byte word:
//       0xFFFFFFFF an empty cell, 0x80000000 + n the shared string n, else that many bytes of UTF-8
//   'P' saved with a password           'D' the answer is whole
// No frame holds more than the file could make of its bytes, nor do all the frames of a kind
// together (strings, sheets, cells, their text), and rows come in order. Past a bound, or past the
// whole read's 60 s, the child is stopped and the file refused.
#include "WorkbookError.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fl::XlsReaderProcess {

struct Contents {
    QStringList sheetNames;
    int activeSheet = 0;
};

// Larger files are refused: far above any .xls Excel writes (its sheets stop at 65,536 rows of
// 256 cells).
constexpr qint64 kMaxFileBytes = 128LL << 20;

// The workbook's sheets; throws WorkbookError.
Contents contents(const QString& path);
// The rows of one sheet, handed on as they arrive; throws WorkbookError, and lets the callback's
// exceptions pass.
using RowCallback = std::function<bool(int rowNumber, const QStringList& cells)>;
void readSheet(const QString& path, int index, const RowCallback& row);

// The child's program: beside the running program, else where the build put it.
QString program();
// Tests run a child of their own, and the whole read's time limit in ms (0: the real one); an
// empty path gives the real child back.
void setTestChild(const QString& path, int maxReadMs = 0);

// The child's side (XlsReaderChild.cpp): answers the command line ("list" <path>, or "sheet"
// <index> <path>) on the standard output; returns the exit code (ChildExit).
int childMain(int argc, char** argv);
enum ChildExit { kAnswered = 0, kUsage = 2, kRefused = 3, kOutOfMemory = 4, kNotWritten = 5, kCannotOpen = 6 };

} // namespace fl::XlsReaderProcess
