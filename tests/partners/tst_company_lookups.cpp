// The two company lookups against loopback fakes: the public company-data documents
// (TfrmCuiOpenApi.CuiOpenAPI) and the Ministry of Finance page (TfrmProcedures.CuiMfin and
// CuiMfinNew), with the answers they take, the shapes they refuse and the requests they send.
#include "tests/support/fakes/FakeCompanyData.h"
#include "tests/support/fakes/FakeMfin.h"
#include "session/TdmQuv.h"
#include "common/TfrmProcedures.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmCuiOpenApi.h"
#include "platform/ui/forms/FormRegistry.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Holds one field per out-parameter of CuiOpenAPI, in the order the call takes them, so lookup can
// pass each by reference and a test can compare the results afterwards.
struct OpenApiOut {
    QString err, cui, adresa, localitate, nume, telefon, nrInm, j, nr;
    QDate data;
    QString aut, judet;
    bool vat = false;
    QString zip;
    // Tells whether the answer carried a VAT value the lookup could read. The "no vat node", "vat
    // da: unknown" and "nil values" rows expect it false, and the "vat 0" row expects it true
    // while vat is false.
    bool vatRead = false;
};

// Mirrors the out-parameters shared by CuiMfin and CuiMfinNew: ten texts, eighteen dates, the ok
// flag and the error text.
struct MfinOut {
    QStringList texts;
    // A fixed array, so callMfin can fill all eighteen dates with one preset before the call and a
    // test can check that cells saying "NU" keep that preset.
    std::array<QDate, 18> dates;
    bool esteOk = false;
    QString err;
};

// Builds the 28 cells of a results page in order: ten texts, two dates spelled two ways, then
// sixteen cells that read "NU" except one date. That is 10 + 2 + 16 = 28. callMfin maps cells 0–9
// to texts and cells 10–27 to dates 0–17, so the date cell at index 15 becomes dates[5].
std::vector<std::string> sampleValues() {
    // The diacritics in the first value let the answer-shape rows check that the name survives
    // each page encoding unchanged.
    std::vector<std::string> v = {"ŞTEFĂNEŞTI ŢESĂTORIA SRL", "Str. Fabricii 7",
                                  "CLUJ", "J12/345/2001", "AUT 9", "400620", "0264 111 222", "0264 111 223", "INREGISTRAT",
                                  "-"};
    v.push_back("15.03.2024");   // last declaration
    v.push_back("2024-04-01");   // last processing
    // Index 15 lands in dates[5], because texts take cells 0–9 and dates start at cell 10. Every
    // other cell from 12 to 27 reads "NU".
    for (int i = 12; i < 28; ++i) v.push_back(i == 15 ? "01.07.2005" : "NU");
    return v;
}

} // namespace

// Runs both lookups against loopback fakes whose base URLs go into a temporary settings file
// before the session starts. Each test then sets the answers it wants and checks the out-values
// and the requests the fakes recorded.
class TestCompanyLookups : public QObject {
    Q_OBJECT
    FakeCompanyData openApi;
    FakeMfin mfin;
    QTemporaryDir settingsDir;
    // Fetched once from FormRegistry in initTestCase and reused by every OpenAPI test.
    fl::partners::TfrmCuiOpenApi* dlg = nullptr;

