#include "CurrencyMembers.h"

namespace fl::nom {

void registerCurrencyMembers() {
    registerMember(TfrmMoneda());
    registerMember(TfrmCurs());
    registerMember(TfrmCurs_Monede());
    registerMember(TfrmBanca());
    registerMember(TfrmBanca_centrala());
}

} // namespace fl::nom
