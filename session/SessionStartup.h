#pragma once
#include <QString>
#include <QStringList>

class TdmQuv;

// What start-up does with the database and the session values, apart from the windows.
namespace SessionStartup {

struct LaunchValues {
    QString server, database, operatorCode, operatorPassword, port;
};
// Exactly five values count; any other count takes all five defaults.
LaunchValues launchValues(const QStringList& arguments);
void applyLaunchValues(const LaunchValues& v);

// The report host is internal when the database server's address text starts a private range.
bool isInternalServer(const QString& server);

// `cod_cci` + ".ico" when that is a plain file name; empty when the code would leave the folder.
QString iconFileName(const QString& codCci);

void configureConnections(TdmQuv& dm);
void readCentralConfig(TdmQuv& dm);
// Throws fl::DbError with the operator's message when the code or the password is wrong.
void checkOperator(TdmQuv& dm);
void readOperator(TdmQuv& dm);
void readCompany(TdmQuv& dm);
void chooseReportHost(TdmQuv& dm);
QString iconPath(TdmQuv& dm);  // existing icon file in the current folder, or empty
void readArticleTranslation(TdmQuv& dm);
void readWorkPoint(TdmQuv& dm);
void readClosingDate(TdmQuv& dm);
void writeLoginLog(TdmQuv& dm);
void writeLogoutLog(TdmQuv& dm);

} // namespace SessionStartup
