#include "MenuDispatch.h"

#include "session/Session.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QLabel>
#include <array>

namespace {

constexpr std::array<MenuEntry, 60> kEntries{{
    {"Date despre Firma", "frmEu"},
    {"Adaugare Articol", "frmArt"},
    {"Adaugare Partener", "frmPart"},
    {"Articole", "frmArticol"},
    {"Banci", "frmBanca"},
    {"Banci Utilizator", "frmEu_Banca"},
    {"Beneficiar Taxe", "frmImp_taxa_benef_taxe"},
    {"Calcul NrDoc de Atribuit", "frmCalc_Nr_Doc"},
    {"Capitole Bugetare", "frmcapitol_bugetar"},
    {"Casa Utilizator", "frmCasa"},
    {"Coloane Jurnal Vanzari", "frmCol_Jurn_V"},
    {"Comenzi Interne", "frmCom_int"},
    {"Curs", "frmCurs_Monede"},
    {"Debitori Utilizator", "frmDeb_Cred"},
    {"Emitent", "frmEmitenti"},
    {"Grupa Articol Pret", "frmGrArticolPret"},
    {"Grupe Articole", "frmGrupa_articol"},
    {"Grupe Cheltuieli Venituri", "frmGr_Chelt_Ven_Postc"},
    {"Grupe Documente", "frmGrDoc"},
    {"Impozite si Taxe", "frmImp_taxa"},
    {"Judete", "frmJudet"},
    {"Limbi Straine", "frmLang"},
    {"Traducere Termeni pe Forme", "frmTraducereTermeniForme"},
    {"Traducere Termeni in Meniu", "frmTraducereTermeniMeniu"},
    {"Loc Postcalcul", "frmLoc"},
    {"Localitati", "frmLocalitate"},
    {"Locuri de Munca", "frmLocm"},
    {"Locatii in Magazii", "frmLocatiiInMagazii"},
    {"Locatii Articol", "frmLocatiiArticol"},
    {"Magazii", "frmMagazie"},
    {"Gestiuni gestionari", "frmGestiuni_gestionari"},
    {"Obiect Urmarire Cheltuieli", "frmObiect_urm_chelt"},
    {"Monede", "frmMoneda"},
    {"Observatii", "frmObs"},
    {"Conversie Parteneri", "frmPartener_conversie"},
    {"Parteneri Delegati", "frmPartener_delegat"},
    {"Unitati de masura", "frmUm"},
    {"Parteneri", "frmPartener"},
    {"Partener Punct de Lucru", "frmPartener_punct_lucru"},
    {"Regula de Contare pe Grupe Articol", "frmRegulaContareArtFurnCl"},
    {"Perioade de Scadenta", "frmPer_Scad"},
    {"Regula de Contare", "frmRegula_contare"},
    {"Surse de Finantare", "frmSursaFinantare"},
    {"Tari", "frmTara"},
    {"Tarife Vamale", "frmTarif_Vamal"},
    {"Acciza", "frmAcciza"},
    {"Taxa Verde", "frmTaxa_verde"},
    {"Tipuri de Garantie", "frmTip_Garantie"},
    {"Tipuri de Documente", "frmTip_doc"},
    {"Tipuri de Beneficiari Taxe", "frmTip_Benef_taxe"},
    {"Tipuri Jurnale Cumparari", "frmTip_Jurnal_C"},
    {"TVA", "frmTVA"},
    {"Tip tratare TVA", "frmTipTratareTVA"},
    {"ContaLang", "frmContaLang"},
    {"Catalog de preturi la Furnizori", "frmCatalog_pret_furn"},
    {"Schimba parola", "frmParola"},
    {"Articole, Categorii, Criterii filtrare", "frmCategorieCriteriu"},
    {"Verificare Lista CIF", "frmVerificareListaCIF"},
    {"Actualizare articole, pret lista", "frmActualizareArticolePretLista"},
    {"Articole Echivalente", "frmEchivalari"},
}};

} // namespace

namespace MenuDispatch {

std::span<const MenuEntry> entries() { return kEntries; }

const MenuEntry* find(const QString& code) {
    for (const MenuEntry& e : kEntries)
        if (code == QLatin1String(e.code)) return &e;
    return nullptr;
}

QString open(const QString& code, QWidget* parent) {
    const MenuEntry* e = find(code);
    if (!e) return {};
    const QString name = QString::fromLatin1(e->formName);
    if (name == QLatin1String("frmPartener_delegat") && !vDaNuAccesLimitaCreditare) {
        fl::showMessage(parent, QStringLiteral("Inserarea/Modificarea/Stergerea delegatilor este permisa doar "
                                               "utilizatorilor care au drepturi pe limita de creditare!"));
        return {};
    }
    fl::Form* form = fl::FormRegistry::instance(name);
    if (!form) return {};
    if (name == QLatin1String("frmPartener")) {
        // From the menu the partner list serves no pick.
        if (auto* source = form->findChild<QLabel*>(QStringLiteral("lblSourceForm"))) source->clear();
    }
    form->showNonModal();
    return name;
}

} // namespace MenuDispatch
