#include "TextFileImport.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/PrivateFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>

namespace fl {

QString decodeText(const QByteArray& bytes, const QString& fallbackCodePage) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with its mark (UTF-32 marks begin alike and are told apart by the decoder)
        auto enc = QStringConverter::encodingForData(bytes);
        QStringDecoder d(enc.value_or(QStringConverter::Utf16));
        text = d.decode(bytes);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            QStringDecoder fallback(fallbackCodePage.toLatin1().constData());
            if (!fallback.isValid())
                throw InputError(QStringLiteral("Codificarea %1 nu este cunoscuta.").arg(fallbackCodePage));
            text = fallback.decode(bytes);
        }
    }
    return text;
}

QStringList decodeTextLines(const QByteArray& bytes, const QString& fallbackCodePage) {
    const QString text = decodeText(bytes, fallbackCodePage);
    // Lines end at CR LF, LF or CR; a final line break opens no further line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList readTextFileLines(const QString& fileName, const QString& fallbackCodePage) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Nu se poate deschide fisierul %1: %2").arg(fileName, f.errorString()));
    return decodeTextLines(f.readAll(), fallbackCodePage);
}

QString checkedWorkTableName(Connection& connection, const QString& requested, const QString& columns) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    // folded as PostgreSQL folds an unquoted name, so that later unquoted statements find it
    const QString name = requested.toLower();
    if (!plain.match(name).hasMatch())
        throw InputError(QStringLiteral("Numele tabelei de lucru \"%1\" nu este permis: se accepta doar litere, "
                                     "cifre si _.")
                          .arg(requested));
    // A name already in use may only be an earlier work table of the same procedure, with its
    // columns. Anything else is a real table, and dropping it would lose data.
    QSqlQuery q = runSql(connection,
                         QStringLiteral("select coalesce(string_agg(a.attname || ':' || format_type(a.atttypid, "
                                        "a.atttypmod), ',' order by a.attnum), '')\n"
                                        "from pg_class c\n"
                                        "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not "
                                        "a.attisdropped\n"
                                        "where c.oid = to_regclass(quote_ident(:name))"),
                         {{QStringLiteral("name"), name}});
    const QString inUse = q.next() ? q.value(0).toString() : QString();
    if (!inUse.isEmpty() && inUse != columns)
        throw InputError(QStringLiteral("Tabela \"%1\" este o tabela a programului si nu poate fi folosita ca tabela "
                                     "de lucru.")
                          .arg(name));
    return name;
}

int importTextFileToWorkTable(Connection& connection, const QString& fileName, const QString& table,
                              const QString& fallbackCodePage) {
    const QString quoted = QStringLiteral("\"%1\"").arg(checkedWorkTableName(connection, table, QStringLiteral("rand:text")));
    const QStringList lines = readTextFileLines(fileName, fallbackCodePage);
    // a line the table cannot hold stops the file before the work table is touched
    for (int i = 1; i < lines.size(); ++i)
        if (lines.at(i).contains(QChar(0)))
            throw InputError(QStringLiteral("Linia %1 din fisierul %2 contine caracterul NUL: fisierul nu a fost preluat.")
                                 .arg(i + 1)
                                 .arg(fileName));
    runSql(connection, QStringLiteral("drop table if exists ") + quoted + QStringLiteral(";"), {});
    runSql(connection, QStringLiteral("CREATE  TABLE ") + quoted + QStringLiteral("(rand text)"), {});

    int inserted = 0;
    const QString insert = QStringLiteral("insert into ") + quoted + QStringLiteral(" values(:pRand)");
    for (int i = 1; i < lines.size(); ++i) {
        runSql(connection, insert, {{QStringLiteral("pRand"), lines.at(i)}});
        ++inserted;
    }
    return inserted;
}

} // namespace fl
