#include "PartnerForms.h"

#include "TfrmPartenerForma.h"

void registerPartnerForms() {
    registerPartenerFormaForms();
}
