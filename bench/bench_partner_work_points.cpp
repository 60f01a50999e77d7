// The list of all partners' work points on 1,000,000 partners and 500,000 work points with every
// column filled: its first showing from the menu and its showing again as the contacts' picker
// (code R: read whole each time), each against the list's statement read through libpq and painted
// by a bare QTableView of the window's size in the same run; the heap the window holds against the
// bare view's; the time the picker's item for the contact's partner takes to apply.
// Usage: bench_partner_work_points HOST DATABASE OPERATOR PASSWORD PORT [partners] [points]
// Works in a copy of DATABASE ("<database>_bench_pl"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/PartnerDetailMembers.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// Two points for every fourth partner, every column filled.
const char* kPoints = R"SQL(
insert into partener_punct_lucru (partener, partener_punct_lucru, localit_punct_lucru, cod_fiscal_partener_punct_lucru,
    adresa_punct_lucru, strada_pl, nr_strada_pl, bloc_pl, scara_pl, etaj_pl, apt_pl, sector_pl, cod_postal_adresa_pl,
    telefon_pl, email_adr_pl, gln_pl, data_export, data_import, magazie_pl, discontinued, comisionar,
    adr_pl_cod_iso_tara, adr_pl_cod_iso_judet, adr_pl_judet, adr_pl_localitate, adr_pl_strada, adr_pl_nr_strada,
    adr_pl_adresa, orar_receptie_marfa, gr_partener_pl)
select p.partener, 'Punct ' || k || ' ' || p.localit, p.localit, p.cod_cci, 'Str. Garii nr. ' || (p.partener_id % 300),
       'Str. Garii', (p.partener_id % 300)::text, 'B' || (p.partener_id % 40), 'A', (p.partener_id % 9)::text,
       (p.partener_id % 80)::text, ((p.partener_id % 6) + 1)::text, lpad((p.partener_id % 900000)::text, 6, '0'),
       '07' || lpad((p.partener_id % 100000000)::text, 8, '0'), 'pl' || p.partener_id || '@firma-demo.ro',
       (5940000000000 + p.partener_id)::text, timestamp '2024-01-01' + p.partener_id * interval '1 minute',
       timestamp '2024-02-01' + p.partener_id * interval '1 minute', 'M0' || (p.partener_id % 5), p.partener_id_ext % 120 = 0,
       'VLAD', 'RO', p.adr_judet, upper(p.localit), p.localit, 'Strada Garii', (p.partener_id % 300)::text,
       'Str. Garii nr. ' || (p.partener_id % 300) || E'\n' || p.localit, 'L-V 08:00-16:00', 'CLIENTI'
  from partener p cross join generate_series(1, 2) k
 where p.partener_id_ext % 4 = 0 and p.partener_id_ext < 2 * :n
)SQL";

// The heap the process holds (not the resident size: freed memory stays resident), with the
// large row blocks the datasets map outside it.
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd + fl::pages::mappedBytes()) / (1024.0 * 1024.0);
}

