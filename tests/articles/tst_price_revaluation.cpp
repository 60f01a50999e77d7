// Revaluing foreign-currency prices: the server function on a table of prices, roundings and
// rates, and the window that lists the currencies, takes the new rates and runs it, each
// operator on a list of his own session.
#include "session/TdmQuv.h"
#include "articles/ArticleForms.h"
#include "articles/Tfrmarticol_act_pret.h"
#include "platform/data/OperatorError.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QPushButton>
#include <QToolButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using fltest::TestDatabase;

namespace {

// The exact texts the message sink must receive: kDone after a successful run, and kUnposted when
// a typed rate is still being edited.
const QString kDone = QStringLiteral("Actualizare incheiata");
const QString kUnposted = QStringLiteral("Apasati commit sau rollback inainte de actualizare");

// A foreign-currency article of the test, its lei prices at 1 and its price date in 2020.
void insertArticle(const QString& name, const QString& moneda, const QString& vanzMon, const QString& rotunjire,
                   bool discontinued = false) {
    // The values are pasted into the SQL as they are: a null QString currency becomes SQL null,
    // and vanzMon and rotunjire are raw SQL, so the text "null" stores a null. Each article starts
    // with a rate of 1, lei prices of 1 and no foreign purchase price, so any change after a run
    // comes from the function.
    TestDatabase::instance().exec(
        QStringLiteral("insert into articol (articol, um, proc_tva, moneda, curs_de_schimb, pret_vanz_mon, pret_intrare_mon, "
                       "pret_vanz_lei, pret_intrare_lei, pret_fara_adaos_lei, rotunjire_lei, data_pret, discontinued) "
                       "values ('%1', 'BUC', 19, %2, 1, %3, null, 1, 1, 1, %4, date '2020-01-01', %5)")
            .arg(name, moneda.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + moneda + QLatin1Char('\''), vanzMon,
                 rotunjire, discontinued ? QStringLiteral("true") : QStringLiteral("false")));
}

// Casting to text keeps the stored scale, so a numeric 58.00 reads back as "58.00" rather than
// "58", and a date reads back in ISO form.
QString column(const QString& articol, const QString& column) {
    return TestDatabase::instance()
        .scalar(QStringLiteral("select %1::text from articol where articol = '%2'").arg(column, articol))
        .toString();
}

// Runs the function from a session of its own with one rate in its list.
QString revalueInOwnSession(const QString& moneda, const QString& rate) {
    // This runs on the test database's own connection, a different server session from the form's,
    // so the temporary temp_art made here and the window's list cannot see each other.
    QSqlQuery q(TestDatabase::instance().db());
    // The old table is dropped first because a temporary table lasts as long as the session, and
    // an earlier call on this connection may have left one behind; the old rate is left null.
    const QStringList steps{QStringLiteral("drop table if exists pg_temp.temp_art"),
                            QStringLiteral("create temporary table temp_art (moneda varchar(3) primary key, curs_vechi numeric, "
                                           "curs_nou numeric)"),
                            QStringLiteral("insert into temp_art values ('%1', null, %2)").arg(moneda, rate),
                            QStringLiteral("select * from o_gen_actualizare_articol_pret_mon()")};
    // It stops at the first failing step and returns the server's error text; an empty string
    // means every step ran, which is what the callers compare with QString().
    for (const QString& s : steps)
        if (!q.exec(s)) return q.lastError().databaseText();
    return {};
}

} // namespace

// One form instance is taken from the registry in initTestCase and used by every test; cleanup
// cancels any edit and closes the form, so each test opens it again.
class TstPriceRevaluation : public QObject {
    Q_OBJECT
    fl::articles::Tfrmarticol_act_pret* m_form = nullptr;
    // Every message shown during a test, in order; init empties the list before each test.
    QStringList m_messages;

