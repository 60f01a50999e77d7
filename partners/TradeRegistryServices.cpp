#include "TradeRegistryServices.h"

namespace fl::onrc {

namespace {

using fl::SoapElement;

Text text(const SoapElement& e, const char* name) { return e.textOf(QString::fromLatin1(name)); }
qint64 integer(const SoapElement& e, const char* name) { return e.textOf(QString::fromLatin1(name)).value_or(QString()).toLongLong(); }
double dbl(const SoapElement& e, const char* name) {
    return fl::xs::toFiniteDouble(e.textOf(QString::fromLatin1(name)).value_or(QString())).value_or(0.0);
}

// Every child of that name; a nil one gives an empty record.
template <class T, class Read>
std::vector<T> list(const SoapElement& e, const char* name, Read read) {
    std::vector<T> out;
    const QString n = QString::fromLatin1(name);
    for (const SoapElement& c : e.children)
        if (c.name == n) out.push_back(c.nil ? T{} : read(c));
    return out;
}

// The child as a record, when present and not nil.
template <class T, class Read>
std::optional<T> opt(const SoapElement& e, const char* name, Read read) {
    const SoapElement* c = e.child(QString::fromLatin1(name));
    if (!c || c->nil) return std::nullopt;
    return read(*c);
}

currencyValue readCurrency(const SoapElement& e) {
    return {text(e, "currencyCode"), Decimal::parse(e.textOf(QStringLiteral("value")).value_or(QString())).value_or(Decimal())};
}

personBrief readPersonBrief(const SoapElement& e) {
    return {text(e, "name"), text(e, "birthDate"), text(e, "birthPlace"), text(e, "city")};
}

companyBrief readCompanyBrief(const SoapElement& e) {
    companyBrief b;
    b.recomId = text(e, "recomId");
    b.name = text(e, "name");
    b.county = text(e, "county");
    b.country = text(e, "country");
    b.city = text(e, "city");
    b.fiscalCode = text(e, "fiscalCode");
    b.registrationNumber = text(e, "registrationNumber");
    b.registrationDate = text(e, "registrationDate");
    b.legalForm = text(e, "legalForm");
    b.dateOfLastUpdate = text(e, "dateOfLastUpdate");
    b.status = text(e, "status");
    if (auto m = opt<companyBrief>(e, "matchedCompany", readCompanyBrief)) b.matchedCompany.push_back(*m);
    b.matchedPerson = opt<personBrief>(e, "matchedPerson", readPersonBrief);
    b.matchedOldName = text(e, "matchedOldName");
    return b;
}

address readAddress(const SoapElement& e) {
    return {text(e, "street"), text(e, "city"), text(e, "county"), text(e, "sector"), text(e, "country"), text(e, "zipCode"),
            text(e, "additionalInfo")};
}

office readOffice(const SoapElement& e) {
    return {text(e, "name"), opt<address>(e, "address", readAddress), text(e, "proof"), text(e, "validityDuration")};
}

void readPerson(const SoapElement& e, person& p) {
    p.name = text(e, "name");
    p.birthDate = text(e, "birthDate");
    p.birthPlace = opt<address>(e, "birthPlace", readAddress);
    p.citizenship = text(e, "citizenship");
    p.address = opt<address>(e, "address", readAddress);
}

person readPlainPerson(const SoapElement& e) {
    person p;
    readPerson(e, p);
    return p;
}

administratorPerson readAdministratorPerson(const SoapElement& e) {
    administratorPerson p;
    readPerson(e, p);
    p.role = text(e, "role");
    p.abilities = text(e, "abilities");
    p.mandateInstatementDate = text(e, "mandateInstatementDate");
    p.mandateExpirationDate = text(e, "mandateExpirationDate");
    p.mandateDuration = int(integer(e, "mandateDuration"));
    return p;
}

associatePerson readAssociatePerson(const SoapElement& e) {
    associatePerson p;
    readPerson(e, p);
    p.contributionToCapital = opt<currencyValue>(e, "contributionToCapital", readCurrency);
    p.percentageShareInBenefitsAndLosses = dbl(e, "percentageShareInBenefitsAndLosses");
    p.numberOfShares = int(integer(e, "numberOfShares"));
    return p;
}

associateGroup readAssociateGroup(const SoapElement& e) {
    return {int(integer(e, "totalNumber")), opt<currencyValue>(e, "totalContributionToCapital", readCurrency),
            dbl(e, "totalPercentageShareInBenefitsAndLosses"), text(e, "legalForm"), integer(e, "totalNumberOfShares")};
}

annualBalanceReport readBalance(const SoapElement& e) {
    return {int(integer(e, "year")), opt<currencyValue>(e, "turnover", readCurrency), int(integer(e, "numberOfEmployees")),
            opt<currencyValue>(e, "grossProfit", readCurrency)};
}

companyActivity readActivity(const SoapElement& e) { return {text(e, "activityCode"), int(integer(e, "activityPriority"))}; }

recomInfoItemPrice readItemPrice(const SoapElement& e) {
    return {text(e, "itemName"), int(integer(e, "itemCount")), opt<currencyValue>(e, "unitPrice", readCurrency),
            opt<currencyValue>(e, "total", readCurrency)};
}

void readCompanyInto(const SoapElement& e, company& c);

administratorCompany readAdministratorCompany(const SoapElement& e) {
    administratorCompany c;
    readCompanyInto(e, c);
    c.representative = opt<person>(e, "representative", readPlainPerson);
    c.role = text(e, "role");
    c.abilities = text(e, "abilities");
    c.mandateInstatementDate = text(e, "mandateInstatementDate");
    c.mandateExpirationDate = text(e, "mandateExpirationDate");
    c.mandateDuration = int(integer(e, "mandateDuration"));
    return c;
}

associateCompany readAssociateCompany(const SoapElement& e) {
    associateCompany c;
    readCompanyInto(e, c);
    c.contributionToCapital = opt<currencyValue>(e, "contributionToCapital", readCurrency);
    c.percentageShareInBenefitsAndLosses = dbl(e, "percentageShareInBenefitsAndLosses");
    return c;
}

void readCompanyInto(const SoapElement& e, company& c) {
    c.recomId = text(e, "recomId");
    c.name = text(e, "name");
    c.oldNames = list<QString>(e, "oldNames", [](const SoapElement& x) { return x.text; });
    c.registeredOffice = opt<office>(e, "registeredOffice", readOffice);
    c.address = opt<address>(e, "address", readAddress);
    c.legalForm = text(e, "legalForm");
    c.fiscalCode = text(e, "fiscalCode");
    c.registrationNumber = text(e, "registrationNumber");
    c.registrationDate = text(e, "registrationDate");
    c.companyAge = text(e, "companyAge");
    c.status = text(e, "status");
    c.warningSignals = text(e, "warningSignals");
    c.primaryActivities = list<companyActivity>(e, "primaryActivities", readActivity);
    c.secondaryActivities = list<companyActivity>(e, "secondaryActivities", readActivity);
    c.dateOfLastUpdate = text(e, "dateOfLastUpdate");
    c.subscribedCapital = opt<currencyValue>(e, "subscribedCapital", readCurrency);
    c.paidUpCapital = opt<currencyValue>(e, "paidUpCapital", readCurrency);
    c.foreignCapitalRON = opt<currencyValue>(e, "foreignCapitalRON", readCurrency);
    c.foreignCapitalUSD = opt<currencyValue>(e, "foreignCapitalUSD", readCurrency);
    c.numberOfSharesOrSocialParts = integer(e, "numberOfSharesOrSocialParts");
    c.valueOfOneShareOrSocialPart = opt<currencyValue>(e, "valueOfOneShareOrSocialPart", readCurrency);
    c.administratorPersonList = list<administratorPerson>(e, "administratorPersonList", readAdministratorPerson);
    c.administratorCompanyList = list<administratorCompany>(e, "administratorCompanyList", readAdministratorCompany);
    c.associatePersonList = list<associatePerson>(e, "associatePersonList", readAssociatePerson);
    c.associateCompanyList = list<associateCompany>(e, "associateCompanyList", readAssociateCompany);
    c.associateGroupList = list<associateGroup>(e, "associateGroupList", readAssociateGroup);
    c.branchList = list<company>(e, "branchList", [](const SoapElement& x) { return QueryService::readCompany(x); });
    c.secondaryOfficeList = list<office>(e, "secondaryOfficeList", readOffice);
    c.annualBalanceReportList = list<annualBalanceReport>(e, "annualBalanceReportList", readBalance);
    c.recomPrice = opt<onrc::recomPrice>(e, "recomPrice", [](const SoapElement& x) { return QueryService::readRecomPrice(x); });
}

SoapElement toSoap(const dataRequest& r) {
    return SoapElement(QStringLiteral("dataRequest"), {},
                       {SoapElement::value(QStringLiteral("requestShortInfo"), fl::xs::fromBool(r.requestShortInfo)),
                        SoapElement::value(QStringLiteral("requestExtenedInfo"), fl::xs::fromBool(r.requestExtenedInfo))});
}

SoapElement val(const char* name, const QString& v) { return SoapElement::value(QString::fromLatin1(name), v); }
SoapElement val(const char* name, int v) { return SoapElement::value(QString::fromLatin1(name), QString::number(v)); }

const SoapElement& returned(const SoapElement& answer) {
    static const SoapElement none;
    const SoapElement* r = answer.child(QStringLiteral("return"));
    return r ? *r : none;
}

} // namespace

searchResults QueryService::readSearchResults(const SoapElement& e) {
    searchResults s;
    s.totalPageCount = int(integer(e, "totalPageCount"));
    s.totalResultCount = int(integer(e, "totalResultCount"));
    s.pageNumber = int(integer(e, "pageNumber"));
    s.pageSize = int(integer(e, "pageSize"));
    s.results = list<companyBrief>(e, "results", readCompanyBrief);
    return s;
}

company QueryService::readCompany(const SoapElement& e) {
    company c;
    readCompanyInto(e, c);
    return c;
}

recomPrice QueryService::readRecomPrice(const SoapElement& e) {
    return {list<recomInfoItemPrice>(e, "itemPriceList", readItemPrice), opt<currencyValue>(e, "total", readCurrency),
            opt<currencyValue>(e, "accountBalance", readCurrency)};
}

SoapElement QueryService::call(const QString& operation, QList<SoapElement> parts, const QString& username, const QString& password) {
    parts << val("username", username) << val("password", password);
    try {
        return m_client.call(operation, parts);
    } catch (const SoapFault& f) {
        const QString kind = f.detailName();
        if (kind == QLatin1String("InvalidInputException")) throw InvalidInputException(f);
        if (kind == QLatin1String("ProcessingErrorException")) throw ProcessingErrorException(f);
        if (kind == QLatin1String("LoginFailedException")) throw LoginFailedException(f);
        if (kind == QLatin1String("InsufficientFundsException"))
            throw InsufficientFundsException(f, opt<onrc::recomPrice>(f.detail(), "recomPrice", readRecomPrice));
        throw;
    }
}

searchResults QueryService::searchCompaniesByName(const QString& name_, const QString& matchingRule, const QString& county, int pageNumber,
                                                  const QString& username, const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByName"),
                                           {val("name", name_), val("matchingRule", matchingRule), val("county", county),
                                            val("pageNumber", pageNumber)},
                                           username, password)));
}

