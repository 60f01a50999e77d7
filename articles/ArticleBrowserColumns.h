#pragma once
// The article browser's grid columns, in order, with their captions.
#include <QString>
#include <QVector>

namespace fl::articles {

struct BrowserColumn {
    QString field;
    QString caption;
    bool visible = true;
    QString displayFormat{};   // of a number column; empty: as stored
};

const QVector<BrowserColumn>& browserColumns();

// Columns hidden from an operator without the price-policy right.
bool isPriceColumn(const QString& field);
// Columns the query joins in; never written.
bool isJoinedColumn(const QString& field);

} // namespace fl::articles