    // Opens the INI file named by the environment variable each time, so each value is written out
    // when the QSettings object is destroyed at the end of the call. A lookup made afterwards can
    // then read it.
    void setting(const QString& key, const QVariant& v) {
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        s.setValue(key, v);
    }
    // Calls CuiOpenAPI with a fresh set of outputs and returns them all, so every row of the table
    // checks every field.
    OpenApiOut lookup(const QString& code) {
        OpenApiOut o;
        // values an earlier lookup left must not pass for this one's
        o.data = QDate(1999, 9, 9);
        o.vat = true;
        dlg->CuiOpenAPI(code, o.err, o.cui, o.adresa, o.localitate, o.nume, o.telefon, o.nrInm, o.j, o.nr, o.data, o.aut,
                        o.judet, o.vat, o.zip, o.vatRead);
        return o;
    }
    // Presets every text to "stale" and every date to preset, then calls CuiMfinNew when newer is
    // set and CuiMfin otherwise. The presets show which outputs the call overwrote, cleared or
    // left alone.
    MfinOut callMfin(const QString& code, bool newer = false, QDate preset = QDate(2000, 1, 1)) {
        MfinOut m;
        // mfinAnswerShapes expects ten empty strings after a failure, so a "stale" still there
        // would show the outputs were not reset.
        m.texts = QStringList(10, QStringLiteral("stale"));
        auto& t = m.texts;
        auto& d = m.dates;
        d.fill(preset);
        auto& p = fl::TfrmProcedures::instance();
        if (newer)
            p.CuiMfinNew(code, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], d[0], d[1], d[2], d[3], d[4], d[5],
                         d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15], d[16], d[17], m.esteOk, m.err);
        else
            p.CuiMfin(code, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], d[0], d[1], d[2], d[3], d[4], d[5],
                      d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14], d[15], d[16], d[17], m.esteOk, m.err);
        return m;
    }
    // Answers every request to kPath with the page, status 200 and no delay. The last field of the
    // answer is the delay in milliseconds, as mfinExchangeFailures uses it.
    void answerMfin(const std::string& page, const std::string& contentType = "text/html") {
        mfin.answer(FakeMfin::kPath, {200, contentType, page, 0});
    }

