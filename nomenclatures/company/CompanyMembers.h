#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// The company's settings lists (picked from the company form), the persons printed on forms and
// the company's turnover and pro-rata histories.

extern const fl::nom::Descriptor TfrmTip_Contabilitate;
extern const fl::nom::Descriptor TfrmMetoda_Stoc;
extern const fl::nom::Descriptor TfrmFormulaCalcul_CO;
extern const fl::nom::Descriptor TfrmFormulaCalcul_Avans;
extern const fl::nom::Descriptor TfrmCasa_asig_sanatate;
extern const fl::nom::Descriptor TfrmRegesFormaOrganizare;
extern const fl::nom::Descriptor TfrmRegesTipSocietate;
extern const fl::nom::Descriptor TfrmRegesFormaProprietate;
extern const fl::nom::Descriptor TfrmFunctie_tipizat;
extern const fl::nom::Descriptor TfrmEuCifraAfaceri;
extern const fl::nom::Descriptor TfrmEuPRORATA;

} // namespace fl::nom
