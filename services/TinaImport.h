#pragma once
// Client of the cash-management system's import service (Tina): RPC/encoded SOAP 1.1 in the
// namespace "urn:QuvTinaImport", the action being that namespace, "#" and the operation. Records
// keep their members in the service's order; a null date goes out nil, a null text empty.
#include "platform/data/net/Soap.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fl {

struct auth {
    QString username;
    QString password;
};

struct response {
    std::optional<QString> errorCode;
    std::optional<QString> message;
};

struct incDocInfo {
    QString documentId;
    QString docType;
    qint64 docNumber = 0;
    QString docSeries;
    QDate docDate;
    QString currency;
    Decimal value;
    QString bankAccount;
    QString explanations;
    QString comments;
};

struct plDocInfo {
    QString documentId;
    QString docType;
    QString docNumber;
    QDate docDate;
    QString currency;
    Decimal value;
    QString bankAccount;
    QString explanations;
    QString comments;
};

struct clientInfo {
    QString clientType, firstName, lastName, PNC, alias, company, prefix, suffix, address, zipCode, fiscalCode, regNo,
        bankAccount;
};

struct supplierInfo {
    QString alias, company, prefix, suffix, address, zipCode, fiscalCode, regNo, bankAccount;
};

// clInvoice and fnInvoice have the same members.
struct tinaInvoice {
    qint64 tinaId = 0;
    QString number;
    QDate date;
    QDate dueDate;
    Decimal totalValue;
    QString currency;
};
using clInvoice = tinaInvoice;
using fnInvoice = tinaInvoice;

namespace TinaImport {
inline const QString kNamespace = QStringLiteral("urn:QuvTinaImport");
} // namespace TinaImport

// The four operations. Faults come back as fl::SoapFault, transport failures as fl::NetError.
// Sending waits at most 30 s, the answer 120 s.
class QUV_TINA_ImportPortType {
public:
    QUV_TINA_ImportPortType();

    fl::SoapClient& client() { return m_client; }
    const fl::SoapClient& client() const { return m_client; }

    response docIncasareInsert(const auth& a, const incDocInfo& doc, const clientInfo& client, const QList<clInvoice>& invoices);
    response docPlataInsert(const auth& a, const plDocInfo& doc, const supplierInfo& supplier, const QList<fnInvoice>& invoices);
    response docIncasareCancel(const auth& a, const QString& documentId);
    response docPlataCancel(const auth& a, const QString& documentId);

private:
    response call(const QString& operation, const QList<fl::SoapElement>& parts);
    fl::SoapClient m_client;
};

} // namespace fl
