/*
 * Declares each descriptor defined in ArticlePickLists.cpp, so other files can name them, as the
 * register's member list does. Each is a const object with external linkage and a single
 * definition, so its address is stable and can be stored in lists and compared. Code that reads
 * them during static initialisation in another file cannot count on them being constructed yet.
 */
#pragma once
// The article register's nomenclature members: the article pick lists and the suppliers'
// catalogue. The register's list of members is in ArticleForms.cpp.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::articles {

// Declared in the same order as the definitions in ArticlePickLists.cpp.
extern const fl::nom::Descriptor TfrmUm;
extern const fl::nom::Descriptor TfrmGrContareArticol;
extern const fl::nom::Descriptor TfrmTip_Chelt_Pr;
extern const fl::nom::Descriptor TfrmTip_Dealer;
extern const fl::nom::Descriptor TfrmLang;
extern const fl::nom::Descriptor TfrmComis_vandabilitate_articol;
extern const fl::nom::Descriptor TfrmTarif_Vamal;
extern const fl::nom::Descriptor TfrmGrupa_articol;
extern const fl::nom::Descriptor TfrmGrupa_articol_sup;
extern const fl::nom::Descriptor TfrmGrupa_articol_LookUp;
extern const fl::nom::Descriptor TfrmGrupaLaPartener;
extern const fl::nom::Descriptor TfrmGrArticolPret;
extern const fl::nom::Descriptor TfrmCuloare;
extern const fl::nom::Descriptor TfrmTip_tratare_tva;
extern const fl::nom::Descriptor TfrmTip_deductibilitate;
extern const fl::nom::Descriptor TfrmArticolC;
extern const fl::nom::Descriptor TfrmGr_art_contare;
extern const fl::nom::Descriptor TfrmTaxa_verde;
extern const fl::nom::Descriptor TfrmDrepturiAutorRegCalcul;
extern const fl::nom::Descriptor TfrmBrand;
extern const fl::nom::Descriptor TfrmActivitate;
extern const fl::nom::Descriptor TfrmActivitate_sup;
extern const fl::nom::Descriptor TfrmGr_articol_394;
extern const fl::nom::Descriptor Tfrmcaen;
extern const fl::nom::Descriptor TfrmEu_caen;
extern const fl::nom::Descriptor TfrmCategorie;
extern const fl::nom::Descriptor TfrmSaftTaxe;
extern const fl::nom::Descriptor TfrmAcciza;
extern const fl::nom::Descriptor TfrmCodNC;
extern const fl::nom::Descriptor TfrmCodCPV;
extern const fl::nom::Descriptor TfrmCatalog_pret_furn;

} // namespace fl::articles
