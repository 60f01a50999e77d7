#include "PartnerForms.h"

#include "PartnerDetailMembers.h"
#include "PartnerPickLists.h"
#include "PartnerSatellites.h"
#include "TfrmPartener.h"
#include "TfrmPartenerExportDate.h"
#include "TfrmPartenerForma.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::partners {

void registerPartnerForms() {
    fl::FormRegistry::registerForm({.name = "frmPartener", .menuCodes = {"Parteneri"}, .factory = [] { return new TfrmPartener; }});
    fl::FormRegistry::registerForm(
        {.name = "frmPartenerExportDate", .factory = [] { return new TfrmPartenerExportDate; }});
    fl::FormRegistry::registerForm({.name = "frmPartenerForma", .factory = [] { return new TfrmPartenerForma; }});
    for (const PartnerSatellite* s : {&frmPartener_LimitaCreditare, &frmpartener_AlteInformatii, &frmPartenerRaportare})
        fl::FormRegistry::registerForm({.name = s->name, .factory = [s] { return new TPartnerSatellite(*s); }});
    using namespace fl::nom;
    for (const Descriptor* d : {&TfrmPartener_Banca, &TfrmPartener_Eu_Banca, &TfrmPartener_Punct_Lucru_Partener,
                                &TfrmPartener_punct_lucru, &TfrmPartenerContact, &TfrmPartener_delegat_Partener,
                                &TfrmPartenerFtpUser, &TfrmClienti_Nesolvabili, &TfrmPartenerConta,
                                &TfrmConta_part, &TfrmPolitica_Pret, &TfrmComis_volum_vinz_client, &TfrmTip_transfer_marfa,
                                &TfrmIsoTara, &TfrmModLivrareMarfa, &TfrmPartenerCifraAfaceri})
        registerMember(*d);
}

} // namespace fl::partners
