// Memex shipments and labels against the ASMX fake: the members it reads of each request, every
// outcome with its text, vPackageNoMemex and log rows, the refusals before anything is sent or
// logged, the log failing before and after the call, the label files and the shell calls; the
// password never in a log row, an error or a box.
#include "tests/support/fakes/FakeMemex.h"
#include "couriers/TfrmProc.h"
#include "couriers/memex/MemexShipments.h"
#include "couriers/memex/ServiceObjectSoap.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/data/net/Soap.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using fl::couriers::TfrmProc;
using fltest::FakeMemex;

namespace {

// Runs TfrmProc's SOAP shipment and label procedures against FakeMemex, a local SOAP 1.2 service
// that records each call's content type, body, operation and parsed input tree. The tests check
// the members sent, the error text returned, the boxes, vPackageNoMemex, the rows of
// log_soap_memex, the label files and the shell calls. initTestCase points the cache and settings
// file at a temporary home, seeds firma_servicii_web with accounts built to fail in chosen ways,
// and installs a script as the shell programs so that each opened file is appended to opened.log.
// init gives CreateShipment a successful answer, empties the log table and removes its refusing
// trigger, clears the timeout setting and sets vPackageNoMemex to STALE, so each test shows the
// procedure overwrote or cleared it.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// Holds <, & and > so the request body must escape it; kPasswordXml is that escaped form, which is
// what the body carries and what the log must replace with *****.
const QString kPassword = QStringLiteral("Pa55<&>w0rd");
const QString kPasswordXml = QStringLiteral("Pa55&lt;&amp;&gt;w0rd");

// The 25 arguments of CreateShipment, named as the procedure names them.
const QStringList kArgNames = {
    "pServiceId",       "pShipToName",     "pShipToAddress",   "pShipToCity",       "pShipToPostCode",
    "pShipToCountryCode", "pShipToPerson",  "pShipToContact",   "pShipToEmail",      "pShipFromName",
    "pShipFromAddress", "pShipFromCity",   "pShipFromPostCode", "pShipFromCountryCode", "pShipFromPerson",
    "pShipFromContact", "pShipFromEmail",  "pParcelWeight",    "pParcelD",          "pParcelW",
    "pParcelS",         "pNrParcels",      "pAmount",          "pInsuranceAmount",  "pContentDescription"};

// Values chosen to test the conversions: countries HU and DE that the request ignores, an empty
// email, and numbers written as ".5", "-3", "2.50", "+10" and "150.00" that come out as 0.5, -3,
// 2.5, 10 and 150. pNrParcels 3 gives three Parcel elements.
QMap<QString, QString> defaultArgs() {
    const QStringList v = {"7",        "Ion Popescu",   "Str. Lunga 5",  "Brasov",      "500001",
                           "HU",       "Ion",           "0722000111",    "",            "Firma Mea SRL",
                           "Str. Scurta 1", "Cluj-Napoca", "400114",     "DE",          "Maria",
                           "0744000222", "depozit@firma.ro", ".5",       "-3",          "2.50",
                           "+10",      "3",             "150.00",        "0",           "Piese auto"};
    // Pairs by index, so this list has to stay in the same order as kArgNames.
    QMap<QString, QString> m;
    for (int i = 0; i < kArgNames.size(); ++i) m.insert(kArgNames[i], v[i]);
    return m;
}

// One log_soap_memex row, as read back by logRows.
struct LogRow {
    QString actiune, xml, data_log;
};

} // namespace

// Fixture. The fake starts with the object; home is a temporary directory removed at the end that
// holds the cache, the settings file, the opener script and its log.
class TestMemex : public QObject {
    Q_OBJECT
    FakeMemex fake;
    QTemporaryDir home;
    TfrmProc* proc = nullptr;
    QStringList boxes;

