#pragma once
// The translation tables' windows: the caption dictionary, the menu texts per language, the
// account names per language, and the menu items' pick list.
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QVector>

namespace fl {

extern const fl::nom::Descriptor TfrmTraducereTermeniForme;
extern const fl::nom::Descriptor TfrmTraducereTermeniMeniu;
extern const fl::nom::Descriptor TfrmMenuquv;
extern const fl::nom::Descriptor TfrmContaLang;

const QVector<const fl::nom::Descriptor*>& translationMembers();

// Registers the windows of the shared floor that the menu opens (start-up calls it once).
void registerTranslationForms();

} // namespace fl
