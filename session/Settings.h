#pragma once
#include <QString>
#include <QVariant>

namespace fl {

// Values that used to be built into the program (database login, default operator, service
// addresses). They live in an ini file so that no secret sits in the source; the defaults are the
// values the program always had. The file is $FUNDARELISTA_SETTINGS, or else
// ~/.config/Fundarelista/fundarelista.ini.
namespace Settings {

QString filePath();
QVariant value(const QString& key, const QVariant& defaultValue);
QString text(const QString& key, const QString& defaultValue);

// Database and operator defaults
QString defaultServer();
QString defaultDatabase();
QString defaultOperator();
QString defaultOperatorPassword();
QString defaultPort();
QString databaseUser();
QString databasePassword();

} // namespace Settings

} // namespace fl
