#include "CurrencyMembers.h"
#include "common/nomenclature/NomenclatureForm.h"

#include <QPointer>
#include <QTimer>

namespace fl::nom {

void registerCurrencyMembers() {
    registerMember(TfrmMoneda());
    registerMember(TfrmCurs());
    registerMember(TfrmCurs_Monede());
    registerMember(TfrmBanca());
    registerMember(TfrmBanca_centrala());
}

void startInFirstCell(NomenclatureForm& form, fl::Dataset&) {
    // after the grid has shown the new row
    QTimer::singleShot(0, &form, [f = QPointer<NomenclatureForm>(&form)] {
        if (f && !f->descriptor().columns.isEmpty()) f->grid()->focusColumn(f->descriptor().columns.first().field);
    });
}

} // namespace fl::nom
