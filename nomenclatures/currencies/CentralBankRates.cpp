#include "CentralBankRates.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"

#include <QDebug>
#include <QRegularExpression>

namespace fl::nom {

std::optional<QString> fetchCentralBankRates(Connection& connection, const QDate& dataCurs,
                                       const QString& dataAfisata) {
    if (!dataCurs.isValid()) throw InputError(QStringLiteral("Data curs trebuie completata."));
    try {
        SqlCommand insert(&connection, {QStringLiteral(
            "insert into curs(data_curs, moneda, curs_bnr) (select * from o_curs_bnr() where data_curs = "
            ":pDataCurs and moneda in (select moneda from moneda))")});
        insert.setParam(QStringLiteral("pDataCurs"), dataCurs);
        insert.execCancellable(QStringLiteral("Se preiau cursurile BNR pentru data %1: serverul de baze de date "
                                              "le descarca de la BNR...").arg(dataAfisata));
        return QStringLiteral("S-au actualizat cursurile valutare pentru data ") + dataAfisata;
    } catch (const DbError& e) {
        // a day stored before: operators are used to that passing without a message
        if (e.sqlState() == QLatin1String("23505")) {
            qWarning().noquote() << "PreluareCursBNR" << dataCurs.toString(Qt::ISODate) << ":" << e.message();
            return std::nullopt;
        }
        // the server's reason is the first line; PL/Python names its exception class before it and
        // its traceback after it
        QString reason = e.message().section(QLatin1Char('\n'), 0, 0).trimmed();
        static const QRegularExpression pythonClass(QStringLiteral("^(plpy|spiexceptions)\\.\\w+:\\s*"));
        reason.remove(pythonClass);
        throw DbError(QStringLiteral("Cursurile BNR pentru data %1 nu au putut fi preluate: %2").arg(dataAfisata, reason),
                      e.sqlState());
    }
}

} // namespace fl::nom
