#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

namespace fl::partners {

// Asks the VAT-payer service at `baseUrl` (the session's address, used as it stands) about one
// fiscal code, given as its digits (romanianCodeDigits). A refused code (any other character, more
// than 10 digits or fewer than 2) comes back in pErr; a failed exchange or an answer that is not the
// service's JSON raises fl::NetError. pRaspuns holds the answer's body on success; both outputs
// are emptied on entry. A 404 whose body is JSON is the service's own "not found" and counts as an
// answer.
// The exchange waits at most `timeoutSeconds` (30 when not positive). It starts on the service's
// shared pace (fl::anaf::kPaceMs after the last request to the service, the list query's too).
void proc_VerifANAF(const QString& baseUrl, const QString& pCui, QString& pErr, QString& pRaspuns, int timeoutSeconds = 30);

} // namespace fl::partners
