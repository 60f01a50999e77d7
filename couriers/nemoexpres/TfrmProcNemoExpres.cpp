// TfrmProc's NemoExpres procedures: arguments, settings row and the label's opening; the
// requests and answers are NemoExpresClient's.
#include "couriers/TfrmProc.h"
#include "couriers/nemoexpres/NemoExpresClient.h"
#include "platform/data/files/DesktopShell.h"

namespace fl::couriers {

namespace {
// The service name that every procedure below passes to account(), together with the client's
// name.
const QString kNemo = QStringLiteral("NemoExpres");
}

void TfrmProc::awbNemoExpres_ins(const QString& clientDen, const QString& recipient, const QString& contact_person,
                                 int postal_code, const QString& address, const QString& phone, const QString& email,
                                 const QString& service_type, int envelope_nr, int package_nr, int pallet_nr, int weight,
                                 int volume, const QString& payer, const QString& cash_on_delivery_type,
                                 double cash_on_delivery, const QString& bank, const QString& iban, double declared_value,
                                 const QString& content, const QString& special_conditions, const QString& observations,
                                 const QString& extra_1, const QString& extra_2, QString& awb) {
    // Cleared first, so a failing creation leaves awb empty instead of holding an earlier number.
    awb.clear();
    // Positional aggregate initialisation: this order must follow NemoExpresWaybill's members
    // exactly. If either order changed, neighbouring members of the same type, such as weight and
    // volume, would swap without a compile error.
    const NemoExpresWaybill w{recipient,  contact_person, postal_code,  address,      phone,
                              email,      service_type,   envelope_nr,  package_nr,   pallet_nr,
                              weight,     volume,         payer,        cash_on_delivery_type,
                              cash_on_delivery, bank,     iban,         declared_value, content,
                              special_conditions, observations, extra_1, extra_2};
    NemoExpresClient client(account(kNemo, clientDen), timeouts());
    awb = client.createWaybill(w);
}

void TfrmProc::awbNemoExpres_print(const QString& clientDen, const QString& awb) {
    const NemoExpresClient client(account(kNemo, clientDen), timeouts());
    // The label address is opened through the desktop shell, and a result of 32 or less is taken
    // as failure. No request is sent from here.
    if (shellOpenAddress(client.labelAddress(awb)) <= 32)
        throw OperatorError(QStringLiteral("Eticheta NemoExpres nu a putut fi deschisa."));
}

void TfrmProc::awbNemoExpres_del(const QString& clientDen, const QString& awb, QString& awb_status) {
    // As in the insert, the output is cleared before the call that may throw.
    awb_status.clear();
    NemoExpresClient client(account(kNemo, clientDen), timeouts());
    awb_status = client.deleteWaybill(awb);
}

void TfrmProc::awbNemoExpres_status(const QString& clientDen, const QString& awb, QString& awb_status,
                                    QString& awb_status_date) {
    // Both outputs are cleared here because waybillStatus writes them only when the answer passes
    // its checks.
    awb_status.clear();
    awb_status_date.clear();
    NemoExpresClient client(account(kNemo, clientDen), timeouts());
    client.waybillStatus(awb, awb_status, awb_status_date);
}

} // namespace fl::couriers
