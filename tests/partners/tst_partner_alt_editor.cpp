// The alternative partner editor: the list and its rights, and the two company lookups of its form
// with their review dialogs, against loopback fakes of the company-data service and the Ministry
// of Finance page. Nothing a lookup copies is posted.
#include "tests/support/fakes/FakeCompanyData.h"
#include "tests/support/fakes/FakeMfin.h"
#include "session/TdmQuv.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmCuiMinisterulFinantelorPublice.h"
#include "partners/TfrmCuiOpenApi.h"
#include "partners/TfrmPart.h"
#include "partners/TfrmPartDet.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace fl::partners;

namespace {

// Shortcut to the shared test database that the session also uses.
fltest::TestDatabase& db() { return fltest::TestDatabase::instance(); }
// The name of the row inserted in initTestCase. storedValue and every locate use the same literal.
const QString kStored = QStringLiteral("T17 STOCAT SRL");

// Runs `inDialog` on the named window once it is up modally.
void onModal(const QString& name, std::function<void(fl::Form*)> inDialog) {
    // The poll function lives in a shared_ptr. Each pending timer holds a strong copy, and the
    // function refers to itself only weakly, so no reference cycle keeps it alive. It is freed
    // once it stops rescheduling.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, inDialog, weak = std::weak_ptr<std::function<void()>>(poll)] {
        fl::Form* f = fl::FormRegistry::existing(name);
        // The window must be both visible and the active modal widget, so inDialog runs inside the
        // dialog's own modal loop after its exec has started.
        if (f && f->isVisible() && QApplication::activeModalWidget() == f) {
            inDialog(f);
            return;
        }
        // Polls again every 5 ms until the dialog appears. The lock succeeds because the timer
        // that called this function still holds a strong reference.
        if (auto p = weak.lock()) QTimer::singleShot(5, [p] { (*p)(); });
    };
    // The first poll is deferred to the event loop, so it runs only after the caller has clicked
    // and the dialog's modal loop is processing timers.
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Reads the committed value straight from the database, bypassing the dataset, so a test can show
// that a lookup posted nothing.
QVariant storedValue(const QString& column) {
    return db().scalar(QStringLiteral("select %1 from partener where partener = 'T17 STOCAT SRL'").arg(column));
}

// The same 28-cell layout as the page the fake renders: registration at index 3, then ten texts
// and two dates, with vatDate at cell 15. "01.07.2005" leaves the review dialog's VAT status
// ticked and "NU" leaves it unticked.
std::vector<std::string> mfinValues(const std::string& vatDate, const std::string& reg) {
    std::vector<std::string> v = {"MINISTER SRL", "Bd. Unirii 1", "BUCURESTI", reg, "AUT 9", "030833", "021 111",
                                  "021 112", "INREGISTRAT", "-", "15.03.2024", "2024-04-01"};
    for (int i = 12; i < 28; ++i) v.push_back(i == 15 ? vatDate : "NU");
    return v;
}

} // namespace

// Drives the partner list and its detail form as an operator would. The review dialogs are
// answered through onModal, and every message box text is captured instead of shown.
class TestPartnerAltEditor : public QObject {
    Q_OBJECT
    FakeCompanyData openApi;
    FakeMfin mfin;
    QTemporaryDir settingsDir;
    // Every text passed to the message sink, in order. Tests compare it whole, so an extra warning
    // fails them.
    QStringList messages;
    TfrmPart* part = nullptr;
    TfrmPartDet* det = nullptr;

