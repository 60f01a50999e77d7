#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// Document types and the lists around them: observations, groups, guarantee and purchase-journal
// types, due periods, numbering rules.
extern const Descriptor TfrmTip_doc;
extern const Descriptor TfrmObs;
extern const Descriptor TfrmGrDoc;
extern const Descriptor TfrmTip_Garantie;
extern const Descriptor TfrmTip_Jurnal_C;
extern const Descriptor TfrmPer_Scad;
extern const Descriptor TfrmCalc_nr_doc_regula;

} // namespace fl::nom
