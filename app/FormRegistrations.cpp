#include "FormRegistrations.h"

#include "TfrmParola.h"
#include "articles/ArticleForms.h"
#include "common/TranslationMembers.h"
#include "common/reportfilter/TickListDialogs.h"
#include "couriers/CourierForms.h"
#include "nomenclatures/NomenclatureForms.h"
#include "partners/PartnerForms.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl {

// Each subsystem library exposes one registration function, declared in its own header, e.g.
//   nomenclatures/NomenclatureForms.h: void registerNomenclatureForms();
// and its call goes below. An explicit call rather than static registration objects: the linker
// drops objects of a static library that nothing references.
void registerAllForms() {
    nom::registerNomenclatureForms();
    articles::registerArticleForms();
    partners::registerPartnerForms();
    couriers::registerCourierForms();
    registerTranslationForms();
    reportfilter::registerTickListDialogs();
    FormRegistry::registerForm({.name = "frmParola", .menuCodes = {"Schimba parola"}, .factory = [] { return new TfrmParola; }});
}

} // namespace fl