QString QueryService::getServiceVersion(const QString& username, const QString& password) {
    return returned(call(QStringLiteral("getServiceVersion"), {}, username, password)).text;
}

recomPrice QueryService::getDataPrice(const QString& recomCompanyId, const onrc::dataRequest& dataRequest, const QString& username,
                                      const QString& password) {
    return readRecomPrice(
        returned(call(QStringLiteral("getDataPrice"), {val("recomCompanyId", recomCompanyId), toSoap(dataRequest)}, username, password)));
}

void QueryService::switchDataSource(const QString& username, const QString& password) {
    call(QStringLiteral("switchDataSource"), {}, username, password);
}

searchResults QueryService::searchCompaniesByAdministratorPersonName(const QString& name_, const QString& matchingRule,
                                                                     const QString& birthDate, const QString& county, int pageNumber,
                                                                     const QString& username, const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByAdministratorPersonName"),
                                           {val("name", name_), val("matchingRule", matchingRule), val("birthDate", birthDate),
                                            val("county", county), val("pageNumber", pageNumber)},
                                           username, password)));
}

searchResults QueryService::searchCompaniesByAdministratorCompanyName(const QString& name_, const QString& matchingRule,
                                                                      const QString& county, int pageNumber, const QString& username,
                                                                      const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByAdministratorCompanyName"),
                                           {val("name", name_), val("matchingRule", matchingRule), val("county", county),
                                            val("pageNumber", pageNumber)},
                                           username, password)));
}

