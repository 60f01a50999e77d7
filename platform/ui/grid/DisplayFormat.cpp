#include "DisplayFormat.h"

#include "platform/data/db/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace fl {

namespace {
// ';' inside quotes belongs to the text
QStringList splitSections(const QString& pattern) {
    QStringList out{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    return out;
}
} // namespace

DisplayFormat::DisplayFormat(const QString& pattern) : m_pattern(pattern) {
    if (pattern.isEmpty()) return;
    for (const QString& s : splitSections(pattern)) m_sections << parseSection(s);
}

DisplayFormat::Section DisplayFormat::parseSection(const QString& text) {
    Section s;
    s.empty = text.isEmpty();
    bool digitSeen = false, afterPoint = false, zeroSeen = false;
    auto literal = [&](QChar c) { (digitSeen ? s.suffix : s.prefix) += c; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < text.size() && text[i] != c; ++i) literal(text[i]);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            digitSeen = true;
            if (afterPoint) {
                ++s.decMax;
                if (c == QLatin1Char('0')) s.decMin = s.decMax;
            } else {
                zeroSeen = zeroSeen || c == QLatin1Char('0');
                if (zeroSeen) ++s.intMin;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        } else {
            literal(c);
        }
    }
    if (!digitSeen) s.intMin = -1;  // text only: no digits at all
    return s;
}

QString DisplayFormat::render(const Section& s, const Decimal& magnitude, bool minus, const QLocale& locale) {
    if (s.intMin < 0) return s.prefix + s.suffix;
    const QString digits = magnitude.toString();
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString frac = point < 0 ? QString() : digits.mid(point + 1);
    if (whole == QLatin1String("0")) whole.clear();
    while (whole.size() < s.intMin) whole.prepend(QLatin1Char('0'));
    while (frac.size() < s.decMax) frac += QLatin1Char('0');
    while (frac.size() > s.decMin && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    if (s.grouping && whole.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const qsizetype lead = whole.size() % 3;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (i - lead) % 3 == 0) grouped += sep;
            grouped += whole[i];
        }
        whole = grouped;
    }
    QString out = s.prefix;
    if (minus) out += QLatin1Char('-');
    out += whole;
    if (!frac.isEmpty()) out += locale.decimalPoint() + frac;
    return out + s.suffix;
}

QString DisplayFormat::format(const std::optional<Decimal>& value, const QLocale& locale) const {
    if (!value) return {};
    if (m_sections.isEmpty()) return value->toString();
    const Section& positive = m_sections[0];
    const bool negative = value->isNegative();
    const Decimal magnitude = negative ? -*value : *value;
    const Section* s = &positive;
    bool minus = false;
    if (negative) {
        if (m_sections.size() > 1 && !m_sections[1].empty)
            s = &m_sections[1];
        else
            minus = true;
    }
    const Decimal rounded = magnitude.roundHalfUp(s->decMax);
    if (rounded.isZero()) {
        // no "-0,00": a value shown as zero is zero
        const Section& zero = m_sections.size() > 2 && !m_sections[2].empty ? m_sections[2] : positive;
        return render(zero, Decimal(), false, locale);
    }
    return render(*s, rounded, minus, locale);
}

namespace {

// Digits written into place: QDate's own format string is read anew for every value, which an
// export of a few hundred thousand dates pays for.
QChar* putDigits(QChar* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = QChar(u'0' + value % 10);
    return at + width;
}

// "dd.MM.yyyy" and "dd.MM.yyyy hh:mm:ss", as the grid shows them
QString dateText(const QDate& d) {
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999) return d.toString(QStringLiteral("dd.MM.yyyy"));
    QString out(10, Qt::Uninitialized);
    QChar* p = putDigits(out.data(), d.day(), 2);
    *p++ = u'.';
    p = putDigits(p, d.month(), 2);
    *p++ = u'.';
    putDigits(p, d.year(), 4);
    return out;
}

QString dateTimeText(const QDateTime& dt) {
    const QDate d = dt.date();
    if (!dt.isValid() || d.year() < 1000 || d.year() > 9999) return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    const QTime t = dt.time();
    QString out = dateText(d);
    out.resize(19);
    QChar* p = out.data() + 10;
    *p++ = u' ';
    p = putDigits(p, t.hour(), 2);
    *p++ = u':';
    p = putDigits(p, t.minute(), 2);
    *p++ = u':';
    putDigits(p, t.second(), 2);
    return out;
}

} // namespace

QString displayText(const QVariant& v, const FieldInfo& f, const DisplayFormat* format) {
    if (!v.isValid() || v.isNull()) return {};
    if (f.isBoolean()) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const int t = v.typeId();
    if (t == QMetaType::QDate) return dateText(v.toDate());
    if (t == QMetaType::QDateTime) return dateTimeText(v.toDateTime());
    const bool decimal = v.metaType() == QMetaType::fromType<Decimal>();
    if (format && !format->isEmpty() &&
        (decimal || f.isNumeric() || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
         t == QMetaType::ULongLong || t == QMetaType::Short)) {
        if (const auto d = Decimal::fromVariant(v)) return format->format(d);
    }
    if (decimal) return v.value<Decimal>().toString();
    return v.toString();
}

} // namespace fl
