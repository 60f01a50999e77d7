#pragma once
#include "platform/data/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace fl::nom {

// The central bank's rates of one day, added to `curs` for every currency in `moneda` (retired
// ones too), through the server function o_curs_bnr.
// An invalid date throws the operator's message. Otherwise the result is the confirmation to
// show, naming the day as `dataAfisata`; it is empty when the fetch failed (the day already
// stored, the feed unreachable): operators are used to that failure passing without a message,
// so it only goes to the program's log.
std::optional<QString> fetchCentralBankRates(Connection& connection, const QDate& dataCurs,
                                       const QString& dataAfisata);

} // namespace fl::nom
