#include "NomenclatureForms.h"

#include "GeographyMembers.h"

void registerNomenclatureForms() {
    registerGeographyMembers();
}
