#pragma once
// The per-article reports and catalogue-wide article lists opened from the article browser, as
// members of the nomenclature template; the deposit-guarantee pick list of the browser's
// guarantee column.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::articles {

extern const fl::nom::Descriptor TfrmArticol_Istoric_Pret;
extern const fl::nom::Descriptor TfrmArticolIntrari;
extern const fl::nom::Descriptor TfrmEd_SituatieTitlu_art;
extern const fl::nom::Descriptor TfrmEd_FisaMag_art;
extern const fl::nom::Descriptor TfrmEd_Stoc_Curent;
extern const fl::nom::Descriptor TfrmArticoleCuGrupa_articolNonFrunza;
extern const fl::nom::Descriptor TfrmArticoleDetaliiAnimale;
extern const fl::nom::Descriptor TfrmExtragereArtUltimaApar;
extern const fl::nom::Descriptor TfrmGarantiiSGR;

// The current-stock list as the browser sets it before showing the window.
QStringList stocCurentSql();

} // namespace fl::articles
