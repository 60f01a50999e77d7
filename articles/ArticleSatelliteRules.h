#pragma once
// What the article's detail windows decide beyond the nomenclature pattern: the position of a new
// component and the supplier prices in lei, kept apart from the widgets.
#include "platform/data/db/Decimal.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace fl {
class Dataset;
}

namespace fl::articles {

// The position of a new component: the article's highest `scv` + 1 (1 for the first). The count
// of rows + 1 would repeat a number once one was deleted.
int nextComponentScv(const QVector<QVariant>& positions);
// The same over the rows a component list holds (the row being added left out).
int nextComponentScv(const fl::Dataset& components);

// The national currency of a supplier price: exactly "Lei", case and all.
inline const QString kLei = QStringLiteral("Lei");

// `pret_la_furnizor_lei`: the price itself in "Lei", else price x rate; an empty price or rate
// counts as 0; rounded to the hundredth, halves to the even hundredth.
fl::Decimal supplierPriceInLei(const QString& moneda, const std::optional<fl::Decimal>& price,
                               const std::optional<fl::Decimal>& rate);
// The columns whose change recomputes it.
bool changesSupplierPriceInLei(const QString& column);
// Recomputes it in a supplier-price row that is being edited.
void updateSupplierPriceInLei(fl::Dataset& row);

// A supplier's default currency when it has one: copied into the price's `moneda`.
std::optional<QString> supplierDefaultCurrency(const QVariant& monedaDefault);

} // namespace fl::articles
