/*
 * Expands one article into n numbered label rows, each with the price including VAT; only shelf
 * labels also carry the price without VAT and the unit.
 */
#include "LabelRows.h"

namespace fl::articles {

QVector<LabelRow> fillLabelRows(LabelKind kind, const LabelArticle& article, int n) {
    std::optional<fl::Decimal> withVat;
    if (article.pret_vanz_lei) {
        const fl::Decimal rate = article.proc_tva.value_or(fl::Decimal());
        // The division keeps two more decimals than the rate, so 19 gives exactly 0.19 and 100
        // becomes 119; a missing rate counts as 0.
        withVat = *article.pret_vanz_lei * (fl::Decimal::fromInt(1) + rate.divide(fl::Decimal::fromInt(100), rate.scale() + 2));
    }
    QVector<LabelRow> rows;
    for (int i = 1; i <= n; ++i) {
        LabelRow r;
        r.id = i;
        r.articol = article.articol;
        r.cod_bare = article.cod_bare;
        r.pret_cu_tva = withVat;
        if (kind == LabelKind::Eticheta) {
            r.pret = article.pret_vanz_lei;
            r.um = article.um;
        }
        rows.append(r);
    }
    return rows;
}

} // namespace fl::articles
