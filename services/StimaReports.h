#pragma once
// The R38 and R39 reports of the StimaSoft service (a .NET SOAP 1.2 service), stored in a work
// table of the main database whose name the caller gives. Widget-free: failures are thrown.
#include "platform/data/net/Soap.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fl {

class Connection;

// The service's three operations; each hands back the answer's bytes (a data set of thousands of
// rows is read once, by its reader, not twice). The namespace is the WSDL namespace itself, the action that namespace
// followed by the operation; `dataEnd` goes out qualified, as the service's schema wants it.
class FGCR_WSSoap {
public:
    static inline const QString kNamespace = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
    FGCR_WSSoap();

    fl::SoapClient& client() { return m_client; }

    QByteArray Get_R38(const QDateTime& dataEnd);
    QByteArray Get_R39(const QDateTime& dataEnd);
    QByteArray GetData();

private:
    fl::SoapClient m_client;
};

class StimaReports {
public:
    explicit StimaReports(Connection& connection);

    // The work table's columns, in order, as the table is created.
    static const QStringList& columns();

    // The service's address from the settings row "StimaSoft R38R39"; throws InputError without it.
    QString serviceAddress();

    // Fetches both reports and replaces the table with their rows (R38's, then R39's). Any failure
    // throws and leaves the table as it was: both answers are read before the table is touched,
    // and the table is replaced in one transaction.
    void StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd);

    // The raw answer of each report call, kept by the client's after-execute hook.
    void HttprioStimaAfterExecute(const QString& methodName, const QByteArray& soapResponse);
    QByteArray XMLDocStimaR38;
    QByteArray XMLDocStimaR39;

    // One answer's rows as COPY cells (a null text is NULL; dataEnd last); throws naming report, row and element.
    static QList<QStringList> FGCR_Stima_Rows(const QByteArray& answer, const QString& report, const QDate& pDataEnd);
    // Appends one answer's rows to a table the caller made (inside the caller's transaction).
    void FGCR_Stima_UmplereTabelaTemp(const QByteArray& answer, const QString& report, const QString& table, const QDate& pDataEnd);

    FGCR_WSSoap HttprioStima;

    // Replaces the table with both reports' rows in one transaction, locked on the name against
    // another session doing the same.
    void replaceTable(const QString& pNumeTabelaTemp, const QList<QStringList>& r38, const QList<QStringList>& r39);

    // The date as the service wants it: local midnight with its offset.
    static QDateTime dataEndOf(const QDate& d);

private:
    void append(const QString& table, const QList<QStringList>& rows);
    Connection& m_connection;
};

} // namespace fl
