#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fltest {

// A value's type, nullness and contents in one text, so that a comparison that fails says what
// differs (a NaN, a null string, whether a date-time is local, UTC or at an offset).
inline QString show(const QVariant& v) {
    if (!v.isValid()) return QStringLiteral("<invalid>");
    QString s = QString::fromLatin1(v.typeName()) + (v.isNull() ? QStringLiteral(" NULL") : QString());
    if (v.isNull()) return s;
    switch (v.typeId()) {
    case QMetaType::Double: return s + QLatin1Char(' ') + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return s + QLatin1Char(' ') + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return s + QLatin1Char(' ') + d.toString(Qt::ISODateWithMs) + QStringLiteral(" zone kind ") + QString::number(d.timeSpec());
    }
    case QMetaType::QString: return s + QStringLiteral(" \"") + v.toString() + QLatin1Char('"') +
                                    (v.toString().isNull() ? QStringLiteral(" (null string)") : QString());
    default: return s + QLatin1Char(' ') + v.toString();
    }
}

} // namespace fltest
