// o_curs_bnr against a loopback fake of the central bank's feed, and the rate fetch of the
// currency list that inserts its rows.
#include "tests/support/fakes/FakeBnrFeed.h"
#include "session/TdmQuv.h"
#include "nomenclatures/currencies/CentralBankRates.h"
#include "platform/data/OperatorError.h"
#include "platform/data/net/Http.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using fltest::FakeBnrFeed;
using fltest::TestDatabase;

namespace {

const QByteArray kNsNou = "https://www.bnr.ro/xsd";
const QByteArray kNsVechi = "http://www.bnr.ro/xsd";

QByteArray feedFile(const QString& name) {
    QFile f(QStringLiteral(FL_BNR_FEED_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing feed file %s", qPrintable(name));
    return f.readAll();
}

struct Rand {
    QString moneda;
    QString curs;
};

} // namespace

class TestCursBnr : public QObject {
    Q_OBJECT

    FakeBnrFeed feed;
    TestDatabase& db = TestDatabase::instance();

    // The bank's three files as it publishes them, in the namespace asked for.
    void serveBank(const QByteArray& ns = kNsNou) {
        feed.clear();
        for (const auto& [path, file] : {std::pair{"/nbrfxrates.xml", "nbrfxrates.xml"},
                                         std::pair{"/nbrfxrates10days.xml", "nbrfxrates10days.xml"},
                                         std::pair{"/files/xml/years/nbrfxrates2025.xml", "nbrfxrates2025.xml"}}) {
            QByteArray body = feedFile(QString::fromLatin1(file));
            body.replace(kNsNou, ns).replace(kNsVechi, ns);
            feed.serve(QString::fromLatin1(path), {200, "text/xml", body});
        }
    }

    QList<Rand> ratesOf(const QDate& day, QString* error = nullptr) {
        QSqlQuery q(db.db());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("select * from o_curs_bnr() where data_curs = :d"));
        q.bindValue(QStringLiteral(":d"), day);
        QList<Rand> rows;
        if (!q.exec()) {
            if (error) *error = q.lastError().databaseText();
            else qWarning() << q.lastError().text();
            return rows;
        }
        while (q.next()) {
            if (q.value(0).toDate() != day) qWarning() << "row of another day" << q.value(0);
            rows.append({q.value(1).toString(), q.value(2).toString()});
        }
        return rows;
    }

    static QString rateOf(const QList<Rand>& rows, const QString& moneda) {
        for (const Rand& r : rows)
            if (r.moneda == moneda) return r.curs;
        return {};
    }

    int cursRows(const QString& where) {
        return db.scalar(QStringLiteral("select count(*) from curs where ") + where).toInt();
    }

private slots:
    void initTestCase() {
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1', timeout_secunde = 5")
                    .arg(feed.url(QStringLiteral("/nbrfxrates.xml"))));
        fltest::startSession();
    }

    void columnsInCallersOrder() {
        serveBank();
        QSqlQuery q(db.db());
        QVERIFY(q.exec(QStringLiteral("select * from o_curs_bnr() where data_curs = date '2026-12-11' limit 1")));
        const QSqlRecord r = q.record();
        QCOMPARE(r.count(), 3);
        QCOMPARE(r.fieldName(0), QStringLiteral("data_curs"));
        QCOMPARE(r.fieldName(1), QStringLiteral("moneda"));
        QCOMPARE(r.fieldName(2), QStringLiteral("curs_bnr"));
    }

