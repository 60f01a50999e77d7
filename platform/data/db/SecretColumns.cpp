#include "SecretColumns.h"

#include "Dataset.h"
#include "DbError.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace fl {

const QList<QPair<QString, QString>>& secretColumns() {
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("emitent"), QStringLiteral("operator_parola")},
        {QStringLiteral("emitent"), QStringLiteral("em_outgoing_email_psw")},
        {QStringLiteral("partener_delegat"), QStringLiteral("parola")},
        {QStringLiteral("partener_ftp_user"), QStringLiteral("user_pass")},
        {QStringLiteral("firma_servicii_web"), QStringLiteral("user_pass")},
        {QStringLiteral("web_service"), QStringLiteral("passw")},
    };
    return list;
}

bool isSecretColumn(const QString& table, const QString& column) {
    const QString t = table.section(QLatin1Char('.'), -1).toLower(), c = column.toLower();
    for (const auto& s : secretColumns())
        if (s.first == t && s.second == c) return true;
    return false;
}

void refuseSecretColumns(Connection& connection, const QList<ColumnOrigin>& origins, const QList<QString>& names) {
    QStringList tables, columns, positions;
    for (qsizetype i = 0; i < origins.size(); ++i) {
        if (!origins[i].table) continue;
        tables << QString::number(origins[i].table);
        columns << QString::number(origins[i].column);
        positions << QString::number(i);
    }
    if (tables.isEmpty()) return;
    QStringList secretTables, secretNames;
    for (const auto& s : secretColumns()) {
        secretTables << s.first;
        secretNames << s.second;
    }
    QSqlQuery q = runSql(connection,
                         QStringLiteral("select o.pos from unnest(:tables::oid[], :columns::int2[], :positions::int[]) "
                                        "as o(tbl, col, pos)\n"
                                        "join pg_attribute a on a.attrelid = o.tbl and a.attnum = o.col\n"
                                        "join pg_class c on c.oid = o.tbl\n"
                                        "join unnest(:secret_tables::text[], :secret_names::text[]) as s(tbl, col)\n"
                                        "  on s.tbl = c.relname::text and s.col = a.attname::text\n"
                                        "order by o.pos limit 1"),
                         {{QStringLiteral("tables"), QStringLiteral("{%1}").arg(tables.join(QLatin1Char(',')))},
                          {QStringLiteral("columns"), QStringLiteral("{%1}").arg(columns.join(QLatin1Char(',')))},
                          {QStringLiteral("positions"), QStringLiteral("{%1}").arg(positions.join(QLatin1Char(',')))},
                          {QStringLiteral("secret_tables"), QStringLiteral("{%1}").arg(secretTables.join(QLatin1Char(',')))},
                          {QStringLiteral("secret_names"), QStringLiteral("{%1}").arg(secretNames.join(QLatin1Char(',')))}});
    if (q.next())
        throw DbError(QCoreApplication::translate("fl::Dataset", "Coloana %1 tine o parola si nu se exporta.")
                          .arg(names.value(q.value(0).toInt())));
}

} // namespace fl
