#include "ArticleForms.h"

#include "ArticlePickLists.h"
#include "ArticleReports.h"
#include "StorageLocationMembers.h"
#include "ArticleSatellites.h"
#include "TfrmArt.h"
#include "TfrmArtDet.h"
#include "TfrmArticol.h"
#include "TfrmArticolAlteInformatii.h"
#include "TfrmArticolDetaliiAnimale.h"
#include "TfrmArticolForma.h"
#include "TfrmCategorieCriteriu.h"
#include "TfrmEchivalari.h"
#include "TfrmArticolUpdate.h"
#include "TfrmListareArticol_etichete_cod_bare.h"
#include "Tfrmarticol_act_pret.h"
#include "TfrmTip_ies_mif.h"
#include "imports/TfrmActualizareArticolePretLista.h"
#include "imports/TfrmActualizareCana.h"
#include "imports/TfrmImportExcelCodLaProducator.h"
#include "platform/ui/forms/FormRegistry.h"

namespace fl::articles {

const QVector<const fl::nom::Descriptor*>& articleMembers() {
    static const QVector<const fl::nom::Descriptor*> all{
        // the article pick lists
        &TfrmUm, &TfrmGrContareArticol, &TfrmTip_Chelt_Pr, &TfrmTip_Dealer, &TfrmLang, &TfrmComis_vandabilitate_articol,
        &TfrmTarif_Vamal, &TfrmGrupa_articol, &TfrmGrupa_articol_sup, &TfrmGrupa_articol_LookUp, &TfrmGrupaLaPartener,
        &TfrmGrArticolPret, &TfrmCuloare, &TfrmTip_tratare_tva, &TfrmTip_deductibilitate, &TfrmArticolC, &TfrmGr_art_contare,
        &TfrmTaxa_verde, &TfrmDrepturiAutorRegCalcul, &TfrmBrand, &TfrmActivitate, &TfrmActivitate_sup, &TfrmGr_articol_394,
        &Tfrmcaen, &TfrmEu_caen, &TfrmCategorie, &TfrmSaftTaxe, &TfrmAcciza, &TfrmCodNC, &TfrmCodCPV,
        // the suppliers' catalogue
        &TfrmCatalog_pret_furn,
        // the storage locations
        &TfrmLocatiiInMagazii, &TfrmLocatiiArticol,
        // the article's detail grids
        &TfrmArticol_chelt_pr, &TfrmArticol_Tip_Dealer, &TfrmArticol_lang, &TfrmArticolGrupaLaPartener, &TfrmArticol_component,
        &TfrmArticol_baxare, &TfrmArticolCodEAN, &TfrmArtAutoriCarte, &TfrmArticolComInt, &TfrmArticolPretLaFurn,
        // the quick article list
        &TfrmArt,
        // the article reports and the deposit-guarantee pick list
        &TfrmArticol_Istoric_Pret, &TfrmArticolIntrari, &TfrmEd_SituatieTitlu_art, &TfrmEd_FisaMag_art, &TfrmEd_Stoc_Curent,
        &TfrmArticoleCuGrupa_articolNonFrunza, &TfrmArticoleDetaliiAnimale, &TfrmExtragereArtUltimaApar, &TfrmGarantiiSGR,
    };
    return all;
}

void registerArticleForms() {
    for (const fl::nom::Descriptor* d : articleMembers()) fl::nom::registerMember(*d);
    fl::FormRegistry::registerForm({.name = "frmArticol", .menuCodes = {"Articole"}, .factory = [] { return new TfrmArticol; }});
    fl::FormRegistry::registerForm({.name = "frmArticolForma", .factory = [] { return new TfrmArticolForma; }});
    fl::FormRegistry::registerForm({.name = "frmArticolUpdate", .factory = [] { return new TfrmArticolUpdate; }});
    fl::FormRegistry::registerForm({.name = "frmArtDet", .factory = [] { return new TfrmArtDet; }});
    fl::FormRegistry::registerForm({.name = "frmListareArticol_etichete_cod_bare",
                                    .factory = [] { return new TfrmListareArticol_etichete_cod_bare; }});
    fl::FormRegistry::registerForm({.name = "frmarticol_act_pret", .factory = [] { return new Tfrmarticol_act_pret; }});
    fl::FormRegistry::registerForm({.name = "frmTip_ies_mif", .factory = [] { return new TfrmTip_ies_mif; }});
    fl::FormRegistry::registerForm({.name = "frmCategorieCriteriu", .menuCodes = {"Articole, Categorii, Criterii filtrare"},
                                    .factory = [] { return new TfrmCategorieCriteriu; }});
    fl::FormRegistry::registerForm({.name = "frmEchivalari", .menuCodes = {"Articole Echivalente"}, .factory = [] { return new TfrmEchivalari; }});
    fl::FormRegistry::registerForm({.name = "frmArticolDetaliiAnimale", .factory = [] { return new TfrmArticolDetaliiAnimale; }});
    fl::FormRegistry::registerForm({.name = "frmArticolAlteInformatii", .factory = [] { return new TfrmArticolAlteInformatii; }});
    fl::FormRegistry::registerForm({.name = "frmActualizareArticolePretLista",
                                    .menuCodes = {"Actualizare articole, pret lista"},
                                    .factory = [] { return new TfrmActualizareArticolePretLista; }});
    fl::FormRegistry::registerForm(
        {.name = "frmImportExcelCodLaProducator", .factory = [] { return new TfrmImportExcelCodLaProducator; }});
    fl::FormRegistry::registerForm({.name = "frmActualizareCana", .factory = [] { return new TfrmActualizareCana; }});
}

} // namespace fl::articles
