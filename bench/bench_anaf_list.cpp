// The tax authority's list query for 10,000 codes, all found, against a loopback service that
// refuses a request sooner than 50 ms after the one before, the client pacing 50 ms too: the whole
// query against its pacing floor (100 requests x 50 ms), and the memory it adds against the
// merged answer's size.
// Usage: bench_anaf_list [HOST DATABASE OPERATOR PASSWORD PORT] (the database is not used)
#include "BenchSupport.h"
#include "couriers/AnafListQuery.h"
#include "tests/support/fakes/FakeAnaf.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FL_SOURCE_DIR")) qputenv("FL_SOURCE_DIR", FL_SOURCE_DIR_DEFAULT);
    const int codes = 10000;
    const int paceMs = 50;
    FakeAnaf fake;
    QStringList list;
    std::set<std::string> known;
    for (int i = 0; i < codes; ++i) {
        list << QString::number(10000000 + i);
        known.insert(std::to_string(10000000 + i));
    }
    fake.answerList(known, anafFoundElement());
    fake.pace(paceMs);
    fl::couriers::AnafListSettings s;
    s.url = QUrl(fake.url());
    s.paceMs = paceMs;
    s.timeoutSeconds = 30;

    // a first, small query warms the connection machinery up, then the fake starts counting anew
    try {
        fl::couriers::queryAnafList(s, list.mid(0, 150), QDate(2025, 3, 14));
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "warm-up failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    fake.reset();
    fake.answerList(known, anafFoundElement());
    fake.pace(paceMs);

    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QString answer;
    QElapsedTimer t;
    t.start();
    try {
        answer = fl::couriers::queryAnafList(s, list, QDate(2025, 3, 14));
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "query failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    const double ms = bench::msSince(t);
    const long peak = bench::statusKb("VmHWM:");
    const double floorMs = double(codes / 100) * paceMs;
    const qsizetype answerBytes = answer.toUtf8().size();
    const double addedMb = (peak - before) / 1024.0;
    const double answerMb = answerBytes / 1048576.0;
    std::printf("bench_anaf_list: %d codes, %d requests, %d refused, merged answer %.1f MB\n", codes, fake.count(), fake.refused(),
                answerMb);
    std::printf("  query: %.0f ms, pacing floor %.0f ms, ratio %.2f (target <= 1.10)\n", ms, floorMs, ms / floorMs);
    std::printf("  memory added: %.1f MB, %.2f x the merged answer (target <= 3)\n", addedMb, addedMb / answerMb);
    const bool ok = fake.refused() == 0 && fake.count() == codes / 100 && answer.count(QStringLiteral("\"date_generale\"")) == codes;
    if (!ok) std::fprintf(stderr, "the merged answer or the requests are not what was asked\n");
    return ok ? 0 : 1;
}
