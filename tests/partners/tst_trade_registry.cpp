// The trade registry's clients: each query-service operation's request, the records read back
// (a full company, empty and nil parts), the four faults, and the eight lookups.
#include "partners/TradeRegistryServices.h"
#include "tests/support/fakes/FakeReportService.h"
#include "tests/support/fakes/FakeTradeRegistry.h"

#include <QtTest>
#include <functional>

using Call = std::function<void(fl::onrc::QueryService&)>;
using Lookup = std::function<QString(QUrl)>;
// The declarations let std::function values travel through QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Lookup)

namespace {

// The namespace the service is built with. requests checks that every request's wrapper element
// carries it.
const QByteArray kNs = "urn:onrc:query";
// Account sent with every call. requests expects it as the last two parts, username then password.
const QString u = QStringLiteral("cont"), p = QStringLiteral("parola-s3cret");

// A getData record that covers nested records, repeated elements with a nil item, an integer above
// 32 bits, decimals kept as text, and a branch nested inside a branch.
const QByteArray kCompany =
    "<recomId>R1</recomId><name>ALFA SRL</name><oldNames>ALFA IMPEX SRL</oldNames><oldNames xsi:nil=\"true\"/>"
    "<registeredOffice><name>Sediu</name><address><street>Str. Mare 1</street><city>Iasi</city></address></registeredOffice>"
    "<fiscalCode>RO123</fiscalCode><status>functiune</status>"
    "<primaryActivities><activityCode>4711</activityCode><activityPriority>1</activityPriority></primaryActivities>"
    "<subscribedCapital><currencyCode>RON</currencyCode><value>200.50</value></subscribedCapital>"
    "<numberOfSharesOrSocialParts>9000000000</numberOfSharesOrSocialParts>"
    "<administratorPersonList><name>Ion Pop</name><address><city>Iasi</city></address><role>administrator</role>"
    "<mandateDuration>4</mandateDuration></administratorPersonList><administratorPersonList xsi:nil=\"true\"/>"
    "<administratorCompanyList><name>BETA SA</name><representative><name>Ana</name></representative><mandateDuration>2"
    "</mandateDuration></administratorCompanyList>"
    "<associatePersonList><name>Ion Pop</name><percentageShareInBenefitsAndLosses>62.5</percentageShareInBenefitsAndLosses>"
    "<numberOfShares>10</numberOfShares></associatePersonList>"
    "<associateCompanyList><name>GAMA SRL</name><contributionToCapital><value>75</value></contributionToCapital>"
    "<percentageShareInBenefitsAndLosses>37.5</percentageShareInBenefitsAndLosses></associateCompanyList>"
    "<branchList><name>ALFA Cluj</name><branchList><name>ALFA Dej</name></branchList></branchList>"
    "<annualBalanceReportList><year>2023</year><turnover><value>1000000.10</value></turnover><numberOfEmployees>12"
    "</numberOfEmployees></annualBalanceReportList>"
    "<recomPrice><itemPriceList><itemName>date</itemName><itemCount>1</itemCount></itemPriceList><total><value>3.5</value>"
    "</total></recomPrice>";

// One search result: brief(2) gives <results><recomId>R2</recomId><name>FIRMA 2</name></results>.
QByteArray brief(int i) { return "<results><recomId>R" + QByteArray::number(i) + "</recomId><name>FIRMA " + QByteArray::number(i) + "</name></results>"; }

} // namespace

class TestTradeRegistry : public QObject {
    Q_OBJECT
    std::unique_ptr<fltest::FakeSoapPeer> m_peer;
    // Builds a query service with kNs and points its client at the fake peer's /query path. m_peer
    // must already exist, so this is only valid after init().
    fl::onrc::QueryService service() {
        fl::onrc::QueryService s(QString::fromLatin1(kNs));
        s.client().setAddress(QUrl(m_peer->url(QStringLiteral("/query"))));
        return s;
    }

private slots:
    // init runs before each test function and each data row, so every row starts with a fresh peer
    // and no recorded requests.
    void init() { m_peer = std::make_unique<fltest::FakeSoapPeer>(); }
    void cleanup() { m_peer.reset(); }

