#pragma once
// A SOAP value as one line for comparing: {Name=...}, [item,...], nil, unset, "text", d:decimal,
// b:hex bytes, dates in ISO form.
#include "platform/data/net/SoapTypes.h"

#include <QStringList>

namespace fltest {

inline QString soapValueText(const fl::SoapValue& v) {
    using fl::SoapKind;
    if (v.isUnset()) return QStringLiteral("unset");
    if (v.isNil()) return QStringLiteral("nil");
    switch (v.kind()) {
    case SoapKind::Record: {
        QStringList parts;
        for (const fl::SoapField& f : v.fields()) parts << f.name + QLatin1Char('=') + soapValueText(f.value);
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case SoapKind::Array: {
        QStringList parts;
        for (const fl::SoapValue& i : v.items()) parts << soapValueText(i);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case SoapKind::Integer: return QString::number(v.toInteger());
    case SoapKind::Decimal: return QStringLiteral("d:") + v.toDecimal().toString();
    case SoapKind::Boolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case SoapKind::DateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case SoapKind::Date: return v.toDate().toString(Qt::ISODate);
    case SoapKind::Base64: return QStringLiteral("b:") + QString::fromLatin1(v.toBytes().toHex());
    default: return QLatin1Char('"') + v.toText() + QLatin1Char('"');
    }
}

} // namespace fltest
