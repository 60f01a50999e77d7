#include "GeographyMembers.h"

namespace fl::nom {

void registerGeographyMembers() {
    registerMember(TfrmTara());
    registerMember(TfrmSIRUTA());
    registerMember(Tfrmlocalitate_judet_tara());
}

} // namespace fl::nom
