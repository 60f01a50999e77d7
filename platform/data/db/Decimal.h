#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace fl {

// Exact decimal number for money and quantities: a 128-bit integer mantissa and a scale.
// Numerics arrive from the database as text and never pass through double.
class Decimal {
public:
    Decimal() = default;
    static Decimal fromInt(long long v) { return Decimal(v, 0); }
    // Accepts "-12.345", "12", ".5", "1e3"; C locale only. Empty or malformed text gives nullopt.
    static std::optional<Decimal> parse(const QString& text);
    // Numeric database value (text under the high-precision policy, or an integer); nullopt for NULL.
    static std::optional<Decimal> fromVariant(const QVariant& v);

    QString toString() const;   // C locale, exactly `scale()` decimals
    QVariant toVariant() const { return toString(); }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mant == 0; }
    bool isNegative() const { return m_mant < 0; }

    // Ties go to the even digit; decimals may be negative (-1 rounds to tens).
    Decimal roundHalfEven(int decimals) const;
    // Ties away from zero, as PostgreSQL's round(numeric) and numeric casts do.
    Decimal roundHalfUp(int decimals) const;

    // Results beyond the 128-bit mantissa throw std::overflow_error.
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const { return Decimal(-m_mant, m_scale); }
    // Quotient carried to `scale` decimals (half-even on the last one); throws on division by zero.
    Decimal divide(const Decimal& o, int scale = 12) const;

    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == std::strong_ordering::equal; }

private:
    Decimal(__int128 m, int s) : m_mant(m), m_scale(s) {}
    Decimal rescaledUp(int scale) const;
    Decimal trimmedTo(int maxScale) const;
    Decimal roundTo(int decimals, bool halfEven) const;
    __int128 m_mant = 0;
    int m_scale = 0;
};

} // namespace fl

Q_DECLARE_METATYPE(fl::Decimal)
