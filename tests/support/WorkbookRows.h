#pragma once
// A written file read back by the program's own workbook reader: the first sheet's rows.
#include "platform/data/files/Workbook.h"

#include <QList>
#include <QStringList>

namespace fltest {

inline QList<QStringList> readSheetRows(const QString& path) {
    QList<QStringList> rows;
    const fl::Workbook wb(path);
    wb.readSheet(0, [&](int, const QStringList& cells) {
        rows << cells;
        return true;
    });
    return rows;
}

} // namespace fltest
