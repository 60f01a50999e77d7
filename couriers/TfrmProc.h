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


    // ---- Memex, the tax authority's list, postal codes ----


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
