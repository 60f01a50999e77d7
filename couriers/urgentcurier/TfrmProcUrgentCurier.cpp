// UrgentCurier's procedures of the holder: a waybill created, its label opened, its deletion.
#include "IntegrationService.h"
#include "couriers/TfrmProc.h"
#include "couriers/Waybills.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/net/SecretMask.h"
#include "session/TdmQuv.h"

#include <QSqlQuery>
#include <memory>

namespace fl::couriers {

using namespace urgentcurier;

namespace {

// The courier's name, used both to look up the account and as the firma_curier value of the saved
// waybill row.
const QString kFirm = QStringLiteral("UrgentCurier");

// One call's client: the account's address, the couriers' time-outs, and the last answer kept to
// name an HTML page that came instead of SOAP.
struct Service {
    IntegrationServiceSoap soap;
    // The observer captures this shared buffer instead of this, so it writes to the same bytes
    // wherever the Service object lives; an empty buffer means no answer has arrived yet.
    std::shared_ptr<QByteArray> lastAnswer = std::make_shared<QByteArray>();
    // Strings masked out of every reported reason: the account password from the start, then the
    // token once login has it.
    QStringList secrets;

    explicit Service(const ServiceAccount& a) : soap(a.url(), TfrmProc::timeouts()), secrets{a.user_pass} {
        soap.client().setObserver([answer = lastAnswer](const SoapTraffic& t) {
            // Only answers are kept, each one replacing the last, so after a failure the buffer
            // holds the latest response body.
            if (!t.request) *answer = t.bytes;
        });
    }

    QString login(const ServiceAccount& a) {
        const QString token = soap.LoginUser(a.user_name, a.user_pass);
        if (token.isEmpty()) throw NetError(QStringLiteral("UrgentCurier nu a trimis tokenul de acces la autentificare."));
        // The token joins the secrets before any operation uses it, so no later failure text can
        // show it unmasked.
        secrets << token;
        return token;
    }

