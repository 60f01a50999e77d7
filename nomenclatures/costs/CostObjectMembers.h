#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Cost-tracking objects with their classes, groups and subgroups, and the fixed assets in use to
// pick an inventory number from.

extern const fl::nom::Descriptor TfrmObiect_urm_chelt;
extern const fl::nom::Descriptor TfrmTip_obiect_urm_chelt;
extern const fl::nom::Descriptor TfrmTip_obiect_urm_chelt_grupa;
extern const fl::nom::Descriptor TfrmTip_obiect_urm_chelt_subgrupa;
extern const fl::nom::Descriptor TfrmMifix;

} // namespace fl::nom
