#pragma once
// The shared procedures: a window that is never shown, holding what several windows share. Its one
// instance is created by the first caller (TfrmProcedures::instance()) and kept.
#include "MfinPage.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "services/ContabFormulare.h"
#include "services/ReportPrinter.h"
#include "services/StimaReports.h"
#include "services/TinaDocuments.h"

#include <QStringList>

class QComboBox;

namespace fl {

class TdmQuv;

class TfrmProcedures : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmProcedures(TdmQuv& dm, QWidget* parent = nullptr);
    // The instance, created on first use on dmQuv.
    static TfrmProcedures& instance();

    // The unsaved-changes guard: a dataset in edit, or inserting a row with typed values, shows
    // "Tastati Commit sau RollBack.." and aborts the caller (fl::Abort), so the window that is
    // closing stays open. A new row holding only its defaults is no edit.
    void VerificareDs(const fl::Dataset& dsD);

    // The Ministry of Finance's fiscal-code page for pCui: the ten texts, then the eighteen dates
    // ("NU" on the page leaves the caller's date as it was; the texts and errMsg are emptied on
    // entry). errMsg empty means the outs are ready. CuiMfin fills the page's form; CuiMfinNew asks
    // for the answer page directly and never sets esteOk. Neither writes to the database.
    void CuiMfin(const QString& pCui, QString& partener, QString& adresa, QString& judetul, QString& nrRegCom,
                 QString& actAutorizatie, QString& codPostal, QString& telefon, QString& fax, QString& stareSocietate,
                 QString& observatiiPrivindSocietateaComerciala, QDate& dataInregistrariiUltimeiDeclaratii,
                 QDate& dataUltimeiPrelucrari, QDate& impozitPeProfit, QDate& impozitPeVeniturileMicrointreprinderilor,
                 QDate& accize, QDate& taxaPeValoareaAdaugata, QDate& contributiaDeAsigurariSociale,
                 QDate& contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale,
                 QDate& contributiaDeAsigurariPentruSomaj,
                 QDate& contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale,
                 QDate& contributiaPentruAsigurariDeSanatate,
                 QDate& contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, QDate& taxaJocuriDeNoroc,
                 QDate& impozitPeVeniturileDinSalariiSiAsimilateSalariilor, QDate& impozitPeConstructii,
                 QDate& impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna,
                 QDate& redeventeMiniereVenituriDinConcesiuniSiInchirieri, QDate& redeventePetroliere, bool& esteOk,
                 QString& errMsg);
    void CuiMfinNew(const QString& pCui, QString& partener, QString& adresa, QString& judetul, QString& nrRegCom,
                    QString& actAutorizatie, QString& codPostal, QString& telefon, QString& fax, QString& stareSocietate,
                    QString& observatiiPrivindSocietateaComerciala, QDate& dataInregistrariiUltimeiDeclaratii,
                    QDate& dataUltimeiPrelucrari, QDate& impozitPeProfit, QDate& impozitPeVeniturileMicrointreprinderilor,
                    QDate& accize, QDate& taxaPeValoareaAdaugata, QDate& contributiaDeAsigurariSociale,
                    QDate& contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale,
                    QDate& contributiaDeAsigurariPentruSomaj,
                    QDate& contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale,
                    QDate& contributiaPentruAsigurariDeSanatate,
                    QDate& contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice, QDate& taxaJocuriDeNoroc,
                    QDate& impozitPeVeniturileDinSalariiSiAsimilateSalariilor, QDate& impozitPeConstructii,
                    QDate& impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna,
                    QDate& redeventeMiniereVenituriDinConcesiuniSiInchirieri, QDate& redeventePetroliere, bool& esteOk,
                    QString& errMsg);
    // The page's address and limits, from the settings.
    static MfinPage::Settings mfinSettings();

    // The user's temporary folder, ending with the folder separator.
    QString fncGetTempDirectory() const;

