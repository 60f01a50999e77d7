#include "BarcodeLabelList.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

namespace fl::articles {

QStringList barcodeLabelListSql() {
    return {QStringLiteral(
        "select articol,cod_bare, cast(1 as int8) as nr_perechi, cast('false' as boolean) as da_nu_listare, "
        "cast(pret_vanz_lei as numeric(18,2)) as pret, coalesce(cast(pret_amanunt as numeric(18,2)),"
        "cast(pret_vanz_lei*(1+proc_tva/100) as numeric(18,2))) as pret_cu_tva, proc_tva,um from articol where cod_bare is "
        "not null order by articol")};
}

QVector<LabelRow> labelRowsOfTicked(const fl::Dataset& list) {
    const int tick = list.fieldIndex(QStringLiteral("da_nu_listare"));
    const int copies = list.fieldIndex(QStringLiteral("nr_perechi"));
    const int articol = list.fieldIndex(QStringLiteral("articol"));
    const int cod = list.fieldIndex(QStringLiteral("cod_bare"));
    const int pret = list.fieldIndex(QStringLiteral("pret"));
    const int cuTva = list.fieldIndex(QStringLiteral("pret_cu_tva"));
    const int um = list.fieldIndex(QStringLiteral("um"));
    QVector<LabelRow> rows;
    bool ticked = false;
    const int count = list.rowCount();
    for (int r = 0; r < count; ++r) {
        if (!list.boolAt(r, tick)) continue;
        ticked = true;
        const qlonglong n = list.valueAt(r, copies).toLongLong();
        for (qlonglong i = 1; i <= n; ++i) {
            LabelRow row;
            row.id = int(i);
            row.articol = list.valueAt(r, articol).toString();
            row.cod_bare = list.valueAt(r, cod).toString();
            row.pret = fl::Decimal::fromVariant(list.valueAt(r, pret));
            row.pret_cu_tva = fl::Decimal::fromVariant(list.valueAt(r, cuTva));
            const QVariant u = list.valueAt(r, um);
            if (!u.isNull()) row.um = u.toString();
            rows.append(row);
        }
    }
    if (!ticked) throw fl::InputError(QStringLiteral("Nu ati bifat niciun articol."));
    return rows;
}

} // namespace fl::articles
