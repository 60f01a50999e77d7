/*
 * Gathers the general nomenclature descriptors into one list and registers them, along with the
 * windows that have no descriptor. The list is a function-local static of descriptor pointers,
 * built on the first call and returned by reference afterwards. registerNomenclatureForms walks
 * the list in order, then adds the work-point lookup, the company window, the text configuration,
 * the numbering window and the flight import.
 */
#include "NomenclatureForms.h"

#include "company/CompanyMembers.h"
#include "company/TfrmConfigQuvText.h"
#include "company/TfrmEu.h"
#include "accounts/AccountMembers.h"
#include "currencies/CurrencyMembers.h"
#include "flights/TfrmImportCurseAvioaneExcel.h"
#include "geography/GeographyMembers.h"
#include "structure/StructureMembers.h"
#include "workpoints/WorkPointMembers.h"
#include "platform/ui/forms/FormRegistry.h"
#include "treasury/TreasuryMembers.h"
#include "vat/VatMembers.h"
#include "rules/RuleMembers.h"
#include "documents/DocumentMembers.h"
#include "documents/TfrmCalc_Nr_Doc.h"
#include "costs/CostObjectMembers.h"
#include "orders/InternalOrderMembers.h"
#include "partnerlinks/PartnerLinkMembers.h"

namespace fl::nom {

const QVector<const fl::nom::Descriptor*>& nomenclatureMembers() {
    // Grouped by area, each comment naming the group below it; registration follows this list's
    // order.
    static const QVector<const fl::nom::Descriptor*> all{
        // geography
        &TfrmZona, &TfrmJudet, &TfrmLocalitate, &TfrmTara, &TfrmSIRUTA, &Tfrmlocalitate_judet_tara,
        // currencies, rates and banks
        &TfrmMoneda, &TfrmCurs, &TfrmCurs_Monede, &TfrmBanca, &TfrmBanca_centrala,
        // work points
        &TfrmEu_punct_lucru, &TfrmTip_punct_lucru,
        // warehouses, operators, partner groups and locations
        &TfrmMagazie, &TfrmTip_mag, &TfrmEmitenti, &TfrmGr_Partener, &TfrmGr_partener_sup, &TfrmLocm, &TfrmLoc, &TfrmLoc_sup,
        // company settings lists and histories
        &TfrmTip_Contabilitate, &TfrmMetoda_Stoc, &TfrmFormulaCalcul_CO, &TfrmFormulaCalcul_Avans, &TfrmCasa_asig_sanatate,
        &TfrmRegesFormaOrganizare, &TfrmRegesTipSocietate, &TfrmRegesFormaProprietate, &TfrmFunctie_tipizat,
        &TfrmEuCifraAfaceri, &TfrmEuPRORATA,
        // accounts, journals and debtors
        &TfrmConta, &TfrmJurnal, &TfrmGr_Chelt_Ven_Postc, &TfrmGr_Chelt_Ven_Postc_Sup, &TfrmDeb_Cred,
        // own bank accounts, cash desks and funding sources
        &TfrmEu_Banca, &TfrmTip_cont_banca, &TfrmCasa, &TfrmSursaFinantare,
        // VAT and taxes
        &TfrmTVA, &TfrmTipTratareTVA, &TfrmTipTratareTVAsup, &TfrmVatexEU, &TfrmCol_Jurn_V, &Tfrmcapitol_bugetar, &TfrmImp_taxa,
        &TfrmTip_Benef_taxe, &TfrmPartener_banca_imp_taxa, &TfrmImp_taxa_benef_taxe,
        // accounting rules
        &TfrmRegula_contare, &TfrmRegulaContareArtFurnCl,
        // document types
        &TfrmTip_doc, &TfrmObs, &TfrmGrDoc, &TfrmTip_Garantie, &TfrmTip_Jurnal_C, &TfrmPer_Scad, &TfrmCalc_nr_doc_regula,
        // cost-tracking objects and fixed assets
        &TfrmObiect_urm_chelt, &TfrmTip_obiect_urm_chelt, &TfrmTip_obiect_urm_chelt_grupa, &TfrmTip_obiect_urm_chelt_subgrupa,
        &TfrmMifix,
        // internal orders, destination corrections and booking to-do lists
        &TfrmCom_int, &TfrmCom_int_sup, &TfrmGr_com_int, &TfrmCorectieDestinatie, &TfrmToDoListAgTurismRezervare,
        &TfrmToDoListTipOpRezervare,
        // partner conversion, delegates and warehouse keepers
        &TfrmPartener_conversie, &TfrmPartener_delegat, &TfrmGestiuni_gestionari,
    };
    return all;
}

void registerNomenclatureForms() {
    // Every member is registered from the list before the extra lookup and the standalone windows.
    for (const fl::nom::Descriptor* d : nomenclatureMembers()) fl::nom::registerMember(*d);
    registerWorkPointLookup();
    // The company window is the one here given a menu code as well as a name and a factory.
    fl::FormRegistry::registerForm({.name = QStringLiteral("frmEu"), .menuCodes = {QStringLiteral("Date despre Firma")},
                                    .factory = [] { return new TfrmEu; }});
    // Each factory builds a fresh window with new on every call.
    fl::FormRegistry::registerForm(QStringLiteral("frmConfigQuvText"), [] { return new TfrmConfigQuvText; });
    registerNumberingWindow();
    fl::FormRegistry::registerForm(QStringLiteral("frmImportCurseAvioaneExcel"), [] { return new TfrmImportCurseAvioaneExcel; });
}

} // namespace fl::nom
