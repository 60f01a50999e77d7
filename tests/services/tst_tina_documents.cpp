// Receipts and payments sent to the cash-management service: a table of documents to the calls the
// peer receives, the text returned, the answer log and the traffic log, against the real server.
#include "services/TinaDocuments.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/FakeTina.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using fltest::TestDatabase;

namespace {

// Stored in the settings row; tests check it reaches the peer in every request but never the
// traffic log, the result text or the logged errors.
const QString kPassword = QStringLiteral("tina-s3cret");

// Each row as cells joined by '|'; nulls become empty strings here, and a failing query returns
// "<error> " plus the driver's text.
QStringList rows(const QString& sql) {
    QSqlQuery q(TestDatabase::instance().db());
    if (!q.exec(sql)) return {QStringLiteral("<error> ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// One request as a line: the operation, then every non-empty field (nil ones as "nil"), the invoices
// as tinaId/number/date/dueDate/totalValue/currency.
QString summary(const QByteArray& body) {
    // The request body is parsed with the same reader used for answers; the element taken is the
    // operation, whose name starts the summary.
    const fl::SoapElement w = fl::SoapClient::readAnswer(body);
    QStringList s{w.name};
    for (const fl::SoapElement& part : w.children) {
        // The credentials part is left out, so a summary never holds the password.
        if (part.name == QLatin1String("auth")) continue;
        if (part.children.isEmpty()) {
            s << part.name + QLatin1Char('=') + part.text;
        } else if (part.xsiType == QLatin1String("SOAP-ENC:Array")) {
            for (const fl::SoapElement& item : part.children) {
                QStringList f;
                for (const fl::SoapElement& c : item.children) f << (c.nil ? QStringLiteral("nil") : c.text);
                s << QStringLiteral("inv:") + f.join(QLatin1Char('/'));
            }
        } else {
            // Structures list only children that are nil or have text, so empty fields such as
            // docSeries or firstName do not appear.
            for (const fl::SoapElement& c : part.children)
                if (c.nil || !c.text.isEmpty()) s << c.name + QLatin1Char('=') + (c.nil ? QStringLiteral("nil") : c.text);
        }
    }
    return s.join(QLatin1Char(' '));
}

} // namespace

// Sends one document through docFinUpdInsTina to a fake SOAP peer and checks the returned text,
// each request body and header, the doc_web_service rows and the log_tina traffic.
class TestTinaDocuments : public QObject {
    Q_OBJECT
    std::unique_ptr<fltest::FakeSoapPeer> m_peer;

    // Replaces the settings row so each test holds exactly one, with user "quv" and the test
    // password.
    void pointSettingsAt(const QString& url) {
        TestDatabase::instance().exec(QStringLiteral("delete from web_service where web_service = 'TinaImportDocFin'; "
                                                     "insert into web_service (web_service, wsdl_address, user_name, passw) "
                                                     "values ('TinaImportDocFin', '%1', 'quv', '%2')")
                                          .arg(url, kPassword));
    }

private slots:
    void initTestCase() { fltest::startSession(); }

    void init() {
        // A new peer, on a new address, for every test, with the settings row repointed at it.
        m_peer = std::make_unique<fltest::FakeSoapPeer>();
        pointSettingsAt(m_peer->url(QStringLiteral("/tina/plugins/quv_import/server.php")));
        // Clears the document and log tables, then adds an individual partner and a company
        // partner whose name holds &, quotes and angle brackets. Six invoices follow: two plain
        // ones (the second in "eur" without a due date), a negative one, a supplier invoice of the
        // company, one entered by QUV without an external id, and one whose external id is not
        // numeric.
        TestDatabase::instance().exec(QStringLiteral(
            "delete from doc_web_service; delete from log_tina; delete from doc_comp; delete from doc_fin; delete from doc;"
            "insert into partener (partener, cod_cci, da_nu_persoana_juridica) values ('POPESCU & FIUL ION', '1850101400011', false)"
            " on conflict do nothing;"
            "insert into partener (partener, cod_cci, da_nu_persoana_juridica, adresa, cod_postal_adresa, reg_comert_jud, "
            " reg_comert_nr, reg_comert_data) values ('ALFA & \"BETA\" <CO> SRL', 'RO123', true, 'Str. Ș. Țepeș nr. 1', '010101', "
            " 'J40', '123', date '2010-05-06') on conflict do nothing;"
            "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, data_scadenta, doc_id_ext, operator) values"
            " (date '2025-03-03', 'FactCI', '1201', 'POPESCU & FIUL ION', 'Lei', 1190.00, date '2025-04-02', '88001', 'Tina'),"
            " (date '2025-03-04', 'FactCI', '1202', 'POPESCU & FIUL ION', 'eur', 100.50, null, '88002', 'Tina'),"
            " (date '2025-03-05', 'FactCI', '1203', 'POPESCU & FIUL ION', 'LEI', -200.00, date '2025-04-05', '88003', 'Tina'),"
            " (date '2025-03-06', 'FactFI', '9', 'ALFA & \"BETA\" <CO> SRL', 'Lei', 500.00, date '2025-04-06', '88009', 'Tina'),"
            " (date '2025-03-07', 'FactCI', '1300', 'POPESCU & FIUL ION', 'Lei', 70.00, null, null, 'QUV'),"
            " (date '2025-03-08', 'FactCI', '1400', 'POPESCU & FIUL ION', 'Lei', 70.00, null, 'X-1', 'Tina')"));
    }
    void cleanup() { m_peer.reset(); }

    // Each row names the document, the replies given in order, the expected result, the expected
    // request summaries (a "*" entry only counts a call) and the expected doc_web_service rows.
    void documents_data() {
        QTest::addColumn<QString>("setup");      // the document under test and its settlements
        QTest::addColumn<QString>("tipNr");      // tip_doc/nr_doc, dated 14.03.2025
        QTest::addColumn<QStringList>("replies");  // code|message per call; "fault", "html", "slow", "nocode"
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("logged");  // doc_web_service: metoda|web_service_err
        // Arguments: %1 type, %2 number, %3 partner, %4 currency, %5 value. cont_banca_eu ends up
        // as the document's bankAccount and cont_banca as the client's bankAccount.
        const QString rcpt = QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, cont_banca_eu, "
                                            "cont_banca, reprezentind, operator) values (date '2025-03-14', '%1', '%2', '%3', '%4', "
                                            "%5, 'RO49AAAA1B31007593840000', 'RO66BACX0000001234567890', 'Plata facturi', 'QUV');");
        // A settlement row: the document's date, type and number, then the settled invoice's date,
        // type and number, then the amount.
        const QString fin = QStringLiteral("insert into doc_fin values (date '2025-03-14', '%1', '%2', date '%3', '%4', '%5', %6);");
        const QString ind = QStringLiteral("POPESCU & FIUL ION"), co = QStringLiteral("ALFA & \"BETA\" <CO> SRL");
        // Start of every error text for documents refused before any call.
        const QString prefix = QStringLiteral("Web_Service err(QUV): data_doc=14.03.2025 ");
        const QStringList ok{QStringLiteral("0|OK")};

        const QString indDoc = QStringLiteral("individual doc=OP_INC 123");
        // The value 1290.50 goes out as 1290.5, "Lei" as RON and "eur" as EUR; & in the name
        // becomes '-'; documentId joins date, type and number; each invoice carries its external
        // id and the settled amount.
        QTest::newRow("receipt of an individual, Tina invoices all positive: one insert, full value, Lei as RON")
            << rcpt.arg("OP_INC", "123", ind, "Lei", "1290.50") + fin.arg("OP_INC", "123", "2025-03-03", "FactCI", "1201", "1190.00") +
                   fin.arg("OP_INC", "123", "2025-03-04", "FactCI", "1202", "100.50")
            << "OP_INC/123" << ok << ""
            << QStringList{"docIncasareInsert documentId=2025-03-14OP_INC123 docType=paymentOrder docNumber=123 docDate=2025-03-14 "
                           "currency=RON value=1290.5 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "clientType=individual lastName=POPESCU - FIUL ION PNC=1850101400011 "
                           "bankAccount=RO66BACX0000001234567890 "
                           "inv:88001/1201/2025-03-03/2025-04-02/1190/RON inv:88002/1202/2025-03-04/nil/100.5/EUR"}
            << QStringList{"docIncasareInsert|"};
        // Ch_INC maps to receipt and the company goes as a legal entity; quotes and angle brackets
        // become entities ending in ':' instead of ';', and regNo joins county, number and date.
        QTest::newRow("company with &, quotes and <: & made -, entities end with a colon; reg_no dated yyyy-mm-dd")
            << rcpt.arg("Ch_INC", "7", co, "EUR", "1190") + fin.arg("Ch_INC", "7", "2025-03-03", "FactCI", "1201", "1190.00")
            << "Ch_INC/7" << ok << ""
            << QStringList{"docIncasareInsert documentId=2025-03-14Ch_INC7 docType=receipt docNumber=7 docDate=2025-03-14 "
                           "currency=EUR value=1190 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "clientType=legalEntity company=ALFA - &quot:BETA&quot: &lt:CO&gt: SRL address=Str. Ș. Țepeș nr. 1 "
                           "zipCode=010101 fiscalCode=RO123 regNo=J40/123/2010-05-06 bankAccount=RO66BACX0000001234567890 "
                           "inv:88001/1201/2025-03-03/2025-04-02/1190/RON"}
            << QStringList{"docIncasareInsert|"};
        // Positive and negative settlements go in two calls: the first holds 1190, not the
        // document's 990; the second appends "0" to id and number (5 becomes 50). Only the refused
        // first call's text is returned.
        QTest::newRow("positive and negative: two messages, the second's id and number marked, first refused")
            << rcpt.arg("OP_INC", "5", ind, "Lei", "990") + fin.arg("OP_INC", "5", "2025-03-03", "FactCI", "1201", "1190.00") +
                   fin.arg("OP_INC", "5", "2025-03-05", "FactCI", "1203", "-200.00")
            << "OP_INC/5" << QStringList{"4|Factura 1201 nu exista", "0|OK"} << "Factura 1201 nu exista"
            << QStringList{"docIncasareInsert documentId=2025-03-14OP_INC5 docType=paymentOrder docNumber=5 docDate=2025-03-14 "
                           "currency=RON value=1190 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "clientType=individual lastName=POPESCU - FIUL ION PNC=1850101400011 "
                           "bankAccount=RO66BACX0000001234567890 inv:88001/1201/2025-03-03/2025-04-02/1190/RON",
                           "docIncasareInsert documentId=2025-03-14OP_INC50 docType=paymentOrder docNumber=50 docDate=2025-03-14 "
                           "currency=RON value=-200 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "clientType=individual lastName=POPESCU - FIUL ION PNC=1850101400011 "
                           "bankAccount=RO66BACX0000001234567890 inv:88003/1203/2025-03-05/2025-04-05/-200/RON"}
            << QStringList{"docIncasareInsert|Factura 1201 nu exista", "docIncasareInsert|"};
        // Both refusals come back joined by a line break, and each call logs its own text.
        QTest::newRow("both refused: both texts, a line break between")
            << rcpt.arg("OP_INC", "6", ind, "Lei", "990") + fin.arg("OP_INC", "6", "2025-03-03", "FactCI", "1201", "1190.00") +
                   fin.arg("OP_INC", "6", "2025-03-05", "FactCI", "1203", "-200.00")
            << "OP_INC/6" << QStringList{"4|Prima", "5|A doua"} << "Prima\nA doua" << QStringList{"*", "*"}
            << QStringList{"docIncasareInsert|Prima", "docIncasareInsert|A doua"};
        // Settling a supplier invoice turns the receipt into docPlataInsert with the value and
        // invoice amount negated to -500; the type stays paymentOrder and no clientType is sent.
        QTest::newRow("receipt settling a supplier invoice: a payment, amounts negated, paymentOrder kept")
            << rcpt.arg("OP_INC", "8", co, "Lei", "500") + fin.arg("OP_INC", "8", "2025-03-06", "FactFI", "9", "500.00")
            << "OP_INC/8" << ok << ""
            << QStringList{"docPlataInsert documentId=2025-03-14OP_INC8 docType=paymentOrder docNumber=8 docDate=2025-03-14 "
                           "currency=RON value=-500 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "company=ALFA - &quot:BETA&quot: &lt:CO&gt: SRL address=Str. Ș. Țepeș nr. 1 zipCode=010101 "
                           "fiscalCode=RO123 regNo=J40/123/2010-05-06 bankAccount=RO66BACX0000001234567890 "
                           "inv:88009/9/2025-03-06/2025-04-06/-500/RON"}
            << QStringList{"docPlataInsert|"};
        QTest::newRow("payment of a supplier invoice") << rcpt.arg("CEC_PL", "44", co, "Lei", "500") +
                                                               fin.arg("CEC_PL", "44", "2025-03-06", "FactFI", "9", "500.00")
                                                        << "CEC_PL/44" << ok << "" << QStringList{"*"} << QStringList{"docPlataInsert|"};
        // A document with no settlements is cancelled, twice, the second id again with "0"
        // appended; the log still records the insert method name.
        QTest::newRow("settles nothing: the receipt cancels through docPlataCancel, twice")
            << rcpt.arg("OP_INC", "9", ind, "Lei", "10") << "OP_INC/9" << ok << ""
            << QStringList{"docPlataCancel documentId=2025-03-14OP_INC9", "docPlataCancel documentId=2025-03-14OP_INC90"}
            << QStringList{"docPlataInsert|", "docPlataInsert|"};
        QTest::newRow("settles nothing: the payment cancels through docIncasareCancel")
            << rcpt.arg("OP_PL", "10", co, "Lei", "10") << "OP_PL/10" << ok << ""
            << QStringList{"docIncasareCancel documentId=2025-03-14OP_PL10", "docIncasareCancel documentId=2025-03-14OP_PL100"}
            << QStringList{"docIncasareInsert|", "docIncasareInsert|"};
        // Rows of doc_comp settle like doc_fin rows; PVComp maps to tradeExchange.
        QTest::newRow("compensation rows count as settlements")
            << rcpt.arg("PVComp", "11", ind, "Lei", "70") +
                   QStringLiteral("insert into doc_comp values (date '2025-03-14', 'PVComp', '11', date '2025-03-03', 'FactCI', '1201', 70);")
            << "PVComp/11" << ok << ""
            << QStringList{"docIncasareInsert documentId=2025-03-14PVComp11 docType=tradeExchange docNumber=11 docDate=2025-03-14 "
                           "currency=RON value=70 bankAccount=RO49AAAA1B31007593840000 explanations=Plata facturi "
                           "clientType=individual lastName=POPESCU - FIUL ION PNC=1850101400011 "
                           "bankAccount=RO66BACX0000001234567890 inv:88001/1201/2025-03-03/2025-04-02/70/RON"}
            << QStringList{"docIncasareInsert|"};
        // The only settled invoice has no external id, so no call is made and no log row is
        // written, with an empty result.
        QTest::newRow("only invoices foreign to Tina: nothing sent")
            << rcpt.arg("OP_INC", "12", ind, "Lei", "70") + fin.arg("OP_INC", "12", "2025-03-07", "FactCI", "1300", "70")
            << "OP_INC/12" << ok << "" << QStringList{} << QStringList{};
        QTest::newRow("a document entered by Tina is never sent back")
            << QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, operator) values (date '2025-03-14', 'OP_INC', '13', 'Tina');")
            << "OP_INC/13" << ok << "" << QStringList{} << QStringList{};
        // No setup, so the document does not exist; the error text is returned without a call.
        QTest::newRow("unknown document") << QString() << "OP_INC/404" << ok << prefix + "tip_doc=OP_INC nr_doc=404 inexistent in doc"
                                          << QStringList{} << QStringList{};
        QTest::newRow("cash receipt: nothing sent") << rcpt.arg("DI_Casa", "14", ind, "Lei", "70") << "DI_Casa/14" << ok << ""
                                                    << QStringList{} << QStringList{};
        QTest::newRow("\"INC\" alone is no type of the service")
            << rcpt.arg("INC", "15", ind, "Lei", "70") << "INC/15" << ok
            << prefix + "tip_doc=INC nr_doc=15 nu se poate face conversia la tipul de document din serviciul WEB" << QStringList{}
            << QStringList{};
        QTest::newRow("a number that is not numeric")
            << rcpt.arg("OP_INC", "A12", ind, "Lei", "70") + fin.arg("OP_INC", "A12", "2025-03-03", "FactCI", "1201", "70")
            << "OP_INC/A12" << ok << prefix + "tip_doc=OP_INC nr_doc=A12 nu este numeric" << QStringList{} << QStringList{};
        // The invoice's external id "X-1" is not numeric, and the error names the invoice's type,
        // number and date.
        QTest::newRow("a Tina invoice without a numeric id")
            << rcpt.arg("OP_INC", "16", ind, "Lei", "70") + fin.arg("OP_INC", "16", "2025-03-08", "FactCI", "1400", "70")
            << "OP_INC/16" << ok << prefix + "tip_doc=OP_INC nr_doc=16 factura Tina FactCI 1400 din 08.03.2025 nu are doc_id_ext numeric"
            << QStringList{} << QStringList{};

        // One settlement of 70, shared by the rows that vary only in the reply.
        const QString one = rcpt.arg("OP_INC", "20", ind, "Lei", "70") + fin.arg("OP_INC", "20", "2025-03-03", "FactCI", "1201", "70");
        const QString longText = QString(300, QLatin1Char('x'));
        // A refusal text with a non-ASCII letter must arrive unchanged in the result and in the
        // log.
        QTest::newRow("refused with a Latin-1 message") << one << "OP_INC/20" << QStringList{QString::fromUtf8("3|Factura nu exista \xc3\xaen Tina")}
                                                        << QString::fromUtf8("Factura nu exista \xc3\xaen Tina") << QStringList{"*"}
                                                        << QStringList{QString::fromUtf8("docIncasareInsert|Factura nu exista \xc3\xaen Tina")};
        // A refusal with an empty message is reported with its code instead.
        QTest::newRow("refused without a message") << one << "OP_INC/20" << QStringList{"5|"}
                                                   << "Serviciul Tina a refuzat documentul (cod 5)." << QStringList{"*"}
                                                   << QStringList{"docIncasareInsert|Serviciul Tina a refuzat documentul (cod 5)."};
        QTest::newRow("an answer without errorCode") << one << "OP_INC/20" << QStringList{"nocode"}
                                                     << "Raspunsul serviciului Tina nu contine errorCode." << QStringList{"*"}
                                                     << QStringList{"docIncasareInsert|Raspunsul serviciului Tina nu contine errorCode."};
        // The result keeps all 300 characters while the logged error is cut to its first 255.
        QTest::newRow("a 300-character message is logged cut to 255") << one << "OP_INC/20" << QStringList{"7|" + longText} << longText
                                                                      << QStringList{"*"}
                                                                      << QStringList{"docIncasareInsert|" + longText.left(255)};
        QTest::newRow("a fault becomes code 99") << one << "OP_INC/20" << QStringList{"fault"} << "Documentul este blocat"
                                                 << QStringList{"*"} << QStringList{"docIncasareInsert|Documentul este blocat"};
        QTest::newRow("an HTML page becomes code 99")
            << one << "OP_INC/20" << QStringList{"html"} << "Raspunsul serviciului nu este un mesaj SOAP (HTTP 503)." << QStringList{"*"}
            << QStringList{"docIncasareInsert|Raspunsul serviciului nu este un mesaj SOAP (HTTP 503)."};
        // The 1500 ms delay outlasts the 500 ms receive time-out set in documents(); both the
        // result and the log are matched by prefix.
        QTest::newRow("a time-out becomes code 99") << one << "OP_INC/20" << QStringList{"slow"}
                                                    << "~Timpul de asteptare a raspunsului de la 127.0.0.1" << QStringList{"*"}
                                                    << QStringList{"~docIncasareInsert|Timpul de asteptare"};
    }

    void documents() {
        QFETCH(QString, setup);
        QFETCH(QString, tipNr);
        QFETCH(QStringList, replies);
        QFETCH(QString, result);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, logged);
        if (!setup.isEmpty()) TestDatabase::instance().exec(setup);
        for (const QString& r : replies) {
            // Fake answers are named after the first expected call's operation; with no calls or a
            // "*" entry, docIncasareInsert is used.
            const QString op = calls.isEmpty() || calls.first() == QLatin1String("*") ? QStringLiteral("docIncasareInsert") : calls.first().section(' ', 0, 0);
            if (r == QLatin1String("fault"))
                m_peer->queue(fltest::soap11Fault("Documentul este blocat"));
            else if (r == QLatin1String("html")) m_peer->queue(fltest::html503());
            else if (r == QLatin1String("slow")) {
                auto slow = fltest::tinaAnswer(op.toLatin1(), "0", QStringLiteral("OK"));
                slow.delayMs = 1500;
                m_peer->queue(slow);
            } else if (r == QLatin1String("nocode")) m_peer->queue(fltest::tinaAnswer(op.toLatin1(), QByteArray(), QStringLiteral("?")));
            else m_peer->queue(fltest::tinaAnswer(op.toLatin1(), r.section('|', 0, 0).toLatin1(), r.section('|', 1)));
        }
        fl::TinaDocumentSender sender(fl::dmQuv->pgConn);
        // A 500 ms receive time-out, so the "slow" reply delayed 1500 ms always times out.
        sender.HTTPRIO1().client().timeouts().receiveMs = 500;
        const QString got = sender.docFinUpdInsTina(QDate(2025, 3, 14), tipNr.section('/', 0, 0), tipNr.section('/', 1));
        // A leading '~' in the expected result means the text only has to contain the rest.
        if (result.startsWith(QLatin1Char('~'))) QVERIFY2(got.contains(result.mid(1)), qPrintable(got));
        else QCOMPARE(got, result);

        const auto reqs = m_peer->requests();
        // One request per expected call, each holding the password and a SOAPAction header naming
        // the same operation as its body.
        QCOMPARE(reqs.size(), calls.size());
        for (int i = 0; i < reqs.size(); ++i) {
            QVERIFY(reqs[i].body.contains(kPassword.toUtf8()));  // the peer needs it
            QCOMPARE(reqs[i].header("SOAPAction"), "\"urn:QuvTinaImport#" + summary(reqs[i].body).section(' ', 0, 0).toLatin1() + "\"");
            if (calls[i] != QLatin1String("*")) QCOMPARE(summary(reqs[i].body), calls[i]);
        }
        // doc_web_service rows in insert order; a leading '~' in an expected row is a prefix
        // match.
        const QStringList log = rows(QStringLiteral("select metoda, web_service_err from doc_web_service order by doc_web_service_id"));
        QCOMPARE(log.size(), logged.size());
        for (int i = 0; i < log.size(); ++i) {
            if (logged[i].startsWith(QLatin1Char('~'))) QVERIFY2(log[i].startsWith(logged[i].mid(1)), qPrintable(log[i]));
            else QCOMPARE(log[i], logged[i]);
        }
        // Every logged row belongs to this service and this document.
        QCOMPARE(rows(QStringLiteral("select count(*) from doc_web_service where web_service = 'Tina' and data_doc = date '2025-03-14' "
                                     "and tip_doc || '/' || nr_doc = '%1'").arg(tipNr)),
                 QStringList{QString::number(logged.size())});
        // every call logged as sent and as answered, no password anywhere
        const QStringList traffic = rows(QStringLiteral("select tip_cerere, cerere from log_tina order by log_tina_id"));
        // Request rows start with "C|" and must show the password masked; every other row is
        // counted as an answer.
        int answered = 0;
        for (const QString& t : traffic) {
            QVERIFY2(!t.contains(kPassword), "a password reached the traffic log");
            if (t.startsWith(QLatin1String("C|"))) QVERIFY(t.contains(QLatin1String("<password xsi:type=\"xsd:string\">********</password>")));
            else ++answered;
        }
        // Only the request rows are counted against the calls; answers are not, since failed calls
        // may leave none.
        QCOMPARE(traffic.size() - answered, calls.size());
        QVERIFY(!got.contains(kPassword));
        // The password appears in neither the returned text nor any logged error.
        QVERIFY(rows(QStringLiteral("select 1 from doc_web_service where web_service_err like '%%1%'").arg(kPassword)).isEmpty());
    }

