// Revaluing foreign-currency prices on 500,000 articles (150,000 in EUR, 50,000 in USD, the rest
// in lei; lei roundings none, 0, 2 and -1): "Actualizeaza" with two new rates against one bare
// UPDATE of the same rows with round(), each run from the same prices, median of three
// alternating runs; the client memory the repricing adds; showing the window against its grouping
// statement read through libpq and painted by a bare QTableView of the window's size.
// Usage: bench_price_revaluation HOST DATABASE OPERATOR PASSWORD PORT [articles]
// Works in a copy of DATABASE ("<database>_bench_reevaluare"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "articles/ForeignPriceUpdate.h"
#include "articles/Tfrmarticol_act_pret.h"

#include <QApplication>
#include <cstdio>

namespace {

using bench::exec;
using bench::msSince;

// Each row's currency follows i % 10: 0 to 2 give EUR, 3 gives USD and 4 to 9 give Lei, so foreign
// rows are 40%. Only foreign rows get foreign-currency prices, and pret_fara_adaos_mon is also
// left null when i % 7 = 0, so the null-price branch is exercised. The rounding cycles through
// null, 0, 2 and -1 by i % 4. Example: i = 13 gives USD at 4.581, with pret_intrare_mon = round(1
// + 13/7.0, 4) = 2.8571 and rounding at index 1 + 1, which is 0.
const char* kGenerate = R"SQL(
insert into articol (articol, um, proc_tva, moneda, curs_de_schimb, pret_intrare_mon, pret_fara_adaos_mon, pret_vanz_mon,
                     pret_intrare_lei, pret_fara_adaos_lei, pret_vanz_lei, rotunjire_lei, data_pret)
select 'Articol reevaluare ' || lpad(i::text, 7, '0'), 'BUC', 19,
       case when i % 10 < 3 then 'EUR' when i % 10 = 3 then 'USD' else 'Lei' end,
       case when i % 10 < 3 then 4.9731 when i % 10 = 3 then 4.581 else null end,
       case when i % 10 < 4 then round((1 + (i % 997) / 7.0)::numeric, 4) end,
       case when i % 10 < 4 and i % 7 <> 0 then round((1 + (i % 997) / 7.0)::numeric, 4) end,
       case when i % 10 < 4 then round((1.25 + (i % 997) / 5.0)::numeric, 4) end,
       round((5 + (i % 997) / 1.4)::numeric, 2), round((5 + (i % 997) / 1.4)::numeric, 2),
       round((6 + (i % 997))::numeric, 2),
       (array[null, 0, 2, -1])[1 + i % 4], date '2024-01-01'
  from generate_series(0, :n - 1) as i
)SQL";

// Copies the saved rate, lei prices and price date from bench_pret back onto the matching
// articles, so every timed update starts from the same prices. Only EUR and USD rows are in
// bench_pret, and Lei rows are left as they are.
const char* kRestore = R"SQL(
update articol a set curs_de_schimb = s.curs_de_schimb, pret_intrare_lei = s.pret_intrare_lei,
       pret_fara_adaos_lei = s.pret_fara_adaos_lei, pret_vanz_lei = s.pret_vanz_lei, data_pret = s.data_pret
  from bench_pret s where a.articol = s.articol
)SQL";

// The reference: one statement, round() at the same places.
const char* kBare = R"SQL(
update articol a
   set curs_de_schimb = r.curs,
       pret_intrare_lei = case when a.pret_intrare_mon is null then a.pret_intrare_lei
                               else round(a.pret_intrare_mon * r.curs, coalesce(a.rotunjire_lei, 2)) end,
       pret_fara_adaos_lei = case when a.pret_fara_adaos_mon is null then a.pret_fara_adaos_lei
                                  else round(a.pret_fara_adaos_mon * r.curs, coalesce(a.rotunjire_lei, 2)) end,
       pret_vanz_lei = case when a.pret_vanz_mon is null then a.pret_vanz_lei
                            else round(a.pret_vanz_mon * r.curs, coalesce(a.rotunjire_lei, 2)) end,
       data_pret = case when a.pret_vanz_mon is not null
                         and round(a.pret_vanz_mon * r.curs, coalesce(a.rotunjire_lei, 2)) is distinct from a.pret_vanz_lei
                        then current_date else a.data_pret end
  from (values ('EUR', 5.1), ('USD', 4.7)) as r (moneda, curs)
 where a.moneda = r.moneda
)SQL";

using bench::median;

} // namespace

