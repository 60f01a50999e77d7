// The partner data export: 700,000 partners (600,000 active) with 700,000 bank accounts, 800,000
// rows of 93 columns, from the button to its message, against a bare program doing the same work
// (a libpq cursor read in 10,000-row blocks into libxlsxwriter's constant-memory writer, the same
// cells), in the same run; the memory the export adds; PostgreSQL's COPY TO of the query beside.
// Usage: bench_partner_export HOST DATABASE OPERATOR PASSWORD PORT [partners]
// Works in a copy of DATABASE ("<database>_bench_pexport"), dropped at the end.
#include "BenchSupport.h"
#include "PartnerGenerator.h"
#include "partners/PartnerExport.h"
#include "partners/TfrmPartenerExportDate.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <xlsxwriter.h>

namespace {

// The bare program: what the export does, with nothing of the program around it.
void bareExport(const fl::ConnectionParams& params, const QString& path) {
    // A separate libpq connection built from the same parameters; a failed connect throws with
    // libpq's message.
    PGconn* c = PQconnectdb(bench::conninfo(params).constData());
    if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
    // A cursor declared without hold exists only inside a transaction, hence the begin here and
    // the rollback at the end.
    PQclear(PQexec(c, "begin"));
    // The same statement the export uses, declared as a forward-only cursor so rows arrive block
    // by block.
    const QByteArray sql = "declare b no scroll cursor for " + fl::partners::partnerExportSql().join('\n').toUtf8();
    PQclear(PQexec(c, sql.constData()));
    lxw_workbook_options o{};
    // In constant-memory mode libxlsxwriter flushes a row once a later row is started, so rows
    // must be written in increasing order, as the fetch loop does.
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Grid");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // Date columns and date-time columns get separate display formats, chosen per column type
    // below.
    lxw_format* dfmt = workbook_add_format(wb);
    format_set_num_format(dfmt, "dd.mm.yyyy");
    lxw_format* tfmt = workbook_add_format(wb);
    format_set_num_format(tfmt, "dd.mm.yyyy hh:mm:ss");
    lxw_row_t row = 0;
    std::vector<Oid> types;
    // Each pass fetches up to 10,000 rows. 800,000 rows take 80 full blocks, then one empty block
    // that ends the loop.
    for (;;) {
        PGresult* r = PQexec(c, "fetch forward 10000 from b");
        const int n = PQntuples(r), nf = PQnfields(r);
        // The first block supplies the header: the column names in bold on row 0. It also records
        // the column types used for every later block, and data starts on row 1.
        if (row == 0) {
            for (int f = 0; f < nf; ++f) {
                types.push_back(PQftype(r, f));
                worksheet_write_string(ws, 0, lxw_col_t(f), PQfname(r, f), bold);
            }
            row = 1;
        }
        for (int i = 0; i < n; ++i, ++row) {
            for (int f = 0; f < nf; ++f) {
                // A null value leaves its cell empty.
                if (PQgetisnull(r, i, f)) continue;
                const char* v = PQgetvalue(r, i, f);
                const int len = PQgetlength(r, i, f);
                // The column's type Oid picks the writer call; any type not listed is written as
                // its text form.
                switch (types[std::size_t(f)]) {
                case 16: worksheet_write_boolean(ws, row, lxw_col_t(f), v[0] == 't', nullptr); break;
                case 20: case 21: case 23: case 700: case 701: case 1700: {
                    double d = 0;
                    // Numbers are parsed from their text; a value that does not parse is written
                    // as 0.
                    std::from_chars(v, v + len, d);
                    worksheet_write_number(ws, row, lxw_col_t(f), d, nullptr);
                    break;
                }
                case 1082: case 1114: case 1184: {
                    lxw_datetime dt{};
                    // The text is read field by field. For Oid 1082 only year, month and day
                    // match, so the time stays zero, and that Oid also takes the date-only format.
                    std::sscanf(v, "%d-%d-%d %d:%d:%lf", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.min, &dt.sec);
                    worksheet_write_datetime(ws, row, lxw_col_t(f), &dt, types[std::size_t(f)] == 1082 ? dfmt : tfmt);
                    break;
                }
                default: worksheet_write_string(ws, row, lxw_col_t(f), v, nullptr);
                }
            }
        }
        PQclear(r);
        // The empty block is cleared before the loop ends.
        if (n == 0) break;
    }
    // Closing the workbook writes out the file, so it falls within the caller's timing.
    workbook_close(wb);
    PQclear(PQexec(c, "rollback"));
    PQfinish(c);
}

// Times PostgreSQL's COPY TO of the export statement and adds up its bytes in bytes; connecting
// happens before the clock starts and closing after it stops.
double copyTo(const fl::ConnectionParams& params, qint64& bytes) {
    PGconn* c = PQconnectdb(bench::conninfo(params).constData());
    QElapsedTimer t;
    t.start();
    const QByteArray sql = "copy (" + fl::partners::partnerExportSql().join('\n').toUtf8() + "\n) to stdout";
    PQclear(PQexec(c, sql.constData()));
    char* buf = nullptr;
    int n = 0;
    bytes = 0;
    // The blocking read returns each row's length and never returns 0 in this mode; -1 at the end
    // of the data or -2 on error ends the loop.
    while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
        bytes += n;
        PQfreemem(buf);
    }
    // The command's final result is collected and cleared after the data.
    PQclear(PQgetResult(c));
    const double ms = bench::msSince(t);
    PQfinish(c);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int partners = args.value(5, QStringLiteral("700000")).toInt();
    bench::DatabaseCopy db(args, QStringLiteral("bench_pexport"));
    fl::Connection& c = db.connection();
    // The copy's existing bank accounts are removed, so only the ones generated below are counted.
    bench::exec(c, QStringLiteral("delete from partener_banca"));
    bench::exec(c, QString::fromUtf8(bench::kPartnerGenerator).replace(QStringLiteral(":n"), QString::number(partners - 100)));
    // one in seven retired; of the active ones 200,000 hold two accounts, 300,000 one
    bench::exec(c, QStringLiteral("update partener set discontinued = partener_id_ext is not null and partener_id_ext % 7 = 0"));
    // With 700,000 partners, two is 200,000 and one is 300,000. Active partners ranked below
    // 200,000 get two accounts, those below 500,000 one, and the rest none, 700,000 accounts in
    // all.
    const int two = partners * 2 / 7, one = partners * 3 / 7;
    // k numbers a partner's accounts: the first is in RON and the second in EUR, and the bank
    // cycles through four names by rank plus k.
    bench::exec(c, QStringLiteral(
                       "insert into partener_banca (partener, banca, cont_banca, moneda)\n"
                       "select a.partener, (array['BCR','BRD','ING','BT'])[1 + (a.r + k) % 4],\n"
                       "       'RO' || lpad(((a.r * 7 + k) % 97)::text, 2, '0') || 'BANK' || lpad((a.r * 2 + k)::text, 16, '0'),\n"
                       "       case when k = 1 then 'RON' else 'EUR' end\n"
                       "from (select partener, row_number() over (order by partener_id_ext) - 1 as r\n"
                       "      from partener where not discontinued and partener_id_ext is not null) a\n"
                       "cross join lateral generate_series(1, case when a.r < %1 then 2 when a.r < %2 then 1 else 0 end) k")
                       .arg(two)
                       .arg(two + one));
    // Statistics are refreshed before any timing, so the export's plan is made on the generated
    // rows.
    bench::exec(c, QStringLiteral("vacuum analyze partener"));
    bench::exec(c, QStringLiteral("vacuum analyze partener_banca"));
    QSqlQuery q = fl::runSql(c, QStringLiteral("select (select count(*) from partener where not discontinued),"
                                               " (select count(*) from partener_banca)"), {});
    q.next();
    std::printf("partners %d (active %lld), accounts %lld\n", partners, q.value(0).toLongLong(), q.value(1).toLongLong());

