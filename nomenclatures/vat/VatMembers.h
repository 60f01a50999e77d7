#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::nom {

// VAT rates and treatments, sales-journal columns, budget chapters, taxes and their beneficiaries.
extern const Descriptor TfrmTVA;
extern const Descriptor TfrmTipTratareTVA;
extern const Descriptor TfrmTipTratareTVAsup;
extern const Descriptor TfrmVatexEU;
extern const Descriptor TfrmCol_Jurn_V;
extern const Descriptor Tfrmcapitol_bugetar;
extern const Descriptor TfrmImp_taxa;
extern const Descriptor TfrmTip_Benef_taxe;
extern const Descriptor TfrmPartener_banca_imp_taxa;
extern const Descriptor TfrmImp_taxa_benef_taxe;

} // namespace fl::nom