// Exits with 2 on too few arguments and 1 on a DbError. Otherwise the exit code comes from the
// targets checked.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_price_revaluation HOST DATABASE OPERATOR PASSWORD PORT [articles]\n");
        return 2;
    }
    // A non-numeric count converts to 0, which gives an empty generate_series and no articles.
    const int articles = a.size() > 5 ? a[5].toInt() : 500000;
    bench::Targets targets("bench_price_revaluation");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_reevaluare"));
        fl::Connection& c = copy.connection();
        // Existing articles are removed, so the counts and timings cover only the generated rows.
        exec(c, QStringLiteral("delete from articol"));
        exec(c, QString::fromUtf8(kGenerate), {{QStringLiteral("n"), articles}});
        // Snapshot of the foreign rows' prices before any repricing. kRestore reads it back, and
        // the primary key added next serves its join on articol.
        exec(c, QStringLiteral("create table bench_pret as select articol, curs_de_schimb, pret_intrare_lei, pret_fara_adaos_lei, "
                               "pret_vanz_lei, data_pret from articol where moneda in ('EUR', 'USD')"));
        exec(c, QStringLiteral("alter table bench_pret add primary key (articol)"));
        // Fresh statistics on the half-million new rows, so both updates are planned from the same
        // data.
        exec(c, QStringLiteral("vacuum analyze articol"));
        QSqlQuery n = fl::runSql(c, QStringLiteral("select count(*) from bench_pret"), {});
        n.next();
        std::printf("articles: %d, of them in EUR and USD: %lld\n", articles, n.value(0).toLongLong());

        // One update object is reused across runs. Each run must create its work table, fill
        // curs_nou, apply and drop it, in that order.
        fl::articles::ForeignPriceUpdate update(c);
        std::vector<double> ours, bare;
        long addedKb = 0;
        for (int run = 0; run < 3; ++run) {
            exec(c, QString::fromUtf8(kRestore));
            update.createWorkTable();
            // The new rates are the same as kBare's values list: 5.1 for EUR and 4.7 for anything
            // else, which here is only USD.
            exec(c, QStringLiteral("update temp_art set curs_nou = case moneda when 'EUR' then 5.1 else 4.7 end"));
            // Resident memory is read around apply() alone. addedKb keeps the largest growth of
            // the three runs.
            const long before = bench::statusKb("VmRSS:");
            QElapsedTimer t;
            t.start();
            update.apply();
            ours.push_back(msSince(t));
            addedKb = std::max(addedKb, bench::statusKb("VmRSS:") - before);
            update.dropWorkTable();
            // Restoring again before the bare UPDATE gives it the same starting prices as the
            // repricing it is compared with.
            exec(c, QString::fromUtf8(kRestore));
            t.restart();
            exec(c, QString::fromUtf8(kBare));
            bare.push_back(msSince(t));
        }
        targets.ratio("Actualizeaza, two rates, against a bare UPDATE with round()", ours, bare, "<=", 1.5);
        // The largest added resident memory of the three runs, converted to MB, must stay under
        // 20.
        targets.check("client memory added by the repricing MB", addedKb / 1024.0, "<", 20);

        // showing the window: the list made, read and painted, against the grouping statement painted bare
        const QByteArray groupingSql =
            "select distinct articol.moneda, max(articol.curs_de_schimb) as curs_vechi , cast(null as numeric) as curs_nou "
            "from articol group by articol.moneda having articol.moneda <> 'Lei' and articol.moneda is not null";
        // The window works through the global data module, pointed here at the copy's parameters,
        // with a session that has the price-policy right.
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::Session session;
        session.rights.pricePolicy = true;
        fl::dmQuv->setSession(session);
        std::vector<double> shows, bareShows;
        {
            // The first show, processing and close are untimed. They build the window once, and
            // its size then sizes the bare view.
            fl::articles::Tfrmarticol_act_pret form;
            form.show();
            QCoreApplication::processEvents();
            form.close();
            bench::BareConnection bareConnection(copy.params());
            bench::BareView view(form.size());
            // alternating, so that both meet the server in the same state
            for (int i = 0; i < 5; ++i) {
                bareShows.push_back(view.show(bareConnection.handle(), groupingSql, {}, true));
                QElapsedTimer t;
                t.start();
                form.show();
                QCoreApplication::processEvents();
                // Grabbing the window forces it to paint, so each timing includes the painting as
                // well as the query.
                form.grab();
                shows.push_back(msSince(t));
                form.close();
            }
        }
        targets.ratio("showing the window against the grouping statement painted by a bare view", shows, bareShows, "<=", 1.5);
        // The module's connection is closed while still inside the try, before copy leaves scope
        // at the end of the block.
        fl::dmQuv->pgConn.close();
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_price_revaluation: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
