#include "ArticleForms.h"

#include "ArticlePickLists.h"
#include "TfrmArticol.h"
#include "TfrmArticolForma.h"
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
    };
    return all;
}

void registerArticleForms() {
    for (const fl::nom::Descriptor* d : articleMembers()) fl::nom::registerMember(*d);
    fl::FormRegistry::registerForm({.name = "frmArticol", .menuCodes = {"Articole"}, .factory = [] { return new TfrmArticol; }});
    fl::FormRegistry::registerForm({.name = "frmArticolForma", .factory = [] { return new TfrmArticolForma; }});
    fl::FormRegistry::registerForm({.name = "frmTip_ies_mif", .factory = [] { return new TfrmTip_ies_mif; }});
    fl::FormRegistry::registerForm({.name = "frmActualizareArticolePretLista",
                                    .menuCodes = {"Actualizare articole, pret lista"},
                                    .factory = [] { return new TfrmActualizareArticolePretLista; }});
    fl::FormRegistry::registerForm(
        {.name = "frmImportExcelCodLaProducator", .factory = [] { return new TfrmImportExcelCodLaProducator; }});
    fl::FormRegistry::registerForm({.name = "frmActualizareCana", .factory = [] { return new TfrmActualizareCana; }});
}

} // namespace fl::articles
