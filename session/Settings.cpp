/*
 * Reads settings from one ini file: filePath picks the file, value opens it afresh on each call,
 * and each named default reads one key with a built-in fallback.
 */
#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace fl {

namespace Settings {

// A non-empty FUNDARELISTA_SETTINGS takes precedence; an empty one counts as unset, and the
// per-user config folder is used.
QString filePath() {
    const QString env = qEnvironmentVariable("FUNDARELISTA_SETTINGS");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Fundarelista/fundarelista.ini");
}

QVariant value(const QString& key, const QVariant& defaultValue) {
    // A new QSettings on each call, so an edit to the file is seen by the next read.
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key, defaultValue);
}

QString text(const QString& key, const QString& defaultValue) { return value(key, defaultValue).toString(); }

QString defaultServer() { return text(QStringLiteral("database/server"), QStringLiteral("192.168.1.10")); }
QString defaultDatabase() { return text(QStringLiteral("database/name"), QStringLiteral("quv1")); }
QString defaultPort() { return text(QStringLiteral("database/port"), QStringLiteral("5432")); }
QString databaseUser() { return text(QStringLiteral("database/user"), QStringLiteral("quv")); }
QString databasePassword() { return text(QStringLiteral("database/password"), QStringLiteral("tavrek")); }
QString defaultOperator() { return text(QStringLiteral("operator/code"), QStringLiteral("QUV")); }
QString defaultOperatorPassword() { return text(QStringLiteral("operator/password"), QStringLiteral("qzj")); }

} // namespace Settings

} // namespace fl
