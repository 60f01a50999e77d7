/*
 * Registers the country, SIRUTA and locality descriptors through their accessor functions.
 */
#include "CountryAndLocalityMembers.h"

namespace fl::nom {

void registerCountryAndLocalityMembers() {
    registerMember(TfrmTara());
    registerMember(TfrmSIRUTA());
    registerMember(Tfrmlocalitate_judet_tara());
}

} // namespace fl::nom