    void answersAreLoggedDecoded() {
        TestDatabase::instance().exec(QStringLiteral(
            "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, operator) values "
            "(date '2025-03-14', 'OP_INC', '30', 'POPESCU & FIUL ION', 'Lei', 70, 'QUV');"
            "insert into doc_fin values (date '2025-03-14', 'OP_INC', '30', date '2025-03-03', 'FactCI', '1201', 70);"));
        // A refusal whose text holds a non-ASCII letter, given as the only reply.
        m_peer->reply(fltest::tinaAnswer("docIncasareInsert", "3", QString::fromUtf8("Client \xc3\xaen afara")));
        fl::TinaDocumentSender sender(fl::dmQuv->pgConn);
        sender.docFinUpdInsTina(QDate(2025, 3, 14), QStringLiteral("OP_INC"), QStringLiteral("30"));
        // The answer row must hold that text as characters, and the request row must carry the
        // document's date, type and number.
        const QStringList answers = rows(QStringLiteral("select cerere from log_tina where tip_cerere = 'R'"));
        QCOMPARE(answers.size(), 1);
        QVERIFY2(answers[0].contains(QString::fromUtf8("Client \xc3\xaen afara")), qPrintable(answers[0]));
        QCOMPARE(rows(QStringLiteral("select data_doc, tip_doc, nr_doc from log_tina where tip_cerere = 'C'")),
                 QStringList{"2025-03-14|OP_INC|30"});
    }

