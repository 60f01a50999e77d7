// The postal-code lookup on a 20,000-element answer from a loopback address search: from the
// request to the sorted table, against a bare parse of the same bytes plus a stable sort of the
// elements on locality and address in the same run; and the memory the lookup adds.
// Usage: bench_postal_lookup [HOST DATABASE OPERATOR PASSWORD PORT] (the database is not used)
#include "BenchSupport.h"
#include "couriers/PostalCodeLookup.h"
#include "platform/data/net/Http.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::string answer(int n) {
    static const char* const places[] = {"Bucureşti Sectorul 3", "Cluj-Napoca", "Ştefăneşti", "Iaşi", "Timişoara", "Brăila",
                                         "Constanţa", "Târgu Mureş", "Piteşti", "Sibiu"};
    static const char* const streets[] = {"Strada Matei Basarab", "Bulevardul Eroilor Sanitari", "Aleea Teiului",
                                          "Şoseaua Vestului", "Calea Victoriei", "Strada Ţesătorilor"};
    std::string s = "[";
    s.reserve(size_t(n) * 130);
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        const int k = (i * 7919) % n;
        s += "{\"zip\":" + (k % 3 == 0 ? std::to_string(30000 + k % 900000) : "\"" + std::to_string(100000 + k % 800000) + "\"") +
             ",\"county\":\"Judeţul " + std::to_string(k % 41) + "\",\"location\":\"" + places[k % 10] + "\",\"description\":\"" +
             streets[(k / 10) % 6] + " nr. " + std::to_string(k % 250) + ", bloc " + std::to_string(k % 37) + "\"}";
    }
    return s + "]";
}

// The reference: the same bytes parsed and the elements stably sorted on two members.
double bare(const std::string& bytes) {
    QElapsedTimer t;
    t.start();
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(bytes);
    std::vector<const nlohmann::ordered_json*> rows;
    rows.reserve(doc.size());
    for (const auto& e : doc) rows.push_back(&e);
    std::stable_sort(rows.begin(), rows.end(), [](const nlohmann::ordered_json* a, const nlohmann::ordered_json* b) {
        const auto& la = (*a)["location"].get_ref<const std::string&>();
        const auto& lb = (*b)["location"].get_ref<const std::string&>();
        if (la != lb) return la < lb;
        return (*a)["description"].get_ref<const std::string&>() < (*b)["description"].get_ref<const std::string&>();
    });
    if (rows.empty()) std::fprintf(stderr, "nothing parsed\n");
    return bench::msSince(t);
}

// The address search on loopback, answering every request with the same bytes as they stand (a
// compressing peer would measure its own compressor).
class Peer : public QTcpServer {
public:
    explicit Peer(const std::string& body) {
        m_reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(qsizetype(body.size())) +
                  "\r\nConnection: close\r\n\r\n" + QByteArray::fromStdString(body);
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_request += s->readAll();
                    if (!m_request.contains("\r\n\r\n")) return;
                    m_request.clear();
                    s->write(m_reply);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/addresses.json").arg(serverPort()); }

private:
    QByteArray m_reply, m_request;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = 20000;
    const std::string bytes = answer(n);
    Peer peer(bytes);
    fl::couriers::PostalLookupSettings s;
    s.url = QUrl(peer.url());
    s.timeouts = {30000, 30000};
    fl::couriers::PostalCodeTable table;
    const auto lookup = [&] {
        table.clear();
        table.setRows(fl::couriers::readPostalAnswer(fl::httpSend(fl::couriers::postalRequest(s, {}, {}, QStringLiteral("Strada")))));
    };
    try {
        lookup();  // warm-up
        std::vector<double> ours, reference;
        long added = 0;
        for (int run = 0; run < 5; ++run) {
            reference.push_back(bare(bytes));
            table.clear();
            const long before = bench::statusKb("VmRSS:");
            bench::resetPeak();
            ours.push_back(bench::timeIt(lookup));
            added = std::max(added, bench::statusKb("VmHWM:") - before);
        }
        std::printf("bench_postal_lookup: %d elements (%.1f MB), %d rows\n", n, bytes.size() / 1048576.0, table.rowCount());
        bench::Targets targets("bench_postal_lookup");
        targets.ratio("request to sorted table against a bare parse and stable sort", ours, reference, "<=", 3);
        targets.check("memory added MB", added / 1024.0, "<", 40);
        return table.rowCount() == n ? targets.exitCode() : 1;
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "lookup failed: %s\n", qPrintable(e.message()));
        return 1;
    }
}
