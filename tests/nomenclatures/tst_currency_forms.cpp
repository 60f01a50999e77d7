// The currency, rate and bank windows driven through their widgets on the offscreen platform.
#include "tests/support/fakes/FakeBnrFeed.h"
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/currencies/CurrencyMembers.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowPictures.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;
using fltest::okOnNextModal;
using fltest::renderWindow;
using fltest::shownValues;


class TestCurrencyForms : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    fltest::FakeBnrFeed feed;
    QStringList messages;

private slots:
    void initTestCase() {
        fltest::startSession();
        fl::registerAllForms();
        fl::setMessageSink([this](const QString& kind, const QString& text) { messages << kind + ": " + text; });
        db.exec(QStringLiteral("update config_curs_bnr set url_curs_bnr = '%1', timeout_secunde = 5")
                    .arg(feed.url(QStringLiteral("/nbrfxrates.xml"))));
    }
    void init() { messages.clear(); }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    void currencyListHidesRetiredAndSetsTheRateDayOnEveryShow() {
        NomenclatureForm* f = nomenclatureForm("frmMoneda");
        fl::FormRegistry::show("frmMoneda");
        QCOMPARE(f->windowTitle(), QStringLiteral("Moneda"));
        QVERIFY(!shownValues(f, "moneda").contains("BGN"));
        QVERIFY(shownValues(f, "moneda").contains("EUR"));
        auto* day = f->findChild<QDateEdit*>("cxDataCurs");
        QVERIFY(day);
        QCOMPARE(day->date(), QDate::currentDate());
        QVERIFY(f->findChild<QPushButton*>("cxButton3"));  // its "Ok"
        renderWindow(f);
        day->setDate(QDate(2025, 1, 8));
        f->close();
        fl::FormRegistry::show("frmMoneda");
        QCOMPARE(day->date(), QDate::currentDate());
        f->close();
    }

    // "Curs" opens the one-currency window with its parameter; oldest day first on screen
    // although the query orders the newest first; nothing in it can be edited.
    void rateWindowOfOneCurrency() {
        NomenclatureForm* m = nomenclatureForm("frmMoneda");
        fl::FormRegistry::show("frmMoneda");
        QVERIFY(m->dataset().locate("moneda", "USD"));
        m->findChild<QPushButton*>("cxButton2")->click();
        NomenclatureForm* c = nomenclatureForm("frmCurs");
        QVERIFY(c->isVisible());
        QCOMPARE(c->dataset().param("moneda").toString(), QStringLiteral("USD"));
        const QStringList days = shownValues(c, "data_curs");
        QCOMPARE(days.size(), 9);
        QCOMPARE(shownValues(c, "moneda"), QStringList(9, "USD"));
        QCOMPARE(days.first(), QDate(2026, 11, 26).toString(Qt::ISODate));
        QCOMPARE(days.last(), QDate(2026, 12, 10).toString(Qt::ISODate));
        QCOMPARE(c->dataset().valueAt(0, c->dataset().fieldIndex("data_curs")).toDate(), QDate(2026, 12, 10));
        fl::GridNavigator* nav = c->grid()->navigator();
        for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete, fl::GridNavigator::Edit,
                       fl::GridNavigator::Post, fl::GridNavigator::Cancel})
            QVERIFY2(!nav->button(b)->isVisible(), qPrintable(QString::number(b)));
        QVERIFY(nav->button(fl::GridNavigator::Refresh)->isVisible());
        QVERIFY(!nav->button(fl::GridNavigator::Refresh)->isEnabled());
        QVERIFY_THROWS_EXCEPTION(std::exception, c->dataset().edit());
        renderWindow(c);
        // another currency while the window is open: it follows from its next showing
        QVERIFY(m->dataset().locate("moneda", "EUR"));
        m->findChild<QPushButton*>("cxButton2")->click();
        QCOMPARE(shownValues(c, "moneda").value(0), QStringLiteral("USD"));
        c->close();
        m->findChild<QPushButton*>("cxButton2")->click();
        QCOMPARE(shownValues(c, "moneda").value(0), QStringLiteral("EUR"));
        c->close();
        m->close();
    }

    void fetchButton() {
        feed.clear();
        feed.serveFile("/nbrfxrates.xml", FL_BNR_FEED_DIR "/nbrfxrates.xml");
        NomenclatureForm* m = nomenclatureForm("frmMoneda");
        fl::FormRegistry::show("frmMoneda");
        auto* day = m->findChild<QDateEdit*>("cxDataCurs");
        auto* fetch = m->findChild<QPushButton*>("cxButton4");
        QCOMPARE(fetch->text(), QStringLiteral("PreluareCursBNR"));

        day->setDate(QDate(2026, 12, 11));
        fetch->click();
        QCOMPARE(messages, QStringList{"MESSAGE: S-au actualizat cursurile valutare pentru data 11.12.2026"});
        QCOMPARE(db.scalar("select count(*) from curs where data_curs = date '2026-12-11'").toInt(), 8);

        messages.clear();
        fetch->click();  // stored already: nothing, silently
        QCOMPARE(messages, QStringList{});
        QCOMPARE(db.scalar("select count(*) from curs where data_curs = date '2026-12-11'").toInt(), 8);

        day->clear();
        QCOMPARE(day->text().trimmed(), QString());
        fetch->click();
        QCOMPARE(messages, QStringList{"ERROR: Data curs trebuie completata."});
        QVERIFY(QApplication::overrideCursor() == nullptr);
        m->close();
    }

    // While the server downloads the rates the wait window stands over the list; "Anuleaza" stops
    // the server's statement, adds nothing and says nothing. A feed that fails is told with its reason.
    void fetchWaitsUnderTheWaitWindow() {
        feed.clear();
        feed.serve("/nbrfxrates.xml", {200, "text/xml", "<DataSet/>", 60000});
        db.exec(QStringLiteral("update config_curs_bnr set timeout_secunde = 30"));
        fl::NetCallDialog::install();
        NomenclatureForm* m = nomenclatureForm("frmMoneda");
        fl::FormRegistry::show("frmMoneda");
        auto* day = m->findChild<QDateEdit*>("cxDataCurs");
        auto* fetch = m->findChild<QPushButton*>("cxButton4");
        day->setDate(QDate(2026, 12, 9));
        const QString before = db.scalar("select count(*) || md5(string_agg(c::text, ',' order by data_curs, moneda)) from curs c").toString();
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (fl::NetCallDialog* d = fl::NetCallDialog::current(); d && d->isVisible()) {
                poll.stop();
                shown = d->text();
                fltest::renderWithDialog(m, d, QStringLiteral("frmMoneda_PreluareCursBNR"));
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
            }
        });
        poll.start(20);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(fetch, Qt::LeftButton);
        poll.stop();
        QVERIFY2(t.elapsed() < 10000, "the server did not stop the download");
        QCOMPARE(shown, QStringLiteral("Se preiau cursurile BNR pentru data 09.12.2026: serverul de baze de date le descarca de la BNR..."));
        QVERIFY(!fl::NetCallDialog::current());
        QCOMPARE(messages, QStringList{});
        QCOMPARE(db.scalar("select count(*) || md5(string_agg(c::text, ',' order by data_curs, moneda)) from curs c").toString(), before);
        QVERIFY(QApplication::overrideCursor() == nullptr);

        feed.serve("/nbrfxrates.xml", {404, "text/html", "<html><body>Not Found</body></html>"});
        QTest::mouseClick(fetch, Qt::LeftButton);
        fl::setNetCallIndicator(nullptr);
        QCOMPARE(messages, QStringList{QStringLiteral("ERROR: Cursurile BNR pentru data 09.12.2026 nu au putut fi preluate: "
                                                      "Cursul BNR nu poate fi citit de la %1: HTTP 404 Not Found")
                                           .arg(feed.url(QStringLiteral("/nbrfxrates.xml")))});
        db.exec(QStringLiteral("update config_curs_bnr set timeout_secunde = 5"));
        m->close();
    }

    void allRatesNewestFirstWithCurrencyLookup() {
        NomenclatureForm* f = nomenclatureForm("frmCurs_Monede");
        fl::FormRegistry::show("frmCurs_Monede");
        const QStringList days = shownValues(f, "data_curs");
        QVERIFY(!days.isEmpty());
        QVERIFY(days.first() >= days.last());
        QVERIFY(f->exportPair());
        renderWindow(f);
        // a new row gets its currency from the currency list; the row stays unposted
        f->grid()->insertRow();
        f->dataset().setValue("data_curs", QDate(2026, 12, 14));
        QVERIFY(nomenclatureForm("frmMoneda")->dataset().locate("moneda", "CHF"));
        okOnNextModal("frmMoneda", "cxButton3");
        f->runLookup("moneda");
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        QCOMPARE(f->dataset().text("moneda"), QStringLiteral("CHF"));
        f->close();
        QCOMPARE(messages, QStringList{"MESSAGE: Apasati Commit sau RollBack.."});
        QVERIFY(f->isVisible());
        f->dataset().post();
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(db.scalar("select count(*) from curs where data_curs = date '2026-12-14' and moneda = 'CHF'").toInt(), 1);
    }

    void bankSearchBoxAndLookups() {
        NomenclatureForm* f = nomenclatureForm("frmBanca");
        fl::FormRegistry::show("frmBanca");
        QCOMPARE(f->filterBox()->title(), QStringLiteral(" Caut Banca "));
        QVERIFY(!f->filterCombo());
        QVERIFY(!shownValues(f, "banca").contains("OTP Bank"));  // retired
        QTest::keyClicks(f->filterEdit(), "b");
        QCOMPARE(shownValues(f, "banca"), (QStringList{"BCR", "BRD - Groupe Societe Generale", "Banca Transilvania"}));
        QTest::keyClicks(f->filterEdit(), "r");
        QCOMPARE(shownValues(f, "banca"), (QStringList{"BRD - Groupe Societe Generale"}));
        renderWindow(f);
        f->filterEdit()->clear();
        QVERIFY(f->dataset().locate("banca", "CEC Bank"));
        NomenclatureForm* central = nomenclatureForm("frmBanca_centrala");
        fl::FormRegistry::instance("frmBanca_centrala");
        okOnNextModal("frmBanca_centrala");
        QTimer::singleShot(0, [central] { renderWindow(central); });
        f->runLookup("banca_centrala");
        QCOMPARE(central->windowTitle(), QStringLiteral("frmBancaCentrala"));
        QCOMPARE(shownValues(central, "banca_centrala").first(), QStringLiteral("Banca Nationala a Moldovei"));
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(f->dataset().text("banca_centrala"), QStringLiteral("Banca Nationala a Moldovei"));
        // the locality comes from the locality list
        NomenclatureForm* loc = nomenclatureForm("frmLocalitate");
        loc->dataset().open();
        QVERIFY(loc->dataset().locate("localit", "Ploiesti"));
        okOnNextModal("frmLocalitate");
        f->runLookup("localit");
        QCOMPARE(f->dataset().text("localit"), QStringLiteral("Ploiesti"));
        QCOMPARE(f->dataset().text("banca_centrala"), QStringLiteral("Banca Nationala a Moldovei"));
        f->dataset().cancel();
        // a new bank starts in its first cell, wherever the cursor was
        f->grid()->focusColumn("cod_bic");
        f->grid()->insertRow();
        QTRY_COMPARE(f->grid()->view()->currentIndex().column(), 0);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        f->dataset().cancel();
        f->close();
    }
};

QTEST_MAIN(TestCurrencyForms)
#include "tst_currency_forms.moc"
