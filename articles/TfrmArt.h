#pragma once
// The quick article list: the articles' names and codes with a filter box, and a small dialog
// (TfrmArtDet) to add an article by name and unit or to correct them.
#include "common/nomenclature/NomenclatureDescriptor.h"

namespace fl::articles {

extern const fl::nom::Descriptor TfrmArt;

// "Edit" and "Insert": the list writable while the dialog is shown, on the current row or on a
// new one.
void editInArtDet(fl::nom::NomenclatureForm& list, bool newRow);

} // namespace fl::articles