    // The list's dataset. The detail form and the credit-limit satellite edit this same dataset.
    fl::Dataset& ds() { return part->dsPart; }
    // Changes the session's rights. The forms read them when shown, so a test hides and reshows a
    // form after changing them.
    void rights(bool add, bool credit) {
        fltest::changeSession([&](fl::Session& s) {
            s.rights.addPartner = add;
            s.rights.creditLimit = credit;
        });
    }
    // Locates the stored row before showing the detail form, so the detail opens on it.
    void showOnStored() {
        part->showNonModal();
        QVERIFY(ds().locate(QStringLiteral("partener"), kStored));
        det->showNonModal();
    }
    // Answers the review dialog: OK, or its window button.
    void answerDialog(const QString& name, bool ok, std::function<void(CompanyReviewDialog*)> look = {}) {
        onModal(name, [ok, look](fl::Form* f) {
            auto* d = qobject_cast<CompanyReviewDialog*>(f);
            if (look) look(d);
            if (ok) d->okButton()->click();
            else d->close();
        });
    }

private slots:
    // sync() writes the base URLs to disk before the session starts and the lookups read them.
    void initTestCase() {
        qputenv("FUNDARELISTA_SETTINGS", settingsDir.filePath(QStringLiteral("fl.ini")).toLocal8Bit());
        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        s.setValue(QStringLiteral("companyData/baseUrl"), openApi.url());
        s.setValue(QStringLiteral("mfinante/baseUrl"), mfin.url());
        s.sync();
        fltest::startSession(QStringLiteral("QUV"));
        rights(true, true);
        fl::partners::registerPartnerForms();
        // Captures each message in messages instead of showing a box that would block the test.
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
        // The stored row holds values the lookups must leave alone unless ticked: locality Turda,
        // alcohol authorization VECHE, county AB, registration date 1990-05-05. Its code already
        // carries "RO".
        db().exec(QStringLiteral("insert into partener (partener, cod_cci, atribut_fiscal, da_nu_platitor_tva, localit, "
                                 "nr_autorizatie_alcool, judet_ro, reg_comert_data) values "
                                 "('T17 STOCAT SRL', 'RO18938573', 'RO', true, 'Turda', 'VECHE', 'AB', '1990-05-05')"));
        part = fl::FormRegistry::instance<TfrmPart>(QStringLiteral("frmPart"));
        det = fl::FormRegistry::instance<TfrmPartDet>(QStringLiteral("frmPartDet"));
        QVERIFY(part && det);
    }
    // Clears the messages, both fakes and the rights left by the previous test.
    void init() {
        messages.clear();
        openApi.reset();
        mfin.reset();
        rights(true, true);
    }
    void cleanup() {
        det->hide();
        // Cancels any unposted edit, so the next test's locate and edit start from browse mode.
        if (ds().isEditing()) ds().cancel();
        part->hide();
    }

    // Without rights the list is read-only, refuses appending and shows two tabs. Insert gives the
    // no-right text and adds no row, and edit() throws OperatorError.
    void rightsShapeTheList() {
        rights(false, false);
        part->showNonModal();
        QVERIFY(ds().isReadOnly());
        QVERIFY(!part->grid()->appendingAllowed());
        QCOMPARE(part->tabs()->count(), 2);
        const int rows = ds().rowCount();
        part->button(QStringLiteral("Insert"))->click();
        QCOMPARE(messages, QStringList{TfrmPart::noRightText()});
        QCOMPARE(ds().rowCount(), rows);
        QVERIFY(!ds().isEditing());
        // the form refuses typing too
        QVERIFY(ds().locate(QStringLiteral("partener"), kStored));
        QVERIFY_THROWS_EXCEPTION(fl::OperatorError, ds().edit());
        part->hide();

        // With both rights the list is writable and gains a third tab, "Delegati".
        rights(true, true);
        part->showNonModal();
        QVERIFY(!ds().isReadOnly());
        QCOMPARE(part->tabs()->count(), 3);
        QCOMPARE(part->tabs()->tabText(2), QStringLiteral("Delegati"));
        fltest::renderWindow(part);
    }

    // Append fills defaults: currency "Lei", today's insert date and discontinued false. The
    // computed column cui_corect is true for the stored code.
    void listBasics() {
        part->showNonModal();
        QVERIFY(ds().hasField(QStringLiteral("cui_corect")));
        QVERIFY(ds().locate(QStringLiteral("partener"), kStored));
        QCOMPARE(ds().value(QStringLiteral("cui_corect")).toBool(), true);
        ds().append();
        QCOMPARE(ds().text(QStringLiteral("moneda_default")), QStringLiteral("Lei"));
        QCOMPARE(ds().value(QStringLiteral("data_ins")).toDate(), QDate::currentDate());
        QCOMPARE(ds().value(QStringLiteral("discontinued")).toBool(), false);
        ds().cancel();
        // a post reads back its own row
        QVERIFY(ds().locate(QStringLiteral("partener"), kStored));
        // After post the database holds the new phone, and the dataset is still on the same row.
        ds().edit();
        ds().setValue(QStringLiteral("telefon"), QStringLiteral("0744 000 000"));
        ds().post();
        QCOMPARE(storedValue(QStringLiteral("telefon")).toString(), QStringLiteral("0744 000 000"));
        QCOMPARE(ds().text(QStringLiteral("partener")), kStored);
    }

