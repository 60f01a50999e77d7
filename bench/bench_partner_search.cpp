// The partner list's search on 1,000,000 partners with Romanian company names and valid fiscal
// codes: a middle-of-name search and a fiscal-code search, each timed from the query to its rows
// held by the dataset, with the project's search indexes and, as the reference, without them.
// Then the cost of checking every listed code with o_gen_is_valid_cui, against the same query
// without that column.
// Usage: bench_partner_search HOST DATABASE OPERATOR PASSWORD PORT [partners]
// Works in a copy of DATABASE ("<database>_bench_partener"), dropped at the end.
#include "BenchSupport.h"
#include "partners/PartnerSearch.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A name is one word of each list, taken in mixed radix from the row number, so every name is
// different; the code is 1000000 + i with its check digit, "RO" on two rows in three.
const char* kGenerate = R"SQL(
insert into partener (partener, cod_cci, atribut_fiscal, da_nu_client, da_nu_furnizor, da_nu_persoana_juridica,
                      tara, localit, adr_judet, telefon, data_ins, discontinued, partener_id_ext)
select n.nume,
       case when i % 3 <> 0 then 'RO' else '' end || c.cod,
       case when i % 3 <> 0 then 'RO' else '' end,
       i % 2 = 0, i % 2 = 1, true, 'RO', n.loc, n.judet,
       '07' || lpad((i % 100000000)::text, 8, '0'),
       date '2010-01-01' + (i % 5000), i % 25 = 0, i
  from generate_series(0, :n - 1) as i
  cross join lateral (select (1000000 + i)::text as b) body
  cross join lateral (
    select body.b || (((sum(substr(body.b, k, 1)::int * substr('3217532', k, 1)::int) * 10) % 11) % 10)::text as cod
      from generate_series(1, 7) k
  ) c
  cross join lateral (
    select a.w || ' ' || b.w || ' ' || l.w || ' ' || f.w as nume, l.w as loc, l.j as judet
      from (select (array['Agro','Auto','Construct','Trans','Med','Farm','Electro','Mobila','Textil','Lacto',
                          'Pan','Vin','Carne','Petrol','Metal','Lemn','Hotel','Tur','Info','Soft','Print',
                          'Consult','Eco','Bio','Termo','Hidro','Gaz','Sanitar','Dental','Optic','Beauty',
                          'Fitness','Logistic','Cargo','Marmura','Sticla','Hartie','Plast','Chim','Energ'])
                   [1 + i % 40] as w) a,
           (select (array['Popescu','Ionescu','Popa','Pop','Radu','Dumitru','Stan','Stoica','Gheorghe','Matei',
                          'Ciobanu','Rusu','Munteanu','Florea','Dinu','Serban','Constantin','Moldovan','Lungu',
                          'Barbu','Marin','Tudor','Ene','Nistor','Ilie','Mihai','Dobre','Toma','Georgescu',
                          'Stefan','Andrei','Voicu','Nedelcu','Oprea','Sandu','Cristea','Manea','Neagu',
                          'Preda','Vasile','Ardelean','Tanase','Costea','Ursu','Lazar'])
                   [1 + (i / 40) % 45] as w) b,
           (select l.w, l.j from (values (1,'Bucuresti','B'),(2,'Cluj','CJ'),(3,'Iasi','IS'),(4,'Timis','TM'),
                   (5,'Constanta','CT'),(6,'Brasov','BV'),(7,'Craiova','DJ'),(8,'Galati','GL'),(9,'Ploiesti','PH'),
                   (10,'Oradea','BH'),(11,'Braila','BR'),(12,'Arad','AR'),(13,'Pitesti','AG'),(14,'Sibiu','SB'),
                   (15,'Bacau','BC'),(16,'Mures','MS'),(17,'Baia Mare','MM'),(18,'Buzau','BZ'),(19,'Botosani','BT'),
                   (20,'Satu Mare','SM'),(21,'Valcea','VL'),(22,'Suceava','SV'),(23,'Piatra Neamt','NT'),
                   (24,'Drobeta','MH'),(25,'Focsani','VN'),(26,'Targoviste','DB'),(27,'Tulcea','TL'),
                   (28,'Resita','CS'),(29,'Bistrita','BN'),(30,'Slatina','OT'),(31,'Calarasi','CL'),
                   (32,'Giurgiu','GR'),(33,'Deva','HD'),(34,'Alba','AB'),(35,'Zalau','SJ'),(36,'Vaslui','VS'),
                   (37,'Sfantu Gheorghe','CV'),(38,'Miercurea Ciuc','HR'),(39,'Targu Jiu','GJ'),(40,'Slobozia','IL'),
                   (41,'Alexandria','TR'),(42,'Dobrogea','CT'),(43,'Muntenia','PH'),(44,'Banat','TM'),
                   (45,'Ardeal','CJ'),(46,'Moldova','IS'),(47,'Oltenia','DJ'),(48,'Bucovina','SV'),
                   (49,'Carpati','BV'),(50,'Dunarea','GL'),(51,'Mijloc','B'),(52,'Delta','TL')) as l(k, w, j)
             where l.k = 1 + (i / 1800) % 52) l,
           (select (array['SRL','SA','SRL-D','PFA','II','IMPEX SRL','COM SRL','GROUP SRL','PROD SRL','SERV SRL',
                          'TRADING SRL','DISTRIBUTIE SRL','INVEST SRL','PLUS SRL','2000 SRL'])
                   [1 + (i / 93600) % 15] as w) f
  ) n
)SQL";

