#include "HistoryAudit.h"

#include "platform/data/db/Dataset.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace fl::nom {

namespace {
QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    return v.isNull() || !d.isValid() ? QString() : QLocale::c().toString(d, QStringLiteral("dd.MM.yyyy"));
}
} // namespace

QString generalNumberText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};  // a cleared value shows as empty, not as a zero
    bool ok = false;
    double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || d == 0) return QStringLiteral("0");
    d = QString::number(d, 'g', 15).toDouble();  // 15 significant digits
    const int before = int(std::floor(std::log10(std::fabs(d)))) + 1;
    QString s = QString::number(d, 'f', qBound(0, 15 - before, 340));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString turnoverAuditText(const QVariant& date, const QVariant& vatOnCollection, const QVariant& turnover) {
    const QString flag = vatOnCollection.isNull() ? QString()
                                                  : vatOnCollection.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const QString amount = !turnover.isValid() || turnover.isNull() ? QString() : QString::number(turnover.toLongLong());
    return dateText(date) + QLatin1Char(' ') + flag + QLatin1Char(' ') + amount;
}

QString proRataAuditText(const QVariant& date, const QVariant& proRata) {
    return dateText(date) + QLatin1Char(' ') + generalNumberText(proRata);
}

QStringList historyAuditSql(const QString& table, HistoryAction action) {
    const QString what = (action == HistoryAction::Save ? QStringLiteral("adaugare/modificare in ") : QStringLiteral("stergere in ")) + table;
    return {QStringLiteral("insert into actiuni_baza_date (data_actiune,actiune,emitent,eu_punct_lucru,obs) values "
                           "(:pdata,cast('%1' as varchar(50)),:pemitent,:peu_punct_lucru,cast(:pobs as varchar(50)));")
                .arg(what)};
}

void writeHistoryAudit(fl::Connection& connection, const QString& table, HistoryAction action, const AuditRow& row) {
    fl::SqlCommand cmd(&connection, historyAuditSql(table, action));
    cmd.setParam(QStringLiteral("pdata"), row.when);
    cmd.setParam(QStringLiteral("pemitent"), row.operatorCode);
    cmd.setParam(QStringLiteral("peu_punct_lucru"),
                 row.workPoint.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(row.workPoint.toString()));
    cmd.setParam(QStringLiteral("pobs"), row.obs);
    cmd.exec();
}

QString historyRowText(const fl::Dataset& ds) {
    if (ds.hasField(QStringLiteral("cifra_afaceri")))
        return turnoverAuditText(ds.value(QStringLiteral("data_schimbare_plafon")), ds.value(QStringLiteral("da_nu_tva_la_incasare")),
                                 ds.value(QStringLiteral("cifra_afaceri")));
    return proRataAuditText(ds.value(QStringLiteral("data_prorata")), ds.value(QStringLiteral("prorata")));
}

} // namespace fl::nom
