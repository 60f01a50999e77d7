#include "NomenclatureForms.h"

#include "currencies/CurrencyMembers.h"
#include "geography/GeographyMembers.h"

namespace fl::nom {

const QVector<const fl::nom::Descriptor*>& nomenclatureMembers() {
    static const QVector<const fl::nom::Descriptor*> all{
        // geography
        &TfrmZona, &TfrmJudet, &TfrmLocalitate, &TfrmTara, &TfrmSIRUTA, &Tfrmlocalitate_judet_tara,
        // currencies, rates and banks
        &TfrmMoneda, &TfrmCurs, &TfrmCurs_Monede, &TfrmBanca, &TfrmBanca_centrala,
    };
    return all;
}

void registerNomenclatureForms() {
    for (const fl::nom::Descriptor* d : nomenclatureMembers()) fl::nom::registerMember(*d);
}

} // namespace fl::nom
