#pragma once
// The public company-data service: one XML document per fiscal code at
// "/api/companies/<code>.xml", and what the partner windows take from it.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace fl {
class Connection;
}

namespace fl::partners {

class CompanyData {
public:
    struct Settings {
        QString baseUrl;           // scheme and host
        int timeoutMs = 30000;     // each request
        int intervalMs = 1000;     // least time between two request starts (the batch check)
    };

    // One document's values: a missing node, or one marked nil, is nullopt.
    struct Document {
        std::optional<QString> cif, address, city, name, phone, registrationId, authorizationNumber, state, zip;
        std::optional<QString> vatText;
        std::optional<bool> vat() const;   // nullopt also for a text that is no Boolean
    };

    struct Answer {
        enum Kind { Found, NotFound, Failed } kind = Failed;
        QString reason;     // Failed: why, in a few words for the operator
        Document document;  // Found
    };

    // Fetches one code's document. Codes other than 1 to 10 digits are NotFound without a request.
    static Answer fetch(const Settings& s, const QString& code);
    // Reads a document; nullopt when the bytes are no XML or an HTML page.
    static std::optional<Document> parse(const QByteArray& xml);
    // The platform's text-to-Boolean rule: true/false in any case, or a whole number (0 false).
    static std::optional<bool> toBool(const QString& text);
    static bool codeIsSendable(const QString& code);

    static QString notFoundText(const QString& code) { return QStringLiteral("CUI %1 negasit!").arg(code); }
    static QString downText() { return QStringLiteral("Serviciul de date firme nu raspunde. Incercati mai tarziu."); }
};

// A trade-register number in the partner's three fields, as the server's o_anaf_reg_com splits it
// (J35/196/1996, J2012000750528); numbers it does not know are split at "/". The date is 1 January
// of the year; a part longer than its column is left out.
struct RegComParts {
    QString jud, nr;
    QDate data;
};
RegComParts splitRegCom(fl::Connection& c, const QString& number);

// Names and addresses without diacritics, as the server's o_anaf_fara_diacritice writes them.
QStringList withoutDiacritics(fl::Connection& c, const QStringList& texts);

} // namespace fl::partners