    // On an empty new row, both buttons warn "Completati CUI-ul!" and neither fake receives a
    // request.
    void openApiNeedsACode() {
        part->showNonModal();
        ds().append();
        det->showNonModal();
        det->button(QStringLiteral("OpenApi"))->click();
        det->button(QStringLiteral("M. Finante"))->click();
        QCOMPARE(messages, (QStringList{QStringLiteral("Completati CUI-ul!"), QStringLiteral("Completati CUI-ul!")}));
        QCOMPARE(openApi.count() + mfin.count(), 0);
    }

    // Two lookups in a row on the same stored partner. The second must clear what the first set
    // where its answer has nothing, and OK leaves the row in edit mode without posting.
    void openApiTwoLookupsLeaveNothingStale() {
        showOnStored();
        // A: a payer with a dated registration
        auto a = FakeCompanyData::full("18938573", "ALFA NOUA SRL", "true", "J12/1234/2005");
        openApi.company("18938573", a);
        answerDialog(QStringLiteral("frmCuiOpenApi"), true, [](CompanyReviewDialog* d) {
            QCOMPARE(d->dateEdit()->dateOrNull(), QDate(2005, 1, 1));
            QVERIFY(d->vatStatus()->isChecked());
            QVERIFY(d->check(QStringLiteral("cxCheckBox9PlatitoareTVA"))->isEnabled());
            // a stored partner is not renamed unless asked
            QVERIFY(!d->check(QStringLiteral("cxCheckBox4Nume"))->isChecked());
            fltest::renderWindow(d);
        });
        det->button(QStringLiteral("OpenApi"))->click();
        QCOMPARE(messages, QStringList());
        // The copy puts the row into edit mode but keeps the stored name, since the name box is
        // unticked for a stored partner.
        QVERIFY(ds().isEditing());
        QCOMPARE(ds().text(QStringLiteral("partener")), kStored);
        QCOMPARE(ds().text(QStringLiteral("adresa")), QStringLiteral("Str. Memorandumului 28"));
        QCOMPARE(ds().text(QStringLiteral("telefon")), QStringLiteral("0264 595 111"));
        QCOMPARE(ds().text(QStringLiteral("reg_comert_jud")), QStringLiteral("J12"));
        QCOMPARE(ds().text(QStringLiteral("reg_comert_nr")), QStringLiteral("1234"));
        QCOMPARE(ds().value(QStringLiteral("reg_comert_data")).toDate(), QDate(2005, 1, 1));
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
        QCOMPARE(ds().text(QStringLiteral("cod_postal_adresa")), QStringLiteral("400114"));
        // unticked at design: not copied
        QCOMPARE(ds().text(QStringLiteral("localit")), QStringLiteral("Turda"));
        QCOMPARE(ds().text(QStringLiteral("nr_autorizatie_alcool")), QStringLiteral("VECHE"));
        QCOMPARE(ds().text(QStringLiteral("judet_ro")), QStringLiteral("AB"));
        // The copy also marks the partner as a legal person.
        QVERIFY(ds().value(QStringLiteral("da_nu_persoana_juridica")).toBool());

        // B: no VAT status, two-part registration
        openApi.company("18938573", FakeCompanyData::full("18938573", "ALFA NOUA SRL", std::nullopt, "J12/99"));
        ds().setValue(QStringLiteral("da_nu_platitor_tva"), false);   // the operator's own choice
        answerDialog(QStringLiteral("frmCuiOpenApi"), true, [](CompanyReviewDialog* d) {
            QCOMPARE(d->dateEdit()->dateOrNull(), QDate());
            QVERIFY(!d->vatStatus()->isChecked());
            // With no VAT status in the answer, the VAT box is disabled and unticked, so the
            // operator's false flag is kept.
            QVERIFY(!d->check(QStringLiteral("cxCheckBox9PlatitoareTVA"))->isEnabled());
            QVERIFY(!d->check(QStringLiteral("cxCheckBox9PlatitoareTVA"))->isChecked());
            QCOMPARE(d->text(QStringLiteral("cxTextEdit6_2Nr")), QStringLiteral("99"));
        });
        det->button(QStringLiteral("OpenApi"))->click();
        QCOMPARE(ds().text(QStringLiteral("reg_comert_nr")), QStringLiteral("99"));
        // B's two-part registration has no year, so the date A set is cleared instead of kept.
        QVERIFY(ds().isNull(QStringLiteral("reg_comert_data")));
        // the code keeps its attribute, the VAT flag the operator's value
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
        QCOMPARE(ds().value(QStringLiteral("da_nu_platitor_tva")).toBool(), false);
        // nothing was posted
        QCOMPARE(storedValue(QStringLiteral("adresa")).toString(), QString());
        QCOMPARE(storedValue(QStringLiteral("reg_comert_data")).toDate(), QDate(1990, 5, 5));
        // the close guard holds the unposted row
        det->close();
        QVERIFY(det->isVisible());
        // The close guard's message is the first and only one captured in this test.
        QCOMPARE(messages.value(0), QStringLiteral("Apasati Commit sau RollBack.."));
        ds().cancel();
    }

