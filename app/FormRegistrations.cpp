#include "FormRegistrations.h"

#include "articles/ArticleForms.h"
#include "nomenclatures/NomenclatureForms.h"
#include "partners/PartnerForms.h"

namespace fl {

// Each subsystem library exposes one registration function, declared in its own header, e.g.
//   nomenclatures/NomenclatureForms.h: void registerNomenclatureForms();
// and its call goes below. An explicit call rather than static registration objects: the linker
// drops objects of a static library that nothing references.
void registerAllForms() {
    nom::registerNomenclatureForms();
    articles::registerArticleForms();
    partners::registerPartnerForms();
}

} // namespace fl
