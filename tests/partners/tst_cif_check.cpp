// The batch VAT-status check against a loopback company-data service: which partners enter the
// list, what each answer writes, the pace and the batches, a failing service stopping and the
// next click resuming, the write-back, and two operators working at once.
#include "tests/support/fakes/FakeCompanyData.h"
#include "session/TdmQuv.h"
#include "partners/CifCheckList.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmVerificareListaCIF.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowPictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>

using fl::partners::CifCheckList;
using fl::partners::CompanyData;

namespace {

// A shortcut to the shared test database.
fltest::TestDatabase& db() { return fltest::TestDatabase::instance(); }

// Quotes a text as an SQL literal, doubling each single quote: a'b becomes 'a''b'.
QString sq(const QString& s) { return QStringLiteral("'") + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Partners for the check; every other partner is made inactive first.
void partners(const QList<std::tuple<QString, QString, bool>>& rows) {
    // Every partner outside the T17 names is marked inactive, so only the rows inserted here enter
    // the list. This stays in the database for the rest of the run.
    db().exec(QStringLiteral("update partener set discontinued = true where partener not like 'T17 %'"));
    // Earlier T17 partners are deleted, so each slot starts from its own rows only.
    db().exec(QStringLiteral("delete from partener where partener like 'T17 %'"));
    // Each partner is inserted as a legal person. A null code becomes SQL null, while an empty
    // code stays an empty string.
    for (const auto& [name, code, payer] : rows)
        db().exec(QStringLiteral("insert into partener (partener, cod_cci, da_nu_persoana_juridica, da_nu_platitor_tva) "
                                 "values (%1, %2, true, %3)")
                      .arg(sq(name), code.isNull() ? QStringLiteral("null") : sq(code), payer ? "true" : "false"));
}

// Zero-padded to four digits, e.g. name(7) is "T17 0007", so text order matches numeric order up
// to 9999.
QString name(int i) { return QStringLiteral("T17 %1").arg(i, 4, 10, QLatin1Char('0')); }
// Seven-digit codes that never repeat: code(7) is "1000007".
QString code(int i) { return QString::number(1000000 + i); }
// `count` partners for the check, name(i) with code(i), none a VAT payer yet.
void numberedPartners(int count) {
    // None of them is a VAT payer, so an answer saying payer differs from the stored status.
    QList<std::tuple<QString, QString, bool>> rows;
    for (int i = 0; i < count; ++i) rows.append({name(i), code(i), false});
    partners(rows);
}

// The time between two requests' arrival, in whole milliseconds, truncated: 19.9 ms counts as 19
// and fails a 20 ms check.
qint64 gapMs(const FakeWebSite::Request& a, const FakeWebSite::Request& b) {
    return std::chrono::duration_cast<std::chrono::microseconds>(b.at - a.at).count() / 1000;
}

} // namespace

// Each slot builds its partners in the database and its answers in the loopback service, then
// drives the check list or its window. The fake is reset and the messages cleared before every
// slot.
class TestCifCheck : public QObject {
    Q_OBJECT
    FakeCompanyData fake;
    // Holds the settings file named by FUNDARELISTA_SETTINGS; it lives only as long as the test
    // object.
    QTemporaryDir settingsDir;
    // Collects the text of each message raised, in order.
    QStringList messages;

    // The service URL, the timeout and the interval between requests, in that order. The 20 ms
    // default keeps batches short.
    CompanyData::Settings settings(int intervalMs = 20, int timeoutMs = 30000) {
        return {fake.url(), timeoutMs, intervalMs};
    }
    // One column of an operator's check row for a partner.
    static QVariant stored(const QString& emitent, const QString& partner, const QString& column) {
        return db().scalar(QStringLiteral("select %1 from verif_partener where emitent = %2 and partener_original = %3")
                               .arg(column, sq(emitent), sq(partner)));
    }
    // Gives every path the same full company answer, with the VAT status passed in as text.
    void answerAll(const std::string& vat = "true") {
        fake.answer("*", {200, "application/xml", FakeCompanyData::xml(FakeCompanyData::full("1", "GASIT SRL", vat)), 0});
    }

private slots:
    void initTestCase() {
        // The settings path is set before the session starts and the forms register, so everything
        // that reads settings uses the temporary file.
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        fltest::startSession(QStringLiteral("QUV"));
        fl::partners::registerPartnerForms();
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
    }
    void init() {
        // Forgets the recorded requests and the answers of the previous slot.
        fake.reset();
        messages.clear();
    }

