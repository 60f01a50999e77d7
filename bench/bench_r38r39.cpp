// R38 and R39 into their work table: two 20,000-row answers from their bytes to the committed
// table, against PostgreSQL's COPY of the same rows into a fresh table in the same run.
#include "BenchSupport.h"
#include "services/StimaReports.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace {

// Builds a SOAP envelope holding a diffgram dataset of rows Table elements, each with cont,
// cont_nume, sursa_nume and twelve amounts. The seed is appended to cont, so R38 and R39 answers
// differ. Example: i = 5 with seed 1 gives cont " 5105.1 ".
QByteArray answer(const char* op, int rows, int seed) {
    QByteArray b;
    // About 700 bytes are reserved per row, so the buffer does not keep regrowing while 20,000
    // rows are appended.
    b.reserve(rows * 700);
    b += "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><";
    b += op;
    b += "Response xmlns=\"http://schemas.xmlsoap.org/wsdl/\"><";
    b += op;
    b += "Result><xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"Table\"/>"
         "</xs:schema><diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
         "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">";
    static const char* amounts[] = {"intrari_lei_pf", "intrari_usd_pf", "intrari_euro_pf", "intrari_lei_pj", "intrari_usd_pj", "intrari_euro_pj",
                                    "iesiri_lei_pf",  "iesiri_usd_pf",  "iesiri_euro_pf",  "iesiri_lei_pj",  "iesiri_usd_pj",  "iesiri_euro_pj"};
    for (int i = 0; i < rows; ++i) {
        b += "<Table diffgr:id=\"Table" + QByteArray::number(i + 1) + "\" msdata:rowOrder=\"" + QByteArray::number(i) + "\">";
        // The values carry surrounding blanks, an apostrophe and a non-ASCII letter, so the parser
        // meets each of them.
        b += "<cont> 5" + QByteArray::number(100 + i % 900) + "." + QByteArray::number(seed) + " </cont>";
        b += "<cont_nume>Cont de trezorerie în lei nr. " + QByteArray::number(i) + " al clientului O'Brien</cont_nume>";
        b += "<sursa_nume> Sursa " + QByteArray::number(i % 17) + " </sursa_nume>";
        for (int a = 0; a < 12; ++a)
            b += QByteArray("<") + amounts[a] + ">" + QByteArray::number((i * 37 + a * 101) % 1000000 / 100.0, 'f', 2) + "</" + amounts[a] + ">";
        b += "</Table>";
    }
    b += "</NewDataSet></diffgr:diffgram></";
    b += op;
    b += "Result></";
    b += op;
    b += "Response></soap:Body></soap:Envelope>";
    return b;
}

// Writes rows in COPY's text format: cells separated by tabs, each row ended by a newline, null
// cells as \N and backslashes doubled.
QByteArray copyText(const QList<QStringList>& rows) {
    QByteArray out;
    for (const QStringList& r : rows) {
        QStringList cells;
        for (const QString& c : r) cells << (c.isNull() ? QStringLiteral("\\N") : QString(c).replace(QLatin1Char('\\'), QLatin1String("\\\\")));
        out += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return out;
}

// Times a reference load through raw libpq in one transaction: drop, create a table shaped like
// bench_r38_shape, COPY the data, then commit. Table creation is inside the timing, as it is for
// replaceTable.
double copyReference(fl::Connection& c, const QByteArray& data) {
    const QVariant h = c.database().driver()->handle();
    // With the PostgreSQL driver, the handle QVariant holds a PGconn pointer, so libpq runs on the
    // same session as c.
    PGconn* conn = *static_cast<PGconn* const*>(h.constData());
    QElapsedTimer t;
    t.start();
    bench::exec(c, QStringLiteral("begin"));
    bench::exec(c, QStringLiteral("drop table if exists bench_copy_r38"));
    bench::exec(c, QStringLiteral("create table bench_copy_r38 (like bench_r38_shape)"));
    // This result is the COPY-in state. It is cleared so that the data can be sent.
    PGresult* r = PQexec(conn, "COPY bench_copy_r38 FROM STDIN");
    PQclear(r);
    PQputCopyData(conn, data.constData(), int(data.size()));
    PQputCopyEnd(conn, nullptr);
    while (PGresult* x = PQgetResult(conn)) PQclear(x);
    bench::exec(c, QStringLiteral("commit"));
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_r38r39 HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    // Defaults to 20,000 rows when no sixth argument is given.
    const int count = args.value(5, QStringLiteral("20000")).toInt();
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_r38"));
        fl::Connection& c = db.connection();
        // Both answers are built once, outside the timed loop, with seeds 1 and 2.
        const QByteArray a38 = answer("Get_R38", count, 1), a39 = answer("Get_R39", count, 2);
        const QDate end(2025, 3, 14);
        fl::StimaReports stima(c);

        std::vector<double> ours, copies, reads;
        long addedKb = 0;
        for (int run = 0; run < 3; ++run) {
            const long before = bench::statusKb("VmRSS:");
            // Clearing the peak makes VmHWM reflect this run only. addedKb keeps the largest
            // peak-minus-before across the runs.
            bench::resetPeak();
            QElapsedTimer t;
            t.start();
            const auto r38 = fl::StimaReports::FGCR_Stima_Rows(a38, QStringLiteral("R38"), end);
            const auto r39 = fl::StimaReports::FGCR_Stima_Rows(a39, QStringLiteral("R39"), end);
            // reads covers parsing only. ours, from the same timer, adds replaceTable.
            reads.push_back(bench::msSince(t));
            stima.replaceTable(QStringLiteral("bench_r38"), r38, r39);
            ours.push_back(bench::msSince(t));
            addedKb = std::max(addedKb, bench::statusKb("VmHWM:") - before);
            // The shape table is copied once from bench_r38 after the first replaceTable has made
            // it, so COPY loads into identical columns.
            if (run == 0) bench::exec(c, QStringLiteral("drop table if exists bench_r38_shape; create table bench_r38_shape (like bench_r38)"));
            // The COPY text is built before copyReference starts its timer, so only the database
            // side is timed.
            copies.push_back(copyReference(c, copyText(r38) + copyText(r39)));
        }
        QSqlQuery q = fl::runSql(c, QStringLiteral("select count(*) from bench_r38"), {});
        // -1 is shown if the count returns no row.
        const int stored = q.next() ? q.value(0).toInt() : -1;
        std::printf("R38/R39, 2 x %d rows (%.1f MB of answers) into the work table (%d rows); of which reading the answers %.0f ms\n",
                    count, (a38.size() + a39.size()) / 1048576.0, stored, bench::median(reads));
        bench::Targets targets("bench_r38r39");
        targets.ratio("answers into the work table against PostgreSQL COPY of the same rows", ours, copies, "<=", 3);
        targets.check("memory added MB", addedKb / 1024.0, "<", 150);
        return targets.exitCode();
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_r38r39: %s\n", qPrintable(e.message()));
        return 1;
    }
}
