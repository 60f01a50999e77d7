#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Warehouses and their types, the operators list, partner groups, workplaces and cost locations.

extern const fl::nom::Descriptor TfrmMagazie;
extern const fl::nom::Descriptor TfrmTip_mag;
extern const fl::nom::Descriptor TfrmEmitenti;
extern const fl::nom::Descriptor TfrmGr_Partener;
extern const fl::nom::Descriptor TfrmGr_partener_sup;
extern const fl::nom::Descriptor TfrmLocm;
extern const fl::nom::Descriptor TfrmLoc;
extern const fl::nom::Descriptor TfrmLoc_sup;

} // namespace fl::nom
