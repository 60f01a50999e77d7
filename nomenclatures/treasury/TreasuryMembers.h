#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// The company's own bank accounts (never the ones forbidden to the operator), their types, cash
// desks and funding sources.

extern const fl::nom::Descriptor TfrmEu_Banca;
extern const fl::nom::Descriptor TfrmTip_cont_banca;
extern const fl::nom::Descriptor TfrmCasa;
extern const fl::nom::Descriptor TfrmSursaFinantare;

} // namespace fl::nom
