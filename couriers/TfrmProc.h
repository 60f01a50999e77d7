#pragma once
// The outside-service procedures: a holder that is never shown, made on first use and kept, whose
// public methods the suite's other modules call by name (names and argument order are theirs).
//
// Seams for the procedures built on it:
//   - a courier call builds its own request with newRequest(): nothing of one call (a login, a
//     header, a time-out) carries over to the next;
//   - its settings row comes from ServiceSettings (refused before any request);
//   - what a procedure shows in a box of its own goes through message(): a box in the program
//     (the couriers' windows library installs it), a recorder in tests.
#include "ServiceSettings.h"
#include "dsv/DsvExchange.h"
#include "platform/data/db/Decimal.h"
#include "platform/data/net/Http.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace fl {
class Dataset;
class TdmQuv;
} // namespace fl

namespace fl::couriers {

using MessageSink = std::function<void(const QString& text)>;

class TfrmProc : public QObject {
    Q_OBJECT
public:
    explicit TfrmProc(TdmQuv& dm, QObject* parent = nullptr);
    // frmProc: made on the data module at the first call, owned by the application.
    static TfrmProc& instance();
    // The sink every instance made from now on starts with (the program installs the box).
    static void setDefaultMessageSink(MessageSink sink);

    // Bearer token of the last Fan Courier login; package number of the last Memex shipment.
    QString vTokenFanCourier;
    QString vPackageNoMemex;

    // What a procedure tells the operator in a box of its own; it returns normally after it.
    void message(const QString& text) const;
    void setMessageSink(MessageSink sink) { m_sink = std::move(sink); }

    // A fresh request to an outside service with the couriers' time-outs: 30 s to send, the
    // setting couriers/timeout_seconds (60) to receive.
    HttpRequest newRequest(const QUrl& url) const;
    static HttpTimeouts timeouts();

    // ---- shared procedures ----
    // Every row of the open data source into an xlsx file (the name's extension becomes .xlsx);
    // the caller shows its own messages. Throws ExportError or DbError.
    void dsouToExcel(const fl::Dataset& dsou, const QString& fileName);
    // One audit row in actiuni_baza_date, on the main connection and in the caller's transaction
    // there: obs, tip_doc and nr_doc only when not empty, data_doc only when valid; the work point
    // always (empty text too); emitent_ip from the session. A text wider than its column is
    // refused naming it (InputError), nothing written.
    void InsertActiuneBD(const QString& actiune, const QString& emitent, const QString& eu_punct_lucru, const QString& obs,
                         const QDate& data_doc, const QString& tip_doc, const QString& nr_doc);
    // A double quote, the value with every double quote doubled, a double quote.
    static QString fncQuvsirCSV(const QString& pSir);
    // The characters "0" to "9" of the text, in order; everything else (other digits too) goes.
    static QString ExtrageNumarDinSir(const QString& unSir);
    // The user's temporary folder, ending with the separator (the shared procedures' one).
    QString fncGetTempDirectory() const;

    // ---- settings of the accounts (firma_servicii_web), on the main connection ----
    ServiceAccount account(const QString& firma, const QString& clientDen) const;
    ServiceAccount accountOfWarehouse(const QString& magazie) const;
    ServiceAccount firstAccount(const QString& firma) const;

    // ---- Fan Courier, UrgentCurier ----
    // Each reads its account's row first and refuses before any request when it cannot serve
    // (SettingsError). Fan Courier's procedures report failures as exceptions; a deletion the
    // courier refuses is a message and "Eroare la stergere AWB = " + number. Labels are saved to
    // the program's private folder, the earlier file removed first.

