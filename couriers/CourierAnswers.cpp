/*
 * Helpers the JSON couriers share. One quotes a capped excerpt of an unexpected answer. One checks
 * outgoing values against the text column widths of the awb table, which it reads from the
 * server's catalogue. One keeps only the first line of a database error.
 */
#include "CourierAnswers.h"

#include "platform/data/db/Dataset.h"

#include <QHash>
#include <QSqlQuery>

namespace fl::couriers {

QString answerExcerpt(const QByteArray& answer) { return QString::fromUtf8(answer).left(500); }

void checkAwbWidths(Connection& connection, const QList<AwbValue>& values, const QString& action) {
    QSqlQuery q = runSql(connection,
                         QStringLiteral("select column_name::text, character_maximum_length\n"
                                        "from information_schema.columns\n"
                                        "where table_schema = current_schema()\n"
                                        "  and table_name = 'awb'\n"
                                        "  and character_maximum_length is not null"),
                         {});
    // Maps column name to maximum length. Only columns with a declared length are listed, so text
    // columns without a limit never appear here.
    QHash<QString, int> widths;
    while (q.next()) widths.insert(q.value(0).toString(), q.value(1).toInt());
    for (const AwbValue& v : values) {
        // A column missing from the map gets -1 and is never checked. For example, a width of 20
        // with a 25-character value throws, naming 25 and 20.
        const int width = widths.value(v.column, -1);
        if (width >= 0 && v.value.size() > width)
            throw InputError(QStringLiteral("Parametrul %1 are %2 caractere, coloana %3 din tabela awb primeste cel mult %4; %5.")
                                 .arg(v.parameter)
                                 .arg(v.value.size())
                                 .arg(v.column)
                                 .arg(width)
                                 .arg(action));
    }
}

// Section 0 gives everything before the first newline, or the whole text when there is none;
// trimming also drops a trailing carriage return.
QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0).trimmed(); }

} // namespace fl::couriers