    void onlyActiveLegalPersonsEnter() {
        // Three active legal persons enter. One has an inactive flag and one is a natural person,
        // and those two stay out.
        partners({{name(1), QStringLiteral("RO 123"), true}, {name(2), QStringLiteral("FARA"), false},
                  {name(3), QString(), false}});
        db().exec(QStringLiteral("insert into partener (partener, cod_cci, da_nu_persoana_juridica, discontinued) values "
                                 "('T17 inactiv', '555', true, true), ('T17 fizica', '1800101120011', false, false)"));
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        // preluare builds the operator's list from the partners and leaves its cursor on the first
        // row.
        list.preluare();
        fl::Dataset& ds = list.dsverif_partener;
        QCOMPARE(ds.rowCount(), 3);
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(ds.text(QStringLiteral("partener_original")), name(1));
        // Only the digits of the code are kept for asking, "RO 123" becomes "123", while the code
        // as typed is kept beside it.
        QCOMPARE(ds.text(QStringLiteral("cod_cci")), QStringLiteral("123"));
        QCOMPARE(ds.text(QStringLiteral("cod_cci_original")), QStringLiteral("RO 123"));
        QCOMPARE(ds.value(QStringLiteral("da_nu_platitor_tva_original")).toBool(), true);
        QCOMPARE(ds.text(QStringLiteral("tip_creare")), QStringLiteral("parteneri"));
        QCOMPARE(ds.value(QStringLiteral("data_creare")).toDate(), QDate::currentDate());
        // No answer yet, so the difference column is null rather than false.
        QVERIFY(ds.isNull(QStringLiteral("diferit_pl_tva")));
        ds.next();
        // The second row's code has no digits, so there is nothing to ask and the column is null.
        QVERIFY(ds.isNull(QStringLiteral("cod_cci")));   // no digits
        // a second run replaces the rows, it does not add to them
        list.preluare();
        QCOMPARE(list.dsverif_partener.rowCount(), 3);
    }

