#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// The chart of analytic accounts (pick-only), journals, expense and revenue groups with their
// parent-group picker, and the company's debtors and creditors.

extern const fl::nom::Descriptor TfrmConta;
extern const fl::nom::Descriptor TfrmJurnal;
extern const fl::nom::Descriptor TfrmGr_Chelt_Ven_Postc;
extern const fl::nom::Descriptor TfrmGr_Chelt_Ven_Postc_Sup;
extern const fl::nom::Descriptor TfrmDeb_Cred;

} // namespace fl::nom