    // Closing the dialog with the window button leaves the row in browse mode with its code
    // untouched.
    void openApiDialogClosedChangesNothing() {
        showOnStored();
        openApi.company("18938573", FakeCompanyData::full("18938573", "ALTUL SRL"));
        answerDialog(QStringLiteral("frmCuiOpenApi"), false);
        det->button(QStringLiteral("OpenApi"))->click();
        QVERIFY(!ds().isEditing());
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
    }

    // On a new row the name box starts ticked. The name loses its diacritics, both the comma-below
    // Ș and the cedilla Ş, so "ȘTEFĂNEŞTI SRL" becomes "STEFANESTI SRL".
    void openApiNameOnANewRowAndDiacritics() {
        part->showNonModal();
        ds().append();
        det->showNonModal();
        // The code is typed into the editor and also set in the dataset, so both hold "ro 27". The
        // request asks for 27 and the row gets back "RO27".
        det->editor(QStringLiteral("cod_cci"))->setText(QStringLiteral("ro 27"));
        ds().setValue(QStringLiteral("cod_cci"), QStringLiteral("ro 27"));
        openApi.company("27", FakeCompanyData::full("27", "ȘTEFĂNEŞTI SRL"));
        answerDialog(QStringLiteral("frmCuiOpenApi"), true, [](CompanyReviewDialog* d) {
            QVERIFY(d->check(QStringLiteral("cxCheckBox4Nume"))->isChecked());
            QCOMPARE(d->text(QStringLiteral("cxTextEdit4Nume")), QStringLiteral("STEFANESTI SRL"));
        });
        det->button(QStringLiteral("OpenApi"))->click();
        QCOMPARE(QString::fromStdString(openApi.requests().at(0).target), QStringLiteral("/api/companies/27.xml"));
        QCOMPARE(ds().text(QStringLiteral("partener")), QStringLiteral("STEFANESTI SRL"));
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO27"));
        ds().cancel();
    }

    // A not-found answer shows its text once, opens no dialog and leaves the row in browse mode.
    void openApiFailureTouchesNothing() {
        showOnStored();
        openApi.notFound("18938573");
        det->button(QStringLiteral("OpenApi"))->click();
        QCOMPARE(messages, QStringList{QStringLiteral("CUI 18938573 negasit!")});
        QVERIFY(!ds().isEditing());
    }

