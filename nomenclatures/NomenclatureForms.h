#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QVector>

namespace fl::nom {

// The general nomenclatures' list: every member, in the order of their Parts.
const QVector<const fl::nom::Descriptor*>& nomenclatureMembers();

// Registers every window of the general nomenclatures with the form registry (and the members with
// the nomenclature catalogue). Start-up calls it once.
void registerNomenclatureForms();

} // namespace fl::nom
