// The tax authority's list query for 10,000 codes, all found, against a loopback service that
// refuses a request sooner than 50 ms after the one before, the client pacing 50 ms too: the whole
// query against its pacing floor (100 requests x (50 ms + a bare round trip)), and the memory it
// adds against the merged answer's size. The service runs in a process of its own (this program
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
#include <iostream>

namespace {

constexpr int kCodes = 10000;
constexpr int kPaceMs = 50;
constexpr int kFirst = 10000000;

// The service: prints its address, then answers "stats" with "<requests> <refused> <closest ms>"
// and "reset" by starting to count anew, until its input ends.
int serve() {
    FakeAnaf fake;
    std::set<std::string> known;
    for (int i = 0; i < kCodes; ++i) known.insert(std::to_string(kFirst + i));
    const auto start = [&] {
        fake.reset();
        fake.answerList(known, anafFoundElement());
        // FL_BENCH_SERVICE_PACE_MS: a more lenient service, to read the figures on a loaded machine
        const int pace = qEnvironmentVariableIntValue("FL_BENCH_SERVICE_PACE_MS");
        fake.pace(pace > 0 ? pace : kPaceMs);
    };
    start();
    std::cout << fake.url().toStdString() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "reset") {
            start();
            std::cout << "ok" << std::endl;
        } else if (line == "stats") {
            const std::vector<FakeAnaf::Request> rs = fake.requests();
            double closest = 1e9;
            for (size_t i = 1; i < rs.size(); ++i)
                closest = std::min(closest, std::chrono::duration<double, std::milli>(rs[i].at - rs[i - 1].at).count());
            std::cout << fake.count() << ' ' << fake.refused() << ' ' << closest << std::endl;
        }
    }
    return 0;
}

QByteArray ask(QProcess& service, const QByteArray& command) {
    service.write(command + '\n');
    while (!service.canReadLine())
        if (!service.waitForReadyRead(10000)) return {};
    return service.readLine().trimmed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FL_SOURCE_DIR")) qputenv("FL_SOURCE_DIR", FL_SOURCE_DIR_DEFAULT);
    if (app.arguments().contains(QStringLiteral("--serve"))) return serve();

    QProcess service;
    service.start(app.applicationFilePath(), {QStringLiteral("--serve")});
    if (!service.waitForStarted() || !service.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    fl::WaitState waits;  // the service's pace, as the program's session keeps it
    fl::couriers::AnafListSettings s;
    s.url = QUrl(QString::fromUtf8(service.readLine().trimmed()));
    s.paceMs = kPaceMs;
    s.timeoutSeconds = 30;
    QStringList list;
    for (int i = 0; i < kCodes; ++i) list << QString::number(kFirst + i);

    int status = 0;
    try {
        // a first, small query warms the connection machinery up
        fl::couriers::queryAnafList(s, list.mid(0, 150), QDate(2025, 3, 14));
        ask(service, "reset");

        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        const QString answer = fl::couriers::queryAnafList(s, list, QDate(2025, 3, 14));
        const double ms = bench::msSince(t);
        const long peak = bench::statusKb("VmHWM:");
        const QList<QByteArray> stats = ask(service, "stats").split(' ');
        // each request waits the pace from the answer before it: the floor is the pace plus one
        // round trip of a hundred codes per request, the round trip measured with a bare client
        ask(service, "reset");
        std::vector<double> trips;
        {
            httplib::Client bare(s.url.toString(QUrl::RemovePath).toStdString());
            const std::string body = fl::anaf::listBody(list.mid(0, 100), QDate(2025, 3, 14)).toStdString();
            // the encodings Qt's client offers, so that the answer comes as the program gets it
            // (compressed by the service) and is decoded here too
            const httplib::Headers accept{{"Accept-Encoding", "gzip, deflate, br"}};
            for (int i = 0; i < 7; ++i) {
                QThread::msleep(2 * kPaceMs);
                bool answered = false;
                trips.push_back(bench::timeIt([&] {
                    const auto r = bare.Post(s.url.path().toStdString(), accept, body, "application/json");
                    answered = r && r->body.find("\"date_generale\"") != std::string::npos;
                }));
                if (!answered) {
                    std::fprintf(stderr, "the bare client got no readable answer\n");
                    status = 1;
                }
            }
        }
        const double trip = bench::median(trips);
        const double floorMs = double(kCodes / 100) * (kPaceMs + trip);
        const double answerMb = answer.toUtf8().size() / 1048576.0;
        const double addedMb = (peak - before) / 1024.0;
        std::printf("bench_anaf_list: %d codes, %s requests, %s refused, merged answer %.1f MB of text (%.1f MB held as "
                    "UTF-16)\n",
                    kCodes, stats.value(0).constData(), stats.value(1).constData(), answerMb, answerMb * 2);
        std::printf("  query: %.0f ms, pacing floor %.0f ms (pace and a bare round trip of %.1f ms per request), ratio %.2f "
                    "(target <= 1.10)\n",
                    ms, floorMs, trip, ms / floorMs);
        std::printf("  memory added: %.1f MB, %.2f x the merged answer's text (target <= 3)\n", addedMb, addedMb / answerMb);
        std::printf("  closest two starts at the service: %s ms (pace %d ms)\n", stats.value(2).constData(), kPaceMs);
        if (stats.value(1) != "0" || answer.count(QStringLiteral("\"date_generale\"")) != kCodes) {
            std::fprintf(stderr, "the merged answer or the requests are not what was asked\n");
            status = 1;
        }
    } catch (const fl::OperatorError& e) {
        const QList<QByteArray> stats = ask(service, "stats").split(' ');
        std::fprintf(stderr, "query failed after %s requests (%s refused, closest starts %s ms): %s\n", stats.value(0).constData(),
                     stats.value(1).constData(), stats.value(2).constData(), qPrintable(e.message().left(120)));
        status = 1;
    }
    service.closeWriteChannel();
    service.waitForFinished(5000);
    return status;
}
