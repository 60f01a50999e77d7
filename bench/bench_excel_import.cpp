// Excel imports of the article register, 20,000 rows of each of the three shapes (list prices,
// 6 columns; producer codes, 5; medicines list, 16): each import from the chosen file to its commit
// against the same work with bare tools: the workbook read (unzip and parse, doing nothing) plus
// PostgreSQL's COPY of the same rows (the text the import loaded, read back with COPY TO) into the
// table the import fills, after the same emptying; the memory the
// import adds with the sheet held for the window; o_articol_update_pret against a bare
// UPDATE ... FROM of the same rows; the medicines repricing on 500,000 articles against the same
// three statements run bare.
// Usage: bench_excel_import HOST DATABASE OPERATOR PASSWORD PORT [rows]
// Works in a copy of DATABASE ("<database>_bench_excel"), dropped at the end.
#include "BenchSupport.h"
#include "articles/imports/ExcelImports.h"
#include "common/imports/ExcelSheetForm.h"
#include "platform/data/files/Workbook.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <libpq-fe.h>
#include <malloc.h>
#include <xlsxwriter.h>

namespace {

namespace imp = fl::articles;

PGconn* pg(fl::Connection& c) {
    const QVariant h = c.database().driver()->handle();
    return *static_cast<PGconn* const*>(h.constData());
}

// The rows of one shape, as cells: text or number.
struct Cell {
    bool number = false;
    QByteArray text;
    double value = 0;
};
using Rows = std::vector<std::vector<Cell>>;

Cell t(const QString& s) { return {false, s.toUtf8(), 0}; }
Cell n(double v) { return {true, {}, v}; }

const char* kCities[] = {"București", "Iași", "Constanța", "Brașov", "Timișoara", "Cluj-Napoca"};

Rows listRows(int count) {
    Rows r{{t("articol"), t("cod_bare"), t("pret_vanz_fara_tva_lei"), t("pret_vanz_cu_tva_lei"), t("pret_vanz_fara_tva_mon"), t("moneda")}};
    for (int i = 1; i <= count; ++i)
        r.push_back({t(QStringLiteral("Bench articol %1 Ștefănești").arg(i)), t(QStringLiteral("59412%1").arg(i, 8, 10, QChar('0'))),
                     n(10 + i % 997 / 7.0), n((10 + i % 997 / 7.0) * 1.19), n(2 + i % 97 / 3.0), t(i % 5 ? "RON" : "EUR")});
    return r;
}

Rows codpRows(int count) {
    Rows r{{t("articol"), t("cod art"), t("detaliu text"), t("pret (%)"), t("observatii")}};
    for (int i = 1; i <= count; ++i)
        r.push_back({t(QStringLiteral("x%1").arg(i)), t(QStringLiteral("PRD-%1").arg(i)), t(QStringLiteral("Bench articol %1 Ștefănești").arg(i)),
                     n(i % 100 / 4.0), t(QStringLiteral("livrare în %1").arg(QString::fromUtf8(kCities[i % 6])))});
    return r;
}

Rows canaRows(int count) {
    Rows r;
    std::vector<Cell> h;
    for (const QString& c : imp::canaHeader()) h.push_back(t(c));
    r.push_back(h);
    for (int i = 1; i <= count; ++i)
        r.push_back({t(QStringLiteral("W%1").arg(i, 8, 10, QChar('0'))), t(QStringLiteral("N02BE%1").arg(i % 100)),
                     t(QStringLiteral("MEDICAMENT ȘTEFĂNEȘTI %1 mg").arg(i % 500)), t("COMPR. FILM."), t(QStringLiteral("%1mg").arg(i % 500)),
                     t("ANTIBIOTICE SA"), t("ROMÂNIA"), t("PARACETAMOLUM"), t(QStringLiteral("Cutie cu %1 blist. x 10 compr.").arg(i % 9 + 1)),
                     t("P-RF"), n(i % 300 / 3.0), n(1 + i % 300 / 2.5), n(2 + i % 300 / 2.0), t("activ"), t("autorizat"), t("A")});
    return r;
}

void writeXlsx(const QString& path, const Rows& rows, bool constantMemory) {
    lxw_workbook_options o{};
    o.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Foaie1");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& x = rows[r][c];
            if (x.number) worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), x.value, nullptr);
            else worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), x.text.constData(), nullptr);
        }
    workbook_close(wb);
}