QString QueryService::getDataSourceNameList(const QString& username, const QString& password) {
    return returned(call(QStringLiteral("getDataSourceNameList"), {}, username, password)).text;
}

company QueryService::getData(const QString& recomCompanyId, const onrc::dataRequest& dataRequest, const QString& username,
                              const QString& password) {
    return readCompany(
        returned(call(QStringLiteral("getData"), {val("recomCompanyId", recomCompanyId), toSoap(dataRequest)}, username, password)));
}

searchResults QueryService::searchCompaniesByFiscalCode(const QString& fiscalCode, const QString& username, const QString& password) {
    return readSearchResults(
        returned(call(QStringLiteral("searchCompaniesByFiscalCode"), {val("fiscalCode", fiscalCode)}, username, password)));
}

QString QueryService::getCurrentDataSourceName(const QString& username, const QString& password) {
    return returned(call(QStringLiteral("getCurrentDataSourceName"), {}, username, password)).text;
}

searchResults QueryService::searchCompaniesByAssociatePersonName(const QString& name_, const QString& matchingRule,
                                                                 const QString& birthDate, const QString& county, int pageNumber,
                                                                 const QString& username, const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByAssociatePersonName"),
                                           {val("name", name_), val("matchingRule", matchingRule), val("birthDate", birthDate),
                                            val("county", county), val("pageNumber", pageNumber)},
                                           username, password)));
}

