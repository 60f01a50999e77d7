#pragma once
// The partner form's pick lists of its defaults: price policies, volume-commission classes,
// goods-transfer types, ISO countries and delivery modes.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

extern const Descriptor TfrmPolitica_Pret;
extern const Descriptor TfrmComis_volum_vinz_client;
extern const Descriptor TfrmTip_transfer_marfa;
extern const Descriptor TfrmIsoTara;
extern const Descriptor TfrmModLivrareMarfa;

} // namespace fl::nom
