// Report filters over 1,000,000 partners (4% inactive), 500,000 articles and 2,000,000 document
// lines: the partner dialog's show, "Selectie multipla" on a prefix and on all, against bare
// statements; and a report over the lines narrowed to 1,000, 100,000 and 950,000 ticked partners
// against the same report joined to an analysed table of the keys, with the plans' scans.
// Usage: bench_report_filter HOST DATABASE OPERATOR PASSWORD PORT [partners]
// Works in a copy of DATABASE ("<database>_bench_rf"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "common/reportfilter/ReportFilters.h"
#include "common/reportfilter/TickListDialogs.h"
#include "platform/data/db/SqlText.h"
#include "platform/ui/forms/FormRegistry.h"
#include "session/TdmQuv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace fl::reportfilter;

namespace {
// %1 is replaced with n / 2. Group names cycle through four values by i % 4.
const char* kArticleRows = R"SQL(
insert into articol (articol, cod_art, grupa_articol)
select 'Articol ' || lpad(i::text, 7, '0'), 'A' || i, (array['Marfuri','Alimentare','Lactate','Lapte'])[1 + i % 4]
  from generate_series(1, %1) as i
)SQL";
// t_p numbers every partner, inactive ones included, 1..count in name order. Each line picks
// partner k = 1 + (i*7919) % count and article 1 + (i*31) % %2, the article count. The bigint
// casts matter: 2,000,000 × 7919 ≈ 1.58e10 would overflow a 32-bit integer. Example: i = 1 gives k
// = 7920 and 'Articol 0000032'.
const char* kLineRows = R"SQL(
create table t_p as select row_number() over (order by partener) as k, partener from partener;
create unique index on t_p (k);
create table t_linii as
select p.partener, 'Articol ' || lpad((1 + (i::bigint * 31) % %2)::text, 7, '0') as articol, (i % 1000)::numeric(14,2) as suma
  from generate_series(1, %1) as i
  join t_p p on p.k = 1 + (i::bigint * 7919) % (select count(*) from t_p);
create index t_linii_partener on t_linii (partener);
analyze t_linii;
)SQL";

// Events are processed first, then the grab forces the form to paint.
void processShown(fl::nom::NomenclatureForm* f) {
    QApplication::processEvents();
    f->grab();
}

