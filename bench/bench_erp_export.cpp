// A 200,000-row receipts answer of the cash-register export service (about 80 MB) read into
// Export_, against a bare QXmlStreamReader pass over the same bytes; and the memory it adds.
#include "BenchSupport.h"
#include "couriers/ServiceERPSoap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {

// Builds the service's answer in memory. 420 bytes per row is reserved up front so the appends
// seldom reallocate. Each row's values come from i, e.g. i = 25 gives casa AMEF-1, data
// 2025-03-16, pret 3.50 and valoare 3.50.
QByteArray answer(int rows) {
    QByteArray b;
    b.reserve(qsizetype(rows) * 420);
    b += "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
         "<GETErpReceiptsResponse xmlns=\"http://tempuri.org/\"><GETErpReceiptsResult><isOK>true</isOK><dataSet>"
         "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"Bon\"/></xs:schema>"
         "<diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\">"
         "<NewDataSet xmlns=\"\">";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        b += "<Bon diffgr:id=\"Bon" + n + "\" msdata:rowOrder=\"" + n + "\"><nr_bon>" + n + "</nr_bon><casa>AMEF-" +
             QByteArray::number(i % 12) + "</casa><data>2025-03-" + QByteArray::number(10 + i % 19) +
             "T12:34:56+02:00</data><articol>Pâine albă feliată 500 g</articol><cantitate>" + QByteArray::number(1 + i % 5) +
             ".000</cantitate><pret>" + QByteArray::number((i % 900) / 10.0 + 1, 'f', 2) + "</pret><cota_tva>9.00</cota_tva><valoare>" +
             QByteArray::number((i % 4500) / 10.0 + 1, 'f', 2) + "</valoare><plata>numerar</plata><agent>A7</agent><cod_fiscal>RO12345678</cod_fiscal>"
             "<observatii>bon fiscal emis la casa de marcat</observatii></Bon>";
    }
    b += "</NewDataSet></diffgr:diffgram></dataSet></GETErpReceiptsResult></GETErpReceiptsResponse></soap:Body></soap:Envelope>";
    return b;
}

// Over the bytes as they are, or through a device (decoded a block at a time, as the client reads).
double barePass(const QByteArray& xml, bool device) {
    // The buffer is filled and opened before the timer starts, so only the parse is timed.
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer t;
    t.start();
    QXmlStreamReader r;
    // With a device the reader pulls blocks from the buffer; otherwise the whole byte array is
    // handed over at once.
    if (device) r.setDevice(&buffer);
    else r.addData(xml);
    qint64 tokens = 0;
    while (!r.atEnd()) {
        r.readNext();
        ++tokens;
    }
    // An error or an empty parse is only printed. The time is returned either way.
    if (r.hasError() || tokens == 0) std::fprintf(stderr, "bare pass: %s\n", qPrintable(r.errorString()));
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The row count comes from the seventh argument, defaulting to 200,000.
    const int rows = app.arguments().value(6, QStringLiteral("200000")).toInt();
    const QByteArray xml = answer(rows);
    std::vector<double> ours, bare;
    long addedKb = 0;
    qsizetype kept = 0;
    for (int run = 0; run < 3; ++run) {
        // Each run's bare figure is the quicker of the two passes, so Export_ is compared with the
        // faster way of reading.
        bare.push_back(std::min(barePass(xml, false), barePass(xml, true)));
        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        const std::optional<fl::Export_> e = fl::ServiceERPSoap::readAnswer(xml, QStringLiteral("GETErpReceipts"));
        ours.push_back(bench::msSince(t));
        // The largest increase over the runs is kept: the peak after the reset minus the resident
        // size before the read.
        addedKb = std::max(addedKb, bench::statusKb("VmHWM:") - before);
        // kept is the size of the data set's schema string, or -1 when there is no answer or no
        // data set.
        kept = e && e->dataSet ? e->dataSet->schema.size() : -1;
    }
    const double mb = xml.size() / 1048576.0;
    std::printf("Export_ from a %d-row GETErpReceipts answer (%.1f MB, data set kept %.1f MB): %.0f ms; bare QXmlStreamReader pass "
                "(the quicker of bytes and device) %.0f ms; memory added %.1f MB\n",
                rows, mb, kept / 1048576.0, bench::median(ours), bench::median(bare), addedKb / 1024.0);
    bench::Targets targets("bench_erp_export");
    targets.ratio("Export_ against a bare QXmlStreamReader pass", ours, bare, "<=", 2);
    // Target: peak memory added at most 2.5 times the answer's size; for example, about 80 MB
    // allows up to 200 MB.
    targets.check("memory added over the answer's size", addedKb / 1024.0 / mb, "<=", 2.5);
    return targets.exitCode();
}
