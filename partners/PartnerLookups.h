#pragma once
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QHash>
#include <QString>

namespace fl::partners {

// The partner editors' "..." pickers, by the partner field whose button runs them: the edit form
// and the alternative editor share them.
QHash<QString, fl::nom::Lookup> partnerLookups();

} // namespace fl::partners
