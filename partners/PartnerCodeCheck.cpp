/*
 * Decides which server check a partner's fiscal code gets and runs it. cuiCheckKind picks Company,
 * Personal or None from the code's prefix, the country and the legal-person flag. isValid then
 * opens one of two read-only one-row datasets with the code as parameter and reads its boolean
 * column. romanianCodeDigits asks romanian_fiscal_digits for a code's digits, and a null answer
 * means none.
 */
#include "PartnerCodeCheck.h"

#include <QSqlQuery>

namespace fl::partners {

CuiCheckKind cuiCheckKind(const QVariant& codCci, const QVariant& tara, const QVariant& persoanaJuridica) {
    // The prefix test comes before the country test, so "RO123" with country "DE" still gets the
    // company check.
    if (codCci.toString().left(2) == QLatin1String("RO")) return CuiCheckKind::Company;
    const QString country = tara.isNull() ? QString() : tara.toString().trimmed();
    // A null or blank country counts as Romanian; only a non-empty country other than "RO" skips
    // the check.
    if (!country.isEmpty() && country != QLatin1String("RO")) return CuiCheckKind::None;
    return (!persoanaJuridica.isNull() && persoanaJuridica.toBool()) ? CuiCheckKind::Company : CuiCheckKind::Personal;
}

std::optional<QString> romanianCodeDigits(fl::Connection& connection, const QString& code) {
    QSqlQuery q = fl::runSql(connection, QStringLiteral("select romanian_fiscal_digits(cast(:p as text))"),
                             {{QStringLiteral("p"), code}});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toString();
}

PartnerCodeCheck::PartnerCodeCheck(fl::Connection* connection)
    : dsIs_valid_cui(connection, QStringLiteral("dsIs_valid_cui")),
      dsIs_valid_cnp(connection, QStringLiteral("dsIs_valid_cnp")) {
    dsIs_valid_cui.setSql({QStringLiteral("select * from o_gen_is_valid_cui(:p_cui::text) as cui_corect")});
    dsIs_valid_cui.setReadOnly(true);
    dsIs_valid_cnp.setSql({QStringLiteral("select * from s_este_cnp(:p_cui::text) as cnp_corect")});
    dsIs_valid_cnp.setReadOnly(true);
}

bool PartnerCodeCheck::isValid(CuiCheckKind kind, const QVariant& codCci) {
    if (kind == CuiCheckKind::None) return true;
    const bool company = kind == CuiCheckKind::Company;
    fl::Dataset& ds = company ? dsIs_valid_cui : dsIs_valid_cnp;
    ds.close();
    ds.setParam(QStringLiteral("p_cui"), codCci.isNull() ? QVariant(QString()) : QVariant(codCci.toString()));
    ds.open();
    // An empty result counts as invalid, the same as a false column.
    const bool ok = !ds.isEmpty() && ds.value(company ? QStringLiteral("cui_corect") : QStringLiteral("cnp_corect")).toBool();
    ds.close();
    return ok;
}

} // namespace fl::partners
