// The batch fiscal-code check on 1,000,000 legal-person partners, each step beside its bare
// reference in the same run: "preluare" against a bare CREATE TABLE ... AS SELECT with the list's
// key and its statement, opening the operator's list against its statement sent bare, a paced
// batch against a loopback company-data service against its pacing floor (requests x (interval +
// a bare round trip)), "actualizare" against the same UPDATE sent bare and rolled back, and the
// alternative partner editor's list open (against its statement painted by a bare view) and post.
// The company-data service runs in a process of its own (this program with --serve), so that the
// memory the batch adds is the program's alone, not the service's record of its requests.
// Usage: bench_verificare_cif HOST DATABASE OPERATOR PASSWORD PORT [partners] [batch rows]
// Works in a copy of DATABASE ("<database>_bench_verif"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "partners/CifCheckList.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmPart.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/FormRegistry.h"
#include "tests/support/fakes/FakeCompanyData.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>

namespace {

using bench::exec;
using bench::msSince;

double timed(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return msSince(t);
}

// The service: "stats" answers "<requests> <least gap between arrivals in microseconds>".
int serve() {
    FakeCompanyData fake;
    const auto start = [&] {
        fake.reset();
        fake.answer("*", {200, "application/xml", FakeCompanyData::xml(FakeCompanyData::full("1", "GASIT SRL", "true")), 0});
    };
    start();
    return bench::serveCommands(fake.url(), start, [&] {
        const auto reqs = fake.requests();
        qint64 least = 1 << 30;
        for (size_t i = 1; i < reqs.size(); ++i)
            least = std::min<qint64>(least, std::chrono::duration_cast<std::chrono::microseconds>(reqs[i].at - reqs[i - 1].at).count());
        return std::to_string(reqs.size()) + ' ' + std::to_string(least);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve"))) return serve();
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_verificare_cif HOST DATABASE OPERATOR PASSWORD PORT [partners] [batch rows]\n");
        return 2;
    }
    const int partners = a.size() > 5 ? a[5].toInt() : 1000000;
    const int batchRows = a.size() > 6 ? a[6].toInt() : 20000;
    bench::Targets targets("bench_verificare_cif");
    QProcess service;
    const QString serviceUrl = bench::startService(service);
    if (serviceUrl.isEmpty()) {
        std::fprintf(stderr, "bench_verificare_cif: the service did not start\n");
        return 1;
    }
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_verif"));
        fl::Connection& c = copy.connection();
        QElapsedTimer t;
        t.start();
        exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), partners}});
        exec(c, QStringLiteral("vacuum analyze partener"));
        std::printf("partners: %d, generated in %.1f s\n", partners, msSince(t) / 1000);

        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::dmQuv->pgConn.database();
        fl::Session session;
        session.operatorCode = a.value(2);
        session.rights.addPartner = true;
        session.rights.creditLimit = true;
        fl::dmQuv->setSession(session);
        fl::Connection& pg = fl::dmQuv->pgConn;

        std::printf("\"preluare din Parteneri\" and the list:\n");
        fl::partners::CifCheckList list(&pg, a.value(2));
        // the same work with bare libpq: the rows made with CREATE TABLE AS, keyed as the list is,
        // then the list's own statement on them, every value read
        bench::BareConnection bareConn(copy.params());
        const QByteArray op = a.value(2).toUtf8();
        QString listSql = list.dsverif_partener.sqlText();
        listSql.replace(QStringLiteral(":emitent"), QStringLiteral("$1")).replace(QStringLiteral("verif_partener"),
                                                                             QStringLiteral("t_bench_verif"));
        // each side twice, the second counted: both start warm
        double bare = 0, ours = 0;
        for (int run = 0; run < 2; ++run) {
            bare = timed([&] {
                bareConn.exec(QStringLiteral("drop table if exists t_bench_verif"));
                bareConn.exec(QStringLiteral("create table t_bench_verif as (select cast('%1' as varchar(100)) as emitent, "
                                             "cast(cod_cci as text) as cod_cci_original, "
                                             "da_nu_platitor_tva as da_nu_platitor_tva_original, partener as partener_original, "
                                             "cast(romanian_fiscal_digits(cod_cci) as character varying(20)) as cod_cci, "
                                             "cast(null as character varying(200)) as partener, cast(null as boolean) as "
                                             "da_nu_platitor_tva, cast(null as timestamp) as cand, current_date as data_creare, "
                                             "cast('parteneri' as character varying(20)) as tip_creare from partener "
                                             "where not discontinued and da_nu_persoana_juridica)")
                                  .arg(a.value(2)));
                bareConn.exec(QStringLiteral("alter table t_bench_verif add primary key (emitent, partener_original)"));
                bareConn.exec(listSql, {op});
            });
            ours = timed([&] { list.preluare(); });
        }
        targets.ratio("preluare (the operator's rows rebuilt, the list reopened) vs create table as, key and the list's statement",
                      ours, bare, "<=", 1.3);
        std::vector<double> refOpen;
        for (int run = 0; run < 3; ++run) refOpen.push_back(timed([&] { bareConn.exec(listSql, {op}); }));
        double open = 0;
        for (int run = 0; run < 3; ++run) open = timed([&] { list.open(); });
        targets.ratio(QStringLiteral("open, %1 rows, vs the list's statement bare").arg(list.dsverif_partener.rowCount()).toStdString(),
                      open, bench::median(refOpen), "<=", 1.5);

        std::printf("batch against the company-data fake:\n");
        const int interval = 20;
        const long rssBefore = bench::statusKb("VmRSS:");
        bench::resetPeak();
        const double batch = timed([&] { list.verificare(batchRows, {serviceUrl, 30000, interval}); });
        const long added = bench::statusKb("VmHWM:") - rssBefore;
        const QList<QByteArray> stats = bench::askService(service, "stats");
        const int requests = stats.value(0).toInt();
        // the floor: each request waits the interval from the answer before it, so the batch
        // costs the intervals plus one round trip each, measured here with a bare client
        std::vector<double> trips;
        {
            httplib::Client bareClient(serviceUrl.toStdString());
            const std::string path = FakeCompanyData::path("1000017");
            for (int i = 0; i < 50; ++i) trips.push_back(timed([&] { bareClient.Get(path); }));
        }
        const double trip = bench::median(trips);
        const double floor = double(requests) * (interval + trip);
        targets.ratio(QStringLiteral("%1 rows at %2 ms, round trip %3 ms, against the pacing floor")
                          .arg(requests)
                          .arg(interval)
                          .arg(trip, 0, 'f', 2)
                          .toStdString(),
                      batch, floor, "<=", 1.3);
        targets.check("batch, least gap between arrivals ms", stats.value(1).toLongLong() / 1000.0, ">=", interval);
        targets.check("batch, memory added MB", added / 1024.0, "<=", 50);
        bench::askService(service, "reset");
        list.verificare(5, {serviceUrl, 30000, 1000});
        targets.check("five requests at the default 1 s, least gap s", bench::askService(service, "stats").value(1).toLongLong() / 1e6, ">=", 1.0);

        std::printf("\"actualizare parteneri\", 100,000 changed:\n");
        exec(pg, QStringLiteral("update verif_partener set da_nu_platitor_tva = not da_nu_platitor_tva_original "
                                "where partener_original in (select partener_original from verif_partener order by "
                                "partener_original limit 100000)"));
        exec(pg, QStringLiteral("vacuum analyze verif_partener"));
        // the same UPDATE on `partener` itself, sent bare and rolled back, so that "actualizare"
        // meets the table as it was
        const double bareUpdate = timed([&] {
            bareConn.exec(QStringLiteral("begin"));
            bareConn.exec(QStringLiteral("update partener\n"
                                         "set da_nu_platitor_tva = v.da_nu_platitor_tva,\n"
                                         "    atribut_fiscal = case when v.da_nu_platitor_tva then 'RO' else '' end,\n"
                                         "    cod_cci = case when v.da_nu_platitor_tva then 'RO' else '' end || v.cod_cci\n"
                                         "from verif_partener v\n"
                                         "where v.emitent = $1\n"
                                         "  and partener.partener = v.partener_original\n"
                                         "  and v.da_nu_platitor_tva is not null\n"
                                         "  and v.da_nu_platitor_tva_original <> v.da_nu_platitor_tva\n"
                                         "  and romanian_fiscal_digits(partener.cod_cci) = v.cod_cci"),
                          {op});
            bareConn.exec(QStringLiteral("rollback"));
        });
        int changed = 0;
        const double update = timed([&] { changed = list.actualizare(); });
        targets.ratio(QStringLiteral("actualizare (%1 partners) vs the same update bare, rolled back").arg(changed).toStdString(), update,
                      bareUpdate, "<=", 1.3);

        std::printf("the alternative partner editor's list:\n");
        fl::partners::registerPartnerForms();
        fl::Form* part = nullptr;
        const double partOpen = timed([&] {
            part = fl::FormRegistry::show(QStringLiteral("frmPart"));
            QApplication::processEvents();
            part->grab();
        });
        double partRef = 0;
        {
            // after the window, so that the view has its size
            bench::BareView view(part->size());
            partRef = view.medianShow(bareConn.handle(), "select *,\no_gen_is_valid_cui(cod_cci) as cui_corect \nfrom partener\norder by partener\n;", 3);
        }
        targets.ratio("partner editor's open (created, shown, hide-inactive filter) vs its statement painted by a bare view", partOpen,
                      partRef, "<=", 1.5);
        auto* tp = qobject_cast<fl::partners::TfrmPart*>(part);
        fl::Dataset& ds = tp->dsPart;
        const int bigRows = ds.rowCount();
        // Each list's posts are timed after one untimed post on it: the first post of a window
        // reads its table's columns from the catalogue and warms the server's plans, a cost paid
        // once whatever the list's size, which the list read second would otherwise find paid.
        // The rows posted lie far apart, so that the grid moves to each as the operator's jump would.
        constexpr int kPosts = 5;
        const auto posts = [&](const QString& phone) {
            std::vector<double> ms;
            for (int i = 0; i <= kPosts; ++i) {
                ds.setCurrentRow((ds.rowCount() / 2 + i * (ds.rowCount() / (kPosts + 2))) % ds.rowCount());
                const double one = timed([&] {
                    ds.edit();
                    ds.setValue(QStringLiteral("telefon"), phone + QString::number(i));
                    ds.post();
                    QApplication::processEvents();
                });
                if (i > 0) ms.push_back(one);
            }
            return ms;
        };
        const std::vector<double> bigPosts = posts(QStringLiteral("0700 000 1"));
        // the same posts on a list of 1,000 partners
        part->hide();
        part->replaceListSql({QStringLiteral("select *,"), QStringLiteral("o_gen_is_valid_cui(cod_cci) as cui_corect "),
                              QStringLiteral("from partener"), QStringLiteral("where partener_id_ext < 1000"),
                              QStringLiteral("order by partener"), QStringLiteral(";")});
        ds.open();
        part->show();
        QApplication::processEvents();
        const std::vector<double> smallPosts = posts(QStringLiteral("0700 000 2"));
        targets.ratio(QStringLiteral("partner editor's post on %1 vs on 1,000 partners").arg(bigRows).toStdString(), bigPosts,
                      smallPosts, "<=", 1.5);
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_verificare_cif: %s\n", qPrintable(e.message()));
        return 1;
    }
    service.closeWriteChannel();
    service.waitForFinished(5000);
    return targets.exitCode();
}
