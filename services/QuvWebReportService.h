#pragma once
#include "platform/data/net/Soap.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <optional>

namespace fl {

// Client of the suite's report web service: it renders documents, reports and labels and
// answers with the PDF bytes. Document/literal SOAP in the namespace "http://quvWebReport/".
// Every record field is optional and is written only when it was assigned, in the order
// declared here.

// Who asks and for which report: sent with every print.
struct accessClass {
    std::optional<QString> dataBase;
    std::optional<QString> fileType;
    std::optional<QString> password;
    std::optional<QString> reportName;
    std::optional<QString> user;
    fl::SoapElement toSoap(const QString& element) const;
};

struct parametersClass {
    std::optional<QDateTime> dataDoc;
    std::optional<bool> marcheazaListare;
    std::optional<QString> nrDoc;
    std::optional<QString> tipDoc;
    fl::SoapElement toSoap(const QString& element) const;
};

struct parametersClassListaDocCuData {
    std::optional<QDateTime> dataList;
    std::optional<QString> numeLista;
    std::optional<QString> partener;
    fl::SoapElement toSoap(const QString& element) const;
};

struct paramDataList {
    std::optional<double> cursRaportare;
    std::optional<QDateTime> dataIncep;
    std::optional<QDateTime> dataIncepBal;
    std::optional<QDateTime> dataIncepFin;
    std::optional<QDateTime> dataSf;
    std::optional<QDateTime> dataSfBal;
    std::optional<QDateTime> dataSfFin;
    std::optional<QString> monedaRaportare;
    std::optional<QString> titluRaport;
    std::optional<QString> whereClause;
    fl::SoapElement toSoap(const QString& element) const;
};

namespace QuvWebReportService {

inline const QString kNamespace = QStringLiteral("http://quvWebReport/");
inline const QString kPath = QStringLiteral("/JavaReportService/QuvWebReportService?WSDL");

// A calendar date as the service's date-time: midnight UTC, or noon UTC so that no time zone
// moves it to another day.
QDateTime midnight(const QDate& d);
QDateTime noon(const QDate& d);
// The XML form of a date-time: 2024-05-17T12:00:00.000Z
QString xmlDateTime(const QDateTime& dt);

} // namespace QuvWebReportService

// The service's ten operations. Faults come back as fl::SoapFault carrying the service's
// message, transport failures and time-outs as fl::NetError. The address and time-outs are
// kept between calls.
class QuvWebReport {
public:
    QuvWebReport() : m_client(QuvWebReportService::kNamespace) {}

    fl::SoapClient& client() { return m_client; }
    const fl::SoapClient& client() const { return m_client; }

    QByteArray printDocFaraTip(const accessClass& accessPoint, const parametersClass& parameters);
    QByteArray printConfInstPlata(const accessClass& accessPoint, const parametersClassListaDocCuData& paramsCall);
    QByteArray printDoc(const accessClass& accessPoint, const parametersClass& paramsCall);
    QByteArray printFoaieParcurs(const accessClass& accessPoint, const parametersClass& parameters);
    QByteArray printRaportUnParam(const accessClass& accessPoint, const parametersClass& parameters);
    QByteArray printRaportDoiParam(const accessClass& accessPoint, const QString& pTitluRaport, const QString& pWhere);
    QByteArray printRaportDataList(const accessClass& accessPoint, const paramDataList& paramDataList);
    QByteArray printRaportDataListOLD(const accessClass& accessPoint, const paramDataList& paramDataList);
    QByteArray printSalRaportFaraParam(const accessClass& accessPoint);
    QString version();

private:
    QByteArray bytesOf(const QString& operation, const QList<fl::SoapElement>& parts);
    fl::SoapClient m_client;
};

} // namespace fl
