/*
 * Implements the never-shown shared-procedures window. It holds two read-only queries over
 * raport_tipizate, exact and prefix match, used to fill combo boxes with report-service names. It
 * also holds an unsaved-changes guard that throws fl::Abort, text-file import with a code-page
 * fallback from settings, and the R38/R39 call. The fiscal-code page lookups clear their out
 * parameters, then let deliver spread the page's outcome over them. instance builds the window on
 * dmQuv on first use.
 */
#include "TfrmProcedures.h"

#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/TempFolder.h"
#include "platform/data/files/TextFileImport.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/QtTexts.h"

#include <QComboBox>
#include <QDir>
#include <array>

namespace fl {

TfrmProcedures::TfrmProcedures(TdmQuv& dm, QWidget* parent)
    : fl::Form(parent),
      dsRaportTipizate(&dm.pgConn, QStringLiteral("dsRaportTipizate")),
      dsRaportTipizateLike(&dm.pgConn, QStringLiteral("dsRaportTipizateLike")),
      m_dm(dm),
      m_tina(dm.pgConn),
      m_stima(dm.pgConn) {
    setObjectName(QStringLiteral("frmProcedures"));
    setWindowTitle(QStringLiteral("frmProcedures"));
    setTranslationMode(TranslationMode::None);
    resize(848, 633);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    dsRaportTipizate.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                             QStringLiteral("where tipizat = :pTipizat "),
                             QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                             QStringLiteral("  and not discontinued "), QStringLiteral("  and da_nu_r_java_service"),
                             QStringLiteral("order by den_raport"), QStringLiteral(";")});
    // This query differs from the exact one only in using ilike on tipizat, so the parameter can
    // carry a pattern.
    dsRaportTipizateLike.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                                 QStringLiteral("where tipizat ilike :pTipizat "),
                                 QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                                 QStringLiteral("  and not discontinued "),
                                 QStringLiteral("  and da_nu_r_java_service"), QStringLiteral("order by den_raport"),
                                 QStringLiteral(";")});
    // Both queries are only read, to fill combo boxes, never edited.
    dsRaportTipizate.setReadOnly(true);
    dsRaportTipizateLike.setReadOnly(true);
}

TfrmProcedures& TfrmProcedures::instance() {
    if (!frmProcedures) {
        // The window is built once and kept. Later calls return the same object.
        frmProcedures = new TfrmProcedures(*dmQuv);
        frmProcedures->ensureCreated();
    }
    return *frmProcedures;
}

void TfrmProcedures::VerificareDs(const fl::Dataset& dsD) {
    // Only a pending row stops the caller. Otherwise the guard returns silently.
    if (!dsD.hasPendingRow()) return;
    fl::showMessage(nullptr, QStringLiteral("Tastati Commit sau RollBack.."));
    // The throw follows the message, so the caller's remaining steps, such as closing a window,
    // are skipped.
    throw fl::Abort{};
}

QString TfrmProcedures::fncGetTempDirectory() const { return fl::tempDirectory(); }

void TfrmProcedures::umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                                           bool pDaNuValuta) {
    // Strict mode uses the = query. Otherwise pTipizat becomes a pattern: "FACT" turns into
    // "FACT_%", which matches, case-insensitively, types starting with FACT and at least one
    // character longer, but not "FACT" itself.
    fl::Dataset& ds = pDaNuTipizatStrict ? dsRaportTipizate : dsRaportTipizateLike;
    // The dataset is closed before the parameters change so that open runs the query with the new
    // values.
    ds.close();
    ds.setParam(QStringLiteral("pTipizat"), pDaNuTipizatStrict ? pTipizat : pTipizat + QStringLiteral("_%"));
    ds.setParam(QStringLiteral("pDaNuValuta"), pDaNuValuta);
    ds.open();
    // The combo is emptied even when no rows come back, leaving it without items.
    pComboBox->clear();
    const int col = ds.fieldIndex(QStringLiteral("r_java_service"));
    for (int r = 0; r < ds.rowCount(); ++r) pComboBox->addItem(ds.valueAt(r, col).toString());
    if (!ds.isEmpty()) pComboBox->setCurrentIndex(0);
    // The dataset is closed again, so it holds no rows between calls.
    ds.close();
}

