#include "ErrorText.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <libpq-fe.h>

namespace fl {

namespace {

// What the server said about a refused statement, field by field. Never the CONTEXT field.
struct Refusal {
    QString state, primary, detail, hint, table, column, constraint;
    int limitSeconds = 0;  // the connection's time limit, when the program set one
};

// What of the server's own text may follow the program's sentence.
enum class Shown {
    Whole,        // the message and its detail (the key's columns and values)
    WithoutRow,   // the message alone: the detail lists the refused row, every column of it
    WithoutValue, // the message without the value it quotes, which may be any column's
};

// The program's words for a refusal: PostgreSQL's name of the condition, the sentence the operator
// reads when the fields tell nothing more, and the one naming the table, columns and key when they
// do (empty where they do not).
struct Wording {
    const char* state;
    const char* name;
    const char* sentence;
    QString (*named)(const Refusal&);
    Shown shown;
};

// The names the server's English message quotes: a text without the error's fields still names
// its table and column.
QStringList quotedNames(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("[\"«„“]([^\"»”“]+)[\"»”“]"));
    QStringList names;
    for (QRegularExpressionMatchIterator it = quoted.globalMatch(text); it.hasNext();) names << it.next().captured(1);
    return names;
}

// "Key (a, b)=(1, x) already exists." as "a = 1, b = x"; the values together when their commas
// cannot be told from the separators.
QString keyText(const QString& detail) {
    static const QRegularExpression key(QStringLiteral("\\((.+?)\\)=\\((.*)\\)"));
    const QRegularExpressionMatch m = key.match(detail);
    if (!m.hasMatch()) return {};
    const QStringList columns = m.captured(1).split(QStringLiteral(", "));
    const QStringList values = m.captured(2).split(QStringLiteral(", "));
    if (columns.size() != values.size()) return QStringLiteral("(%1) = (%2)").arg(m.captured(1), m.captured(2));
    QStringList pairs;
    for (qsizetype i = 0; i < columns.size(); ++i) pairs << columns[i] + QStringLiteral(" = ") + values[i];
    return pairs.join(QStringLiteral(", "));
}

QString inTable(const QString& table) { return table.isEmpty() ? QString() : QStringLiteral(" din tabela ") + table; }

QString uniqueNamed(const Refusal& r) {
    const QString key = keyText(r.detail);
    if (key.isEmpty() && r.constraint.isEmpty() && r.table.isEmpty()) return {};
    const QString same = r.constraint.isEmpty() ? QStringLiteral("aceeasi cheie")
                                                : QStringLiteral("aceeasi cheie (%1)").arg(r.constraint);
    return QStringLiteral("Exista deja un rand cu %1%2.").arg(key.isEmpty() ? same : key, inTable(r.table));
}

QString foreignKeyNamed(const Refusal& r) {
    const QString key = keyText(r.detail);
    // the detail names the other table: the referenced one when a row points nowhere, the
    // referencing one (the table field) when a row still pointed at goes
    const QStringList named = quotedNames(r.detail);
    const QString other = named.isEmpty() ? QString() : named.last();
    if (other.isEmpty() && r.table.isEmpty()) return {};
    const bool stillUsed = r.primary.startsWith(QLatin1String("update or delete")) ||
                           (!r.primary.startsWith(QLatin1String("insert or update")) && !other.isEmpty() && other == r.table);
    if (stillUsed)
        return QStringLiteral("Randul%1 nu se poate sterge sau modifica: este folosit in tabela %2.")
            .arg(key.isEmpty() ? QString() : QStringLiteral(" cu ") + key, r.table.isEmpty() ? other : r.table);
    return QStringLiteral("Nu exista%1 randul%2 cerut de tabela %3.")
        .arg(other.isEmpty() ? QString() : QStringLiteral(" in tabela ") + other,
             key.isEmpty() ? QString() : QStringLiteral(" cu ") + key, r.table);
}

QString notNullNamed(const Refusal& r) {
    if (r.column.isEmpty()) return {};
    return QStringLiteral("Campul %1%2 trebuie completat.").arg(r.column, inTable(r.table));
}

QString checkNamed(const Refusal& r) {
    if (r.constraint.isEmpty() && r.table.isEmpty()) return {};
    return QStringLiteral("Valorile randului nu respecta conditia%1%2.")
        .arg(r.constraint.isEmpty() ? QString() : QStringLiteral(" ") + r.constraint, inTable(r.table));
}

QString exclusionNamed(const Refusal& r) {
    if (r.constraint.isEmpty()) return {};
    return QStringLiteral("Randul se suprapune cu un rand existent%1: conditia %2 nu ii permite pe amandoi.")
        .arg(inTable(r.table), r.constraint);
}

QString stoppedNamed(const Refusal& r) {
    if (r.limitSeconds <= 0) return {};
    return QStringLiteral("Comanda a depasit timpul maxim de executie (%1 s) si a fost oprita.").arg(r.limitSeconds);
}

// The refusals the operator meets, by SQLSTATE. Any other keeps the server's text.
const Wording kWordings[] = {
    {"23505", "unique_violation", "Exista deja un rand cu aceeasi cheie.", uniqueNamed, Shown::Whole},
    {"23503", "foreign_key_violation", "Randul trimite la un rand care nu exista, sau este folosit de alt rand.",
     foreignKeyNamed, Shown::Whole},
    {"23502", "not_null_violation", "Un camp obligatoriu nu este completat.", notNullNamed, Shown::WithoutRow},
    {"23514", "check_violation", "Valorile randului nu respecta o conditie a tabelei.", checkNamed, Shown::WithoutRow},
    {"23P01", "exclusion_violation", "Randul se suprapune cu un rand existent.", exclusionNamed, Shown::Whole},
    {"44000", "with_check_option_violation", nullptr, nullptr, Shown::WithoutRow},
    {"22001", "string_data_right_truncation",
     "Un text este mai lung decat primeste campul in care se scrie. Scurtati textul.", nullptr, Shown::Whole},
    {"22003", "numeric_value_out_of_range",
     "Un numar este prea mare sau prea mic pentru campul sau calculul in care intra.", nullptr, Shown::WithoutValue},
    {"22P02", "invalid_text_representation",
     "O valoare data nu este scrisa ca numar, data sau alt tip cerut de camp. Verificati ce ati scris.", nullptr,
     Shown::WithoutValue},
    {"22007", "invalid_datetime_format", "O data sau o ora nu este scrisa corect.", nullptr, Shown::WithoutValue},
    {"22008", "datetime_field_overflow",
     "O data sau o ora nu exista in calendar sau iese din intervalul permis.", nullptr, Shown::WithoutValue},
    {"42501", "insufficient_privilege",
     "Operatorul nu are drept pentru aceasta operatie asupra datelor. Cereti administratorului bazei de date dreptul "
     "necesar.", nullptr, Shown::Whole},
    {"55P03", "lock_not_available",
     "Randul este blocat de alt operator, care il modifica acum. Incercati din nou peste putin timp.", nullptr, Shown::Whole},
    {"40001", "serialization_failure",
     "Alt operator a modificat aceleasi date in acelasi timp, iar serverul a oprit operatia ca sa nu le amestece. "
     "Reluati operatia.", nullptr, Shown::Whole},
    // its detail names the server's processes and transactions, nothing the operator can use
    {"40P01", "deadlock_detected",
     "Alt operator lucra in acelasi timp cu aceleasi date, iar serverul a oprit operatia ca sa nu se astepte unul pe "
     "altul. Incercati din nou.", nullptr, Shown::WithoutRow},
    // The program's own cancel is told where it asked for one, by its asking, and never reaches
    // here; a cancel it did not ask for is the time limit it set. Without one, something else.
    {"57014", "query_canceled", "Serverul a oprit comanda inainte sa se termine.", stoppedNamed, Shown::Whole},
    {kConnectionLostState, "connection_failure",
     "Legatura cu serverul de baze de date%1 s-a intrerupt (serverul a fost oprit sau repornit, ori reteaua a cazut). "
     "Ce nu ati salvat ramane in fereastra: dupa ce serverul porneste din nou, salvati sau reluati operatia, iar "
     "programul se reconecteaza singur.", nullptr, Shown::Whole},
};

const Wording* wordingOf(const QString& state) {
    for (const Wording& w : kWordings)
        if (state == QLatin1String(w.state)) return &w;
    return nullptr;
}

Shown shownOf(const QString& state) {
    const Wording* w = wordingOf(state);
    return w ? w->shown : Shown::Whole;
}

// The value a data exception's message quotes, whichever column it came from, as "...".
QString withoutValue(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("[\"«„“].*[\"»”“]"), QRegularExpression::DotMatchesEverythingOption);
    return QString(text).replace(quoted, QStringLiteral("\"...\""));
}

