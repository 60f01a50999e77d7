#include "Decimal.h"

#include <stdexcept>

namespace fl {

namespace {
constexpr int kMaxScale = 30;
// a result past the 128-bit mantissa would otherwise wrap around silently
constexpr const char* kOverflow = "Numarul depaseste capacitatea de calcul.";

__int128 pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Divide by 10^n rounding the dropped part; halfEven false rounds ties away from zero.
__int128 divRound(__int128 v, __int128 d, bool halfEven) {
    __int128 q = v / d, r = v % d;
    if (r == 0) return q;
    const bool neg = v < 0;
    __int128 twice = (r < 0 ? -r : r) * 2;
    bool up = twice > d || (twice == d && (!halfEven || (q % 2 != 0)));
    if (up) q += neg ? -1 : 1;
    return q;
}
} // namespace

std::optional<Decimal> Decimal::parse(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    if (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')) {
        neg = text[i] == QLatin1Char('-');
        ++i;
    }
    __int128 mant = 0;
    int scale = 0, digits = 0;
    bool dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !dot) {
            dot = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            if (digits >= 36) return std::nullopt;
            mant = mant * 10 + (c.unicode() - '0');
            if (mant != 0 || dot) ++digits;
            if (dot) ++scale;
        } else {
            break;
        }
    }
    if (digits == 0 && mant == 0 && !(i > 0 && text[i - 1].isDigit())) return std::nullopt;
    int exp = 0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        bool ok = false;
        exp = text.mid(i + 1).toInt(&ok);
        if (!ok || exp > 30 || exp < -30) return std::nullopt;
        i = text.size();
    }
    if (i != text.size()) return std::nullopt;
    scale -= exp;
    if (scale < 0) {
        mant *= pow10(-scale);
        scale = 0;
    }
    if (scale > kMaxScale) return std::nullopt;
    return Decimal(neg ? -mant : mant, scale);
}

std::optional<Decimal> Decimal::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Only integers or text should reach here; a double is shown as it prints, shortest form.
        return parse(QString::number(v.toDouble(), 'g', 15));
    default:
        return parse(v.toString());
    }
}

QString Decimal::toString() const {
    __int128 m = m_mant < 0 ? -m_mant : m_mant;
    QString digits;
    do {
        digits.prepend(QChar('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    while (digits.size() <= m_scale) digits.prepend(QLatin1Char('0'));
    if (m_scale > 0) digits.insert(digits.size() - m_scale, QLatin1Char('.'));
    if (m_mant < 0) digits.prepend(QLatin1Char('-'));
    return digits;
}

Decimal Decimal::rescaledUp(int scale) const {
    if (scale <= m_scale) return *this;
    __int128 m;
    if (__builtin_mul_overflow(m_mant, pow10(scale - m_scale), &m)) throw std::overflow_error(kOverflow);
    return Decimal(m, scale);
}

Decimal Decimal::roundTo(int decimals, bool halfEven) const {
    if (decimals >= m_scale) return *this;
    const int drop = m_scale - decimals;
    if (drop > 36) return Decimal(0, qMax(decimals, 0));
    __int128 q = divRound(m_mant, pow10(drop), halfEven);
    if (decimals < 0) return Decimal(q * pow10(-decimals), 0);
    return Decimal(q, decimals);
}

Decimal Decimal::roundHalfEven(int decimals) const { return roundTo(decimals, true); }
Decimal Decimal::roundHalfUp(int decimals) const { return roundTo(decimals, false); }

Decimal Decimal::trimmedTo(int maxScale) const {
    return m_scale > maxScale ? roundTo(maxScale, true) : *this;
}

Decimal Decimal::operator+(const Decimal& o) const {
    const int s = qMax(m_scale, o.m_scale);
    __int128 m;
    if (__builtin_add_overflow(rescaledUp(s).m_mant, o.rescaledUp(s).m_mant, &m)) throw std::overflow_error(kOverflow);
    return Decimal(m, s);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal& o) const {
    __int128 m;
    if (__builtin_mul_overflow(m_mant, o.m_mant, &m)) throw std::overflow_error(kOverflow);
    return Decimal(m, m_scale + o.m_scale).trimmedTo(kMaxScale);
}

Decimal Decimal::divide(const Decimal& o, int scale) const {
    if (o.m_mant == 0) throw std::domain_error("division by zero");
    // (a / 10^sa) / (b / 10^sb) = a * 10^(sb - sa) / b; carry one extra digit for the rounding.
    const int shift = scale + o.m_scale - m_scale + 1;
    __int128 num = m_mant;
    __int128 den = o.m_mant;
    if (shift >= 0) num *= pow10(shift);
    else den *= pow10(-shift);
    Decimal q(num / den, scale + 1);
    // the remainder decides a tie that is not exact
    if (num % den != 0 && q.m_mant % 10 == 5) q.m_mant += (q.m_mant < 0 ? -1 : 1);
    return q.roundTo(scale, true);
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
    const int s = qMax(m_scale, o.m_scale);
    const __int128 a = rescaledUp(s).m_mant, b = o.rescaledUp(s).m_mant;
    return a < b ? std::strong_ordering::less : a > b ? std::strong_ordering::greater : std::strong_ordering::equal;
}

} // namespace fl
