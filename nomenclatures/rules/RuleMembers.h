#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Posting rules: per document type and currency, and per article accounting group.
extern const Descriptor TfrmRegula_contare;
extern const Descriptor TfrmRegulaContareArtFurnCl;

} // namespace fl::nom
