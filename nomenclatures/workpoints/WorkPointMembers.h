#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// The company's work points with their COVID periods, and the work-point types.

extern const fl::nom::Descriptor TfrmEu_punct_lucru;
extern const fl::nom::Descriptor TfrmTip_punct_lucru;

// Registers the plain lookup of work points (TfrmEu_punct_lucru_lookup).
void registerWorkPointLookup();

} // namespace fl::nom
