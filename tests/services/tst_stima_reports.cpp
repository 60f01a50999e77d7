// R38 and R39 into a work table: the rows of both answers in order, the failures that must leave
// the earlier table as it was, and the names a caller may give.
#include "common/TfrmProcedures.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/FakeDotNetDataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using fltest::TestDatabase;

namespace {

// Namespace given to every fake answer; the action parameter of each expected request header is
// this same string followed by the operation name.
const QByteArray kNs = "http://schemas.xmlsoap.org/wsdl/";

// Runs the query on the test database and returns each row as its cells joined by '|', with SQL
// nulls shown as "NULL". A query that fails, as when the table was never created, gives the single
// marker "<no table>", which tests compare against to prove nothing was built.
QStringList rows(const QString& sql) {
    QSqlQuery q(TestDatabase::instance().db());
    if (!q.exec(sql)) return {QStringLiteral("<no table>")};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A report row: account, name, source, then the twelve amounts (a null one is left out).
fltest::DataSetRowCells reportRow(const QString& cont, const QString& nume, const QString& sursa, QStringList amounts = {}) {
    // The twelve amount element names in the order the amounts list fills them, so index 0 is
    // intrari_lei_pf and index 11 is iesiri_euro_pj.
    static const QStringList names{"intrari_lei_pf", "intrari_usd_pf", "intrari_euro_pf", "intrari_lei_pj", "intrari_usd_pj",
                                   "intrari_euro_pj", "iesiri_lei_pf", "iesiri_usd_pf", "iesiri_euro_pf", "iesiri_lei_pj",
                                   "iesiri_usd_pj", "iesiri_euro_pj"};
    fltest::DataSetRowCells r{{"cont", cont}, {"cont_nume", nume}, {"sursa_nume", sursa}};
    while (amounts.size() < names.size()) amounts << QString::number(amounts.size() + 1) + QStringLiteral(".5");
    for (int i = 0; i < names.size(); ++i) r.append({names[i], amounts[i]});
    return r;
}

// Reads the identifying columns plus three sample amounts: the table's intrari_lei_pf,
// intrari_eur_pf and iesiri_eur_pj hold the report's first, third and twelfth amounts, so an
// all-default row reads 1.5|3.5|12.5. Sorting by ctid gives the order in which the rows were
// written.
QString tableOf(const QString& t) {
    return QStringLiteral("select stima_cont, stima_cont_nume, stima_sursa, intrari_lei_pf, intrari_eur_pf, iesiri_eur_pj, data_end "
                          "from %1 order by ctid").arg(t);
}

} // namespace

// Drives StimaGetR38R39 against a fake SOAP peer and checks the work table it writes, the requests
// sent and the single message shown on failure.
class TestStimaReports : public QObject {
    Q_OBJECT
    std::unique_ptr<fltest::FakeSoapPeer> m_peer;
    // Texts sent to the message sink installed in initTestCase; cleared before each test, so a
    // count of 1 means exactly one message from that run.
    QStringList m_messages;

    // R38's answer is set first and R39's queued behind it, which matches the order in which the
    // two requests arrive.
    void answer(const QList<fltest::DataSetRowCells>& r38, const QList<fltest::DataSetRowCells>& r39) {
        m_peer->reply(fltest::dotNetAnswer(kNs, "Get_R38", fltest::diffgram(r38)));
        m_peer->queue(fltest::dotNetAnswer(kNs, "Get_R39", fltest::diffgram(r39)));
    }
    // Every run uses the same end date, which comes back as data_end in each row and as dataEnd in
    // the request.
    bool run(const QString& table) { return fl::frmProcedures->StimaGetR38R39(table, QDate(2025, 3, 14)); }

private slots:
    void initTestCase() {
        // With this zone, midnight on the run date is sent with a +02:00 offset, as the request
        // check in bothReportsInOrder expects.
        qputenv("TZ", "Europe/Bucharest");
        fltest::startSession();
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::TfrmProcedures::instance();
    }
    void init() {
        m_messages.clear();
        m_peer = std::make_unique<fltest::FakeSoapPeer>();
        // Each test gets a new peer on a new address, so the settings row is pointed at it again
        // before every test.
        TestDatabase::instance().exec(QStringLiteral("update web_service set wsdl_address = '%1' where web_service = 'StimaSoft R38R39'")
                                          .arg(m_peer->url(QStringLiteral("/FGCR_WS.asmx"))));
        // Restores the long receive time-out each time because the time-out case lowers it to 400
        // ms; bothReportsInOrder then checks that a run itself leaves this value alone.
        fl::frmProcedures->stima().HttprioStima.client().timeouts().receiveMs = 600000;
    }
    void cleanup() { m_peer.reset(); }

