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
#include "platform/data/net/Http.h"

#include <QDate>
#include <QObject>
#include <QString>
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


    // ---- the logistics partner over SFTP ----


private:
    TdmQuv& m_dm;
    MessageSink m_sink;
};

// The one instance once made (TfrmProc::instance()); null before.
inline TfrmProc* frmProc = nullptr;

} // namespace fl::couriers
