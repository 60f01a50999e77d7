// The "ANAF" request against a loopback fake of the tax authority: the bytes sent, the answers
// taken or refused, and the edit form's flow around o_anaf_json_orm.
#include "tests/support/fakes/FakeAnaf.h"
#include "session/TdmQuv.h"
#include "partners/AnafRequest.h"
#include "partners/PartnerFormData.h"
#include "platform/data/net/Http.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray foundFor(const QByteArray& cui, const QByteArray& name) {
    QByteArray j = anafFixture(QStringLiteral("anaf_found.json"));
    j.replace("\"cui\":18938573", "\"cui\":" + cui);
    j.replace("ŞTEFĂNEȘTI ȚESĂTORIA MODERNĂ SRL", name);
    return j;
}
// Each request body's "data" field carries the current local date in this yyyy-MM-dd form, so
// expected bodies are built from this at comparison time rather than from a fixed value.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
} // namespace

// All tests share one fake service, one form-data object and one session. Each test leaves the
// partner dataset in Browse or cancels its own insert, because the next test reopens a partner on
// the same object.
class TestPartnersAnaf : public QObject {
    Q_OBJECT
    FakeAnaf fake;
    // initTestCase points the settings variable at fl.ini inside this temporary directory, so the
    // run's settings live in a directory that is removed with the test object.
    QTemporaryDir settingsDir;
    // Created once in initTestCase over the session's connection and its two ANAF datasets, shared
    // by every form test, and deleted in cleanupTestCase.
    fl::partners::PartnerFormData* data = nullptr;
    // what the edit form hands the request: the session's address and rights
    QString anafUrl;
    // Reset in init to a value with only addPartner set; the refusals test clears that flag for
    // one row.
    fl::OperatorRights rights;

    // the time limit the edit form reads from the settings and hands the request
    int timeoutSeconds = 30;
    // Runs the request and folds its two ways of failing into one string: the returned error text,
    // or "RAISED: " plus the message when a NetError is thrown. Data rows can then expect either
    // with a single compare. The answer is copied out only when nothing was thrown. Other
    // exception types, such as NetCancelled, pass through to the caller.
    QString callError(const QString& code, QString* answer = nullptr) {
        QString err, ans;
        try {
            fl::partners::proc_VerifANAF(anafUrl, code, err, ans, timeoutSeconds);
        } catch (const fl::NetError& e) {
            return QStringLiteral("RAISED: ") + e.message();
        }
        if (answer) *answer = ans;
        return err;
    }

private slots:
    void initTestCase() {
        // The variable is set before the session starts so that it already applies to whatever the
        // session reads at start-up.
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        timeoutSeconds = 30;
        fltest::startSession(QStringLiteral("QUV"));
        data = new fl::partners::PartnerFormData(&fl::dmQuv->pgConn, {&fl::dmQuv->o_anaf_json_orm, &fl::dmQuv->dsTempAnafCui});
    }
    // Per test: the fake's request count goes back to zero and its address is read again. The
    // default answer is the 200 not-found fixture, so tests that only look at the bytes sent still
    // get an answer the request accepts.
    void init() {
        fake.reset();
        anafUrl = fake.url();
        rights = {};
        rights.addPartner = true;
        fake.answerJson(anafFixture(QStringLiteral("anaf_notfound_200.json")));
    }
    void cleanupTestCase() { delete data; }

