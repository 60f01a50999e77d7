#include "ForeignPriceUpdate.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

#include <QSqlQuery>

namespace fl::articles {

void ForeignPriceUpdate::createWorkTable() {
    dropWorkTable();
    // the grid writes a typed rate back by its currency
    fl::runSql(m_connection,
               QStringLiteral("create temporary table temp_art (moneda varchar(3) primary key, curs_vechi numeric, curs_nou numeric)"),
               {});
    // the grouping runs as a plain query, which the server may spread over its workers; its few
    // rows (one per currency) then go into the list
    QSqlQuery q = fl::runSql(m_connection,
                             QStringLiteral("select distinct articol.moneda, max(articol.curs_de_schimb) as curs_vechi from articol "
                                            "group by articol.moneda having articol.moneda <> 'Lei' and articol.moneda is not null"),
                             {});
    while (q.next())
        fl::runSql(m_connection, QStringLiteral("insert into temp_art (moneda, curs_vechi) values (:moneda, cast(:curs as numeric))"),
                   {{QStringLiteral("moneda"), q.value(0)}, {QStringLiteral("curs"), q.value(1)}});
}

void ForeignPriceUpdate::dropWorkTable() {
    QSqlQuery q = fl::runSql(m_connection, QStringLiteral("select to_regclass('pg_temp.temp_art') is not null"), {});
    if (q.next() && q.value(0).toBool()) fl::runSql(m_connection, QStringLiteral("drop table pg_temp.temp_art"), {});
}

void ForeignPriceUpdate::checkRate(const fl::Dataset& ds) {
    const std::optional<fl::Decimal> rate = ds.decimal(QStringLiteral("curs_nou"));
    if (rate && *rate <= fl::Decimal())
        throw fl::InputError(QStringLiteral("Cursul nou trebuie sa fie mai mare decat 0."));
}

void ForeignPriceUpdate::apply() {
    fl::runSql(m_connection, QStringLiteral("select * from o_gen_actualizare_articol_pret_mon()"), {});
}

} // namespace fl::articles
