// Grid export of 100,000 rows by 20 columns (texts with diacritics, numbers, dates): xlsx against
// a bare libxlsxwriter constant-memory program writing the same cells, with the memory the export
// adds to the process; csv of the rows the grid holds against a bare loop writing the same held
// rows to the same bytes, and the whole "open, then export" against PostgreSQL's own COPY TO of
// the same rows.
// Usage: bench_grid_export HOST DATABASE OPERATOR PASSWORD PORT [rows]
// Works in a copy of DATABASE ("<database>_bench_export"), dropped at the end.
#include "BenchSupport.h"
#include "common/export/GridExporters.h"
#include "platform/data/db/Decimal.h"
#include "platform/ui/grid/GridModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <xlsxwriter.h>

namespace {

const char* kTable = R"SQL(
create table t_export as
select i as id,
       'Societatea Comercială Ștefănescu ' || i as c01, 'Str. Mărășești nr. ' || (i % 300) as c02,
       (array['București','Iași','Constanța','Brașov','Timișoara','Cluj-Napoca'])[1 + i % 6] as c03,
       'Țară ' || (i % 50) as c04, 'Produs îngrijire ' || (i % 997) as c05, md5(i::text) as c06,
       'Observații: livrare în ' || (i % 30) || ' zile' as c07, 'RO' || (10000000 + i) as c08,
       round((i % 100000) / 7.0, 2)::numeric(14,2) as n01, round(i * 1.19, 2)::numeric(14,2) as n02,
       (i % 1000)::numeric(14,2) as n03, round(i / 3.0, 4)::numeric(16,4) as n04,
       round((i % 777) * 0.19, 2)::numeric(14,2) as n05, (i * 2)::numeric(14,0) as n06,
       date '2020-01-01' + (i % 1500) as d01, date '2021-06-30' + (i % 400) as d02,
       date '2019-03-15' + (i % 2000) as d03, date '2024-12-31' - (i % 365) as d04,
       i % 9973 as i01
  from generate_series(1, %1) as i
)SQL";

QString columnsList() {
    QStringList c{"id"};
    for (int i = 1; i <= 8; ++i) c << QString("c%1").arg(i, 2, 10, QChar('0'));
    for (int i = 1; i <= 6; ++i) c << QString("n%1").arg(i, 2, 10, QChar('0'));
    for (int i = 1; i <= 4; ++i) c << QString("d%1").arg(i, 2, 10, QChar('0'));
    c << "i01";
    return c.join(',');
}

// The floor: libxlsxwriter in constant-memory mode writing the same cells, converted from the
// dataset's values.
double bareXlsx(const fl::Dataset& ds, const QString& path) {
    struct Cell {
        int kind;  // 0 string, 1 number, 2 date
        QByteArray s;
        double d = 0;
        lxw_datetime dt{};
    };
    // the cells' conversion is part of the work: inside the clock
    QElapsedTimer t;
    t.start();
    std::vector<std::vector<Cell>> rows(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        rows[r].resize(ds.fieldCount());
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const QVariant v = ds.valueAt(r, c);
            Cell& x = rows[r][c];
            if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                x.kind = 2;
                x.dt = {d.year(), d.month(), d.day(), 0, 0, 0};
            } else if (ds.field(c).isNumeric() || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                x.kind = 1;
                x.d = v.toString().toDouble();
            } else {
                x.kind = 0;
                x.s = v.toString().toUtf8();
            }
        }
    }
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Grid");
    lxw_format* df = workbook_add_format(wb);
    format_set_num_format(df, "dd.mm.yyyy");
    for (int c = 0; c < ds.fieldCount(); ++c) worksheet_write_string(ws, 0, lxw_col_t(c), ds.field(c).name.toUtf8().constData(), nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& x = rows[r][c];
            if (x.kind == 0) worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), x.s.constData(), nullptr);
            else if (x.kind == 1) worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), x.d, nullptr);
            else worksheet_write_datetime(ws, lxw_row_t(r + 1), lxw_col_t(c), const_cast<lxw_datetime*>(&x.dt), df);
        }
    workbook_close(wb);
    return bench::msSince(t);
}