using bench::median;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_partner_work_points HOST DATABASE OPERATOR PASSWORD PORT [partners] [points]\n");
        return 2;
    }
    const int partners = args.value(5, "1000000").toInt();
    const int points = args.value(6, "500000").toInt();
    bool ok = true;
    bench::Targets targets("bench_partner_work_points");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_pl"));
        fl::Connection& c = db.connection();
        QElapsedTimer gen;
        gen.start();
        bench::exec(c, QString::fromUtf8(bench::kPartnerGenerator), {{QStringLiteral("n"), partners}});
        bench::exec(c, QString::fromUtf8(kPoints), {{QStringLiteral("n"), points}});
        bench::exec(c, QStringLiteral("vacuum analyze partener"));
        bench::exec(c, QStringLiteral("vacuum analyze partener_punct_lucru"));
        QSqlQuery counted = fl::runSql(c, QStringLiteral("select count(*) from partener_punct_lucru"), {});
        counted.next();
        // the contact's partner: one with points (two each)
        QSqlQuery chosen = fl::runSql(c, QStringLiteral("select partener from partener_punct_lucru group by partener "
                                                        "order by partener offset 1000 limit 1"), {});
        chosen.next();
        const QString partner = chosen.value(0).toString();
        std::printf("all work points, %d partners, %lld points, generated in %.0f s\n", partners,
                    counted.value(0).toLongLong(), bench::msSince(gen) / 1000);

        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::dmQuv->pgConn.database();  // connected before the clock starts, as a running program is
        const QStringList sql = fl::nom::TfrmPartener_punct_lucru.sqlLines();

        // the reference: the list's statement painted by a bare view, and the heap that view holds
        bench::Timing ref;
        double bareMb = 0;
        {
            bench::BareConnection bare(db.params());
            const QByteArray statement = sql.join(QLatin1Char('\n')).toUtf8();
            const double before = heapMb();
            bench::BareView view(fl::nom::TfrmPartener_punct_lucru.size);
            ref.medianMs = view.medianShow(bare.handle(), statement, 3, &ref.rows);
            bareMb = heapMb() - before;
        }
        std::printf("  reference: the statement read through libpq and painted by a bare view: %.0f ms (median of 3), %d rows, "
                    "heap %.0f MB\n",
                    ref.medianMs, ref.rows, bareMb);

        fl::nom::registerMember(fl::nom::TfrmPartener_punct_lucru);
        fl::nom::registerMember(fl::nom::TfrmPartenerContact);

        // first showing, as the menu opens it: created, read, filtered, painted
        const double heapBefore = heapMb();
        QElapsedTimer t;
        t.start();
        auto* all = qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::show(QStringLiteral("frmPartener_punct_lucru")));
        if (!all) {
            std::fprintf(stderr, "bench_partner_work_points: the work points list is not registered\n");
            return 1;
        }
        QApplication::processEvents();
        all->grab();
        const double first = bench::msSince(t);
        const double windowMb = heapMb() - heapBefore;
        const int shown = int(all->grid()->model()->visibleDatasetRows().size());
        all->hide();
        QApplication::processEvents();
        std::printf("  first showing from the menu: %d rows shown\n", shown);
        targets.ratio("first showing from the menu against the bare view", first, ref.medianMs, "<=", 1.5);
        targets.ratio("heap the window holds against the bare view's", windowMb, bareMb, "<=", 1.5, "MB");

        // showing again as the contacts' picker: the pick's item, the list read again, painted
        auto* contacts = qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::instance(QStringLiteral("frmPartenerContact")));
        contacts->takeContext({{QStringLiteral("partener"), partner}});
        contacts->dataset().open();
        const fl::nom::Lookup& lookup = fl::nom::TfrmPartenerContact.lookups.first();
        std::vector<double> picks, applies;
        int picked = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer pt;
            QTimer::singleShot(0, all, [&] {
                all->grab();
                picks.push_back(bench::msSince(pt));
                picked = int(all->grid()->model()->visibleDatasetRows().size());
                // the item for the contact's partner: off, then timed on again
                fl::GridFilter& filter = all->grid()->filter();
                int id = 0;
                for (const fl::FilterItem& it : filter.items())
                    if (it.field == QLatin1String("partener")) id = it.id;
                filter.setEnabled(id, false);
                QApplication::processEvents();
                QElapsedTimer at;
                at.start();
                filter.setEnabled(id, true);
                QApplication::processEvents();
                all->grab();
                applies.push_back(bench::msSince(at));
                all->reject();
            });
            pt.start();
            fl::nom::pick(lookup, contacts->dataset(), nullptr);
        }
        const double pick = median(picks), apply = median(applies);
        std::printf("  showing again as the contacts' picker (median of 3): %d rows shown for \"%s\"\n", picked, qPrintable(partner));
        targets.ratio("showing again as the contacts' picker against the bare view", pick, ref.medianMs, "<=", 1.5);
        targets.check("the contact's partner item applies ms", apply, "<=", 1000);
        if (shown <= 0 || picked != 2) {
            std::fprintf(stderr, "bench_partner_work_points: rows shown %d, picker rows %d\n", shown, picked);
            ok = false;
        }
        fl::FormRegistry::destroyAll();
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_partner_work_points: %s\n", qPrintable(e.message()));
        return 1;
    }
    return ok ? targets.exitCode() : 1;
}
