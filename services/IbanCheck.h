#pragma once
// The server's IBAN check, shared by the own bank accounts and the partners' accounts.
#include <QString>

namespace fl {
class Connection;

inline const QString kIbanIncorect = QStringLiteral("IBAN-ul introdus este incorect!");

// "SELECT o_verif_iban(:piban)" on the text as typed (an empty one for a cleared cell): true only
// when the server answers true. A failed call throws the server's message.
bool ibanAccepted(fl::Connection& connection, const QString& iban);

} // namespace fl
