#pragma once
// The session: who works, on which database, with which rights and services. Start-up reads it
// once and hands it to the data module; a right or language changed in the database counts from
// the next start.
#include "OperatorRights.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace fl {

// What the report service needs to know of the session: the operator's login, the database and
// where the service listens.
struct ReportAccess {
    QString user;       // the operator's code
    QString password;   // the operator's password
    QString database;
    QString host;       // host[:port] of the service
    QString protocol;   // "http" or "https"
};

struct Session {
    // From the command line (or its defaults).
    QString server;
    QString database;
    QString port;
    QString operatorCode;       // key of `emitent`
    QString operatorPassword;

    // From the operator's `emitent` row; an unknown operator keeps these empty and false.
    QString operatorLanguage;   // `lang`, also when table `lang` has no such row
    OperatorRights rights;
    QVariant workPoint;         // `eu_punct_lucru` as text, or null when he has none
    // `da_nu_traducere_articol` of his language; false without a `lang` row
    bool articleTranslation = false;
    // The interface language: his language when it has a `lang` row, at most 15 characters;
    // empty means no translation.
    QString interfaceLanguage;

    QDate closingDate;          // `data_co` of "Contabilitate"; null date when that row is missing

    // Services.
    QString reportHost;         // `jas_ip` for a server in a private range, otherwise `jas_ip_ext`
    QString reportProtocol;
    QString anafBaseUrl;        // filled when the main window is first shown

    // Set false whenever the main connection connects; nothing sets it true in the program.
    bool learnTranslations = false;

    // "(F)" once a report filter narrowed the report being prepared; every builder empties it first.
    QString vFiltru;

    ReportAccess reportAccess() const {
        return {operatorCode, operatorPassword, database, reportHost, reportProtocol};
    }
};

} // namespace fl