const QStringList kIndexNames{QStringLiteral("partener_lower_partener_trgm"), QStringLiteral("partener_lower_cod_cci_trgm"),
                              QStringLiteral("partener_lower_partener_prefix"), QStringLiteral("partener_cod_cci")};
const QStringList kIndexes{
    QStringLiteral("create index partener_lower_partener_trgm on partener using gin (lower(partener) gin_trgm_ops)"),
    QStringLiteral("create index partener_lower_cod_cci_trgm on partener using gin (lower(cod_cci) gin_trgm_ops)"),
    QStringLiteral("create index partener_lower_partener_prefix on partener (lower(partener) text_pattern_ops)"),
    QStringLiteral("create index partener_cod_cci on partener (cod_cci)"),
};

using bench::exec;
using bench::msSince;
using bench::timeQuery;
using bench::Timing;

Timing timeSearch(fl::Connection& c, const fl::partners::PartnerSearch& s, int runs) { return timeQuery(c, s.sql(), s.params(), runs); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_partner_search HOST DATABASE OPERATOR PASSWORD PORT [partners]\n");
        return 2;
    }
    const int partners = a.size() > 5 ? a[5].toInt() : 1000000;
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_partener"));
        fl::Connection& c = copy.connection();
        QElapsedTimer t;
        t.start();
        exec(c, QStringLiteral("delete from partener"));
        for (const QString& name : kIndexNames) exec(c, QStringLiteral("drop index %1").arg(name));
        exec(c, QString::fromUtf8(kGenerate), {{QStringLiteral("n"), partners}});
        exec(c, QStringLiteral("vacuum analyze partener"));
        QSqlQuery n = fl::runSql(c, QStringLiteral("select count(*), count(*) filter (where o_gen_is_valid_cui(cod_cci)) from partener"), {});
        n.next();
        std::printf("partners: %lld (%lld with a valid code), generated in %.1f s\n", n.value(0).toLongLong(),
                    n.value(1).toLongLong(), msSince(t) / 1000);

        // a code from the middle of the table, typed without "RO"
        QSqlQuery code = fl::runSql(c, QStringLiteral("select cod_cci from partener where partener_id_ext = :i"),
                                    {{QStringLiteral("i"), partners / 2 + 1}});
        code.next();
        const QString digits = code.value(0).toString().remove(QStringLiteral("RO"));
        struct Case {
            const char* what;
            fl::partners::PartnerSearch search;
        };
        const std::vector<Case> cases{
            {"middle of name \"Hidro Stoica Mijloc\"",
             {QStringLiteral("partener"), fl::partners::PartnerSearch::Mijloc, QStringLiteral("Hidro Stoica Mijloc"), false}},
            {"start of name \"Soft Ursu\"",
             {QStringLiteral("partener"), fl::partners::PartnerSearch::Inceput, QStringLiteral("Soft Ursu"), false}},
            {"fiscal code (digits, middle)", {QStringLiteral("cod_cci"), fl::partners::PartnerSearch::Mijloc, digits, false}},
        };
        const int runs = 7;
        std::vector<Timing> without;
        for (const Case& k : cases) without.push_back(timeSearch(c, k.search, runs));
        t.restart();
        for (const QString& s : kIndexes) exec(c, s);
        exec(c, QStringLiteral("analyze partener"));
        std::printf("search indexes built in %.1f s\n", msSince(t) / 1000);
        std::printf("search on %d partners, median of %d runs, query to rows in the dataset (target < 50 ms):\n",
                    partners, runs);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Timing w = timeSearch(c, cases[i].search, runs);
            std::printf("  %-38s %5d rows: %7.1f ms with the indexes, %7.1f ms without (ratio %.1f)\n", cases[i].what,
                        w.rows, w.medianMs, without[i].medianMs, without[i].medianMs / w.medianMs);
        }

        // the list with every code checked, against the same list without the check (target: at most 2x)
        const QVariantHash none;
        const QStringList plain{QStringLiteral("select partener, cod_cci, localit, adr_judet, telefon, data_ins"),
                                QStringLiteral("from partener where lower(partener) like 'agro%' and not discontinued"),
                                QStringLiteral("order by partener")};
        QStringList checked = plain;
        checked[0] += QStringLiteral(", o_gen_is_valid_cui(cod_cci) as cui_corect");
        const Timing tp = timeQuery(c, plain, none, runs);
        const Timing tc = timeQuery(c, checked, none, runs);
        std::printf("list of %d partners: %7.1f ms with o_gen_is_valid_cui per row, %7.1f ms without (ratio %.2f, target <= 2)\n",
                    tc.rows, tc.medianMs, tp.medianMs, tc.medianMs / tp.medianMs);
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_partner_search: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