namespace {
// The code page used for files without a byte-order mark that are not valid UTF-8. Without the
// setting, it is Windows-1250.
QString fallbackCodePage() {
    return Settings::text(QStringLiteral("files/text_encoding"), QStringLiteral("Windows-1250"));
}
} // namespace

QStringList TfrmProcedures::splitLines(const QByteArray& bytes) { return fl::decodeTextLines(bytes, fallbackCodePage()); }

QStringList TfrmProcedures::readTextLines(const QString& fileName) {
    return fl::readTextFileLines(fileName, fallbackCodePage());
}

bool TfrmProcedures::fncPreluareFisierTabDelimited(QString pNumeFisier, bool pDaNuDialog,
                                                   const QString& pNumeTabelaTmp) {
    // A cancelled dialog returns false with no message. A chosen file replaces pNumeFisier, which
    // is why it is taken by value.
    if (pDaNuDialog) {
        const QString chosen = fl::FileDialog::getOpenFileName(this);
        if (chosen.isEmpty()) return false;
        pNumeFisier = chosen;
    }
    const int inserted =
        fl::importTextFileToWorkTable(m_dm.pgConn, pNumeFisier, pNumeTabelaTmp, fallbackCodePage());
    // Zero inserted rows, whether from an empty file or a bad format, shows the message and
    // returns false.
    if (inserted == 0) {
        fl::showMessage(this, QStringLiteral("Fisierul nu contine date sau este intr-un format eronat."));
        return false;
    }
    return true;
}

bool TfrmProcedures::StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd) {
    // This call sits outside runAction, so an exception from it is not caught there and goes
    // straight to the caller.
    m_stima.serviceAddress();  // a missing settings row is the caller's error
    // Other failures inside the service call are handled by runAction, whose result is returned.
    return fl::runAction(this, [&] { m_stima.StimaGetR38R39(pNumeTabelaTemp, pDataEnd); });
}

namespace {
// Hands an outcome to the out parameters: texts always (empty on failure), dates only on success
// and not where the page said "NU".
void deliver(const MfinPage::Outcome& o, const std::array<QString*, MfinPage::kTexts>& texts,
             const std::array<QDate*, MfinPage::kDates>& dates, bool& esteOk, QString& errMsg) {
    // The texts are emptied first, so a failed lookup leaves them empty and never holding stale
    // values.
    for (QString* t : texts) t->clear();
    esteOk = o.esteOk;
    errMsg = o.errMsg;
    // On an error message, esteOk and errMsg are set but no text or date is filled in.
    if (!o.errMsg.isEmpty()) return;
    // Positions matter: texts[i] receives the page's i-th text. The order of the caller's arrays
    // must follow the order MfinPage fills them.
    for (int i = 0; i < MfinPage::kTexts; ++i) *texts[i] = o.texts.value(i);
    // A date without a value, for example one the page marked "NU", leaves the caller's variable
    // unchanged.
    for (int i = 0; i < MfinPage::kDates; ++i)
        if (o.dates.value(i)) *dates[i] = *o.dates.value(i);
}
} // namespace

MfinPage::Settings TfrmProcedures::mfinSettings() {
    MfinPage::Settings s;
    s.baseUrl = Settings::text(QStringLiteral("mfinante/baseUrl"), QStringLiteral("http://www.mfinante.gov.ro"));
    // The setting is in seconds and converted to milliseconds, so the default 30 gives 30000.
    s.timeoutMs = Settings::value(QStringLiteral("mfinante/timeoutSeconds"), 30).toInt() * 1000;
    return s;
}

