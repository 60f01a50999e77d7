#include "ForeignPriceUpdate.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

#include <QSqlQuery>

namespace fl::articles {

void ForeignPriceUpdate::createWorkTable() {
    dropWorkTable();
    fl::runSql(m_connection,
               QStringLiteral("create temporary table temp_art as select distinct articol.moneda, max(articol.curs_de_schimb) "
                              "as curs_vechi , cast(null as numeric) as curs_nou from articol group by articol.moneda having "
                              "articol.moneda <> 'Lei' and articol.moneda is not null"),
               {});
    // the grid writes a typed rate back by its currency
    fl::runSql(m_connection, QStringLiteral("alter table pg_temp.temp_art add primary key (moneda)"), {});
}

void ForeignPriceUpdate::dropWorkTable() {
    fl::runSql(m_connection, QStringLiteral("drop table if exists pg_temp.temp_art"), {});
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