    // Uploads one waybill as the older interface's CSV file; the courier's answer unchanged.
    QString fncFanCourierScrieAWB(const QString& pTypeOfService, const QString& pBank, const QString& pIBAN,
                                  const QString& pNrOfEnvelopes, const QString& pNrOfParcels, const QString& pWeight,
                                  const QString& pPaymentOfShipment, const QString& pReimbursement,
                                  const QString& pReimbursementTransportPayment, const QString& pDeclaredValue,
                                  const QString& pContactPerson1, const QString& pObservations, const QString& pContains,
                                  const QString& pRecipientName, const QString& pContactPerson2, const QString& pPhone,
                                  const QString& pFax, const QString& pEmail, const QString& pCounty, const QString& pTown,
                                  const QString& pStreet, const QString& pNumber, const QString& pPostalCode,
                                  const QString& pBlockBuilding, const QString& pEntrance, const QString& pFloor,
                                  const QString& pFlat, const QString& pHeightOfPacket, const QString& pWidthOfPacket,
                                  const QString& pLenghtOfPacket, const QString& pClientDen);
    // Logs in to the JSON interface: vTokenFanCourier is emptied, then holds the new token.
    QString GetTokenFanCourierApi(const QString& pUserName, const QString& pUserPass);
    // Creates a waybill through the JSON interface with the body o_awb_fan_v2_genereaza builds;
    // the courier's JSON answer unchanged, whatever its status.
    QString fncFanCourierScrieAWBApi(const QString& pClientDen, const QString& pTipServiciu, const QString& pBanca,
                                     const QString& pIBAN, const QString& pPlataExpeditie, const QString& pPlataRambursLa,
                                     const QString& pObservatii, const QString& pContinut, const QString& pNumeDestinatar,
                                     const QString& pPersoanaContact, const QString& pTelefon, const QString& pEmail,
                                     const QString& pJudet, const QString& pLocalitatea, const QString& pStrada, const QString& pNr,
                                     const QString& pCodPostal, const QString& pRestituire, const QString& pCentruCost,
                                     const QString& pOptiuni, int pNrPlicuri, int pNrColete, const fl::Decimal& pGreutate,
                                     const fl::Decimal& pCod, const fl::Decimal& pValoareDeclarata,
                                     const fl::Decimal& pInaltimePachet, const fl::Decimal& pLatimePachet,
                                     const fl::Decimal& pLungimePachet);
    // The label as "awb.pdf"; its path.
    QString fncFanCourierPrintAWBApi(const QString& pNrAWB, const QString& pClientDen, const QString& pPageFormat);
    QString fncFanCourierPrintAWB(const QString& pNrAWB, const QString& pClientDen);
    // "OK" once deleted at the courier and cleared from the document lines and the awb table.
    QString fncFanCourierStergeAWB(const QString& pNrAWB, const QString& pClientDen);
    QString fncFanCourierStergeAWBApi(const QString& pNrAWB, const QString& pClientDen);

    // UrgentCurier: a new waybill, its awb row and its number in `awb` (emptied first); failures
    // throw "Mesaj eroare de la UrgentCurier la generare AWB=" + the reason.
    void awbUrgentCurier_ins(const QString& clientDen, const QString& partener, const QString& judet, const QString& localitate,
                             const QString& strada, const QString& nrStrada, const QString& adresa, const QString& persoanaContact,
                             const QString& persoanaContactTel, const QString& persoanaContactEmail, int nrColete, int nrPlicuri,
                             int greutateTotala, const fl::Decimal& valoareDeclarata, const fl::Decimal& valoareRamburs,
                             int cinePlateste, bool seLivreazaSambata, const QString& obs, const QString& continutPachet,
                             const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc, QString& awb);
    // Saves the label as "awb_urgent.pdf" and opens it; a failure is a message.
    void awbUrgentCurier_print(const QString& clientDen, const QString& awb);
    // Deletes the waybill at the courier and clears it here; a refusal or failure is a message.
    void awbUrgentCurier_del(const QString& clientDen, const QString& awb);

    // ---- DPD, NemoExpres ----
    // DPD (account firma "DPD", client_den = clientDen). Out arguments are emptied on entry;
    // no text these procedures produce holds the account's password.
    // The shipment: the checks raise InputError before anything is read; an HTTP failure or an
    // answer neither "error" nor "id" raises; the rest is reported in status/errLog/awb.
    void awbDPD_ins(const QString& clientDen, const QString& name1, const QString& name2, const QString& street,
                    const QString& city, const QString& country, const QString& pcode, const QString& email,
                    const QString& phone, const QString& remark, const QString& weight, const QString& num_of_parcel,
                    const QString& parcel_type, const QString& cod_amount, const QString& cod_purpose,
                    const QString& hins_amount, const QString& hins_currency, const QString& hins_content,
                    const QString& service_id, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                    QString& status, QString& errLog, QString& awb);
    void awbDPD_del(const QString& clientDen, const QString& nrColet, QString& status, QString& errLog);
    void awbDPD_dataSend(const QString& clientDen, QString& status, QString& errLog, QString& mesajNrColeteTransferate);
    // The pick-up: every failure goes to a box of its own (message()) and the call returns.
    void awbDPD_ins_aducere(const QString& clientDen, const QString& partener, const QString& pcode, const QString& country,
                            const QString& city, const QString& street, const QString& phone, const QString& email,
                            const QString& info1, const QString& info2, const QString& rname, const QString& rpcode,
                            const QString& rcity, const QString& rstreet, const QDate& dataDoc, const QString& tipDoc,
                            const QString& nrDoc, QString& awb);
    // The label, saved as eticheteColetDPD<nrColet>.pdf in the private PDF folder and opened.
    void awbDPD_print_colet(const QString& clientDen, const QString& nrColet);

