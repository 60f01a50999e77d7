#pragma once
#include "Session.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fl {

class Dataset;
class TdmQuv;

// What start-up does with the database and the session, apart from the windows.
namespace SessionStartup {

struct LaunchValues {
    QString server, database, operatorCode, operatorPassword, port;
};
// Exactly five values count; any other count takes all five defaults.
LaunchValues launchValues(const QStringList& arguments);

// The report host is internal when the database server's address text starts a private range.
bool isInternalServer(const QString& server);

// `cod_cci` + ".ico" when that is a plain file name; empty when the code would leave the folder.
QString iconFileName(const QString& codCci);

void configureConnections(TdmQuv& dm, const LaunchValues& v);
// The central database's address from config_quv (dsConfig_quv, read here unless open).
void readCentralConfig(TdmQuv& dm);
// Throws fl::InputError with the operator's message when the code or the password is wrong.
void checkOperator(TdmQuv& dm, const LaunchValues& v);

// The whole session of the launch values: the launch values themselves, then the operator's
// row, the company row (both stay open in the data module), the report host, the languages, the
// work point and the closing date. The rows are asked for together (openTogether).
fl::Session readSession(TdmQuv& dm, const LaunchValues& v);
// config_quv (readCentralConfig), checkOperator and readSession in the same exchange with the
// server, with `alsoRead` (the main window's menu: a failure of its own leaves it closed and the
// session read); nothing of the session is returned when the check refuses.
fl::Session readCheckedSession(TdmQuv& dm, const LaunchValues& v, const QList<fl::Dataset*>& alsoRead = {});

// The report host of the company row (dsEu, open) for the session's server.
void chooseReportHost(TdmQuv& dm, fl::Session& s);

QString iconPath(TdmQuv& dm);  // existing icon file in the current folder, or empty
void writeLoginLog(TdmQuv& dm, const QString& operatorCode);
void writeLogoutLog(TdmQuv& dm, const QString& operatorCode);

} // namespace SessionStartup

} // namespace fl