// connection_exception's class, and the server shutting the session down
bool endsTheSession(const QString& state) {
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

// libpq's text: "ERROR:  primary\nDETAIL:  ...\nHINT:  ...\nCONTEXT:  ...", the driver adding
// "(SQLSTATE)" at the end. Labels are libpq's English ones; a translated label stays in the
// field before it, which loses nothing.
Refusal parseText(const QString& databaseText, const QString& state) {
    Refusal r;
    r.state = state;
    QString t = databaseText.trimmed();
    static const QRegularExpression suffix(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    t.remove(suffix);
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|PANIC|EROARE|FATALĂ|FATALA):\\s+"));
    t.remove(prefix);
    const Shown shown = shownOf(state);
    if (shown == Shown::WithoutRow) {
        // the message is one line; what follows it is the row, whose values may hold line breaks
        // that look like further fields
        r.primary = t.section(QLatin1Char('\n'), 0, 0).trimmed();
        return r;
    }
    if (shown == Shown::WithoutValue) {
        // the value's line breaks may pass for further fields: nothing after it is read
        static const QRegularExpression opening(QStringLiteral("[\"«„“]"));
        if (const qsizetype at = t.indexOf(opening); at >= 0) t = t.left(at) + QStringLiteral("\"...\"");
    }
    // a server that did not say its SQLSTATE: drop the listing by its text, and all after it
    static const QRegularExpression row(QStringLiteral("\\n[^\\n]*Failing row contains.*$"),
                                        QRegularExpression::DotMatchesEverythingOption);
    t.remove(row);
    static const QRegularExpression label(QStringLiteral("\\n(DETAIL|HINT|CONTEXT|QUERY|LOCATION|LINE \\d+):\\s"));
    QString* into = &r.primary;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = label.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (into) *into = t.mid(from, m.capturedStart() - from).trimmed();
        const QString name = m.captured(1);
        into = name == QLatin1String("DETAIL") ? &r.detail : name == QLatin1String("HINT") ? &r.hint : nullptr;
        from = m.capturedEnd();
    }
    if (into) *into = t.mid(from).trimmed();
    return r;
}