    QTemporaryDir dir;
    fl::dmQuv = new fl::TdmQuv;
    fl::dmQuv->pgConn.setParams(db.params());
    QString message;
    // The sink keeps the last message text, and success is judged from it after the click.
    fl::setMessageSink([&](const QString&, const QString& text) { message = text; });
    fl::partners::TfrmPartenerExportDate form;
    const QString ours = dir.filePath(QStringLiteral("ours"));
    // The chooser returns a path without an extension; the file's size is later read with .xlsx
    // appended.
    fl::partners::TfrmPartenerExportDate::setFileChooser([&](QWidget*, const QString&, const QString&) { return ours; });
    form.show();

    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    QElapsedTimer t;
    t.start();
    // The bare export runs before the memory measurement, so its memory is not counted against the
    // export.
    bareExport(db.params(), bare);
    const double bareMs = bench::msSince(t);

    // The resident size before the click and the high-water mark after it give the memory the
    // export adds.
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    t.restart();
    // The click is timed until it returns, by which point the message has been set.
    form.exportButton()->click();
    const double oursMs = bench::msSince(t);
    const long peak = bench::statusKb("VmHWM:");
    if (!message.startsWith(QStringLiteral(" Export reusit in "))) {
        std::printf("export failed: %s\n", qPrintable(message));
        return 1;
    }
    qint64 copyBytes = 0;
    // The COPY TO time is only printed and is not checked against a target.
    const double copyMs = copyTo(db.params(), copyBytes);
    std::printf("files: ours %lld bytes, bare %lld bytes\n", QFileInfo(ours + ".xlsx").size(), QFileInfo(bare).size());
    std::printf("COPY TO of the query: %.0f ms (%lld bytes)\n", copyMs, copyBytes);
    delete fl::dmQuv;
    bench::Targets targets("bench_partner_export");
    targets.ratio("export, button to message, against bare libpq + libxlsxwriter", oursMs, bareMs, "<=", 1.3);
    targets.check("memory added MB", double(peak - before) / 1024.0, "<", 100);
    return targets.exitCode();
}
