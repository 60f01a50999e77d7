// Number display formats of grid columns and footer totals: sections, digits, grouping,
// rounding half away from zero, the locale's separators, nulls and values past 64 bits.
#include "platform/data/db/Dataset.h"
#include "platform/ui/grid/DisplayFormat.h"

#include <QTest>

class TestDisplayFormat : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a pattern, the value as decimal text (a null pointer for a null value), a
    // locale name and the exact text expected; the value stays text here and formats() parses it.
    void formats_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");   // null: a null value
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        // The Romanian locale swaps both separators (dot groups, comma decimals), while US and C
        // give the same comma grouping and point, as the first three rows show.
        const QString ro = QStringLiteral("ro_RO"), en = QStringLiteral("en_US"), c = QStringLiteral("C");
        // A null value pointer becomes a null QString, which formats() turns into an empty
        // optional instead of parsing it.
        auto row = [](const char* name, const char* pattern, const char* value, const QString& locale, const char* shown) {
            QTest::newRow(name) << QString::fromUtf8(pattern) << (value ? QString::fromLatin1(value) : QString())
                                << locale << QString::fromUtf8(shown);
        };
        // the article browser's price
        row("price, Romanian separators", "#,##0.####", "1234.5", ro, "1.234,5");
        row("price, US separators", "#,##0.####", "1234.5", en, "1,234.5");
        row("price, C locale", "#,##0.####", "1234.5", c, "1,234.5");
        // 1234.56785 cut to four decimals has 5 as its fifth digit, so rounding half away from
        // zero lifts 8 to 9 (1.234,5679); the next row's 4 leaves it at 8.
        row("price, fourth decimal rounds up", "#,##0.####", "1234.56785", ro, "1.234,5679");
        row("price, fourth decimal rounds down", "#,##0.####", "1234.56784", ro, "1.234,5678");
        // Optional '#' decimals drop trailing zeros, and when every decimal is zero the decimal
        // separator goes with them.
        row("price, trailing zeros dropped", "#,##0.####", "12.5000", ro, "12,5");
        row("price, whole number", "#,##0.####", "7.0000", ro, "7");
        row("price, negative takes a minus", "#,##0.####", "-1234.56785", ro, "-1.234,5679");
        row("price, zero", "#,##0.####", "0", ro, "0");
        // -0.00004 rounds to 0 at four decimals, and the rounded zero is shown without a minus.
        row("price, rounds to zero: no minus", "#,##0.####", "-0.00004", ro, "0");
        // 999.99995 rounds up through every nine to 1000, which then gains a group separator the
        // unrounded value lacked.
        row("price, under a thousand", "#,##0.####", "999.99995", ro, "1.000");
        // report totals: two sections
        row("totals, positive", ",0.00;-,0.00", "1234567.891", ro, "1.234.567,89");
        // Here the third decimal is 5, so the magnitude rounds up to ...,90 and the negative
        // section supplies the minus.
        row("totals, negative half away from zero", ",0.00;-,0.00", "-1234567.895", ro, "-1.234.567,90");
        // -0.004 rounds to 0,00, which takes the first section and so carries no minus.
        row("totals, negative rounds to zero", ",0.00;-,0.00", "-0.004", ro, "0,00");
        row("totals, zero", ",0.00;-,0.00", "0", ro, "0,00");
        row("totals, half a cent", ",0.00;-,0.00", "0.005", ro, "0,01");
        // With no decimal places, 1234.5 rounds half up to 1235, shown grouped as 1.235.
        row("whole totals, half up", ",0;-,0", "1234.5", ro, "1.235");
        row("whole totals, negative half", ",0;-,0", "-0.5", ro, "-1");
        row("whole totals, under a half", ",0;-,0", "-0.49", ro, "0");
        // optional whole digits: zero shows as the decimals only, or as nothing
        row("optional whole, two decimals", "#,###.00", "1000", ro, "1.000,00");
        row("optional whole, a fraction", "#,###.00", "0.5", ro, ",50");
        row("optional whole, zero", "#,###.00", "0", ro, ",00");
        row("optional whole, negative", "#,###.00", "-12.345", ro, "-12,35");
        // A pattern of only '#' places shows zero as an empty string.
        row("optional digits, zero is empty", "#,###", "0", ro, "");
        row("optional digits, millions", "#,###", "1234567", ro, "1.234.567");
        // 999.5 rounds to 1000 before grouping, so the separator appears.
        row("optional digits, rounds into a group", "#,###", "999.5", ro, "1.000");
        row("no grouping", "0.00", "1234567.1", ro, "1234567,10");
        // Each '0' place is filled, so 7 in three places becomes 007.
        row("leading zeros", "000", "7", ro, "007");
        // the zero section, empty sections and text
        row("zero section", "0.00;(0.00);zero", "0", ro, "zero");
        row("zero section, rounded to zero", "0.00;(0.00);zero", "0.001", ro, "zero");
        // A written negative section replaces the minus: its parentheses are the only sign shown.
        row("negative section as written", "0.00;(0.00);zero", "-3.14159", ro, "(3,14)");
        // An empty negative section falls back to the first section with a minus, while an empty
        // zero section (two rows on) falls back to the first section.
        row("empty negative section", "0.00;;-", "-5", ro, "-5,00");
        row("empty negative section, zero", "0.00;;-", "0", ro, "-");
        row("empty zero section", "0.0;-0.0;", "0", ro, "0,0");
        // Quoted text, in double or single quotes, is copied as written on either side of the
        // number, and a ';' inside quotes does not split sections.
        row("quoted text after", "#,##0.00 \"lei\"", "1234.5", ro, "1.234,50 lei");
        row("quoted text before", "'RON' #,##0", "1234", ro, "RON 1.234");
        row("semicolon inside quotes", "0 \"a;b\"", "3", ro, "3 a;b");
        // extremes
        row("many decimals", "0.##########", "3.14159265358979", ro, "3,1415926536");
        // Fixed '0' places pad with zeros past the digits stored.
        row("more decimals than stored", "0.000000", "2.5", ro, "2,500000");
        // Thirty whole digits, more than a 64-bit integer holds, still group and round .125 half
        // away to ,13.
        row("past 64 bits", "#,##0.00", "123456789012345678901234567890.125", ro,
            "123.456.789.012.345.678.901.234.567.890,13");
        row("past 64 bits, negative", ",0;-,0", "-98765432109876543210987654321", en,
            "-98,765,432,109,876,543,210,987,654,321");
        // A null value shows nothing, whatever the pattern.
        row("null shows nothing", "#,##0.####", nullptr, ro, "");
        // An empty pattern returns the stored text unchanged, trailing zero and point included.
        row("no format: as stored", "", "1234.50", ro, "1234.50");
    }
    void formats() {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        // Every non-null row must parse, so a mistyped value fails the row instead of being
        // compared as a null.
        const std::optional<fl::Decimal> d = value.isNull() ? std::nullopt : fl::Decimal::parse(value);
        QVERIFY(value.isNull() || d);
        // The locale is passed per call, so these rows never change the default locale.
        QCOMPARE(fl::DisplayFormat(pattern).format(d, QLocale(locale)), shown);
    }

    // The grid's one display function: the format reaches numbers only, and integers too.
    void displayTextFormatsNumbersOnly() {
        // displayText is called without a locale, and the date below is expected in Romanian form,
        // so the default is set here and put back to C at the end for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        const fl::DisplayFormat f(QStringLiteral("#,##0.####"));
        // The numeric and text fields share the QString metatype and differ only in name and
        // number, yet only the numeric one is formatted below.
        fl::FieldInfo numeric{QStringLiteral("pret"), 1700, QMetaType::fromType<QString>()};
        fl::FieldInfo integer{QStringLiteral("nr"), 20, QMetaType::fromType<qlonglong>()};
        fl::FieldInfo text{QStringLiteral("cod"), 1043, QMetaType::fromType<QString>()};
        fl::FieldInfo date{QStringLiteral("data"), 1082, QMetaType::fromType<QDate>()};
        QCOMPARE(fl::displayText(QStringLiteral("1234.50000"), numeric, &f), QStringLiteral("1.234,5"));
        // Without a format the stored text comes back exactly as stored.
        QCOMPARE(fl::displayText(QStringLiteral("1234.50000"), numeric), QStringLiteral("1234.50000"));
        // A qlonglong value takes the number format too, grouped with the default locale's dots.
        QCOMPARE(fl::displayText(qlonglong(1234567), integer, &f), QStringLiteral("1.234.567"));
        QCOMPARE(fl::displayText(QStringLiteral("1234"), text, &f), QStringLiteral("1234"));
        // A date ignores the number format and shows in the default locale's day.month.year form.
        QCOMPARE(fl::displayText(QDate(2026, 12, 10), date, &f), QStringLiteral("10.12.2026"));
        // A null QVariant shows as an empty string even with a format.
        QCOMPARE(fl::displayText(QVariant(), numeric, &f), QString());
        QLocale::setDefault(QLocale::c());
    }
};

// QTEST_APPLESS_MAIN builds no QApplication; these tests format text and never show a widget.
QTEST_APPLESS_MAIN(TestDisplayFormat)
#include "tst_display_format.moc"