QString field(const PGresult* result, int code) {
    return QString::fromUtf8(PQresultErrorField(result, code)).trimmed();
}

Refusal fromResult(const PGresult* result) {
    Refusal r;
    r.state = field(result, PG_DIAG_SQLSTATE);
    // a RAISE of the program's own server functions is written for the operator: the value it
    // quotes is the one he must find (a cell of his file), not a row's contents
    const bool ownWords = field(result, PG_DIAG_SOURCE_FUNCTION) == QLatin1String("exec_stmt_raise");
    const Shown shown = ownWords ? Shown::Whole : shownOf(r.state);
    r.primary = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (shown == Shown::WithoutValue) r.primary = withoutValue(r.primary);
    if (shown == Shown::Whole) r.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    r.hint = field(result, PG_DIAG_MESSAGE_HINT);
    r.table = field(result, PG_DIAG_TABLE_NAME);
    r.column = field(result, PG_DIAG_COLUMN_NAME);
    r.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    return r;
}

void nameFromText(Refusal& r) {
    if (!r.table.isEmpty()) return;
    const QStringList q = quotedNames(r.primary);
    if (r.state == QLatin1String("23502") && q.size() >= 2) {
        r.column = q[0];  // null value in column "c" of relation "t"
        r.table = q[1];
    } else if (r.state == QLatin1String("23514") && q.size() >= 2) {
        r.table = q[0];  // new row for relation "t" violates check constraint "k"
        r.constraint = q[1];
    } else if (r.state == QLatin1String("23503") && q.size() >= 2) {
        r.table = q.last() == q[1] ? q[0] : q.last();  // the referencing table, as the field says
        r.constraint = q[1];
    } else if ((r.state == QLatin1String("23505") || r.state == QLatin1String("23P01")) && !q.isEmpty()) {
        r.constraint = q[0];
    }
}

QString technical(const Refusal& r) {
    return r.detail.isEmpty() ? r.primary : r.primary + QStringLiteral(". ") + r.detail;
}

// The server's text as it stands, in libpq's layout, without CONTEXT.
QString plainText(const Refusal& r) {
    QString t = r.primary;
    if (!r.detail.isEmpty()) t += QStringLiteral("\nDETAIL:  ") + r.detail;
    if (!r.hint.isEmpty()) t += QStringLiteral("\nHINT:  ") + r.hint;
    return t;
}