// The floor of the csv: the held values written as the grid shows them, each between double
// quotes and tab-separated, by a plain loop into a buffer written a megabyte at a time.
double bareCsv(const fl::Dataset& ds, const QStringList& captions, const QString& path) {
    QElapsedTimer t;
    t.start();
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::string b = "\xEF\xBB\xBF";
    const auto field = [&](const QByteArray& v) {
        b += '"';
        if (v.contains('"'))
            b += QByteArray(v).replace('"', "\"\"").toStdString();
        else
            b.append(v.constData(), std::size_t(v.size()));
        b += '"';
    };
    for (int c = 0; c < captions.size(); ++c) {
        if (c) b += '\t';
        field(captions[c].toUtf8());
    }
    b += "\r\n";
    const int fields = ds.fieldCount();
    char date[11];
    for (int r = 0; r < ds.rowCount(); ++r) {
        for (int c = 0; c < fields; ++c) {
            if (c) b += '\t';
            const QVariant v = ds.valueAt(r, c);
            if (v.isNull()) {
                b += "\"\"";
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                std::snprintf(date, sizeof date, "%02d.%02d.%04d", d.day(), d.month(), d.year());
                b += '"';
                b += date;
                b += '"';
            } else if (v.metaType() == QMetaType::fromType<fl::Decimal>()) {
                field(v.value<fl::Decimal>().toString().toLatin1());
            } else {
                field(v.toString().toUtf8());
            }
        }
        b += "\r\n";
        if (b.size() > (1 << 20)) {
            std::fwrite(b.data(), 1, b.size(), f);
            b.clear();
        }
    }
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return bench::msSince(t);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_grid_export HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    const int n = args.value(5, "100000").toInt();
    bench::Targets targets("bench_grid_export");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_export"));
        bench::exec(db.connection(), QString::fromUtf8(kTable).arg(n));  // a number: CREATE TABLE AS takes no parameter
        fl::Dataset ds(&db.connection());
        ds.setSql({QString("select %1 from t_export order by id").arg(columnsList())});
        ds.open();
        fl::GridModel model;
        model.setDataset(&ds);
        for (const QString& f : columnsList().split(',')) model.addColumn(f);
        QTemporaryDir dir;
        std::printf("grid export, %d rows x %d columns\n", ds.rowCount(), ds.fieldCount());

        // ours first: the reference's own arrays would raise the peak the figure is read from
        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        fl::exportGrid(fl::GridExportSnapshot::take(model, true), fl::ExportFormat::Xlsx, dir.filePath("grid.xlsx"));
        const double ours = bench::msSince(t);
        const long added = bench::statusKb("VmHWM:") - before;
        const double bare = bareXlsx(ds, dir.filePath("bare.xlsx"));
        targets.ratio("xlsx against a bare libxlsxwriter (constant memory)", ours, bare, "<=", 1.5);
        targets.check("xlsx, memory added during the export MB", added / 1024.0, "<", 100);

        // csv of the rows held, in turn with the bare loop over the same held values
        const int runs = 5;
        std::vector<double> held, bareHeld;
        QStringList captions;
        for (const auto& c : fl::GridExportSnapshot::take(model, true).columns) captions << c.caption;
        for (int run = 0; run < runs; ++run) {
            held.push_back(bench::timeIt(
                [&] { fl::exportGrid(fl::GridExportSnapshot::take(model, true), fl::ExportFormat::Csv, dir.filePath("grid.csv")); }));
            bareHeld.push_back(bareCsv(ds, captions, dir.filePath("bare.csv")));
        }
        if (contents(dir.filePath("grid.csv")) != contents(dir.filePath("bare.csv"))) {
            std::fprintf(stderr, "bench_grid_export: the bare loop did not write the bytes of the export\n");
            return 1;
        }
        targets.ratio("csv of the rows held against a bare loop writing the same bytes", held, bareHeld, "<=", 1.2);

        // the operator's whole wait: the grid's rows read, then exported, against COPY TO
        const QString copySql = QString("copy (select %1 from t_export order by id) to stdout "
                                        "(format csv, delimiter E'\\t', force_quote *, header)")
                                    .arg(columnsList());
        std::vector<double> whole, copies;
        for (int run = 0; run < 3; ++run) {
            copies.push_back(bench::copyToFile(db.params(), copySql, dir.filePath("copy.csv")));
            whole.push_back(bench::timeIt([&] {
                fl::Dataset fresh(&db.connection());
                fresh.setSql({QString("select %1 from t_export order by id").arg(columnsList())});
                fresh.open();
                fl::GridModel m;
                m.setDataset(&fresh);
                for (const QString& f : columnsList().split(',')) m.addColumn(f);
                fl::exportGrid(fl::GridExportSnapshot::take(m, true), fl::ExportFormat::Csv, dir.filePath("whole.csv"));
            }));
        }
        targets.ratio("csv, open then export, against PostgreSQL COPY TO", whole, copies, "<=", 1.5);
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_grid_export: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
