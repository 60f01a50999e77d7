#include "ErrorText.h"

#include <QRegularExpression>
#include <QSqlError>

namespace fl {

namespace {
// not_null_violation, check_violation, with_check_option_violation: their detail is the whole row
bool listsTheRow(const QString& sqlState) {
    return sqlState == QLatin1String("23502") || sqlState == QLatin1String("23514") ||
           sqlState == QLatin1String("44000");
}
} // namespace

QString serverErrorText(const QString& databaseText, const QString& sqlState) {
    QString t = databaseText.trimmed();
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    t.remove(state);
    if (listsTheRow(sqlState)) {
        // the message is one line; what follows it is the row, whose values may hold line breaks
        // that look like further fields
        t = t.section(QLatin1Char('\n'), 0, 0);
    } else {
        // a server that did not say its SQLSTATE: drop the listing by its text, and all after it
        static const QRegularExpression row(QStringLiteral("\\n[^\\n]*Failing row contains.*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
        t.remove(row);
    }
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|PANIC|EROARE|FATALĂ|FATALA):\\s+"));
    t.remove(prefix);
    return t.trimmed();
}

QString serverErrorText(const QSqlError& e) {
    const QString text = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
    return serverErrorText(text, e.nativeErrorCode());
}

DbError statementError(const QSqlError& e, int timeoutSeconds) {
    const QString text = serverErrorText(e);
    // query_canceled is also what an administrator's cancel gives; that one keeps its own words
    if (e.nativeErrorCode() == QLatin1String("57014") && timeoutSeconds > 0 &&
        !text.contains(QLatin1String("user request")))
        return DbError(QStringLiteral("Comanda a depasit timpul maxim de executie (%1 s) si a fost oprita.")
                           .arg(timeoutSeconds),
                       e.nativeErrorCode());
    return DbError(text, e.nativeErrorCode());
}

} // namespace fl