    // The form's list of currencies, each row with its old and new rate.
    fl::Dataset& list() { return m_form->dsTemp_art; }
    void open() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        // Showing the form is expected to open the list; every helper below assumes it is open.
        QVERIFY(list().isOpen());
    }
    bool goToCurrency(const QString& moneda) { return list().locate(QStringLiteral("moneda"), moneda); }
    // The row is left in edit without being posted, so each test decides whether to post, expect a
    // refusal, or click the button with the edit still pending.
    void typeRate(const QString& moneda, const QVariant& rate) {
        QVERIFY(goToCurrency(moneda));
        list().edit();
        list().setValue(QStringLiteral("curs_nou"), rate);
    }
    QStringList currencies() {
        QStringList out;
        // Reads moneda from every row and sorts it, so the checks do not depend on the list's own
        // order.
        for (int r = 0; r < list().rowCount(); ++r) out << list().valueAt(r, list().fieldIndex(QStringLiteral("moneda"))).toString();
        out.sort();
        return out;
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        // The session gets the price-policy right before the form is created.
        fltest::changeSession([](fl::Session& s) { s.rights.pricePolicy = true; });
        // Shown messages go into m_messages; the title argument is ignored.
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        fl::articles::registerArticleForms();
        m_form = fl::FormRegistry::instance<fl::articles::Tfrmarticol_act_pret>(QStringLiteral("frmarticol_act_pret"));
        QVERIFY(m_form);
    }
    void init() { m_messages.clear(); }
    void cleanup() {
        // Some tests end with a rate still typed (unpostedRateRunsNothing, rateOfZeroIsRefused);
        // cancelling it keeps that edit from carrying into the next test.
        if (list().isEditing()) list().cancel();
        m_form->close();
        QVERIFY(!m_form->isVisible());
    }

    // The lei price of a foreign price times a rate, ties to even at the article's rounding.
    void leiPrices_data() {
        // Each row stores one CHF article with a foreign price and a rounding, revalues CHF at the
        // rate, and expects exactly this lei text; a null rounding acts like 2 decimals.
        QTest::addColumn<QString>("vanzMon");
        QTest::addColumn<QString>("rotunjire");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("lei");
        // 5.0025 × 2 = 10.005 is a tie at two decimals and goes to the even 10.00, while 5.0075 ×
        // 2 = 10.015 goes up to 10.02.
        QTest::newRow("tie at 2 decimals goes to even") << "5.0025" << "2" << "2" << "10.00";
        QTest::newRow("tie at 2 decimals, odd below") << "5.0075" << "2" << "2" << "10.02";
        QTest::newRow("no rounding: 2 decimals") << "1.2345" << "null" << "2" << "2.47";
        QTest::newRow("no rounding: tie") << "1.0025" << "null" << "2" << "2.00";
        // A rounding of 0 gives whole lei, 2.5 → 2 and 3.5 → 4; −1 rounds to tens, so 25 → 20 as a
        // tie to the even ten, and 25.2 → 30.
        QTest::newRow("0: whole lei, tie to even") << "1.25" << "0" << "2" << "2";
        QTest::newRow("0: whole lei, tie up to even") << "1.75" << "0" << "2" << "4";
        QTest::newRow("-1: tens") << "12.5" << "-1" << "2" << "20";
        QTest::newRow("-1: tens, above the tie") << "12.6" << "-1" << "2" << "30";
        // 17.75 × 4.9731 = 88.272525 → 88.27, and 100 × 4.97315 = 497.315 is padded to 497.3150 at
        // a rounding of 4.
        QTest::newRow("not a tie") << "17.75" << "2" << "4.9731" << "88.27";
        QTest::newRow("rate with many decimals") << "100" << "4" << "4.97315" << "497.3150";
    }
    void leiPrices() {
        QFETCH(QString, vanzMon);
        QFETCH(QString, rotunjire);
        QFETCH(QString, rate);
        QFETCH(QString, lei);
        // The article is deleted first because every data row inserts it again under the same
        // name.
        TestDatabase::instance().exec(QStringLiteral("delete from articol where articol = 'Test reevaluare'"));
        insertArticle(QStringLiteral("Test reevaluare"), QStringLiteral("CHF"), vanzMon, rotunjire);
        QCOMPARE(revalueInOwnSession(QStringLiteral("CHF"), rate), QString());
        QCOMPARE(column(QStringLiteral("Test reevaluare"), QStringLiteral("pret_vanz_lei")), lei);
        // The rate is stored as typed, e.g. "4.97315" with no rounding, and the price date becomes
        // today.
        QCOMPARE(column(QStringLiteral("Test reevaluare"), QStringLiteral("curs_de_schimb")), rate);
        QCOMPARE(column(QStringLiteral("Test reevaluare"), QStringLiteral("data_pret")), QDate::currentDate().toString(Qt::ISODate));
    }

    // What the function leaves alone: a lei price without its foreign price (and then its date),
    // the articles of other currencies; inactive articles are repriced too.
    void onlyWhatHasAForeignPrice() {
        insertArticle(QStringLiteral("Fara pret in valuta"), QStringLiteral("GBP"), QStringLiteral("null"), QStringLiteral("2"));
        insertArticle(QStringLiteral("Inactiv in lire"), QStringLiteral("GBP"), QStringLiteral("10"), QStringLiteral("2"), true);
        insertArticle(QStringLiteral("Alta moneda"), QStringLiteral("JPY"), QStringLiteral("10"), QStringLiteral("2"));
        // Only GBP is in the list, so the JPY article must keep its rate of 1 and its lei price of
        // 1.
        QCOMPARE(revalueInOwnSession(QStringLiteral("GBP"), QStringLiteral("5.8")), QString());
        QCOMPARE(column(QStringLiteral("Fara pret in valuta"), QStringLiteral("pret_vanz_lei")), QStringLiteral("1"));
        QCOMPARE(column(QStringLiteral("Fara pret in valuta"), QStringLiteral("data_pret")), QStringLiteral("2020-01-01"));
        // The new rate is stored even on an article whose price is not recomputed.
        QCOMPARE(column(QStringLiteral("Fara pret in valuta"), QStringLiteral("curs_de_schimb")), QStringLiteral("5.8"));
        // no foreign purchase price: the lei purchase price stays
        QCOMPARE(column(QStringLiteral("Inactiv in lire"), QStringLiteral("pret_intrare_lei")), QStringLiteral("1"));
        // 10 × 5.8 = 58 at a rounding of 2, read back as "58.00"; being discontinued does not
        // exclude the article.
        QCOMPARE(column(QStringLiteral("Inactiv in lire"), QStringLiteral("pret_vanz_lei")), QStringLiteral("58.00"));
        QCOMPARE(column(QStringLiteral("Alta moneda"), QStringLiteral("pret_vanz_lei")), QStringLiteral("1"));
        QCOMPARE(column(QStringLiteral("Alta moneda"), QStringLiteral("curs_de_schimb")), QStringLiteral("1"));
    }

    // "lei" in lower case is a foreign currency to the list; "Lei" and no currency are not.
    void listsForeignCurrencies() {
        // Of these three articles only the one with lower-case "lei" must add a row, so the match
        // on the national currency is case-sensitive, and an article with no currency adds
        // nothing.
        insertArticle(QStringLiteral("Moneda scrisa lei"), QStringLiteral("lei"), QStringLiteral("3"), QStringLiteral("2"));
        insertArticle(QStringLiteral("Moneda nationala"), QStringLiteral("Lei"), QStringLiteral("3"), QStringLiteral("2"));
        insertArticle(QStringLiteral("Fara moneda"), QString(), QStringLiteral("3"), QStringLiteral("2"));
        open();
        const QStringList shown = currencies();
        QVERIFY2(shown.contains(QStringLiteral("lei")), qPrintable(shown.join(',')));
        QVERIFY(shown.contains(QStringLiteral("EUR")) && shown.contains(QStringLiteral("USD")));
        QVERIFY(!shown.contains(QStringLiteral("Lei")));
        QVERIFY(!shown.contains(QString()));
        // the old rate is the largest of the currency's articles
        QVERIFY(goToCurrency(QStringLiteral("EUR")));
        // 4.9731 comes from the EUR articles already in the database, not from this test; a
        // freshly loaded row has no new rate.
        QCOMPARE(list().decimal(QStringLiteral("curs_vechi"))->toString(), QStringLiteral("4.9731"));
        QVERIFY(list().isNull(QStringLiteral("curs_nou")));
        fltest::renderWindow(m_form);
    }

    void appliesTheTypedRates() {
        open();
        // Only EUR gets a rate; USD keeps a null new rate, so USD articles such as the whisky keep
        // their rate of 4.5810.
        typeRate(QStringLiteral("EUR"), QStringLiteral("5.0"));
        // The row is posted before the click; with the edit still open the button refuses to run,
        // as unpostedRateRunsNothing shows.
        list().post();
        m_form->actualizeazaButton()->click();
        QCOMPARE(m_messages, QStringList{kDone});
        // 17.75 x 5 and 6.40 x 5 at one decimal
        QCOMPARE(column(QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"), QStringLiteral("pret_vanz_lei")), QStringLiteral("88.75"));
        QCOMPARE(column(QStringLiteral("Ulei de masline Filippo Berio 1L"), QStringLiteral("pret_vanz_lei")), QStringLiteral("40.0"));
        QCOMPARE(column(QStringLiteral("Whisky Jameson 0,7L"), QStringLiteral("curs_de_schimb")), QStringLiteral("4.5810"));
        // reopened, the list shows the rates as they are now, not the typed ones
        m_form->close();
        // Closing and reopening loads the list again, so the old rate now shows the 5 just
        // applied; the comparison uses <=> so that the scale of the stored value does not matter.
        open();
        QVERIFY(goToCurrency(QStringLiteral("EUR")));
        QVERIFY((*list().decimal(QStringLiteral("curs_vechi")) <=> *fl::Decimal::parse(QStringLiteral("5"))) == 0);
        QVERIFY(list().isNull(QStringLiteral("curs_nou")));
    }

    void unpostedRateRunsNothing() {
        open();
        // The price is read before typing, so the check after the click does not depend on the
        // stored data.
        const QString before = column(QStringLiteral("Whisky Jameson 0,7L"), QStringLiteral("pret_vanz_lei"));
        typeRate(QStringLiteral("USD"), QStringLiteral("9"));
        m_form->actualizeazaButton()->click();
        // Exactly this one message, with the price unchanged, shows that the button checks for a
        // pending edit before calling the server.
        QCOMPARE(m_messages, QStringList{kUnposted});
        QCOMPARE(column(QStringLiteral("Whisky Jameson 0,7L"), QStringLiteral("pret_vanz_lei")), before);
    }

    void rateOfZeroIsRefused_data() {
        QTest::addColumn<QString>("rate");
        // A zero and a negative rate are both refused, with the same message.
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-4.5";
    }
    void rateOfZeroIsRefused() {
        QFETCH(QString, rate);
        open();
        typeRate(QStringLiteral("USD"), rate);
        QString refusal;
        // post() must throw OperatorError with the text; if nothing is thrown, refusal stays empty
        // and the comparison fails.
        try {
            list().post();
        } catch (const fl::OperatorError& e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, QStringLiteral("Cursul nou trebuie sa fie mai mare decat 0."));
        // The refused row stays in edit so it can be corrected; cleanup cancels it.
        QVERIFY(list().isEditing());
        // the function refuses it as well, should another caller bring one
        const QString fromFunction = revalueInOwnSession(QStringLiteral("USD"), rate);
        QVERIFY2(fromFunction.contains(QStringLiteral("Cursul nou trebuie sa fie mai mare decat 0.")), qPrintable(fromFunction));
    }

    // An error of the update is shown; nothing of it stays and "Actualizare incheiata" is not said.
    void failingUpdateChangesNothing() {
        // The trigger fails only the update of the whisky row, so the run breaks partway while
        // other USD articles would otherwise update.
        TestDatabase::instance().exec(QStringLiteral(
            "create function t_refuza() returns trigger language plpgsql as $$ begin "
            "if new.articol = 'Whisky Jameson 0,7L' then raise exception 'refuzat de test'; end if; return new; end $$;"
            "create trigger t_refuza before update on articol for each row execute function t_refuza()"));
        // Baterii's price is read first so it can be compared after the failed run.
        const QString baterii = column(QStringLiteral("Baterii Duracell AA 4 buc"), QStringLiteral("pret_vanz_lei"));
        open();
        typeRate(QStringLiteral("USD"), QStringLiteral("5"));
        list().post();
        m_form->actualizeazaButton()->click();
        // The trigger is dropped right after the click and before any check, so a failing check
        // cannot leave it behind for later tests.
        TestDatabase::instance().exec(QStringLiteral("drop trigger t_refuza on articol; drop function t_refuza()"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("refuzat de test")), qPrintable(m_messages.first()));
        // Baterii keeps both its price and the rate it had before the run, so the whole update was
        // undone, not only the refused row.
        QCOMPARE(column(QStringLiteral("Baterii Duracell AA 4 buc"), QStringLiteral("pret_vanz_lei")), baterii);
        QCOMPARE(column(QStringLiteral("Baterii Duracell AA 4 buc"), QStringLiteral("curs_de_schimb")), QStringLiteral("4.5810"));
    }

    // Two operators at once: each has his own list and his own rates; closing drops only his.
    void twoSessionsAtOnce() {
        // The list is opened first, so the form's session has its own temp_art before the other
        // session creates one with the same name.
        open();
        // The other session revalues USD at 4.6, and that change is committed on its own before
        // this window runs EUR.
        const QString other = revalueInOwnSession(QStringLiteral("USD"), QStringLiteral("4.6"));
        QCOMPARE(other, QString());
        typeRate(QStringLiteral("EUR"), QStringLiteral("5.1"));
        list().post();
        m_form->actualizeazaButton()->click();
        QCOMPARE(m_messages, QStringList{kDone});
        QCOMPARE(column(QStringLiteral("Whisky Jameson 0,7L"), QStringLiteral("pret_vanz_lei")), QStringLiteral("98.67"));
        // 17.75 × 5.1 = 90.525 is a tie and goes to the even 90.52; the whisky's USD price
        // reflects the other session's rate of 4.6.
        QCOMPARE(column(QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"), QStringLiteral("pret_vanz_lei")), QStringLiteral("90.52"));
        m_form->close();
        QSqlQuery q(TestDatabase::instance().db());
        // Closing the window must drop only its own temporary list; the test session's table made
        // by revalueInOwnSession must still exist.
        QVERIFY(q.exec(QStringLiteral("select to_regclass('pg_temp.temp_art') is not null")) && q.next());
        QVERIFY2(q.value(0).toBool(), "the other session's list went with the window");
        // It is dropped here so the test session ends this test as it began.
        QVERIFY(q.exec(QStringLiteral("drop table pg_temp.temp_art")));
    }

    // A shared table named temp_art is neither read nor dropped.
    void ordinaryTableIsLeftAlone() {
        // A real table with the same name gives EUR a new rate of 99; if the form or the function
        // read it, EUR prices would change.
        TestDatabase::instance().exec(QStringLiteral(
            "create table public.temp_art (moneda varchar(3), curs_vechi numeric, curs_nou numeric);"
            "insert into public.temp_art values ('EUR', 1, 99)"));
        const QString before = column(QStringLiteral("Ciocolata Lindt Excellence 70% 100g"), QStringLiteral("pret_vanz_lei"));
        open();
        // No rate is typed, so nothing in the window's own list has a new rate, and the run must
        // change no price.
        m_form->actualizeazaButton()->click();
        QCOMPARE(m_messages, QStringList{kDone});
        QCOMPARE(column(QStringLiteral("Ciocolata Lindt Excellence 70% 100g"), QStringLiteral("pret_vanz_lei")), before);
        m_form->close();
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("select count(*) from public.temp_art")).toInt(), 1);
        // the window's own list is gone with it
        QSqlQuery q(fl::dmQuv->pgConn.database());
        QVERIFY(q.exec(QStringLiteral("select to_regclass('pg_temp.temp_art') is null")) && q.next());
        QVERIFY(q.value(0).toBool());
        TestDatabase::instance().exec(QStringLiteral("drop table public.temp_art"));
    }

    // No row is added or removed through the grid.
    void noInsertOrDelete() {
        open();
        const int rows = list().rowCount();
        QVERIFY(!m_form->grid()->appendingAllowed());
        // Insert and delete are hidden in the navigator, and a direct append() is stopped by an
        // Abort; the row count, the state outside edit and the empty message list show the attempt
        // leaves no trace.
        QVERIFY(!m_form->grid()->navigator()->button(fl::GridNavigator::Insert)->isVisible());
        QVERIFY(!m_form->grid()->navigator()->button(fl::GridNavigator::Delete)->isVisible());
        try {
            list().append();
        } catch (const fl::Abort&) {
        }
        QCOMPARE(list().rowCount(), rows);
        QVERIFY(!list().isEditing());
        QVERIFY(m_messages.isEmpty());
    }
};

QTEST_MAIN(TstPriceRevaluation)
#include "tst_price_revaluation.moc"
