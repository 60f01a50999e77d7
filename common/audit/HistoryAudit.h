#pragma once
// The audit rows of the turnover and pro-rata histories, the company's and a partner's: one row in
// actiuni_baza_date after every saved row and before every deleted one, written in the history
// row's transaction.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fl {
class Connection;
class Dataset;
} // namespace fl

namespace fl::nom {

enum class HistoryAction { Save, Delete };

// The row's description, in fixed Romanian forms whatever the workstation's locale: a date as
// dd.MM.yyyy and a flag as True/False (empty for NULL), the turnover in digits ("0" for NULL).
QString turnoverAuditText(const QVariant& date, const QVariant& vatOnCollection, const QVariant& turnover);
QString proRataAuditText(const QVariant& date, const QVariant& proRata);
// A number with a decimal comma, no exponent, no trailing zeros, at most 15 significant digits.
QString generalNumberText(const QVariant& v);

// The statement, e.g. "adaugare/modificare in eu_prorata" for a save.
QStringList historyAuditSql(const QString& table, HistoryAction action);

struct AuditRow {
    QDateTime when;       // the workstation's clock
    QString operatorCode; // vEmitent
    QVariant workPoint;   // vEuPunctLucru, NULL when the operator has none
    QString obs;
};
void writeHistoryAudit(fl::Connection& connection, const QString& table, HistoryAction action, const AuditRow& row);

// The description of the current row of a history dataset (eu_cifra_afaceri or eu_prorata).
QString historyRowText(const fl::Dataset& ds);

} // namespace fl::nom
