#pragma once
// Clients of the trade registry's services, offered to the rest of the suite: the registry's own
// query service (document/literal, its namespace and address from the caller) and two small
// RPC/encoded lookups that answer one value for a fiscal code. Records are values: an optional
// member (written only once set) is a std::optional, an array a std::vector whose nil items are
// kept as empty records.
#include "platform/data/net/Soap.h"

#include <QString>
#include <optional>
#include <vector>

namespace fl::onrc {

using Text = std::optional<QString>;

struct currencyValue {
    Text currencyCode;
    Decimal value;
};

struct personBrief {
    Text name, birthDate, birthPlace, city;
};

struct companyBrief {
    Text recomId, name, county, country, city, fiscalCode, registrationNumber, registrationDate, legalForm, dateOfLastUpdate,
        status;
    std::vector<companyBrief> matchedCompany;  // at most one: a record cannot hold itself
    std::optional<personBrief> matchedPerson;
    Text matchedOldName;
};

struct searchResults {
    int totalPageCount = 0, totalResultCount = 0, pageNumber = 0, pageSize = 0;
    std::vector<companyBrief> results;
};

struct companyActivity {
    Text activityCode;
    int activityPriority = 0;
};

struct address {
    Text street, city, county, sector, country, zipCode, additionalInfo;
};

struct office {
    Text name;
    std::optional<onrc::address> address;
    Text proof, validityDuration;
};

struct annualBalanceReport {
    int year = 0;
    std::optional<currencyValue> turnover;
    int numberOfEmployees = 0;
    std::optional<currencyValue> grossProfit;
};

struct person {
    Text name, birthDate;
    std::optional<onrc::address> birthPlace;
    Text citizenship;
    std::optional<onrc::address> address;
};

struct administratorPerson : person {
    Text role, abilities, mandateInstatementDate, mandateExpirationDate;
    int mandateDuration = 0;
};

struct associatePerson : person {
    std::optional<currencyValue> contributionToCapital;
    double percentageShareInBenefitsAndLosses = 0;
    int numberOfShares = 0;
};

struct associateGroup {
    int totalNumber = 0;
    std::optional<currencyValue> totalContributionToCapital;
    double totalPercentageShareInBenefitsAndLosses = 0;
    Text legalForm;
    qint64 totalNumberOfShares = 0;
};

struct recomInfoItemPrice {
    Text itemName;
    int itemCount = 0;
    std::optional<currencyValue> unitPrice, total;
};

struct recomPrice {
    std::vector<recomInfoItemPrice> itemPriceList;
    std::optional<currencyValue> total, accountBalance;
};

struct dataRequest {
    bool requestShortInfo = false;
    bool requestExtenedInfo = false;  // spelt as the service spells it
};

struct administratorCompany;
struct associateCompany;

struct company {
    Text recomId, name;
    std::vector<QString> oldNames;
    std::optional<office> registeredOffice;
    std::optional<onrc::address> address;
    Text legalForm, fiscalCode, registrationNumber, registrationDate, companyAge, status, warningSignals;
    std::vector<companyActivity> primaryActivities, secondaryActivities;
    Text dateOfLastUpdate;
    std::optional<currencyValue> subscribedCapital, paidUpCapital, foreignCapitalRON, foreignCapitalUSD;
    qint64 numberOfSharesOrSocialParts = 0;
    std::optional<currencyValue> valueOfOneShareOrSocialPart;
    std::vector<administratorPerson> administratorPersonList;
    std::vector<administratorCompany> administratorCompanyList;
    std::vector<associatePerson> associatePersonList;
    std::vector<associateCompany> associateCompanyList;
    std::vector<associateGroup> associateGroupList;
    std::vector<company> branchList;
    std::vector<office> secondaryOfficeList;
    std::vector<annualBalanceReport> annualBalanceReportList;
    std::optional<onrc::recomPrice> recomPrice;
};

struct associateCompany : company {
    std::optional<currencyValue> contributionToCapital;
    double percentageShareInBenefitsAndLosses = 0;
};

struct administratorCompany : company {
    std::optional<person> representative;
    Text role, abilities, mandateInstatementDate, mandateExpirationDate;
    int mandateDuration = 0;
};

// The service's faults, thrown by the operations.
class InvalidInputException : public SoapFault {
public:
    explicit InvalidInputException(const SoapFault& f) : SoapFault(f) {}
};
class ProcessingErrorException : public SoapFault {
public:
    explicit ProcessingErrorException(const SoapFault& f) : SoapFault(f) {}
};
class LoginFailedException : public SoapFault {
public:
    explicit LoginFailedException(const SoapFault& f) : SoapFault(f) {}
};
class InsufficientFundsException : public SoapFault {
public:
    InsufficientFundsException(const SoapFault& f, std::optional<onrc::recomPrice> price)
        : SoapFault(f), recomPrice(std::move(price)) {}
    std::optional<onrc::recomPrice> recomPrice;  // nil when the service sent none
};

// The registry's query service. Every operation ends with the account's username and password.
class QueryService {
public:
    explicit QueryService(const QString& targetNamespace) : m_client(targetNamespace) {}
    fl::SoapClient& client() { return m_client; }

