#pragma once
// Changing the operator's own password (`emitent.operator_parola`, plain text: the start-up check
// and the rest of the suite read it). The old password is the one the session started with.
#include <QString>

namespace fl {

class Connection;

struct PasswordChangeResult {
    bool changed = false;
    QString message;   // what the operator is told; never holds a password
};

// Checks the typed texts and writes the new password with one bound statement, on the row of
// `operatorCode` only when it still holds `sessionPassword`. The comparison is exact; an empty
// password is allowed.
PasswordChangeResult changeOperatorPassword(Connection& connection, const QString& operatorCode, const QString& sessionPassword,
                                            const QString& oldTyped, const QString& newTyped, const QString& confirmTyped);

constexpr int kOperatorPasswordMaxLength = 50;   // the column's size

} // namespace fl
