#pragma once
// The article's detail windows that are grids: expense shares, dealer types, languages, shop
// groups, components, packaging, EAN codes, book authors, print runs and supplier prices. Each
// belongs to the article open in the article form and is as writable as that article.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::articles {

// Refusal of a detail row while the article form holds no stored article.
inline const QString kSaveArticleFirst = QStringLiteral("Salvati articolul inainte de a adauga detalii.");

// The article form's open article, as a master of the details.
extern const fl::nom::MasterLink kOpenArticle;

extern const fl::nom::Descriptor TfrmArticol_chelt_pr;
extern const fl::nom::Descriptor TfrmArticol_Tip_Dealer;
extern const fl::nom::Descriptor TfrmArticol_lang;
extern const fl::nom::Descriptor TfrmArticolGrupaLaPartener;
extern const fl::nom::Descriptor TfrmArticol_component;
extern const fl::nom::Descriptor TfrmArticol_baxare;
extern const fl::nom::Descriptor TfrmArticolCodEAN;
extern const fl::nom::Descriptor TfrmArtAutoriCarte;
extern const fl::nom::Descriptor TfrmArticolComInt;
extern const fl::nom::Descriptor TfrmArticolPretLaFurn;

} // namespace fl::articles