    // Under XDG_CACHE_HOME as set in initTestCase; the label procedure writes its files here.
    QString labelFolder() const { return home.path() + QStringLiteral("/cache/Fundarelista/pdf"); }
    QString shellLog() const { return home.filePath(QStringLiteral("opened.log")); }
    // Each line is the arguments of one opener run; a missing log means nothing was opened.
    QStringList opened() const {
        QFile f(shellLog());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Writes the INI file named by FUNDARELISTA_SETTINGS; a null value removes the key so the
    // default timeout applies.
    void setting(const QString& key, const QVariant& v) {
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        if (v.isNull()) s.remove(key);
        else s.setValue(key, v);
    }
    // Ordered by id, so rows come back in insertion order, Request before Response.
    QList<LogRow> logRows() {
        QSqlQuery q(tdb().db());
        q.exec(QStringLiteral("select actiune, xml, data_log from log_soap_memex order by log_soap_memex_id"));
        QList<LogRow> rows;
        while (q.next()) rows << LogRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        return rows;
    }
    QStringList actions() {
        QStringList out;
        for (const LogRow& r : logRows()) out << r.actiune;
        return out;
    }
    // CreateShipment's error text (empty when it returned).
    QString create(const QMap<QString, QString>& a) {
        const auto v = [&](int i) { return a.value(kArgNames[i]); };
        try {
            proc->CreateShipment(v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11), v(12), v(13), v(14),
                                 v(15), v(16), v(17), v(18), v(19), v(20), v(21), v(22), v(23), v(24));
        } catch (const fl::OperatorError& e) {
            return e.message();
        }
        return {};
    }
    // "Pa55" starts both the raw and the escaped password, so one search covers both forms.
    void noSecretIn(const QString& text) {
        QVERIFY2(!text.contains(QStringLiteral("Pa55")), qPrintable(text));
    }
    // Searches the error, every box and every log row's xml.
    void noSecretAnywhere(const QString& error) {
        noSecretIn(error);
        for (const QString& b : boxes) noSecretIn(b);
        for (const LogRow& r : logRows()) noSecretIn(r.xml);
    }

private slots:
    // The cache and settings variables are set before the session starts.
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
        qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(home.filePath(QStringLiteral("fl.ini"))));
        fltest::startSession(QStringLiteral("QUV"));
        TfrmProc::setDefaultMessageSink([this](const QString& t) { boxes << t; });
        proc = &TfrmProc::instance();
        const QString url = fake.url();
        // Vanzari has a null protocol and Depozit has https, both with the fake's full URL; Dublu
        // has two rows, Ftp holds an ftp address and FaraSchema an address without a scheme. The
        // last two test that adresa_ip must be a complete http or https URL.
        tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, "
                                  "protocol_transmisie) values "
                                  "('Memex', '1', 'Vanzari', 'mxuser', '%1', '%2', null),"
                                  "('Memex', '2', 'Depozit', 'mxdepozit', '%1', '%2', 'https'),"
                                  "('Memex', '3', 'Dublu', 'u', '%1', '%2', null),"
                                  "('Memex', '4', 'Dublu', 'u', '%1', '%2', null),"
                                  "('Memex', '5', 'Ftp', 'u', '%1', 'ftp://127.0.0.1/ServiceObject.asmx', null),"
                                  "('Memex', '6', 'FaraSchema', 'u', '%1', '127.0.0.1/ServiceObject.asmx', 'http')")
                       .arg(kPassword, url));
        // A shell script that appends its arguments to opened.log, so the label test can see which
        // files were opened without launching a viewer.
        QFile opener(home.filePath(QStringLiteral("opener")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(shellLog()) + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The same script is given for both shell programs.
        fl::setShellPrograms({opener.fileName(), opener.fileName()});
    }
    void init() {
        fake.clear();
        // Most tests expect the default creation answer with package MX1001.
        fake.answer(QStringLiteral("CreateShipment"), fake.created("MX1001"));
        boxes.clear();
        // The trigger is dropped here as well, so a logFailing row that stops early cannot leave
        // it behind.
        tdb().exec(QStringLiteral("truncate log_soap_memex; drop trigger if exists refuse_log on log_soap_memex"));
        QFile::remove(shellLog());
        setting(QStringLiteral("couriers/timeout_seconds"), QVariant());
        // A value no procedure produces, so each test shows whether vPackageNoMemex was set or
        // cleared.
        proc->vPackageNoMemex = QStringLiteral("STALE");
    }

    // ---- the service described as data ----------------------------------------------------

    void serviceDescription() {
        using namespace fl::couriers::memex;
        QStringList names;
        for (const fl::SoapOperation& o : operations()) names << o.name;
        // All eleven operations, in this order.
        QCOMPARE(names, (QStringList{"GetTracking", "CreateShipment", "GetLabel", "GetAvailableServices", "CallPickup", "GetManifest",
                                     "CancelShipment", "GetAvailablePickups", "GetReturnLabel", "GetCodReport", "GetPointsList"}));
        for (const fl::SoapOperation& o : operations()) {
            QCOMPARE(o.resultName(), o.name + QStringLiteral("Result"));
            QCOMPARE(o.result.presence, fl::SoapPresence::Optional);
            QCOMPARE(o.parts->members.first().name, QStringLiteral("token"));
            // Each operation's parts start with token; GetPointsList has nothing else, the others
            // have one more part.
            QCOMPARE(o.parts->members.size(), o.name == QLatin1String("GetPointsList") ? 1 : 2);
            // every operation's parts go through the one writer: the Always members only
            const QList<fl::SoapElement> written = fl::writeSoapRecord(*o.parts, fl::SoapValue::record());
            QCOMPARE(written.size(), o.parts->members.size());
        }
        // each referred type is one of the service's, and each array has its fixed item name
        const QList<const fl::SoapType*> all = types();
        // 48 types; each must be found again by its name, and each member's referred type must be
        // one of them.
        QCOMPARE(all.size(), 48);
        QMap<QString, QString> items;
        for (const fl::SoapType* t : all) {
            QVERIFY2(type(t->name) == t, qPrintable(t->name));
            for (const fl::SoapMember& m : t->members)
                if (m.type) QVERIFY2(all.contains(m.type), qPrintable(t->name + QLatin1Char('.') + m.name));
            if (t->kind == fl::SoapKind::Array) items.insert(t->name, t->itemName);
        }
        // The item name that every array type writes for each element.
        QCOMPARE(items, (QMap<QString, QString>{{"ArrayOfParcel", "Parcel"},
                                                {"ArrayOfAdditionalService", "AdditionalService"},
                                                {"ArrayOfLabel", "Label"},
                                                {"ArrayOfString", "string"},
                                                {"ArrayOfOrderStatus", "OrderStatus"},
                                                {"ArrayOfService", "Service"},
                                                {"ArrayOfAvailablePickupDay", "AvailablePickupDay"},
                                                {"ArrayOfPoint", "Point"}}));
        // Spot checks of enumeration values, the member order of a derived type, a nillable member
        // and a type with 32 members.
        QCOMPARE(type("ParcelType")->values, (QStringList{"Envelope", "Package", "EXPM", "EXPD", "Palette"}));
        QCOMPARE(type("LabelImageFormat")->values.first(), QStringLiteral("PDF"));
        QCOMPARE(type("CreateShipmentResponse")->allMembers().first().name, QStringLiteral("responseCode"));
        QCOMPARE(type("NoEu")->member("CurrencyCode")->presence, fl::SoapPresence::Nillable);
        QCOMPARE(type("Point")->allMembers().size(), 32);
    }

    // The fake is as strict as the service: otherwise the member checks below prove little.
    void fakeRefusesWhatTheServiceRefuses() {
        // Returns the NetError text, or an empty string when the call succeeds.
        const auto call = [&](fl::SoapClient& c) {
            c.setAddress(QUrl(fake.url()));
            try {
                c.call(QStringLiteral("CreateShipment"), {fl::SoapElement(QStringLiteral("token"))});
            } catch (const fl::NetError& e) {
                return e.message();
            }
            return QString();
        };
        // Not switched to SOAP 1.2 and with qualified parts; the fake must refuse it and record a
        // call with no parsed input.
        fl::SoapClient soap11(fake.ns());
        soap11.setQualifiedParts(true);
        soap11.setActionPrefix(fake.ns());
        QVERIFY(!call(soap11).isEmpty());
        // SOAP 1.2 but with an action outside the service's namespace; the error must name
        // SOAPAction.
        fl::SoapClient wrongAction(fake.ns());
        wrongAction.setVersion(fl::SoapClient::Version::Soap12);
        wrongAction.setActionPrefix(QStringLiteral("urn:other/"));
        QVERIFY(call(wrongAction).contains(QStringLiteral("SOAPAction")));
        // The correct version and action; the call is accepted, but an unqualified token is not
        // read as the service's element.
        fl::SoapClient unqualified(fake.ns());
        unqualified.setVersion(fl::SoapClient::Version::Soap12);
        unqualified.setActionPrefix(fake.ns());
        QCOMPARE(call(unqualified), QString());
        const auto calls = fake.calls();
        // All three calls are recorded, including the refused ones.
        QCOMPARE(calls.size(), 3);
        QVERIFY(!calls[0].input);
        QCOMPARE(calls[2].input->children.size(), 0);  // an unqualified token is not the service's
    }

    // ---- CreateShipment ---------------------------------------------------------------------

    void shipmentRequestMembers() {
        QCOMPARE(create(defaultArgs()), QString());
        const auto calls = fake.calls();
        QCOMPARE(calls.size(), 1);
        // SOAP 1.2 carries the action inside the content type.
        QCOMPARE(calls[0].contentType,
                 QByteArray("application/soap+xml; charset=utf-8; action=\"http://tempuri.org/CreateShipment\""));
        const FakeMemex::Node& in = *calls[0].input;
        // Token first, then shipmentRequest.
        QCOMPARE(in.names(), (QStringList{"token", "shipmentRequest"}));
        QCOMPARE(in.child("token")->names(), (QStringList{"UserName", "Password"}));
        QCOMPARE(in.at("token/UserName"), std::optional<QString>("mxuser"));
        QCOMPARE(in.at("token/Password"), std::optional<QString>(kPassword));
        const FakeMemex::Node& r = *in.child("shipmentRequest");
        // The members' order is fixed and differs from the argument order: ShipFrom comes before
        // ShipTo.
        QCOMPARE(r.names(), (QStringList{"ServiceId", "ShipFrom", "ShipTo", "Parcels", "COD", "InsuranceAmount", "LabelFormat",
                                         "ContentDescription"}));
        const QStringList address{"Name", "Address", "City", "PostCode", "CountryCode", "Person", "Contact", "Email"};
        QCOMPARE(r.child("ShipFrom")->names(), address);
        QCOMPARE(r.child("ShipTo")->names(), address);
        QCOMPARE(r.at("ServiceId"), std::optional<QString>("7"));
        QCOMPARE(r.at("ShipFrom/Name"), std::optional<QString>("Firma Mea SRL"));
        QCOMPARE(r.at("ShipTo/City"), std::optional<QString>("Brasov"));
        // the countries given are not used
        QCOMPARE(r.at("ShipFrom/CountryCode"), std::optional<QString>("RO"));
        QCOMPARE(r.at("ShipTo/CountryCode"), std::optional<QString>("RO"));
        // an assigned empty member travels empty, not nil
        QCOMPARE(r.at("ShipTo/Email"), std::optional<QString>(""));
        QVERIFY(!r.child("ShipTo")->child("Email")->nil);
        // pNrParcels 3 gives three identical Parcel elements built from the single weight and
        // dimensions.
        const auto parcels = r.child("Parcels")->all("Parcel");
        QCOMPARE(parcels.size(), 3);
        QCOMPARE(r.child("Parcels")->names(), (QStringList{"Parcel", "Parcel", "Parcel"}));
        for (const FakeMemex::Node* p : parcels) {
            QCOMPARE(p->names(), (QStringList{"Type", "Weight", "D", "W", "S"}));
            QCOMPARE(p->at("Type"), std::optional<QString>("Package"));
            // The written numbers are normalised: ".5" becomes 0.5, "2.50" becomes 2.5 and "+10"
            // becomes 10.
            QCOMPARE(p->at("Weight"), std::optional<QString>("0.5"));
            QCOMPARE(p->at("D"), std::optional<QString>("-3"));
            QCOMPARE(p->at("W"), std::optional<QString>("2.5"));
            QCOMPARE(p->at("S"), std::optional<QString>("10"));
        }
        // COD holds only Amount, and "150.00" is sent as 150.
        QCOMPARE(r.child("COD")->names(), QStringList{"Amount"});
        QCOMPARE(r.at("COD/Amount"), std::optional<QString>("150"));
        QCOMPARE(r.at("InsuranceAmount"), std::optional<QString>("0"));
        QCOMPARE(r.at("LabelFormat"), std::optional<QString>("PDF"));
        QCOMPARE(r.at("ContentDescription"), std::optional<QString>("Piese auto"));

        // the log: the bytes sent but for the password, then the answer's bytes
        const QList<LogRow> rows = logRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].actiune, QStringLiteral("Request"));
        // Shows the escaped password really is in the body, so the replacement checked next proves
        // something.
        QVERIFY(QString::fromUtf8(calls[0].body).contains(QStringLiteral(">") + kPasswordXml + QStringLiteral("<")));
        // The Request row is the exact body with the escaped password replaced by *****.
        QCOMPARE(rows[0].xml, QString::fromUtf8(calls[0].body).replace(kPasswordXml, QStringLiteral("*****")));
        QCOMPARE(rows[1].actiune, QStringLiteral("Response"));
        // The Response row holds the answer's bytes unchanged.
        QCOMPARE(rows[1].xml, QString::fromUtf8(fake.created("MX1001").body));
        // Timestamp with milliseconds.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(rows[0].data_log).hasMatch(),
                 qPrintable(rows[0].data_log));
        noSecretAnywhere({});
    }

    // With zero parcels an empty Parcels element is still sent, not left out.
    void noParcels() {
        QMap<QString, QString> a = defaultArgs();
        a[QStringLiteral("pNrParcels")] = QStringLiteral("0");
        QCOMPARE(create(a), QString());
        const FakeMemex::Node& r = *fake.calls().first().input->child(QStringLiteral("shipmentRequest"));
        QVERIFY(r.child(QStringLiteral("Parcels")));
        QCOMPARE(r.child(QStringLiteral("Parcels"))->children.size(), 0);
    }

    // error is either the exact text or a prefix ending in "..."; shown lists the boxes; packageNo
    // is the value vPackageNoMemex must have afterwards; logged lists the actions written to the
    // log.
    void outcomes_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");         // a prefix when it ends in "..."
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("packageNo");
        QTest::addColumn<QStringList>("logged");
        const QStringList both{"Request", "Response"};
        // Success shows "AWB: <number>" in a box and stores the number.
        QTest::newRow("created") << "created" << "" << QStringList{"AWB: MX1001"} << "MX1001" << both;
        QTest::newRow("no code, a package number") << "noCode" << "" << QStringList{"AWB: MX2002"} << "MX2002" << both;
        // A nonzero code is an error; a package number in the answer is appended to the error
        // text, but it is neither shown nor stored.
        QTest::newRow("refused with a package number")
            << "refusedWithNo" << "CodErr: 12, DescriereErr: Adresa invalida, AWB: MX77" << QStringList() << "" << both;
        QTest::newRow("refused") << "refused" << "CodErr: 12, DescriereErr: Adresa invalida" << QStringList() << "" << both;
        // Code 0 without a package number is an error as well.
        QTest::newRow("code 0 without a package number")
            << "noNumber" << "Eroare Raspunsul Memex nu contine numarul expeditiei." << QStringList() << "" << both;
        QTest::newRow("SOAP 1.2 fault") << "fault" << "Eroare Serviciul Memex este oprit..." << QStringList() << "" << both;
        QTest::newRow("HTML page with 503") << "html" << "Eroare Raspunsul serviciului nu este un mesaj SOAP..." << QStringList()
                                            << "" << both;
        // With no response or no listener only the Request row is logged.
        QTest::newRow("silence") << "silence" << "Eroare Timpul de asteptare a raspunsului de la 127.0.0.1..." << QStringList()
                                 << "" << QStringList{"Request"};
        QTest::newRow("nobody listening") << "closed" << "Eroare Serverul 127.0.0.1..." << QStringList() << ""
                                          << QStringList{"Request"};
    }
    // Each row sets up its answer or fault, calls CreateShipment with the default arguments, and
    // checks every channel.
    void outcomes() {
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(QStringList, shown);
        QFETCH(QString, packageNo);
        QFETCH(QStringList, logged);
        const QString op = QStringLiteral("CreateShipment");
        std::unique_ptr<QTcpServer> closed;
        // A result without responseCode still counts as success when it carries a package number.
        if (answer == "noCode") fake.answer(op, fake.result(op, "<PackageNo>MX2002</PackageNo>"));
        if (answer == "refusedWithNo") fake.answer(op, fake.created("MX77", 12, "Adresa invalida"));
        if (answer == "refused") fake.answer(op, fake.created("", 12, "Adresa invalida"));
        if (answer == "noNumber") fake.answer(op, fake.created(""));
        if (answer == "fault") fake.answer(op, fltest::soap12Fault("Serviciul Memex este oprit"));
        if (answer == "html") fake.answer(op, fltest::html503());
        if (answer == "silence") {
            // The fake delays 3 s against a 1 s timeout.
            setting(QStringLiteral("couriers/timeout_seconds"), 1);
            fake.answer(op, fake.result(op, "<responseCode>0</responseCode><PackageNo>MX9</PackageNo>", 3000));
        }
        // Opens a port and closes it again, so connecting to it is refused; the Vanzari row is
        // pointed there for this call only.
        if (answer == "closed") {
            closed = std::make_unique<QTcpServer>();
            closed->listen(QHostAddress::LocalHost);
            const quint16 port = closed->serverPort();
            closed.reset();
            tdb().exec(QStringLiteral("update firma_servicii_web set adresa_ip = 'http://127.0.0.1:%1/x.asmx' where client_id = '1'")
                           .arg(port));
        }
        const QString got = create(defaultArgs());
        // The address is restored right after the call, before the checks.
        if (answer == "closed")
            tdb().exec(QStringLiteral("update firma_servicii_web set adresa_ip = '%1' where client_id = '1'").arg(fake.url()));
        if (error.endsWith(QLatin1String("...")))
            QVERIFY2(got.startsWith(error.chopped(3)), qPrintable(got));
        else
            QCOMPARE(got, error);
        const QString maybeCreated =
            QStringLiteral(" Expedierea poate sa fi fost creata: verificati contul Memex inainte de a o crea din nou.");
        // Only a timeout adds the warning that the shipment may exist, since only then could the
        // request have reached the service unanswered.
        QCOMPARE(got.endsWith(maybeCreated), answer == QLatin1String("silence"));
        QCOMPARE(boxes, shown);
        // Every failure clears STALE to empty; only success stores the number.
        QCOMPARE(proc->vPackageNoMemex, packageNo);
        QCOMPARE(actions(), logged);
        noSecretAnywhere(got);
    }

    // The arguments are checked before anything is sent. Integers allow no blank and no empty text
    // and must fit in 32 bits (2147483648 is one over). pNrParcels must be a whole number from 0
    // to 999. Decimals must use a point, with no exponent, blank, empty text or lone point.
    void refusedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        // Builds the expected integer error text for an argument and its value.
        const auto integer = [](const char* name, const char* v) {
            return QStringLiteral("Parametrul %1 trebuie sa fie un numar intreg: \"%2\".").arg(QLatin1String(name), QLatin1String(v));
        };
        const auto count = [](const char* v) {
            return QStringLiteral("Parametrul pNrParcels trebuie sa fie un numar intreg intre 0 si 999: \"%1\".").arg(QLatin1String(v));
        };
        const auto decimal = [](const char* name, const char* v) {
            return QStringLiteral("Parametrul %1 trebuie sa fie un numar zecimal scris cu punct (de exemplu 12.5): \"%2\".")
                .arg(QLatin1String(name), QLatin1String(v));
        };
        QTest::newRow("service id with a letter") << "pServiceId" << "12a" << integer("pServiceId", "12a");
        QTest::newRow("service id empty") << "pServiceId" << "" << integer("pServiceId", "");
        QTest::newRow("service id with a blank") << "pServiceId" << " 5" << integer("pServiceId", " 5");
        QTest::newRow("service id too big") << "pServiceId" << "2147483648" << integer("pServiceId", "2147483648");
        QTest::newRow("a thousand parcels") << "pNrParcels" << "1000" << count("1000");
        QTest::newRow("negative parcels") << "pNrParcels" << "-1" << count("-1");
        QTest::newRow("parcels as a decimal") << "pNrParcels" << "3.0" << count("3.0");
        QTest::newRow("decimal comma") << "pParcelWeight" << "2,5" << decimal("pParcelWeight", "2,5");
        QTest::newRow("exponent") << "pParcelD" << "1e3" << decimal("pParcelD", "1e3");
        QTest::newRow("empty amount") << "pAmount" << "" << decimal("pAmount", "");
        QTest::newRow("blank insurance") << "pInsuranceAmount" << " 1" << decimal("pInsuranceAmount", " 1");
        QTest::newRow("a lone point") << "pParcelS" << "." << decimal("pParcelS", ".");
        // The settings rows use "settings" as the argument and the change to make as the value.
        QTest::newRow("no settings row") << "settings" << "delete" << "Nu exista setari pentru Memex, contul \"Vanzari\" (firma_servicii_web).";
        QTest::newRow("two settings rows") << "settings" << "double"
                                           << "Exista 2 randuri de setari pentru Memex, contul \"Vanzari\" (firma_servicii_web); "
                                              "trebuie sa fie unul singur.";
        QTest::newRow("not an http address") << "settings" << "ftp://127.0.0.1/x.asmx"
                                             << "Setarile pentru Memex, contul \"Vanzari\" (firma_servicii_web) nu au in adresa_ip o "
                                                "adresa http sau https completa a serviciului.";
        QTest::newRow("address without a scheme") << "settings" << "127.0.0.1/x.asmx"
                                                  << "Setarile pentru Memex, contul \"Vanzari\" (firma_servicii_web) nu au in adresa_ip "
                                                     "o adresa http sau https completa a serviciului.";
    }
    // Each row changes one argument or the Vanzari settings, then checks that nothing was sent,
    // logged, shown or stored.
    void refusedBeforeAnythingIsSent() {
        QFETCH(QString, argument);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QMap<QString, QString> a = defaultArgs();
        // Rebuilds the single Vanzari row, removing the extra row the double case adds.
        const QString restore = QStringLiteral(
            "delete from firma_servicii_web where firma = 'Memex' and client_den = 'Vanzari';"
            "insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip) values "
            "('Memex', '1', 'Vanzari', 'mxuser', '%1', '%2')").arg(kPassword, fake.url());
        if (argument == QLatin1String("settings")) {
            if (value == QLatin1String("delete"))
                tdb().exec(QStringLiteral("delete from firma_servicii_web where client_id = '1'"));
            else if (value == QLatin1String("double"))
                tdb().exec(QStringLiteral("insert into firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip) "
                                          "values ('Memex', '9', 'Vanzari', 'x', 'y', '%1')").arg(fake.url()));
            else
                tdb().exec(QStringLiteral("update firma_servicii_web set adresa_ip = '%1' where client_id = '1'").arg(value));
        } else {
            a[argument] = value;
        }
        const QString got = create(a);
        // Restored before the checks, so a failing comparison does not leave the settings changed.
        if (argument == QLatin1String("settings")) tdb().exec(restore);
        QCOMPARE(got, error);
        QCOMPARE(fake.calls().size(), 0);
        QCOMPARE(logRows().size(), 0);
        // Cleared from STALE even though nothing was sent.
        QCOMPARE(proc->vPackageNoMemex, QString());
        QCOMPARE(boxes, QStringList());
    }

    // A log row that cannot be written: before the call nothing goes out; after it the shipment
    // exists, so its number is kept and shown before the failure is raised.
    void logFailing_data() {
        // refusedRow is the actiune the trigger rejects; sent is how many calls must reach the
        // fake.
        QTest::addColumn<QString>("refusedRow");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("packageNo");
        QTest::addColumn<int>("sent");
        // A refused Request row stops the call before anything goes out.
        QTest::newRow("request row") << "Request" << "Eroare ..." << QStringList() << "" << 0;
        // A refused Response row comes after the service created the shipment, so the number is
        // stored and shown, and the error names it.
        QTest::newRow("response row") << "Response"
                                      << "Expedierea MX1001 a fost creata, dar raspunsul nu a putut fi scris in log_soap_memex: ..."
                                      << QStringList{"AWB: MX1001"} << "MX1001" << 1;
    }
    void logFailing() {
        QFETCH(QString, refusedRow);
        QFETCH(QString, error);
        QFETCH(QStringList, shown);
        QFETCH(QString, packageNo);
        QFETCH(int, sent);
        // The trigger raises only for the chosen actiune, so the other row is still written.
        tdb().exec(QStringLiteral(
            "create or replace function refuse_log() returns trigger language plpgsql as $$ begin "
            "if new.actiune = '%1' then raise exception 'jurnalul Memex este plin'; end if; return new; end $$;"
            "create trigger refuse_log before insert on log_soap_memex for each row execute function refuse_log()")
                       .arg(refusedRow));
        const QString got = create(defaultArgs());
        // Dropped right after the call, before the checks.
        tdb().exec(QStringLiteral("drop trigger refuse_log on log_soap_memex"));
        QVERIFY2(got.startsWith(error.chopped(3)), qPrintable(got));
        QVERIFY2(got.contains(QStringLiteral("jurnalul Memex este plin")), qPrintable(got));
        QCOMPARE(boxes, shown);
        QCOMPARE(proc->vPackageNoMemex, packageNo);
        QCOMPARE(fake.calls().size(), sent);
        // In the Response case the Request row written before the call stays.
        QCOMPARE(actions(), sent ? QStringList{"Request"} : QStringList());
        noSecretAnywhere(got);
    }

    // ---- labels -----------------------------------------------------------------------------

    void labels_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("box");
        QTest::newRow("none") << 0 << "" << "Memex nu a trimis nicio eticheta pentru AWB MX1001.";
        QTest::newRow("one") << 1 << "" << "";
        QTest::newRow("two, a stale third removed") << 2 << "" << "";
        QTest::newRow("second not a PDF") << 2 << "notPdf"
                                          << "Eticheta nr. 2 trimisa de Memex pentru AWB MX1001 nu este un fisier PDF; nu a fost "
                                             "scrisa nicio eticheta.";
        QTest::newRow("refused") << 1 << "code" << "CodErr: 5, DescriereErr: AWB inexistent";
        QTest::newRow("fault") << 1 << "fault" << "Serviciul Memex este oprit...";
    }
    // Each row pre-writes a stale awb_memex2.pdf and an unrelated file, queues a GetLabel answer,
    // prints through the Depozit account and checks the request, boxes, files and shell calls.
    void labels() {
        QFETCH(int, count);
        QFETCH(QString, variant);
        QFETCH(QString, box);
        QDir().mkpath(labelFolder());
        const QString stale = labelFolder() + QStringLiteral("/awb_memex2.pdf");
        const QString other = labelFolder() + QStringLiteral("/awb_memex_notes.pdf");
        for (const QString& f : {stale, other}) {
            QFile s(f);
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write("%PDF-old");
        }
        QList<QByteArray> files;
        // Labels include non-ASCII bytes, a NUL and 0xff so that the files must be written byte
        // for byte.
        for (int i = 0; i < count; ++i) files << QByteArray("%PDF-1.4\n%\xe2\xe3 label ") + QByteArray::number(i) + QByteArray("\x00\xff", 2);
        // Only the second label is wrong; the row expects no label written at all, not even the
        // first.
        if (variant == QLatin1String("notPdf")) files[1] = "<html>not a label</html>";
        const QString op = QStringLiteral("GetLabel");
        if (variant == QLatin1String("code")) fake.answer(op, fake.labels(files, 5, "AWB inexistent"));
        else if (variant == QLatin1String("fault")) fake.answer(op, fltest::soap12Fault("Serviciul Memex este oprit"));
        else fake.answer(op, fake.labels(files));

        // Every outcome here returns an empty string and reports through a box.
        QCOMPARE(proc->awbMemex_print(QStringLiteral("Depozit"), QStringLiteral("MX1001")), QString());

        const auto calls = fake.calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].operation, op);
        const FakeMemex::Node& in = *calls[0].input;
        // The Depozit account's user is used.
        QCOMPARE(in.at("token/UserName"), std::optional<QString>("mxdepozit"));
        QCOMPARE(in.child("getLabelRequest")->names(), (QStringList{"PackageNo", "LabelFormat"}));
        // PackageNo is an array holding one string item.
        QCOMPARE(in.child("getLabelRequest")->child("PackageNo")->names(), QStringList{"string"});
        QCOMPARE(in.at("getLabelRequest/PackageNo/string"), std::optional<QString>("MX1001"));
        QCOMPARE(in.at("getLabelRequest/LabelFormat"), std::optional<QString>("PDF"));
        QCOMPARE(actions(), (QStringList{"Request", "Response"}));

        // Files are expected only when no box is.
        const bool written = box.isEmpty();
        if (box.endsWith(QLatin1String("...")))
            QVERIFY2(boxes.size() == 1 && boxes[0].startsWith(box.chopped(3)), qPrintable(boxes.join('|')));
        else
            QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
        QStringList expectOpened;
        // awb_memexN.pdf is numbered from 0 in the answer's order, and each written file is opened
        // once, in that order.
        for (int i = 0; i < count && written; ++i) {
            const QString path = labelFolder() + QStringLiteral("/awb_memex%1.pdf").arg(i);
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            QCOMPARE(f.readAll(), files[i]);
            expectOpened << path;
        }
        // Polls because the opener runs as a separate process.
        QTRY_COMPARE(opened(), expectOpened);
        // earlier labels go only when new ones are written; other files stay
        QCOMPARE(QFile::exists(stale), !(written && count > 0));
        QVERIFY(QFile::exists(other));
        // On any failure label 0 must not exist.
        if (!written) QVERIFY(!QFile::exists(labelFolder() + QStringLiteral("/awb_memex0.pdf")) || count == 0);
        noSecretAnywhere({});
        // Removes this row's labels so the next row starts with only the stale and unrelated
        // files.
        QFile::remove(labelFolder() + QStringLiteral("/awb_memex0.pdf"));
        QFile::remove(labelFolder() + QStringLiteral("/awb_memex1.pdf"));
    }

    // An empty AWB only shows a box: no call and no log row.
    void labelNeedsAnAwb() {
        QCOMPARE(proc->awbMemex_print(QStringLiteral("Depozit"), QString()), QString());
        QCOMPARE(boxes, QStringList{"Completati AWB-ul."});
        QCOMPARE(fake.calls().size(), 0);
        QCOMPARE(logRows().size(), 0);
    }

    // An unknown account is reported as a box, not as an exception, and nothing is sent.
    void labelsOfAnUnknownAccount() {
        QCOMPARE(proc->awbMemex_print(QStringLiteral("Nimeni"), QStringLiteral("MX1")), QString());
        QCOMPARE(boxes, QStringList{"Nu exista setari pentru Memex, contul \"Nimeni\" (firma_servicii_web)."});
        QCOMPARE(fake.calls().size(), 0);
    }
};

// Builds the application object and runs the private slots in order, calling init before each
// test.
QTEST_MAIN(TestMemex)
#include "tst_memex.moc"
