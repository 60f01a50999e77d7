#pragma once
// Rules of the own bank accounts and cash desks: the work-point right.
#include <QString>
#include <QVariant>

namespace fl {
class Connection;
class Dataset;
} // namespace fl

namespace fl::nom {

inline const QString kFaraDreptPunctLucru = QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!");

// Before a post: without the right to change work points, the row's `eu_punct_lucru` must be the
// one stored (for a new row, its default); otherwise InputError with the refusal, and the row
// stays in edit.
void checkWorkPointKept(const fl::Dataset& ds, bool mayChange, const QVariant& newRowDefault);

} // namespace fl::nom