void TfrmProcedures::CuiMfin(const QString& pCui, QString& partener, QString& adresa, QString& judetul, QString& nrRegCom, QString& actAutorizatie, QString& codPostal, QString& telefon, QString& fax, QString& stareSocietate, QString& observatiiPrivindSocietateaComerciala, QDate& dataInregistrariiUltimeiDeclaratii, QDate& dataUltimeiPrelucrari, QDate& impozitPeProfit, QDate& impozitPeVeniturileMicrointreprinderilor, QDate& accize, QDate& taxaPeValoareaAdaugata, QDate& contributiaDeAsigurariSociale, QDate& contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale, QDate& contributiaDeAsigurariPentruSomaj, QDate& contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale, QDate& contributiaPentruAsigurariDeSanatate, QDate& contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, QDate& taxaJocuriDeNoroc, QDate& impozitPeVeniturileDinSalariiSiAsimilateSalariilor, QDate& impozitPeConstructii, QDate& impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna, QDate& redeventeMiniereVenituriDinConcesiuniSiInchirieri, QDate& redeventePetroliere, bool& esteOk, QString& errMsg) {
    // The outs are cleared and esteOk set false before the page call, so an exception from it
    // leaves them empty and not OK.
    for (QString* t : {&partener, &adresa, &judetul, &nrRegCom, &actAutorizatie, &codPostal, &telefon, &fax, &stareSocietate, &observatiiPrivindSocietateaComerciala}) t->clear();
    errMsg.clear();
    esteOk = false;
    deliver(MfinPage::cuiMfin(mfinSettings(), pCui), {&partener, &adresa, &judetul, &nrRegCom, &actAutorizatie, &codPostal, &telefon, &fax, &stareSocietate, &observatiiPrivindSocietateaComerciala},
            {&dataInregistrariiUltimeiDeclaratii, &dataUltimeiPrelucrari, &impozitPeProfit, &impozitPeVeniturileMicrointreprinderilor, &accize, &taxaPeValoareaAdaugata, &contributiaDeAsigurariSociale, &contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale, &contributiaDeAsigurariPentruSomaj, &contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale, &contributiaPentruAsigurariDeSanatate, &contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, &taxaJocuriDeNoroc, &impozitPeVeniturileDinSalariiSiAsimilateSalariilor, &impozitPeConstructii, &impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna, &redeventeMiniereVenituriDinConcesiuniSiInchirieri, &redeventePetroliere}, esteOk, errMsg);
}

void TfrmProcedures::CuiMfinNew(const QString& pCui, QString& partener, QString& adresa, QString& judetul, QString& nrRegCom, QString& actAutorizatie, QString& codPostal, QString& telefon, QString& fax, QString& stareSocietate, QString& observatiiPrivindSocietateaComerciala, QDate& dataInregistrariiUltimeiDeclaratii, QDate& dataUltimeiPrelucrari, QDate& impozitPeProfit, QDate& impozitPeVeniturileMicrointreprinderilor, QDate& accize, QDate& taxaPeValoareaAdaugata, QDate& contributiaDeAsigurariSociale, QDate& contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale, QDate& contributiaDeAsigurariPentruSomaj, QDate& contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale, QDate& contributiaPentruAsigurariDeSanatate, QDate& contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, QDate& taxaJocuriDeNoroc, QDate& impozitPeVeniturileDinSalariiSiAsimilateSalariilor, QDate& impozitPeConstructii, QDate& impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna, QDate& redeventeMiniereVenituriDinConcesiuniSiInchirieri, QDate& redeventePetroliere, bool& esteOk, QString& errMsg) {
    // The same reset as in CuiMfin, for the same reason: an exception from cuiMfinNew leaves the
    // outs empty and esteOk false.
    for (QString* t : {&partener, &adresa, &judetul, &nrRegCom, &actAutorizatie, &codPostal, &telefon, &fax, &stareSocietate, &observatiiPrivindSocietateaComerciala}) t->clear();
    errMsg.clear();
    esteOk = false;
    deliver(MfinPage::cuiMfinNew(mfinSettings(), pCui), {&partener, &adresa, &judetul, &nrRegCom, &actAutorizatie, &codPostal, &telefon, &fax, &stareSocietate, &observatiiPrivindSocietateaComerciala},
            {&dataInregistrariiUltimeiDeclaratii, &dataUltimeiPrelucrari, &impozitPeProfit, &impozitPeVeniturileMicrointreprinderilor, &accize, &taxaPeValoareaAdaugata, &contributiaDeAsigurariSociale, &contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale, &contributiaDeAsigurariPentruSomaj, &contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale, &contributiaPentruAsigurariDeSanatate, &contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, &taxaJocuriDeNoroc, &impozitPeVeniturileDinSalariiSiAsimilateSalariilor, &impozitPeConstructii, &impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna, &redeventeMiniereVenituriDinConcesiuniSiInchirieri, &redeventePetroliere}, esteOk, errMsg);
}

} // namespace fl
