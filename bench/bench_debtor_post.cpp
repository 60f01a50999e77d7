// Posting a debtor row, which reads the whole debtor list again with its partners' fiscal codes,
// on 1,000,000 partners and 20,000 debtors, against the same UPDATE and list statement sent by bare
// libpq; the
// join's plan, which must probe the partner key; the process's peak memory.
// Usage: bench_debtor_post HOST DATABASE OPERATOR PASSWORD PORT [partners] [debtors]
// Works in a copy of DATABASE ("<database>_bench_deb"), dropped at the end.
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/grid/DataGrid.h"
#include "nomenclatures/accounts/AccountMembers.h"

#include <QApplication>
#include <cstdio>

namespace {

const char* kDebtors = R"SQL(
insert into deb_cred (partener, conts, conta, jurnal, eu_punct_lucru)
select partener, case when partener_id % 2 = 0 then '461' else '462' end, case when partener_id % 2 = 0 then '461' else '462' end,
       'JD', 'Sediu Bucuresti'
  from partener where partener_id % (greatest(1, (select count(*) from partener) / :d)) = 0
 limit :d
)SQL";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_debtor_post HOST DATABASE OPERATOR PASSWORD PORT [partners] [debtors]\n");
        return 2;
    }
    const int partners = args.value(5, "1000000").toInt();
    const int debtors = args.value(6, "20000").toInt();
    bench::Targets targets("bench_debtor_post");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_deb"));
        fl::Connection& c = db.connection();
        bench::exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), partners}});
        bench::exec(c, QString::fromUtf8(kDebtors), {{QStringLiteral("d"), debtors}});
        bench::exec(c, QStringLiteral("analyze partener"));
        bench::exec(c, QStringLiteral("analyze deb_cred"));
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::dmQuv->pgConn.database();
        std::printf("debtor post, %d partners, %d debtors\n", partners, debtors);
        QSqlQuery plan = fl::runSql(c, QStringLiteral("explain ") + fl::nom::TfrmDeb_Cred.sqlLines().join(QLatin1Char('\n')), {});
        bool scansPartners = false;
        std::printf("  plan of the list's query:\n");
        while (plan.next()) {
            const QString line = plan.value(0).toString();
            if (line.contains(QLatin1String("Seq Scan on partener"))) scansPartners = true;
            std::printf("    %s\n", qPrintable(line));
        }
        targets.check("full scans of partener in the list's plan", scansPartners ? 1 : 0, "<=", 0);
        // the same work with bare libpq: the row's UPDATE by its key, then the list's own statement
        // with its join, every value read
        bench::BareConnection bare(db.params());
        QSqlQuery some = fl::runSql(c, QStringLiteral("select deb_cred_id from deb_cred order by partener offset :h limit 1"),
                                    {{QStringLiteral("h"), debtors / 2}});
        some.next();
        const QByteArray someId = some.value(0).toString().toLatin1();
        const QString listSql = fl::nom::TfrmDeb_Cred.sqlLines().join(QLatin1Char('\n'));
        std::vector<double> refs;
        int refRows = 0;
        for (int run = 0; run < 7; ++run) {
            QElapsedTimer t;
            t.start();
            bare.exec(QStringLiteral("update deb_cred set jurnal = $1 where deb_cred_id = $2 returning *"),
                      {run % 2 ? QByteArray("JD") : QByteArray("JB"), someId});
            refRows = bare.exec(listSql);
            refs.push_back(bench::msSince(t));
        }
        const double ref = bench::median(refs);
        std::printf("  reference: bare libpq UPDATE by key and the list's statement with its join: %.0f ms, %d rows\n", ref,
                    refRows);
        bench::resetPeak();
        auto* f = new fl::nom::NomenclatureForm(fl::nom::TfrmDeb_Cred);
        f->ensureCreated();
        f->show();
        QApplication::processEvents();
        fl::Dataset& ds = f->dataset();
        std::vector<double> posts, painted;
        int lost = 0;
        for (int run = 0; run < 7; ++run) {
            const QVector<int>& shown = f->grid()->model()->visibleDatasetRows();  // active rows only
            ds.setCurrentRow(shown.value(shown.size() / 2));
            const QString key = ds.text(QStringLiteral("partener"));
            ds.edit();
            ds.setValue(QStringLiteral("jurnal"), run % 2 ? QStringLiteral("JD") : QStringLiteral("JB"));
            QElapsedTimer t;
            t.start();
            ds.post();  // and the re-read after it
            posts.push_back(bench::msSince(t));
            QApplication::processEvents();  // the repaint, the same for any list of this size
            painted.push_back(bench::msSince(t));
            if (ds.text(QStringLiteral("partener")) != key) {
                ++lost;
                std::printf("  the posted row was not kept current: %s, now %s\n", qPrintable(key),
                            qPrintable(ds.text(QStringLiteral("partener"))));
            }
        }
        std::sort(posts.begin(), posts.end());
        std::sort(painted.begin(), painted.end());
        const double post = posts[posts.size() / 2];
        std::printf("  post, re-read and repaint: %.0f ms\n", painted[painted.size() / 2]);
        targets.check("posts whose row was not kept current", lost, "<=", 0);
        targets.ratio("post and re-read against a bare update and the list's statement", post, ref, "<=", 1.5);
        targets.check("process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 200);
        delete f;
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_debtor_post: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
