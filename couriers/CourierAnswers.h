#pragma once
// Small pieces the JSON couriers share: how much of an unexpected answer a message quotes, and
// the awb table's column widths checked before a request goes out.
#include <QByteArray>
#include <QList>
#include <QString>

namespace fl {
class Connection;
}

namespace fl::couriers {

// The first 500 characters of an answer, as a message quotes it.
QString answerExcerpt(const QByteArray& answer);

struct AwbValue {
    QString parameter;  // as the caller named it
    QString column;     // of table awb
    QString value;
};
// Throws InputError naming the first value wider than its column of table awb (from the
// server's catalogue); `action` ends the sentence ("expeditia nu a fost creata").
void checkAwbWidths(Connection& connection, const QList<AwbValue>& values, const QString& action);

// The first line of a database error, without the server's DETAIL (which may list a row).
QString firstLine(const QString& text);

} // namespace fl::couriers
