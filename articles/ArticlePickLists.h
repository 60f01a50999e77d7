#pragma once
// The article pick lists as nomenclature descriptors, for the registry and the schema check.
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QVector>

namespace articles {

// Every member built on the nomenclature template, in the order of their member rows.
const QVector<const fl::nom::Descriptor*>& articlePickLists();

} // namespace articles
