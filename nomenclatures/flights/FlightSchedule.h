#pragma once
// Scheduled flights as internal orders, apart from the window: a sheet of flights (.xlsx, .xls or
// .csv) loaded into the session's work table acurse_avion, then turned into orders by the server
// function o_brelton_import_curse_avion.
//
// acurse_avion is a temporary table of the program's connection: two operators never see each
// other's rows, and a table of that name shared by the database is never touched.
#include <QString>
#include <QStringList>
#include <functional>

namespace fl {
class Connection;
}

namespace fl::nom {

// zi, avion, nrcursa, ruta, plecare, sosire: the sample file's columns, in order.
const QStringList& flightColumns();
QString flightColumnCountMessage(int columns);

// Loads the file's first (active) sheet: a header of exactly six non-empty cells, then one row
// per flight, the cells as text and an empty cell as NULL. The checks and the load are one
// transaction: on any failure the rows loaded before stay. `shown` gets the header, then each
// row. Returns the flights loaded. Throws WorkbookError, InputError or DbError.
qint64 importFlightSchedule(Connection& connection, const QString& path, const QString& textCodePage,
                            const std::function<void(const QStringList&)>& shown = {});

struct FlightOrders {
    int comenziNoi = 0;
    int comenziActualizate = 0;
};
// Runs the server function for the operator on the rows loaded; throws DbError with its message.
FlightOrders insertFlightOrders(Connection& connection, const QString& emitent);

} // namespace fl::nom