    searchResults searchCompaniesByName(const QString& name_, const QString& matchingRule, const QString& county, int pageNumber,
                                        const QString& username, const QString& password);
    QString getServiceVersion(const QString& username, const QString& password);
    onrc::recomPrice getDataPrice(const QString& recomCompanyId, const onrc::dataRequest& dataRequest, const QString& username,
                                  const QString& password);
    void switchDataSource(const QString& username, const QString& password);
    searchResults searchCompaniesByAdministratorPersonName(const QString& name_, const QString& matchingRule, const QString& birthDate,
                                                           const QString& county, int pageNumber, const QString& username,
                                                           const QString& password);
    searchResults searchCompaniesByAdministratorCompanyName(const QString& name_, const QString& matchingRule, const QString& county,
                                                            int pageNumber, const QString& username, const QString& password);
    QString getDataSourceNameList(const QString& username, const QString& password);
    onrc::company getData(const QString& recomCompanyId, const onrc::dataRequest& dataRequest, const QString& username,
                          const QString& password);
    searchResults searchCompaniesByFiscalCode(const QString& fiscalCode, const QString& username, const QString& password);
    QString getCurrentDataSourceName(const QString& username, const QString& password);
    searchResults searchCompaniesByAssociatePersonName(const QString& name_, const QString& matchingRule, const QString& birthDate,
                                                       const QString& county, int pageNumber, const QString& username,
                                                       const QString& password);
    searchResults searchCompaniesByAssociateCompanyName(const QString& name_, const QString& matchingRule, const QString& county,
                                                        int pageNumber, const QString& username, const QString& password);
    searchResults searchCompaniesByRegistrationNumber(const QString& registrationNumber, const QString& username,
                                                      const QString& password);
    searchResults searchCompaniesByOldName(const QString& oldName, const QString& matchingRule, const QString& county, int pageNumber,
                                           const QString& username, const QString& password);

    // The records as read from an answer (public for the callers that hold raw answers).
    static searchResults readSearchResults(const fl::SoapElement& e);
    static onrc::company readCompany(const fl::SoapElement& e);
    static onrc::recomPrice readRecomPrice(const fl::SoapElement& e);

private:
    fl::SoapElement call(const QString& operation, QList<fl::SoapElement> parts, const QString& username, const QString& password);
    fl::SoapClient m_client;
};

// The lookup "WsQUV_ONRC": RPC/encoded in "http://serv/".
class WsQUV_ONRC {
public:
    WsQUV_ONRC();
    fl::SoapClient& client() { return m_client; }
    QString getCuiInfo(const QString& cuiFirma, const QString& user, const QString& pass);

private:
    fl::SoapClient m_client;
};

// The lookup "NewWebService": RPC/encoded in "http://service/", seven single values.
class NewWebService {
public:
    NewWebService();
    fl::SoapClient& client() { return m_client; }
    QString getLocalitate(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getAn(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getCodJudet(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getDenumireJudet(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getFormaJuridica(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getNumarInmatriculare(const QString& cuiFirma, const QString& user, const QString& pass);
    QString getNumeFirma(const QString& cuiFirma, const QString& user, const QString& pass);

private:
    QString lookup(const QString& operation, const QString& cuiFirma, const QString& user, const QString& pass);
    fl::SoapClient m_client;
};

} // namespace fl::onrc
