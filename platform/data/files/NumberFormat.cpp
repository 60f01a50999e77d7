#include "NumberFormat.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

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

// A section of a padding format as it shows a number: literal characters and the placeholders
// of the digits ('0', '#', '?') and of the decimal point ('.').
struct Section {
    QString text;
    QByteArray kinds;  // per character of text: 'L' literal, or the placeholder
    bool condition = false;  // "[<0]" and the like choose the section themselves
    int whole = 0;  // placeholders before the decimal point
    int fraction = 0;  // placeholders after it
    bool sign = true;  // a negative number shown with its '-'
};

// Excel's own limit of a format code: what a cell shows stays as short.
constexpr qsizetype kMaxSectionChars = 255;

// A section read as literals and digit placeholders; false for anything else (a thousands
// separator, a percent, an exponent, a fraction, a date or time letter, "@").
bool readSection(QStringView s, Section& out) {
    if (s.size() > kMaxSectionChars) return false;
    const auto literal = [&](QChar c) {
        out.text += c;
        out.kinds += 'L';
    };
    bool point = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        if (u == '"') {
            const qsizetype close = s.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) return false;
            for (qsizetype k = i + 1; k < close; ++k) literal(s[k]);
            i = close;
        } else if (u == '[') {
            const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) return false;
            const QStringView inside = s.mid(i + 1, close - i - 1);
            if (repeatedLetter(inside)) return false;  // an elapsed time
            if (!inside.isEmpty() && (inside[0] == QLatin1Char('<') || inside[0] == QLatin1Char('>') || inside[0] == QLatin1Char('=')))
                out.condition = true;
            i = close;  // a locale, a currency or a colour changes nothing shown here
        } else if (u == '\\') {
            if (++i < s.size()) literal(s[i]);
        } else if (u == '_' || u == '*') {
            ++i;  // padding: the width of a character, or the cell's width filled
        } else if (u == '0' || u == '#' || u == '?') {
            out.text += c;
            out.kinds += char(u);
            ++(point ? out.fraction : out.whole);
        } else if (u == '.' && !point) {
            point = true;
            out.text += c;
            out.kinds += '.';
        } else if (std::u16string_view(u" $-+():!^&'~{}<>=").find(u) != std::u16string_view::npos) {
            literal(c);
        } else {
            return false;
        }
    }
    return true;
}

// The sections of a code, up to the text section.
QList<QStringView> sectionsOf(QStringView code) {
    QList<QStringView> out;
    for (;;) {
        const QStringView first = firstSection(code);
        out << first;
        if (first.size() == code.size() || out.size() == 3) return out;
        code = code.mid(first.size() + 1);
    }
}

// The Boolean words a spreadsheet program writes in place of a comparison's result, in Romanian
// and in English.
std::optional<bool> booleanWord(QStringView section) {
    const QString word = withoutBrackets(section);
    if (word.size() < 3 || !word.startsWith(QLatin1Char('"')) || !word.endsWith(QLatin1Char('"'))) return std::nullopt;
    const QString inside = word.mid(1, word.size() - 2).toUpper();
    if (inside == QLatin1String("TRUE") || inside == QString::fromUtf8("ADEVĂRAT")) return true;
    if (inside == QLatin1String("FALSE") || inside == QLatin1String("FALS")) return false;
    return std::nullopt;
}

} // namespace

struct NumberFormat::Sections {
    // by the number's sign: positive, negative, zero; a missing one is the first's
    std::vector<Section> padded;
    bool truth[3] = {};
    int count = 0;
    bool conditions = false;

    // The section that shows the value, Excel's way: the second for a negative number, the third
    // for zero; with conditions the first for all, as the conditions are not weighed here.
    int pick(double value) const {
        if (conditions) return 0;
        if (value < 0 && count >= 2) return 1;
        if (value == 0 && count >= 3) return 2;
        return 0;
    }
};

