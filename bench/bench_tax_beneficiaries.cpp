// Showing the tax collectors' bank accounts, which reads them again at every show, on 1,000,000
// partners, 1,500,000 bank accounts and 40 tax collectors, against the list's own statement read
// through libpq and painted by a bare QTableView of the window's size; the list's plan; the
// process's peak memory.
// Usage: bench_tax_beneficiaries HOST DATABASE OPERATOR PASSWORD PORT [partners] [collectors]
// Works in a copy of DATABASE ("<database>_bench_tax"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/vat/VatMembers.h"

#include <QApplication>
#include <cstdio>

namespace {

// One account for every partner, a second for every other one: 1.5 accounts a partner.
const char* kAccounts = R"SQL(
insert into partener_banca (partener, banca, cont_banca, moneda, da_nu_implicit)
select p.partener, case when k = 1 then 'BCR' else 'BRD' end,
       'RO' || lpad((partener_id * 2 + k)::text, 22, '0'), 'RON', k = 1
  from partener p cross join generate_series(1, case when p.partener_id % 2 = 0 then 2 else 1 end) k
)SQL";

const char* kCollectors = R"SQL(
update partener set da_nu_benef_taxe = true
 where partener_id in (select partener_id from partener
                        where partener_id % greatest(1, (select count(*) from partener) / :t) = 7 limit :t)
)SQL";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_tax_beneficiaries HOST DATABASE OPERATOR PASSWORD PORT [partners] [collectors]\n");
        return 2;
    }
    const int partners = args.value(5, "1000000").toInt();
    const int collectors = args.value(6, "40").toInt();
    bool ok = true;
    bench::Targets targets("bench_tax_beneficiaries");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_tax"));
        fl::Connection& c = db.connection();
        bench::exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), partners}});
        bench::exec(c, QString::fromUtf8(kAccounts));
        bench::exec(c, QString::fromUtf8(kCollectors), {{QStringLiteral("t"), collectors}});
        bench::exec(c, QStringLiteral("analyze partener"));
        bench::exec(c, QStringLiteral("analyze partener_banca"));
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::dmQuv->pgConn.database();
        std::printf("tax collectors' accounts, %d partners, %d collectors\n", partners, collectors);
        QSqlQuery plan =
            fl::runSql(c, QStringLiteral("explain ") + fl::nom::TfrmPartener_banca_imp_taxa.sqlLines().join(QLatin1Char('\n')), {});
        std::printf("  plan of the list's query:\n");
        while (plan.next()) std::printf("    %s\n", qPrintable(plan.value(0).toString()));
        // the list's own query without the window, to tell the query's share from the drawing's
        const bench::Timing own = bench::timeQuery(fl::dmQuv->pgConn, fl::nom::TfrmPartener_banca_imp_taxa.sqlLines(), {}, 5);
        std::printf("  the list's query held by a dataset, without the window: %.1f ms\n", own.medianMs);
        bench::resetPeak();
        auto* f = new fl::nom::NomenclatureForm(fl::nom::TfrmPartener_banca_imp_taxa);
        f->ensureCreated();
        bench::Timing ref;
        {
            bench::BareConnection bare(db.params());
            bench::BareView view(f->size());
            const QByteArray sql = fl::nom::TfrmPartener_banca_imp_taxa.sqlLines().join(QLatin1Char('\n')).toUtf8();
            ref.medianMs = view.medianShow(bare.handle(), sql, 5, &ref.rows);
        }
        std::printf("  reference: the list's statement read through libpq and painted by a bare view: %.1f ms, %d rows\n",
                    ref.medianMs, ref.rows);
        // the show re-reads the list; the window painted whole, as the reference's
        std::vector<double> shows;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            f->show();
            QApplication::processEvents();
            f->grab();
            shows.push_back(bench::msSince(t));
            rows = f->dataset().rowCount();
            f->hide();
            QApplication::processEvents();
        }
        const double show = bench::median(shows);
        if (rows != ref.rows) {
            std::fprintf(stderr, "bench_tax_beneficiaries: the window lists %d accounts, the reference %d\n", rows, ref.rows);
            ok = false;
        }
        std::printf("  show and paint (median of 5): %d rows\n", rows);
        targets.ratio("show and paint against the bare view", show, ref.medianMs, "<=", 3);
        targets.check("process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 150);
        delete f;
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_tax_beneficiaries: %s\n", qPrintable(e.message()));
        return 1;
    }
    return ok ? targets.exitCode() : 1;
}