    void bothReportsInOrder() {
        answer({reportRow(" 5311 ", "Casa in lei a lui O'Brien ", " Casa "), reportRow("5124", "Conturi in valuta", "Banca",
                                                                                        {QString(), "2", "3.25"})},
               {reportRow("4111", "Clienti", "Vanzari", {"-1E3"})});
        // Trace: " 5311 " and " Casa " are trimmed but the name keeps its trailing space and
        // apostrophe; the second row's null first amount stays NULL and its third amount gives
        // 3.25; "-1E3" is stored as -1000.
        QVERIFY(run(QStringLiteral("stima_r")));
        QCOMPARE(m_messages, QStringList{});
        QCOMPARE(rows(tableOf("stima_r")),
                 (QStringList{"5311|Casa in lei a lui O'Brien |Casa|1.5|3.5|12.5|2025-03-14",
                              "5124|Conturi in valuta|Banca|NULL|3.25|12.5|2025-03-14", "4111|Clienti|Vanzari|-1000|3.5|12.5|2025-03-14"}));
        // Exactly two calls, R38 before R39, both to the service path and each with its own action
        // in a SOAP 1.2 content type.
        const auto reqs = m_peer->requests();
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[0].target, QStringLiteral("/FGCR_WS.asmx"));
        QCOMPARE(reqs[0].header("Content-Type"),
                 QByteArray("application/soap+xml; charset=utf-8; action=\"http://schemas.xmlsoap.org/wsdl/Get_R38\""));
        QCOMPARE(reqs[1].header("Content-Type"),
                 QByteArray("application/soap+xml; charset=utf-8; action=\"http://schemas.xmlsoap.org/wsdl/Get_R39\""));
        // The date goes out as local midnight with the offset and the element uses the service
        // namespace prefix; the body is printed when it differs.
        QVERIFY2(reqs[0].body.contains("<soap12:Body xmlns:ns1=\"http://schemas.xmlsoap.org/wsdl/\"><ns1:Get_R38><ns1:dataEnd>"
                                       "2025-03-14T00:00:00+02:00</ns1:dataEnd></ns1:Get_R38></soap12:Body>"),
                 reqs[0].body.constData());
        QVERIFY(reqs[0].body.contains("http://www.w3.org/2003/05/soap-envelope"));
        QCOMPARE(fl::frmProcedures->stima().HttprioStima.client().timeouts().receiveMs, 600000);
        // XMLDocStimaR39 is expected to keep the raw R39 answer after the run.
        QVERIFY(fl::frmProcedures->stima().XMLDocStimaR39.contains("Vanzari"));  // the raw answers are kept

        // a rerun leaves only its own rows
        answer({reportRow("461", "Debitori", "D")}, {});
        QVERIFY(run(QStringLiteral("stima_r")));
        QCOMPARE(rows(tableOf("stima_r")), QStringList{"461|Debitori|D|1.5|3.5|12.5|2025-03-14"});
    }

