// The account list as a pick dialog over 100,000 analytic accounts: showing it (re-read, filter,
// focus, painted) and the filter row narrowing to "401", each against the same statement's rows
// read through libpq and painted by a bare QTableView of the dialog's size, with the process's
// peak memory.
// Usage: bench_account_pick HOST DATABASE OPERATOR PASSWORD PORT [accounts]
// Works in a copy of DATABASE ("<database>_bench_conta"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/accounts/AccountMembers.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

// Analytics spread over the synthetic accounts a company uses, one in forty retired.
const char* kAccounts = R"SQL(
insert into conta (conts, conta, moneda, den_conta, gr_chelt_ven_postc, proc_deductibilitate, discontinued)
select s.conts, s.conts || '.' || lpad(i::text, 6, '0'), case when i % 7 = 0 then 'EUR' else 'RON' end,
       s.den || ' - analitic ' || i, case when s.conts like '6%' then 'Administrativ' end,
       case when s.conts like '6%' then 100 end, i % 40 = 0
  from generate_series(1, :n) as i
  join (values (0, '371', 'Marfuri'), (1, '401', 'Furnizori'), (2, '4111', 'Clienti'), (3, '461', 'Debitori diversi'),
               (4, '462', 'Creditori diversi'), (5, '5121', 'Conturi la banci in lei'), (6, '5311', 'Casa in lei'),
               (7, '607', 'Cheltuieli privind marfurile'), (8, '628', 'Alte cheltuieli cu serviciile'),
               (9, '707', 'Venituri din vanzarea marfurilor')) as s(k, conts, den) on s.k = i % 10
)SQL";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_account_pick HOST DATABASE OPERATOR PASSWORD PORT [accounts]\n");
        return 2;
    }
    const int n = args.value(5, "100000").toInt();
    bench::Targets targets("bench_account_pick");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_conta"));
        bench::exec(db.connection(), QStringLiteral("delete from conta"));
        bench::exec(db.connection(), QString::fromUtf8(kAccounts), {{QStringLiteral("n"), n}});
        bench::exec(db.connection(), QStringLiteral("analyze conta"));
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        fl::dmQuv->pgConn.database();  // connected before the clock starts, as a running program is
        std::printf("account pick, %d analytic accounts\n", n);
        auto* f = new fl::nom::NomenclatureForm(fl::nom::TfrmConta);
        f->ensureCreated();
        bench::Timing ref;
        {
            bench::BareConnection bare(db.params());
            bench::BareView view(f->size());
            const QByteArray sql = fl::nom::TfrmConta.sqlLines().join(QLatin1Char('\n')).toUtf8();
            ref.medianMs = view.medianShow(bare.handle(), sql, 5, &ref.rows);
        }
        std::printf("  reference: \"select * from conta order by conts, conta\" read through libpq and painted by a bare "
                    "view: %.0f ms, %d rows\n",
                    ref.medianMs, ref.rows);
        bench::resetPeak();
        std::vector<double> shows, filters;
        int shown = 0, narrowed = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            QTimer::singleShot(0, f, [&] {
                // the dialog is up: its list read again, filtered, focused; now painted
                f->grab();
                shows.push_back(bench::msSince(t));
                shown = int(f->grid()->model()->visibleDatasetRows().size());
                QLineEdit* cell = f->grid()->filterRow()->editorFor(QStringLiteral("conts"));
                QElapsedTimer ft;
                ft.start();
                cell->setText(QStringLiteral("401"));
                QApplication::processEvents();
                f->grab();
                filters.push_back(bench::msSince(ft));
                narrowed = int(f->grid()->model()->visibleDatasetRows().size());
                cell->clear();
                f->okButton()->click();
            });
            t.start();
            f->showModal();
        }
        std::sort(shows.begin(), shows.end());
        std::sort(filters.begin(), filters.end());
        const double show = shows[shows.size() / 2], filter = filters[filters.size() / 2];
        std::printf("  showing as a dialog: %.0f ms, %d rows shown\n", show, shown);
        std::printf("  filter row \"401\": %.0f ms, %d rows shown\n", filter, narrowed);
        targets.ratio("showing as a dialog", show, ref.medianMs, "<=", 1.5);
        targets.ratio("filter row 401 against the list's show", filter, ref.medianMs, "<=", 0.3);
        targets.check("process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 250);
        delete f;
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_account_pick: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
