#pragma once
// Client of the suite's accounting-forms service: document/literal SOAP 1.1 in the namespace
// "http://formulare.contab.quv/", no action. Its fault `Exception` carries a `message`, which
// fl::SoapFault hands on as its text.
#include "platform/data/net/Soap.h"
#include "session/Session.h"

#include <QByteArray>
#include <QString>

namespace fl {

class QuvContabFormulareWebService {
public:
    static inline const QString kNamespace = QStringLiteral("http://formulare.contab.quv/");
    static inline const QString kPath = QStringLiteral("/QuvContabFormulare/QuvContabFormulareWebService?wsdl");

    QuvContabFormulareWebService() : m_client(kNamespace) {}
    fl::SoapClient& client() { return m_client; }

    QString hello(const QString& name_);
    // The short balance sheet of a year and period, as the file's bytes.
    QByteArray bilantScurt(const QString& user, const QString& pass, const QString& dataBase, int an, const QString& perioada);

    // The setting services/contab_formulare_url, by default the report host on port 8080.
    static QUrl address(const fl::ReportAccess& access);

private:
    fl::SoapClient m_client;
};

// Asks the service for the short balance sheet with the report service's login and writes it to
// pNumeFisier (whole, or not at all: an existing file stays as it was on any failure). Throws
// fl::SoapFault / fl::NetError with the service's text, fl::FileError when the file cannot be written.
bool fisierBilantScurt(QuvContabFormulareWebService& service, const fl::ReportAccess& access, int pAn, const QString& pPerioada,
                       const QString& pNumeFisier);

} // namespace fl
