// The internal orders of a travel agency's ten years (300,000 orders, 3,000 destinations, 5,000
// partners): narrow searches and the search of everything, from "Cauta" to the rows drawn, against
// the same statements read bare through libpq (the orders list's search reads its transport modes
// again) with the rows painted by a bare table view, and against the
// same search without the project's indexes; and the destination correction of every destination
// against a bare update of the same rows. Medians of 5 runs.
// Usage: bench_internal_orders HOST DATABASE OPERATOR PASSWORD PORT [orders]
// Works in a copy of DATABASE ("<database>_bench_com_int"), dropped at the end.
#include "BareView.h"
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/NomenclatureForms.h"
#include "nomenclatures/orders/InternalOrderMembers.h"
#include "nomenclatures/orders/OrderSearch.h"
#include "platform/data/db/SqlText.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <cstdio>

namespace {

// Ten years of bookings: every column filled, destinations spelt as operators spell them.
const char* kOrders = R"SQL(
insert into com_int (com_int, den_comanda, data_incep, data_sf, com_int_sup, gr_com_int, tip_com_int, data_confirmare_decont,
                     partener, da_nu_voucher, conts_gest, conta_gest, tara_destinatie, oras_destinatie, to_do_list_mod_transport,
                     aeroport_destinatie, ora_plecare, ora_sosire, zi_din_saptamana, loc, tip_centru_cost, da_nu_regie, moneda,
                     eu_punct_lucru, tara_plecare, oras_plecare, aeroport_plecare, nume_hotel, val_comanda, coef_pret,
                     proc_regie_controlat, fire_order, nr_ore_manopera, stare_aproviz, obs_aproviz, data_export, data_import,
                     cant_lans, da_nu_in_postcalcul, id_auto, km_bord, da_nu_returnare_piese_inlocuite, data_sf_estimata,
                     data_sf_initiala, data_emitere, emitent_com_int, discontinued)
select 'R-' || (2015 + i % 10) || '-' || lpad(i::text, 6, '0'),
       'Sejur ' || d.oras || ' - ' || chr(65 + i % 26) || chr(65 + i / 26 % 26) || chr(65 + i / 676 % 26) || ' - ' || p.nume,
       date '2015-01-01' + (i % 3650), date '2015-01-01' + (i % 3650) + 7, null,
       'Grup ' || (d.k % 40), 'SEJUR', timestamp '2015-01-10 10:00' + (i % 3650) * interval '1 day',
       p.nume, i % 2 = 0, '411', '411', d.tara, d.oras, 'Avion', 'A' || (d.k % 500), '06:40', '08:25', 'Duminica',
       'Administrativ', 'CURSA', false, 'EUR', 'Sediu Bucuresti', 'Romania', 'Bucuresti', 'OTP',
       'Hotel ' || (i % 997), (i % 5000) * 1.5 + 100, 1, 12.5, i % 3, 0, 'OK', 'Observatii rezervare ' || i,
       null, null, 1 + i % 4, false, null, null, true, null, date '2015-01-01' + (i % 3650) + 7,
       date '2015-01-01' + (i % 3650) - 30, case i % 3 when 0 then 'QUV' when 1 then 'ANA' else 'MARIN' end, i % 50 = 0
  from generate_series(1, :n) as i
  join (select k, case k % 3 when 0 then 'Grecia' when 1 then 'GRECIA' else 'Grecia ' end || (k / 3 % 40) as tara,
               'Oras ' || k as oras
          from generate_series(0, 2999) k) d on d.k = i % 3000
  join (select k, 'PARTENER ' || lpad(k::text, 4, '0') || ' SRL' as nume from generate_series(0, 4999) k) p on p.k = i % 5000
)SQL";

QStringList kIndexes{"com_int_com_int_trgm", "com_int_den_comanda_trgm", "com_int_data_sf"};

// The transport modes of the orders list's drop-down column, which its search reads again.
const QByteArray kTransportModes = "select * from to_do_list_mod_transport where not discontinued order by to_do_list_mod_transport ;";

