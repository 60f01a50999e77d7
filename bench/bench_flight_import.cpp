// The flight-schedule import: 20,000 flights from the chosen file to the commit of the work table,
// .csv against PostgreSQL's COPY FROM of the same file and .xlsx against the same COPY; then
// "Insereaza Comenzi" into 300,000 orders against a bare INSERT ... SELECT of the converted rows,
// and its rerun against a bare UPDATE ... FROM.
// Usage: bench_flight_import HOST DATABASE OPERATOR PASSWORD PORT [flights]
// Works in a copy of DATABASE ("<database>_bench_flights"), dropped at the end.
#include "BenchSupport.h"
#include "nomenclatures/flights/FlightSchedule.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <xlsxwriter.h>

namespace {

// Reaches the libpq connection under the Qt driver so COPY can be driven directly, reading the
// driver handle's QVariant as a pointer to a PGconn.
PGconn* pg(fl::Connection& c) {
    const QVariant h = c.database().driver()->handle();
    return *static_cast<PGconn* const*>(h.constData());
}

// Weekday names for weekly flights; flight() picks one by i % 7.
const char* kDays[] = {"Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata", "Duminica"};

// Builds the six cells of flight i: day, aircraft, number, route, departure, arrival. Odd i get a
// weekday name and even i a 2027 date in dd.MM.yyyy. Every fifth route has two legs. For example,
// i = 10 gives dep 70, so "01:10"; arr 165, so "02:45"; day "11.01.2027"; aircraft "YR-010";
// number "BF10"; route OTP-MUC-JFK.
QStringList flight(int i) {
    const int dep = (i * 7) % (24 * 60);
    // The arrival wraps past midnight: a departure at 1380 (23:00) plus 95 gives 1475 % 1440 = 35,
    // so "00:35".
    const int arr = (dep + 95) % (24 * 60);
    const QString day = i % 2 ? QString::fromLatin1(kDays[i % 7])
                              : QDate(2027, 1, 1).addDays(i % 365).toString(QStringLiteral("dd.MM.yyyy"));
    return {day, QStringLiteral("YR-%1").arg(i % 40, 3, 10, QLatin1Char('0')), QStringLiteral("BF%1").arg(i),
            i % 5 ? QStringLiteral("OTP-VIE") : QStringLiteral("OTP-MUC-JFK"),
            QStringLiteral("%1:%2").arg(dep / 60, 2, 10, QLatin1Char('0')).arg(dep % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1:%2").arg(arr / 60, 2, 10, QLatin1Char('0')).arg(arr % 60, 2, 10, QLatin1Char('0'))};
}

// The reference keeps all six columns as text, so COPY does no type conversion. Truncating first
// makes each call start empty. The clock covers begin, the COPY and commit, matching the import's
// span from file to commit.
double copyFrom(fl::Connection& c, const QByteArray& csv) {
    bench::exec(c, QStringLiteral("create temp table if not exists copy_ref (zi text, avion text, nrcursa text, ruta text, "
                                  "plecare text, sosire text)"));
    bench::exec(c, QStringLiteral("truncate copy_ref"));
    PGconn* conn = pg(c);
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(conn, "begin"));
    // "header" makes COPY skip the csv's first line, which holds the column names.
    PQclear(PQexec(conn, "copy copy_ref from stdin (format csv, header)"));
    PQputCopyData(conn, csv.constData(), int(csv.size()));
    PQputCopyEnd(conn, nullptr);
    PQclear(PQgetResult(conn));
    PQclear(PQexec(conn, "commit"));
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int flights = args.value(5, QStringLiteral("20000")).toInt();
    bench::DatabaseCopy db(args, QStringLiteral("bench_flights"));
    fl::Connection& c = db.connection();
    QTemporaryDir dir;

    // Builds the csv text and the xlsx sheet in one pass over the same rows: the header goes in
    // row 0 and flight i in row i, so both files carry identical cells.
    QByteArray csv = "zi,avion,nrcursa,ruta,plecare,sosire\n";
    const QString xlsx = dir.filePath(QStringLiteral("curse.xlsx"));
    lxw_workbook* wb = workbook_new(xlsx.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Curse");
    const char* header[] = {"zi", "avion", "nrcursa", "ruta", "plecare", "sosire"};
    for (int k = 0; k < 6; ++k) worksheet_write_string(ws, 0, lxw_col_t(k), header[k], nullptr);
    for (int i = 1; i <= flights; ++i) {
        const QStringList f = flight(i);
        csv += f.join(QLatin1Char(',')).toUtf8() + '\n';
        for (int k = 0; k < 6; ++k) worksheet_write_string(ws, lxw_row_t(i), lxw_col_t(k), f[k].toUtf8().constData(), nullptr);
    }
    workbook_close(wb);
    const QString csvPath = dir.filePath(QStringLiteral("curse.csv"));
    QFile out(csvPath);
    out.open(QIODevice::WriteOnly);
    out.write(csv);
    out.close();

    // The reference COPY runs first, on the csv bytes already in memory. The csv import and then
    // the xlsx import are timed next, both given Windows-1250 as the encoding argument.
    const double refMs = copyFrom(c, csv);
    QElapsedTimer t;
    t.start();
    fl::nom::importFlightSchedule(c, csvPath, QStringLiteral("Windows-1250"));
    const double csvMs = bench::msSince(t);
    t.restart();
    fl::nom::importFlightSchedule(c, xlsx, QStringLiteral("Windows-1250"));
    const double xlsxMs = bench::msSince(t);
    std::printf("%d flights, file to commit\n", flights);
    bench::Targets targets("bench_flight_import");
    targets.ratio(".csv against COPY FROM of the file", csvMs, refMs, "<=", 2);
    targets.ratio(".xlsx against COPY FROM of the file", xlsxMs, refMs, "<=", 3);

    // 300,000 orders already there
    bench::exec(c, QStringLiteral("insert into com_int (com_int, den_comanda, data_incep, data_sf, zi_din_saptamana)\n"
                                  "select 'EX' || i, 'Comanda ' || i, date '2020-01-01' + i % 2000, date '2020-01-01' + i % 2000 + 3, 'Luni'\n"
                                  "from generate_series(1, 300000) i"));
    // Refreshes statistics on the 300,000 orders before any timed statement touches com_int.
    bench::exec(c, QStringLiteral("vacuum analyze com_int"));
    // the converted rows, for the bare statements: what the function writes
    fl::nom::insertFlightOrders(c, QStringLiteral("QUV"));
    // conv keeps the rows insertFlightOrders just wrote, picked by the BF prefix of the flight
    // numbers. The bare statements then write exactly the same values.
    bench::exec(c, QStringLiteral("create table conv as select com_int, den_comanda, id_auto, aeroport_plecare, aeroport_destinatie,\n"
                                  "  ora_plecare, ora_sosire, zi_din_saptamana, data_incep, data_sf, emitent_com_int, eu_punct_lucru,\n"
                                  "  data_emitere from com_int where com_int like 'BF%'"));
    const QString cols = QStringLiteral("com_int, den_comanda, id_auto, aeroport_plecare, aeroport_destinatie, ora_plecare, ora_sosire, "
                                        "zi_din_saptamana, data_incep, data_sf, emitent_com_int, eu_punct_lucru, data_emitere");
    // Removes the flight orders and refreshes statistics. Each insert, ours or bare, then starts
    // from the same 300,000 orders.
    auto clear = [&] {
        bench::exec(c, QStringLiteral("delete from com_int where com_int like 'BF%'"));
        bench::exec(c, QStringLiteral("vacuum analyze com_int"));
    };
    clear();
    t.restart();
    // The bare reference is one INSERT ... SELECT of the saved columns from conv.
    bench::exec(c, QStringLiteral("insert into com_int (%1) select %1 from conv").arg(cols));
    const double bareInsert = bench::msSince(t);
    clear();
    t.restart();
    // The first call inserts into the cleared table. The immediate rerun meets the same flights
    // already present, which is why it is set against the bare UPDATE ... FROM.
    const fl::nom::FlightOrders first = fl::nom::insertFlightOrders(c, QStringLiteral("QUV"));
    const double oursInsert = bench::msSince(t);
    t.restart();
    const fl::nom::FlightOrders again = fl::nom::insertFlightOrders(c, QStringLiteral("QUV"));
    const double oursRerun = bench::msSince(t);
    t.restart();
    // Matches conv to com_int on the key and rewrites every converted column: the work the rerun
    // is measured against.
    bench::exec(c, QStringLiteral("update com_int c set den_comanda = v.den_comanda, id_auto = v.id_auto,\n"
                                  "  aeroport_plecare = v.aeroport_plecare, aeroport_destinatie = v.aeroport_destinatie,\n"
                                  "  ora_plecare = v.ora_plecare, ora_sosire = v.ora_sosire, zi_din_saptamana = v.zi_din_saptamana,\n"
                                  "  data_incep = v.data_incep, data_sf = v.data_sf, emitent_com_int = v.emitent_com_int,\n"
                                  "  eu_punct_lucru = v.eu_punct_lucru, data_emitere = v.data_emitere\n"
                                  "from conv v where v.com_int = c.com_int"));
    const double bareUpdate = bench::msSince(t);
    // Reports the FlightOrders counts: orders created by the first call, and orders created and
    // updated by the rerun.
    std::printf("Insereaza Comenzi into 300,000 orders: %d new; rerun: %d new, %d updated\n", first.comenziNoi, again.comenziNoi,
                again.comenziActualizate);
    targets.ratio("Insereaza Comenzi into 300,000 orders against a bare INSERT ... SELECT", oursInsert, bareInsert, "<=", 2);
    targets.ratio("its rerun against a bare UPDATE ... FROM", oursRerun, bareUpdate, "<=", 2);
    return targets.exitCode();
}