    // The whole request of a receipt, byte for byte.
    void goldenRequest() {
        // A 2024 receipt with accented text in its explanation, settling the EUR invoice that has
        // no due date.
        TestDatabase::instance().exec(QStringLiteral(
            "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, cont_banca_eu, reprezentind, operator) values "
            "(date '2024-03-05', 'OP_INC', '123', 'POPESCU & FIUL ION', 'Lei', 70.25, 'RO49AAAA1B31007593840000', 'Ș ț ă', 'QUV');"
            "insert into doc_fin values (date '2024-03-05', 'OP_INC', '123', date '2025-03-04', 'FactCI', '1202', 70.25);"));
        m_peer->reply(fltest::tinaAnswer("docIncasareInsert", "0", QStringLiteral("OK")));
        fl::TinaDocumentSender sender(fl::dmQuv->pgConn);
        QCOMPARE(sender.docFinUpdInsTina(QDate(2024, 3, 5), QStringLiteral("OP_INC"), QStringLiteral("123")), QString());
        QCOMPARE(m_peer->requests().size(), 1);
        // The full request: documentId writes the day without a leading zero ("2024-03-5") while
        // docDate keeps it; empty fields are sent as empty elements, a missing due date as
        // xsi:nil; the invoice keeps its own EUR currency; the body ends with a newline.
        const QByteArray golden =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns1=\"urn:QuvTinaImport\">"
            "<SOAP-ENV:Body><ns1:docIncasareInsert SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
            "<auth xsi:type=\"ns1:auth\"><username xsi:type=\"xsd:string\">quv</username>"
            "<password xsi:type=\"xsd:string\">tina-s3cret</password></auth>"
            "<incDocInfo xsi:type=\"ns1:incDocInfo\"><documentId xsi:type=\"xsd:string\">2024-03-5OP_INC123</documentId>"
            "<docType xsi:type=\"xsd:string\">paymentOrder</docType><docNumber xsi:type=\"xsd:long\">123</docNumber>"
            "<docSeries xsi:type=\"xsd:string\"></docSeries><docDate xsi:type=\"xsd:date\">2024-03-05</docDate>"
            "<currency xsi:type=\"xsd:string\">RON</currency><value xsi:type=\"xsd:double\">70.25</value>"
            "<bankAccount xsi:type=\"xsd:string\">RO49AAAA1B31007593840000</bankAccount>"
            "<explanations xsi:type=\"xsd:string\">Ș ț ă</explanations><comments xsi:type=\"xsd:string\"></comments></incDocInfo>"
            "<clientInfo xsi:type=\"ns1:clientInfo\"><clientType xsi:type=\"xsd:string\">individual</clientType>"
            "<firstName xsi:type=\"xsd:string\"></firstName><lastName xsi:type=\"xsd:string\">POPESCU - FIUL ION</lastName>"
            "<PNC xsi:type=\"xsd:string\">1850101400011</PNC><alias xsi:type=\"xsd:string\"></alias>"
            "<company xsi:type=\"xsd:string\"></company><prefix xsi:type=\"xsd:string\"></prefix>"
            "<suffix xsi:type=\"xsd:string\"></suffix><address xsi:type=\"xsd:string\"></address>"
            "<zipCode xsi:type=\"xsd:string\"></zipCode><fiscalCode xsi:type=\"xsd:string\"></fiscalCode>"
            "<regNo xsi:type=\"xsd:string\"></regNo><bankAccount xsi:type=\"xsd:string\"></bankAccount></clientInfo>"
            "<clInvoices xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"ns1:clInvoice[1]\">"
            "<item xsi:type=\"ns1:clInvoice\"><tinaId xsi:type=\"xsd:long\">88002</tinaId>"
            "<number xsi:type=\"xsd:string\">1202</number><date xsi:type=\"xsd:date\">2025-03-04</date>"
            "<dueDate xsi:type=\"xsd:date\" xsi:nil=\"true\"/><totalValue xsi:type=\"xsd:double\">70.25</totalValue>"
            "<currency xsi:type=\"xsd:string\">EUR</currency></item></clInvoices>"
            "</ns1:docIncasareInsert></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
        const QByteArray sent = m_peer->requests().first().body;
        // Prints the whole body on a mismatch so the sent text can be compared with the expected
        // one.
        if (sent != golden) qWarning("%s", sent.constData());
        // Compared as strings so a failure shows readable text rather than bytes.
        QCOMPARE(QString::fromUtf8(sent), QString::fromUtf8(golden));
        QCOMPARE(m_peer->requests().first().header("Content-Type"), QByteArray("text/xml; charset=UTF-8"));
    }