    // Which file answers for which day, in both namespaces of the feed; only the files a day needs
    // are read.
    void dayChosen_data() {
        QTest::addColumn<QByteArray>("ns");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("curs");
        QTest::addColumn<QStringList>("requests");
        const QString zi = QStringLiteral("/nbrfxrates.xml"), zece = QStringLiteral("/nbrfxrates10days.xml"),
                      an = QStringLiteral("/files/xml/years/nbrfxrates2025.xml");
        for (const QByteArray& ns : {kNsNou, kNsVechi}) {
            const char* n = ns == kNsNou ? "https" : "http";
            QTest::addRow("%s: latest day, per unit", n) << ns << QDate(2026, 12, 11) << 21 << "EUR" << "5.0921" << QStringList{zi};
            QTest::addRow("%s: HUF per 100", n) << ns << QDate(2026, 12, 11) << 21 << "HUF" << "0.013287" << QStringList{zi};
            QTest::addRow("%s: KRW per 100", n) << ns << QDate(2026, 12, 11) << 21 << "KRW" << "0.002998" << QStringList{zi};
            QTest::addRow("%s: not published yet", n) << ns << QDate(2026, 12, 12) << 0 << "" << "" << QStringList{zi};
            QTest::addRow("%s: ten-day file", n) << ns << QDate(2026, 12, 4) << 21 << "JPY" << "0.028007" << QStringList{zi, zece};
            QTest::addRow("%s: weekend", n) << ns << QDate(2026, 12, 5) << 0 << "" << "" << QStringList{zi, zece};
            QTest::addRow("%s: national day", n) << ns << QDate(2026, 12, 1) << 0 << "" << "" << QStringList{zi, zece};
            QTest::addRow("%s: yearly file", n) << ns << QDate(2025, 1, 8) << 10 << "BGN" << "2.5452" << QStringList{zi, zece, an};
            QTest::addRow("%s: yearly file, JPY", n) << ns << QDate(2025, 1, 8) << 10 << "JPY" << "0.030342" << QStringList{zi, zece, an};
            QTest::addRow("%s: holiday in the yearly file", n) << ns << QDate(2025, 1, 6) << 0 << "" << "" << QStringList{zi, zece, an};
        }
        QTest::addRow("far future: nothing is read") << kNsNou << QDate(2100, 1, 4) << 0 << "" << "" << QStringList{};
    }
    void dayChosen() {
        QFETCH(QByteArray, ns);
        QFETCH(QDate, day);
        QFETCH(int, count);
        QFETCH(QString, moneda);
        QFETCH(QString, curs);
        QFETCH(QStringList, requests);
        serveBank(ns);
        const QList<Rand> rows = ratesOf(day);
        QCOMPARE(rows.size(), count);
        if (!moneda.isEmpty()) QCOMPARE(rateOf(rows, moneda), curs);
        QCOMPARE(feed.requests(), requests);
    }

    // One statement that spans several days reads each file once.
    void filesReadOncePerStatement() {
        serveBank();
        QSqlQuery q(db.db());
        QVERIFY2(q.exec(QStringLiteral("select data_curs, count(*) from o_curs_bnr() where data_curs between "
                                       "date '2026-12-01' and date '2026-12-11' group by 1 order by 1")),
                 qPrintable(q.lastError().text()));
        QStringList days;
        while (q.next()) days << q.value(0).toDate().toString(Qt::ISODate) + "=" + q.value(1).toString();
        QCOMPARE(days, (QStringList{"2026-12-02=21", "2026-12-03=21", "2026-12-04=21", "2026-12-07=21",
                                    "2026-12-08=21", "2026-12-09=21", "2026-12-10=21", "2026-12-11=21"}));
        QCOMPARE(feed.requests(), (QStringList{"/nbrfxrates.xml", "/nbrfxrates10days.xml"}));
    }