namespace {

// |value| (below 1E+15) in its 15 significant digits, rounded to `fraction` decimals with halves
// away from zero, as Excel shows them: the whole digits ("" for none) and exactly `fraction` more.
void digitsOf(double magnitude, int fraction, QString& whole, QString& decimals) {
    const QString plain = NumberFormat::numberText(magnitude);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    whole = point < 0 ? plain : plain.left(point);
    decimals = point < 0 ? QString() : plain.mid(point + 1);
    if (decimals.size() > fraction) {
        const bool up = decimals[fraction] >= QLatin1Char('5');
        decimals.truncate(fraction);
        if (up) {
            QString all = whole + decimals;
            qsizetype i = all.size() - 1;
            for (; i >= 0 && all[i] == QLatin1Char('9'); --i) all[i] = QLatin1Char('0');
            if (i < 0) all.prepend(QLatin1Char('1'));
            else all[i] = QChar(all[i].unicode() + 1);
            whole = all.left(all.size() - fraction);
            decimals = all.right(fraction);
        }
    }
    decimals = decimals.leftJustified(fraction, QLatin1Char('0'));
    if (whole == QLatin1String("0")) whole.clear();
}

QString padded(double value, const Section& s) {
    QString whole, decimals;
    digitsOf(std::fabs(value), s.fraction, whole, decimals);
    QString out;
    if (s.sign && value < 0 && !(whole.isEmpty() && decimals.count(QLatin1Char('0')) == decimals.size()))
        out += QLatin1Char('-');
    int wholeLeft = s.whole;  // placeholders of the whole part still to come
    int decimal = 0;  // the decimal digit the next fraction placeholder shows
    qsizetype significant = decimals.size();  // '#' and '?' leave out the trailing zeros
    while (significant > 0 && decimals[significant - 1] == QLatin1Char('0')) --significant;
    for (qsizetype i = 0; i < s.text.size(); ++i) {
        const char kind = s.kinds[i];
        if (kind == 'L' || kind == '.') {
            out += s.text[i];
        } else if (wholeLeft > 0) {
            // the whole digits fill the placeholders from the right; the first takes any over
            const qsizetype at = whole.size() - wholeLeft;
            if (wholeLeft == s.whole && at > 0) out += QStringView(whole).left(at + 1);
            else if (at >= 0) out += whole[at];
            else if (kind == '0') out += QLatin1Char('0');
            else if (kind == '?') out += QLatin1Char(' ');
            --wholeLeft;
        } else {
            if (kind == '0' || decimal < significant) out += decimals[decimal];
            else if (kind == '?') out += QLatin1Char(' ');
            ++decimal;
        }
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

} // namespace

QString NumberFormat::numberText(double value, int zeroPadWidth) {
    if (zeroPadWidth <= 0 || !std::isfinite(value) || std::fabs(value) >= 1e15) return numberText(value);
    Section zeros;
    zeros.text = QString(zeroPadWidth, QLatin1Char('0'));
    zeros.kinds = QByteArray(zeroPadWidth, '0');
    zeros.whole = zeroPadWidth;
    return padded(value, zeros);
}

NumberFormat NumberFormat::of(int id, const QString& code) {
    using S = Shows;
    if (id >= 14 && id <= 17) return {S::Date};
    if (id == 22) return {S::DateTime};
    if (id == 18 || id == 20) return {S::Time};
    if (id == 46) return {S::Elapsed, 1, 'h', true, true};  // [h]:mm:ss
    if (id == 19 || id == 21 || id == 45 || id == 47) return {S::TimeSeconds};
    if (code.isEmpty()) return {};
    const QList<QStringView> sections = sectionsOf(code);
    auto shared = std::make_shared<Sections>();
    shared->count = int(sections.size());
    bool words = true;
    for (qsizetype i = 0; i < sections.size() && words; ++i) {
        const std::optional<bool> word = booleanWord(sections[i]);
        words = word.has_value();
        shared->truth[i] = word.value_or(false);
    }
    if (words) {
        NumberFormat f{S::Boolean};
        f.sections = std::move(shared);
        return f;
    }
    for (const QStringView s : sections) {
        Section read;
        // a section that shows no digit ("-", or empty), or one not read here, shows the number as
        // the first one does: a code stays a code
        if (!readSection(s, read) || read.whole + read.fraction == 0) {
            if (shared->padded.empty()) break;
            read = shared->padded.front();
        } else {
            read.sign = shared->padded.empty();  // a negative number's own section shows its sign itself
        }
        shared->conditions = shared->conditions || read.condition;
        shared->padded.push_back(std::move(read));
    }
    if (!shared->padded.empty()) {
        // the integer part ends in two zeros: a code padded to its width, not a price
        const Section& first = shared->padded.front();
        const qsizetype point = first.kinds.indexOf('.');
        QByteArray wholeKinds = point < 0 ? first.kinds : first.kinds.left(point);
        wholeKinds.replace("L", "");
        if (wholeKinds.endsWith("00")) {
            NumberFormat f{S::ZeroPad};
            f.sections = std::move(shared);
            return f;
        }
    }
    const QString first = withoutBrackets(sections.front());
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
    case Shows::ZeroPad: {
        if (!std::isfinite(value) || std::fabs(value) >= 1e15) return numberText(value);
        const int at = sections->pick(value);
        const Section& s = sections->padded[std::size_t(std::min<qsizetype>(at, sections->padded.size() - 1))];
        return padded(value, s);
    }
    case Shows::Boolean:
        if (!std::isfinite(value)) return numberText(value);
        return sections->truth[std::min(sections->pick(value), sections->count - 1)] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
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
