// A waybill's deletion against a loopback UrgentCurier (certificate of the test authority, which
// this run trusts) with doc_poz of 5,000,000 lines, the waybill on 20 of them: the deletion
// (transaction, the lines cleared, the awb row gone, the courier asked, commit), its courier
// call measured alone and subtracted, against the same statement with the same parameters sent by
// bare libpq (begin, the statement, commit) in the same run; and the memory it adds.
#include "BenchSupport.h"
#include "couriers/Waybills.h"
#include "couriers/urgentcurier/IntegrationService.h"
#include "tests/support/fakes/FakeUrgentCurier.h"

#include <QCoreApplication>

namespace {

const QString kFirm = QStringLiteral("UrgentCurier");

// The 20 lines carry the waybill again and its awb row is back (not timed).
void carry(fl::Connection& c, const QString& awb, const QString& ids) {
    // The ids are spliced into the statement as text, not bound, so they must be the numeric ids
    // read in main. The waybill and firm are bound, and setting firma_curier to kFirm is what lets
    // both deletions' where clauses find these lines.
    bench::exec(c, QStringLiteral("update doc_poz set awb = :awb, firma_curier = :f where doc_poz_id in (%1)").arg(ids),
                {{QStringLiteral("awb"), awb}, {QStringLiteral("f"), kFirm}});
    // on conflict do nothing lets this run whether or not the previous deletion removed the awb
    // row.
    bench::exec(c, QStringLiteral("insert into awb (firma_curier, awb, tip_flux_awb) values (:f, :awb, 'trimitere') on conflict do nothing"),
                {{QStringLiteral("awb"), awb}, {QStringLiteral("f"), kFirm}});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The line count comes from the sixth argument, defaulting to 5,000,000. A non-numeric value
    // turns into 0 through toInt.
    const int lines = args.value(5, QStringLiteral("5000000")).toInt();
    bench::DatabaseCopy db(args, QStringLiteral("awb_delete"));
    fl::Connection& c = db.connection();
    // Every tenth row (i % 10 = 0) gets its own waybill 'X' || i under another courier, so the
    // deletion must pick its 20 lines out of many carrying waybills. Eight consecutive i share one
    // nr_doc, and the dates cycle over 300 days.
    bench::exec(c, QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, articol, awb, firma_curier) "
                                  "select date '2026-01-01' + (i % 300), 'AVZ', 'B' || (i / 8), 'ART' || (i % 5000), "
                                  "case when i % 10 = 0 then 'X' || i end, case when i % 10 = 0 then 'Fan Courier' end "
                                  "from generate_series(1, :n) i"),
                {{QStringLiteral("n"), lines}});
    // Fresh statistics after the bulk insert, so both deletions are planned on the real table
    // size.
    bench::exec(c, QStringLiteral("analyze doc_poz"));
    QStringList idList;
    {
        // The 20 highest ids that carry no waybill. Because rows with i % 10 = 0 carry one, none
        // of the other courier's lines are taken.
        QSqlQuery q = fl::runSql(c, QStringLiteral("select doc_poz_id from doc_poz where awb is null order by doc_poz_id desc limit 20"), {});
        while (q.next()) idList << q.value(0).toString();
    }
    const QString ids = idList.join(QLatin1Char(','));
    const QString awb = QStringLiteral("UC777");

    // Trusting the test authority lets the TLS handshake with the fake peer succeed.
    fltest::TestAuthority::instance().trust();
    fltest::FakeUrgentCurier peer;
    // The fake answers DeleteAwb with true, so the callback below reports success.
    peer.answerOperation(QStringLiteral("DeleteAwb"), fltest::FakeUrgentCurier::result(QStringLiteral("DeleteAwb"), "true"));
    const fl::couriers::urgentcurier::IntegrationServiceSoap soap(QUrl(peer.url(QString::fromLatin1(fltest::FakeUrgentCurier::kPath))),
                                                                  fl::HttpTimeouts{30000, 30000});
    const QString token = QString::fromLatin1(fltest::FakeUrgentCurier::kToken);
    // The first call pays for the handshake. It is made here, outside all timings.
    soap.DeleteAwb(token, {awb});  // the first TLS handshake is not the figure

    bench::BareConnection reference(db.params());
    const int runs = 15;
    std::vector<double> bare, deletion, courier;
    // The peak is reset and RSS read just before the loop, so addedKb is the peak during the runs
    // minus the memory held at their start.
    bench::resetPeak();
    const long rssBefore = bench::statusKb("VmRSS:");
    for (int i = 0; i < runs; ++i) {
        // Each run deletes the waybill, so it is put back before each timed deletion, untimed.
        carry(c, awb, ids);
        bare.push_back(bench::timeIt([&] {
            reference.exec(QStringLiteral("begin"));
            // One statement does both steps: the CTE clears the lines, then the awb row is
            // deleted. $1 is the firm and $2 the waybill, matching deleteWaybill's parameters.
            reference.exec(QStringLiteral("with cleared as (\n"
                                          "    update doc_poz set awb = null, firma_curier = null\n"
                                          "    where firma_curier = $1 and awb = $2)\n"
                                          "delete from awb\nwhere firma_curier = $1 and awb = $2"),
                           {kFirm.toUtf8(), awb.toUtf8()});
            reference.exec(QStringLiteral("commit"));
        }));
        carry(c, awb, ids);
        double call = 0;
        deletion.push_back(bench::timeIt([&] {
            // The callback times the courier call on its own into call and returns its result. The
            // outer timing therefore includes the call, which is subtracted per run below.
            fl::couriers::deleteWaybill(c, kFirm, awb, [&] {
                bool ok = false;
                call = bench::timeIt([&] { ok = soap.DeleteAwb(token, {awb}); });
                return ok;
            });
        }));
        courier.push_back(call);
    }
    const long addedKb = bench::statusKb("VmHWM:") - rssBefore;
    std::vector<double> net;
    // Per run, the net figure is the deletion's time minus that run's courier call; for example
    // 9.0 ms total with a 4.0 ms call gives 5.0 ms.
    for (int i = 0; i < runs; ++i) net.push_back(deletion[size_t(i)] - courier[size_t(i)]);
    const double ours = bench::median(net), ref = bench::median(bare);
    // After the last run, no doc_poz line may still carry the waybill; otherwise the bench fails
    // before reporting.
    QSqlQuery left = fl::runSql(c, QStringLiteral("select count(*) from doc_poz where awb = :a"), {{QStringLiteral("a"), awb}});
    if (!left.next() || left.value(0).toInt() != 0) {
        std::fprintf(stderr, "the waybill is still on some lines\n");
        return 1;
    }
    std::printf("awb deletion, %d doc_poz lines, 20 carrying the waybill\n", lines);
    std::printf("  deletion without the courier's call: %.2f ms (median of %d; the call itself %.2f ms)\n", ours, runs,
                bench::median(courier));
    std::printf("  the same statement sent bare:        %.2f ms\n", ref);
    bench::Targets targets("bench_awb_delete");
    // Target: the net deletion at most 1.5 times the bare statement.
    targets.ratio("deletion against the same statement bare", net, bare, "<=", 1.5);
    // Target: under 20,480 kB (20 MB) added.
    targets.check("memory added kB", double(addedKb), "<", 20480);
    return targets.exitCode();
}
