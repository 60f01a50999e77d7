#pragma once
#include "platform/data/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace fl::nom {

// The central bank's rates of one day, added to `curs` for every currency in `moneda` (retired
// ones too), through the server function o_curs_bnr, which downloads them itself: the statement
// runs under the wait window, whose "Anuleaza" stops it on the server and adds nothing
// (fl::NetCancelled).
// An invalid date throws fl::InputError; a download the server could not make (no network, the
// feed refused or sent no rate document) throws fl::DbError naming the day and the server's reason.
// Otherwise the result is the confirmation to show, naming the day as `dataAfisata`; it is empty
// when the day's rates were stored already, which adds nothing and passes without a message.
std::optional<QString> fetchCentralBankRates(Connection& connection, const QDate& dataCurs,
                                       const QString& dataAfisata);

} // namespace fl::nom
