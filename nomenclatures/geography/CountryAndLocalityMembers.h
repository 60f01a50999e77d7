#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

// Countries, the SIRUTA register and the locality reference list.
namespace fl::nom {

const Descriptor& TfrmTara();
const Descriptor& TfrmSIRUTA();
const Descriptor& Tfrmlocalitate_judet_tara();

void registerCountryAndLocalityMembers();

} // namespace fl::nom
