#pragma once
// The search of the internal orders: one column, a match position, all orders or the open ones.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace fl::nom {

enum class OrderPeriod { None, All, Open };

struct OrderSearchQuery {
    QStringList sql;
    QVariantHash params;
};

// The statement of a search. The column must be one of `columns` (the combo's items) or
// std::invalid_argument is thrown; the text is bound, never spliced: "%" and "_" keep their
// meaning, quotes and backslashes are literal. The period "Open" keeps the orders without an end
// or ending on or after the closing date; no closing date stands for 30.12.1899, so that every
// order shows.
OrderSearchQuery orderSearch(const QStringList& columns, const QString& column, const QString& position,
                             const QString& text, OrderPeriod period, const QDate& closingDate);

// The pattern of a position: "Inceput" text%, "Mijloc" %text%, "Sfarsit" %text, anything else empty.
QString orderSearchPattern(const QString& position, const QString& text);

} // namespace fl::nom