// .xls through Debian's python3-xlwt; false when it is not installed.
bool writeXls(const QString& path, const Rows& rows) {
    QString data;
    for (const auto& row : rows) {
        QStringList cells;
        for (const Cell& c : row) cells << (c.number ? QString::number(c.value, 'g', 17) : QLatin1Char('s') + QString::fromUtf8(c.text));
        data += cells.join(QChar(0x1f)) + QLatin1Char('\n');
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, xlwt\n"
                            "b = xlwt.Workbook(encoding='utf-8'); s = b.add_sheet('Foaie1')\n"
                            "for r, line in enumerate(sys.stdin.read().split('\\n')[:-1]):\n"
                            "    for c, v in enumerate(line.split('\\x1f')):\n"
                            "        s.write(r, c, v[1:] if v.startswith('s') else float(v))\n"
                            "b.save(sys.argv[1])\n"),
             path});
    p.write(data.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The rows the import loaded, read back as COPY text.
QByteArray copyOut(fl::Connection& c, const QString& table) {
    PGconn* conn = pg(c);
    PGresult* r = PQexec(conn, QStringLiteral("COPY %1 TO STDOUT").arg(table).toUtf8().constData());
    QByteArray out;
    if (PQresultStatus(r) == PGRES_COPY_OUT) {
        char* buf = nullptr;
        int len;
        while ((len = PQgetCopyData(conn, &buf, 0)) > 0) {
            out.append(buf, len);
            PQfreemem(buf);
        }
    }
    PQclear(r);
    while (PGresult* x = PQgetResult(conn)) PQclear(x);
    return out;
}

// PostgreSQL's COPY of those bytes into `table`, in a transaction, committed.
double copyInto(fl::Connection& c, const QString& table, const QByteArray& data) {
    PGconn* conn = pg(c);
    QElapsedTimer timer;
    timer.start();
    PQclear(PQexec(conn, "begin"));
    PGresult* r = PQexec(conn, QStringLiteral("COPY %1 FROM STDIN").arg(table).toUtf8().constData());
    PQclear(r);
    for (qsizetype off = 0; off < data.size(); off += 1 << 16)
        PQputCopyData(conn, data.constData() + off, int(qMin<qsizetype>(1 << 16, data.size() - off)));
    PQputCopyEnd(conn, nullptr);
    while (PGresult* x = PQgetResult(conn)) PQclear(x);
    PQclear(PQexec(conn, "commit"));
    return bench::msSince(timer);
}

// The same into a fresh table like `like`.
double copyIn(fl::Connection& c, const QString& like, const QByteArray& data) {
    bench::exec(c, QStringLiteral("drop table if exists bench_copy"));
    bench::exec(c, QStringLiteral("create table bench_copy (like %1)").arg(like));
    bench::exec(c, QStringLiteral("truncate bench_copy"));
    return copyInto(c, QStringLiteral("bench_copy"), data);
}

double medianOf(int runs, const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(once());
    return bench::median(times);
}

double floorOf(const QString& path) {
    return medianOf(3, [&] {
        QElapsedTimer timer;
        timer.start();
        fl::Workbook wb(path);
        wb.readSheet(wb.activeSheet(), [](int, const QStringList&) { return true; });
        return bench::msSince(timer);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_excel_import HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    const int count = args.value(5, QStringLiteral("20000")).toInt();
    bench::Targets targets("bench_excel_import");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_excel"));
        fl::Connection& c = db.connection();
        bench::exec(c, QStringLiteral("set client_min_messages = warning"));
        QTemporaryDir dir;
        const struct {
            const char* name;
            Rows rows;
            QString table;  // what the import fills
        } shapes[] = {{"list prices", listRows(count), QStringLiteral("pg_temp.temp_update_articole_excel")},
                      {"producer codes", codpRows(count), QStringLiteral("pg_temp.a_upd_codp")},
                      {"medicines list", canaRows(count), QStringLiteral("cana_medicamente")}};
        std::printf("excel imports, %d rows each\n", count);
        auto importShape = [&](int shape, const QString& path, const imp::RowShown& shown) {
            if (shape == 0) imp::importListPrices(c, path, shown);
            else if (shape == 1) imp::importProducerCodes(c, path, shown);
            else imp::importCana(c, path, QStringLiteral("Foaie1"), shown);
        };
        // the medicines import refuses a filled table; emptying it is the operator's "Stergere",
        // a click of its own, so it stays out of the import's time. Each import then meets the dead
        // rows of that one emptying, as the operator's does, not those of every earlier repetition
        // (the same codes again and again, which the key's uniqueness checks would wade through).
        auto resetShape = [&](int shape) {
            if (shape != 2) return;
            bench::exec(c, QStringLiteral("vacuum cana_medicamente"));
            bench::exec(c, QStringLiteral("delete from cana_medicamente"));
        };
        // the memory an import adds with the sheet held for the window, first, while the heap is
        // fresh; every sheet stays held until the three are measured
        {
            std::vector<std::unique_ptr<fl::SheetModel>> held;
            for (int shape = 0; shape < 3; ++shape) {
                const QString path = dir.filePath(QStringLiteral("m%1.xlsx").arg(shape));
                writeXlsx(path, shapes[shape].rows, false);
                held.push_back(std::make_unique<fl::SheetModel>());
                fl::SheetModel* model = held.back().get();
                // the heap in use, not the resident size: earlier work left freed memory the
                // import may reuse, which the resident size would not show; datasets' large row
                // blocks are mapped outside the heap
                const auto inUse = [] {
                    const struct mallinfo2 m = mallinfo2();
                    return double(m.uordblks + m.hblkhd + fl::pages::mappedBytes()) / (1024.0 * 1024.0);
                };
                resetShape(shape);
                const double before = inUse();
                importShape(shape, path, [&](const QStringList& row) { model->append(row); });
                model->flush();
                const double added = inUse() - before;
                targets.check(std::string(shapes[shape].name) + ", heap held with the sheet shown MB", added, "<", 150);
            }
        }
        int shapeIndex = 0;
        for (const auto& s : shapes) {
            const int shape = shapeIndex++;
            auto import = [&](const QString& path, const imp::RowShown& shown) { importShape(shape, path, shown); };
            const struct {
                const char* kind;
                QString path;
            } files[] = {{"xlsx, shared strings", dir.filePath(QStringLiteral("s%1.xlsx").arg(shape))},
                         {"xlsx, constant memory", dir.filePath(QStringLiteral("c%1.xlsx").arg(shape))},
                         {"xls", dir.filePath(QStringLiteral("x%1.xls").arg(shape))}};
            writeXlsx(files[0].path, s.rows, false);
            writeXlsx(files[1].path, s.rows, true);
            const bool haveXls = writeXls(files[2].path, s.rows);
            for (const auto& f : files) {
                if (!haveXls && f.path.endsWith(QLatin1String(".xls"))) {
                    std::printf("  %s, %s: skipped (python3-xlwt writes the workbook)\n", s.name, f.kind);
                    continue;
                }
                const double ours = medianOf(3, [&] {
                    resetShape(shape);
                    QElapsedTimer timer;
                    timer.start();
                    import(f.path, {});
                    return bench::msSince(timer);
                });
                // the same work with bare tools: the workbook read, and COPY of its rows into the
                // table the import fills (the work tables made anew as the import makes them; the
                // keyed medicines list itself, after the same emptying)
                const QByteArray loaded = copyOut(c, s.table);
                const double copy = medianOf(3, [&] {
                    if (shape != 2) return copyIn(c, s.table, loaded);
                    resetShape(shape);
                    return copyInto(c, s.table, loaded);
                });
                const double floor = floorOf(f.path);
                std::printf("  %s, %s: %.0f ms; workbook read %.0f ms + PostgreSQL COPY %.0f ms\n", s.name, f.kind, ours, floor,
                            copy);
                targets.ratio(std::string(s.name) + ", " + f.kind + " against its read and COPY", ours, floor + copy, "<=", 1.5);
            }
        }

        // o_articol_update_pret against a bare UPDATE ... FROM of the same rows
        bench::exec(c, QStringLiteral("insert into articol (articol, cod_art, um, proc_tva, moneda) "
                                      "select 'Bench articol ' || i || ' Ștefănești', 'B' || i, 'BUC', 19, 'RON' "
                                      "from generate_series(1, %1) i").arg(count));
        const QString list = dir.filePath(QStringLiteral("s0.xlsx"));
        imp::importListPrices(c, list);
        auto ours = [&] {
            QElapsedTimer timer;
            timer.start();
            imp::applyListPrices(c, QStringLiteral("QUV"));
            return bench::msSince(timer);
        };
        auto bare = [&] {
            QElapsedTimer timer;
            timer.start();
            bench::exec(c, QStringLiteral(
                               "update articol a set cod_bare = t.cod_bare, pret_vanz_lei = t.pret_vanz_fara_tva_lei::numeric, "
                               "pret_amanunt = t.pret_vanz_cu_tva_lei::numeric, pret_vanz_mon = t.pret_vanz_fara_tva_mon::numeric, "
                               "moneda = t.moneda, data_pret = current_date, emitent = 'QUV' "
                               "from temp_update_articole_excel t where a.articol = t.articol"));
            return bench::msSince(timer);
        };
        bench::exec(c, QStringLiteral("vacuum analyze articol"));
        std::vector<double> o, b;
        for (int i = 0; i < 3; ++i) {
            o.push_back(ours());
            b.push_back(bare());
        }
        targets.ratio("o_articol_update_pret against a bare UPDATE ... FROM", o, b, "<=", 2);

        // the medicines repricing on 500,000 articles
        const int articles = 500000;
        bench::exec(c, QStringLiteral("delete from cana_medicamente"));
        bench::exec(c, QStringLiteral("insert into articol (articol, cod_art, um, proc_tva, moneda, cod_cnpm, pret_vanz_lei) "
                                      "select 'Bench medicament ' || i, 'M' || i, 'BUC', 9, 'RON', 'W' || lpad(i::text, 8, '0'), 1 "
                                      "from generate_series(1, %1) i").arg(articles - count));
        bench::exec(c, QStringLiteral("insert into cana_medicamente (cod_cnpm, den_produs, pret_rid, pret_am) "
                                      "select 'W' || lpad(i::text, 8, '0'), 'MEDICAMENT ' || i, 1 + i % 300 / 2.5, 2 + i % 300 / 2.0 "
                                      "from generate_series(1, %1) i").arg(count));
        bench::exec(c, QStringLiteral("vacuum analyze articol"));
        bench::exec(c, QStringLiteral("vacuum analyze cana_medicamente"));
        auto reprice = [&] {
            QElapsedTimer timer;
            timer.start();
            imp::repriceFromCana(c);
            return bench::msSince(timer);
        };
        auto script = [&] {
            QElapsedTimer timer;
            timer.start();
            bench::exec(c, QStringLiteral("drop table if exists articol_copie_cana;"));
            bench::exec(c, QStringLiteral("create table articol_copie_cana as select * from articol order by articol;"));
            bench::exec(c, QStringLiteral(
                               "update articol set detaliu_articol = 'PAM' || cana_medicamente.pret_am, pret_ridicata = cana_medicamente.pret_rid, "
                               "pret_vanz_lei = cana_medicamente.pret_rid, pret_amanunt = cana_medicamente.pret_am, data_pret = current_date "
                               "from cana_medicamente where articol.cod_cnpm = cana_medicamente.cod_cnpm;"));
            return bench::msSince(timer);
        };
        std::vector<double> r, s;
        for (int i = 0; i < 3; ++i) {
            r.push_back(reprice());
            s.push_back(script());
        }
        targets.ratio("CANA repricing of " + std::to_string(articles) + " articles against the three statements bare", r, s, "<=", 1.2);
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_excel_import: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