searchResults QueryService::searchCompaniesByAssociateCompanyName(const QString& name_, const QString& matchingRule,
                                                                  const QString& county, int pageNumber, const QString& username,
                                                                  const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByAssociateCompanyName"),
                                           {val("name", name_), val("matchingRule", matchingRule), val("county", county),
                                            val("pageNumber", pageNumber)},
                                           username, password)));
}

searchResults QueryService::searchCompaniesByRegistrationNumber(const QString& registrationNumber, const QString& username,
                                                                const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByRegistrationNumber"),
                                           {val("registrationNumber", registrationNumber)}, username, password)));
}

searchResults QueryService::searchCompaniesByOldName(const QString& oldName, const QString& matchingRule, const QString& county,
                                                     int pageNumber, const QString& username, const QString& password) {
    return readSearchResults(returned(call(QStringLiteral("searchCompaniesByOldName"),
                                           {val("oldName", oldName), val("matchingRule", matchingRule), val("county", county),
                                            val("pageNumber", pageNumber)},
                                           username, password)));
}

namespace {

void makeLookup(fl::SoapClient& c) { c.setStyle(fl::SoapClient::Style::RpcEncoded); }

QString lookupCall(fl::SoapClient& c, const QString& operation, const QString& cuiFirma, const QString& user, const QString& pass) {
    const SoapElement answer = c.call(operation, {SoapElement::typed(QStringLiteral("cuiFirma"), cuiFirma, QStringLiteral("xsd:string")),
                                                  SoapElement::typed(QStringLiteral("user"), user, QStringLiteral("xsd:string")),
                                                  SoapElement::typed(QStringLiteral("pass"), pass, QStringLiteral("xsd:string"))});
    // RPC: the result is the first part, whatever its name ("return", "getCuiInfoReturn")
    return answer.children.isEmpty() || answer.children.first().nil ? QString() : answer.children.first().text;
}

} // namespace

WsQUV_ONRC::WsQUV_ONRC() : m_client(QStringLiteral("http://serv/")) { makeLookup(m_client); }

QString WsQUV_ONRC::getCuiInfo(const QString& cuiFirma, const QString& user, const QString& pass) {
    return lookupCall(m_client, QStringLiteral("getCuiInfo"), cuiFirma, user, pass);
}

NewWebService::NewWebService() : m_client(QStringLiteral("http://service/")) { makeLookup(m_client); }

QString NewWebService::lookup(const QString& operation, const QString& cuiFirma, const QString& user, const QString& pass) {
    return lookupCall(m_client, operation, cuiFirma, user, pass);
}
QString NewWebService::getLocalitate(const QString& c, const QString& u, const QString& p) { return lookup(QStringLiteral("getLocalitate"), c, u, p); }
QString NewWebService::getAn(const QString& c, const QString& u, const QString& p) { return lookup(QStringLiteral("getAn"), c, u, p); }
QString NewWebService::getCodJudet(const QString& c, const QString& u, const QString& p) { return lookup(QStringLiteral("getCodJudet"), c, u, p); }
QString NewWebService::getDenumireJudet(const QString& c, const QString& u, const QString& p) {
    return lookup(QStringLiteral("getDenumireJudet"), c, u, p);
}
QString NewWebService::getFormaJuridica(const QString& c, const QString& u, const QString& p) {
    return lookup(QStringLiteral("getFormaJuridica"), c, u, p);
}
QString NewWebService::getNumarInmatriculare(const QString& c, const QString& u, const QString& p) {
    return lookup(QStringLiteral("getNumarInmatriculare"), c, u, p);
}
QString NewWebService::getNumeFirma(const QString& c, const QString& u, const QString& p) { return lookup(QStringLiteral("getNumeFirma"), c, u, p); }

} // namespace fl::onrc
