#include "ArticleClassification.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

#include <QHash>
#include <QSqlQuery>

namespace fl::articles {

QStringList categoryTreeSql() {
    return {QStringLiteral("select *, imbricare1 || categorie as t from ( with recursive categorie_nod as (select categorie.*, "
                           "cast(1 as integer) as nivel, categorie as imbricare, cast('' as text) as imbricare1 from categorie "
                           "where categorie_sup is null union all select categorie.*, nivel + 1 as nivel, imbricare || ',' || "
                           "categorie.categorie as imbricare, chr(9) || imbricare1 as imbricare1 from categorie_nod inner join "
                           "categorie on categorie_nod.categorie = categorie.categorie_sup ) select * from categorie_nod order by "
                           "imbricare ) as a ;")};
}

QVector<CategoryNode> buildCategoryTree(const QVector<QPair<QString, QVariant>>& rows) {
    QVector<CategoryNode> out;
    QHash<QString, int> index;
    out.reserve(rows.size());
    for (const auto& [name, parent] : rows) {
        if (index.contains(name)) continue;
        int p = -1;
        if (!parent.isNull()) {
            const auto it = index.constFind(parent.toString());
            if (it == index.constEnd()) continue;
            p = *it;
        }
        index.insert(name, int(out.size()));
        out.push_back({name, p});
    }
    return out;
}

QVector<CategoryNode> buildCategoryTree(const fl::Dataset& tree) {
    QVector<QPair<QString, QVariant>> rows;
    const int name = tree.fieldIndex(QStringLiteral("categorie")), parent = tree.fieldIndex(QStringLiteral("categorie_sup"));
    rows.reserve(tree.rowCount());
    for (int r = 0; r < tree.rowCount(); ++r) rows.push_back({tree.valueAt(r, name).toString(), tree.valueAt(r, parent)});
    return buildCategoryTree(rows);
}

namespace {
void setGroup(fl::Connection& c, const QString& articol, const QVariant& group) {
    fl::SqlCommand update(&c, {QStringLiteral("update articol set gr_echivalent_ps = :gr where articol = :pArticol ;")});
    update.setParam(QStringLiteral("gr"), group);
    update.setParam(QStringLiteral("pArticol"), articol);
    if (update.exec() == 0) throw fl::DbError(QStringLiteral("Articolul \"%1\" nu mai exista.").arg(articol));
}
} // namespace

qlonglong addToNewEquivalentGroup(fl::Connection& connection, const QString& articol) {
    fl::Transaction t(connection);
    // one lock for every new group, held until the commit: "largest + 1" is read after the
    // other operator's number is written
    fl::runSql(connection, QStringLiteral("select pg_advisory_xact_lock(hashtext('articol.gr_echivalent_ps'))"), {});
    QSqlQuery q = fl::runSql(connection,
                             QStringLiteral("update articol set gr_echivalent_ps = (select coalesce(max(gr_echivalent_ps), 0) + 1 as "
                                            "gr_echivalent_ps from articol) where articol = :pArticol returning gr_echivalent_ps ;"),
                             {{QStringLiteral("pArticol"), articol}});
    if (!q.next()) throw fl::DbError(QStringLiteral("Articolul \"%1\" nu mai exista.").arg(articol));
    const qlonglong group = q.value(0).toLongLong();
    t.commit();
    return group;
}

void addToEquivalentGroup(fl::Connection& connection, const QString& articol, qlonglong group) {
    setGroup(connection, articol, group);
}

void removeFromEquivalentGroup(fl::Connection& connection, const QString& articol) {
    setGroup(connection, articol, QVariant(QMetaType(QMetaType::LongLong)));
}

int findArticleRow(const fl::Dataset& ds, const QString& field, const QString& name) {
    const int pos = ds.fieldIndex(field);
    if (pos < 0) return -1;
    int folded = -1;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString v = ds.valueAt(r, pos).toString();
        if (v == name) return r;
        if (folded < 0 && v.compare(name, Qt::CaseInsensitive) == 0) folded = r;
    }
    return folded;
}

} // namespace fl::articles
