#pragma once
#include "platform/data/db/Decimal.h"

#include <QLocale>
#include <QVariant>
#include <QString>
#include <QVector>
#include <optional>

namespace fl {

// How a grid column or a footer total shows a number, written the way the suite's report grids
// write it: "#,##0.####", ",0.00;-,0.00", "#,###.00".
//
// Up to three sections separated by ';' for positive, negative and zero values. '0' is a digit
// always shown, '#' a digit shown only when it counts, the first '.' the decimal point, and a ','
// anywhere groups the whole part by thousands. Text in quotes, and any other character, is shown
// as written (before the digits when it stands before the first digit, after them otherwise).
// A negative value takes the second section as written, or the first with a minus sign when the
// second is missing or empty; a value that rounds to zero takes the third section, or the first.
// Rounding is half away from zero. The separators are the locale's; the value never passes
// through double.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& pattern);

    bool isEmpty() const { return m_sections.isEmpty(); }
    QString pattern() const { return m_pattern; }

    // Null shows as nothing.
    QString format(const std::optional<Decimal>& value, const QLocale& locale = QLocale()) const;

private:
    struct Section {
        QString prefix, suffix;
        int intMin = 0;      // whole-part digits always shown
        int decMin = 0;      // decimals always shown
        int decMax = 0;      // decimals shown at most
        bool grouping = false;
        bool empty = true;   // nothing between the separators
    };
    static Section parseSection(const QString& text);
    static QString render(const Section& s, const Decimal& magnitude, bool minus, const QLocale& locale);

    QString m_pattern;
    QVector<Section> m_sections;
};

struct FieldInfo;

// What a grid cell shows of a value: dates as dd.MM.yyyy, date-times as dd.MM.yyyy hh:mm:ss,
// Booleans as True/False, numbers through the column's format (as stored without one), text as
// it is. The grid paints it and the filters compare it, so the two never disagree.
QString displayText(const QVariant& v, const FieldInfo& f, const DisplayFormat* format = nullptr);

} // namespace fl