    // Each row holds a lambda that makes one operation call, the operation name, and the parts
    // expected before the account.
    void requests_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("parts");  // before the account; a record part as name=field=value,...
        // Captured by value into row 3; row 8 passes the opposite flags.
        const fl::onrc::dataRequest dr{true, false};
        // The page number given as an int is expected as the text "2".
        QTest::newRow("1") << Call([](auto& s) { s.searchCompaniesByName("ALFA", "exact", "IS", 2, u, p); }) << "searchCompaniesByName"
                           << QStringList{"name=ALFA", "matchingRule=exact", "county=IS", "pageNumber=2"};
        QTest::newRow("2") << Call([](auto& s) { s.getServiceVersion(u, p); }) << "getServiceVersion" << QStringList{};
        QTest::newRow("3") << Call([dr](auto& s) { s.getDataPrice("R1", dr, u, p); }) << "getDataPrice"
                           << QStringList{"recomCompanyId=R1", "dataRequest=requestShortInfo=true,requestExtenedInfo=false"};
        QTest::newRow("4") << Call([](auto& s) { s.switchDataSource(u, p); }) << "switchDataSource" << QStringList{};
        QTest::newRow("5") << Call([](auto& s) { s.searchCompaniesByAdministratorPersonName("Pop", "like", "1980-01-01", "IS", 1, u, p); })
                           << "searchCompaniesByAdministratorPersonName"
                           << QStringList{"name=Pop", "matchingRule=like", "birthDate=1980-01-01", "county=IS", "pageNumber=1"};
        // An empty county is still sent, as an empty part.
        QTest::newRow("6") << Call([](auto& s) { s.searchCompaniesByAdministratorCompanyName("BETA", "like", "", 1, u, p); })
                           << "searchCompaniesByAdministratorCompanyName"
                           << QStringList{"name=BETA", "matchingRule=like", "county=", "pageNumber=1"};
        QTest::newRow("7") << Call([](auto& s) { s.getDataSourceNameList(u, p); }) << "getDataSourceNameList" << QStringList{};
        QTest::newRow("8") << Call([](auto& s) { s.getData("R1", fl::onrc::dataRequest{false, true}, u, p); }) << "getData"
                           << QStringList{"recomCompanyId=R1", "dataRequest=requestShortInfo=false,requestExtenedInfo=true"};
        QTest::newRow("9") << Call([](auto& s) { s.searchCompaniesByFiscalCode("RO123", u, p); }) << "searchCompaniesByFiscalCode"
                           << QStringList{"fiscalCode=RO123"};
        QTest::newRow("10") << Call([](auto& s) { s.getCurrentDataSourceName(u, p); }) << "getCurrentDataSourceName" << QStringList{};
        QTest::newRow("11") << Call([](auto& s) { s.searchCompaniesByAssociatePersonName("Pop", "exact", "", "B", 3, u, p); })
                            << "searchCompaniesByAssociatePersonName"
                            << QStringList{"name=Pop", "matchingRule=exact", "birthDate=", "county=B", "pageNumber=3"};
        QTest::newRow("12") << Call([](auto& s) { s.searchCompaniesByAssociateCompanyName("GAMA", "exact", "B", 1, u, p); })
                            << "searchCompaniesByAssociateCompanyName"
                            << QStringList{"name=GAMA", "matchingRule=exact", "county=B", "pageNumber=1"};
        QTest::newRow("13") << Call([](auto& s) { s.searchCompaniesByRegistrationNumber("J22/1/2000", u, p); })
                            << "searchCompaniesByRegistrationNumber" << QStringList{"registrationNumber=J22/1/2000"};
        QTest::newRow("14") << Call([](auto& s) { s.searchCompaniesByOldName("ALFA IMPEX", "exact", "IS", 1, u, p); })
                            << "searchCompaniesByOldName"
                            << QStringList{"oldName=ALFA IMPEX", "matchingRule=exact", "county=IS", "pageNumber=1"};
    }
    void requests() {
        QFETCH(Call, call);
        QFETCH(QString, operation);
        QFETCH(QStringList, parts);
        // The peer answers with an empty response for the same operation, so the call returns
        // normally.
        m_peer->reply(fltest::registryAnswer(kNs, operation.toLatin1(), {}));
        auto s = service();
        call(s);
        const auto reqs = m_peer->requests();
        QCOMPARE(reqs.size(), 1);
        // SOAPAction is expected to be the quoted empty string.
        QCOMPARE(reqs[0].header("SOAPAction"), QByteArray("\"\""));
        // Parses the captured body back into operation, wrapper namespace and ordered parts.
        const fltest::ReceivedCall c = fltest::FakeReportService::read(reqs[0].body);
        QCOMPARE(c.operation, operation);
        QCOMPARE(c.wrapperNamespace, QString::fromLatin1(kNs));
        QStringList got;
        // Each part becomes name=values. A record part joins its field=value items with commas,
        // which lets one string compare a whole dataRequest.
        for (const auto& part : c.parts) got << part.first + QLatin1Char('=') + part.second.join(QLatin1Char(','));
        const QStringList expected = parts + QStringList{"username=cont", "password=parola-s3cret"};
        QCOMPARE(got, expected);
    }

    void fullCompany() {
        m_peer->reply(fltest::registryAnswer(kNs, "getData", kCompany));
        auto s = service();
        // An empty brace list passes a default dataRequest. Only the parsed answer matters here.
        const fl::onrc::company c = s.getData("R1", {}, u, p);
        QCOMPARE(c.name, std::optional<QString>("ALFA SRL"));
        // An element missing from the answer leaves its optional unset.
        QVERIFY(!c.legalForm);  // absent stays unset
        QCOMPARE(c.oldNames.size(), size_t(2));
        // A nil list item still takes a place in the list, as an empty string.
        QCOMPARE(c.oldNames[1], QString());  // a nil item kept empty
        QCOMPARE(c.registeredOffice->address->city, std::optional<QString>("Iasi"));
        QCOMPARE(c.primaryActivities.at(0).activityPriority, 1);
        // Money values are compared as text, so "200.50" keeps its trailing zero.
        QCOMPARE(c.subscribedCapital->value.toString(), QStringLiteral("200.50"));
        // The value is above the 32-bit range and must be read as a 64-bit integer.
        QCOMPARE(c.numberOfSharesOrSocialParts, 9000000000LL);
        QCOMPARE(c.administratorPersonList.size(), size_t(2));
        QCOMPARE(c.administratorPersonList[0].role, std::optional<QString>("administrator"));
        QCOMPARE(c.administratorPersonList[0].address->city, std::optional<QString>("Iasi"));
        // The nil administrator stays in the list as an entry whose fields are all unset.
        QVERIFY(!c.administratorPersonList[1].name);
        QCOMPARE(c.administratorCompanyList.at(0).representative->name, std::optional<QString>("Ana"));
        QCOMPARE(c.administratorCompanyList.at(0).mandateDuration, 2);
        QCOMPARE(c.associatePersonList.at(0).percentageShareInBenefitsAndLosses, 62.5);
        QCOMPARE(c.associateCompanyList.at(0).contributionToCapital->value.toString(), QStringLiteral("75"));
        QCOMPARE(c.branchList.at(0).name, std::optional<QString>("ALFA Cluj"));
        // A branch inside a branch is read into the nested list.
        QCOMPARE(c.branchList.at(0).branchList.at(0).name, std::optional<QString>("ALFA Dej"));
        QCOMPARE(c.annualBalanceReportList.at(0).turnover->value.toString(), QStringLiteral("1000000.10"));
        QCOMPARE(c.recomPrice->total->value.toString(), QStringLiteral("3.5"));
        QCOMPARE(c.recomPrice->itemPriceList.at(0).itemName, std::optional<QString>("date"));
    }

    void searchResults_data() {
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<int>("count");
        // Zero, one and three results; the total count sent matches each case.
        QTest::newRow("none") << QByteArray() << 0;
        QTest::newRow("one") << brief(1) << 1;
        QTest::newRow("many") << brief(1) + brief(2) + brief(3) << 3;
    }
    void searchResults() {
        QFETCH(QByteArray, results);
        QFETCH(int, count);
        // Paging fields come first, then the result elements. totalResultCount is set to the row's
        // count.
        m_peer->reply(fltest::registryAnswer(kNs, "searchCompaniesByName",
                                             "<totalPageCount>1</totalPageCount><totalResultCount>" + QByteArray::number(count) +
                                                 "</totalResultCount><pageNumber>1</pageNumber><pageSize>20</pageSize>" + results));
        auto s = service();
        const fl::onrc::searchResults r = s.searchCompaniesByName("FIRMA", "like", "", 1, u, p);
        QCOMPARE(int(r.results.size()), count);
        QCOMPARE(r.totalResultCount, count);
        QCOMPARE(r.pageSize, 20);
        // Results keep answer order, so result i is named FIRMA i+1.
        for (int i = 0; i < count; ++i) QCOMPARE(r.results[i].name, std::optional<QString>(QStringLiteral("FIRMA %1").arg(i + 1)));
    }

    void faults_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("invalid input") << QByteArray("InvalidInputException");
        QTest::newRow("processing error") << QByteArray("ProcessingErrorException");
        QTest::newRow("login failed") << QByteArray("LoginFailedException");
        QTest::newRow("insufficient funds") << QByteArray("InsufficientFundsException");
        // The -nil suffix selects the insufficient-funds fault with a nil recomPrice.
        QTest::newRow("insufficient funds, recomPrice nil") << QByteArray("InsufficientFundsException-nil");
    }
    void faults() {
        QFETCH(QByteArray, kind);
        const bool nilPrice = kind.endsWith("-nil");
        // The exception name is kind up to its first '-'. For example,
        // "InsufficientFundsException-nil" gives "InsufficientFundsException"; a kind without '-'
        // is kept whole.
        const QByteArray name = kind.left(kind.indexOf('-') < 0 ? kind.size() : kind.indexOf('-'));
        // Only the insufficient-funds fault carries fields: either a nil recomPrice, or one with
        // total 12.5 and balance 2.
        const QByteArray fields = name != "InsufficientFundsException" ? QByteArray()
                                  : nilPrice ? QByteArray("<recomPrice xsi:nil=\"true\"/>")
                                             : QByteArray("<recomPrice><total><value>12.5</value></total><accountBalance><value>2"
                                                          "</value></accountBalance></recomPrice>");
        m_peer->reply(fltest::registryFault(kNs, name, fields));
        auto s = service();
        // caught stays empty if getData returns or throws another type, so the final comparison
        // then fails.
        QString caught;
        try {
            s.getData("R1", {}, u, p);
        } catch (const fl::onrc::InvalidInputException&) {
            caught = "InvalidInputException";
        } catch (const fl::onrc::ProcessingErrorException&) {
            caught = "ProcessingErrorException";
        } catch (const fl::onrc::LoginFailedException&) {
            caught = "LoginFailedException";
        } catch (const fl::onrc::InsufficientFundsException& e) {
            caught = "InsufficientFundsException";
            // A nil recomPrice must leave the exception's optional unset.
            QCOMPARE(bool(e.recomPrice), !nilPrice);
            if (!nilPrice) {
                QCOMPARE(e.recomPrice->total->value.toString(), QStringLiteral("12.5"));
                QCOMPARE(e.recomPrice->accountBalance->value.toString(), QStringLiteral("2"));
            }
        }
        QCOMPARE(caught, QString::fromLatin1(name));
    }

    void lookups_data() {
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<QByteArray>("ns");
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<bool>("multiRef");
        // Turns a NewWebService member that takes code, user and password into a Lookup. The
        // Lookup builds a fresh service at the URL it is given.
        auto nws = [](QString (fl::onrc::NewWebService::*m)(const QString&, const QString&, const QString&)) {
            return Lookup([m](QUrl url) {
                fl::onrc::NewWebService s;
                s.client().setAddress(url);
                return (s.*m)("RO123", "cont", "parola-s3cret");
            });
        };
        // This row uses a different service class and namespace, and its answer is
        // multiRef-encoded.
        QTest::newRow("getCuiInfo, by multiRef") << Lookup([](QUrl url) {
            fl::onrc::WsQUV_ONRC s;
            s.client().setAddress(url);
            return s.getCuiInfo("RO123", "cont", "parola-s3cret");
        }) << QByteArray("http://serv/") << QByteArray("getCuiInfo") << true;
        QTest::newRow("getLocalitate") << nws(&fl::onrc::NewWebService::getLocalitate) << QByteArray("http://service/") << QByteArray("getLocalitate") << false;
        QTest::newRow("getAn") << nws(&fl::onrc::NewWebService::getAn) << QByteArray("http://service/") << QByteArray("getAn") << false;
        QTest::newRow("getCodJudet") << nws(&fl::onrc::NewWebService::getCodJudet) << QByteArray("http://service/") << QByteArray("getCodJudet") << false;
        QTest::newRow("getDenumireJudet") << nws(&fl::onrc::NewWebService::getDenumireJudet) << QByteArray("http://service/")
                                          << QByteArray("getDenumireJudet") << false;
        QTest::newRow("getFormaJuridica") << nws(&fl::onrc::NewWebService::getFormaJuridica) << QByteArray("http://service/")
                                          << QByteArray("getFormaJuridica") << false;
        QTest::newRow("getNumarInmatriculare") << nws(&fl::onrc::NewWebService::getNumarInmatriculare) << QByteArray("http://service/")
                                               << QByteArray("getNumarInmatriculare") << false;
        QTest::newRow("getNumeFirma") << nws(&fl::onrc::NewWebService::getNumeFirma) << QByteArray("http://service/")
                                      << QByteArray("getNumeFirma") << false;
    }
    void lookups() {
        QFETCH(Lookup, lookup);
        QFETCH(QByteArray, ns);
        QFETCH(QByteArray, operation);
        QFETCH(bool, multiRef);
        // The answer's value is "valoare " plus the operation name, so each row expects a distinct
        // string.
        m_peer->reply(fltest::lookupAnswer(ns, operation, "valoare " + operation, multiRef));
        QCOMPARE(lookup(QUrl(m_peer->url(QStringLiteral("/lookup")))), QString::fromLatin1("valoare " + operation));
        const auto r = m_peer->requests().first();
        // The body must hold the RPC-encoded operation element with typed cuiFirma, user and pass
        // children, in that order.
        QVERIFY2(r.body.contains("<ns1:" + operation + " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                                 "<cuiFirma xsi:type=\"xsd:string\">RO123</cuiFirma><user xsi:type=\"xsd:string\">cont</user>"
                                 "<pass xsi:type=\"xsd:string\">parola-s3cret</pass></ns1:" + operation + ">"),
                 r.body.constData());
        // The request binds the ns1 prefix to the row's namespace.
        QVERIFY(r.body.contains("xmlns:ns1=\"" + ns + "\""));
        QCOMPARE(r.header("SOAPAction"), QByteArray("\"\""));
    }
};

QTEST_MAIN(TestTradeRegistry)
#include "tst_trade_registry.moc"
