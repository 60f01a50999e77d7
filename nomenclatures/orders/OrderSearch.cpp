#include "OrderSearch.h"

#include <stdexcept>

namespace fl::nom {

QString orderSearchPattern(const QString& position, const QString& text) {
    QString p;
    if (position == QLatin1String("Inceput"))
        p = text + QLatin1Char('%');
    else if (position == QLatin1String("Mijloc"))
        p = QLatin1Char('%') + text + QLatin1Char('%');
    else if (position == QLatin1String("Sfarsit"))
        p = QLatin1Char('%') + text;
    return p.toLower();
}

OrderSearchQuery orderSearch(const QStringList& columns, const QString& column, const QString& position,
                             const QString& text, OrderPeriod period, const QDate& closingDate) {
    if (!columns.contains(column)) throw std::invalid_argument("unknown search column");
    OrderSearchQuery q;
    q.sql << QStringLiteral("select * from com_int")
          // escape '': a backslash is a character like any other
          << QStringLiteral("where o_text_cautare(com_int.%1) like o_text_cautare(:pattern) escape ''").arg(column);
    if (period == OrderPeriod::Open) {
        q.sql << QStringLiteral("and ((data_sf is null) or (data_sf >= :data_co))");
        q.params.insert(QStringLiteral("data_co"), closingDate.isValid() ? closingDate : QDate(1899, 12, 30));
    }
    q.sql << QStringLiteral("order by com_int");
    q.params.insert(QStringLiteral("pattern"), orderSearchPattern(position, text));
    return q;
}

} // namespace fl::nom
