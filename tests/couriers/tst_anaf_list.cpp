// The tax authority's list query against the list-capable loopback fake: the bytes of each
// request, the split into requests of 100 on the service's pace, the merged answer, the refusals
// before any request and the answers taken or raised.
#include "tests/support/fakes/FakeAnaf.h"
#include "couriers/AnafListQuery.h"
#include "couriers/TfrmProc.h"
#include "partners/AnafRequest.h"
#include "platform/data/net/Http.h"
#include "services/RequestPacer.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using fl::couriers::TfrmProc;

namespace {

// What one query gave back. The fields start as true and "stale" so a test can tell whether
// get_by_cif_anaf wrote each out-parameter. A refusal must turn ok to false and empty the answer.
// A success must set errMsg to "fara mesaj".
struct Outcome {
    bool ok = true;
    QString errMsg = QStringLiteral("stale");
    QString answer = QStringLiteral("stale");
    QString raised;  // the text of what was raised, empty when nothing
};

// Gives n consecutive decimal codes starting at first. For example, codes(3) is "1000", "1001",
// "1002", and codes(101) runs from "1000" to "1100". This lets a test name a code by its place:
// "1099" is the 100th. Every code up to first + n stays four digits here, so sorting them as text
// keeps list order.
QStringList codes(int n, int first = 1000) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QString::number(first + i);
    return l;
}

// Builds the exact body expected for one request. It is a JSON array with one object per code: the
// code's bytes go in unquoted as a number, and the date is written yyyy-MM-dd. A comma goes before
// every element except the first, since b.size() > 1 only once something follows the bracket. For
// {"18938573"} on 2025-03-14 it gives [{"cui":18938573,"data":"2025-03-14"}], which is 38 bytes.
// An empty list gives "[]".
QByteArray listBody(const QStringList& numbers, const QDate& d) {
    QByteArray b = "[";
    for (const QString& n : numbers) {
        if (b.size() > 1) b += ',';
        b += "{\"cui\":" + n.toLatin1() + ",\"data\":\"" + d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "\"}";
    }
    return b + "]";
}

// What the list raises for an answer that is not the service's: what failed, in words, then a
// short line of the answer.
QString failure(const QString& what, const QString& detail) {
    // The detail part is added only when non-empty. So the row for an answer with no content type
    // expects the sentence to end at "Nu s-a preluat nimic."
    return QStringLiteral("Lista de coduri fiscale nu a putut fi verificata la ANAF. ") + what + QStringLiteral(" Nu s-a preluat nimic.") +
           (detail.isEmpty() ? QString() : QStringLiteral(" Detaliu tehnic: ") + detail);
}
// The short line expected as the detail for the maintenance-page fixture. It is compared whole,
// both when that page comes with status 200 and with 503.
const QString kMaintenance = QStringLiteral("Mentenanta sistem Mentenanta sistem Ne cerem scuze, serviciul este momentan indisponibil "
                                            "din cauza lucrarilor de mentenanta.");

// Gives the milliseconds from a's arrival to b's, truncated by duration_cast. The result is
// negative if b came first, so any ">= pace" check fails on misordered requests.
qint64 msBetween(const FakeAnaf::Request& a, const FakeAnaf::Request& b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b.at - a.at).count();
}

} // namespace

// One fake service serves every test in this class. init clears it and sets its default answer
// before each test, so requests and canned answers never carry over between tests.
class TestAnafList : public QObject {
    Q_OBJECT
    FakeAnaf fake;
    // Holds the settings file that FUNDARELISTA_SETTINGS points at for the whole run. The folder
    // is removed when the object goes.
    QTemporaryDir settingsDir;
    // Points to the TfrmProc singleton, set in initTestCase. It is not owned, so it is never
    // deleted here.
    TfrmProc* proc = nullptr;
    // The query date most tests use. listBody is given the same date, so the expected "data" field
    // matches what the query sends.
    const QDate date{2025, 3, 14};

    // Writes one key into the file named by the environment variable. The QSettings object is
    // destroyed at the end of the call, which writes the value back, so the next query reads it.
    void setting(const QString& key, const QVariant& v) {
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        s.setValue(key, v);
    }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(QUrl(fake.url()).port()); }
    // Runs the list query into a fresh Outcome. An OperatorError becomes o.raised, while the
    // out-parameters keep whatever was written before the throw. Any other exception escapes and
    // fails the test.
    Outcome query(const QStringList& list, const QDate& d) {
        Outcome o;
        try {
            proc->get_by_cif_anaf(list, d, o.ok, o.errMsg, o.answer);
        } catch (const fl::OperatorError& e) {
            o.raised = e.message();
        }
        return o;
    }

