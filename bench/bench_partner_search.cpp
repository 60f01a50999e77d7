// The partner list's search on 1,000,000 partners with Romanian company names and valid fiscal
// codes: a middle-of-name search and a fiscal-code search, each timed from the query to its rows
// held by the dataset, with the project's search indexes and, as the reference, without them.
// Then the cost of checking every listed code with o_gen_is_valid_cui, against the same query
// without that column.
// Usage: bench_partner_search HOST DATABASE OPERATOR PASSWORD PORT [partners]
// Works in a copy of DATABASE ("<database>_bench_partener"), dropped at the end. The generated
// partners join the demo's few, which keep their bank accounts and so cannot be deleted.
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "partners/PartnerSearch.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {


const QStringList kIndexNames{QStringLiteral("partener_cauta_partener_trgm"), QStringLiteral("partener_cauta_cod_cci_trgm"),
                              QStringLiteral("partener_cauta_partener_prefix"), QStringLiteral("partener_cod_cci")};
const QStringList kIndexes{
    QStringLiteral("create index partener_cauta_partener_trgm on partener using gin (o_text_cautare(partener) gin_trgm_ops)"),
    QStringLiteral("create index partener_cauta_cod_cci_trgm on partener using gin (o_text_cautare(cod_cci) gin_trgm_ops)"),
    QStringLiteral("create index partener_cauta_partener_prefix on partener (o_text_cautare(partener) text_pattern_ops)"),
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
    bench::Targets targets("bench_partner_search");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_partener"));
        fl::Connection& c = copy.connection();
        QElapsedTimer t;
        t.start();
        for (const QString& name : kIndexNames) exec(c, QStringLiteral("drop index %1").arg(name));
        exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), partners}});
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
        std::printf("search on %d partners, median of %d runs, query to rows in the dataset:\n", partners, runs);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Timing w = timeSearch(c, cases[i].search, runs);
            std::printf("  %-38s %5d rows: %7.1f ms with the indexes, %7.1f ms without (ratio %.1f)\n", cases[i].what,
                        w.rows, w.medianMs, without[i].medianMs, without[i].medianMs / w.medianMs);
            targets.check(std::string("query of the ") + cases[i].what + " ms", w.medianMs, "<", 50);
        }

        // the list with every code checked, against the same list without the check
        const QVariantHash none;
        const QStringList plain{QStringLiteral("select partener, cod_cci, localit, adr_judet, telefon, data_ins"),
                                QStringLiteral("from partener where o_text_cautare(partener) like 'agro%' and not discontinued"),
                                QStringLiteral("order by partener")};
        QStringList checked = plain;
        checked[0] += QStringLiteral(", o_gen_is_valid_cui(cod_cci) as cui_corect");
        const Timing tp = timeQuery(c, plain, none, runs);
        const Timing tc = timeQuery(c, checked, none, runs);
        std::printf("list of %d partners\n", tc.rows);
        targets.ratio("list with o_gen_is_valid_cui per row against the same list without", tc.medianMs, tp.medianMs, "<=", 2);
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_partner_search: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
