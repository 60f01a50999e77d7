#include "CentralBankRates.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

#include <QDebug>
#include <stdexcept>

namespace fl::nom {

std::optional<QString> fetchCentralBankRates(Connection& connection, const QDate& dataCurs,
                                       const QString& dataAfisata) {
    if (!dataCurs.isValid()) throw std::runtime_error("Data curs trebuie completata.");
    try {
        SqlCommand insert(&connection, {QStringLiteral(
            "insert into curs(data_curs, moneda, curs_bnr) (select * from o_curs_bnr() where data_curs = "
            ":pDataCurs and moneda in (select moneda from moneda))")});
        insert.setParam(QStringLiteral("pDataCurs"), dataCurs);
        insert.exec();
        return QStringLiteral("S-au actualizat cursurile valutare pentru data ") + dataAfisata;
    } catch (const DbError& e) {
        qWarning().noquote() << "PreluareCursBNR" << dataCurs.toString(Qt::ISODate) << ":" << e.message();
        return std::nullopt;
    }
}

} // namespace fl::nom