    void batchesOfAHundred() {
        // 250 partners with batches of 100: the clicks send 100, 100, 50 and then nothing.
        numberedPartners(250);
        answerAll();
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        QList<int> sent;
        QString last;
        for (int click = 0; click < 4; ++click) {
            const int before = fake.count();
            // Each call checks up to the given number of rows from where the previous call
            // stopped.
            const CifCheckList::BatchResult r = list.verificare(100, settings());
            sent << fake.count() - before;
            last = r.message;
            QVERIFY(!r.stopped);
            // The third click's message counts only the 50 rows it checked.
            if (click == 2) QCOMPARE(last, QStringLiteral("OK, nr.Actualizari=50"));
        }
        QCOMPARE(sent, (QList<int>{100, 100, 50, 0}));
        QCOMPARE(last, QStringLiteral("OK, nr.Actualizari=0"));
        const auto reqs = fake.requests();
        // in list order, each once, asked as the service expects: a bare GET
        for (int i = 0; i < 250; ++i) {
            QCOMPARE(QString::fromStdString(reqs[i].target), QStringLiteral("/api/companies/%1.xml").arg(code(i)));
            QCOMPARE(QString::fromStdString(reqs[i].method), QStringLiteral("GET"));
            QCOMPARE(QString::fromStdString(reqs[i].body), QString());
        }
        // paced across clicks too, from each answer: no request reaches the service sooner than
        // the interval after the one before, however loaded the machine
        for (int i = 1; i < 250; ++i)
            QVERIFY2(gapMs(reqs[i - 1], reqs[i]) >= 20, qPrintable(QStringLiteral("%1: %2 ms").arg(i).arg(gapMs(reqs[i - 1], reqs[i]))));
        // Every row took the answer: payer, the answer's company name and the time it was asked.
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV' and "
                                            "da_nu_platitor_tva and partener = 'GASIT SRL' and cand is not null"))
                     .toInt(),
                 250);
    }

    void paceAtTheDefault() {
        // Five partners in two calls of three: the second call sends the last two, and the gap
        // between requests 3 and 4 spans the two calls.
        numberedPartners(5);
        answerAll();
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        list.verificare(3, settings(1000));
        list.verificare(3, settings(1000));
        const auto reqs = fake.requests();
        QCOMPARE(int(reqs.size()), 5);
        for (size_t i = 1; i < reqs.size(); ++i) QVERIFY2(gapMs(reqs[i - 1], reqs[i]) >= 1000, qPrintable(QString::number(gapMs(reqs[i - 1], reqs[i]))));
    }

    void eachAnswerWritesItsRow() {
        // Codes 1 and 2 are not found, the second of them with the fake's extra flag set. Code 3
        // answers with no VAT status, code 4 with "1", and code 7 with "false". Row 5 has no code
        // and row 6 has eleven digits.
        partners({{name(1), code(1), true}, {name(2), code(2), true}, {name(3), code(3), true}, {name(4), code(4), false},
                  {name(5), QString(), false}, {name(6), QStringLiteral("12345678901"), false},
                  {name(7), code(7), true}});
        fake.notFound(code(1).toStdString());
        fake.notFound(code(2).toStdString(), true);
        fake.company(code(3).toStdString(), FakeCompanyData::full(code(3).toStdString(), "FARA TVA SRL", std::nullopt));
        fake.company(code(4).toStdString(), FakeCompanyData::full(code(4).toStdString(), "PLATITOR SRL", "1"));
        fake.company(code(7).toStdString(), FakeCompanyData::full(code(7).toStdString(), "NEPLATITOR SRL", "false"));
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        const CifCheckList::BatchResult r = list.verificare(100, settings(1));
        // The count includes the two rows never sent, as each of the seven rows got a written
        // result.
        QCOMPARE(r.message, QStringLiteral("OK, nr.Actualizari=7"));
        // empty and over-long codes are not sent
        QCOMPARE(fake.count(), 5);
        struct Expect {
            int i;
            QVariant partener, status;
            bool asked;
        };
        // A null boolean, compared only for nullness.
        const QVariant none(QMetaType(QMetaType::Bool));
        const Expect expected[] = {
            {1, QStringLiteral("CUI %1 negasit!").arg(code(1)), none, false},
            {2, QStringLiteral("CUI %1 negasit!").arg(code(2)), none, false},
            {3, QStringLiteral("FARA TVA SRL"), none, true},   // no vat: unknown, never "not a payer"
            {4, QStringLiteral("PLATITOR SRL"), true, true},
            {5, QStringLiteral("Cod fiscal strain sau eronat, neverificat"), none, false},
            {6, QStringLiteral("Cod fiscal strain sau eronat, neverificat"), none, false},
            {7, QStringLiteral("NEPLATITOR SRL"), false, true},
        };
        for (const Expect& e : expected) {
            // A code the service does not know gets a "not found" text in place of the name, no
            // status and no time asked.
            QCOMPARE(stored(QStringLiteral("QUV"), name(e.i), QStringLiteral("partener")), e.partener);
            QCOMPARE(stored(QStringLiteral("QUV"), name(e.i), QStringLiteral("da_nu_platitor_tva")).isNull(), e.status.isNull());
            if (!e.status.isNull())
                QCOMPARE(stored(QStringLiteral("QUV"), name(e.i), QStringLiteral("da_nu_platitor_tva")).toBool(), e.status.toBool());
            QCOMPARE(!stored(QStringLiteral("QUV"), name(e.i), QStringLiteral("cand")).isNull(), e.asked);
        }
        // the grid shows the difference at once
        list.dsverif_partener.locate(QStringLiteral("partener_original"), name(7));
        QCOMPARE(list.dsverif_partener.value(QStringLiteral("diferit_pl_tva")).toBool(), true);
    }

    void failingServiceStopsAndTheNextClickResumes_data() {
        // Each row gives how the service fails on the second partner and the reason the stop
        // message names.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("html 200") << 200 << QByteArray::fromStdString(FakeCompanyData::maintenance(200).body) << 0
                                  << "pagina HTML in loc de date";
        QTest::newRow("html 503") << 503 << QByteArray::fromStdString(FakeCompanyData::maintenance(503).body) << 0
                                  << "HTTP 503";
        QTest::newRow("not xml") << 200 << QByteArray("oops") << 0 << "raspunsul nu este XML";
        // The answer is held back 3000 ms against the 1000 ms timeout set below, so it times out.
        QTest::newRow("silence") << 200 << QByteArray("<company/>") << 3000 << "timpul de asteptare a expirat";
    }
    void failingServiceStopsAndTheNextClickResumes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(QString, reason);
        partners({{name(1), code(1), false}, {name(2), code(2), false}, {name(3), code(3), false}});
        answerAll();
        // Only the second partner's first request fails; asking it again gets the catch-all
        // answer.
        fake.answerOnce(FakeCompanyData::path(code(2).toStdString()),
                        {status, body == "oops" ? "text/plain" : "text/html",
                         body.toStdString(), delayMs});
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        // An interval of 1 ms and a timeout of 1 s.
        const CifCheckList::BatchResult r = list.verificare(100, settings(1, 1000));
        QVERIFY(r.stopped);
        QCOMPARE(r.message, QStringLiteral("Serviciul de date firme nu raspunde (%1). Verificate: 1.").arg(reason));
        // The stop leaves the cursor on the failed row, so the next click asks it first.
        QCOMPARE(list.dsverif_partener.text(QStringLiteral("partener_original")), name(2));
        // The first partner, checked before the failure, keeps its result.
        QVERIFY(stored(QStringLiteral("QUV"), name(1), QStringLiteral("cand")).isValid());
        QVERIFY(stored(QStringLiteral("QUV"), name(2), QStringLiteral("partener")).isNull());
        // The retry checks rows 2 and 3. That makes four requests in all: 1, the failed 2, 2 again
        // and 3.
        const CifCheckList::BatchResult again = list.verificare(100, settings(1, 1000));
        QCOMPARE(again.message, QStringLiteral("OK, nr.Actualizari=2"));
        QCOMPARE(stored(QStringLiteral("QUV"), name(2), QStringLiteral("partener")).toString(), QStringLiteral("GASIT SRL"));
        QCOMPARE(fake.count(), 4);
    }

    void actualizareWritesTheChangedStatuses() {
        // Partners 2 and 4 carry the fiscal attribute RO.
        partners({{name(1), QStringLiteral("123"), false}, {name(2), QStringLiteral("RO456"), true},
                  {name(3), QStringLiteral("789"), false}, {name(4), QStringLiteral("RO 321"), true}});
        db().exec(QStringLiteral("update partener set atribut_fiscal = 'RO' where partener in ('T17 0002', 'T17 0004')"));
        // Partner 1 becomes a payer and partner 2 stops being one. Partner 3's status is unchanged
        // and partner 4's is unknown, so actualizare writes back 2.
        fake.company("123", FakeCompanyData::full("123", "A", "true"));
        fake.company("456", FakeCompanyData::full("456", "B", "false"));
        fake.company("789", FakeCompanyData::full("789", "C", "false"));
        fake.company("321", FakeCompanyData::full("321", "D", std::nullopt));
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        list.verificare(100, settings(1));
        QCOMPARE(list.actualizare(), 2);
        const auto partner = [](int i, const QString& col) {
            return db().scalar(QStringLiteral("select %1 from partener where partener = %2").arg(col, sq(name(i))));
        };
        QCOMPARE(partner(1, QStringLiteral("da_nu_platitor_tva")).toBool(), true);
        // A payer gets "RO" before the digits and the RO attribute. A non-payer gets the bare
        // digits and an empty attribute.
        QCOMPARE(partner(1, QStringLiteral("cod_cci")).toString(), QStringLiteral("RO123"));
        QCOMPARE(partner(1, QStringLiteral("atribut_fiscal")).toString(), QStringLiteral("RO"));
        QCOMPARE(partner(2, QStringLiteral("da_nu_platitor_tva")).toBool(), false);
        QCOMPARE(partner(2, QStringLiteral("cod_cci")).toString(), QStringLiteral("456"));
        QCOMPARE(partner(2, QStringLiteral("atribut_fiscal")).toString(), QString());
        // same status, and unknown status: untouched
        QCOMPARE(partner(3, QStringLiteral("cod_cci")).toString(), QStringLiteral("789"));
        QCOMPARE(partner(4, QStringLiteral("cod_cci")).toString(), QStringLiteral("RO 321"));
        QCOMPARE(partner(4, QStringLiteral("da_nu_platitor_tva")).toBool(), true);
    }

    // Pressing the window's buttons over partners of several countries and codes written in many
    // ways: a Romanian code is asked as its digits alone and only those digits, with "RO" as the
    // answer says, are written back; any other code is never sent, its row says so, and
    // "actualizare parteneri" leaves every column of that partner as it was, even where a Romanian
    // company with the same digits is a VAT payer.
    void fiscalCodesThroughTheWindow() {
        // A partner's code, attribute and stored status, the digits expected to be asked, and the
        // code and status expected after the write-back. The country is optional.
        struct Case {
            QString code, attribute;
            bool stored;
            QString asked;          // the digits sent; empty: never sent
            QString codeAfter;      // null: the row as it was
            bool statusAfter;
            QString country = {};   // tara; null: not set
        };
        // A no-break space and a narrow no-break space as separators, both of which must be read
        // as blanks.
        const QString nbsp = QString(QChar(0x00A0)), narrow = QString(QChar(0x202F));
        const QList<Case> cases{
            {QStringLiteral("RO 12345678"), QStringLiteral("RO"), false, QStringLiteral("12345678"), QStringLiteral("RO12345678"), true},
            {QStringLiteral("ro 123 456 78"), QString(), false, QStringLiteral("12345678"), QStringLiteral("RO12345678"), true, QStringLiteral("RO")},
            {QStringLiteral("12.345.678"), QString(), false, QStringLiteral("12345678"), QStringLiteral("RO12345678"), true, QStringLiteral("")},
            {QStringLiteral("RO-45678123\n"), QStringLiteral("RO"), true, QStringLiteral("45678123"), QStringLiteral("45678123"), false},
            {QStringLiteral("RO") + nbsp + QStringLiteral("45678124"), QString(), false, QStringLiteral("45678124"), QStringLiteral("RO45678124"), true},
            {QStringLiteral("RO") + narrow + QStringLiteral("45 678 125\r\n"), QStringLiteral("RO"), true, QStringLiteral("45678125"), QString(), true},
            {QStringLiteral("RO 1590082"), QStringLiteral("RO"), true, QStringLiteral("1590082"), QString(), true},  // no VAT status
            {QStringLiteral("DE812345678"), QStringLiteral("DE"), false, QString(), QString(), false},
            {QStringLiteral("HU12345678"), QStringLiteral("HU"), false, QString(), QString(), false},
            {QStringLiteral("ATU12345678"), QString(), false, QString(), QString(), false},
            {QStringLiteral("hu 12345678"), QString(), true, QString(), QString(), true},
            {QStringLiteral("FARA COD"), QString(), false, QString(), QString(), false},
            {QStringLiteral("123A45678"), QString(), false, QString(), QString(), false},
            {QStringLiteral("RO 123 456 789 01"), QString(), false, QString(), QString(), false},
            {QString(""), QString(), false, QString(), QString(), false},
            // a foreign partner is never asked as Romanian, whatever its code looks like
            {QStringLiteral("812345678"), QString(), false, QString(), QString(), false, QStringLiteral("DE")},
            {QStringLiteral("RO 12345678"), QStringLiteral("RO"), false, QString(), QString(), false, QStringLiteral("HU")},
            {QStringLiteral("45678123"), QString(), true, QString(), QString(), true, QStringLiteral("BG ")},
        };
        QList<std::tuple<QString, QString, bool>> rows;
        // Partner i gets case i's code and stored status.
        for (int i = 0; i < cases.size(); ++i) rows.append({name(i), cases[i].code, cases[i].stored});
        partners(rows);
        // Sets each partner's attribute and country. An unset country becomes null, while an empty
        // one stays an empty string.
        for (int i = 0; i < cases.size(); ++i)
            db().exec(QStringLiteral("update partener set atribut_fiscal = %1, tara = %2 where partener = %3")
                          .arg(sq(cases[i].attribute), cases[i].country.isNull() ? QStringLiteral("null") : sq(cases[i].country),
                               sq(name(i))));
        fake.company("12345678", FakeCompanyData::full("12345678", "FIRMA 12345678", "true"));
        fake.company("45678123", FakeCompanyData::full("45678123", "FIRMA 45678123", "false"));
        fake.company("45678124", FakeCompanyData::full("45678124", "FIRMA 45678124", "true"));
        fake.company("45678125", FakeCompanyData::full("45678125", "FIRMA 45678125", "true"));
        fake.company("1590082", FakeCompanyData::full("1590082", "FIRMA 1590082", std::nullopt));
        // Romanian payers with the digits of the other codes, or with parts of them
        for (const char* trap : {"812345678", "123", "45678", "12345678901", "1234567890"})
            fake.company(trap, FakeCompanyData::full(trap, std::string("FIRMA ") + trap, "true"));
        // A partner's whole row as JSON, kept before the run to compare every column afterwards.
        const auto row = [](int i) {
            return db().scalar(QStringLiteral("select to_jsonb(p) from partener p where partener = %1").arg(sq(name(i)))).toString();
        };
        QStringList before;
        for (int i = 0; i < cases.size(); ++i) before << row(i);

        // The window reads the service URL and interval from settings. Each temporary QSettings
        // writes its value when it is destroyed.
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/baseUrl"), fake.url());
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/intervalMs"), 1);
        auto* f = qobject_cast<fl::partners::TfrmVerificareListaCIF*>(fl::FormRegistry::show(QStringLiteral("frmVerificareListaCIF")));
        QVERIFY(f);
        // The list as taken holds exactly the digits that will be asked, and null for every code
        // that will not be sent.
        f->button(QStringLiteral("preluare din Parteneri"))->click();
        for (int i = 0; i < cases.size(); ++i) {
            const QVariant listed = stored(QStringLiteral("QUV"), name(i), QStringLiteral("cod_cci"));
            QCOMPARE(listed.isNull(), cases[i].asked.isEmpty());
            QCOMPARE(listed.toString(), cases[i].asked);
        }
        // A batch of 100 covers all the cases in one click.
        f->batchSizeBox()->setText(QStringLiteral("100"));
        messages.clear();
        f->button(QStringLiteral("verificare openAPI"))->click();
        // The count includes the rows never sent.
        QCOMPARE(messages, QStringList{QStringLiteral("OK, nr.Actualizari=%1").arg(cases.size())});
        QStringList asked, expectedAsked;
        // The requests arrive in the cases' order, one per asked code, with no other request.
        for (const auto& r : fake.requests()) asked << QString::fromStdString(r.target);
        for (const Case& c : cases)
            if (!c.asked.isEmpty()) expectedAsked << QStringLiteral("/api/companies/%1.xml").arg(c.asked);
        QCOMPARE(asked, expectedAsked);
        // Each unsent row has the "foreign or wrong code" text, no status and no time asked.
        for (int i = 0; i < cases.size(); ++i) {
            if (!cases[i].asked.isEmpty()) continue;
            QCOMPARE(stored(QStringLiteral("QUV"), name(i), QStringLiteral("partener")).toString(),
                     QStringLiteral("Cod fiscal strain sau eronat, neverificat"));
            QVERIFY(stored(QStringLiteral("QUV"), name(i), QStringLiteral("da_nu_platitor_tva")).isNull());
            QVERIFY(stored(QStringLiteral("QUV"), name(i), QStringLiteral("cand")).isNull());
        }
        messages.clear();
        // Expected count: the cases with a code after the write-back, i.e. those whose answered
        // status differs from the stored one.
        f->button(QStringLiteral("actualizare parteneri"))->click();
        int changed = 0;
        for (const Case& c : cases) changed += !c.codeAfter.isNull();
        QCOMPARE(messages, QStringList{QStringLiteral("Actualizati: %1 parteneri.").arg(changed)});
        f->hide();

        // every column: as it was, or as it was but for the code, its attribute and the status
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const QString where = QStringLiteral(" from partener p where partener = ") + sq(name(i));
            if (c.codeAfter.isNull()) {
                QCOMPARE(row(i), before[i]);
                continue;
            }
            // The row's JSON without the three columns the write-back may change, compared with
            // the snapshot minus the same three.
            const QString rest = QStringLiteral("select to_jsonb(p) - 'cod_cci' - 'atribut_fiscal' - 'da_nu_platitor_tva'");
            QCOMPARE(db().scalar(rest + where).toString(),
                     db().scalar(QStringLiteral("select %1::jsonb - 'cod_cci' - 'atribut_fiscal' - 'da_nu_platitor_tva'")
                                     .arg(sq(before[i])))
                         .toString());
            QCOMPARE(db().scalar(QStringLiteral("select cod_cci") + where).toString(), c.codeAfter);
            QCOMPARE(db().scalar(QStringLiteral("select atribut_fiscal") + where).toString(),
                     c.statusAfter ? QStringLiteral("RO") : QString());
            QCOMPARE(db().scalar(QStringLiteral("select da_nu_platitor_tva") + where).toBool(), c.statusAfter);
        }
    }

    // A partner whose code was changed after the list was taken is not the company checked: its
    // status and code stay as the operator left them.
    void actualizareSkipsACodeChangedMeanwhile() {
        // Both partners are answered as payers.
        partners({{name(1), QStringLiteral("RO 12345678"), false}, {name(2), QStringLiteral("23456789"), false}});
        fake.company("12345678", FakeCompanyData::full("12345678", "A", "true"));
        fake.company("23456789", FakeCompanyData::full("23456789", "B", "true"));
        CifCheckList list(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        list.preluare();
        list.verificare(100, settings(1));
        // The first partner's code is changed after the check, so its answer no longer names it.
        db().exec(QStringLiteral("update partener set cod_cci = 'RO 87654321' where partener = %1").arg(sq(name(1))));
        // Only the second partner is written back.
        QCOMPARE(list.actualizare(), 1);
        QCOMPARE(db().scalar(QStringLiteral("select cod_cci || ' ' || da_nu_platitor_tva from partener where partener = %1").arg(sq(name(1)))).toString(),
                 QStringLiteral("RO 87654321 false"));
        // The second partner gets "RO" before its digits and becomes a payer.
        QCOMPARE(db().scalar(QStringLiteral("select cod_cci || ' ' || da_nu_platitor_tva from partener where partener = %1").arg(sq(name(2)))).toString(),
                 QStringLiteral("RO23456789 true"));
    }

    void twoOperatorsAtOnce() {
        // The second operator is added only if missing, so a rerun on the same database does not
        // fail here.
        db().exec(QStringLiteral("insert into emitent (emitent) values ('T17OP2') on conflict do nothing"));
        numberedPartners(6);
        answerAll("true");
        // A second connection with the same parameters, as a second workstation would have.
        fl::Connection second(QStringLiteral("t17second"));
        second.setParams(db().params());
        CifCheckList one(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        CifCheckList two(&second, QStringLiteral("T17OP2"));
        one.preluare();
        one.verificare(2, settings(1));
        // Taking the second operator's list leaves the first operator's six rows and his two
        // checks alone.
        two.preluare();   // does not wipe the first operator's list
        QCOMPARE(one.dsverif_partener.rowCount(), 6);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV' and cand is not null")).toInt(), 2);
        // Each list goes on from its own position: the second checks four, the first one more, for
        // three.
        two.verificare(4, settings(1));
        one.verificare(1, settings(1));
        // each batch went on from its own position
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV' and cand is not null")).toInt(), 3);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'T17OP2' and cand is not null")).toInt(), 4);
        // The second list still has six rows after a requery.
        two.dsverif_partener.requery();
        QCOMPARE(two.dsverif_partener.rowCount(), 6);
        // the first operator writes back only what he checked
        QCOMPARE(one.actualizare(), 3);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from partener where partener like 'T17 %' and da_nu_platitor_tva")).toInt(), 3);
        // against his own snapshot: his four checked rows differ from what he took
        QCOMPARE(two.actualizare(), 4);
    }

    // The operator's code names his rows in statements built on the server: any code works, and
    // taking the list again replaces only that operator's rows.
    void operatorCodesOfAnyShape_data() {
        // Operator codes with a quote, blanks, case and diacritics, and one 100 characters long.
        QTest::addColumn<QString>("op");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("blanks, case, diacritics") << QStringLiteral("Op \"Doi\" Ştefan");
        QTest::newRow("longest") << QString(100, QLatin1Char('x'));
    }
    void operatorCodesOfAnyShape() {
        QFETCH(QString, op);
        numberedPartners(4);
        answerAll();
        // The first operator checks one row, to see that the other operator's runs leave it alone.
        CifCheckList mine(&fl::dmQuv->pgConn, QStringLiteral("QUV"));
        mine.preluare();
        mine.verificare(1, settings(1));
        CifCheckList other(&fl::dmQuv->pgConn, op);
        // Each run takes the list again, which clears that operator's checks, and then checks two
        // rows afresh.
        for (int run = 0; run < 2; ++run) {
            other.preluare();
            QCOMPARE(other.dsverif_partener.rowCount(), 4);
            QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = %1 and cand is not null").arg(sq(op))).toInt(), 0);
            QCOMPARE(other.verificare(2, settings(1)).done, 2);
            QCOMPARE(stored(op, name(1), QStringLiteral("partener")).toString(), QStringLiteral("GASIT SRL"));
        }
        // After the partner is deleted, taking the list again gives the other operator three rows.
        // The first operator keeps his four rows with one checked.
        db().exec(QStringLiteral("delete from partener where partener = %1").arg(sq(name(3))));
        other.preluare();
        QCOMPARE(other.dsverif_partener.rowCount(), 3);
        // the first operator's list as he left it
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV'")).toInt(), 4);
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV' and cand is not null")).toInt(), 1);
    }

    void theWindow() {
        numberedPartners(3);
        answerAll();
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/baseUrl"), fake.url());
        // A 150 ms interval makes a batch of three last long enough for the 20 ms probe to see it
        // running.
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/intervalMs"), 150);
        auto* f = qobject_cast<fl::partners::TfrmVerificareListaCIF*>(fl::FormRegistry::show(QStringLiteral("frmVerificareListaCIF")));
        QVERIFY(f);
        // The batch box starts at 100.
        QCOMPARE(f->batchSizeBox()->text(), QStringLiteral("100"));
        f->button(QStringLiteral("preluare din Parteneri"))->click();
        QCOMPARE(f->dsverif_partener().rowCount(), 3);
        // Zero, 100001, a word and an empty box each give the range message, and no request is
        // sent.
        for (const QString& bad : {QStringLiteral("0"), QStringLiteral("100001"), QStringLiteral("abc"), QString()}) {
            messages.clear();
            f->batchSizeBox()->setText(bad);
            f->button(QStringLiteral("verificare openAPI"))->click();
            QCOMPARE(messages, QStringList{QStringLiteral("Numarul de verificari trebuie sa fie intre 1 si 100000.")});
        }
        QCOMPARE(fake.count(), 0);
        f->batchSizeBox()->setText(QStringLiteral("3"));
        messages.clear();
        bool offWhileRunning = false;
        QTimer probe;
        // The click returns only when the batch ends, so the probe runs inside the batch. It
        // records whether both the check and write-back buttons are off while the batch runs.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (f->isRunning())
                offWhileRunning = !f->button(QStringLiteral("verificare openAPI"))->isEnabled() &&
                                  !f->button(QStringLiteral("actualizare parteneri"))->isEnabled();
        });
        probe.start(20);
        f->button(QStringLiteral("verificare openAPI"))->click();
        probe.stop();
        QVERIFY(offWhileRunning);
        // The check button is on again after the batch.
        QVERIFY(f->button(QStringLiteral("verificare openAPI"))->isEnabled());
        QCOMPARE(messages, QStringList{QStringLiteral("OK, nr.Actualizari=3")});
        messages.clear();
        f->button(QStringLiteral("actualizare parteneri"))->click();
        QCOMPARE(messages, QStringList{QStringLiteral("Actualizati: 3 parteneri.")});
        // the grid is for reading
        QVERIFY(f->grid()->column(QStringLiteral("partener"))->readOnly);
        QVERIFY(!f->grid()->appendingAllowed());
        f->hide();
    }

    // A batch runs under the wait window, which shows the row it is on: a key typed into another
    // window meanwhile reaches it during the batch, and "Anuleaza" stops the batch after the row
    // it is on, keeping what was checked; the next click goes on from there.
    void theBatchLeavesTheProgramFreeAndStopsOnAnuleaza() {
        numberedPartners(8);
        answerAll();
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/baseUrl"), fake.url());
        // A 400 ms interval spreads the eight rows over a few seconds, leaving the probe time to
        // type and cancel.
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/intervalMs"), 400);
        // Installs the wait window, so NetCallDialog::current returns it while a batch runs.
        fl::NetCallDialog::install();
        auto* f = qobject_cast<fl::partners::TfrmVerificareListaCIF*>(fl::FormRegistry::show(QStringLiteral("frmVerificareListaCIF")));
        QVERIFY(f);
        f->button(QStringLiteral("preluare din Parteneri"))->click();
        f->batchSizeBox()->setText(QStringLiteral("100"));
        QLineEdit other;  // a window of another part of the program
        other.setObjectName(QStringLiteral("alta_fereastra"));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        messages.clear();

        bool typed = false, arrivedDuringBatch = false, formBlocked = false;
        int sentAtStop = -1;
        QString rowShown;
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] {
            fl::NetCallDialog* d = fl::NetCallDialog::current();
            // The probe acts only while the batch runs with its wait window shown, and only until
            // it has pressed Anuleaza.
            if (!f->isRunning() || !d || !d->isVisible() || sentAtStop >= 0) return;
            // After two requests it posts a key press and release to the other window through the
            // window system's queue.
            if (!typed && fake.count() >= 2) {
                // through the window system's queue, as the operator's keyboard: an event loop that
                // shuts out input leaves it there
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(other.windowHandle(), QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(other.windowHandle(), QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                typed = true;
            } else if (typed && other.text() == QLatin1String("x")) {
                arrivedDuringBatch = true;
                rowShown = d->text();
                formBlocked = f->window()->windowHandle() &&
                              QGuiApplicationPrivate::instance()->isWindowBlocked(f->window()->windowHandle()) &&
                              !QGuiApplicationPrivate::instance()->isWindowBlocked(other.windowHandle());
                fltest::renderWithDialog(f, d, QStringLiteral("frmVerificareListaCIF_batch"));
                sentAtStop = fake.count();
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            }
        });
        probe.start(20);
        QTest::mouseClick(f->button(QStringLiteral("verificare openAPI")), Qt::LeftButton);
        probe.stop();
        // Removes the wait window, so later slots run without it.
        fl::setNetCallIndicator(nullptr);

        QVERIFY(typed);
        QVERIFY2(arrivedDuringBatch, "the typed key waited for the batch to end");
        QVERIFY2(formBlocked, "the batch's window must keep its own window from a second click, not the others");
        // The text may name the last row sent or the next one, depending on when the probe ran.
        // With three sent it reads "randul 3 din 8, CUI 1000002" or "randul 4 din 8, CUI 1000003".
        QVERIFY2(rowShown.startsWith(QStringLiteral("Verificare openAPI: randul %1 din 8, CUI %2").arg(sentAtStop).arg(code(sentAtStop - 1))) ||
                     rowShown.startsWith(QStringLiteral("Verificare openAPI: randul %1 din 8, CUI %2").arg(sentAtStop + 1).arg(code(sentAtStop))),
                 qPrintable(rowShown));
        QVERIFY(!fl::NetCallDialog::current());
        QVERIFY(!f->isRunning());
        // nothing sent after the stop; every row sent was written, the next one is current
        QCOMPARE(fake.count(), sentAtStop);
        QCOMPARE(messages, QStringList{CifCheckList::stoppedText(sentAtStop)});
        QCOMPARE(db().scalar(QStringLiteral("select count(*) from verif_partener where emitent = 'QUV' and cand is not null")).toInt(), sentAtStop);
        QCOMPARE(f->dsverif_partener().text(QStringLiteral("partener_original")), name(sentAtStop));

        messages.clear();
        // A batch of one asks exactly the row after the stop.
        f->batchSizeBox()->setText(QStringLiteral("1"));
        QTest::mouseClick(f->button(QStringLiteral("verificare openAPI")), Qt::LeftButton);
        QCOMPARE(messages, QStringList{QStringLiteral("OK, nr.Actualizari=1")});
        QCOMPARE(QString::fromStdString(fake.requests().back().target), QStringLiteral("/api/companies/%1.xml").arg(code(sentAtStop)));
        f->hide();
    }

    // Closing the window while a batch runs (the program ending) stops the batch after its row and
    // closes the window once the batch has said what it checked.
    void closingDuringABatchStopsItAndClosesAfter() {
        numberedPartners(6);
        answerAll();
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/baseUrl"), fake.url());
        // A 300 ms interval keeps the batch running while the probe tries to close.
        QSettings(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat).setValue(QStringLiteral("companyData/intervalMs"), 300);
        fl::NetCallDialog::install();
        auto* f = qobject_cast<fl::partners::TfrmVerificareListaCIF*>(fl::FormRegistry::show(QStringLiteral("frmVerificareListaCIF")));
        QVERIFY(f);
        f->button(QStringLiteral("preluare din Parteneri"))->click();
        f->batchSizeBox()->setText(QStringLiteral("100"));
        messages.clear();
        bool refusedWhileRunning = false;
        QTimer probe;
        // After two requests the probe tries the close once: it must be refused while the batch
        // runs, with the window still shown.
        connect(&probe, &QTimer::timeout, this, [&] {
            if (!f->isRunning() || fake.count() < 2 || refusedWhileRunning) return;
            refusedWhileRunning = !f->close() && f->isVisible();
        });
        probe.start(20);
        QTest::mouseClick(f->button(QStringLiteral("verificare openAPI")), Qt::LeftButton);
        probe.stop();
        fl::setNetCallIndicator(nullptr);
        QVERIFY(refusedWhileRunning);
        // The close stopped the batch before all six were sent. The stop message counts what was
        // sent, and the window closes only afterwards.
        QVERIFY(fake.count() < 6);
        QCOMPARE(messages, QStringList{CifCheckList::stoppedText(fake.count())});
        QVERIFY(!f->isVisible());
        QVERIFY(!fl::NetCallDialog::current());
    }
};

// QTEST_MAIN builds the application here; these tests need no time zone set first.
QTEST_MAIN(TestCifCheck)
#include "tst_cif_check.moc"