    // With no settings row the result is empty and nothing is sent or logged, not even for an
    // unknown document.
    void noSettingsRowSendsNothing() {
        TestDatabase::instance().exec(QStringLiteral("delete from web_service where web_service = 'TinaImportDocFin'"));
        fl::TinaDocumentSender sender(fl::dmQuv->pgConn);
        QCOMPARE(sender.docFinUpdInsTina(QDate(2025, 3, 14), QStringLiteral("OP_INC"), QStringLiteral("404")), QString());
        QCOMPARE(m_peer->requests().size(), 0);
        QVERIFY(rows(QStringLiteral("select 1 from doc_web_service union all select 1 from log_tina")).isEmpty());
    }

    // The peer's certificate is checked: a self-signed one is refused, and that is the logged text.
    void selfSignedCertificateIsRefused() {
        // A peer that serves a self-signed certificate; the settings row is pointed at its secure
        // address.
        fltest::FakeSoapPeer tls(true);
        tls.reply(fltest::tinaAnswer("docIncasareInsert", "0", QStringLiteral("OK")));
        pointSettingsAt(tls.url(QStringLiteral("/tina/plugins/quv_import/server.php"), true));
        TestDatabase::instance().exec(QStringLiteral(
            "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, operator) values "
            "(date '2025-03-14', 'OP_INC', '31', 'POPESCU & FIUL ION', 'Lei', 70, 'QUV');"
            "insert into doc_fin values (date '2025-03-14', 'OP_INC', '31', date '2025-03-03', 'FactCI', '1201', 70);"));
        fl::TinaDocumentSender sender(fl::dmQuv->pgConn);
        const QString got = sender.docFinUpdInsTina(QDate(2025, 3, 14), QStringLiteral("OP_INC"), QStringLiteral("31"));
        // The connection is refused before any request reaches the peer, and that refusal is the
        // returned text and the single doc_web_service row.
        QVERIFY2(got.startsWith(QLatin1String("Conexiunea securizata cu serverul 127.0.0.1")), qPrintable(got));
        QCOMPARE(tls.requests().size(), 0);
        QCOMPARE(rows(QStringLiteral("select count(*) from doc_web_service")), QStringList{"1"});
    }
};

// Test entry point; the moc output that follows is needed for the Q_OBJECT class in this file.
QTEST_MAIN(TestTinaDocuments)
#include "tst_tina_documents.moc"
