/*
 * Registers every partner window with fl::FormRegistry: each entry pairs a name, and for menu
 * windows their menu codes, with a factory lambda that builds a new form when the registry asks
 * for one. Most windows have a class of their own, while the three satellites share
 * TPartnerSatellite, each built from its own descriptor, and the pick lists and detail members go
 * through fl::nom's registerMember. The frmPartDet factory depends on frmPart, which it fetches
 * from the registry when it runs.
 */
#include "PartnerForms.h"

#include "PartnerDetailMembers.h"
#include "PartnerPickLists.h"
#include "PartnerReports.h"
#include "PartnerSatellites.h"
#include "TfrmPartener.h"
#include "TfrmPartenerExportDate.h"
#include "TfrmCuiMinisterulFinantelorPublice.h"
#include "TfrmCuiOpenApi.h"
#include "TfrmPart.h"
#include "TfrmPartDet.h"
#include "TfrmPartenerForma.h"
#include "TfrmVerificareListaCIF.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::partners {

void registerPartnerForms() {
    // Only frmPartener, frmPart and frmVerificareListaCIF carry menu codes here; the other windows
    // are registered without any.
    fl::FormRegistry::registerForm({.name = "frmPartener", .menuCodes = {"Parteneri"}, .factory = [] { return new TfrmPartener; }});
    fl::FormRegistry::registerForm(
        {.name = "frmPartenerExportDate", .factory = [] { return new TfrmPartenerExportDate; }});
    fl::FormRegistry::registerForm({.name = "frmPartenerForma", .factory = [] { return new TfrmPartenerForma; }});
    fl::FormRegistry::registerForm({.name = "frmPart", .menuCodes = {"Adaugare Partener"}, .factory = [] { return new TfrmPart; }});
    fl::FormRegistry::registerForm({.name = "frmPartDet", .factory = [] {
                                        // The detail window is handed the frmPart instance that
                                        // the registry returns at the moment it is built, so both
                                        // windows work on that one frmPart.
                                        return new TfrmPartDet(*fl::FormRegistry::instance<TfrmPart>(QStringLiteral("frmPart")));
                                    }});
    fl::FormRegistry::registerForm({.name = "frmCuiOpenApi", .factory = [] { return new TfrmCuiOpenApi; }});
    fl::FormRegistry::registerForm(
        {.name = "frmCuiMinisterulFinantelorPublice", .factory = [] { return new TfrmCuiMinisterulFinantelorPublice; }});
    fl::FormRegistry::registerForm(
        {.name = "frmVerificareListaCIF", .menuCodes = {"Verificare Lista CIF"}, .factory = [] { return new TfrmVerificareListaCIF; }});
    // The lambda captures the descriptor's address, so each satellite factory builds its window
    // from that same descriptor, registered under the descriptor's own name field.
    for (const PartnerSatellite* s : {&frmPartener_LimitaCreditare, &frmpartener_AlteInformatii, &frmPartenerRaportare})
        fl::FormRegistry::registerForm({.name = s->name, .factory = [s] { return new TPartnerSatellite(*s); }});
    fl::FormRegistry::registerForm({.name = "frmRestIncPlCrt", .factory = [] { return new TfrmRestIncPlCrt; }});
    fl::FormRegistry::registerForm({.name = "frmFisaClientS", .factory = [] { return new TfrmFisaClientS; }});
    fl::FormRegistry::registerForm({.name = "frmProduseVandute", .factory = [] { return new TfrmProduseVandute; }});
    fl::FormRegistry::registerForm(
        {.name = "frmCorectareDaNuPersoanaJuridica", .factory = [] { return new TfrmCorectareDaNuPersoanaJuridica; }});
    fl::FormRegistry::registerForm({.name = "frmEntitatiPublice", .factory = [] { return new TfrmEntitatiPublice; }});
    using namespace fl::nom;
    // The using-directive lets this list mix fl::nom descriptors with TfrmComisNrZileInt, which is
    // defined in this namespace; each one is registered as a nomenclature member.
    for (const Descriptor* d : {&TfrmPartener_Banca, &TfrmPartener_Eu_Banca, &TfrmPartener_Punct_Lucru_Partener,
                                &TfrmPartener_punct_lucru, &TfrmPartenerContact, &TfrmPartener_delegat_Partener,
                                &TfrmPartenerFtpUser, &TfrmClienti_Nesolvabili, &TfrmPartenerConta,
                                &TfrmConta_part, &TfrmPolitica_Pret, &TfrmComis_volum_vinz_client, &TfrmTip_transfer_marfa,
                                &TfrmIsoTara, &TfrmModLivrareMarfa, &TfrmPartenerCifraAfaceri, &TfrmComisNrZileInt})
        registerMember(*d);
}

} // namespace fl::partners
