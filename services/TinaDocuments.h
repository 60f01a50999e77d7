#pragma once
// Sends the suite's receipts and payments that settle invoices entered by the cash-management
// system (Tina) to Tina's import service, logs each answer in `doc_web_service` and the traffic
// through o_genereaza_log_tina. Widget-free: the caller shows what it returns.
#include "TinaImport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fl {

class Connection;

class TinaDocumentSender {
public:
    explicit TinaDocumentSender(Connection& connection);

    // Sends a saved financial document. Empty when it was accepted or had nothing to send,
    // otherwise the text of what went wrong (the service's own, or ours). Database errors throw.
    QString docFinUpdInsTina(const QDate& data_doc, const QString& tip_doc, const QString& nr_doc);
    // The two workers, on the document docFinUpdInsTina read last.
    QString fncIncasare();
    QString fncPlati();

    // Its own client: the traffic hooks look at this client's address.
    QUV_TINA_ImportPortType& HTTPRIO1() { return m_client; }

    QDate lclDataDoc;
    QString lclTipDoc;
    QString lclNrDoc;
    QString sw_semn;

    // One settled invoice (dsDocFin's columns).
    struct Settlement {
        QString nr_doc_com;
        QDate data_doc_com;
        QDate data_scadenta;
        Decimal val_mon;
        QString moneda;
        QString tip_doc_com;
        QString doc_id_ext;
    };

private:
    struct Document {
        QString doc_type;
        QDate doc_date;
        QString currency;
        Decimal value;
        qint64 doc_number = 0;
        QString bank_account_doc_info, explanation, client_type, last_name, pnc, company, address, zip_code, fiscal_code, reg_no,
            bank_account_client_info, operator_;
    };
    struct Settings {
        QString wsdl_address, user_name, passw;
    };

    std::optional<Settings> readSettings();
    QList<Settlement> settlements(bool tinaInvoices);
    QString sendAll(bool receipt);
    QString sendOne(bool receipt, int message, bool split, const QList<Settlement>& rows, const Decimal& value);
    void logAnswer(const QString& metoda, const QString& err);
    void logTraffic(const fl::SoapTraffic& t);
    QString prefixText() const;

    Connection& m_connection;
    QUV_TINA_ImportPortType m_client;
    std::optional<Document> m_doc;
    QList<Settlement> m_docFin;
};

} // namespace fl
