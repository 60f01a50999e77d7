#include "PartnerForms.h"

#include "PartnerSatellites.h"
#include "TfrmPartener.h"
#include "TfrmPartenerForma.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::partners {

void registerPartnerForms() {
    fl::FormRegistry::registerForm({.name = "frmPartener", .menuCodes = {"Parteneri"}, .factory = [] { return new TfrmPartener; }});
    fl::FormRegistry::registerForm({.name = "frmPartenerForma", .factory = [] { return new TfrmPartenerForma; }});
    for (const PartnerSatellite* s : {&frmPartener_LimitaCreditare, &frmpartener_AlteInformatii, &frmPartenerRaportare})
        fl::FormRegistry::registerForm({.name = s->name, .factory = [s] { return new TPartnerSatellite(*s); }});
}

} // namespace fl::partners
