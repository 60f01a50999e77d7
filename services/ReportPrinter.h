#pragma once
#include "QuvWebReportService.h"

#include "session/Session.h"
#include "platform/data/files/DesktopShell.h"

#include <QDate>
#include <QString>
#include <functional>

namespace fl {

// The print family: each procedure asks the report service for one document, writes the PDF
// it gets into the user's private folder and opens or prints it with the desktop's tools.
// It returns an empty text on success, otherwise a message for the operator (only the
// procedures that report the desktop's failures do; the others return empty). A fault of the
// service, a transport failure or a file that cannot be written throws (fl::SoapFault,
// fl::NetError, fl::FileError): then nothing is opened.
//
// The two clients keep their address and time-outs between calls, shared by all procedures. The
// login and the service's address come from the access the printer is given (start-up gives the
// shared one the session's); the printer reads nothing else of the session.
class ReportPrinter {
public:
    // The desktop step, replaceable in tests: verb, file, options -> shell result code.
    using Shell = std::function<int(const QString& verb, const QString& file, const fl::ShellOptions& options)>;

    explicit ReportPrinter(fl::ReportAccess access = {});

    // The program's one print family, as the shared procedures form holds it.
    static ReportPrinter& shared();

    void setAccess(const fl::ReportAccess& access) { m_access = access; }
    const fl::ReportAccess& access() const { return m_access; }

    QuvWebReport HTTPRIO1;
    QuvWebReport HTTPRIOPrintDoc;

    void setShell(Shell shell) { m_shell = std::move(shell); }
    // Where the PDFs go; empty means the user's private folder (fl::privateFolder).
    void setPdfFolder(const QString& folder) { m_pdfFolder = folder; }
    // The invoice export folder of printDocNumeSlv; it is not created.
    void setInvoiceExportFolder(const QString& folder) { m_invoiceFolder = folder; }
    QString pdfFolder() const;
    QString invoiceExportFolder() const { return m_invoiceFolder; }

    QString printDoc(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                     bool pDaNuMarcheazaListarea, const QString& pRptNume);
    QString printDocNume(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                         bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                         const QString& pPrintOpen, int pNrExemplare);
    QString printDocNumeDuplex(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                               bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    QString printDocNumeSlv(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                            bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                            const QString& pPrintOpen, int pNrExemplare);
    QString printFoaieParcurs(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume);
    QString printDocFaraTip(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume);
    QString printRaportUnParam(const QString& pNrDoc, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    QString printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                const QString& pFileName, const QString& pPrintOpen, int pNrExemplare);
    QString printConfInstPlata(const QDate& pData, const QString& pNumeLista, const QString& pPartener,
                               const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    QString printRaportDataList(const QDate& pDataIncep, const QDate& pDataSf, const QDate& pDataIncepFin,
                                const QDate& pDataSfFin, const QDate& pDataIncepBal, const QDate& pDataSfBal,
                                const QString& pMonedaRaportare, double pCursRaportare, const QString& pTitluRaport,
                                const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                                const QString& pPrintOpen, int pNrExemplare);

    // The operator's message for a shell result code; empty for success and unknown codes.
    static QString shellMessage(int code);
    // " where articol = 'name' " with every quote of the name doubled.
    static QString whereArticol(const QString& articol);

private:
    struct Delivery {
        QString file;
        QString verb;
        int copies = 1;
        bool messages = true;
        fl::ShellOptions options;
    };
    accessClass accessFor(const QString& pRptNume) const;
    // Points the client at the service; time-outs given here replace the client's, the others stay.
    void prepare(QuvWebReport& client, std::optional<int> sendMs = {}, std::optional<int> receiveMs = {}) const;
    QString pdfPath(const QString& fileName) const;
    QString deliver(const QByteArray& pdf, const Delivery& d);
    QString printDocInto(QuvWebReport& client, const parametersClass& p, const QString& pRptNume, const Delivery& d);

    fl::ReportAccess m_access;
    Shell m_shell;
    QString m_pdfFolder;
    QString m_invoiceFolder;
};

} // namespace fl
