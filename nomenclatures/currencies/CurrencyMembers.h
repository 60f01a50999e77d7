#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Currencies, exchange rates, banks and central banks.

extern const fl::nom::Descriptor TfrmMoneda;
extern const fl::nom::Descriptor TfrmCurs;
extern const fl::nom::Descriptor TfrmCurs_Monede;
extern const fl::nom::Descriptor TfrmBanca;
extern const fl::nom::Descriptor TfrmBanca_centrala;

} // namespace fl::nom
