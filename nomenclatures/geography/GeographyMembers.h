#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Zones, counties, localities, countries, the SIRUTA register and the locality reference list.

extern const fl::nom::Descriptor TfrmZona;
extern const fl::nom::Descriptor TfrmJudet;
extern const fl::nom::Descriptor TfrmLocalitate;
extern const fl::nom::Descriptor TfrmTara;
extern const fl::nom::Descriptor TfrmSIRUTA;
extern const fl::nom::Descriptor Tfrmlocalitate_judet_tara;

} // namespace fl::nom
