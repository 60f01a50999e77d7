// The partner edit form driven through its widgets (offscreen): the colour check, new rows, the
// close guard, detail buttons on an unposted partner, the credit-limit right, "ANAF" from the
// button, and a render to look at.
#include "tests/support/fakes/FakeAnaf.h"
#include "session/TdmQuv.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestPartnersForms : public QObject {
    Q_OBJECT
    FakeAnaf fake;
    QStringList messages;
    fl::partners::TfrmPartenerForma* forma = nullptr;

    fl::Dataset& ds() { return forma->dsPartener(); }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::partners::registerPartnerForms();
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
        forma = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        QVERIFY(forma);
    }
    void init() {
        messages.clear();
        fltest::changeSession([&](fl::Session& s) {
            s.rights.addPartner = true;
            s.rights.creditLimit = true;
            s.anafBaseUrl = fake.url();
        });
    }
    void cleanup() {
        if (ds().isEditing()) ds().cancel();
        forma->hide();
    }

    void colourFollowsTheRow_data() {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("red");
        QTest::newRow("valid company code") << "AGROMEC DOBROGEA SA" << false;
        QTest::newRow("wrong check digit") << "TRANSILVANIA AUTO PIESE SRL" << true;
        QTest::newRow("personal code") << "IONESCU MARIA" << false;
        QTest::newRow("foreign partner") << "KRONBERG HANDEL GMBH" << false;
    }
    void colourFollowsTheRow() {
        QFETCH(QString, partner);
        QFETCH(bool, red);
        forma->data().openPartner(partner);
        QCOMPARE(forma->cuiShownRed(), red);
        QCOMPARE(forma->editor(QStringLiteral("cod_cci"))->palette().color(QPalette::Text), red ? QColor(Qt::red) : QColor(Qt::black));
    }

    void typedCodeIsCheckedOnLeavingTheField() {
        forma->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        forma->show();
        fl::DbEdit* cui = forma->editor(QStringLiteral("cod_cci"));
        cui->setFocus();
        cui->selectAll();
        QTest::keyClicks(cui, QStringLiteral("RO31782208"));
        QTest::keyClick(cui, Qt::Key_Return);
        QCOMPARE(ds().state(), fl::Dataset::State::Edit);
        QVERIFY(forma->cuiShownRed());
        ds().cancel();
        QVERIFY(!forma->cuiShownRed());
    }

    void newRowThroughTheNavigator() {
        forma->data().openPartner(QVariant());
        forma->navigator()->button(fl::DbNavigator::Insert)->click();
        QCOMPARE(ds().state(), fl::Dataset::State::Insert);
        QCOMPARE(forma->editor(QStringLiteral("data_ins"))->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY(forma->editor(QStringLiteral("data_ins"))->isReadOnly());
        QCOMPARE(forma->editor(QStringLiteral("partener"))->text(), QString());
        QVERIFY(forma->cuiShownRed());   // an empty code gets the personal-code check
    }

    void closeGuardAndDetailOnUnpostedPartner() {
        forma->data().openPartner(QVariant());
        forma->showNonModal();
        ds().append();
        ds().setValue(QStringLiteral("partener"), QStringLiteral("PARTENER NOU SRL"));
        forma->button(QStringLiteral("Puncte de Lucru"))->click();
        QCOMPARE(messages.value(0), QStringLiteral("Salvati intai partenerul nou (Commit), apoi adaugati-i detaliile."));
        QVERIFY(!forma->close());
        QVERIFY(forma->isVisible());
        QCOMPARE(messages.value(1), QStringLiteral("Apasati Commit sau RollBack.."));
        forma->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(fltest::TestDatabase::instance().scalar(QStringLiteral("select count(*) from partener where partener = 'PARTENER NOU SRL'")).toInt(), 1);
        QVERIFY(forma->close());
    }

    // A new partner nobody typed in is no change: a detail button, the refresh and the close
    // take the stored partner, write nothing and say nothing.
    void untouchedNewPartnerIsNoChange() {
        const int partners = fltest::TestDatabase::instance().scalar(QStringLiteral("select count(*) from partener")).toInt();
        forma->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        forma->showNonModal();
        const auto insert = [this] {
            forma->navigator()->button(fl::DbNavigator::Insert)->click();
            QCOMPARE(ds().state(), fl::Dataset::State::Insert);
            QCOMPARE(ds().value(QStringLiteral("discontinued")), QVariant(false));
            QVERIFY(!ds().isModified());
            QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
        };
        insert();
        forma->button(QStringLiteral("Alte Informatii"))->click();
        fl::Form* other = fl::FormRegistry::existing(QStringLiteral("frmpartener_AlteInformatii"));
        QVERIFY(other && other->isVisible());
        QCOMPARE(ds().state(), fl::Dataset::State::Browse);
        QCOMPARE(ds().text(QStringLiteral("partener")), QStringLiteral("AGROMEC DOBROGEA SA"));
        other->close();
        insert();
        forma->navigator()->button(fl::DbNavigator::Refresh)->click();
        QCOMPARE(ds().state(), fl::Dataset::State::Browse);
        insert();
        QVERIFY(forma->close());
        QVERIFY(!ds().isEditing());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
        QCOMPARE(fltest::TestDatabase::instance().scalar(QStringLiteral("select count(*) from partener")).toInt(), partners);
    }

    // A phone typed into a partner keeps the program open, the window shown or not.
    void typedPhoneIsNotDroppedAtTheEnd() {
        forma->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        forma->showNonModal();
        fl::DbEdit* tel = forma->editor(QStringLiteral("telefon"));
        tel->setFocus();
        tel->selectAll();
        QTest::keyClicks(tel, QStringLiteral("0241 555 111"));
        forma->hide();
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QStringLiteral("Apasati Commit sau RollBack.."));
        QCOMPARE(ds().text(QStringLiteral("telefon")), QStringLiteral("0241 555 111"));
    }

    void creditLimitRightHidesItsButtons() {
        fltest::changeSession([&](fl::Session& s) { s.rights.creditLimit = false; });
        forma->showNonModal();
        QVERIFY(!forma->button(QStringLiteral("Limita de Creditare"))->isVisible());
        QVERIFY(!forma->button(QStringLiteral("Delegati"))->isVisible());
        forma->hide();
        fltest::changeSession([&](fl::Session& s) { s.rights.creditLimit = true; });
        forma->showNonModal();
        QVERIFY(forma->button(QStringLiteral("Limita de Creditare"))->isVisible());
    }

    void satelliteEditsTheSameRow() {
        forma->data().openPartner(QStringLiteral("GRANDIS LOGISTIC SRL"));
        forma->button(QStringLiteral("Partener Raportare"))->click();
        fl::Form* rap = fl::FormRegistry::existing(QStringLiteral("frmPartenerRaportare"));
        QVERIFY(rap && rap->isVisible());
        auto* edit = rap->findChild<fl::DbEdit*>(QStringLiteral("ed_partener_corect"));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("GRANDIS GRUP"));
        QCOMPARE(ds().state(), fl::Dataset::State::Edit);
        QCOMPARE(ds().text(QStringLiteral("partener_corect")), QStringLiteral("GRANDIS GRUP"));
        // closing the edit form is refused, and the reporting window closes all the same
        forma->showNonModal();
        QVERIFY(!forma->close());
        QVERIFY(!rap->isVisible());
        ds().cancel();
    }

    void mailtoIsBuiltFromTheAddressAlone_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "office@agromec-demo.ro" << "mailto:office@agromec-demo.ro";
        QTest::newRow("query") << "a@b.ro?bcc=x@y.ro" << "";
        QTest::newRow("two recipients") << "a@b.ro&to=c@d.ro" << "";
        QTest::newRow("blank inside") << "a b@c.ro" << "";
    }
    void mailtoIsBuiltFromTheAddressAlone() {
        QFETCH(QString, address);
        QFETCH(QString, url);
        QCOMPARE(fl::partners::TfrmPartenerForma::mailtoUrl(address), url);
    }

    void visitorAccountIsASetting() {
        QVERIFY(fl::partners::TfrmPartenerForma::visitorHint().contains(QStringLiteral("dorvi")));
    }

    void anafButtonInsertsAndShowsThePartner() {
        fake.answerJson(anafFixture(QStringLiteral("anaf_found.json")));
        forma->data().openPartner(QVariant());
        forma->showNonModal();
        ds().append();
        fl::DbEdit* cui = forma->editor(QStringLiteral("cod_cci"));
        cui->setFocus();
        QTest::keyClicks(cui, QStringLiteral("RO 18938573"));
        forma->button(QStringLiteral("ANAF"))->click();
        QCOMPARE(messages.value(0), QStringLiteral("Datele au fost preluate de la ANAF."));
        QCOMPARE(forma->editor(QStringLiteral("partener"))->text(), QStringLiteral("STEFANESTI TESATORIA MODERNA SRL"));
        QCOMPARE(forma->editor(QStringLiteral("reg_comert_nr_ord"))->text(), QStringLiteral("J40/1893/2006"));
        QVERIFY(!forma->cuiShownRed());
        const QString out = qEnvironmentVariable("FL_RENDER_DIR", QStringLiteral("/tmp"));
        QVERIFY(forma->grab().save(out + QStringLiteral("/frmPartenerForma.png")));
    }

    void anafErrorIsShownAndTheRowStays() {
        fake.answer({503, "text/html", anafFixture(QStringLiteral("anaf_maintenance.html")).toStdString(), 0, {}});
        forma->data().openPartner(QStringLiteral("QUADRA SOFTWARE SRL"));
        forma->button(QStringLiteral("ANAF"))->click();
        QVERIFY2(messages.value(0).startsWith(QStringLiteral("EROARE - Raspuns ANAF = <!DOCTYPE html>")), qPrintable(messages.value(0)));
        QCOMPARE(forma->editor(QStringLiteral("partener"))->text(), QStringLiteral("QUADRA SOFTWARE SRL"));
    }
};

QTEST_MAIN(TestPartnersForms)
#include "tst_partners_forms.moc"
