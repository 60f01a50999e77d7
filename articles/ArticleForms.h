#pragma once
// The article register's windows: the browser, the edit form, the article pick lists and the
// article's detail windows.
#include "common/nomenclature/NomenclatureDescriptor.h"

#include <QVector>

namespace fl::articles {

// The register's list of nomenclature members, in the order of their member rows.
const QVector<const fl::nom::Descriptor*>& articleMembers();

// Registers every window of the register with the form registry (start-up calls it once).
void registerArticleForms();

} // namespace fl::articles
