#pragma once
// The rule side of the partner reports, the legal-person flag correction and the public
// entities list: their statements, the reference rate typed by the operator, the shared work
// tables filled by a server function and read in one transaction, and the central database's
// connection text for dblink.
#include "platform/data/db/Connection.h"
#include "platform/data/db/Decimal.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace fl {
class Dataset;
}

namespace fl::partners {

// The balance report: the view's open documents of `ppartener`, revalued with the reference
// currency and rate bound as :moneda_raportare and :curs_raportare.
QStringList restIncPlCrtSql();
// The reference currency and rate stored in the report settings row (nulls without a row).
struct ReferenceValues {
    QVariant moneda;
    QVariant curs;
};
ReferenceValues storedReference(fl::Connection& c);
// "CursReferinta": a positive number with "," or "." as decimal point, else nothing.
std::optional<fl::Decimal> parseReferenceRate(const QString& text);

// The client ledger: built by o_fisa_client into fisa_client, read in the same transaction.
QStringList fisaClientSql();
void buildLedger(fl::Connection& c, const QString& partner, fl::Dataset& ledger);

// The products sold to a partner.
QStringList produseVanduteSql();

// The legal-person flag correction: the candidates of a period into corectie_pj, then read.
QStringList corectiePjSql();
void findLegalPersonCandidates(fl::Connection& c, const QDate& from, const QDate& to, fl::Dataset& candidates);
// Clears the flag partner by partner, each update committed by itself; stops at the first
// failure (a refused update, or none: the partner was renamed or deleted).
struct FlagCorrection {
    int updated = 0;
    QString failedPartner;    // empty when every partner was updated
    QString error;
};
FlagCorrection clearLegalPersonFlag(fl::Connection& c, const QStringList& partners);

// The public entities list joined to the partners, and the flag update, both through dblink
// with the connection text bound as :conn.
QStringList entitatiPubliceSql();
QStringList updateDaNuBugetarSql();
// libpq's connection text for the central database, every value quoted.
QString centralConnInfo(const fl::ConnectionParams& central);

} // namespace fl::partners
