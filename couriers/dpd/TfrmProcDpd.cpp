// TfrmProc's DPD procedures: arguments, settings row and the ways of reporting; the requests,
// answers and rows are DpdClient's.
#include "couriers/TfrmProc.h"
#include "couriers/dpd/DpdClient.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/files/PrivateFiles.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"

#include <QDir>

namespace fl::couriers {

namespace {
const QString kDpd = QStringLiteral("DPD");
}

void TfrmProc::awbDPD_ins(const QString& clientDen, const QString& name1, const QString& name2, const QString& street,
                          const QString& city, const QString& country, const QString& pcode, const QString& email,
                          const QString& phone, const QString& remark, const QString& weight, const QString& num_of_parcel,
                          const QString& parcel_type, const QString& cod_amount, const QString& cod_purpose,
                          const QString& hins_amount, const QString& hins_currency, const QString& hins_content,
                          const QString& service_id, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                          QString& status, QString& errLog, QString& awb) {
    status.clear();
    errLog.clear();
    awb.clear();
    DpdShipmentArgs a{clientDen,     name1,       name2,       street,        city,          country,      pcode,
                      email,         phone,       remark,      weight,        num_of_parcel, parcel_type,  cod_amount,
                      cod_purpose,   hins_amount, hins_currency, hins_content, service_id,   dataDoc,      tipDoc,
                      nrDoc};
    DpdClient::checkShipment(a);
    status = QStringLiteral("error");
    DpdClient client(account(kDpd, clientDen), m_dm.pgConn, timeouts());
    const DpdOutcome out = client.createShipment(a);
    status = out.status;
    errLog = out.errLog;
    awb = out.value;
}

void TfrmProc::awbDPD_del(const QString& clientDen, const QString& nrColet, QString& status, QString& errLog) {
    status.clear();
    errLog.clear();
    DpdClient client(account(kDpd, clientDen), m_dm.pgConn, timeouts());
    const DpdOutcome out = client.cancelShipment(nrColet);
    status = out.status;
    errLog = out.errLog;
}

void TfrmProc::awbDPD_dataSend(const QString& clientDen, QString& status, QString& errLog, QString& mesajNrColeteTransferate) {
    status.clear();
    errLog.clear();
    mesajNrColeteTransferate.clear();
    DpdClient client(account(kDpd, clientDen), m_dm.pgConn, timeouts());
    const DpdOutcome out = client.sendData();
    status = out.status;
    errLog = out.errLog;
    mesajNrColeteTransferate = out.value;
}

void TfrmProc::awbDPD_ins_aducere(const QString& clientDen, const QString& partener, const QString& pcode,
                                  const QString& country, const QString& city, const QString& street, const QString& phone,
                                  const QString& email, const QString& info1, const QString& info2, const QString& rname,
                                  const QString& rpcode, const QString& rcity, const QString& rstreet, const QDate& dataDoc,
                                  const QString& tipDoc, const QString& nrDoc, QString& awb) {
    awb.clear();
    const DpdPickupArgs a{clientDen, partener, pcode, country, city,  street,  phone,   email, info1,
                          info2,     rname,    rpcode, rcity,  rstreet, dataDoc, tipDoc, nrDoc};
    try {
        DpdClient client(account(kDpd, clientDen), m_dm.pgConn, timeouts());
        client.orderPickup(a, awb);
    } catch (const OperatorError& e) {
        message(e.message());
    }
}

void TfrmProc::awbDPD_print_colet(const QString& clientDen, const QString& nrColet) {
    DpdClient::checkParcelNumbers(nrColet);
    DpdClient client(account(kDpd, clientDen), m_dm.pgConn, timeouts());
    const QByteArray pdf = client.label(nrColet);
    const QString path = QDir(privateFolder(Settings::text(QStringLiteral("report/pdf_folder"), QString())))
                             .filePath(QStringLiteral("eticheteColetDPD") + nrColet + QStringLiteral(".pdf"));
    writeWholeFile(path, pdf);
    if (shellExecute(QStringLiteral("open"), path) <= 32)
        throw FileError(QStringLiteral("Eticheta DPD a fost salvata in %1, dar nu a putut fi deschisa.").arg(path));
}

} // namespace fl::couriers
