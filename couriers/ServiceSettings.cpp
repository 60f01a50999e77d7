/*
 * Reads service accounts from firma_servicii_web through one shared select. A missing or unusable
 * row becomes a SettingsError before any outside request. accountFor demands exactly one row for a
 * firm and account, then checks its host and scheme. accountForWarehouse and firstAccountOf take
 * the row with the lowest client_id and check only that host, user and password are filled. Each
 * lookup appends its where clause to the fixed column list and binds its values as parameters.
 */
#include "ServiceSettings.h"

#include "platform/data/db/Dataset.h"

#include <QSqlQuery>
#include <QVector>

namespace fl::couriers {

namespace {

// The column order here is the order in which read() assigns the fields, so adding a column means
// changing both places.
const QString kColumns = QStringLiteral(
    "select firma, client_id, client_den, user_name, user_pass, adresa_ip, protocol_transmisie, id_eu, nume_eu, magazie\n"
    "from firma_servicii_web\n");

QVector<ServiceAccount> read(Connection& connection, const QString& where, const QVariantHash& params) {
    QSqlQuery q = runSql(connection, kColumns + where, params);
    QVector<ServiceAccount> rows;
    while (q.next()) {
        ServiceAccount a;
        // Ten pointers in select order; the loop bound of 10 has to match both this list and
        // kColumns.
        QString* fields[] = {&a.firma,     &a.client_id,           &a.client_den, &a.user_name, &a.user_pass,
                             &a.adresa_ip, &a.protocol_transmisie, &a.id_eu,      &a.nume_eu,   &a.magazie};
        // A null column value becomes an empty string through toString().
        for (int i = 0; i < 10; ++i) *fields[i] = q.value(i).toString();
        rows << a;
    }
    return rows;
}

QString accountName(const QString& firma, const QString& clientDen) {
    return QStringLiteral("%1, contul \"%2\" (firma_servicii_web)").arg(firma, clientDen);
}

const QString kNoCredentials = QStringLiteral(
    "Nu aveti completate credentialele de acces pentru partenerul caruia i s-a  externalizat stocul (tabela firma_servicii_web)");

// All three fields must be non-empty. Text made only of spaces counts as filled here, whereas
// accountFor trims the host before its check.
void requireCredentials(const ServiceAccount& a) {
    if (a.adresa_ip.isEmpty() || a.user_name.isEmpty() || a.user_pass.isEmpty()) throw SettingsError(kNoCredentials);
}

} // namespace

QString ServiceAccount::address(const QString& path) const {
    return protocol_transmisie + QStringLiteral("://") + adresa_ip + path;
}

QString noSettingsMessage(const QString& firma, const QString& clientDen) {
    return QStringLiteral("Nu exista setari pentru %1, contul \"%2\" (firma_servicii_web).").arg(firma, clientDen);
}

ServiceAccount accountFor(Connection& connection, const QString& firma, const QString& clientDen) {
    const QVector<ServiceAccount> rows =
        read(connection, QStringLiteral("where firma = :firma\n  and client_den = :client_den\norder by client_id"),
             {{QStringLiteral("firma"), firma}, {QStringLiteral("client_den"), clientDen}});
    // Both no row and more than one row are refused; the order by client_id only fixes the order
    // in which read() lists the rows.
    if (rows.isEmpty()) throw SettingsError(noSettingsMessage(firma, clientDen));
    if (rows.size() > 1)
        throw SettingsError(QStringLiteral("Exista %1 randuri de setari pentru %2; trebuie sa fie unul singur.")
                                .arg(rows.size())
                                .arg(accountName(firma, clientDen)));
    const ServiceAccount& a = rows.first();
    if (a.adresa_ip.trimmed().isEmpty())
        throw SettingsError(QStringLiteral("Setarile pentru %1 nu au adresa serviciului (adresa_ip).").arg(accountName(firma, clientDen)));
    // The scheme check ignores case and surrounding spaces, so " HTTPS" passes.
    const QString scheme = a.protocol_transmisie.trimmed().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw SettingsError(QStringLiteral("Setarile pentru %1 au protocolul \"%2\"; sunt primite doar http si https (protocol_transmisie).")
                                .arg(accountName(firma, clientDen), a.protocol_transmisie));
    return a;
}

ServiceAccount accountForWarehouse(Connection& connection, const QString& magazie) {
    const QVector<ServiceAccount> rows =
        read(connection, QStringLiteral("where magazie = :pmagazie\norder by client_id\nlimit 1"), {{QStringLiteral("pmagazie"), magazie}});
    if (rows.isEmpty())
        throw SettingsError(QStringLiteral("La firma externalizatoare DSV (tabela firma_servicii_web) nu aveti configurata magazia ") + magazie);
    requireCredentials(rows.first());
    return rows.first();
}

ServiceAccount firstAccountOf(Connection& connection, const QString& firma) {
    const QVector<ServiceAccount> rows =
        read(connection, QStringLiteral("where firma = :pFirma\norder by client_id\nlimit 1"), {{QStringLiteral("pFirma"), firma}});
    if (rows.isEmpty())
        throw SettingsError(QStringLiteral("La firma externalizatoare %1 (tabela firma_servicii_web) nu aveti firma %1.").arg(firma));
    requireCredentials(rows.first());
    return rows.first();
}

} // namespace fl::couriers