    // Fills the combo with the report-service names of the active printed-form reports of a form
    // type: exactly pTipizat, or (not strict) the types that begin with it and are longer.
    void umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                               bool pDaNuValuta);

    // Loads a text file, one row per line after the header line, into the work table
    // pNumeTabelaTmp(rand text) of the main database. False when the dialog is cancelled or the file
    // holds no data line (after the message). A table name that is not a plain name (folded to lower case), or
    // that names one of the database's real tables, is refused with an error.
    bool fncPreluareFisierTabDelimited(QString pNumeFisier, bool pDaNuDialog, const QString& pNumeTabelaTmp);

    // The lines of a text file: a byte-order mark decides the encoding; without one, valid UTF-8
    // is read as such, anything else in the fallback code page (a setting, Windows-1250).
    static QStringList readTextLines(const QString& fileName);
    static QStringList splitLines(const QByteArray& bytes);

    // The print family (ReportPrinter): the report service renders the document, the PDF goes to
    // the user's private folder and is opened or printed. Empty on success, else the message.
    ReportPrinter& printing() { return ReportPrinter::shared(); }
    QString printDoc(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, bool pDaNuMarcheazaListarea,
                     const QString& pRptNume) {
        return printing().printDoc(pDataDoc, pTipDoc, pNrDoc, pDaNuMarcheazaListarea, pRptNume);
    }
    QString printDocNume(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, bool pDaNuMarcheazaListarea,
                         const QString& pRptNume, const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printDocNume(pDataDoc, pTipDoc, pNrDoc, pDaNuMarcheazaListarea, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printDocNumeDuplex(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, bool pDaNuMarcheazaListarea,
                               const QString& pRptNume, const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printDocNumeDuplex(pDataDoc, pTipDoc, pNrDoc, pDaNuMarcheazaListarea, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printDocNumeSlv(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, bool pDaNuMarcheazaListarea,
                            const QString& pRptNume, const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printDocNumeSlv(pDataDoc, pTipDoc, pNrDoc, pDaNuMarcheazaListarea, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printFoaieParcurs(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume) {
        return printing().printFoaieParcurs(pDataDoc, pNrDoc, pRptNume);
    }
    QString printDocFaraTip(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume) {
        return printing().printDocFaraTip(pDataDoc, pNrDoc, pRptNume);
    }
    QString printRaportUnParam(const QString& pNrDoc, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare) {
        return printing().printRaportUnParam(pNrDoc, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printRaportDoiParam(pTitluRaport, pWhere, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printConfInstPlata(const QDate& pData, const QString& pNumeLista, const QString& pPartener, const QString& pWhere,
                               const QString& pRptNume, const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printConfInstPlata(pData, pNumeLista, pPartener, pWhere, pRptNume, pFileName, pPrintOpen, pNrExemplare);
    }
    QString printRaportDataList(const QDate& pDataIncep, const QDate& pDataSf, const QDate& pDataIncepFin, const QDate& pDataSfFin,
                                const QDate& pDataIncepBal, const QDate& pDataSfBal, const QString& pMonedaRaportare,
                                double pCursRaportare, const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
        return printing().printRaportDataList(pDataIncep, pDataSf, pDataIncepFin, pDataSfFin, pDataIncepBal, pDataSfBal,
                                              pMonedaRaportare, pCursRaportare, pTitluRaport, pWhere, pRptNume, pFileName,
                                              pPrintOpen, pNrExemplare);
    }

    // The cash-management service (TinaDocumentSender): empty when the document was accepted or had
    // nothing to send, else the text of what went wrong. Database errors throw.
    QString docFinUpdInsTina(const QDate& data_doc, const QString& tip_doc, const QString& nr_doc) {
        return m_tina.docFinUpdInsTina(data_doc, tip_doc, nr_doc);
    }
    QString fncIncasare() { return m_tina.fncIncasare(); }
    QString fncPlati() { return m_tina.fncPlati(); }
    TinaDocumentSender& tina() { return m_tina; }

    // The R38 and R39 reports into the work table pNumeTabelaTemp. Without the service's settings row
    // the error reaches the caller; any other failure is shown here and leaves the table as it was
    // (false).
    bool StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd);
    StimaReports& stima() { return m_stima; }

    // The short balance sheet of a year and period into pNumeFisier (see fl::fisierBilantScurt).
    bool fisierBilantScurt(int pAn, const QString& pPerioada, const QString& pNumeFisier) {
        return fl::fisierBilantScurt(m_contab, printing().access(), pAn, pPerioada, pNumeFisier);
    }
    QuvContabFormulareWebService& contabFormulare() { return m_contab; }

    fl::Dataset dsRaportTipizate;
    fl::Dataset dsRaportTipizateLike;

private:
    TdmQuv& m_dm;
    TinaDocumentSender m_tina;
    StimaReports m_stima;
    QuvContabFormulareWebService m_contab;
};

inline TfrmProcedures* frmProcedures = nullptr;

} // namespace fl