// The program's sentence for a common refusal; empty for any other.
QString sentence(Refusal r) {
    const Wording* w = wordingOf(r.state);
    if (!w || !w->sentence) return {};
    nameFromText(r);
    const QString named = w->named ? w->named(r) : QString();
    return named.isEmpty() ? QString::fromUtf8(w->sentence) : named;
}

DbError refusalError(Refusal r, int timeoutSeconds) {
    r.limitSeconds = timeoutSeconds;
    const QString said = sentence(r);
    if (said.isEmpty()) return DbError(plainText(r), r.state);
    return DbError(said + QStringLiteral(" Detaliu tehnic: ") + technical(r), r.state);
}

DbError lostError(const PGconn* conn, const QString& technicalText) {
    return DbError(lostConnectionText(QString::fromUtf8(PQhost(conn)), QString::fromUtf8(PQport(conn)), technicalText),
                   QString::fromLatin1(kConnectionLostState));
}

// libpq's own text for a failure that has no answer of the server behind it
QString connectionText(const PGconn* conn) {
    return QString::fromUtf8(PQerrorMessage(conn)).simplified();
}

const PGresult* resultOf(const QSqlQuery& q) {
    const QSqlResult* result = q.result();
    if (!result) return nullptr;
    const QVariant handle = result->handle();
    if (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0) return nullptr;
    return *static_cast<const PGresult* const*>(handle.constData());
}

// The driver's error without the server's answer behind it, on the connection it came from.
DbError driverError(const PGconn* conn, const QSqlError& e, int timeoutSeconds) {
    if (conn && PQstatus(conn) == CONNECTION_BAD) return lostError(conn, connectionText(conn));
    if (conn && endsTheSession(e.nativeErrorCode())) return lostError(conn, serverErrorText(e));
    return statementError(e, timeoutSeconds);
}
} // namespace

PGconn* libpqConnection(const QSqlDriver* driver) {
    if (!driver) return nullptr;
    const QVariant handle = driver->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

QString serverErrorText(const QString& databaseText, const QString& sqlState) {
    return plainText(parseText(databaseText, sqlState));
}

QString serverErrorText(const QSqlError& e) {
    const QString text = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
    return serverErrorText(text, e.nativeErrorCode());
}

QString lostConnectionText(const QString& host, const QString& port, const QString& technicalText) {
    const QString server = host.isEmpty() ? QString() : port.isEmpty() ? QStringLiteral(" ") + host
                                                                       : QStringLiteral(" %1, portul %2,").arg(host, port);
    QString t = QString::fromUtf8(wordingOf(QString::fromLatin1(kConnectionLostState))->sentence).arg(server);
    if (!technicalText.isEmpty()) t += QStringLiteral(" Detaliu tehnic: ") + technicalText;
    return t;
}

DbError statementError(const QSqlError& e, int timeoutSeconds) {
    const QString text = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
    const Refusal r = parseText(text, e.nativeErrorCode());
    if (endsTheSession(r.state)) return DbError(lostConnectionText({}, {}, plainText(r)), QString::fromLatin1(kConnectionLostState));
    return refusalError(r, timeoutSeconds);
}

DbError statementError(const QSqlQuery& q, int timeoutSeconds) {
    PGconn* conn = libpqConnection(q.driver());
    const PGresult* result = resultOf(q);
    if (conn && result && PQresultStatus(result) == PGRES_FATAL_ERROR) return statementError(conn, result, timeoutSeconds);
    return driverError(conn, q.lastError(), timeoutSeconds);
}

DbError statementError(const QSqlDatabase& db, int timeoutSeconds) {
    return driverError(libpqConnection(db.driver()), db.lastError(), timeoutSeconds);
}

DbError statementError(PGconn* conn, const PGresult* result, int timeoutSeconds) {
    const bool answered = result && PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const Refusal r = answered ? fromResult(result) : Refusal{};
    if ((conn && PQstatus(conn) == CONNECTION_BAD) || endsTheSession(r.state))
        return lostError(conn, answered ? plainText(r) : conn ? connectionText(conn) : QString());
    if (!answered) {
        // libpq's own failure (a broken pipe, memory): its text is all there is
        const QString text = result ? QString::fromUtf8(PQresultErrorMessage(result)) : conn ? connectionText(conn) : QString();
        return DbError(text.trimmed().isEmpty() ? QStringLiteral("Serverul de baze de date nu a raspuns.") : text.trimmed());
    }
    return refusalError(r, timeoutSeconds);
}

} // namespace fl
