#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

// Currencies, exchange rates, banks and central banks.
namespace fl::nom {

const Descriptor& TfrmMoneda();
const Descriptor& TfrmCurs();
const Descriptor& TfrmCurs_Monede();
const Descriptor& TfrmBanca();
const Descriptor& TfrmBanca_centrala();

void registerCurrencyMembers();

} // namespace fl::nom
