// A nomenclature window over 200,000 rows by 10 columns: opening it (query, rows held, grid built
// and painted), filtering by a filter-box text, by a day as shown ("10.12" in a date column), by a
// date range, by a formatted number in the filter row and by a header filter's day, and sorting by
// a column,
// each timed, with the whole process's memory at the end.
// Usage: bench_nomenclature HOST DATABASE OPERATOR PASSWORD PORT [rows]
// Works in a copy of DATABASE ("<database>_bench_nom"), dropped at the end.
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <cstdio>
#include <tuple>

namespace {

// %1 is replaced by the row count. nume ends with the row number i, so it is unique and the
// primary key can be added.
const char* kTable = R"SQL(
create table t_nom as
select 'Denumire ' || (array['Alba','Brașov','Călărași','Iași','Țăndărei','Ştefăneşti'])[1 + i % 6] || ' ' || i as nume,
       'C' || lpad(i::text, 7, '0') as cod, md5(i::text) as descriere,
       (array['București','Iași','Constanța','Brașov'])[1 + i % 4] as localit,
       round((i % 10007) / 3.0, 2)::numeric(14,2) as pret, (i % 97)::numeric(5,0) as cantitate,
       date '2020-01-01' + (i % 1500) as data_ins, 'QUV' as emitent, i % 11 = 0 as discontinued,
       i as nr
  from generate_series(1, %1) as i;
alter table t_nom add primary key (nume)
)SQL";

// The descriptor is a function-local static: it is built on the first call and the returned
// reference stays valid for the whole program. filterBox lists nume, localit and data_ins, the
// columns the filter combo is switched between below.
const fl::nom::Descriptor& benchMember() {
    using namespace fl::nom;
    static const Descriptor d{
        .form = "TfrmBenchNom",
        .caption = "Bench",
        .table = "t_nom",
        .key = {"nume"},
        .columns = {{.field = "nume"}, {.field = "cod"}, {.field = "descriere"}, {.field = "localit"},
                    {.field = "pret"}, {.field = "cantitate"}, {.field = "data_ins"}, {.field = "emitent"},
                    {.field = "nr"}, {.field = "discontinued"}},
        .creation = Creation::H,
        .showing = Showing::RF,
        .closing = Closing::A,
        .ci = true,
        .filterBox = {.fields = {"nume", "localit", "data_ins"}},
    };
    return d;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_nomenclature HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    const int n = args.value(5, "200000").toInt();
    bench::Targets targets("bench_nomenclature");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_nom"));
        bench::exec(db.connection(), QString::fromUtf8(kTable).arg(n));  // a number: CREATE TABLE AS takes no parameter
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::dmQuv->pgConn.database();  // connected before the clock starts, as a running program is
        std::printf("nomenclature window, %d rows x 10 columns\n", n);
        {
            const bench::Timing q = bench::timeQuery(fl::dmQuv->pgConn, {"select * from t_nom order by nume"}, {}, 3);
            std::printf("  reference: the query alone, rows held by a dataset: %.0f ms\n", q.medianMs);
        }
        auto* f = new fl::nom::NomenclatureForm(benchMember());
        f->ensureCreated();
        QElapsedTimer t;
        // The timing covers showing the window, processing the pending events and grab(), which
        // paints the whole window, and must stay under 1000 ms.
        t.start();
        f->show();
        QApplication::processEvents();
        f->grab();
        targets.check("open ms", bench::msSince(t), "<", 1000);
        std::printf("  %d rows shown\n", int(f->grid()->model()->visibleDatasetRows().size()));
        t.restart();
        // A lowercase text with diacritics, typed against names that start with a capital; the
        // printed count shows how many rows stayed.
        f->filterEdit()->setText(QStringLiteral("denumire ță"));
        QApplication::processEvents();
        f->grab();
        targets.check("filter box \"denumire ță\" ms", bench::msSince(t), "<", 1000);
        std::printf("  %d rows shown\n", int(f->grid()->model()->visibleDatasetRows().size()));
        // Cleared outside any timing, so the next step starts from the full list.
        f->filterEdit()->setText(QString());
        // Each step is timed up to its repaint, processed events and a full grab(), is checked
        // against 1000 ms, and is followed by the shown row count.
        auto timed = [&](const char* what, const std::function<void()>& step) {
            t.restart();
            step();
            QApplication::processEvents();
            f->grab();
            targets.check(std::string(what) + " ms", bench::msSince(t), "<", 1000);
            std::printf("  %d rows shown\n", int(f->grid()->model()->visibleDatasetRows().size()));
        };
        fl::DataGrid* g = f->grid();
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));  // "1.234,33"
        // pret is shown with Romanian separators, so the filter row's "1.2" at 494 is typed as the
        // formatted number appears.
        g->column(QStringLiteral("pret"))->format = fl::DisplayFormat(QStringLiteral("#,##0.####"));
        f->filterCombo()->setCurrentText(QStringLiteral("data_ins"));
        timed("filter box on a date column, \"10.12\"", [&] { f->filterEdit()->setText(QStringLiteral("10.12")); });
        f->filterEdit()->setText(QString());
        f->filterCombo()->setCurrentText(QStringLiteral("nume"));
        int range = 0;
        timed("filter on a date range, data_ins >= 01.06.2023", [&] {
            fl::FilterItem it;
            it.field = QStringLiteral("data_ins");
            it.op = fl::FilterOp::GreaterEqual;
            it.value = QDate(2023, 6, 1);
            // add returns an id, kept in `range` so that remove can take the range filter off
            // again, untimed.
            range = g->filter().add(it);
        });
        g->filter().remove(range);
        // The filter row is made visible before text is entered into it.
        g->setFilterRowVisible(true);
        timed("filter row on a formatted number, \"1.2\"", [&] { g->filterRow()->setText(QStringLiteral("pret"), QStringLiteral("1.2")); });
        g->filterRow()->setText(QStringLiteral("pret"), QString());
        QStringList days;
        timed("header filter's list of a date column", [&] { days = g->headerFilterValues(QStringLiteral("data_ins")); });
        std::printf("    %d days listed\n", int(days.size()));
        timed("header filter on a day", [&] {
            // The day in the middle of the list is picked. With an empty list, value() returns an
            // empty string.
            g->setHeaderFilter(QStringLiteral("data_ins"), fl::DataGrid::HeaderPick::Value, days.value(days.size() / 2));
        });
        // All drops the day filter before the sorts are timed.
        g->setHeaderFilter(QStringLiteral("data_ins"), fl::DataGrid::HeaderPick::All);
        t.restart();
        f->grid()->model()->sortByColumn(QStringLiteral("descriere"));
        QApplication::processEvents();
        f->grab();
        targets.check("sort by a text column ms", bench::msSince(t), "<", 1000);
        t.restart();
        // This sort's timing stops after processing events, without a grab().
        f->grid()->model()->sortByColumn(QStringLiteral("pret"));
        QApplication::processEvents();
        targets.check("sort by a number column ms", bench::msSince(t), "<", 1000);
        std::printf("  process memory: %.0f MB resident\n", bench::statusKb("VmRSS:") / 1024.0);
        // The peak resident size, read from VmHWM, covers the whole run so far and must stay under
        // 400 MB.
        targets.check("process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 400);
        delete f;
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_nomenclature: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