    // NemoExpres (account firma "NemoExpres"; user_pass is the API key). Failures raise.
    void awbNemoExpres_ins(const QString& clientDen, const QString& recipient, const QString& contact_person, int postal_code,
                           const QString& address, const QString& phone, const QString& email, const QString& service_type,
                           int envelope_nr, int package_nr, int pallet_nr, int weight, int volume, const QString& payer,
                           const QString& cash_on_delivery_type, double cash_on_delivery, const QString& bank,
                           const QString& iban, double declared_value, const QString& content,
                           const QString& special_conditions, const QString& observations, const QString& extra_1,
                           const QString& extra_2, QString& awb);
    // Hands the label's address (without the key) to the desktop's opener.
    void awbNemoExpres_print(const QString& clientDen, const QString& awb);
    void awbNemoExpres_del(const QString& clientDen, const QString& awb, QString& awb_status);
    void awbNemoExpres_status(const QString& clientDen, const QString& awb, QString& awb_status, QString& awb_status_date);

    // ---- Memex, the tax authority's list, postal codes ----
    // Memex (memex/MemexShipments.cpp), on the row "Memex"/"Vanzari": the shipment's package number
    // into vPackageNoMemex (emptied first) and shown as "AWB: <n>"; every failure raised. The
    // arguments are checked before anything is sent or logged. The result is empty.
    QString CreateShipment(const QString& pServiceId, const QString& pShipToName, const QString& pShipToAddress,
                           const QString& pShipToCity, const QString& pShipToPostCode, const QString& pShipToCountryCode,
                           const QString& pShipToPerson, const QString& pShipToContact, const QString& pShipToEmail,
                           const QString& pShipFromName, const QString& pShipFromAddress, const QString& pShipFromCity,
                           const QString& pShipFromPostCode, const QString& pShipFromCountryCode, const QString& pShipFromPerson,
                           const QString& pShipFromContact, const QString& pShipFromEmail, const QString& pParcelWeight,
                           const QString& pParcelD, const QString& pParcelW, const QString& pParcelS, const QString& pNrParcels,
                           const QString& pAmount, const QString& pInsuranceAmount, const QString& pContentDescription);
    // The package's labels as PDF files awb_memex0.pdf, awb_memex1.pdf, ... in the private folder,
    // each opened; what goes wrong is shown in a box. The result is empty.
    QString awbMemex_print(const QString& clientDen, const QString& awb);
    // The Memex client's hooks: a row of log_soap_memex, committed at once, for the request before
    // it is sent ("Request", the password as "*****"; a failure stops the call) and for any HTTP
    // answer ("Response").
    void HTTPRIO1_MemexBeforeExecute(const QString& MethodName, const QByteArray& SOAPRequest);
    void HTTPRIO1_MemexAfterExecute(const QString& MethodName, const QByteArray& SOAPResponse);
    // The tax authority's VAT-payer service about every code of the list on dataInterogare
    // (AnafListQuery). ok true, errMsg "fara mesaj" and the answer in raspuns_Anaf; else ok false,
    // errMsg the error's text, and the error raised.
    void get_by_cif_anaf(const QStringList& cifList, const QDate& dataInterogare, bool& ok, QString& errMsg, QString& raspuns_Anaf);
    // Postal codes from the public company-data service (PostalCodeLookup) into dxMemDataCodPostal,
    // emptied first: by street (description), locality and county. Throws on failure, the table
    // left empty.
    void openapi_cauta_cod_postal(const QString& judet, const QString& localitate, const QString& strada);
    // The rows of the last postal-code lookup (PostalCodeTable.h), made on first use; it is also the
    // table model a caller's grid shows (dsouMemDataCodPostal).
    class PostalCodeTable& dxMemDataCodPostal();
    class PostalCodeTable& dsouMemDataCodPostal();

    // ---- the logistics partner over SFTP ----
    // The document's delivery order to the partner's inbox, the document flagged as sent to it.
    void trimite_XML_comanda_livrare_DSV(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
    // The partner's outbox stored and archived, its despatch advices applied; then a box that
    // starts "Mesaje Preluate!" and says what was taken, left and applied.
    void preluare_mesaje_DSV();
    // The server-key event: accepts only a key the known-hosts files hold for the host and port.
    void ScSSHClient1ServerKeyValidate(const fl::SftpServerKey& key, bool& accept);
    // The directory-list event of a fetch: one listed outbox entry, taken or left with its reason.
    void ScSFTPClient1DirectoryList(DsvExchange& exchange, fl::SftpClient& client, const fl::SftpEntry& entry,
                                    DsvExchange::Fetched& result);
    // How both procedures make their SFTP clients (tests wrap the real one); empty: the real one.
    static void setDsvSftpClientFactory(SftpClientFactory factory);

private:
    TdmQuv& m_dm;
    MessageSink m_sink;
};

// The one instance once made (TfrmProc::instance()); null before.
inline TfrmProc* frmProc = nullptr;

} // namespace fl::couriers
