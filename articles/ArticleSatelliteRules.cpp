/*
 * Keeps the component-position rule and the supplier lei-price rule apart from any window, with
 * entry points that read or write a fl::Dataset row.
 */
#include "ArticleSatelliteRules.h"

#include "platform/data/db/Dataset.h"

#include <algorithm>

namespace fl::articles {

int nextComponentScv(const QVector<QVariant>& positions) {
    // Starting at 0 makes an empty list, or one holding only zero and negative positions, give 1.
    // Null and non-numeric entries are skipped, so positions 1, 2, 5 give 6.
    int highest = 0;
    for (const QVariant& v : positions) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok && !v.isNull()) highest = std::max(highest, n);
    }
    return highest + 1;
}

int nextComponentScv(const fl::Dataset& components) {
    QVector<QVariant> positions;
    const int pos = components.fieldIndex(QStringLiteral("scv"));
    // A list without an scv column starts numbering at 1.
    if (pos < 0) return 1;
    const bool adding = components.state() == fl::Dataset::State::Insert;
    for (int r = 0; r < components.rowCount(); ++r)
        if (!(adding && r == components.currentRow())) positions << components.valueAt(r, pos);
    return nextComponentScv(positions);
}

fl::Decimal supplierPriceInLei(const QString& moneda, const std::optional<fl::Decimal>& price,
                               const std::optional<fl::Decimal>& rate) {
    const fl::Decimal p = price.value_or(fl::Decimal());
    if (moneda == kLei) return p.roundHalfEven(2);
    // A currency other than exactly "Lei" multiplies by the rate, and a missing rate gives 0. Ties
    // go to the even hundredth: 1.0625 at rate 2 is 2.125, stored as 2.12.
    return (p * rate.value_or(fl::Decimal())).roundHalfEven(2);
}

bool changesSupplierPriceInLei(const QString& column) {
    return column == QLatin1String("pret_la_furnizor") || column == QLatin1String("curs") || column == QLatin1String("moneda");
}

void updateSupplierPriceInLei(fl::Dataset& row) {
    // Outside editing nothing is written, so browsing never marks a row changed.
    if (!row.isEditing()) return;
    const fl::Decimal lei = supplierPriceInLei(row.text(QStringLiteral("moneda")), row.decimal(QStringLiteral("pret_la_furnizor")),
                                               row.decimal(QStringLiteral("curs")));
    const QString column = QStringLiteral("pret_la_furnizor_lei");
    // the same value again is no change of the row
    if (const auto now = row.decimal(column); now && *now == lei) return;
    row.setValue(column, lei.toVariant());
}

std::optional<QString> supplierDefaultCurrency(const QVariant& monedaDefault) {
    // Null and empty both mean there is no default, which leaves the row's moneda as it is.
    if (monedaDefault.isNull() || monedaDefault.toString().isEmpty()) return std::nullopt;
    return monedaDefault.toString();
}

} // namespace fl::articles