// The bare reference: the statement read one row at a time through libpq, as the dataset reads
// it, and its rows painted by a bare table view of the window's size; with `modes`, the transport
// modes read after it, as the orders list's search does.
double bareFetch(bench::BareView& view, PGconn* c, const fl::nom::OrderSearchQuery& q, bool modes, int* rows) {
    // The search's statement lines are joined and made positional: p.text carries the placeholders
    // and p.names lists the named parameters in order, so values[k] feeds the k-th placeholder.
    const fl::PositionalSql p = fl::toPositional(q.sql.join(QLatin1Char('\n')), true);
    QList<QByteArray> values;
    // Each name is matched against q.params ignoring case. If several keys match, the last one
    // wins. A missing or null value is sent as a null QByteArray.
    for (const QString& name : p.names) {
        QVariant v;
        for (auto it = q.params.begin(); it != q.params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) v = it.value();
        values << (v.isNull() ? QByteArray() : v.toString().toUtf8());
    }
    // Five timed runs. Each run reads the whole result, paints it in the bare view and, with
    // `modes`, streams the transport modes afterwards. The median is returned, so one slow run
    // does not move the result.
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        view.show(c, p.text.toUtf8(), values, false, rows);
        if (modes) bench::BareConnection::streamRows(c, kTransportModes);
        times.push_back(bench::msSince(t));
    }
    return bench::median(times);
}

// "Cauta" as the operator clicks it, until the rows are drawn.
double windowSearch(fl::nom::NomenclatureForm* f, const QString& column, const QString& position, const QString& text, int* rows) {
    // The column, position, text and radio choice are set once before the loop, so the clock
    // covers only the click and the repaint that follows it.
    f->findChild<QComboBox*>(QStringLiteral("cxComboBox2"))->setCurrentText(column);
    f->findChild<QComboBox*>(QStringLiteral("cxComboBox3"))->setCurrentText(position);
    f->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(text);
    f->findChild<QRadioButton*>(QStringLiteral("cxRadioGroup1Item0"))->setChecked(true);
    auto* cauta = f->findChild<QPushButton*>(QStringLiteral("cxButton2"));
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        cauta->click();
        // the window paints what changed, as on a screen; a grab() would paint the whole window again
        QApplication::processEvents();
        times.push_back(bench::msSince(t));
        *rows = f->dataset().rowCount();
    }
    // For five runs the median is times[2], the third of the sorted values.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One search to time: `what` labels the output lines, `window` is "orders" or "parents" and picks
