#pragma once
// Rules of the own bank accounts and cash desks: the IBAN check and the work-point right.
#include <QString>
#include <QVariant>

namespace fl {
class Connection;
class Dataset;
} // namespace fl

namespace fl::nom {

inline const QString kIbanIncorect = QStringLiteral("IBAN-ul introdus este incorect!");
inline const QString kFaraDreptPunctLucru = QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!");

// "SELECT o_verif_iban(:piban)" on the text as typed (an empty one for a cleared cell): true only
// when the server answers true. A failed call throws the server's message.
bool ibanAccepted(fl::Connection& connection, const QString& iban);

// Before a post: without the right to change work points, the row's `eu_punct_lucru` must be the
// one stored (for a new row, its default); otherwise InputError with the refusal, and the row
// stays in edit.
void checkWorkPointKept(const fl::Dataset& ds, bool mayChange, const QVariant& newRowDefault);

} // namespace fl::nom
