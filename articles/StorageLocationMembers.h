#pragma once
// The storage locations: the locations of each warehouse, and the articles each location holds.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::articles {

extern const fl::nom::Descriptor TfrmLocatiiInMagazii;
extern const fl::nom::Descriptor TfrmLocatiiArticol;

} // namespace fl::articles
