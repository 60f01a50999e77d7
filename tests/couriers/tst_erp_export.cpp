// The cash-register vendor's export service: the three requests as the .NET service reads them,
// and every shape of its answer read into Export_.
#include "couriers/ServiceERPSoap.h"
#include "tests/support/fakes/FakeDotNetDataSet.h"

#include <QTimeZone>
#include <QtTest>

namespace {

// Namespace of every request and answer envelope in these tests; the expected header and body in
// requests spell it out literally.
const QByteArray kNs = "http://tempuri.org/";

// Wraps a result fragment in the service's response element for op, so each row only supplies what
// goes inside the result; answers reads just its body.
fltest::SoapReply exportAnswer(const QByteArray& op, const QByteArray& resultInner) {
    return fltest::dotNetAnswer(kNs, op, resultInner);
}

} // namespace

class TestErpExport : public QObject {
    Q_OBJECT

private slots:
    void requests_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("Z reports") << "GETErpZReport";
        QTest::newRow("invoices") << "GETErpInvoice";
        QTest::newRow("receipts") << "GETErpReceipts";
    }
    void requests() {
        QFETCH(QString, operation);
        fltest::FakeSoapPeer peer;
        // The peer's reply must carry isOK true, because the test checks got->isOK before looking
        // at what was sent.
        peer.reply(exportAnswer(operation.toLatin1(), "<isOK>true</isOK>"));
        fl::ServiceERPSoap service;
        service.client().setAddress(QUrl(peer.url(QStringLiteral("/ServiceERP.asmx"))));
        // A fixed offset of 7200 seconds is two hours, so both timestamps must serialize with a
        // +02:00 suffix, as the expected body shows.
        const QTimeZone ro(7200);
        const QDateTime start(QDate(2025, 3, 1), QTime(0, 0), ro), stop(QDate(2025, 3, 31), QTime(23, 59, 59), ro);
        std::optional<fl::Export_> got;
        // Each operation is its own method, so the row's name picks which one to call; all three
        // take the same five arguments.
        if (operation == QLatin1String("GETErpZReport")) got = service.GETErpZReport("erp", "pw-s3cret", start, stop, "A7");
        else if (operation == QLatin1String("GETErpInvoice")) got = service.GETErpInvoice("erp", "pw-s3cret", start, stop, "A7");
        else got = service.GETErpReceipts("erp", "pw-s3cret", start, stop, "A7");
        QVERIFY(got && got->isOK);
        // Only the first captured request is inspected, so each call is expected to send at least
        // one.
        const auto r = peer.requests().first();
        // SOAP 1.2 carries the action inside Content-Type, and it must be the namespace followed
        // by the operation name.
        QCOMPARE(r.header("Content-Type"), "application/soap+xml; charset=utf-8; action=\"http://tempuri.org/" + operation.toLatin1() + "\"");
        // Parameters must appear in this order and with the ns1 prefix. The check uses contains,
        // so the envelope around the body may vary.
        const QByteArray want = "<soap12:Body xmlns:ns1=\"http://tempuri.org/\"><ns1:" + operation.toLatin1() + "><ns1:webUID>erp</ns1:webUID>"
                                "<ns1:webPWD>pw-s3cret</ns1:webPWD><ns1:date_start>2025-03-01T00:00:00+02:00</ns1:date_start>"
                                "<ns1:date_stop>2025-03-31T23:59:59+02:00</ns1:date_stop><ns1:cod_agent>A7</ns1:cod_agent></ns1:" +
                                operation.toLatin1() + ">";
        // On mismatch the actual body is printed, which shows where the serialization differs.
        QVERIFY2(r.body.contains(want), r.body.constData());
    }

    void answers_data() {
        QTest::addColumn<QByteArray>("answer");
        // answers builds the same compact string from what readAnswer returns, so each row's
        // expectation is one comparison.
        QTest::addColumn<QString>("read");  // none | ok=<bool> error=<text|-> rows=<n|-> | fault:<text>
        // The second row's empty value must come back as absent, shown as "-", not as an empty
        // string.
        const QByteArray rows = "<dataSet>" + fltest::diffgram({{{"nr_bon", "1"}, {"valoare", "12.50"}},
                                                                 {{"nr_bon", "2"}, {"valoare", QString()}}}) + "</dataSet>";
        QTest::newRow("isOK with rows") << exportAnswer("GETErpReceipts", "<isOK>true</isOK>" + rows).body
                                        << "ok=true error=- rows=2 first=1/12.50 second=2/-";
        QTest::newRow("not OK with error") << exportAnswer("GETErpReceipts", "<isOK>false</isOK><error>Parola gresita</error>").body
                                           << "ok=false error=Parola gresita rows=-";
        QTest::newRow("not OK, error absent") << exportAnswer("GETErpReceipts", "<isOK>false</isOK>").body << "ok=false error=- rows=-";
        // A nil dataSet is read as no dataSet, the same as when the element is missing.
        QTest::newRow("dataSet nil") << exportAnswer("GETErpReceipts", "<isOK>true</isOK><dataSet xsi:nil=\"true\"/>").body
                                     << "ok=true error=- rows=-";
        // The boolean is read the XML Schema way, so "1" counts as true.
        QTest::newRow("isOK written as 1") << exportAnswer("GETErpReceipts", "<isOK>1</isOK>").body << "ok=true error=- rows=-";
        // A response element without a result element yields no Export_ at all, reported as
        // "none".
        QTest::newRow("no result") << fltest::soap12Envelope("<GETErpReceiptsResponse xmlns=\"http://tempuri.org/\"/>") << "none";
        // A SOAP 1.2 fault is thrown rather than returned, and it is caught below and reported
        // with its message.
        QTest::newRow("1.2 fault") << fltest::soap12Fault("Server was unable to read request.").body << "fault:Server was unable to read request.";
    }
    void answers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, read);
        QString got;
        try {
            const std::optional<fl::Export_> e = fl::ServiceERPSoap::readAnswer(answer, QStringLiteral("GETErpReceipts"));
            if (!e) {
                got = QStringLiteral("none");
            } else {
                got = QStringLiteral("ok=%1 error=%2 rows=").arg(e->isOK ? "true" : "false", e->error.value_or("-"));
                if (!e->dataSet) {
                    got += QLatin1Char('-');
                } else {
                    // The schema member holds the whole diffgram fragment, schema and rows
                    // together, so rows are parsed from it.
                    const QList<fl::DataSetRow> r = fl::readDataSetRows(e->dataSet->schema);
                    got += QString::number(r.size());
                    QVERIFY(e->dataSet->schema.contains("<xs:schema"));  // the whole fragment, schema included
                    auto cell = [&](int i, const char* n) { return r[i].value(QString::fromLatin1(n)).value_or("-"); };
                    // Row details are compared only when exactly two rows come back, as in the one
                    // row that has data.
                    if (r.size() == 2)
                        got += QStringLiteral(" first=%1/%2 second=%3/%4").arg(cell(0, "nr_bon"), cell(0, "valoare"), cell(1, "nr_bon"), cell(1, "valoare"));
                }
            }
        } catch (const fl::SoapFault& f) {
            got = QStringLiteral("fault:") + f.message();
        }
        QCOMPARE(got, read);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestErpExport)
#include "tst_erp_export.moc"
