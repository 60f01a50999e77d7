/*
 * Each public print procedure follows the same path: prepare() points one of the two clients at
 * the service and may change its time-outs, accessFor() builds the login, a parameters record is
 * filled with only the fields that operation takes, and deliver() writes the returned PDF and
 * hands it to the shell once per copy. The procedures on HTTPRIO1 share that client's address and
 * time-outs, and so do the three on HTTPRIOPrintDoc. A time-out set by one procedure therefore
 * stays in force for the later calls on the same client. The procedures differ in the
 * calendar-to-date-time conversion, the target file, the verb and copy count, and whether shell
 * failures become a message.
 */
#include "ReportPrinter.h"

#include "session/Settings.h"
#include "platform/data/db/SqlText.h"
#include "platform/data/files/PrivateFiles.h"

#include <QDir>
#include <QHash>

namespace fl {

using QuvWebReportService::midnight;
using QuvWebReportService::noon;

namespace {

// In milliseconds: 20 × 60 × 1000 = 1,200,000.
constexpr int kTwentyMinutes = 1200000;
// In milliseconds: 10 × 60 × 1000 = 600,000.
constexpr int kTenMinutes = 600000;

} // namespace

// The default shell step forwards to fl::shellExecute. The PDF folder setting defaults to empty,
// and the invoice folder defaults to ExpFacturi under the home directory. Both are read once,
// here, so later changes to the settings reach the printer only through the setters.
ReportPrinter::ReportPrinter(fl::ReportAccess access)
    : m_access(std::move(access)),
      m_shell([](const QString& verb, const QString& file, const fl::ShellOptions& o) { return fl::shellExecute(verb, file, o); }),
      m_pdfFolder(Settings::text(QStringLiteral("report/pdf_folder"), QString())),
      m_invoiceFolder(Settings::text(QStringLiteral("report/invoice_export_folder"), QDir::homePath() + QStringLiteral("/ExpFacturi"))) {}

// Built once, on the first call, with an empty access; until setAccess() is called, prepare()
// throws because the host is empty.
ReportPrinter& ReportPrinter::shared() {
    static ReportPrinter printer;
    return printer;
}

// The stored folder text is resolved on every call rather than once in the constructor.
QString ReportPrinter::pdfFolder() const { return fl::privateFolder(m_pdfFolder); }

// QHash::value returns an empty QString for any code not listed. Codes such as 1, 4 or 33
// therefore produce no message, and deliver() treats them as success.
QString ReportPrinter::shellMessage(int code) {
    static const QHash<int, QString> messages = {
        {0, QStringLiteral("Insuficienta memorie sau insuficiente resurse pentru executarea operatiei")},
        {2, QStringLiteral("Fisierul solicitat nu a fost transmis sau nu a fost salvat pe hard sau")},
        {3, QStringLiteral("Calea specificata pentru a gasi fisierul nu exista")},
        {5, QStringLiteral("Accesul la fisier nu este permis")},
        {8, QStringLiteral("Memorie insuficienta pentru completarea operatiei solicitate")},
        {11, QStringLiteral("Executabilul asociat tipului de raport solicitat nu exista")},
        {26, QStringLiteral("Fisierul nu este partajabil intre aplicatii sau utilizatori")},
        {27, QStringLiteral("Asocierea intre fisier si utilitarul ce il deschide este eronata sau incompleta")},
        {28, QStringLiteral("Tranzactia DDE esuata pentru ca timpul in care trebuia sa se desfasoare a expirat")},
        {29, QStringLiteral("Tranzactia DDE a esuat.")},
        {30, QStringLiteral("Tranzactia DDE nu poate fi completata sau este in curs de desfasurare o alta tranzactie")},
        {31, QStringLiteral("Nu exista nici o aplicatie asociata acestui tip de fisier") + QLatin1Char('\r') +
                 QStringLiteral("Aceasta eroare poate aparea si daca incercati sa tipariti un fisier ce nu este tiparibil")},
        {32, QStringLiteral("DLL-ul asociat utilitarului nu exista")},
    };
    return messages.value(code);
}

// sqlLiteral supplies the quoting, and the surrounding blanks let the fragment be appended
// directly after a table name and before further SQL.
QString ReportPrinter::whereArticol(const QString& articol) {
    return QStringLiteral(" where articol = ") + sqlLiteral(articol) + QStringLiteral(" ");
}

// The file type is always "pdf", and only the report name varies per call. Each procedure writes
// the bytes it gets to a .pdf file.
accessClass ReportPrinter::accessFor(const QString& pRptNume) const {
    accessClass a;
    a.user = m_access.user;
    a.password = m_access.password;
    a.dataBase = m_access.database;
    a.fileType = QStringLiteral("pdf");
    a.reportName = pRptNume;
    return a;
}

void ReportPrinter::prepare(QuvWebReport& client, std::optional<int> sendMs, std::optional<int> receiveMs) const {
    const QString scheme = m_access.protocol.trimmed().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw fl::NetError(QStringLiteral("Protocolul serviciului de rapoarte \"%1\" nu este acceptat (http sau https).").arg(m_access.protocol));
    const QString host = m_access.host.trimmed();
    if (host.isEmpty())
        throw fl::NetError(QStringLiteral("Adresa serviciului de rapoarte nu este completata (jas_ip)."));
    // StrictMode parsing plus the host check rejects texts that would otherwise parse as a URL
    // with no host, such as a host field holding only a path.
    const QUrl url(scheme + QStringLiteral("://") + host + QuvWebReportService::kPath, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw fl::NetError(QStringLiteral("Adresa serviciului de rapoarte \"%1\" nu este valida.").arg(m_access.host));
    client.client().setAddress(url);
    // An absent time-out keeps whatever the client last had. After printRaportDoiParam, for
    // instance, HTTPRIO1 keeps its 20-minute send time-out for every later call that passes none.
    if (sendMs) client.client().timeouts().sendMs = *sendMs;
    if (receiveMs) client.client().timeouts().receiveMs = *receiveMs;
}

// The name is passed through cleanFileName and given a .pdf suffix. Every call with the same name,
// such as "rpt", writes over the same file.
QString ReportPrinter::pdfPath(const QString& fileName) const {
    return pdfFolder() + QLatin1Char('/') + fl::cleanFileName(fileName) + QStringLiteral(".pdf");
}

// The file is written before any shell call, so a write failure throws and nothing is opened. With
// zero or negative copies, the file is still written, no shell call happens, and the result is
// empty.
QString ReportPrinter::deliver(const QByteArray& pdf, const Delivery& d) {
    fl::writeWholeFile(d.file, pdf);
    QString message;
    for (int i = 0; i < d.copies; ++i) {
        const int code = m_shell(d.verb, d.file, d.options);
        // a later success keeps the message of the last failure
        if (d.messages && code <= 32 && !shellMessage(code).isEmpty()) message = shellMessage(code);
    }
    return message;
}

// A service fault or transport error thrown by printDoc propagates before deliver(), so no file is
// written.
QString ReportPrinter::printDocInto(QuvWebReport& client, const parametersClass& p, const QString& pRptNume, const Delivery& d) {
    const QByteArray pdf = client.printDoc(accessFor(pRptNume), p);
    return deliver(pdf, d);
}

namespace {

// All four fields are assigned, so all four are sent, including marcheazaListare when it is false.
parametersClass docParams(const QDateTime& dataDoc, const QString& tipDoc, const QString& nrDoc, bool marcheaza) {
    parametersClass p;
    p.dataDoc = dataDoc;
    p.tipDoc = tipDoc;
    p.nrDoc = nrDoc;
    p.marcheazaListare = marcheaza;
    return p;
}

} // namespace

// The date goes as midnight, and the PDF lands in rpt.pdf and is opened once. Shell failures are
// turned into the returned message.
QString ReportPrinter::printDoc(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                bool pDaNuMarcheazaListarea, const QString& pRptNume) {
    prepare(HTTPRIO1);
    return printDocInto(HTTPRIO1, docParams(midnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), pRptNume,
                        {pdfPath(QStringLiteral("rpt")), QStringLiteral("open"), 1, true, {}});
}

// Unlike printDoc, this uses HTTPRIOPrintDoc, sends the date at noon, and uses the caller's file
// name, verb and copy count. With messages off, the result of printDocInto is always empty, and
// the procedure returns empty as well.
QString ReportPrinter::printDocNume(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                    bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                    const QString& pPrintOpen, int pNrExemplare) {
    prepare(HTTPRIOPrintDoc);
    printDocInto(HTTPRIOPrintDoc, docParams(noon(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), pRptNume,
                 {pdfPath(pFileName), pPrintOpen, pNrExemplare, false, {}});
    return {};
}

// Same as printDocNume except that the date goes as midnight and the shell options ask for duplex.
QString ReportPrinter::printDocNumeDuplex(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                          bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                          const QString& pPrintOpen, int pNrExemplare) {
    prepare(HTTPRIOPrintDoc);
    fl::ShellOptions duplex;
    duplex.duplex = true;
    printDocInto(HTTPRIOPrintDoc, docParams(midnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), pRptNume,
                 {pdfPath(pFileName), pPrintOpen, pNrExemplare, false, duplex});
    return {};
}

// The file goes into the invoice export folder rather than the PDF folder. Only the file name is
// cleaned, while the folder path is only normalised by cleanPath.
QString ReportPrinter::printDocNumeSlv(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                       bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                       const QString& pPrintOpen, int pNrExemplare) {
    prepare(HTTPRIOPrintDoc);
    const QString file = QDir::cleanPath(m_invoiceFolder) + QLatin1Char('/') + fl::cleanFileName(pFileName) + QStringLiteral(".pdf");
    printDocInto(HTTPRIOPrintDoc, docParams(midnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), pRptNume,
                 {file, pPrintOpen, pNrExemplare, false, {}});
    return {};
}

// Only dataDoc and nrDoc are assigned. tipDoc and marcheazaListare stay unset, so they are not
// written into the request.
QString ReportPrinter::printFoaieParcurs(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume) {
    prepare(HTTPRIO1);
    parametersClass p;
    p.dataDoc = noon(pDataDoc);
    p.nrDoc = pNrDoc;
    return deliver(HTTPRIO1.printFoaieParcurs(accessFor(pRptNume), p), {pdfPath(QStringLiteral("rpt")), QStringLiteral("open"), 1, true, {}});
}

QString ReportPrinter::printDocFaraTip(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume) {
    prepare(HTTPRIO1);
    parametersClass p;
    p.dataDoc = noon(pDataDoc);
    p.nrDoc = pNrDoc;
    return deliver(HTTPRIO1.printDocFaraTip(accessFor(pRptNume), p), {pdfPath(QStringLiteral("rpt")), QStringLiteral("open"), 1, true, {}});
}

// No date is sent; nrDoc is the only parameter.
QString ReportPrinter::printRaportUnParam(const QString& pNrDoc, const QString& pRptNume, const QString& pFileName,
                                          const QString& pPrintOpen, int pNrExemplare) {
    prepare(HTTPRIO1);
    parametersClass p;
    p.nrDoc = pNrDoc;
    return deliver(HTTPRIO1.printRaportUnParam(accessFor(pRptNume), p), {pdfPath(pFileName), pPrintOpen, pNrExemplare, true, {}});
}

QString ReportPrinter::printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                           const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
    // Both time-outs become 20 minutes on HTTPRIO1 and remain so for later HTTPRIO1 calls.
    prepare(HTTPRIO1, kTwentyMinutes, kTwentyMinutes);
    return deliver(HTTPRIO1.printRaportDoiParam(accessFor(pRptNume), pTitluRaport, pWhere),
                   {pdfPath(pFileName), pPrintOpen, pNrExemplare, true, {}});
}

QString ReportPrinter::printConfInstPlata(const QDate& pData, const QString& pNumeLista, const QString& pPartener,
                                          const QString& /*pWhere: the service does not take it*/, const QString& pRptNume,
                                          const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
    // Only the receive time-out is set, to 10 minutes. The send time-out stays at whatever
    // HTTPRIO1 last had.
    prepare(HTTPRIO1, std::nullopt, kTenMinutes);
    parametersClassListaDocCuData p;
    p.dataList = midnight(pData);
    p.numeLista = pNumeLista;
    p.partener = pPartener;
    return deliver(HTTPRIO1.printConfInstPlata(accessFor(pRptNume), p), {pdfPath(pFileName), pPrintOpen, pNrExemplare, true, {}});
}

QString ReportPrinter::printRaportDataList(const QDate& pDataIncep, const QDate& pDataSf, const QDate& pDataIncepFin,
                                           const QDate& pDataSfFin, const QDate& pDataIncepBal, const QDate& pDataSfBal,
                                           const QString& pMonedaRaportare, double pCursRaportare,
                                           const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                           const QString& pFileName, const QString& pPrintOpen, int pNrExemplare) {
    // All six dates are sent at noon. Every field of paramDataList is assigned, so all ten are
    // written.
    prepare(HTTPRIO1, std::nullopt, kTenMinutes);
    paramDataList p;
    p.dataIncep = noon(pDataIncep);
    p.dataSf = noon(pDataSf);
    p.dataIncepFin = noon(pDataIncepFin);
    p.dataSfFin = noon(pDataSfFin);
    p.dataIncepBal = noon(pDataIncepBal);
    p.dataSfBal = noon(pDataSfBal);
    p.monedaRaportare = pMonedaRaportare;
    p.cursRaportare = pCursRaportare;
    p.titluRaport = pTitluRaport;
    p.whereClause = pWhere;
    return deliver(HTTPRIO1.printRaportDataList(accessFor(pRptNume), p), {pdfPath(pFileName), pPrintOpen, pNrExemplare, true, {}});
}

} // namespace fl
