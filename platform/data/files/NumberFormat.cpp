#include "NumberFormat.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fl {

QString NumberFormat::numberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("#NUM!");
    if (value == 0) return QStringLiteral("0");
    // the longest text: "-0." and 323 zeros before 15 digits, or 309 digits
    char out[352];
    char* o = out;
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        o = std::to_chars(out, out + sizeof out, static_cast<long long>(value)).ptr;
        return QString::fromLatin1(out, o - out);
    }
    char sci[32];
    // [-]d.dddddddddddddde[+-]XX: 15 significant digits
    const char* const sciEnd = std::to_chars(sci, sci + sizeof sci - 1, value, std::chars_format::scientific, 14).ptr;
    const char* p = sci;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char digits[16];
    int n = 0;
    for (; p < sciEnd && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    ++p;  // 'e'
    const bool negativeExponent = *p == '-';
    int exponent = 0;
    std::from_chars(p + 1, sciEnd, exponent);
    if (negativeExponent) exponent = -exponent;
    while (n > 1 && digits[n - 1] == '0') --n;
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -point, '0');
        o = std::copy_n(digits, n, o);
    } else if (point >= n) {
        o = std::copy_n(digits, n, o);
        o = std::fill_n(o, point - n, '0');
    } else {
        o = std::copy_n(digits, point, o);
        *o++ = '.';
        o = std::copy_n(digits + point, n - point, o);
    }
    return QString::fromLatin1(out, o - out);
}

QString NumberFormat::numberText(double value, int zeroPadWidth) {
    if (zeroPadWidth <= 0 || !std::isfinite(value) || std::fabs(value) >= 1e15) return numberText(value);
    const double r = std::round(value);  // halves away from zero, as Excel shows them
    if (r == 0) return QString(zeroPadWidth, QLatin1Char('0'));
    QString t = QString::number(static_cast<qlonglong>(std::fabs(r)));
    if (t.size() < zeroPadWidth) t.prepend(QString(zeroPadWidth - t.size(), QLatin1Char('0')));
    return r < 0 ? QLatin1Char('-') + t : t;
}

QString NumberFormat::dateText(double serial, bool date1904, bool withTime, bool onlyTime) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(QStringLiteral("hh:mm:ss"));
    if (onlyTime) return timeText;
    QString dateText;
    if (date1904) {
        dateText = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    } else if (days == 60) {
        dateText = QStringLiteral("29.02.1900");  // the day Excel keeps for Lotus's sake
    } else if (days == 0) {
        dateText = QStringLiteral("00.01.1900");
    } else {
        dateText = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
    }
    return withTime ? dateText + QLatin1Char(' ') + timeText : dateText;
}

namespace {

// The first section of a format code: up to the first ';' outside quotes, brackets and escapes.
QStringView firstSection(QStringView code) {
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) quoted = c != QLatin1Char('"');
        else if (bracket) bracket = c != QLatin1Char(']');
        else if (c == QLatin1Char('"')) quoted = true;
        else if (c == QLatin1Char('[')) bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) ++i;
        else if (c == QLatin1Char(';')) return code.left(i);
    }
    return code;
}

// "h", "hh", "M", "sss"...: the one letter repeated, or 0.
char repeatedLetter(QStringView s) {
    if (s.isEmpty()) return 0;
    const QChar first = s[0].toLower();
    if (first != QLatin1Char('h') && first != QLatin1Char('m') && first != QLatin1Char('s')) return 0;
    return std::all_of(s.begin(), s.end(), [&](QChar c) { return c.toLower() == first; }) ? char(first.unicode()) : 0;
}

// The section with its locale, currency, colour and condition brackets ("[$-418]", "[$RON-418]",
// "[Red]", "[<0]") set aside: they change nothing the rules look at. An elapsed unit ("[h]",
// "[mm]", "[ss]") is the format's own and stays, as do texts and escapes.
QString withoutBrackets(QStringView section) {
    QString out;
    out.reserve(section.size());
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            qsizetype close = section.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) close = section.size();
            if (repeatedLetter(section.mid(i + 1, close - i - 1))) out += section.mid(i, close + 1 - i);
            i = close;
            continue;
        } else if ((c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) && i + 1 < section.size()) {
            out += c;
            ++i;
            out += section[i];
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

NumberFormat NumberFormat::of(int id, const QString& code) {
    using S = Shows;
    if (id >= 14 && id <= 17) return {S::Date};
    if (id == 22) return {S::DateTime};
    if (id == 18 || id == 20) return {S::Time};
    if (id == 46) return {S::Elapsed, 1, 'h', true, true};  // [h]:mm:ss
    if (id == 19 || id == 21 || id == 45 || id == 47) return {S::TimeSeconds};
    if (code.isEmpty()) return {};
    const QString first = withoutBrackets(firstSection(code));
    if (first.size() >= 2 && std::all_of(first.begin(), first.end(), [](QChar c) { return c == QLatin1Char('0'); }))
        return {S::ZeroPad, int(first.size())};
    // what is left once texts and escapes are out, the elapsed unit told apart
    QString bare;
    NumberFormat elapsed;
    bool quoted = false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const QChar c = first[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            qsizetype close = first.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) close = first.size();
            const QStringView inside = QStringView(first).mid(i + 1, close - i - 1);
            if (const char letter = repeatedLetter(inside); letter && !elapsed.unit) {
                elapsed.unit = letter;
                elapsed.width = int(inside.size());
            }
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else {
            bare += c.toLower();
        }
    }
    if (elapsed.unit) {
        elapsed.shows = S::Elapsed;
        elapsed.minutes = elapsed.unit == 'h' && bare.contains(QLatin1Char('m'));
        elapsed.seconds = elapsed.unit != 's' && bare.contains(QLatin1Char('s'));
        return elapsed;
    }
    if (bare == QLatin1String("general")) return {};
    const bool date = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
    const bool time = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
    if (date && time) return {S::DateTime};
    if (date) return {S::Date};
    if (time) return {bare.contains(QLatin1Char('s')) ? S::TimeSeconds : S::Time};
    if (bare.contains(QLatin1Char('m')) && !bare.contains(QLatin1Char('0')) && !bare.contains(QLatin1Char('#')))
        return {S::Date};
    return {};
}

QString NumberFormat::shown(double value, bool date1904) const {
    switch (shows) {
    case Shows::Date: return dateText(value, date1904, false);
    case Shows::DateTime: return dateText(value, date1904, true);
    case Shows::Time: return dateText(value, date1904, false, true).left(5);
    case Shows::TimeSeconds: return dateText(value, date1904, false, true);
    case Shows::ZeroPad: return numberText(value, width);
    case Shows::Elapsed: {
        // whole seconds, then the smaller units shown cut off, as for a time of day
        if (!std::isfinite(value) || value < 0 || value > 2958466) return numberText(value);
        const qint64 total = std::llround(value * 86400.0);
        const qint64 per = unit == 'h' ? 3600 : unit == 'm' ? 60 : 1;
        QString out = QStringLiteral("%1").arg(total / per, width, 10, QLatin1Char('0'));
        const auto two = [&](qint64 n) { out += QStringLiteral(":%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (minutes) two(total / 60 % 60);
        if (seconds) two(total % 60);
        return out;
    }
    case Shows::Number: break;
    }
    return numberText(value);
}

} // namespace fl
