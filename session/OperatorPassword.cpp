/*
 * Checks the typed passwords against the session's password and against each other, then writes
 * the new one with a conditional update, turning each outcome into a result carrying a message for
 * the operator.
 */
#include "OperatorPassword.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

namespace fl {

PasswordChangeResult changeOperatorPassword(Connection& connection, const QString& operatorCode, const QString& sessionPassword,
                                            const QString& oldTyped, const QString& newTyped, const QString& confirmTyped) {
    if (oldTyped != sessionPassword) return {false, QStringLiteral("Parola incorecta!")};
    if (newTyped != confirmTyped) return {false, QStringLiteral("Confirmare parola diferita de parola dorita!")};
    // Length is counted in code points, so a character outside the basic plane counts once: 50
    // characters pass and 51 are refused.
    if (newTyped.toUcs4().size() > kOperatorPasswordMaxLength)
        return {false, QStringLiteral("Parola poate avea cel mult %1 de caractere!").arg(kOperatorPasswordMaxLength)};
    // bound values only: a server that logs statements must not log a password
    SqlCommand update(&connection, {QStringLiteral("update emitent set operator_parola = :nou"),
                                    QStringLiteral("where emitent = :emitent and coalesce(operator_parola, '') = :vechi")});
    update.setParam(QStringLiteral("nou"), newTyped);
    update.setParam(QStringLiteral("emitent"), operatorCode);
    // The old value bound here is the session's password, not the typed one; coalesce lets a null
    // column match an empty session password.
    update.setParam(QStringLiteral("vechi"), sessionPassword);
    int rows = 0;
    try {
        rows = update.exec();
    } catch (const DbError& e) {
        // the first line only: what follows may quote the row
        return {false, QStringLiteral("Parola nu a fost schimbata: ") + e.message().section(QLatin1Char('\n'), 0, 0)};
    }
    // Zero rows means no row under that code still holds the session's password.
    if (rows == 0) return {false, QStringLiteral("Parola a fost schimbata din alta sesiune. Reporniti programul.")};
    return {true, QStringLiteral("Parola schimbata!")};
}

} // namespace fl