    // The reason of a failure as the operator reads it: no secret, a page that is not SOAP by
    // its title.
    QString reason(const OperatorError& e) const {
        QString text = e.message();
        const auto* net = dynamic_cast<const NetError*>(&e);
        // The raw answer is added only for a NetError that is not a SoapFault, carried a nonzero
        // HTTP status and left an answer behind; otherwise the message stays as it is.
        if (net && !dynamic_cast<const SoapFault*>(&e) && net->httpStatus() != 0 && !lastAnswer->isEmpty())
            text += QStringLiteral(" Raspuns: ") + shownAnswer(*lastAnswer, secrets);
        return maskSecrets(text, secrets);
    }
};

SoapValue text(const QString& v) { return SoapValue::text(v); }

} // namespace

void TfrmProc::awbUrgentCurier_ins(const QString& clientDen, const QString& partener, const QString& judet, const QString& localitate,
                                   const QString& strada, const QString& nrStrada, const QString& adresa, const QString& persoanaContact,
                                   const QString& persoanaContactTel, const QString& persoanaContactEmail, int nrColete, int nrPlicuri,
                                   int greutateTotala, const Decimal& valoareDeclarata, const Decimal& valoareRamburs, int cinePlateste,
                                   bool seLivreazaSambata, const QString& obs, const QString& continutPachet, const QDate& dataDoc,
                                   const QString& tipDoc, const QString& nrDoc, QString& awb) {
    // Cleared first so that the caller finds an empty number whenever the waybill was never
    // created.
    awb.clear();
    // Declared outside the try so the catch can tell whether a client exists: when account()
    // throws, it is still null and the plain message is used.
    std::unique_ptr<Service> service;
    try {
        const ServiceAccount a = account(kFirm, clientDen);
        service = std::make_unique<Service>(a);
        const QString token = service->login(a);

        SoapValue recipient;
        // Address puts the street and number before the free address: strada "Lalelelor", nrStrada
        // "5" and adresa "bl. A" give "strada Lalelelor, nr.5, bl. A".
        recipient.set(QStringLiteral("Name"), text(partener))
            .set(QStringLiteral("CountyName"), text(judet))
            .set(QStringLiteral("LocalityName"), text(localitate))
            .set(QStringLiteral("StreetName"), text(strada))
            .set(QStringLiteral("BuildingNumber"), text(nrStrada))
            .set(QStringLiteral("Address"), text(QStringLiteral("strada ") + strada + QStringLiteral(", nr.") + nrStrada +
                                                 QStringLiteral(", ") + adresa))
            .set(QStringLiteral("ContactPerson"), text(persoanaContact))
            .set(QStringLiteral("PhoneNumber"), text(persoanaContactTel))
            .set(QStringLiteral("Email"), text(persoanaContactEmail));
        SoapValue waybill;
        // The sender is given only by location id 0; the bank repayment is zero, the other
        // repayment empty and the validation date a null QDateTime.
        waybill.set(QStringLiteral("Sender"), SoapValue::record().set(QStringLiteral("LocationId"), SoapValue::integer(0)))
            .set(QStringLiteral("Recipient"), recipient)
            .set(QStringLiteral("Parcels"), SoapValue::integer(nrColete))
            .set(QStringLiteral("Envelopes"), SoapValue::integer(nrPlicuri))
            .set(QStringLiteral("TotalWeight"), SoapValue::integer(greutateTotala))
            .set(QStringLiteral("DeclaredValue"), SoapValue::decimal(valoareDeclarata))
            .set(QStringLiteral("CashRepayment"), SoapValue::decimal(valoareRamburs))
            .set(QStringLiteral("BankRepayment"), SoapValue::decimal(Decimal::fromInt(0)))
            .set(QStringLiteral("OtherRepayment"), text(QString()))
            .set(QStringLiteral("PriceTableId"), SoapValue::integer(23800))
            .set(QStringLiteral("ShipmentPayer"), SoapValue::integer(cinePlateste))
            .set(QStringLiteral("SaturdayDelivery"), SoapValue::boolean(seLivreazaSambata))
            .set(QStringLiteral("Observations"), text(obs))
            .set(QStringLiteral("PackageContent"), text(continutPachet))
            .set(QStringLiteral("CustomString"), text(QStringLiteral("1")))
            .set(QStringLiteral("ValidationDate"), SoapValue::dateTime(QDateTime()));
        const QString number = service->soap.NewAwb(token, waybill);
        // A number made only of spaces counts as missing, but the untrimmed value is the one
        // stored and returned.
        if (number.trimmed().isEmpty()) throw NetError(QStringLiteral("UrgentCurier nu a trimis numarul AWB-ului creat."));
        // Set before the insert, so the caller keeps the number of a waybill that exists at the
        // courier even when the insert below throws.
        awb = number;
        try {
            // An invalid document date goes in as a typed null date; the flow is 'trimitere', the
            // type empty, the waybill date today's and the issuing place the client.
            runSql(m_dm.pgConn,
                   QStringLiteral("insert into awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, "
                                  "loc_emitere_awb)\n"
                                  "values (:pawb, :pfirma, :pdata_doc, :ptip_doc, :pnr_doc, :pdata_awb, 'trimitere', '', :ploc)"),
                   {{QStringLiteral("pawb"), number},
                    {QStringLiteral("pfirma"), kFirm},
                    {QStringLiteral("pdata_doc"), dataDoc.isValid() ? QVariant(dataDoc) : QVariant(QMetaType::fromType<QDate>())},
                    {QStringLiteral("ptip_doc"), tipDoc},
                    {QStringLiteral("pnr_doc"), nrDoc},
                    {QStringLiteral("pdata_awb"), QDate::currentDate()},
                    {QStringLiteral("ploc"), clientDen}});
        } catch (const OperatorError& e) {
            // Names the created number; this throw is itself caught by the outer handler, which
            // adds its own prefix.
            throw OperatorError(QStringLiteral("AWB-ul %1 a fost creat la UrgentCurier, dar nu a putut fi scris in baza de date: %2")
                                    .arg(number, e.message()));
        }
    } catch (const OperatorError& e) {
        // Every failure leaves as one OperatorError with this prefix; reason appends the raw
        // answer only for HTTP-level NetErrors and masks the secrets either way.
        throw OperatorError(QStringLiteral("Mesaj eroare de la UrgentCurier la generare AWB=") +
                            (service ? service->reason(e) : e.message()));
    }
}

void TfrmProc::awbUrgentCurier_print(const QString& clientDen, const QString& awb) {
    std::unique_ptr<Service> service;
    try {
        const ServiceAccount a = account(kFirm, clientDen);
        const QString path = freshLabelPath(QStringLiteral("awb_urgent.pdf"));
        service = std::make_unique<Service>(a);
        const QString token = service->login(a);
        saveLabel(path, service->soap.PrintLabels(token, {awb}),
                  QStringLiteral("UrgentCurier nu a trimis eticheta AWB-ului %1 (raspunsul nu este un PDF).").arg(awb));
        const int shown = shellExecute(QStringLiteral("open"), path);
        // The label is already saved, so a shell result of 32 or less is shown with its code
        // instead of being thrown.
        if (shown <= 32)
            message(QStringLiteral("Eticheta AWB-ului %1 a fost salvata in %2, dar nu a putut fi deschisa (cod %3).")
                        .arg(awb, path)
                        .arg(shown));
    } catch (const OperatorError& e) {
        message(service ? service->reason(e) : e.message());
    }
}

void TfrmProc::awbUrgentCurier_del(const QString& clientDen, const QString& awb) {
    std::unique_ptr<Service> service;
    try {
        const ServiceAccount a = account(kFirm, clientDen);
        service = std::make_unique<Service>(a);
        const QString token = service->login(a);
        // DeleteAwb is handed over as a callback, so deleteWaybill decides when the courier call
        // runs around its own database work.
        const bool deleted = deleteWaybill(m_dm.pgConn, kFirm, awb, [&] { return service->soap.DeleteAwb(token, {awb}); });
        // A false result is shown as the courier no longer allowing the deletion, not as an error.
        if (!deleted) message(QStringLiteral("UrgentCurier nu mai permite stergerea AWB=") + awb);
    } catch (const OperatorError& e) {
        message(service ? service->reason(e) : e.message());
    }
}

} // namespace fl::couriers
