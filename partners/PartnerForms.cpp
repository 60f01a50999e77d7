#include "PartnerForms.h"

#include "PartnerDetailMembers.h"
#include "PartnerPickLists.h"
#include "PartnerReports.h"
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
    fl::FormRegistry::registerForm({.name = "frmRestIncPlCrt", .factory = [] { return new TfrmRestIncPlCrt; }});
    fl::FormRegistry::registerForm({.name = "frmFisaClientS", .factory = [] { return new TfrmFisaClientS; }});
    fl::FormRegistry::registerForm({.name = "frmProduseVandute", .factory = [] { return new TfrmProduseVandute; }});
    fl::FormRegistry::registerForm(
        {.name = "frmCorectareDaNuPersoanaJuridica", .factory = [] { return new TfrmCorectareDaNuPersoanaJuridica; }});
    fl::FormRegistry::registerForm({.name = "frmEntitatiPublice", .factory = [] { return new TfrmEntitatiPublice; }});
    using namespace fl::nom;
    for (const Descriptor* d : {&TfrmPartener_Banca, &TfrmPartener_Eu_Banca, &TfrmPartener_Punct_Lucru_Partener,
                                &TfrmPartener_punct_lucru, &TfrmPartenerContact, &TfrmPartener_delegat_Partener,
                                &TfrmPartenerFtpUser, &TfrmClienti_Nesolvabili, &TfrmPartenerConta,
                                &TfrmConta_part, &TfrmPolitica_Pret, &TfrmComis_volum_vinz_client, &TfrmTip_transfer_marfa,
                                &TfrmIsoTara, &TfrmModLivrareMarfa, &TfrmPartenerCifraAfaceri, &TfrmComisNrZileInt})
        registerMember(*d);
}

} // namespace fl::partners
