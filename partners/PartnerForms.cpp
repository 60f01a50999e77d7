#include "PartnerForms.h"

#include "TfrmPartenerForma.h"

void registerPartenerList();

void registerPartnerForms() {
    registerPartenerFormaForms();
    registerPartenerList();
}