private slots:
    // The environment variable must be set before startSession. The session and the list settings
    // then both read this private file rather than any other.
    void initTestCase() {
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        fltest::startSession(QStringLiteral("QUV"));
        proc = &TfrmProc::instance();
    }
    // Each test starts with the same setup. The list address points at the fake, the timeout is 30
    // s, and every request gets the not-found fixture unless the test sets another answer.
    void init() {
        fake.reset();
        setting(QStringLiteral("anaf/list_url"), fake.url());
        setting(QStringLiteral("anaf/timeoutSeconds"), 30);
        fake.answerJson(anafFixture(QStringLiteral("anaf_notfound_200.json")));
    }

    // With the key removed, fromSettings falls back to the service's own address and a pace of
    // 1000 ms. init writes the key again before the next test.
    void defaultAddressIsTheCurrentService() {
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).remove(QStringLiteral("anaf/list_url"));
        QCOMPARE(fl::couriers::AnafListSettings::fromSettings().url,
                 QUrl(QStringLiteral("https://webservicesp.anaf.ro/api/PlatitorTvaRest/v9/tva")));
        QCOMPARE(fl::couriers::AnafListSettings::fromSettings().paceMs, 1000);
    }

    // Each row gives the list as passed and the codes expected in the body. Leading zeros are
    // dropped, "000" becomes "0", ten digits stay whole, and a hundred codes still fit one
    // request.
    void oneRequestBodies_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("one code") << QStringList{"18938573"} << QStringList{"18938573"};
        QTest::newRow("three codes") << QStringList{"18938573", "24187730", "14399840"}
                                     << QStringList{"18938573", "24187730", "14399840"};
        QTest::newRow("leading zeros dropped, ten digits kept") << QStringList{"0018938573", "000", "1234567890", "7"}
                                                                 << QStringList{"18938573", "0", "1234567890", "7"};
        QTest::newRow("a hundred codes") << codes(100) << codes(100);
    }
    // The fake answers with every code in notFound. The query must return those bytes unchanged.
    // It must send one POST to the service path with a JSON content type, no content encoding, and
    // a Content-Length equal to the body size, e.g. "38" for the single code.
    void oneRequestBodies() {
        QFETCH(QStringList, list);
        QFETCH(QStringList, sent);
        // every code answered at once: the answer as it came
        QByteArray answer = "{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[],\"notFound\":[" + sent.join(',').toLatin1() + "]}";
        fake.answerJson(answer);
        const Outcome o = query(list, date);
        QCOMPARE(o.raised, QString());
        QVERIFY(o.ok);
        QCOMPARE(o.errMsg, QStringLiteral("fara mesaj"));
        QCOMPARE(o.answer.toUtf8(), answer);
        QCOMPARE(fake.count(), 1);
        const FakeAnaf::Request r = fake.last();
        QCOMPARE(QByteArray::fromStdString(r.body), listBody(sent, date));
        QCOMPARE(QByteArray::fromStdString(r.method), QByteArray("POST"));
        QCOMPARE(QByteArray::fromStdString(r.path), QByteArray("/api/PlatitorTvaRest/v9/tva"));
        QCOMPARE(QByteArray::fromStdString(r.contentType), QByteArray("application/json"));
        QCOMPARE(QByteArray::fromStdString(r.contentEncoding), QByteArray());
        QCOMPARE(QByteArray::fromStdString(r.contentLength), QByteArray::number(listBody(sent, date).size()));
    }

    // 101 codes: two requests a second apart, their elements merged in list order.
    void moreThanAHundredAreMerged() {
        // The 101 codes split into a first request carrying 1000 to 1099 and a second carrying
        // only 1100.
        const QStringList list = codes(101);
        // The found element template. withCui below swaps its cui 18938573 for each found code to
        // build what the merged answer must contain.
        const std::string element = anafFoundElement();
        // found: the 2nd, the 100th and the 101st; the rest not found
        fake.answerList({"1001", "1099", "1100"}, element);
        const Outcome o = query(list, date);
        QCOMPARE(o.raised, QString());
        QVERIFY(o.ok);
        // Exactly two requests. Their bodies show the split at 100, and the gap between them shows
        // the second one waited the service's pace of at least 1000 ms.
        const std::vector<FakeAnaf::Request> rs = fake.requests();
        QCOMPARE(rs.size(), size_t(2));
        QCOMPARE(QByteArray::fromStdString(rs[0].body), listBody(list.mid(0, 100), date));
        QCOMPARE(QByteArray::fromStdString(rs[1].body), listBody(list.mid(100), date));
        QVERIFY2(msBetween(rs[0], rs[1]) >= 1000, "the second request did not wait for the service's pace");
        // one connection for the whole list
        QCOMPARE(rs[1].remotePort, rs[0].remotePort);

        // Builds the expected found element for one code. The three found codes come from both
        // requests, yet they must appear in list order in the merged answer.
        const auto withCui = [&](const char* code) {
            return QByteArray::fromStdString(element).replace("\"cui\":18938573", QByteArray("\"cui\":") + code);
        };
        // Collects every code except the three found, in list order: 101 - 3 = 98. They are joined
        // without blanks, as the merged answer is expected to be compact.
        QByteArray notFound;
        for (const QString& c : list)
            if (c != QLatin1String("1001") && c != QLatin1String("1099") && c != QLatin1String("1100"))
                notFound += (notFound.isEmpty() ? "" : ",") + c.toLatin1();
        // The merged answer is compared byte for byte: cod 200, message SUCCESS, then found, then
        // notFound. Field order and spacing therefore matter as much as content.
        const QByteArray expected = "{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[" + withCui("1001") + "," + withCui("1099") +
                                    "," + withCui("1100") + "],\"notFound\":[" + notFound + "]}";
        QCOMPARE(o.answer.toUtf8(), expected);
        const QJsonObject merged = QJsonDocument::fromJson(o.answer.toUtf8()).object();
        QCOMPARE(merged.value(QStringLiteral("found")).toArray().size(), 3);
        QCOMPARE(merged.value(QStringLiteral("notFound")).toArray().size(), 98);
        // The fake refused none of the requests.
        QCOMPARE(fake.refused(), 0);
    }

    // An answer that leaves codes out (neither found nor not found) is no answer for them: they are
    // asked once more, on the pace; still missing, the list fails naming them and gives nothing.
    void codesLeftOutAreAskedOnce_data() {
        // count 10 gives one request. count 150 gives a first part of 100 codes and a second part
        // of 50.
        QTest::addColumn<int>("count");        // codes in the list
        QTest::addColumn<bool>("halfTwice");   // the second asking leaves out half again
        QTest::newRow("one request, then whole") << 10 << false;
        QTest::newRow("two parts, then whole") << 150 << false;
        QTest::newRow("one request, half twice") << 10 << true;
        QTest::newRow("two parts, half twice") << 150 << true;
    }
    // Traced for count 10: the list is 1000 to 1009. The first answer names only 1000 to 1004, so
    // 1005 to 1009 are asked again. With halfTwice, the second answer names only 1005 and 1006, so
    // 1007, 1008 and 1009 are still missing and the list fails. For count 150, the re-asking comes
    // before the second part, 1100 to 1149, is sent.
    void codesLeftOutAreAskedOnce() {
        QFETCH(int, count);
        QFETCH(bool, halfTwice);
        const QStringList list = codes(count);
        const QStringList part = list.mid(0, 100);
        // The halves are taken of the first part only, because that is the part whose answer is
        // cut short.
        const QStringList firstHalf = part.mid(0, part.size() / 2), secondHalf = part.mid(part.size() / 2);
        const std::string element = anafFoundElement();
        // an answer about some codes: the first found, the others not
        const auto answerFor = [&](const QStringList& named) {
            QByteArray found = QByteArray::fromStdString(element).replace("\"cui\":18938573", "\"cui\":" + named.first().toLatin1());
            QByteArray notFound = named.mid(1).join(',').toLatin1();
            return FakeAnaf::Answer{200, "application/json",
                                    ("{\"cod\":200,\"message\":\"SUCCESS\",\"found\":[" + found + "],\"notFound\":[" + notFound + "]}").toStdString(),
                                    0, {}};
        };
        // The default for requests with no answer of their own names every code asked, with the
        // list's first and last codes found. So a re-ask without halfTwice closes every gap.
        fake.answerList({list.first().toStdString(), list.last().toStdString()}, element);
        // The request numbers count from 1, so this cuts short the answer to the first request.
        fake.answerRequest(1, answerFor(firstHalf));
        const QStringList secondQuarter = secondHalf.mid(0, secondHalf.size() / 2);
        const QStringList lastQuarter = secondHalf.mid(secondHalf.size() / 2);
        if (halfTwice) fake.answerRequest(2, answerFor(secondQuarter));
        const Outcome o = query(list, date);
        const std::vector<FakeAnaf::Request> rs = fake.requests();
        QVERIFY(rs.size() >= 2);
        // The re-ask carries only the codes left out, not the whole first part. It also keeps the
        // service's pace after the first request.
        QCOMPARE(QByteArray::fromStdString(rs[1].body), listBody(secondHalf, date));
        QVERIFY2(msBetween(rs[0], rs[1]) >= 1000, "the codes left out were asked again sooner than the pace");
        if (halfTwice) {
            QCOMPARE(rs.size(), size_t(2));   // the rest of the list is not asked
            QVERIFY(!o.ok);
            QCOMPARE(o.answer, QString());
            // The expected message gives the number of codes still missing and lists them joined
            // by ", ". For count 10 that is 3, with "1007, 1008, 1009". For count 150 it is 25,
            // from 1075 to 1099.
            QCOMPARE(o.raised, QStringLiteral("EROARE - Raspunsul ANAF nu cuprinde %1 din codurile fiscale cerute, nici la a "
                                              "doua cerere: %2. Nu s-a preluat nimic.")
                                   .arg(lastQuarter.size())
                                   .arg(lastQuarter.join(QStringLiteral(", "))));
            QCOMPARE(o.errMsg, o.raised);
            return;
        }
        QCOMPARE(o.raised, QString());
        QVERIFY(o.ok);
        // With a second part there are three requests: the first part, its re-ask, and then the
        // codes from 1100 on.
        QCOMPARE(rs.size(), size_t(count > 100 ? 3 : 2));
        if (count > 100) QCOMPARE(QByteArray::fromStdString(rs[2].body), listBody(list.mid(100), date));
        // every code answered once, in the merged form
        const QJsonObject merged = QJsonDocument::fromJson(o.answer.toUtf8()).object();
        QCOMPARE(merged.value(QStringLiteral("message")).toString(), QStringLiteral("SUCCESS"));
        QStringList answered;
        // Gathers each cui from found (under date_generale) and each number from notFound. After
        // sorting they must equal the list, so every code is answered exactly once, none twice and
        // none lost.
        for (const QJsonValue& f : merged.value(QStringLiteral("found")).toArray())
            answered << QString::number(f.toObject().value(QStringLiteral("date_generale")).toObject().value(QStringLiteral("cui")).toInteger());
        for (const QJsonValue& n : merged.value(QStringLiteral("notFound")).toArray()) answered << QString::number(n.toInteger());
        answered.sort();
        QCOMPARE(answered, list);
    }

    // A list wholly unknown: every part answers 404 with the service's JSON; still an answer.
    void moreThanAHundredNoneFound() {
        // No code is named as found, so every part has nothing found. The merged answer still
        // counts as an answer.
        fake.answerList({}, anafFoundElement());
        const Outcome o = query(codes(150), date);
        QCOMPARE(o.raised, QString());
        QVERIFY(o.ok);
        const QJsonObject merged = QJsonDocument::fromJson(o.answer.toUtf8()).object();
        QCOMPARE(merged.value(QStringLiteral("found")).toArray().size(), 0);
        QCOMPARE(merged.value(QStringLiteral("notFound")).toArray().size(), 150);
        // The first notFound entry is 1000, so the merge keeps list order across both parts.
        QCOMPARE(merged.value(QStringLiteral("notFound")).toArray().first().toInt(), 1000);
    }

    // The second request fails for good (a server fault): the whole list fails at once.
    void oneFailedRequestFailsAll() {
        // 250 codes make parts of 100, 100 and 50. The second request gets a 500 answer, so only
        // two requests are ever sent. The expected detail is the page's text without its markup.
        fake.answerList({"1000"}, anafFoundElement());
        fake.answerRequest(2, {500, "text/html", "<html><body>Internal Server Error</body></html>", 0, {}});
        const Outcome o = query(codes(250), date);
        QCOMPARE(fake.count(), 2);
        QVERIFY(!o.ok);
        QCOMPARE(o.raised, failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 500 (eroare interna a serverului).").arg(server()),
                                   QStringLiteral("Internal Server Error")));
        QCOMPARE(o.errMsg, o.raised);
        QCOMPARE(o.answer, QString());
    }

    // A long list on a machine kept busy: the service refuses two requests closer than its pace,
    // and once refuses one anyway, asking for two seconds. Each request waits the pace from the
    // answer before it, the refused part is asked again after the pause, and every code is answered.
    void longListPacedFromAnswersOnABusyMachine() {
        // Starts two shell loops that spin forever, keeping the CPU busy. The pacing checks below
        // must then hold even when the test process is slow to be scheduled.
        QList<QProcess*> busy;
        for (int i = 0; i < 2; ++i) {
            auto* p = new QProcess(this);
            p->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            QVERIFY(p->waitForStarted());
            busy << p;
        }
        // The guard kills and reaps both loops even when a failed QVERIFY returns from the test
        // early.
        const auto stopBusy = qScopeGuard([&] {
            for (QProcess* p : busy) {
                p->kill();
                p->waitForFinished();
                delete p;
            }
        });
        // 450 codes make five parts: four of 100 and one of 50. The found codes are the first
        // (1000), one in the third part (1250) and the last (1449).
        const QStringList list = codes(450);
        fake.answerList({"1000", "1250", "1449"}, anafFoundElement());
        // Per the comment above, the fake refuses requests that come closer than 1000 ms.
        // refused() below must stay at 0.
        fake.pace(1000);
        // The third request is refused with 429 and a pause of "2". That makes six requests in
        // all, and the third part's repeat must come at least 2000 ms after it.
        fake.answerRequest(3, {429, "application/json", "{\"message\":\"Too Many Requests\"}", 0, "2"});
        const Outcome o = query(list, date);
        QCOMPARE(o.raised, QString());
        QVERIFY(o.ok);

        const std::vector<FakeAnaf::Request> rs = fake.requests();
        QCOMPARE(rs.size(), size_t(6));  // five parts, the third asked twice
        QCOMPARE(fake.refused(), 0);
        // Checks the gap before each request. For i == 3 the pair is rs[2] and rs[3], the refused
        // request and its repeat, which needs 2000 ms. Every other pair needs the 1000 ms pace.
        for (size_t i = 1; i < rs.size(); ++i)
            QVERIFY2(msBetween(rs[i - 1], rs[i]) >= (i == 3 ? 2000 : 1000),
                     qPrintable(QStringLiteral("request %1 came %2 ms after the one before").arg(i + 1).arg(msBetween(rs[i - 1], rs[i]))));
        // The repeat carries list positions 200 to 299, that is codes 1200 to 1299: the same third
        // part that was refused.
        QCOMPARE(QByteArray::fromStdString(rs[3].body), listBody(list.mid(200, 100), date));
        QCOMPARE(rs[3].body, rs[2].body);

        const QJsonObject merged = QJsonDocument::fromJson(o.answer.toUtf8()).object();
        QStringList answered;
        for (const QJsonValue& f : merged.value(QStringLiteral("found")).toArray())
            answered << QString::number(f.toObject().value(QStringLiteral("date_generale")).toObject().value(QStringLiteral("cui")).toInteger());
        // The found codes are checked before the notFound numbers are added, so found is shown to
        // keep list order across all five parts.
        QCOMPARE(answered, (QStringList{"1000", "1250", "1449"}));
        for (const QJsonValue& n : merged.value(QStringLiteral("notFound")).toArray()) answered << QString::number(n.toInteger());
        answered.sort();
        QCOMPARE(answered, list);
    }

    // A refusal for the moment is waited out a few times, by the pause the service names or else
    // by a doubling one; past that, or when the pause asked for is too long, the list fails.
    // What a refusing service asks for: seconds or a date; anything else is no pause at all.
    void pauseAskedFor_data() {
        // Each row gives a retry-after value and the pause expected, measured from 10:00 UTC on
        // the same day as the dated rows. "10:01:30" therefore gives 90000 ms and "09:00:00" gives
        // 0. Negative, fractional, oversized and wordy values give no pause at all.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("ms");  // -1: none
        QTest::newRow("absent") << QByteArray() << qint64(-1);
        QTest::newRow("seconds") << QByteArray("2") << qint64(2000);
        QTest::newRow("zero, blanks around") << QByteArray("  0 ") << qint64(0);
        QTest::newRow("an hour") << QByteArray("3600") << qint64(3600000);
        QTest::newRow("date, 90 s on") << QByteArray("Mon, 14 Dec 2026 10:01:30 GMT") << qint64(90000);
        QTest::newRow("date past") << QByteArray("Mon, 14 Dec 2026 09:00:00 GMT") << qint64(0);
        QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
        QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
        QTest::newRow("digits beyond any pause") << QByteArray("99999999999999999999") << qint64(-1);
        QTest::newRow("words") << QByteArray("later") << qint64(-1);
    }
    void pauseAskedFor() {
        QFETCH(QByteArray, header);
        QFETCH(qint64, ms);
        fl::HttpResponse r;
        r.status = 429;
        // A null header in the row means the response carries no retry-after header, which is
        // different from an empty value.
        if (!header.isNull()) r.headers = {{"retry-after", header}};
        // The moment "now" is passed in, so a dated retry-after measures against a fixed time
        // rather than the clock.
        const std::optional<qint64> got = fl::RequestPacer::pauseAskedBy(r, QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
        QCOMPARE(got.value_or(-1), ms);
    }

    // Each row sets an answer that every request receives, the minimum gaps between the requests
    // sent, and the expected raised text with %1 standing for the server.
    void refusalsAreWaitedOutAFewTimes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QList<int>>("pausesMs");  // between the requests sent
        QTest::addColumn<QString>("raised");  // %1: the server
        const QByteArray tooMany = "{\"message\":\"Too Many Requests\"}";
        const QByteArray html = anafFixture(QStringLiteral("anaf_maintenance.html"));
        const QString refused429 = failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 429 (prea multe cereri intr-un timp scurt)."),
                                           QString::fromUtf8(tooMany));
        // With a one-second pause asked, the query repeats three times, each after at least 1000
        // ms, then fails after four requests.
        QTest::newRow("429 asking for a second") << 429 << "application/json" << tooMany << QByteArray("1")
                                                 << QList<int>{1000, 1000, 1000} << refused429;
        // With no pause named, the waits double: 1000, 2000, then 4000 ms.
        QTest::newRow("429 naming no pause") << 429 << "application/json" << tooMany << QByteArray()
                                             << QList<int>{1000, 2000, 4000} << refused429;
        // A 503 that names a pause is waited out just like a 429.
        QTest::newRow("503 maintenance page") << 503 << "text/html" << html << QByteArray("1") << QList<int>{1000, 1000, 1000}
                                              << failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 503 (serviciul nu este "
                                                                        "disponibil momentan)."),
                                                         kMaintenance);
        // A pause of an hour is not waited at all. The list fails after its single request.
        QTest::newRow("429 asking for an hour") << 429 << "application/json" << tooMany << QByteArray("3600") << QList<int>{}
                                                << refused429;
        // A 500 is never repeated, even though the answer names a pause.
        QTest::newRow("500 is no pause") << 500 << "application/json" << QByteArray("{\"cod\":500}") << QByteArray("1")
                                         << QList<int>{}
                                         << failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 500 (eroare interna a serverului)."),
                                                    QStringLiteral("{\"cod\":500}"));
    }
    void refusalsAreWaitedOutAFewTimes() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryAfter);
        QFETCH(QList<int>, pausesMs);
        QFETCH(QString, raised);
        // Every request gets this same answer, so each repeat is refused again until the query
        // gives up.
        fake.answer({status, contentType.toStdString(), body.toStdString(), 0, retryAfter.toStdString()});
        const Outcome o = query({QStringLiteral("18938573")}, date);
        QVERIFY(!o.ok);
        QCOMPARE(o.raised, raised.arg(server()));
        QCOMPARE(o.answer, QString());
        const std::vector<FakeAnaf::Request> rs = fake.requests();
        // The first request plus one for each pause.
        QCOMPARE(rs.size(), size_t(pausesMs.size() + 1));
        for (int i = 0; i < pausesMs.size(); ++i) {
            QVERIFY2(msBetween(rs[size_t(i)], rs[size_t(i) + 1]) >= pausesMs[i],
                     qPrintable(QStringLiteral("pause %1: %2 ms").arg(i + 1).arg(msBetween(rs[size_t(i)], rs[size_t(i) + 1]))));
            // Each repeat sends the same body as the first request.
            QCOMPARE(rs[size_t(i) + 1].body, rs[0].body);
        }
    }

    void refusedBeforeAnyRequest_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        const QDate d(2025, 3, 14);
        // The position in the message counts from 1.
        const auto bad = [](int i, const QString& c) {
            return QStringLiteral("Codul fiscal nr. %1 din lista (\"%2\") trebuie sa aiba doar cifre, cel mult 10.").arg(i).arg(c);
        };
        // Every row here must fail before anything is sent.
        QTest::newRow("empty list") << QStringList() << d << "Lista de coduri fiscale este goala.";
        QTest::newRow("no date") << QStringList{"18938573"} << QDate() << "Data interogarii lipseste.";
        // "RO14399840" is the second code, so the message names position 2.
        QTest::newRow("RO attribute") << QStringList{"18938573", "RO14399840"} << d << bad(2, "RO14399840");
        QTest::newRow("eleven digits") << QStringList{"12345678901"} << d << bad(1, "12345678901");
        QTest::newRow("empty code") << QStringList{"1", "2", ""} << d << bad(3, "");
        QTest::newRow("blank inside") << QStringList{"189 38573"} << d << bad(1, "189 38573");
        QTest::newRow("a quote") << QStringList{"1\",\"x"} << d << bad(1, "1\",\"x");
        // Digits outside 0 to 9 are refused as well.
        QTest::newRow("other digits") << QStringList{QString::fromUtf8("\u0661\u0662")} << d << bad(1, QString::fromUtf8("\u0661\u0662"));
        // A bad code at position 121, in what would be the second part, still stops the whole list
        // before the first part is sent.
        QTest::newRow("bad code past the first hundred") << (codes(120) << "12-3") << d << bad(121, "12-3");
    }
    void refusedBeforeAnyRequest() {
        QFETCH(QStringList, list);
        QFETCH(QDate, day);
        QFETCH(QString, message);
        const Outcome o = query(list, day);
        QCOMPARE(o.raised, message);
        QVERIFY(!o.ok);
        QCOMPARE(o.errMsg, message);
        QCOMPARE(o.answer, QString());
        // Nothing reached the fake.
        QCOMPARE(fake.count(), 0);
    }

    // An empty raised text means the body must be taken as the answer. Otherwise it is the
    // expected failure, with %1 filled only where it appears.
    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("raised");  // empty: taken as the answer; %1: the server
        const QByteArray found = anafFixture(QStringLiteral("anaf_found.json"));
        const QByteArray html = anafFixture(QStringLiteral("anaf_maintenance.html"));
        // A 404 page at a path other than the service's. The expected detail is its text without
        // tags, with blanks collapsed.
        const QByteArray page404 = "<html><head><title>404 Not Found</title></head><body>/PlatitorTvaRest/api/v1/ws/tva</body></html>";
        QTest::newRow("200 JSON") << 200 << "application/json" << found << "";
        QTest::newRow("200 JSON with a charset") << 200 << "application/json; charset=UTF-8" << found << "";
        // The fixture's code is replaced so that the answer names the code asked, 18938573.
        QTest::newRow("404 with the service's JSON") << 404 << "application/json"
                                                     << anafFixture(QStringLiteral("anaf_notfound_404.json")).replace("24187730", "18938573")
                                                     << "";
        // what failed said in words, with the status, and at most a short line of the answer
        QTest::newRow("404 page at the retired path")
            << 404 << "text/html" << page404
            << failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 404 (adresa nu exista pe server)."),
                       QStringLiteral("404 Not Found /PlatitorTvaRest/api/v1/ws/tva"));
        QTest::newRow("maintenance page with 200")
            << 200 << "text/html; charset=utf-8" << html
            << failure(QStringLiteral("Serverul %1 a raspuns cu HTTP 200, dar cu un continut care nu este JSON (text/html; charset=utf-8)."),
                       kMaintenance);
        QTest::newRow("500 with JSON") << 500 << "application/json" << QByteArray("{\"cod\":500}")
                                       << failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 500 (eroare interna a serverului)."),
                                                  QStringLiteral("{\"cod\":500}"));
        // Builds 200 lines of trace. The detail is the trace with whitespace runs collapsed to
        // single spaces, cut to 147 characters plus "...", which is 150 characters in all.
        QByteArray trace;
        for (int i = 0; i < 200; ++i) trace += "\tat ro.anaf.ws.Tva.line" + QByteArray::number(i) + "(Tva.java)\r\n";
        QTest::newRow("500 with a long trace")
            << 500 << "text/plain" << trace
            << failure(QStringLiteral("Serverul %1 a raspuns cu eroarea HTTP 500 (eroare interna a serverului)."),
                       QString::fromLatin1(trace).simplified().left(147) + QStringLiteral("..."));
        // This is JSON, but not an object with found and notFound lists. Its message names no
        // server, which is why the test checks for %1 before filling it.
        QTest::newRow("200 JSON of another shape")
            << 200 << "application/json" << QByteArray("[\"found\"]")
            << failure(QStringLiteral("Raspunsul (HTTP 200) nu este documentul JSON asteptat, cu listele found si notFound."),
                       QStringLiteral("[\"found\"]"));
        // An empty content type and an empty body. With no detail, failure() leaves the "Detaliu
        // tehnic" part off.
        QTest::newRow("200 without a content type")
            << 200 << "" << QByteArray("")
            << failure(QStringLiteral("Serverul %1 a raspuns cu HTTP 200, dar cu un continut care nu este JSON (tip nedeclarat)."), QString());
    }
    // A taken answer comes back byte for byte with errMsg "fara mesaj". A failure sets ok to
    // false, makes errMsg the raised text, and leaves the answer empty.
    void answers() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, raised);
        fake.answer({status, contentType.toStdString(), body.toStdString(), 0, {}});
        const Outcome o = query({QStringLiteral("18938573")}, date);
        if (raised.isEmpty()) {
            QCOMPARE(o.raised, QString());
            QVERIFY(o.ok);
            QCOMPARE(o.errMsg, QStringLiteral("fara mesaj"));
            QCOMPARE(o.answer.toUtf8(), body);
        } else {
            QVERIFY(!o.ok);
            QCOMPARE(o.raised, raised.contains(QLatin1String("%1")) ? raised.arg(server()) : raised);
            QCOMPARE(o.errMsg, o.raised);
            QCOMPARE(o.answer, QString());
        }
    }

    // A one-second limit against an answer that carries 4000 where the others carry 0. Finishing
    // in under 3500 ms means the query stopped at its limit plus at most the pace, instead of
    // waiting for the answer.
    void silenceAndNoServiceAreRaised() {
        setting(QStringLiteral("anaf/timeoutSeconds"), 1);
        fake.answer({200, "application/json", "{}", 4000, {}});
        QElapsedTimer t;
        t.start();
        Outcome o = query({QStringLiteral("18938573")}, date);
        QVERIFY(!o.ok);
        QVERIFY2(o.raised.startsWith(QStringLiteral("Timpul de asteptare a raspunsului de la 127.0.0.1")), qPrintable(o.raised));
        QCOMPARE(o.errMsg, o.raised);
        QVERIFY2(t.elapsed() < 3500, "the request waited past its limit and the pace");

        // The query is pointed at port 1 on loopback, where the test expects the connection to be
        // refused. The raised text must name that server.
        setting(QStringLiteral("anaf/list_url"), QStringLiteral("http://127.0.0.1:1/api/PlatitorTvaRest/v9/tva"));
        o = query({QStringLiteral("18938573")}, date);
        QVERIFY(!o.ok);
        QVERIFY2(o.raised.startsWith(QStringLiteral("Serverul 127.0.0.1:1 a refuzat conexiunea")), qPrintable(o.raised));
    }

    // The partner form's "ANAF" and the list reach the same service: one pace for both.
    void theListWaitsForTheSingleCheck() {
        // The partner check runs first against the same fake. The list query right after must
        // still wait at least 1000 ms behind it, which shows both callers share one pace for the
        // service.
        QString err, answer;
        fl::partners::proc_VerifANAF(fake.url(), QStringLiteral("18938573"), err, answer, 30);
        QCOMPARE(err, QString());
        const Outcome o = query({QStringLiteral("24187730")}, date);
        QVERIFY(o.ok);
        const std::vector<FakeAnaf::Request> rs = fake.requests();
        QCOMPARE(rs.size(), size_t(2));
        QVERIFY2(msBetween(rs[0], rs[1]) >= 1000, "the list did not wait for the single check's request");
    }
};

// Generates main, which runs the private slots in turn, each _data slot feeding rows to its test.
// The moc include is needed because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(TestAnafList)
#include "tst_anaf_list.moc"
