// The tax authority's list query for 10,000 codes, all found, against a loopback service that
// refuses a request sooner than 50 ms after the one before, the client pacing 50 ms too: the whole
// query against its floor, a bare client that sends the same 100 requests over one kept connection,
// each the pace after the answer before; and the memory it adds against the merged answer's size. The service runs in a process of its own (this program
// with --serve), so that only the client's memory is counted.
// Usage: bench_anaf_list [HOST DATABASE OPERATOR PASSWORD PORT] (the database is not used)
#include "BenchSupport.h"
#include "couriers/AnafListQuery.h"
#include "platform/data/WaitState.h"
#include "services/AnafVatService.h"
#include "tests/support/fakes/FakeAnaf.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCodes = 10000;
constexpr int kPaceMs = 50;
constexpr int kFirst = 10000000;

// The pace of the service and of both clients: FL_BENCH_SERVICE_PACE_MS, a more lenient service to
// read the figures on a loaded machine, or 50 ms.
int paceMs() {
    const int pace = qEnvironmentVariableIntValue("FL_BENCH_SERVICE_PACE_MS");
    return pace > 0 ? pace : kPaceMs;
}

// The service: "stats" answers "<requests> <refused> <closest ms>".
int serve() {
    FakeAnaf fake;
    std::set<std::string> known;
    for (int i = 0; i < kCodes; ++i) known.insert(std::to_string(kFirst + i));
    const auto start = [&] {
        fake.reset();
        fake.answerList(known, anafFoundElement());
        fake.pace(paceMs());
    };
    start();
    return bench::serveCommands(fake.url(), start, [&] {
        const std::vector<FakeAnaf::Request> rs = fake.requests();
        double closest = 1e9;
        for (size_t i = 1; i < rs.size(); ++i)
            closest = std::min(closest, std::chrono::duration<double, std::milli>(rs[i].at - rs[i - 1].at).count());
        return std::to_string(fake.count()) + ' ' + std::to_string(fake.refused()) + ' ' + std::to_string(closest);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FL_SOURCE_DIR")) qputenv("FL_SOURCE_DIR", FL_SOURCE_DIR_DEFAULT);
    if (app.arguments().contains(QStringLiteral("--serve"))) return serve();

    QProcess service;
    const QString url = bench::startService(service);
    if (url.isEmpty()) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    fl::WaitState waits;  // the service's pace, as the program's session keeps it
    fl::couriers::AnafListSettings s;
    s.url = QUrl(url);
    s.paceMs = paceMs();
    s.timeoutSeconds = 30;
    QStringList list;
    for (int i = 0; i < kCodes; ++i) list << QString::number(kFirst + i);

    int status = 0;
    bench::Targets targets("bench_anaf_list");
    try {
        // a first, small query warms the connection machinery up
        fl::couriers::queryAnafList(s, list.mid(0, 150), QDate(2025, 3, 14));
        bench::askService(service, "reset");

        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        const QString answer = fl::couriers::queryAnafList(s, list, QDate(2025, 3, 14));
        const double ms = bench::msSince(t);
        const long peak = bench::statusKb("VmHWM:");
        const QList<QByteArray> stats = bench::askService(service, "stats");
        // the floor: the same requests from a bare client that keeps one connection and sends each
        // request the pace after the answer before it
        bench::askService(service, "reset");
        QThread::msleep(2 * ulong(paceMs()));
        std::vector<std::string> bodies;
        for (int i = 0; i < kCodes; i += 100) bodies.push_back(fl::anaf::listBody(list.mid(i, 100), QDate(2025, 3, 14)).toStdString());
        int answered = 0;
        const double floorMs = bench::timeIt([&] {
            httplib::Client bare(s.url.toString(QUrl::RemovePath).toStdString());
            bare.set_keep_alive(true);
            // the encodings Qt's client offers, so that the answer comes as the program gets it
            // (compressed by the service) and is decoded here too
            const httplib::Headers accept{{"Accept-Encoding", "gzip, deflate, br"}};
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                if (i) QThread::msleep(ulong(paceMs()));
                const auto r = bare.Post(s.url.path().toStdString(), accept, bodies[i], "application/json");
                if (r && r->status == 200 && r->body.find("\"date_generale\"") != std::string::npos) ++answered;
            }
        });
        const QList<QByteArray> bareStats = bench::askService(service, "stats");
        if (answered != int(bodies.size()) || bareStats.value(1) != "0") {
            std::fprintf(stderr, "the bare client got %d readable answers of %d, %s refused\n", answered, int(bodies.size()),
                         bareStats.value(1).constData());
            status = 1;
        }
        const double answerMb = answer.toUtf8().size() / 1048576.0;
        const double addedMb = (peak - before) / 1024.0;
        std::printf("bench_anaf_list: %d codes, %s requests, %s refused, merged answer %.1f MB of text (%.1f MB held as "
                    "UTF-16)\n",
                    kCodes, stats.value(0).constData(), stats.value(1).constData(), answerMb, answerMb * 2);
        std::printf("  query: %.0f ms; bare client on one connection, pacing from its answers: %.0f ms (pace %d ms)\n", ms,
                    floorMs, paceMs());
        std::printf("  memory added: %.1f MB\n", addedMb);
        std::printf("  closest two starts at the service: %s ms (pace %d ms)\n", stats.value(2).constData(), paceMs());
        targets.ratio("query against the paced bare client", ms, floorMs, "<=", 1.10);
        targets.check("memory added over the merged answer's text", addedMb / answerMb, "<=", 3);
        if (stats.value(1) != "0" || answer.count(QStringLiteral("\"date_generale\"")) != kCodes) {
            std::fprintf(stderr, "the merged answer or the requests are not what was asked\n");
            status = 1;
        }
    } catch (const fl::OperatorError& e) {
        const QList<QByteArray> stats = bench::askService(service, "stats");
        std::fprintf(stderr, "query failed after %s requests (%s refused, closest starts %s ms): %s\n", stats.value(0).constData(),
                     stats.value(1).constData(), stats.value(2).constData(), qPrintable(e.message().left(120)));
        status = 1;
    }
    service.closeWriteChannel();
    service.waitForFinished(5000);
    return status ? status : targets.exitCode();
}
