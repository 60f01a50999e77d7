#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Old partner names and their replacements, partners' delegates, and the operators who keep each
// warehouse.

extern const fl::nom::Descriptor TfrmPartener_conversie;
extern const fl::nom::Descriptor TfrmPartener_delegat;
extern const fl::nom::Descriptor TfrmGestiuni_gestionari;

} // namespace fl::nom