// Runs EXPLAIN without costs and keeps only the trimmed plan lines mentioning Scan, Join or Hash.
QStringList scans(fl::Connection& c, const QString& sql) {
    QSqlQuery q = fl::runSql(c, QStringLiteral("explain (costs off) ") + sql, {});
    QStringList out;
    while (q.next()) {
        const QString line = q.value(0).toString();
        if (line.contains(QLatin1String("Scan")) || line.contains(QLatin1String("Join")) || line.contains(QLatin1String("Hash")))
            out << line.trimmed();
    }
    return out;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_report_filter HOST DATABASE OPERATOR PASSWORD PORT [partners]\n");
        return 2;
    }
    const int n = args.value(5, "1000000").toInt();
    bench::Targets targets("bench_report_filter");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_rf"));
        fl::Connection& c = db.connection();
        // Partners are generated first, because kLineRows numbers them.
        bench::exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), n}});
        bench::exec(c, QString::fromUtf8(kArticleRows).arg(n / 2));
        // The script is run one statement at a time, split on semicolons. The blank piece after
        // the last semicolon is skipped.
        for (const QString& s : QString::fromUtf8(kLineRows).arg(2 * n).arg(n / 2).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty()) bench::exec(c, s);
        bench::exec(c, QStringLiteral("analyze partener; analyze articol"));
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::Connection& work = fl::dmQuv->pgConn;
        work.database();
        // The tick-list dialogs are registered before the registry is asked for the partner form.
        registerTickListDialogs();
        QSqlQuery qa = fl::runSql(work, QStringLiteral("select count(*) from partener where not discontinued"), {});
        qa.next();
        std::printf("report filters: %d partners (%d active), %d articles, %d document lines\n", n, qa.value(0).toInt(), n / 2, 2 * n);

        // 1. the partner dialog against CREATE TEMP TABLE AS and its rows painted by a bare view
        auto* f = qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::instance(partnerList().form));
        bench::BareConnection bareConnection(db.params());
        // RSS is read before the bare view is built, so bareKb includes the view and the rows it
        // reads.
        long rss = bench::statusKb("VmRSS:");
        bench::BareView bareView(f->size());
        // The bare path builds a temp table of active partners with a false tick column, then
        // paints it. This is the same shape as the dialog's list.
        const double bareMs = bench::timeIt([&] {
            bareConnection.exec(QStringLiteral("create temp table bare_listare as select partener.partener as partener,"
                                               " cast(false as bool) as da_nu_listare, partener.gr_partener, partener.cod_cci,"
                                               " partener.localit from partener where not discontinued order by partener"));
            bareView.show(bareConnection.handle(), "select * from pg_temp.bare_listare order by partener", {}, true);
        });
        const long bareKb = bench::statusKb("VmRSS:") - rss;
        rss = bench::statusKb("VmRSS:");
        WorkTables w(work);
        const double ours = bench::timeIt([&] {
            w.make(partnerList());
            f->replaceListSql(listSql(partnerList()));
            f->show();
            processShown(f);
        });
        const long oursKb = bench::statusKb("VmRSS:") - rss;
        std::printf("  partner dialog, %d rows\n", f->dataset().rowCount());
        targets.ratio("partner dialog against CREATE TEMP TABLE AS + bare view", ours, bareMs, "<=", 2);
        // qMax keeps the divisor at least 1 KB when the bare path added no resident memory.
        targets.ratio("partner dialog's memory against the bare view's", oursKb / 1024.0, qMax(1L, bareKb) / 1024.0, "<=", 1.5, "MB");

        // 2. "Selectie multipla" against a bare UPDATE
        QPushButton* multiple = nullptr;
        // The button is found by its caption, and the last match wins. If no button matches,
        // multiple stays null.
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Selectie multipla")) multiple = b;
        // The "T" prefix runs first, then the empty prefix for all rows. Before the second pass
        // the work table is rebuilt and the form shown again, so the first pass's ticks are gone.
        for (const QString& prefix : {QStringLiteral("T"), QString()}) {
            if (prefix.isEmpty()) {
                f->hide();
                w.make(partnerList());
                f->replaceListSql(listSql(partnerList()));
                f->show();
                processShown(f);
            }
            f->filterEdit()->setText(prefix);
            processShown(f);
            // Counts the rows left visible after the filter, which are the rows the click acts on.
            const int shown = int(f->grid()->model()->visibleDatasetRows().size());
            const double mine = bench::timeIt([&] {
                multiple->click();
                processShown(f);
            });
            // The bare ticks are cleared untimed, so the timed UPDATE changes the same rows each
            // pass.
            bareConnection.exec(QStringLiteral("update pg_temp.bare_listare set da_nu_listare = false"));
            const double upd = bench::timeIt([&] {
                // The pattern is the prefix plus '%': "T%" on the first pass, "%" (every row) on
                // the second.
                bareConnection.exec(QStringLiteral("update pg_temp.bare_listare set da_nu_listare = true where partener like $1"),
                                    {(prefix + QLatin1Char('%')).toUtf8()});
            });
            std::printf("  \"Selectie multipla\" on \"%s\": %d rows\n", qPrintable(prefix), shown);
            targets.ratio("Selectie multipla on \"" + prefix.toStdString() + "\" against a bare UPDATE", mine, upd, "<=", 2);
        }
        f->hide();

        // 3. the report narrowed to ticked partners against a join to an analysed table of them
        const QString report = QStringLiteral("select l.partener, l.articol, l.suma from t_linii l");
        for (int ticked : {1000, 100000, 950000}) {
            // Ordering by md5 spreads the chosen keys across the list, and gives the same keys on
            // every run.
            QSqlQuery q = fl::runSql(work, QStringLiteral("select partener from partener where not discontinued order by md5(partener) limit :n"),
                                     {{QStringLiteral("n"), ticked}});
            QStringList keys;
            while (q.next()) keys << q.value(0).toString();
            // The key table is recreated for each size, with a primary key, and analysed next so
            // the planner knows its row count.
            bench::exec(work, QStringLiteral("drop table if exists pg_temp.chei; create temp table chei (partener varchar(100) primary key)"));
            bench::exec(work, QStringLiteral("insert into pg_temp.chei select unnest(:k::text[])"), {{QStringLiteral("k"), fl::pgTextArray(keys)}});
            bench::exec(work, QStringLiteral("analyze pg_temp.chei"));
            // mine writes the keys into the statement as an array literal. joined reads them from
            // the analysed table instead.
            const QString mine = report + QStringLiteral("\nwhere l.partener = any(") + fl::sqlTextArray(keys) + QLatin1Char(')');
            const QString joined = report + QStringLiteral("\njoin pg_temp.chei k on k.partener = l.partener");
            rss = bench::statusKb("VmRSS:");
            // The peak is cleared just before the inlined-keys timings, so peak measures only
            // those three runs.
            bench::resetPeak();
            const bench::Timing a = bench::timeQuery(work, {mine}, {}, 3);
            const long peak = bench::statusKb("VmHWM:") - rss;
            const bench::Timing b = bench::timeQuery(work, {joined}, {}, 3);
            std::printf("  report, %d ticked partners, %d rows; joined to a table of the keys %d rows; memory added %.0f MB\n", ticked,
                        a.rows, b.rows, peak / 1024.0);
            const std::string what = "report, " + std::to_string(ticked) + " ticked partners";
            // The 950,000-key case is allowed a ratio of 3, against 1.5 for the smaller cases, and
            // it alone gets a memory limit.
            targets.ratio(what + ", against a join to a table of the keys", a.medianMs, b.medianMs, "<=", ticked == 950000 ? 3 : 1.5);
            if (ticked == 950000) targets.check(what + ", memory added MB", peak / 1024.0, "<", 300);
            std::printf("    scans: %s\n    joined: %s\n", qPrintable(scans(work, mine).join(QLatin1String("; "))),
                        qPrintable(scans(work, joined).join(QLatin1String("; "))));
        }
        work.close();
    } catch (const fl::OperatorError& e) {
        // An OperatorError is printed and exits with 1. Otherwise the exit code comes from the
        // targets.
        std::fprintf(stderr, "bench_report_filter: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