    // The results dialog has no locality box, so check() returns null. Ticking the two boxes still
    // leaves the alcohol authorization VECHE, but the county takes BUCURESTI from the third text.
    void mfinCopiesTheTickedValues() {
        showOnStored();
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(mfinValues("01.07.2005", "J40/372/2002"), true), 0});
        answerDialog(QStringLiteral("frmCuiMinisterulFinantelorPublice"), true, [](CompanyReviewDialog* d) {
            QVERIFY(d->okButton()->isEnabled());
            QVERIFY(d->vatStatus()->isChecked());
            QCOMPARE(d->text(QStringLiteral("cxTextEdit1Cui")), QStringLiteral("18938573"));
            // The registration "J40/372/2002" gives the year date 2002-01-01.
            QCOMPARE(d->dateEdit()->dateOrNull(), QDate(2002, 1, 1));
            QVERIFY(!d->check(QStringLiteral("cxCheckBox3Localitate")));
            // shown, ticked, still never copied
            d->check(QStringLiteral("cxCheckBox7NrAutorizatie"))->setChecked(true);
            d->check(QStringLiteral("cxCheckBox8Judet"))->setChecked(true);
            fltest::renderWindow(d);
        });
        det->button(QStringLiteral("M. Finante"))->click();
        QCOMPARE(messages, QStringList());
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
        QCOMPARE(ds().value(QStringLiteral("da_nu_platitor_tva")).toBool(), true);
        QCOMPARE(ds().text(QStringLiteral("reg_comert_jud")), QStringLiteral("J40"));
        QCOMPARE(ds().value(QStringLiteral("reg_comert_data")).toDate(), QDate(2002, 1, 1));
        QCOMPARE(ds().text(QStringLiteral("nr_autorizatie_alcool")), QStringLiteral("VECHE"));
        QCOMPARE(ds().text(QStringLiteral("judet_ro")), QStringLiteral("BUCURESTI"));
        QCOMPARE(ds().text(QStringLiteral("partener")), kStored);

        // a second lookup without a VAT date: the code loses "RO", the flag goes false
        mfin.reset();
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(mfinValues("NU", "J40/372"), true), 0});
        answerDialog(QStringLiteral("frmCuiMinisterulFinantelorPublice"), true, [](CompanyReviewDialog* d) {
            QVERIFY(!d->vatStatus()->isChecked());
            QCOMPARE(d->dateEdit()->dateOrNull(), QDate());
        });
        det->button(QStringLiteral("M. Finante"))->click();
        // Without the VAT date, the code loses "RO", the flag goes false and the date is cleared,
        // all in the dataset only. The database still holds RO18938573.
        QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("18938573"));
        QCOMPARE(ds().value(QStringLiteral("da_nu_platitor_tva")).toBool(), false);
        QVERIFY(ds().isNull(QStringLiteral("reg_comert_data")));
        QCOMPARE(storedValue(QStringLiteral("cod_cci")).toString(), QStringLiteral("RO18938573"));
        ds().cancel();
    }

    // Both lookups on a code as the operator typed it: a Romanian code in any writing is asked as
    // its digits and only they come back into the code; any other code is sent to neither service
    // and the row stays as it was.
    void lookupsAskTheDigitsOnly_data() {
        // Each row is a code as typed and whether its digits must be asked for.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("romanian");
        QTest::newRow("dash and a line end") << "RO-18938573\n" << true;
        QTest::newRow("small letters, blanks") << "ro 189 385 73" << true;
        // A no-break space, U+00A0, between "RO" and the digits.
        QTest::newRow("no-break space") << QStringLiteral("RO") + QChar(0x00A0) + QStringLiteral("18938573") << true;
        QTest::newRow("dots") << "18.938.573" << true;
        QTest::newRow("Germany") << "DE812345678" << false;
        QTest::newRow("Hungary") << "HU18938573" << false;
        QTest::newRow("Austria") << "ATU18938573" << false;
        QTest::newRow("letters only") << "FARA" << false;
        // A letter between the digits makes the code foreign or wrong, not Romanian.
        QTest::newRow("digits split by a letter") << "1893A8573" << false;
    }
    void lookupsAskTheDigitsOnly() {
        QFETCH(QString, typed);
        QFETCH(bool, romanian);
        // Inserts a partner holding the typed code, doubling single quotes to build the SQL
        // literal, with an empty fiscal attribute and country RO.
        db().exec(QStringLiteral("insert into partener (partener, cod_cci, atribut_fiscal, tara, da_nu_platitor_tva) "
                                 "values ('T17 COD', %1, '', 'RO', false)")
                      .arg(QStringLiteral("'") + QString(typed).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')));
        // The guard deletes the row even when a failed check returns from the test early.
        const auto dropPartner = qScopeGuard([] { db().exec(QStringLiteral("delete from partener where partener = 'T17 COD'")); });
        part->showNonModal();
        // requery makes the newly inserted row visible to locate.
        ds().requery();
        QVERIFY(ds().locate(QStringLiteral("partener"), QStringLiteral("T17 COD")));
        det->showNonModal();
        // the same digits are Romanian payers at both services, as are those of the foreign codes
        for (const char* c : {"18938573", "812345678"}) openApi.company(c, FakeCompanyData::full(c, "PLATITOR SRL", "true"));
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::answerPage(mfinValues("01.07.2005", "J40/372/2002"), true), 0});
        if (romanian) {
            answerDialog(QStringLiteral("frmCuiOpenApi"), true);
            det->button(QStringLiteral("OpenApi"))->click();
            QCOMPARE(messages, QStringList());
            QCOMPARE(openApi.count(), 1);
            QCOMPARE(QString::fromStdString(openApi.requests().at(0).target), QStringLiteral("/api/companies/18938573.xml"));
            QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
            ds().cancel();
            answerDialog(QStringLiteral("frmCuiMinisterulFinantelorPublice"), true, [](CompanyReviewDialog* d) {
                QCOMPARE(d->text(QStringLiteral("cxTextEdit1Cui")), QStringLiteral("18938573"));
            });
            det->button(QStringLiteral("M. Finante"))->click();
            QCOMPARE(messages, QStringList());
            bool askedDigits = false;
            for (const auto& r : mfin.requests()) {
                // No request to the ministry fake may carry "RO", in its body or its target, and
                // at least one must carry the digits.
                QVERIFY(r.body.find("RO") == std::string::npos && r.target.find("RO") == std::string::npos);
                askedDigits = askedDigits || r.body.find("18938573") != std::string::npos ||
                              r.target.find("18938573") != std::string::npos;
            }
            QVERIFY(askedDigits);
            QCOMPARE(ds().text(QStringLiteral("cod_cci")), QStringLiteral("RO18938573"));
            QVERIFY(ds().value(QStringLiteral("da_nu_platitor_tva")).toBool());
            ds().cancel();
        } else {
            det->button(QStringLiteral("OpenApi"))->click();
            det->button(QStringLiteral("M. Finante"))->click();
            const QString text = QStringLiteral("Cod fiscal strain sau eronat, neverificat");
            QCOMPARE(messages, (QStringList{text, text}));
            QCOMPARE(openApi.count() + mfin.count(), 0);
            QVERIFY(!ds().isEditing());
            // A refused code stays exactly as typed, line end, dash or dots included.
            QCOMPARE(ds().text(QStringLiteral("cod_cci")), typed);
        }
        det->hide();
        part->hide();
    }

    // A not-found results page shows its text and never opens the results dialog.
    void mfinFailureShowsTheTextAndNoDialog() {
        showOnStored();
        mfin.answerOnce(FakeMfin::kPath, {200, "text/html", FakeMfin::formPage(), 0});
        mfin.answer(FakeMfin::kPath, {200, "text/html", FakeMfin::unknownPage(), 0});
        det->button(QStringLiteral("M. Finante"))->click();
        QCOMPARE(messages, QStringList{QStringLiteral("CUI 18938573 negasit!")});
        QVERIFY(!ds().isEditing());
        auto* dlg = fl::FormRegistry::instance<TfrmCuiMinisterulFinantelorPublice>(QStringLiteral("frmCuiMinisterulFinantelorPublice"));
        QVERIFY(!dlg->isVisible());
        // shown for no caller, the dialog offers nothing to take
        dlg->frm.clear();
        dlg->showNonModal();
        QVERIFY(!dlg->okButton()->isEnabled());
        dlg->hide();
    }

    // The credit-limit button appears only with the credit right. The detail is hidden and reshown
    // so it reads the changed rights.
    void detailButtonsAndRender() {
        showOnStored();
        rights(true, false);
        det->hide();
        det->showNonModal();
        QVERIFY(!det->button(QStringLiteral("LimitaDeCreditare"))->isVisible());
        rights(true, true);
        det->hide();
        det->showNonModal();
        QVERIFY(det->button(QStringLiteral("LimitaDeCreditare"))->isVisible());
        // the satellite edits this editor's row
        det->button(QStringLiteral("LimitaDeCreditare"))->click();
        auto* sat = fl::FormRegistry::existing(QStringLiteral("frmPartener_LimitaCreditare"));
        QVERIFY(sat && sat->isVisible());
        QCOMPARE(sat->findChild<fl::DbEdit*>()->dataset(), &ds());
        // Opening the satellite from the detail puts the shared row into edit mode.
        QVERIFY(ds().isEditing());
        sat->hide();
        ds().cancel();
        // The detail's navigator hides Insert but shows Post.
        QCOMPARE(det->navigator()->button(fl::DbNavigator::Insert)->isVisible(), false);
        QCOMPARE(det->navigator()->button(fl::DbNavigator::Post)->isVisible(), true);
        fltest::renderWindow(det);
    }
};

// QTEST_MAIN creates the application object the forms and modal dialogs need, then runs every
// private slot.
QTEST_MAIN(TestPartnerAltEditor)
#include "tst_partner_alt_editor.moc"