    // Answers that are not the rate document fail the statement with the reason.
    void notTheRateDocument_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("error");
        const QString zi = QStringLiteral("/nbrfxrates.xml");
        QTest::newRow("maintenance page") << zi << 200
            << QByteArray("<!DOCTYPE html>\n<html><head><title>Mentenanta sistem</title></head><body><p>Revenim.</p></body></html>")
            << QDate(2026, 12, 11) << "nu este documentul cursurilor BNR";
        QTest::newRow("xhtml page") << zi << 200
            << QByteArray("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Access denied</body></html>")
            << QDate(2026, 12, 11) << "elementul principal este <html>";
        QTest::newRow("empty body") << zi << 200 << QByteArray() << QDate(2026, 12, 11) << "raspuns gol";
        QTest::newRow("blank body") << zi << 200 << QByteArray(" \r\n") << QDate(2026, 12, 11) << "raspuns gol";
        QTest::newRow("cut short") << zi << 200 << feedFile("nbrfxrates.xml").left(700) << QDate(2026, 12, 11)
                                   << "XML invalid";
        QTest::newRow("bad rate") << zi << 200
            << QByteArray(feedFile("nbrfxrates.xml")).replace(">5.0921<", ">n/a<") << QDate(2026, 12, 11)
            << "curs invalid pentru EUR";
        QTest::newRow("server error") << zi << 503 << feedFile("nbrfxrates.xml") << QDate(2026, 12, 11) << "HTTP 503";
        QTest::newRow("ten-day file is a page") << "/nbrfxrates10days.xml" << 200
            << QByteArray("<!doctype html><html><body>Firewall</body></html>") << QDate(2026, 12, 4)
            << "nbrfxrates10days.xml nu este documentul cursurilor BNR";
        QTest::newRow("yearly file missing") << "/files/xml/years/nbrfxrates2025.xml" << 404 << QByteArray("")
            << QDate(2025, 1, 8) << "HTTP 404";
    }
    void notTheRateDocument() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QDate, day);
        QFETCH(QString, error);
        serveBank();
        feed.serve(path, {status, status == 200 && body.contains("html") ? "text/html" : "text/xml", body});
        QString got;
        QVERIFY(ratesOf(day, &got).isEmpty());
        QVERIFY2(got.contains(error), qPrintable(got));
    }

    void unreachableFeed() {
        // the discard port: nothing listens on it
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = 'http://127.0.0.1:9/nbrfxrates.xml'"));
        QString got;
        QVERIFY(ratesOf(QDate(2026, 12, 11), &got).isEmpty());
        QVERIFY2(got.contains("Cursul BNR nu poate fi citit de la http://127.0.0.1:9/nbrfxrates.xml"), qPrintable(got));
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1'").arg(feed.url("/nbrfxrates.xml")));
    }

    // The feed's certificate is checked: a self-signed one is refused before any request is sent.
    void untrustedCertificateIsRefused() {
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"),
                                  "-out", dir.filePath("cert.pem")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) QSKIP("openssl cannot make a test certificate");
        FakeBnrFeed tls(dir.filePath("cert.pem"), dir.filePath("key.pem"));
        tls.serve("/nbrfxrates.xml", {200, "text/xml", feedFile("nbrfxrates.xml")});
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1'").arg(tls.url("/nbrfxrates.xml")));
        QString got;
        QVERIFY(ratesOf(QDate(2026, 12, 11), &got).isEmpty());
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1'").arg(feed.url("/nbrfxrates.xml")));
        QVERIFY2(got.contains("CERTIFICATE_VERIFY_FAILED"), qPrintable(got));
        QCOMPARE(tls.requests(), QStringList{});
    }

    // "PreluareCursBNR": the insert of the currency list.
    void fetchAddsEveryKnownCurrencyRetiredToo() {
        serveBank();
        QCOMPARE(cursRows("data_curs = date '2025-01-08'"), 0);
        const auto msg = fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2025, 1, 8), "08.01.2025");
        QCOMPARE(msg.value_or("none"), QStringLiteral("S-au actualizat cursurile valutare pentru data 08.01.2025"));
        // in the file and in moneda: CHF EUR GBP HUF JPY MDL USD, and BGN although retired;
        // KRW and XAU are not in moneda
        QCOMPARE(cursRows("data_curs = date '2025-01-08'"), 8);
        QCOMPARE(db.scalar("select curs_bnr::text from curs where data_curs = date '2025-01-08' and moneda = 'BGN'").toString(),
                 QStringLiteral("2.545200"));
        QCOMPARE(db.scalar("select curs_bnr::text from curs where data_curs = date '2025-01-08' and moneda = 'HUF'").toString(),
                 QStringLiteral("0.012063"));
        QCOMPARE(cursRows("data_curs = date '2025-01-08' and (curs_vinzare is not null or curs_vama is not null "
                          "or curs_contabil is not null)"), 0);
    }

    void fetchOfAStoredDayAddsNothingAndSaysNothing() {
        serveBank();
        db.exec("insert into moneda (moneda, den_moneda) values ('KRW', 'Won sud-coreean')");
        const int before = cursRows("data_curs = date '2025-01-08'");
        QVERIFY(before > 0);
        QVERIFY(!fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2025, 1, 8), "08.01.2025").has_value());
        QCOMPARE(cursRows("data_curs = date '2025-01-08'"), before);  // not even the new KRW
    }

    void fetchOfADayWithoutRatesStillConfirms() {
        serveBank();
        const int before = cursRows("true");
        const auto msg = fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2026, 12, 5), "05.12.2026");
        QCOMPARE(msg.value_or("none"), QStringLiteral("S-au actualizat cursurile valutare pentru data 05.12.2026"));
        QCOMPARE(cursRows("true"), before);
    }

    void newCurrencyGetsItsRateAtTheNextFetch() {
        serveBank();
        // KRW was added above; the demo has no rates of 11 December
        QVERIFY(fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2026, 12, 11), "11.12.2026").has_value());
        QCOMPARE(db.scalar("select curs_bnr::text from curs where data_curs = date '2026-12-11' and moneda = 'KRW'").toString(),
                 QStringLiteral("0.002998"));
        QCOMPARE(cursRows("data_curs = date '2026-12-11' and moneda = 'RON'"), 0);
    }

    // A download the server cannot make is told in Romanian with the server's reason; nothing is added.
    void fetchFailureSaysWhyAndAddsNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("reason");
        const QString url = feed.url(QStringLiteral("/nbrfxrates.xml"));
        QTest::newRow("maintenance page") << 200 << QByteArray("<!DOCTYPE html><html><body>Mentenanta</body></html>") << false
                                          << QStringLiteral("Raspunsul de la %1 nu este documentul cursurilor BNR: contine DOCTYPE").arg(url);
        QTest::newRow("refused by the feed") << 503 << QByteArray("<html><body>Busy</body></html>") << false
                                             << QStringLiteral("Cursul BNR nu poate fi citit de la %1: HTTP 503").arg(url);
        QTest::newRow("no network") << 200 << QByteArray() << true
                                    << QStringLiteral("Cursul BNR nu poate fi citit de la http://127.0.0.1:9/nbrfxrates.xml: ");
    }
    void fetchFailureSaysWhyAndAddsNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, unreachable);
        QFETCH(QString, reason);
        serveBank();
        feed.serve("/nbrfxrates.xml", {status, "text/html", body});
        // the discard port: nothing listens on it
        if (unreachable) db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = 'http://127.0.0.1:9/nbrfxrates.xml'"));
        const int before = cursRows("true");
        QString message;
        try {
            fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2026, 12, 10), "10.12.2026");
        } catch (const fl::DbError& e) {
            message = e.message();
        }
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1'").arg(feed.url("/nbrfxrates.xml")));
        QVERIFY2(message.startsWith(QStringLiteral("Cursurile BNR pentru data 10.12.2026 nu au putut fi preluate: ") + reason),
                 qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Traceback")) && !message.contains(QStringLiteral("plpy")), qPrintable(message));
        QCOMPARE(cursRows("true"), before);
    }

    // The feed keeps silent and the operator stops the wait: the server stops the statement at
    // once, adds nothing, and the next fetch on the same connection works.
    void aCancelledFetchAddsNothing() {
        serveBank();
        QByteArray latest = feedFile("nbrfxrates.xml");
        feed.serve("/nbrfxrates.xml", {200, "text/xml", latest, 60000});
        db.exec(QStringLiteral("update config_curs_bnr set timeout_secunde = 30"));
        db.exec(QStringLiteral("delete from curs where data_curs = date '2026-12-10'"));
        const int before = cursRows("true");
        struct CancelAtOnce : fl::NetCallIndicator {
            QStringList shown;
            void begin(const QString& host, const std::function<void()>& cancel) override { beginWait(host, cancel); }
            void beginWait(const QString& text, const std::function<void()>& cancel) override {
                shown << text;
                QTimer::singleShot(200, cancel);
            }
            void end() override {}
        } indicator;
        fl::setNetCallIndicator(&indicator);
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled,
                                 fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2026, 12, 10), "10.12.2026"));
        fl::setNetCallIndicator(nullptr);
        QVERIFY2(t.elapsed() < 10000, "the server did not stop the statement");
        QCOMPARE(indicator.shown, QStringList{QStringLiteral(
            "Se preiau cursurile BNR pentru data 10.12.2026: serverul de baze de date le descarca de la BNR...")});
        QCOMPARE(cursRows("true"), before);
        serveBank();
        db.exec(QStringLiteral("update config_curs_bnr set timeout_secunde = 5"));
        QCOMPARE(fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(2026, 12, 10), "10.12.2026").value_or("none"),
                 QStringLiteral("S-au actualizat cursurile valutare pentru data 10.12.2026"));
        QCOMPARE(cursRows("data_curs = date '2026-12-10'"), 9);  // the demo's eight and KRW, added above
    }

    void fetchWithoutDateIsRefused() {
        try {
            fl::nom::fetchCentralBankRates(fl::dmQuv->pgConn, QDate(), QString());
            QFAIL("no error");
        } catch (const fl::InputError& e) {
            QCOMPARE(e.message(), QStringLiteral("Data curs trebuie completata."));
        }
    }
};

QTEST_GUILESS_MAIN(TestCursBnr)
#include "tst_central_bank_rates.moc"
