// A register-sized list held by a dataset: 300,000 rows by 47 columns shaped like internal orders
// (texts with diacritics, numbers, dates, date-times, flags). Opening it is timed against a bare
// libpq fetch that reads the same query's rows one at a time, every value touched, and the memory
// the open dataset adds to the process is set against the size of the rows' text.
// Usage: bench_large_dataset HOST DATABASE OPERATOR PASSWORD PORT [rows]
// Works in a copy of DATABASE ("<database>_bench_large"), dropped at the end.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>

namespace {

const char* kTable = R"SQL(
create table t_comenzi as
select i as id_comanda, 'CI' || lpad(i::text, 8, '0') as nr_comanda,
       date '2023-01-01' + (i % 1000) as data_comanda, date '2023-01-08' + (i % 1000) as data_livrare,
       'QUV' as emitent, 1 + i % 5000 as id_partener,
       'SC ' || (array['Ștefănescu','Țăranu','Mărășescu','Ionescu','Popescu'])[1 + i % 5] || ' Distribuție SRL' as den_partener,
       'RO' || (10000000 + i % 5000) as cod_fiscal,
       (array['București','Iași','Constanța','Brașov','Timișoara','Cluj-Napoca'])[1 + i % 6] as localitate,
       'Str. Mărășești nr. ' || (i % 300) as adresa, 1 + i % 20000 as id_articol,
       'ART' || lpad((i % 20000)::text, 6, '0') as cod_articol, 'Produs îngrijire ' || (i % 997) as den_articol,
       'buc' as um, round((i % 1000) / 3.0, 3)::numeric(15,3) as cantitate,
       round((i % 10007) / 7.0, 4)::numeric(15,4) as pret_unitar,
       round((i % 1000) / 3.0 * (i % 10007) / 7.0, 2)::numeric(15,2) as valoare,
       round((i % 1000) / 3.0 * (i % 10007) / 7.0 * 0.19, 2)::numeric(15,2) as tva,
       round((i % 1000) / 3.0 * (i % 10007) / 7.0 * 1.19, 2)::numeric(15,2) as total,
       (i % 15)::numeric(5,2) as discount, 'RON' as valuta, 1.0000::numeric(10,4) as curs, 19 as cota_tva,
       1 + i % 10 as id_gestiune, 'Depozit central ' || (i % 10) as gestiune, 'Ionescu Maria' as agent,
       case when i % 7 = 0 then 'Livrare urgentă, sunați înainte' end as observatii,
       (i % 4)::smallint as stare, i % 3 = 0 as validat, i % 5 = 0 as facturat, i % 97 = 0 as anulat,
       timestamp '2023-01-01 08:00' + i * interval '97 seconds' as data_ins,
       timestamp '2023-01-02 09:30' + i * interval '89 seconds' as data_mod,
       'QUV' as operator_ins, 'QUV' as operator_mod, (i % 3)::smallint as prioritate,
       'CMD-' || (i % 100000) as ref_client, date '2023-02-01' + (i % 900) as data_scadenta,
       round((i % 50) * 1.5, 2)::numeric(15,2) as transport, (i % 12)::numeric(15,2) as ambalaj,
       round((i % 1000) / 3.0 * 1.19, 3)::numeric(15,3) as cant_livrata,
       'Sector ' || (1 + i % 6) as zona, (i % 100000)::bigint * 1000 as nr_intern,
       'Comanda internă pentru ' || (array['magazin','depozit','client'])[1 + i % 3] as descriere,
       i % 11 = 0 as blocat, 1 + i % 200 as id_punct_livrare, 'Punct de lucru ' || (i % 200) as punct_livrare
  from generate_series(1, %1) as i
)SQL";

long rssKb() { return bench::statusKb("VmRSS:"); }

// The floor: libpq reading the rows one at a time, as the dataset does, every value touched once.
double bareFetch(PGconn* c, const QByteArray& sql, long long& touched) {
    QElapsedTimer t;
    t.start();
    touched = bench::BareConnection::streamRows(c, sql);
    return bench::msSince(t);
}

using bench::median;
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_large_dataset HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    const int n = args.value(5, "300000").toInt();
    bench::Targets targets("bench_large_dataset");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_large"));
        fl::Connection& c = db.connection();
        bench::exec(c, QString::fromUtf8(kTable).arg(n));  // a number: CREATE TABLE AS takes no parameter
        bench::exec(c, QStringLiteral("vacuum analyze t_comenzi"));
        QSqlQuery size = fl::runSql(c, QStringLiteral("select sum(octet_length(t::text)), count(*) from t_comenzi t"), {});
        size.next();
        const double textMb = size.value(0).toDouble() / (1024.0 * 1024.0);
        size = QSqlQuery();
        const QStringList sql{QStringLiteral("select * from t_comenzi")};
        std::printf("large list, %d rows x 47 columns, %.0f MB of row text\n", n, textMb);

        // memory first, before a whole libpq result has grown the heap
        malloc_trim(0);
        const long before = rssKb();
        bench::resetPeak();
        double openMs = 0;
        {
            fl::Dataset ds(&c);
            ds.setSql(sql);
            QElapsedTimer t;
            t.start();
            ds.open();
            openMs = bench::msSince(t);
            const double added = (rssKb() - before) / 1024.0, peak = (bench::statusKb("VmHWM:") - before) / 1024.0;
            std::printf("  dataset memory: %.0f MB added, peak %.0f MB added, %d rows\n", added, peak, ds.rowCount());
            targets.check("dataset memory added over the row text", added / textMb, "<=", 3);
        }

        bench::BareConnection bareConnection(db.params());
        PGconn* bare = bareConnection.handle();
        std::vector<double> bareMs, dsMs{openMs};
        long long touched = 0;
        for (int run = 0; run < 3; ++run) {
            bareMs.push_back(bareFetch(bare, sql.first().toUtf8(), touched));
            if (run == 2) break;
            fl::Dataset ds(&c);
            ds.setSql(sql);
            QElapsedTimer t;
            t.start();
            ds.open();
            dsMs.push_back(bench::msSince(t));
        }
        const double ref = median(bareMs), ours = median(dsMs);
        std::printf("  reference: bare libpq reading the rows one at a time, every value: %.0f ms\n", ref);
        std::printf("  dataset open: %.0f ms\n", ours);
        targets.ratio("dataset open against bare libpq reading the rows one at a time", dsMs, bareMs, "<=", 1.5);
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_large_dataset: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
