#include "NomenclatureForms.h"

#include "GeographyMembers.h"
#include "currencies/CurrencyMembers.h"
#include "geography/CountryAndLocalityMembers.h"

void registerNomenclatureForms() {
    registerGeographyMembers();
    fl::nom::registerCountryAndLocalityMembers();
    fl::nom::registerCurrencyMembers();
}