// the form, and column, position and text are entered in the form and given to orderSearch.
struct Case {
    const char* what;
    const char* window;
    const char* column;
    const char* position;
    const char* text;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_internal_orders HOST DATABASE OPERATOR PASSWORD PORT [orders]\n");
        return 2;
    }
    // An optional sixth argument gives the order count, 300000 by default. A non-numeric value
    // gives 0, and then generate_series(1, 0) inserts no orders.
    const int n = args.value(5, "300000").toInt();
    bench::Targets targets("bench_internal_orders");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_com_int"));
        // to_do_list_ag_turism_rezervare is emptied before com_int, and com_int then holds only
        // the generated orders.
        bench::exec(db.connection(), QStringLiteral("delete from to_do_list_ag_turism_rezervare"));
        bench::exec(db.connection(), QStringLiteral("delete from com_int"));
        bench::exec(db.connection(), QString::fromUtf8(kOrders), {{QStringLiteral("n"), n}});
        // vacuum analyze gives the planner statistics on the new rows before anything is timed.
        bench::exec(db.connection(), QStringLiteral("vacuum analyze com_int"));
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(db.params());
        // The global connection is opened here on the copy's parameters, so no timed step pays for
        // connecting.
        fl::dmQuv->pgConn.database();
        fl::nom::registerNomenclatureForms();
        std::printf("internal orders, %d orders\n", n);

        // Both windows are created and shown before any timing, so a search never pays for
        // building a window.
        auto* orders = new fl::nom::NomenclatureForm(fl::nom::TfrmCom_int);
        auto* parents = new fl::nom::NomenclatureForm(fl::nom::TfrmCom_int_sup);
        for (auto* f : {orders, parents}) {
            f->ensureCreated();
            f->show();
        }
        bench::BareConnection bare(db.params());
        // The bare view takes the orders window's size, so it paints about as many rows as the
        // real grid shows.
        bench::BareView bareView(orders->size());
        const Case cases[] = {
            {"\"Inceput\" on a code prefix", "orders", "com_int", "Inceput", "R-2019-0012"},
            {"\"Sfarsit\" on a code", "orders", "com_int", "Sfarsit", "123457"},
            {"\"Mijloc\" on three letters of the name", "parents", "den_comanda", "Mijloc", "kqw"},
        };
        // The orders window searches with codeColumns, the parents window with nameColumns. The
        // window choice at 156 must match the one at 155.
        const QStringList codeColumns{QStringLiteral("com_int")}, nameColumns{QStringLiteral("com_int"), QStringLiteral("den_comanda")};
        struct Result {
            double window, bare, unindexed;
            int rows;
        };
        std::vector<Result> results;
        for (const Case& c : cases) {
            fl::nom::NomenclatureForm* f = QLatin1String(c.window) == QLatin1String("orders") ? orders : parents;
            // The bare fetch uses the statement orderSearch builds from the same case, with period
            // All and no extra filter.
            const auto q = fl::nom::orderSearch(QLatin1String(c.window) == QLatin1String("orders") ? codeColumns : nameColumns,
                                                QLatin1String(c.column), QLatin1String(c.position), QLatin1String(c.text),
                                                fl::nom::OrderPeriod::All, {});
            int rows = 0, bareRows = 0;
            const double w = windowSearch(f, QLatin1String(c.column), QLatin1String(c.position), QLatin1String(c.text), &rows);
            // Transport modes are read again only for the orders window, as kTransportModes
            // describes.
            const double b = bareFetch(bareView, bare.handle(), q, f == orders, &bareRows);
            // unindexed stays 0 until the index-less pass below fills it in.
            results.push_back({w, b, 0, rows});
        }
        // the same searches without the project's indexes
        {
            // PostgreSQL's DROP INDEX is transactional, so dropping inside this transaction and
            // leaving the block without a commit restores all three indexes.
            fl::Transaction t(fl::dmQuv->pgConn);
            for (const QString& i : kIndexes) bench::exec(fl::dmQuv->pgConn, QStringLiteral("drop index %1").arg(i));
            for (size_t i = 0; i < std::size(cases); ++i) {
                const Case& c = cases[i];
                fl::nom::NomenclatureForm* f = QLatin1String(c.window) == QLatin1String("orders") ? orders : parents;
                int rows = 0;
                results[i].unindexed = windowSearch(f, QLatin1String(c.column), QLatin1String(c.position), QLatin1String(c.text), &rows);
            }
            // rolled back: the indexes stay
        }
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Result& r = results[i];
            std::printf("  %s: %d rows\n", cases[i].what, r.rows);
            // A window search may take at most 1.5 times the bare fetch.
            targets.ratio(std::string(cases[i].what) + " against a bare fetch", r.window, r.bare, "<=", 1.5);
            // The indexed search must be at least ten times faster: if the search without indexes
            // takes 400 ms, the window must finish within 40 ms.
            targets.ratio(std::string(cases[i].what) + " against the same without the indexes", r.window, r.unindexed, "<=", 0.1);
        }

        // everything: "Cauta" with an empty text
        {
            // Closing first means the bare fetch runs while the orders window holds no result.
            orders->dataset().close();
            const auto q = fl::nom::orderSearch(codeColumns, QStringLiteral("com_int"), QStringLiteral("Inceput"), QString(),
                                                fl::nom::OrderPeriod::All, {});
            int bareRows = 0, rows = 0;
            const double b = bareFetch(bareView, bare.handle(), q, true, &bareRows);
            // The window's rows are released again, and events are processed, before the memory
            // baseline is read, so `before` does not count a previous result.
            orders->dataset().close();
            QApplication::processEvents();
            const long before = bench::statusKb("VmRSS:");
            // The peak is reset so that VmHWM afterwards reflects only the window's search.
            bench::resetPeak();
            const double w = windowSearch(orders, QStringLiteral("com_int"), QStringLiteral("Inceput"), QString(), &rows);
            const long peak = bench::statusKb("VmHWM:");
            // The result's text size is the sum of octet_length of every row cast to text, which
            // is the unit the memory target is measured in.
            QSqlQuery size = fl::runSql(fl::dmQuv->pgConn, QStringLiteral("select sum(octet_length(t::text)) from com_int t"), {});
            size.next();
            const double textMb = size.value(0).toDouble() / (1024.0 * 1024.0);
            const double grewMb = (peak - before) / 1024.0;
            std::printf("  everything (empty text): %d rows; memory: peak %.0f MB above the %.0f MB before, result text %.0f MB, "
                        "peak resident %.0f MB\n",
                        rows, grewMb, before / 1024.0, textMb, peak / 1024.0);
            targets.ratio("everything (empty text) against a bare fetch", w, b, "<=", 2);
            // For example, 120 MB of row text and 500 MB of peak growth give 4.2, which passes the
            // limit of 6. If the text size is 0, the value is 0 and the check passes.
            targets.check("everything, peak growth over the result text", textMb > 0 ? grewMb / textMb : 0.0, "<=", 6);
            orders->dataset().close();
        }

        // every destination corrected, against a bare update of the same rows
        {
            // The correction window is looked up by name in the form registry. Its button is
            // clicked later, after start has been clicked.
            auto* correction = qobject_cast<fl::nom::NomenclatureForm*>(fl::FormRegistry::instance(QStringLiteral("frmCorectieDestinatie")));
            QPushButton* start = nullptr;
            // The orders window's button is found by its caption. If several buttons carry it, the
            // last one found is used.
            for (QPushButton* b : orders->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Corectii Destinatii")) start = b;
            std::vector<double> ours, bare;
            int corrected = 0;
            for (int run = 0; run < 5; ++run) {
                // The suffix alternates "0", "1", "0", … across the runs.
                const QString suffix = QString::number(run % 2);
                {
                    fl::Transaction t(fl::dmQuv->pgConn);
                    QElapsedTimer bt;
                    bt.start();
                    // The reference statement appends 'B' to the same three columns of every row
                    // whose destination is not wholly null or wholly empty. Its reported count is
                    // printed as the number of orders corrected. The transaction is rolled back,
                    // so only the window's correction stays.
                    corrected = fl::SqlCommand(&fl::dmQuv->pgConn,
                                               {"update com_int set gr_com_int = left(gr_com_int, 18) || 'B', "
                                                "tara_destinatie = tara_destinatie || 'B', oras_destinatie = oras_destinatie || 'B'",
                                                "where (not(tara_destinatie is null and oras_destinatie is null))",
                                                "  and (not(tara_destinatie ='' and oras_destinatie =''))"})
                                    .exec();
                    bare.push_back(bench::msSince(bt));
                }  // rolled back
                start->click();
                // Every row of the session's temporary table pg_temp.temp_cordest gets its
                // corrected columns filled before applying. coalesce keeps a null source from
                // turning the whole corrected value into null. This step runs after
                // start->click().
                bench::exec(fl::dmQuv->pgConn,
                            QStringLiteral("update pg_temp.temp_cordest set gr_com_int_corectat = left(coalesce(gr_com_int, ''), 18) || :s, "
                                           "tara_destinatie_corectat = coalesce(tara_destinatie, '') || :s, "
                                           "oras_destinatie_corectat = coalesce(oras_destinatie, '') || :s"),
                            {{QStringLiteral("s"), suffix}});
                QPushButton* apply = correction->findChild<QPushButton*>(QStringLiteral("cxButton1"));
                QElapsedTimer ct;
                ct.start();
                // Only the click on apply is timed. Opening the correction window and filling the
                // corrections are not counted.
                apply->click();
                ours.push_back(bench::msSince(ct));
                // If the window is still visible after apply, the run is treated as failed: the
                // DbError is caught in main, which returns 1.
                if (correction->isVisible()) throw fl::DbError(QStringLiteral("the correction did not close"));
                // The vacuum reclaims the row versions left by this run's updates, so the next run
                // does not work on a bloated table.
                bench::exec(fl::dmQuv->pgConn, QStringLiteral("vacuum com_int"));
            }
            std::printf("  \"Corecteaza\", every destination corrected: %d orders\n", corrected);
            // ours and bare, five runs each, are compared: the correction may take at most 1.5
            // times the bare update.
            targets.ratio("Corecteaza, every destination corrected, against a bare update", ours, bare, "<=", 1.5);
        }
        delete orders;
        delete parents;
        // The forms created through the registry, such as the correction window, are destroyed
        // after the two windows created here.
        fl::FormRegistry::destroyAll();
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_internal_orders: %s\n", qPrintable(e.message()));
        return 1;
    }
    // Whether every target held decides the exit code. A database error returns 1 instead, and
    // missing arguments return 2.
    return targets.exitCode();
}
