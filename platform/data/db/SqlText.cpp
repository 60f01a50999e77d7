#include "SqlText.h"

namespace fl {

QString joinSqlLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

PositionalSql toPositional(const QString& sql, bool numbered) {
    PositionalSql out;
    const qsizetype n = sql.size();
    out.text.reserve(n);
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        out.text += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            copyUntil(qMin(j + 1, n));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == QLatin1Char('$') && (next == QLatin1Char('$') || isIdentStart(next))) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql[j])) ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(j);
            }
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            copyUntil(i + 2);
        } else if (c == QLatin1Char(':') && isIdentStart(next)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql[j])) ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            if (numbered) out.text += QLatin1Char('$') + QString::number(out.names.size());
            else out.text += QLatin1Char('?');
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

QStringList parameterNames(const QString& sql) {
    QStringList names;
    for (const QString& n : toPositional(sql).names)
        if (!names.contains(n, Qt::CaseInsensitive)) names << n;
    return names;
}

QString sqlLiteral(const QString& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    QString body;
    body.reserve(value.size() + 2);
    bool backslash = false;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\')) {
            backslash = true;
            body += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\'')) {
            body += QLatin1String("''");
        } else {
            body += c;
        }
    }
    return (backslash ? QLatin1String("E'") : QLatin1String("'")) + body + QLatin1Char('\'');
}

QString pgTextArray(const QStringList& keys) {
    QByteArray array;
    array.reserve(keys.size() * 16 + 2);  // a million keys make a 30 MB array
    array += '{';
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i) array += ',';
        appendArrayElement(array, keys[i].toUtf8());
    }
    array += '}';
    return QString::fromUtf8(array);
}

void appendArrayElement(QByteArray& array, QByteArrayView utf8) {
    array += '"';
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '"' && utf8[i] != '\\') continue;
        array.append(utf8.sliced(from, i - from));
        array += '\\';
        from = i;
    }
    array.append(utf8.sliced(from));
    array += '"';
}

QString sqlTextArray(const QStringList& keys) { return sqlLiteral(pgTextArray(keys)) + QLatin1String("::text[]"); }

} // namespace fl
