#pragma once
// What belongs to one partner, each a list of the template: bank accounts, the company's account
// used with it, work points (its own and everyone's), contacts, solvency notes and accounting
// accounts with their account pick list, turnover history.
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QVariant>

namespace fl::nom {

// The operators list limited to commission agents, for a pick into `field` (the list's own SQL
// comes back however the pick ends).
Lookup commissionAgents(const QString& field);

extern const Descriptor TfrmPartener_Banca;
extern const Descriptor TfrmPartener_Eu_Banca;
extern const Descriptor TfrmPartener_Punct_Lucru_Partener;
extern const Descriptor TfrmPartener_punct_lucru;
extern const Descriptor TfrmPartenerContact;
extern const Descriptor TfrmPartener_delegat_Partener;
extern const Descriptor TfrmPartenerFtpUser;
extern const Descriptor TfrmClienti_Nesolvabili;
extern const Descriptor TfrmPartenerConta;
extern const Descriptor TfrmConta_part;
extern const Descriptor TfrmPartenerCifraAfaceri;

// The audit note of a partner's turnover row: the partner's name, cut so that the date, the flag
// and the turnover always fit the note's 50 characters, then the company history's description.
QString partnerTurnoverAuditText(const QString& partner, const QVariant& date, const QVariant& vatOnCollection,
                                 const QVariant& turnover);

} // namespace fl::nom