    // Three shapes of an answer with no rows: a data set without rows, a diffgram with no data set
    // inside, and no result content at all.
    void zeroRowsLeaveAnEmptyTable_data() {
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("data set without rows") << QByteArray(fltest::diffgram({}));
        QTest::newRow("empty diffgram") << QByteArray("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/><diffgr:diffgram "
                                                      "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"/>");
        QTest::newRow("empty result") << QByteArray();
    }
    void zeroRowsLeaveAnEmptyTable() {
        QFETCH(QByteArray, result);
        m_peer->reply(fltest::dotNetAnswer(kNs, "Get_R38", result));
        m_peer->queue(fltest::dotNetAnswer(kNs, "Get_R39", result));
        QVERIFY(run(QStringLiteral("stima_gol")));
        QCOMPARE(m_messages, QStringList{});
        // An empty list, not "<no table>": the table exists after the run and simply has no rows.
        QCOMPARE(rows(tableOf("stima_gol")), QStringList{});
    }

    // Each case makes the second run fail in a different place; the expected text is the only
    // message, and a leading '~' means only its start is compared.
    void failuresLeaveTheEarlierTable_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount crafted as SQL") << "sql" << "Raportul R38, randul 2, elementul intrari_lei_pf: valoarea \"0); drop table "
                                                           "partener; --\" nu este un numar.";
        QTest::newRow("INF") << "inf" << "Raportul R39, randul 1, elementul iesiri_euro_pj: valoarea \"INF\" nu este un numar.";
        QTest::newRow("empty amount") << "empty" << "Raportul R38, randul 1, elementul intrari_usd_pf: valoarea \"\" nu este un numar.";
        QTest::newRow("21-character account")
            << "wide" << "Raportul R38, randul 1, elementul cont: textul are 21 caractere, peste cele 20 permise.";
        QTest::newRow("R39 fault") << "fault" << "Server was unable to process request. ---> Raport indisponibil";
        QTest::newRow("HTML page") << "html" << "Raspunsul serviciului nu este un mesaj SOAP (HTTP 503).";
        QTest::newRow("time-out") << "slow" << "~Timpul de asteptare a raspunsului de la 127.0.0.1";
    }
    // A first, successful run fills the table with one row; the failing second run must then
    // return false, show one message, keep that row as it was and leave the partener table in
    // place.
    void failuresLeaveTheEarlierTable() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        answer({reportRow("5311", "Casa", "C")}, {});
        QVERIFY(run(QStringLiteral("stima_keep")));
        const QStringList before = rows(tableOf("stima_keep"));
        QCOMPARE(before.size(), 1);
        const fltest::DataSetRowCells good = reportRow("5121", "Banca", "B");
        // The bad value sits in R38's second row and first amount, which is why the message names
        // row 2 and intrari_lei_pf.
        if (failure == QLatin1String("sql")) answer({good, reportRow("1", "x", "y", {"0); drop table partener; --"})}, {good});
        else if (failure == QLatin1String("inf")) {
            // Eleven valid amounts then "INF" as the twelfth, so the refused element is
            // iesiri_euro_pj in R39's first row.
            QStringList a;
            for (int i = 0; i < 11; ++i) a << "1";
            answer({good}, {reportRow("1", "x", "y", a << "INF")});
        } else if (failure == QLatin1String("empty")) answer({reportRow("1", "x", "y", {"1", ""})}, {good});
        else if (failure == QLatin1String("wide")) answer({reportRow(QString(21, QLatin1Char('4')), "x", "y")}, {good});
        else if (failure == QLatin1String("fault")) {
            // R38 succeeds and only R39 fails; the escaped arrow in the fault text appears decoded
            // in the expected message.
            m_peer->reply(fltest::dotNetAnswer(kNs, "Get_R38", fltest::diffgram({good})));
            m_peer->queue(fltest::soap12Fault("Server was unable to process request. ---&gt; Raport indisponibil"));
        } else if (failure == QLatin1String("html")) {
            // Only one reply is set: the first call already gets the 503 page, so R39 is never
            // reached.
            m_peer->reply(fltest::html503());
        } else {
            // The answer is delayed 1500 ms while the receive time-out drops to 400 ms, so the
            // first call times out.
            auto slow = fltest::dotNetAnswer(kNs, "Get_R38", fltest::diffgram({good}));
            slow.delayMs = 1500;
            m_peer->reply(slow);
            fl::frmProcedures->stima().HttprioStima.client().timeouts().receiveMs = 400;
        }
        QVERIFY(!run(QStringLiteral("stima_keep")));
        QCOMPARE(m_messages.size(), 1);
        // Expected texts starting with '~' are compared as a prefix without the '~', since the
        // time-out message goes on past the host.
        if (message.startsWith(QLatin1Char('~'))) QVERIFY2(m_messages[0].startsWith(message.mid(1)), qPrintable(m_messages[0]));
        else QCOMPARE(m_messages[0], message);
        QCOMPARE(rows(tableOf("stima_keep")), before);
        QVERIFY(TestDatabase::instance().scalar("select count(*) from partener").toInt() > 0);
    }

    // Renaming the settings row makes the lookup fail; that failure reaches the caller as an
    // InputError instead of a false result.
    void missingSettingsRowReachesTheCaller() {
        TestDatabase::instance().exec(QStringLiteral("update web_service set web_service = 'StimaSoft off' where web_service = 'StimaSoft R38R39'"));
        try {
            run(QStringLiteral("stima_x"));
            QFAIL("no error");
        } catch (const fl::InputError& e) {
            QCOMPARE(e.message(), QStringLiteral("In tabela web_service nu este configurat serviciul \"StimaSoft R38R39\"."));
        }
        // The row's name is put back so later tests find their settings.
        TestDatabase::instance().exec(QStringLiteral("update web_service set web_service = 'StimaSoft R38R39' where web_service = 'StimaSoft off'"));
        // No request is sent and no table is created when the settings row is missing.
        QCOMPARE(m_peer->requests().size(), 0);
        QCOMPARE(rows(tableOf("stima_x")), QStringList{"<no table>"});
    }

    // Two sessions filling one name take turns: while another holds the name, a run waits for it
    // (here until its lock time-out) and changes nothing.
    void twoConnectionsOneName() {
        // A second connection takes the transaction-level advisory lock on the lower-case name,
        // while the run is given "Stima_Two", so the run's lock on the name collides with it only
        // because the name is folded to lower case.
        fl::Connection other(QStringLiteral("stimaOther"));
        other.setParams(TestDatabase::instance().params());
        fl::runSql(other, QStringLiteral("begin"), {});
        fl::runSql(other, QStringLiteral("select pg_advisory_xact_lock(hashtext('stima_two'))"), {});
        // With a 300 ms lock time-out the run gives up instead of waiting for the other
        // transaction to end.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set lock_timeout = '300ms'"), {});
        answer({reportRow("5311", "Casa", "C")}, {});
        // While the lock is held the run fails with one message and no table is created.
        QVERIFY(!run(QStringLiteral("Stima_Two")));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(rows(tableOf("stima_two")), QStringList{"<no table>"});
        // Committing ends the other transaction and releases its lock, so the next run into the
        // same name succeeds; the messages are printed if it does not.
        fl::runSql(other, QStringLiteral("commit"), {});
        answer({reportRow("5311", "Casa", "C")}, {});
        QVERIFY2(run(QStringLiteral("Stima_Two")), qPrintable(m_messages.join(QLatin1Char('\n'))));
        // Restores the session's lock time-out before the closing check.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("reset lock_timeout"), {});
        QCOMPARE(rows(tableOf("stima_two")).size(), 1);
    }

    // An empty stored name means the run must return false with one message before any request is
    // sent; otherwise the name the table is found under.
    void tableNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");  // empty: refused before the service is asked
        QTest::newRow("statement in the name") << "x;y" << "";
        QTest::newRow("a table of the program") << "partener" << "";
        QTest::newRow("a text-file work table") << "tmp_text" << "";
        QTest::newRow("upper case, folded") << "Temp_R" << "temp_r";
    }
    void tableNames() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        // Recreated for every row so "tmp_text" always names an existing table with a different
        // layout.
        TestDatabase::instance().exec(QStringLiteral("drop table if exists tmp_text; create table tmp_text (rand text)"));
        const int partners = TestDatabase::instance().scalar("select count(*) from partener").toInt();
        answer({reportRow("5311", "Casa", "C")}, {});
        // The run's result must be true exactly for the rows that give a stored name.
        QCOMPARE(run(name), !stored.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_peer->requests().size(), 0);
        } else {
            QCOMPARE(rows(tableOf(stored)).size(), 1);
        }
        // In every case, refused or not, the partener table keeps its row count.
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from partener").toInt(), partners);
    }
};

QTEST_MAIN(TestStimaReports)
#include "tst_stima_reports.moc"