    // The body carries the code as a number, so leading zeros are dropped: "0018938573" goes out
    // as 18938573. Two digits are already enough to be sent.
    void bodyBytes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("sentNumber");
        QTest::newRow("eight digits") << "18938573" << QByteArray("18938573");
        QTest::newRow("ten digits") << "1234567890" << QByteArray("1234567890");
        QTest::newRow("leading zeros dropped") << "0018938573" << QByteArray("18938573");
        QTest::newRow("two digits") << "12" << QByteArray("12");
    }
    // The body is compared byte for byte, including the blank before "data" and before the closing
    // brace. Its length is 8 + digits + 10 + 10 + 4, so an eight-digit code gives a Content-Length
    // of 40 and a ten-digit code gives 42.
    void bodyBytes() {
        QFETCH(QString, code);
        QFETCH(QByteArray, sentNumber);
        QString answer;
        QCOMPARE(callError(code, &answer), QString());
        QCOMPARE(fake.count(), 1);
        const FakeAnaf::Request r = fake.last();
        const QByteArray expected = "[{\"cui\":" + sentNumber + ", \"data\":\"" + today().toUtf8() + "\" }]";
        QCOMPARE(QByteArray::fromStdString(r.body), expected);
        QCOMPARE(QByteArray::fromStdString(r.method), QByteArray("POST"));
        QCOMPARE(QByteArray::fromStdString(r.path), QByteArray("/api/PlatitorTvaRest/v9/tva"));
        QCOMPARE(QByteArray::fromStdString(r.contentType), QByteArray("application/json"));
        QCOMPARE(QByteArray::fromStdString(r.contentLength), QByteArray::number(expected.size()));
        // An accepted answer is handed back as the raw body, not parsed.
        QCOMPARE(answer, QString::fromUtf8(anafFixture(QStringLiteral("anaf_notfound_200.json"))));
    }

    // Length is checked on the digit count. Eleven digits is too long, and a single digit counts
    // as no code at all, while two digits are sent. Any character that is not a digit, including
    // an "RO" prefix, gets the third message, which lacks the "(proc_VerifANAF) - " prefix.
    void refusedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        const QString tooLong = QStringLiteral("(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre.");
        const QString none = QStringLiteral("(proc_VerifANAF) - Nu exista CIF pentru verificare.");
        // only digits are sent: the caller hands over a code's digits, never the code as typed
        const QString notDigits = QStringLiteral("Cod fiscal strain sau eronat, neverificat");
        QTest::newRow("eleven digits") << "12345678901" << tooLong;
        QTest::newRow("one digit") << "7" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("with RO") << "RO 123 456 78" << notDigits;
        QTest::newRow("letters only") << "RO" << notDigits;
        QTest::newRow("another country") << "DE812345678" << notDigits;
        QTest::newRow("digits split by a letter") << "123A45" << notDigits;
    }
    // A count of zero proves each refusal happens before any connection is made.
    void refusedBeforeAnyRequest() {
        QFETCH(QString, code);
        QFETCH(QString, error);
        QCOMPARE(callError(code), error);
        QCOMPARE(fake.count(), 0);
    }

    // Only a status of 200 or 404 with a content type of exactly "application/json" is accepted. A
    // charset parameter is refused even on a good body. HTML is refused even with 200, and JSON is
    // refused with 500.
    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        const QByteArray found = anafFixture(QStringLiteral("anaf_found.json"));
        const QByteArray html = anafFixture(QStringLiteral("anaf_maintenance.html"));
        QTest::newRow("found") << 200 << "application/json" << found << true;
        QTest::newRow("404 with the service's JSON") << 404 << "application/json"
                                                     << anafFixture(QStringLiteral("anaf_notfound_404.json")) << true;
        QTest::newRow("charset parameter") << 200 << "application/json; charset=utf-8" << found << false;
        QTest::newRow("maintenance page") << 503 << "text/html; charset=utf-8" << html << false;
        QTest::newRow("maintenance page with 200") << 200 << "text/html" << html << false;
        QTest::newRow("server error with JSON") << 500 << "application/json" << QByteArray("{\"cod\":500}") << false;
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        fake.answer({status, contentType.toStdString(), body.toStdString(), 0, {}});
        QString answer;
        const QString result = callError(QStringLiteral("18938573"), &answer);
        if (accepted) {
            QCOMPARE(result, QString());
            QCOMPARE(answer.toUtf8(), body);
        } else {
            // A refused answer is raised as a NetError whose message starts with this prefix and
            // ends with the raw body, so the service's reply is kept for the operator.
            QVERIFY2(result.startsWith(QStringLiteral("RAISED: EROARE - Raspuns ANAF")), qPrintable(result));
            QVERIFY(result.endsWith(QString::fromUtf8(body)));
        }
    }

    // The edit form's "ANAF" on the code as typed: a Romanian code in any writing is asked as its
    // digits; any other code is refused before anything is sent.
    void theFormAsksTheDigitsOnly_data() {
        // The form normalises the typed code: an "RO" prefix in any letter case, blanks, dashes,
        // dots, a line end and a no-break space are dropped. Other country prefixes, letters
        // inside the digits, and blank input are refused with an InputError.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sentNumber");  // empty: refused, nothing sent
        QTest::newRow("attribute, blank and dash") << "RO 1893-8573" << QByteArray("18938573");
        QTest::newRow("small letters, blanks") << "ro 189 385 73" << QByteArray("18938573");
        QTest::newRow("dash and a line end") << "RO-18938573\n" << QByteArray("18938573");
        QTest::newRow("no-break space") << QStringLiteral("RO") + QChar(0x00A0) + QStringLiteral("18938573") << QByteArray("18938573");
        QTest::newRow("dots") << "18.938.573" << QByteArray("18938573");
        QTest::newRow("two digits") << "ro-12" << QByteArray("12");
        QTest::newRow("another country") << "DE812345678" << QByteArray();
        QTest::newRow("Hungary") << "HU18938573" << QByteArray();
        QTest::newRow("Austria") << "ATU18938573" << QByteArray();
        QTest::newRow("letters only") << "FARA" << QByteArray();
        QTest::newRow("digits split by a letter") << "1893A8573" << QByteArray();
        QTest::newRow("blank") << " " << QByteArray();
    }
    void theFormAsksTheDigitsOnly() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sentNumber);
        // The same stored partner is opened for every row. Its code is saved so the test can show
        // the request uses the typed argument and never writes it into the row.
        data->openPartner(QStringLiteral("GRANDIS LOGISTIC SRL"));
        const QString before = data->dsPartener.text(QStringLiteral("cod_cci"));
        try {
            const auto out = data->preluareAnaf(typed, rights.addPartner, anafUrl);
            // Reaching this line means a request went out; rows expecting a refusal must have
            // thrown instead.
            QVERIFY2(!sentNumber.isEmpty(), "a code that is not Romanian was sent");
            // The not-found answer installed by init makes the outcome NotFound, so nothing in the
            // row is written.
            QCOMPARE(out.kind, fl::partners::PartnerFormData::Outcome::NotFound);
            QCOMPARE(fake.count(), 1);
            QCOMPARE(QByteArray::fromStdString(fake.last().body),
                     "[{\"cui\":" + sentNumber + ", \"data\":\"" + today().toUtf8() + "\" }]");
        } catch (const fl::InputError& e) {
            QVERIFY2(sentNumber.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), QStringLiteral("Cod fiscal strain sau eronat, neverificat"));
            QCOMPARE(fake.count(), 0);
        }
        // Both paths, sent or refused, must leave the row's code and its Browse state as they
        // were.
        QCOMPARE(data->dsPartener.text(QStringLiteral("cod_cci")), before);
        QCOMPARE(data->dsPartener.state(), fl::Dataset::State::Browse);
    }

    // The fake holds its answer for 4000 ms against a 1-second limit. The 3000 ms bound leaves
    // slack over the limit, but fails if the request waited for the full delay.
    void timeOutIsAnErrorAndBounded() {
        timeoutSeconds = 1;
        fake.answer({200, "application/json", "{}", 4000, {}});
        // The timer starts only after this pause, so the measured time covers just the request.
        QTest::qWait(1100);  // the service's pace is not part of the limit
        QElapsedTimer t;
        t.start();
        const QString result = callError(QStringLiteral("18938573"));
        // The limit is restored before any check, because a failing QVERIFY returns from the test
        // and would otherwise leave 1 second in place for later tests.
        timeoutSeconds = 30;
        QVERIFY2(result.startsWith(QStringLiteral("RAISED: Timpul de asteptare a raspunsului de la 127.0.0.1")), qPrintable(result));
        QVERIFY2(t.elapsed() < 3000, "the request waited past its limit");
    }

    // An empty address must raise some NetError. Port 1 on loopback refuses the connection, and
    // the message names host and port.
    void unreachableOrEmptyAddress() {
        anafUrl.clear();
        QVERIFY(callError(QStringLiteral("18938573")).startsWith(QStringLiteral("RAISED: ")));
        anafUrl = QStringLiteral("http://127.0.0.1:1/tva");
        QVERIFY(callError(QStringLiteral("18938573")).startsWith(QStringLiteral("RAISED: Serverul 127.0.0.1:1 a refuzat conexiunea")));
    }

    // --- the edit form's "ANAF" button --------------------------------------------------------

    void insertsAndSwitchesToTheNewPartner() {
        // This is the insert path: an empty dataset gets a new row holding a code, and the code is
        // typed in lower case. The outcome is Inserted, and the dataset switches to the stored
        // partner in Browse.
        fake.answerJson(anafFixture(QStringLiteral("anaf_found.json")));
        data->openPartner(QVariant());
        QVERIFY(data->dsPartener.isEmpty());
        data->dsPartener.append();
        data->dsPartener.setValue(QStringLiteral("cod_cci"), QStringLiteral("RO 18938573"));
        const auto out = data->preluareAnaf(QStringLiteral("ro 18938573"), rights.addPartner, anafUrl);
        QCOMPARE(out.kind, fl::partners::PartnerFormData::Outcome::Inserted);
        QCOMPARE(out.message, QStringLiteral("Datele au fost preluate de la ANAF."));
        QCOMPARE(QByteArray::fromStdString(fake.last().body),
                 "[{\"cui\":18938573, \"data\":\"" + today().toUtf8() + "\" }]");
        QCOMPARE(data->dsPartener.state(), fl::Dataset::State::Browse);
        QCOMPARE(data->dsPartener.rowCount(), 1);
        // The fixture's name carries diacritics; the stored name is expected without them.
        QCOMPARE(data->dsPartener.text(QStringLiteral("partener")), QStringLiteral("STEFANESTI TESATORIA MODERNA SRL"));
        // The code is stored as "RO" plus the digits, with no blank.
        QCOMPARE(data->dsPartener.text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
        QCOMPARE(data->dsPartener.text(QStringLiteral("reg_comert_jud")), QStringLiteral("J40"));
    }

    // The service keeps silent and the operator presses "Anuleaza" on the wait the program shows:
    // the request stops at once, nothing is said, and no partner is written or changed.
    // Two checks close together: the second waits the service's pace under the wait window, and
    // "Anuleaza" on that wait ends it silently with nothing sent.
    void thePaceIsWaitedUnderTheWaitWindow() {
        // The first call goes out at once and starts the interval the service requires between
        // requests; its result is not checked. The second call inside that interval must wait
        // under the modal dialog. The timer polls every 20 ms until the dialog shows, records its
        // text and whether it is the active modal widget, then clicks its cancel button.
        fl::NetCallDialog::install();
        fake.answer({200, "application/json", foundFor("18938573", "PRIMA SRL").toStdString(), 0, {}});
        QString err, ans;
        fl::partners::proc_VerifANAF(anafUrl, QStringLiteral("18938573"), err, ans, timeoutSeconds);
        QCOMPARE(fake.count(), 1);
        QString shown;
        bool modal = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (fl::NetCallDialog* d = fl::NetCallDialog::current(); d && d->isVisible()) {
                poll.stop();
                shown = d->text();
                modal = QApplication::activeModalWidget() == d;
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            }
        });
        poll.start(20);
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled,
                                 fl::partners::proc_VerifANAF(anafUrl, QStringLiteral("18938573"), err, ans, timeoutSeconds));
        // The indicator is removed before the checks, so a failing check does not leave the dialog
        // installed for later tests.
        fl::setNetCallIndicator(nullptr);
        QCOMPARE(shown, QStringLiteral("Se asteapta intervalul dintre doua cereri catre 127.0.0.1..."));
        QVERIFY(modal);
        QVERIFY(!fl::NetCallDialog::current());
        // The count is still one, so the cancelled call never reached the service.
        QCOMPARE(fake.count(), 1);
    }

    void aCancelledRequestWritesNothing_data() {
        QTest::addColumn<bool>("newRow");
        QTest::newRow("a new row") << true;
        QTest::newRow("a stored partner") << false;
    }
    // The fake holds its answer for 20000 ms, so only the cancel can end the call well inside the
    // 5000 ms bound. The partners fingerprint is the row count plus an md5 over all rows ordered
    // by name, so any insert or update to the table changes it.
    void aCancelledRequestWritesNothing() {
        QFETCH(bool, newRow);
        fl::NetCallDialog::install();
        fake.answer({200, "application/json", foundFor("31782209", "AGROMEC DOBROGEA SA").toStdString(), 20000, {}});
        const auto partners = [] {
            return fltest::TestDatabase::instance()
                .scalar(QStringLiteral("select count(*) || ' ' || md5(string_agg(p::text, ',' order by p.partener)) from partener p"))
                .toString();
        };
        const QString before = partners();
        if (newRow) {
            data->openPartner(QVariant());
            data->dsPartener.append();
            data->dsPartener.setValue(QStringLiteral("cod_cci"), QStringLiteral("RO 99999995"));
        } else {
            data->openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        }
        bool wasModal = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // the request's own wait, not the pause before it
            if (fl::NetCallDialog* d = fl::NetCallDialog::current(); d && d->isVisible() && fake.count() == 1) {
                wasModal = QApplication::activeModalWidget() == d;
                d->cancelButton()->click();
                poll.stop();
            }
        });
        poll.start(50);
        QElapsedTimer t;
        t.start();
        bool cancelled = false;
        try {
            data->preluareAnaf(data->dsPartener.text(QStringLiteral("cod_cci")), rights.addPartner, anafUrl, 30);
        } catch (const fl::NetCancelled&) {
            cancelled = true;
        }
        fl::setNetCallIndicator(nullptr);
        QVERIFY(cancelled);
        QVERIFY(wasModal);
        QVERIFY2(t.elapsed() < 5000, "the cancel did not stop the request");
        QVERIFY(!fl::NetCallDialog::current());
        QCOMPARE(fake.count(), 1);
        QCOMPARE(partners(), before);
        // A new row stays in Insert with nothing posted and is cancelled here, so the next test
        // finds the dataset free.
        QCOMPARE(data->dsPartener.state(), newRow ? fl::Dataset::State::Insert : fl::Dataset::State::Browse);
        if (newRow) data->dsPartener.cancel();
    }

    // The stored codes are matched whatever the prefix: one partner is stored with "RO", the other
    // bare, and each is typed the other way as well.
    void insertingACodeAlreadyHeldIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("stored with RO, typed bare") << "31782209";
        QTest::newRow("stored with RO, typed with RO") << "RO31782209";
        QTest::newRow("stored bare, typed with RO") << "RO 15309226";
    }
    void insertingACodeAlreadyHeldIsRefused() {
        QFETCH(QString, typed);
        data->openPartner(QVariant());
        data->dsPartener.append();
        data->dsPartener.setValue(QStringLiteral("cod_cci"), typed);
        try {
            data->preluareAnaf(typed, rights.addPartner, anafUrl);
            QFAIL("a code held by another partner was accepted on a new row");
        } catch (const fl::InputError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Exista deja un partener/parteneri cu acest CUI = ")),
                     qPrintable(e.message()));
        }
        // The duplicate check runs before any request, and the unsaved row stays in Insert until
        // it is cancelled here.
        QCOMPARE(fake.count(), 0);
        QCOMPARE(data->dsPartener.state(), fl::Dataset::State::Insert);
        data->dsPartener.cancel();
    }

    // On a stored partner in Browse the answer updates that row in place. The name stays, address
    // fields come from the answer, and the table still holds exactly one partner with this code.
    void browsingPartnerIsUpdatedInPlace() {
        fake.answerJson(foundFor("31782209", "AGROMEC DOBROGEA SA"));
        data->openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        const auto out = data->preluareAnaf(data->dsPartener.text(QStringLiteral("cod_cci")), rights.addPartner, anafUrl);
        QCOMPARE(out.kind, fl::partners::PartnerFormData::Outcome::Updated);
        QCOMPARE(data->dsPartener.text(QStringLiteral("partener")), QStringLiteral("AGROMEC DOBROGEA SA"));
        QCOMPARE(data->dsPartener.text(QStringLiteral("adr_cod_iso_judet")), QStringLiteral("B"));
        QCOMPARE(data->dsPartener.text(QStringLiteral("cod_postal_adresa")), QStringLiteral("030671"));
        QCOMPARE(fltest::TestDatabase::instance()
                     .scalar(QStringLiteral("select count(*) from partener where cod_cci = 'RO31782209'"))
                     .toInt(),
                 1);
    }

    void notFoundLeavesTheRow_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("200 notFound") << 200 << "anaf_notfound_200.json";
        QTest::newRow("404 JSON") << 404 << "anaf_notfound_404.json";
    }
    // Both the 200 not-found answer and the 404 JSON answer give NotFound. The message joins a
    // fixed text and the raw body with a carriage return, and the row's address is untouched.
    void notFoundLeavesTheRow() {
        QFETCH(int, status);
        QFETCH(QString, fixture);
        const QByteArray body = anafFixture(fixture);
        fake.answerJson(body, status);
        data->openPartner(QStringLiteral("BIROTICA ARDEALUL SRL"));
        const QString before = data->dsPartener.text(QStringLiteral("adresa"));
        const auto out = data->preluareAnaf(QStringLiteral("RO24187730"), rights.addPartner, anafUrl);
        QCOMPARE(out.kind, fl::partners::PartnerFormData::Outcome::NotFound);
        QCOMPARE(out.message, QStringLiteral("Cui negasit.\rRaspuns ANAF = ") + QString::fromUtf8(body));
        QCOMPARE(data->dsPartener.text(QStringLiteral("adresa")), before);
    }

    void refusals_data() {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("row in edit") << 0 << "Apasati Commit sau RollBack..";
        QTest::newRow("no fiscal code") << 1 << "Completati CUI-ul!";
        QTest::newRow("no add-partner right") << 2 << fl::partners::PartnerFormData::refusedRightText();
        QTest::newRow("no row at all") << 3 << "Completati CUI-ul!";
    }
    // Each situation number sets up one refusal. In situations 1 and 3 a code is still typed, yet
    // "Completati CUI-ul!" is expected, so the check reads the dataset's row rather than the
    // argument. All four are refused before anything is sent. Only the row-in-edit case is still
    // editing at the end, and it is cancelled.
    void refusals() {
        QFETCH(int, situation);
        QFETCH(QString, message);
        data->openPartner(situation == 3 ? QVariant() : QVariant(QStringLiteral("GRANDIS LOGISTIC SRL")));
        if (situation == 0) {
            data->dsPartener.edit();
            data->dsPartener.setValue(QStringLiteral("telefon"), QStringLiteral("0244 000 000"));
        }
        if (situation == 1) {
            data->dsPartener.edit();
            data->dsPartener.setValue(QStringLiteral("cod_cci"), QVariant());
            data->dsPartener.post();
        }
        if (situation == 2) rights.addPartner = false;
        const auto out = data->preluareAnaf(QStringLiteral("RO28391057"), rights.addPartner, anafUrl);
        QCOMPARE(out.kind, fl::partners::PartnerFormData::Outcome::Refused);
        QCOMPARE(out.message, message);
        QCOMPARE(fake.count(), 0);
        if (data->dsPartener.isEditing()) data->dsPartener.cancel();
    }
};

// QTEST_MAIN starts a QApplication here, which the wait dialog's widgets and modality checks need.
QTEST_MAIN(TestPartnersAnaf)
#include "tst_partners_anaf.moc"
