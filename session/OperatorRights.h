#pragma once
// The operator's rights flags, read once from his `emitent` row at start-up (true means granted).
// Windows declare which one they require or which one lets them write, as a pointer to member:
//   .writeRight = &OperatorRights::addPartner
namespace fl {

struct OperatorRights {
    bool addPartner = false;       // da_nu_adaugare_partener
    bool addArticle = false;       // da_nu_adaugare_articol
    bool pricePolicy = false;      // da_nu_acces_la_politica_pret
    bool creditLimit = false;      // da_nu_acces_limita_creditare
    bool changeListingDate = false; // da_nu_modif_data_listare
};

// A right a window needs; null means none.
using Right = bool OperatorRights::*;

} // namespace fl
