#pragma once
// What a cell's number format shows of a number, one rule for .xlsx and .xls alike, the text an
// operator sees in a Romanian Excel. The locale, currency, colour and condition brackets
// ("[$-418]", "[$RON-418]", "[Red]", "[<0]") change none of it and are set aside before any rule
// looks at the code; an elapsed unit ("[h]", "[mm]", "[ss]") is the format's own.
//   - a number with 15 significant digits in plain notation with "." (no exponent, no trailing
//     zeros, no ".0"); any other number format leaves the text alone ("[$USD] #,##0.00" is such a
//     format), but for two kinds:
//   - a format whose integer part ends in two or more 0 placeholders ("0000", "#0000",
//     "\"RO\"0000", "000-00-0000", "0000_);(0000)") pads as written: its literal text and escaped
//     characters kept, its padding ("_)", "*-") and trailing blanks left out, a negative or zero
//     number in its own section when there is one (a section without digits shows as the first).
//     A number of 16 digits or more reads plain;
//   - a format whose sections are only Boolean words ("ADEVĂRAT";"ADEVĂRAT";"FALS", as
//     LibreOffice stores a comparison's result) reads TRUE or FALSE;
//   - a date as dd.mm.yyyy, followed by hh:mm:ss when its format shows a time; a time alone as
//     hh:mm, or hh:mm:ss when its format shows seconds; an elapsed time ("[h]:mm") keeps its
//     whole days in the bracketed unit (1.5 shows "36:00").
#include <QString>

#include <memory>

namespace fl {

struct NumberFormat {
    enum class Shows : unsigned char { Number, Date, DateTime, Time, TimeSeconds, Elapsed, ZeroPad, Boolean };
    Shows shows = Shows::Number;
    int width = 0;  // Elapsed: the least digits of the bracketed unit
    // Elapsed: the unit in brackets ('h', 'm' or 's') and the smaller units shown after it
    char unit = 0;
    bool minutes = false, seconds = false;
    // ZeroPad and Boolean: the sections as read from the code, apart so that a format stays cheap to copy
    struct Sections;
    std::shared_ptr<const Sections> sections{};

    // The format of a built-in id, or else of its code.
    static NumberFormat of(int id, const QString& code);
    // A number as this format shows it; date1904: the workbook counts its days from 1904.
    QString shown(double value, bool date1904) const;

    static QString numberText(double value);
    // zeroPadWidth > 0: the number rounded to a whole one and padded with zeros to that width.
    static QString numberText(double value, int zeroPadWidth);
    // An Excel date serial (1900 or 1904 system) as dd.mm.yyyy, with hh:mm:ss when withTime, or
    // only hh:mm:ss when onlyTime.
    static QString dateText(double serial, bool date1904, bool withTime, bool onlyTime = false);
};

} // namespace fl