private slots:
    // The order matters. The settings path must be in the environment before setting() or the
    // session reads it, and the partner forms must be registered before FormRegistry can hand out
    // frmCuiOpenApi.
    void initTestCase() {
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        setting(QStringLiteral("companyData/baseUrl"), openApi.url());
        setting(QStringLiteral("mfinante/baseUrl"), mfin.url());
        fltest::startSession(QStringLiteral("QUV"));
        fl::partners::registerPartnerForms();
        dlg = fl::FormRegistry::instance<fl::partners::TfrmCuiOpenApi>(QStringLiteral("frmCuiOpenApi"));
        QVERIFY(dlg);
    }
    // Resets both fakes so request counts and logs belong to the current test. Both timeouts go
    // back to 30 seconds because the silence tests lower them to 1.
    void init() {
        openApi.reset();
        mfin.reset();
        setting(QStringLiteral("companyData/timeoutSeconds"), 30);
        setting(QStringLiteral("mfinante/timeoutSeconds"), 30);
    }

    // ---- the company-data documents ----
    void openApiDocuments_data() {
        // Columns of the expected result for each company-data answer: the error text, then the
        // fields that change between rows.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("nume");
        QTest::addColumn<QString>("j");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("vatRead");
        QTest::addColumn<bool>("vat");
        QTest::addColumn<QString>("aut");

        // Serialises a fake company to the XML body the fake service returns.
        const auto doc = [](FakeCompanyData::Company c) { return QByteArray::fromStdString(FakeCompanyData::xml(c)); };
        // Expected for every answer that is neither a company document nor a 404: maintenance HTML
        // with status 200 or 503, and plain text.
        const QString down = QStringLiteral("Serviciul de date firme nu raspunde. Incercati mai tarziu.");
        const QString notFound = QStringLiteral("CUI 18938573 negasit!");
        using F = FakeCompanyData;
        // With the default registration, the fake yields county J12, number 1234 and the date
        // 2005-01-01. The VAT node is present and true.
        QTest::newRow("full") << doc(F::full("18938573", "ALFA SRL")) << 200 << QString() << "ALFA SRL" << "J12" << "1234"
                              << QDate(2005, 1, 1) << true << true << "AUT-77";
        // Without a VAT node, both vatRead and vat stay false even though lookup preset vat to
        // true.
        QTest::newRow("no vat node") << doc(F::full("18938573", "ALFA SRL", std::nullopt)) << 200 << QString() << "ALFA SRL"
                                     << "J12" << "1234" << QDate(2005, 1, 1) << false << false << "AUT-77";
        QTest::newRow("vat true") << doc(F::full("18938573", "A", "true")) << 200 << QString() << "A" << "J12" << "1234"
                                  << QDate(2005, 1, 1) << true << true << "AUT-77";
        QTest::newRow("vat 1") << doc(F::full("18938573", "A", "1")) << 200 << QString() << "A" << "J12" << "1234"
                               << QDate(2005, 1, 1) << true << true << "AUT-77";
        // "0" counts as read and false, which separates vatRead from vat. "true" and "1" both read
        // as true.
        QTest::newRow("vat 0") << doc(F::full("18938573", "A", "0")) << 200 << QString() << "A" << "J12" << "1234"
                               << QDate(2005, 1, 1) << true << false << "AUT-77";
        QTest::newRow("vat da: unknown") << doc(F::full("18938573", "A", "da")) << 200 << QString() << "A" << "J12" << "1234"
                                         << QDate(2005, 1, 1) << false << false << "AUT-77";
        // "J35/196" has no year part, so the date stays null and the preset 1999-09-09 must not
        // survive.
        QTest::newRow("two parts: no date") << doc(F::full("18938573", "A", "true", "J35/196")) << 200 << QString() << "A"
                                            << "J35" << "196" << QDate() << true << true << "AUT-77";
        QTest::newRow("one part") << doc(F::full("18938573", "A", "true", "J35")) << 200 << QString() << "A" << "J35" << ""
                                  << QDate() << true << true << "AUT-77";
        // The single-token registration "J2012000750528" is expected to come back as county J52,
        // number 750 and date 2012-01-01.
        QTest::newRow("new format") << doc(F::full("18938573", "A", "true", "J2012000750528")) << 200 << QString() << "A"
                                    << "J52" << "750" << QDate(2012, 1, 1) << true << true << "AUT-77";
        // When the number part "12345678" is too long, nr comes back empty while county J35 and
        // year 2001 are still taken.
        QTest::newRow("part too long for its column") << doc(F::full("18938573", "A", "true", "J35/12345678/2001")) << 200
                                                      << QString() << "A" << "J35" << "" << QDate(2001, 1, 1) << true << true
                                                      << "AUT-77";
        // When the fake puts its nested name node first, the expected name is still the company's
        // own, FIRMA PROPRIE SRL.
        FakeCompanyData::Company nested = F::full("18938573", "FIRMA PROPRIE SRL");
        nested.nestedNameFirst = true;
        QTest::newRow("nested name first") << doc(nested) << 200 << QString() << "FIRMA PROPRIE SRL" << "J12" << "1234"
                                           << QDate(2005, 1, 1) << true << true << "AUT-77";
        // Sets the authorization-number and vat nodes to nullopt, so aut comes back empty and the
        // VAT value counts as unread.
        FakeCompanyData::Company nil = F::full("18938573", "A");
        for (auto& n : nil.nodes)
            if (n.first == "authorization-number" || n.first == "vat") n.second = std::nullopt;
        QTest::newRow("nil values") << doc(nil) << 200 << QString() << "A" << "J12" << "1234" << QDate(2005, 1, 1) << false
                                    << false << "";
        // A 404 with a JSON body turns into the not-found text carrying the code, not the
        // service-down text.
        QTest::newRow("404 json") << QByteArray("{\"error\":\"Company not found\"}") << 404 << notFound << "" << "" << ""
                                  << QDate() << false << false << "";
        QTest::newRow("html 200") << QByteArray::fromStdString(F::maintenance(200).body) << 200 << down << "" << "" << ""
                                  << QDate() << false << false << "";
        QTest::newRow("html 503") << QByteArray::fromStdString(F::maintenance(503).body) << 503 << down << "" << "" << ""
                                  << QDate() << false << false << "";
        QTest::newRow("not xml") << QByteArray("Internal error, try later") << 200 << down << "" << "" << "" << QDate()
                                 << false << false << "";
    }
    void openApiDocuments() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, err);
        QFETCH(QString, nume);
        QFETCH(QString, j);
        QFETCH(QString, nr);
        QFETCH(QDate, data);
        QFETCH(bool, vatRead);
        QFETCH(bool, vat);
        QFETCH(QString, aut);
        // The fake labels only the 404 answer as JSON. Every other row is served as XML whatever
        // its body holds.
        openApi.answer(FakeCompanyData::path("18938573"),
                       {status, status == 404 ? "application/json" : "application/xml", body.toStdString(), 0});
        const OpenApiOut o = lookup(QStringLiteral("18938573"));
        QCOMPARE(o.err, err);
        QCOMPARE(o.nume, nume);
        QCOMPARE(o.j, j);
        QCOMPARE(o.nr, nr);
        QCOMPARE(o.data, data);
        QCOMPARE(o.vatRead, vatRead);
        QCOMPARE(o.vat, vat);
        QCOMPARE(o.aut, aut);
        // The address outputs are checked only on success. Their expected values are the defaults
        // of FakeCompanyData::full.
        if (err.isEmpty()) {
            QCOMPARE(o.cui, QStringLiteral("18938573"));
            QCOMPARE(o.localitate, QStringLiteral("Cluj-Napoca"));
            QCOMPARE(o.zip, QStringLiteral("400114"));
        }
        // Every row, failed or not, makes exactly one GET to the code's .xml path, so the lookup
        // never retries.
        const auto reqs = openApi.requests();
        QCOMPARE(int(reqs.size()), 1);
        QCOMPARE(QString::fromStdString(reqs[0].method), QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(reqs[0].target), QStringLiteral("/api/companies/18938573.xml"));
    }

    // The fake stays silent for 4000 ms and the limit is 1 second. The lookup must give up in
    // under 2000 ms and report the service-down text.
    void openApiSilenceEndsByTheLimit() {
        setting(QStringLiteral("companyData/timeoutSeconds"), 1);
        openApi.answer(FakeCompanyData::path("18938573"), FakeCompanyData::silence(4000));
        QElapsedTimer t;
        t.start();
        const OpenApiOut o = lookup(QStringLiteral("18938573"));
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(o.err, QStringLiteral("Serviciul de date firme nu raspunde. Incercati mai tarziu."));
    }

    // Codes that must never reach the service: letters, a path with "..", eleven digits, and an
    // empty code.
    void openApiUnsendableCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "ABC";
        QTest::newRow("path tricks") << "../1";
        QTest::newRow("eleven digits") << "12345678901";
        QTest::newRow("empty") << "";
    }
    // The error echoes the code as given. The fake records no request, and the preset date and VAT
    // flag are still cleared.
    void openApiUnsendableCodes() {
        QFETCH(QString, code);
        const OpenApiOut o = lookup(code);
        QCOMPARE(o.err, QStringLiteral("CUI %1 negasit!").arg(code));
        QCOMPARE(openApi.count(), 0);
        QCOMPARE(o.data, QDate());
        QCOMPARE(o.vat, false);
    }

    // ---- the Ministry of Finance page ----
    void mfinFillsAndPostsTheForm() {
        // The standing answer serves the form to any request not covered by a one-shot answer. The
        // two one-shot answers are queued form first, then results, so the GET receives the form
        // and the POST the results.
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        // the submitted form is answered by the same path (POST)
        const auto values = sampleValues();
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(values, true), 0});
        const MfinOut m = callMfin(QStringLiteral("18938573"));
        QCOMPARE(m.err, QString());
        QVERIFY(m.esteOk);
        const auto reqs = mfin.requests();
        // Exactly two requests reach the fake: a GET for the form, then a POST of the filled form
        // to /infocodfiscal.html.
        QCOMPARE(int(reqs.size()), 2);
        QCOMPARE(QString::fromStdString(reqs[0].method), QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(reqs[1].method), QStringLiteral("POST"));
        QCOMPARE(QString::fromStdString(reqs[1].path), QStringLiteral("/infocodfiscal.html"));
        QCOMPARE(QString::fromStdString(reqs[1].contentType), QStringLiteral("application/x-www-form-urlencoded"));
        // every input of the code's form in order, the first submit only, the code as given
        QCOMPARE(QString::fromStdString(reqs[1].body),
                 QStringLiteral("pagina=domenii&sesiune=a%20b%26c&Cod=18938573&captcha=&B1=VIZUALIZARE"));
        // Texts 0, 3 and 9 equal sampleValues cells 0, 3 and 9 unchanged, including the diacritics
        // and the "-" placeholder.
        QCOMPARE(m.texts.value(0), QStringLiteral("ŞTEFĂNEŞTI ŢESĂTORIA SRL"));
        QCOMPARE(m.texts.value(3), QStringLiteral("J12/345/2001"));
        QCOMPARE(m.texts.value(9), QStringLiteral("-"));
        // "15.03.2024" and "2024-04-01" are both accepted, so the day-first dotted spelling and
        // the ISO spelling are both read.
        QCOMPARE(m.dates[0], QDate(2024, 3, 15));
        QCOMPARE(m.dates[1], QDate(2024, 4, 1));
        QCOMPARE(m.dates[5], QDate(2005, 7, 1));
        // "NU" keeps what the caller had
        QCOMPARE(m.dates[2], QDate(2000, 1, 1));
        // dates[17] comes from cell 27, the last "NU", so the preset survives to the end of the
        // array.
        QCOMPARE(m.dates[17], QDate(2000, 1, 1));
    }

    // Each row is one shape of the results page and the error or name it must produce. The form
    // page is always served first by the test.
    void mfinAnswerShapes_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("name");
        const auto v = sampleValues();
        // The shared error for a page whose table cannot be read: the 12-cell table and the
        // maintenance page.
        const QString shape = QStringLiteral("Pagina Ministerului de Finante nu are forma asteptata.");
        QTest::newRow("nested tables, tbody") << QByteArray::fromStdString(FakeMfin::answerPage(v, true))
                                              << QByteArray("text/html") << QString() << "ŞTEFĂNEŞTI ŢESĂTORIA SRL";
        QTest::newRow("nested tables, no tbody") << QByteArray::fromStdString(FakeMfin::answerPage(v, false))
                                                 << QByteArray("text/html") << QString() << "ŞTEFĂNEŞTI ŢESĂTORIA SRL";
        // The same page in ISO-8859-2, declared once by a meta tag and once by the Content-Type
        // header. The name must still come back with its diacritics.
        QTest::newRow("iso-8859-2 by meta") << QByteArray::fromStdString(FakeMfin::answerPage(v, false, true))
                                            << QByteArray("text/html") << QString() << "ŞTEFĂNEŞTI ŢESĂTORIA SRL";
        QTest::newRow("iso-8859-2 by header") << QByteArray::fromStdString(FakeMfin::toIso88592(FakeMfin::answerPage(v, true)))
                                              << QByteArray("text/html; charset=ISO-8859-2") << QString()
                                              << "ŞTEFĂNEŞTI ŢESĂTORIA SRL";
        QTest::newRow("unknown code") << QByteArray::fromStdString(FakeMfin::unknownPage()) << QByteArray("text/html")
                                      << "CUI 18938573 negasit!" << "";
        // Only the first 12 cells: ten texts and two dates, with none of the sixteen later cells.
        std::vector<std::string> shortRows(v.begin(), v.begin() + 12);
        QTest::newRow("short table") << QByteArray::fromStdString(FakeMfin::answerPage(shortRows, true))
                                     << QByteArray("text/html") << shape << "";
        QTest::newRow("maintenance") << QByteArray::fromStdString(FakeMfin::maintenancePage()) << QByteArray("text/html")
                                     << shape << "";
        // Cell 13 feeds dates[3]. The slash spelling "31/12/2020" is refused, and the error quotes
        // the cell text.
        auto badDate = v;
        badDate[13] = "31/12/2020";
        QTest::newRow("unreadable date") << QByteArray::fromStdString(FakeMfin::answerPage(badDate, true))
                                         << QByteArray("text/html")
                                         << "Pagina Ministerului de Finante arata o data necunoscuta: \"31/12/2020\"." << "";
    }
    void mfinAnswerShapes() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, err);
        QFETCH(QString, name);
        // One form page for the GET, then the row's page and content type for every later request.
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, contentType.toStdString(), page.toStdString(), 0});
        const MfinOut m = callMfin(QStringLiteral("18938573"));
        QCOMPARE(m.err, err);
        // esteOk is true exactly when there is no error text.
        QCOMPARE(m.esteOk, err.isEmpty());
        QCOMPARE(m.texts.value(0), name);
        if (!err.isEmpty()) {
            // nothing of a failed answer is handed on
            QCOMPARE(m.texts, QStringList(10, QString()));
            QCOMPARE(m.dates[0], QDate(2000, 1, 1));
        }
    }

    // Every request gets formPage(false), so the call ends with the connection error after exactly
    // two requests. The second must come at least 2450 ms after the first.
    void mfinRetriesOnceThenFails() {
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(false), 0});
        const MfinOut m = callMfin(QStringLiteral("18938573"));
        QCOMPARE(m.err, QStringLiteral("Conectarea la site-ul Ministerului de Finante a esuat!"));
        QVERIFY(!m.esteOk);
        const auto reqs = mfin.requests();
        QCOMPARE(int(reqs.size()), 2);
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(reqs[1].at - reqs[0].at).count();
        QVERIFY2(gap >= 2450, qPrintable(QString::number(gap)));
    }

    // formPage(true, false) is served first, then a normal form, then the results. Three requests
    // in all: the first form, the retried form and the submission.
    void mfinRetrySucceeds() {
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(true, false), 0});
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(sampleValues(), false), 0});
        const MfinOut m = callMfin(QStringLiteral("18938573"));
        QCOMPARE(m.err, QString());
        QCOMPARE(mfin.count(), 3);
    }

    // Failures of the exchange itself: status 503, status 404, and 4000 ms of silence against a
    // 1-second limit.
    void mfinExchangeFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("503") << 503 << 0;
        QTest::newRow("404") << 404 << 0;
        QTest::newRow("silence") << 200 << 4000;
    }
    // Each failure ends under 2500 ms with the connection error after a single request, so these
    // failures get no retry.
    void mfinExchangeFailures() {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        setting(QStringLiteral("mfinante/timeoutSeconds"), 1);
        mfin.answer(FakeMfin::kPath, {status, "text/html", FakeMfin::formPage(), delayMs});
        QElapsedTimer t;
        t.start();
        const MfinOut m = callMfin(QStringLiteral("18938573"));
        QCOMPARE(m.err, QStringLiteral("Conectarea la site-ul Ministerului de Finante a esuat!"));
        QVERIFY(t.elapsed() < 2500);
        QCOMPARE(mfin.count(), 1);
    }

    // CuiMfinNew makes a single GET with captcha=null and the code in the query, with no form
    // step. The texts are filled and no error is set, but esteOk is still false.
    void mfinNewAsksTheAnswerPage() {
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(sampleValues(), true), 0});
        const MfinOut m = callMfin(QStringLiteral("18938573"), true);
        QCOMPARE(m.err, QString());
        QVERIFY(!m.esteOk);
        QCOMPARE(m.texts.value(1), QStringLiteral("Str. Fabricii 7"));
        const auto reqs = mfin.requests();
        QCOMPARE(int(reqs.size()), 1);
        QCOMPARE(QString::fromStdString(reqs[0].target), QStringLiteral("/infocodfiscal.html?captcha=null&cod=18938573"));

        // After a reset, the not-found page gives the error with the code as sent, here "1".
        mfin.reset();
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::unknownPage(), 0});
        QCOMPARE(callMfin(QStringLiteral("1"), true).err, QStringLiteral("CUI 1 negasit!"));
    }
};

// QTEST_MAIN creates the application object the message loop and network calls need, then runs
// every private slot of the class.
QTEST_MAIN(TestCompanyLookups)
#include "tst_company_lookups.moc"
