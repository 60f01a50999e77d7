/*
 * Turns a sheet of scheduled flights into internal orders in two steps. importFlightSchedule reads
 * the active sheet row by row inside one transaction. The first row is checked as the header and
 * then sets up the temporary table and a COPY into it; every later row is streamed into that COPY,
 * which is finished before the commit. insertFlightOrders then calls the server function on the
 * loaded rows and reads back the counts of new and updated orders.
 */
#include "FlightSchedule.h"

#include "platform/data/db/Connection.h"
#include "platform/data/db/CopyIn.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/Workbook.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <memory>
#include <optional>

namespace fl::nom {

// The order here is the column order of the COPY.
const QStringList& flightColumns() {
    static const QStringList c{QStringLiteral("zi"),   QStringLiteral("avion"),   QStringLiteral("nrcursa"),
                               QStringLiteral("ruta"), QStringLiteral("plecare"), QStringLiteral("sosire")};
    return c;
}

QString flightColumnCountMessage(int columns) {
    return QStringLiteral("Fisierul are %1 coloane; modelul are 6: zi, avion, nrcursa, ruta, plecare, sosire.").arg(columns);
}

qint64 importFlightSchedule(Connection& connection, const QString& path, const QString& textCodePage,
                            const std::function<void(const QStringList&)>& shown) {
    const Workbook wb(path, textCodePage);
    Transaction t(connection);
    std::unique_ptr<CopyIn> copy;
    qint64 rows = 0;
    // header stays true until the first row arrives, which is how an empty sheet is detected after
    // the read.
    bool header = true;
    // while the read is awaited the connection, its COPY open, takes no other window's statement
    std::optional<Connection::Waiting> waiting(std::in_place, connection);
    wb.readSheet(wb.activeSheet(), [&](int number, const QStringList& cells) {
        // the rows go to the COPY between the waits
        waiting.reset();
        // The scope guard restores the wait when the callback returns, even when it throws.
        const auto again = qScopeGuard([&] { waiting.emplace(connection); });
        if (header) {
            header = false;
            int filled = 0;
            for (const QString& c : cells) filled += !c.trimmed().isEmpty();
            // Example: a header of seven cells with six filled reports 7, and six cells with five
            // filled reports 5.
            if (filled != 6 || cells.size() != 6)
                throw InputError(flightColumnCountMessage(filled != 6 ? filled : int(cells.size())));
            runSql(connection,
                   QStringLiteral("create temp table if not exists acurse_avion (zi text, avion text,nrcursa text, ruta text, "
                                  "plecare text, sosire text)"),
                   {});
            // Truncating clears rows from an earlier load in the same session before the new COPY.
            runSql(connection, QStringLiteral("truncate pg_temp.acurse_avion"), {});
            copy = std::make_unique<CopyIn>(connection, QStringLiteral("pg_temp.acurse_avion"), flightColumns());
            if (shown) shown(cells);
            return true;
        }
        copy->addRow(cells, number);  // cells past the sixth are not loaded
        ++rows;
        if (shown) {
            QStringList row = cells.mid(0, 6);
            // Short rows are padded with empty strings, so `shown` always gets six cells; a row of
            // four gets two empty ones.
            row.resize(6);
            shown(row);
        }
        return true;
    });
    waiting.reset();
    // No row at all reaches this point with header still true and reports 0 columns.
    if (header) throw InputError(flightColumnCountMessage(0));
    copy->finish();
    t.commit();
    return rows;
}

FlightOrders insertFlightOrders(Connection& connection, const QString& emitent) {
    QSqlQuery q;
    try {
        q = runSql(connection, QStringLiteral("SELECT * FROM o_brelton_import_curse_avion(:pemitent)"),
                   {{QStringLiteral("pemitent"), emitent}});
    } catch (const DbError& e) {
        // the function's own refusal: the flight and its value, without where in the function it stood
        if (e.sqlState() != QLatin1String("P0001")) throw;
        // P0001 is the PostgreSQL state of RAISE EXCEPTION. The message is cut at "\nCONTEXT:" and
        // trimmed, and the state is kept.
        throw DbError(e.message().section(QStringLiteral("\nCONTEXT:"), 0, 0).trimmed(), e.sqlState());
    }
    FlightOrders r;
    // If the function returns no row, both counts stay 0.
    if (q.next()) {
        r.comenziNoi = q.value(QStringLiteral("comenzi_noi")).toInt();
        r.comenziActualizate = q.value(QStringLiteral("comenzi_actualizate")).toInt();
    }
    return r;
}

} // namespace fl::nom
