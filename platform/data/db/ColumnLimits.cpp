#include "ColumnLimits.h"

#include <QSqlField>
#include <limits>

namespace fl {

namespace {
constexpr int kInt2 = 21, kInt4 = 23, kInt8 = 20, kBpchar = 1042, kVarchar = 1043, kNumeric = 1700;
constexpr int kVarHeader = 4;  // PostgreSQL adds it to every type modifier

bool isText(int oid) { return oid == kBpchar || oid == kVarchar; }

// 10^n as a decimal, n may be negative
Decimal powerOfTen(int n) {
    const QString s = n >= 0 ? QLatin1Char('1') + QString(n, QLatin1Char('0'))
                             : QStringLiteral("0.") + QString(-n - 1, QLatin1Char('0')) + QLatin1Char('1');
    return *Decimal::parse(s);
}

QString integerRefusal(const FieldInfo& f, const QVariant& v) {
    long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
    if (f.pgType == kInt2) {
        lo = std::numeric_limits<short>::min();
        hi = std::numeric_limits<short>::max();
    } else if (f.pgType == kInt4) {
        lo = std::numeric_limits<int>::min();
        hi = std::numeric_limits<int>::max();
    }
    const auto d = Decimal::fromVariant(v);
    if (!d) return {};
    // the server rounds a fraction to the nearest integer before it checks the range
    const Decimal r = d->roundHalfUp(0);
    if (r >= Decimal::fromInt(lo) && r <= Decimal::fromInt(hi)) return {};
    return QStringLiteral("Valoarea %1 nu incape in campul %2: sunt permise valori intre %3 si %4.")
        .arg(d->toString(), f.name)
        .arg(lo)
        .arg(hi);
}
} // namespace

bool holdsNul(const QVariant& v) { return v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)); }

FieldInfo fieldInfoOf(const QSqlField& f) {
    FieldInfo info{f.name(), f.typeID(), f.metaType()};
    // QtSql gives varchar(n) and char(n) as length n, numeric(p,s) as length p and precision s
    if (isText(info.pgType) && f.length() > 0) info.length = f.length();
    if (info.pgType == kNumeric && f.length() > 0 && f.precision() >= 0 && f.precision() <= 1000) {
        info.precision = f.length();
        info.scale = f.precision();
    }
    return info;
}

FieldInfo fieldInfoOf(const QString& name, int typeOid, QMetaType type, int typmod) {
    FieldInfo info{name, typeOid, type};
    if (typmod < kVarHeader) return info;
    const int m = typmod - kVarHeader;
    if (isText(typeOid)) info.length = m;
    if (typeOid == kNumeric) {
        info.precision = (m >> 16) & 0xffff;
        info.scale = ((m & 0x7ff) ^ 1024) - 1024;  // 11 bits, signed
    }
    return info;
}

QString valueRefusal(const FieldInfo& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (holdsNul(v)) return QStringLiteral("Campul %1 nu poate contine caracterul NUL.").arg(f.name);
    if (f.length > 0) {
        const QString s = v.toString();
        // blanks past the end are cut by the server without a word, as they are here
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == QLatin1Char(' ')) --end;
        const qsizetype chars = QStringView(s).left(end).toUcs4().size();
        if (chars > f.length)
            return QStringLiteral("Campul %1 primeste cel mult %2 caractere; textul dat are %3.")
                .arg(f.name)
                .arg(f.length)
                .arg(chars);
        return {};
    }
    if (f.pgType == kNumeric && f.precision > 0) {
        const auto d = Decimal::fromVariant(v);
        const int integerDigits = f.precision - f.scale;
        // past what a decimal here can hold the server alone judges
        if (!d || integerDigits > 35 || integerDigits < -29) return {};
        const Decimal r = d->roundHalfUp(f.scale);
        if ((r.isNegative() ? -r : r) < powerOfTen(integerDigits)) return {};
        return QStringLiteral("Valoarea %1 nu incape in campul %2: sunt permise cel mult %3 cifre inainte de virgula.")
            .arg(d->toString(), f.name)
            .arg(qMax(integerDigits, 0));
    }
    if (f.pgType == kInt2 || f.pgType == kInt4 || f.pgType == kInt8) return integerRefusal(f, v);
    return {};
}

} // namespace fl
