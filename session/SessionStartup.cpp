/*
 * Turns launch values into a working session. configureConnections points the connections at the
 * main and quv_mgm databases, config_quv supplies quv_gen, the operator's code and password are
 * checked against his emitent row, and the session value is built from the operator, language,
 * company and application rows. readCheckedSession does config, check and session in one
 * openTogether; checkOperator and readSession do them separately. Login and logout are each logged
 * twice: once by an insert and once by a server function.
 */
#include "SessionStartup.h"

#include "Settings.h"
#include "TdmQuv.h"
#include "platform/data/db/DbError.h"

#include <QDir>
#include <QFileInfo>

namespace fl {

namespace SessionStartup {

namespace {
const QString kApp = QStringLiteral("Fundarelista");

// Trims first, so " 5432 " gives 5432; zero, negatives, non-numbers and anything over 65535 throw
// InputError quoting the text as given.
int portNumber(const QString& text) {
    bool ok = false;
    const int p = text.trimmed().toInt(&ok);
    if (!ok || p <= 0 || p > 65535) throw fl::InputError(QStringLiteral("Portul \"%1\" nu este un numar valid.").arg(text));
    return p;
}
} // namespace

LaunchValues launchValues(const QStringList& a) {
    // Arguments come in the members' order: server, database, operator code, password, port; four
    // or six arguments take the defaults.
    if (a.size() == 5) return {a[0], a[1], a[2], a[3], a[4]};
    return {Settings::defaultServer(), Settings::defaultDatabase(), Settings::defaultOperator(),
            Settings::defaultOperatorPassword(), Settings::defaultPort()};
}

bool isInternalServer(const QString& s) {
    if (s.left(3) == QLatin1String("10.") || s.left(8) == QLatin1String("192.168.")) return true;
    for (int second = 16; second <= 31; ++second)
        if (s.left(7) == QStringLiteral("172.%1.").arg(second)) return true;
    return false;
}

QString iconFileName(const QString& codCci) {
    const QString name = codCci + QStringLiteral(".ico");
    // A separator, a parent reference or a NUL could make the name point outside the current
    // folder, so any of them gives empty.
    if (codCci.contains(QLatin1Char('/')) || codCci.contains(QLatin1Char('\\')) || codCci.contains(QLatin1String("..")) ||
        codCci.contains(QChar(0)))
        return {};
    return name;
}

void configureConnections(TdmQuv& dm, const LaunchValues& v) {
    // The port is parsed before any connection is touched, so a bad port throws with every
    // parameter unchanged.
    const int port = portNumber(v.port);
    const QString user = Settings::databaseUser(), password = Settings::databasePassword();
    fl::ConnectionParams main{v.server, port, v.database, user, password};
    dm.conQuv.setParams(main);
    dm.pgConn.setParams(main);
    // never configured by the original either; pointing it at the main database keeps the
    // outside-service settings reachable
    dm.pgConnGrid.setParams(main);
    // The quv_mgm connections differ from the main ones only in the database name; quv_gen is set
    // in readCentralConfig.
    fl::ConnectionParams mgm = main;
    mgm.database = QStringLiteral("quv_mgm");
    dm.conQuv_mgm.setParams(mgm);
    dm.pgConnMgm.setParams(mgm);
    dm.pgConnMgmGrid.setParams(mgm);
}

void readCentralConfig(TdmQuv& dm) {
    if (!dm.dsConfig_quv.isOpen()) dm.dsConfig_quv.open();
    // With no row the dataset is closed before throwing, so a later call reads the table again
    // instead of finding it open and empty.
    if (dm.dsConfig_quv.isEmpty()) {
        dm.dsConfig_quv.close();
        throw fl::DbError(QStringLiteral("Tabela config_quv nu are niciun rand: adresa bazei de date centrale lipseste."));
    }
    // Both quv_gen connections get the same address from the current row, with the database login
    // taken from the settings.
    fl::ConnectionParams gen{dm.dsConfig_quv.text(QStringLiteral("ip_quv_gen")),
                             portNumber(dm.dsConfig_quv.text(QStringLiteral("port_quv_gen"))), QStringLiteral("quv_gen"),
                             Settings::databaseUser(), Settings::databasePassword(), QStringLiteral("prefer")};
    dm.pgConQuvGen.setParams(gen);
    dm.pgConQuvGenCopie.setParams(gen);
    dm.dsConfig_quv.close();
}

namespace {
// The one column the check needs of the operator's row.
void prepareCheck(fl::Dataset& check, const LaunchValues& v) {
    check.setSql({QStringLiteral("select operator_parola from emitent where emitent = :e")});
    check.setReadOnly(true);
    check.setParam(QStringLiteral("e"), v.operatorCode);
}

void refuseUnlessAccepted(const fl::Dataset& check, const LaunchValues& v) {
    // one message for both cases, so the code of an existing operator is not given away
    if (check.isEmpty() || check.text(QStringLiteral("operator_parola")) != v.operatorPassword)
        throw fl::InputError(QStringLiteral("Operatorul \"%1\" nu exista sau parola nu este corecta!").arg(v.operatorCode));
}

// The session's datasets with their parameters, in the order their rows are taken; those that
// stay open are read again.
QList<fl::Dataset*> sessionDatasets(TdmQuv& dm, const QString& operatorCode) {
    dm.dsEmitent.setParam(QStringLiteral("emitent"), operatorCode);
    // dsEmitentLang joins `lang`: an operator whose language has no row there finds nothing
    dm.dsEmitentLang.setParam(QStringLiteral("emitent"), operatorCode);
    dm.dsAplicatie.close();
    return {&dm.dsEmitent, &dm.dsEuPg, &dm.dsEu, &dm.dsEmitentLang, &dm.dsAplicatie};
}

void copyOperator(TdmQuv& dm, fl::Session& s) {
    // Without an operator row every right is false and the language empty, the same as Session's
    // defaults.
    const bool has = !dm.dsEmitent.isEmpty();
    auto flag = [&](const char* f) { return has && dm.dsEmitent.value(QLatin1String(f)).toBool(); };
    s.operatorLanguage = has ? dm.dsEmitent.text(QStringLiteral("lang")) : QString();
    s.rights.addPartner = flag("da_nu_adaugare_partener");
    s.rights.addArticle = flag("da_nu_adaugare_articol");
    s.rights.pricePolicy = flag("da_nu_acces_la_politica_pret");
    s.rights.creditLimit = flag("da_nu_acces_limita_creditare");
    s.rights.changeListingDate = flag("da_nu_modif_data_listare");
}

void copyLanguages(TdmQuv& dm, fl::Session& s) {
    const bool has = !dm.dsEmitentLang.isEmpty();
    // A 20-character lang keeps its first 15 characters.
    s.interfaceLanguage = has ? dm.dsEmitentLang.text(QStringLiteral("lang")).left(15) : QString();
    s.articleTranslation = has && dm.dsEmitentLang.value(QStringLiteral("da_nu_traducere_articol")).toBool();
}

void copyWorkPoint(TdmQuv& dm, fl::Session& s) {
    const QVariant v = dm.dsEmitent.isEmpty() ? QVariant() : dm.dsEmitent.value(QStringLiteral("eu_punct_lucru"));
    // A non-null work point is kept as text, so a numeric 7 becomes "7"; no row or a null column
    // gives a null QVariant.
    s.workPoint = v.isNull() ? QVariant() : QVariant(v.toString());
}

void copyClosingDate(TdmQuv& dm, fl::Session& s) {
    // When no row has aplicatie Contabilitate the date is left as it was, a null date for a new
    // Session; the dataset is closed either way.
    if (dm.dsAplicatie.locate(QStringLiteral("aplicatie"), QStringLiteral("Contabilitate")))
        s.closingDate = dm.dsAplicatie.value(QStringLiteral("data_co")).toDate();
    dm.dsAplicatie.close();
}

// The session from the rows of sessionDatasets(), all open.
fl::Session sessionFromRows(TdmQuv& dm, const LaunchValues& v) {
    fl::Session s;
    s.server = v.server;
    s.database = v.database;
    s.port = v.port;
    s.operatorCode = v.operatorCode;
    s.operatorPassword = v.operatorPassword;
    copyOperator(dm, s);
    // chooseReportHost reads s.server, so the launch values must be copied before this call.
    chooseReportHost(dm, s);
    copyLanguages(dm, s);
    copyWorkPoint(dm, s);
    copyClosingDate(dm, s);
    return s;
}
} // namespace

void checkOperator(TdmQuv& dm, const LaunchValues& v) {
    // A dataset of its own, destroyed on return, so the password column is not kept in the data
    // module.
    fl::Dataset check(&dm.pgConn);
    prepareCheck(check, v);
    check.open();
    refuseUnlessAccepted(check, v);
}

fl::Session readSession(TdmQuv& dm, const LaunchValues& v) {
    fl::openTogether(sessionDatasets(dm, v.operatorCode));
    return sessionFromRows(dm, v);
}

fl::Session readCheckedSession(TdmQuv& dm, const LaunchValues& v, const QList<fl::Dataset*>& alsoRead) {
    fl::Dataset check(&dm.pgConn);
    prepareCheck(check, v);
    // Closing config_quv first puts it among the datasets read in this exchange; readCentralConfig
    // then finds it open and skips its own open.
    dm.dsConfig_quv.close();
    const QList<fl::Dataset*> session = QList<fl::Dataset*>{&dm.dsConfig_quv, &check} + sessionDatasets(dm, v.operatorCode);
    try {
        // If any session dataset is still closed, the catch passes the same DbError on; otherwise
        // the error is dropped and the alsoRead datasets that failed stay closed.
        fl::openTogether(session + alsoRead);
    } catch (const fl::DbError&) {
        // what is read along fails where it is used, as if read there; the session's own rows
        // come first, so they are all open when only that failed
        for (const fl::Dataset* d : session)
            if (!d->isOpen()) throw;
    }
    // The central connections are configured before the operator check, so they are set even when
    // the check refuses.
    readCentralConfig(dm);
    // Throws before sessionFromRows, so a refused operator gets no session value, though the
    // session datasets stay open on his rows.
    refuseUnlessAccepted(check, v);
    return sessionFromRows(dm, v);
}

void chooseReportHost(TdmQuv& dm, fl::Session& s) {
    // Reads the current dsEu row; the protocol comes from the settings, "http" when unset.
    s.reportHost = dm.dsEu.text(isInternalServer(s.server) ? QStringLiteral("jas_ip") : QStringLiteral("jas_ip_ext"));
    s.reportProtocol = Settings::text(QStringLiteral("report/protocol"), QStringLiteral("http"));
}

QString iconPath(TdmQuv& dm) {
    const QString name = iconFileName(dm.dsEu.text(QStringLiteral("cod_cci")));
    if (name.isEmpty()) return {};
    // The name is looked up in the process's current folder; a folder with that name gives empty.
    const QFileInfo fi(QDir::current().filePath(name));
    return fi.exists() && fi.isFile() ? fi.absoluteFilePath() : QString();
}

static void insertLog(TdmQuv& dm, const QString& operatorCode, const QString& action) {
    fl::SqlCommand& c = dm.PgSQL_SuperLoginLogApl;
    c.setParam(QStringLiteral("pEmitent"), operatorCode);
    c.setParam(QStringLiteral("pAplicatie"), kApp);
    c.setParam(QStringLiteral("pActiune"), action);
    c.setParam(QStringLiteral("pUtilizEditat"), QVariant());
    c.setParam(QStringLiteral("pDescriereActiune"), QVariant());
    c.setParam(QStringLiteral("pInfAditionaleActiune"), QVariant());
    c.exec();
}

static void callLog(TdmQuv& dm, const QString& operatorCode, const QString& action) {
    fl::SqlCommand& c = dm.oSuperLoginLogApl;
    c.setParam(QStringLiteral("putiliz"), operatorCode);
    c.setParam(QStringLiteral("paplic"), kApp);
    c.setParam(QStringLiteral("pactiune"), action);
    c.exec();
}

void writeLoginLog(TdmQuv& dm, const QString& operatorCode) {
    // Login runs the insert first, then the server function.
    insertLog(dm, operatorCode, QStringLiteral("in"));
    callLog(dm, operatorCode, QStringLiteral("in"));
}

// Logout runs them in the opposite order: the function first, then the insert.
void writeLogoutLog(TdmQuv& dm, const QString& operatorCode) {
    callLog(dm, operatorCode, QStringLiteral("out"));
    insertLog(dm, operatorCode, QStringLiteral("out"));
}

} // namespace SessionStartup

} // namespace fl
