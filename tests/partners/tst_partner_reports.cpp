// The partner list's reports, the legal-person flag correction, the commission rates and the
// public entities list, through their windows and rule code on the real server: the reference
// rate, the report settings row left alone, ledgers built by two connections at once, a flag
// correction failing part way, and the central list read through dblink.
#include "session/TdmQuv.h"
#include "common/WebLinks.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/PartnerForms.h"
#include "partners/PartnerReports.h"
#include "partners/PartnerReportsData.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

// The partner whose documents 1524 and 1587 the balance, ledger and sales reports are checked
// against.
const QString kClient = QStringLiteral("CARMANGERIA MOLDOVEI SRL");

fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// Fetches the registered form by name, typed as T.
template <typename T>
T* form(const QString& name) {
    return fl::FormRegistry::instance<T>(name);
}

// Looks up the field index again for each row and returns the values as text, in dataset order.
QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
}

// Opens a modal report for a partner, reads it while it is up and closes it.
template <typename T>
void openReport(const QString& name, const QString& partner, const std::function<void(T*)>& check) {
    bool seen = false;
    // The zero timer fires inside the modal event loop that openFor starts below. If the active
    // modal widget is some other window, the check is skipped and seen stays false.
    QTimer::singleShot(0, [&] {
        auto* f = form<T>(name);
        if (QApplication::activeModalWidget() != f) return;
        seen = true;
        check(f);
        f->close();
    });
    // Returns only after the check closed the form, or after the window was closed some other way.
    form<T>(name)->openFor({{QStringLiteral("partener"), partner}}, fl::Form::Show::Modal);
    QVERIFY2(seen, qPrintable(name));
}

// The test database password; publicEntitiesCentralDown checks that centralConnInfo of the central
// connection contains it, then checks that no message or SQL text does.
QString centralPassword() { return tdb().password(); }

} // namespace

class TstPartnerReports : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void initTestCase() {
        // The C locale makes numbers print with '.' as the decimal point and ',' for thousands, as
        // in "1,263.82" and "263.82" compared below.
        QLocale::setDefault(QLocale::c());
        fltest::startSession();
        // Each entry is the message kind, a space and the text, for example "MESSAGE Completati
        // cursul de referinta pozitiv !".
        fl::setMessageSink([this](const QString& kind, const QString& t) { m_messages << kind + QLatin1Char(' ') + t; });
        fl::partners::registerPartnerForms();
    }
    void init() {
        m_messages.clear();
        // Some tests take away the addPartner right, so each test starts with it granted again.
        fltest::changeSession([](fl::Session& s) { s.rights.addPartner = true; });
    }
    void cleanup() { fltest::dropEditsAndHideWindows(); }

    // ---- balance ---------------------------------------------------------------------------------

    void referenceRate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read");   // empty: refused
        QTest::newRow("empty") << "" << "";
        QTest::newRow("zero") << "0" << "";
        // "0,00" parses to zero, which is not positive, so it is refused like "0".
        QTest::newRow("zero with decimals") << "0,00" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("text") << "abc" << "";
        QTest::newRow("two points") << "1.2.3" << "";
        // A comma is accepted as the decimal separator: "1,5" reads as 1.5.
        QTest::newRow("comma") << "1,5" << "1.5";
        QTest::newRow("point") << "1.5" << "1.5";
        QTest::newRow("blanks around") << " 4.9741 " << "4.9741";
        QTest::newRow("whole") << "5" << "5";
    }
    void referenceRate() {
        QFETCH(QString, typed);
        QFETCH(QString, read);
        // An empty QString stands for a refused rate, matching the empty "read" column.
        const auto rate = fl::partners::parseReferenceRate(typed);
        QCOMPARE(rate ? rate->toString() : QString(), read);
        // the window: a refused rate gets the message and leaves the report as it was
        openReport<fl::partners::TfrmRestIncPlCrt>("frmRestIncPlCrt", kClient, [&](fl::partners::TfrmRestIncPlCrt* f) {
            // The window opens with the stored reference, lei at rate 1, before the test types
            // over it.
            QCOMPARE(f->Edit2->text(), QStringLiteral("Lei"));
            QCOMPARE(f->Edit3->text(), QStringLiteral("1"));
            f->Edit2->setText(QStringLiteral("EUR"));
            f->Edit3->setText(typed);
            m_messages.clear();
            f->cauta();
            if (read.isEmpty()) {
                QCOMPARE(m_messages, QStringList{"MESSAGE Completati cursul de referinta pozitiv !"});
            } else {
                QVERIFY(m_messages.isEmpty());
                // An accepted rate reaches the report as curs_raportare, written the way
                // parseReferenceRate prints it.
                QCOMPARE(column(f->ds, "curs_raportare").value(0), read);
                QCOMPARE(column(f->ds, "moneda_raportare").value(0), QStringLiteral("EUR"));
            }
        });
    }

    void balanceReport() {
        // The whole settings row as text, taken before the report opens, to show afterwards that
        // changing the reference in the window stored nothing.
        const QString before = tdb().scalar("select row(data_list.*)::text from data_list").toString();
        openReport<fl::partners::TfrmRestIncPlCrt>("frmRestIncPlCrt", kClient, [&](fl::partners::TfrmRestIncPlCrt* f) {
            // the menu item shows the stored reference
            QCOMPARE(column(f->ds, "nr_doc"), (QStringList{"1524", "1587"}));
            QCOMPARE(column(f->ds, "moneda_raportare").value(0), QStringLiteral("RON"));
            QCOMPARE(f->grid()->model()->cellText(0, f->grid()->column("rest_mon_com")), QStringLiteral("263.82"));
            QCOMPARE(f->grid()->column("val_mon")->format.pattern(), QStringLiteral(",0.00;-,0.00"));
            QVERIFY(f->grid()->column("obs_txt")->visible);
            QVERIFY(!f->grid()->column("com_int_sup")->visible);
            QVERIFY(f->grid()->isFooterVisible());
            QVERIFY(f->ds.isReadOnly());
            // the EUR invoice revalued at the latest rate and shown in another reference currency
            f->Edit2->setText(QStringLiteral("USD"));
            f->Edit3->setText(QStringLiteral("2"));
            f->cauta();
            QVERIFY(f->ds.locate(QStringLiteral("nr_doc"), QStringLiteral("1587")));
            // The expected values come from the report's own revaluation rate: 130 left on the EUR
            // invoice times that rate, and half of that (65) for reference rate 2, each rounded
            // half up to two places; for example, at 4.9741, 130 × 4.9741 = 646.633, which gives
            // 646.63.
            const fl::Decimal reev = *f->ds.decimal(QStringLiteral("curs_reevaluare"));
            QCOMPARE(f->ds.text(QStringLiteral("rest_mon_com_reev_lei")),
                     (fl::Decimal::parse("130").value() * reev).roundHalfUp(2).toString());
            QCOMPARE(f->ds.text(QStringLiteral("rest_mon_com_mon_raportare")),
                     (fl::Decimal::parse("65").value() * reev).roundHalfUp(2).toString());
            QCOMPARE(f->ds.text(QStringLiteral("luna")), QStringLiteral("2026 - 11"));
        });
        QCOMPARE(tdb().scalar("select row(data_list.*)::text from data_list").toString(), before);
        // a partner without documents: empty
        openReport<fl::partners::TfrmRestIncPlCrt>("frmRestIncPlCrt", "NORDIC TRANS SRL",
                                                   [](fl::partners::TfrmRestIncPlCrt* f) { QVERIFY(f->ds.isEmpty()); });
    }

    // Two connections with different references each read their own; nothing is written.
    void twoConnectionsOwnReference() {
        // A second connection with the same parameters, so the two datasets run the same SQL in
        // separate sessions.
        fl::Connection other(QStringLiteral("other"));
        other.setParams(tdb().params());
        fl::Dataset a(&fl::dmQuv->pgConn), b(&other);
        // Same SQL and partner on both connections; only the reference rate differs, 2 against 4.
        for (auto [ds, rate] : {std::pair{&a, "2"}, std::pair{&b, "4"}}) {
            ds->setSql(fl::partners::restIncPlCrtSql());
            ds->setParam(QStringLiteral("ppartener"), kClient);
            ds->setParam(QStringLiteral("moneda_raportare"), QStringLiteral("X"));
            ds->setParam(QStringLiteral("curs_raportare"), QVariant::fromValue(*fl::Decimal::parse(QLatin1String(rate))));
        }
        a.open();
        b.open();
        QVERIFY(a.locate("nr_doc", "1524") && b.locate("nr_doc", "1524"));
        // 263.82 / 2 = 131.91, and 263.82 / 4 = 65.955, which rounds to 65.96, so each connection
        // reads the rate it was given.
        QCOMPARE(a.text("rest_mon_com_mon_raportare"), QStringLiteral("131.91"));
        QCOMPARE(b.text("rest_mon_com_mon_raportare"), QStringLiteral("65.96"));
        // The stored reference is still RON, so neither dataset wrote its parameters into
        // data_list.
        QCOMPARE(tdb().scalar("select moneda_raportare from data_list").toString(), QStringLiteral("RON"));
    }

    // With no settings row the report still opens, with no reference.
    void balanceWithoutSettingsRow() {
        // The settings row is copied to a side table and deleted; the statement after openReport
        // puts it back and drops the copy.
        tdb().exec(QStringLiteral("create table data_list_saved as select * from data_list; delete from data_list"));
        openReport<fl::partners::TfrmRestIncPlCrt>("frmRestIncPlCrt", kClient, [](fl::partners::TfrmRestIncPlCrt* f) {
            // Both documents are still listed, and the reference rate and the amounts based on it
            // come back null.
            QCOMPARE(f->ds.rowCount(), 2);
            QVERIFY(f->ds.isNull(QStringLiteral("curs_raportare")));
            QVERIFY(f->ds.isNull(QStringLiteral("rest_mon_com_mon_raportare")));
        });
        tdb().exec(QStringLiteral("insert into data_list select * from data_list_saved; drop table data_list_saved"));
    }

    // ---- ledger and sales ------------------------------------------------------------------------

    void ledgerAndSales() {
        openReport<fl::partners::TfrmFisaClientS>("frmFisaClientS", kClient, [](fl::partners::TfrmFisaClientS* f) {
            // Rows are invoice 1524, payment 413 against it, then invoice 1587; the running
            // balance goes 1263.82, less 1000 = 263.82, plus 130 = 393.82.
            QCOMPARE(column(f->ds, "rand"), (QStringList{"1", "2", "3"}));
            QCOMPARE(column(f->ds, "nr_doc"), (QStringList{"1524", "1524", "1587"}));
            QCOMPARE(column(f->ds, "nr_doc_inc"), (QStringList{"", "413", ""}));
            QCOMPARE(column(f->ds, "sold"), (QStringList{"1263.82", "263.82", "393.82"}));
            // The grid shows the same balance with a thousands separator.
            QCOMPARE(f->grid()->model()->cellText(0, f->grid()->column("sold")), QStringLiteral("1,263.82"));
        });
        openReport<fl::partners::TfrmFisaClientS>("frmFisaClientS", "NORDIC TRANS SRL",
                                                  [](fl::partners::TfrmFisaClientS* f) { QVERIFY(f->ds.isEmpty()); });
        openReport<fl::partners::TfrmProduseVandute>("frmProduseVandute", kClient, [](fl::partners::TfrmProduseVandute* f) {
            QCOMPARE(column(f->ds, "articol").first(), QStringLiteral("Carte Amintiri din copilarie - Ion Creanga"));
            QCOMPARE(f->ds.rowCount(), 5);
            QCOMPARE(f->grid()->column("cant_vandut")->caption(), QStringLiteral("vandut"));
            QCOMPARE(f->grid()->column("proc_discont_emitent")->caption(), QStringLiteral("rabat"));
            QVERIFY(f->exportPair() && f->printButton());
        });
        openReport<fl::partners::TfrmProduseVandute>("frmProduseVandute", "NORDIC TRANS SRL",
                                                     [](fl::partners::TfrmProduseVandute* f) { QVERIFY(f->ds.isEmpty()); });
    }

    // Two connections building ledgers for different partners at the same time: each waits for
    // the other's transaction and reads its own partner's rows.
    void ledgersAtOnce() {
        // The holder takes a transaction-scoped advisory lock on hashtext('fisa_client'); both
        // ledger builds must wait for it until the holder commits.
        fl::Connection holder(QStringLiteral("holder"));
        holder.setParams(tdb().params());
        fl::Transaction hold(holder);
        fl::runSql(holder, QStringLiteral("select pg_advisory_xact_lock(hashtext('fisa_client'))"), {});
        std::atomic<int> done{0};
        // Each thread writes only its own slot; the slots are read only after both joins.
        QStringList read[2];
        QString errors[2];
        const QString partners[2] = {kClient, QStringLiteral("POPESCU ANDREI")};
        auto build = [&](int i) {
            try {
                // Each thread opens its own connection, named after its index.
                fl::Connection c(QStringLiteral("ledger%1").arg(i));
                c.setParams(tdb().params());
                fl::Dataset ds(&c);
                ds.setSql(fl::partners::fisaClientSql());
                fl::partners::buildLedger(c, partners[i], ds);
                read[i] = column(ds, "nr_doc");
            } catch (const fl::DbError& e) {
                errors[i] = e.message();
            }
            ++done;
        };
        std::thread t0(build, 0), t1(build, 1);
        QTest::qWait(300);
        // After 300 ms neither build has finished, which shows that both waited for the lock held
        // above.
        QCOMPARE(done.load(), 0);   // both wait for the table
        hold.commit();
        t0.join();
        t1.join();
        // Both error slots must be empty; joining them shows any message in the comparison output.
        QCOMPARE(errors[0] + errors[1], QString());
        // Each connection got only its own partner's documents, even though both built their
        // ledgers right after the same commit.
        QCOMPARE(read[0], (QStringList{"1524", "1524", "1587"}));
        QCOMPARE(read[1], QStringList{"1601"});
    }

    // ---- legal-person flag correction ------------------------------------------------------------

    void flagCorrection() {
        // five private persons entered as legal persons; a trigger refuses the third
        const QStringList codes{"1800101420029", "1800101420037", "1800101420045", "2800101420055", "1800101420061"};
        // Each person gets one invoice, PJ1 to PJ5, dated 2026-06-01 to 2026-06-05, so all five
        // fall in the search period set below.
        QStringList names;
        for (int i = 0; i < 5; ++i) {
            const QString n = QStringLiteral("PERSOANA TEST %1").arg(i + 1);
            names << n;
            tdb().exec(QStringLiteral("insert into partener (partener, cod_cci, da_nu_persoana_juridica) values ('%1', '%2', true);"
                                      "insert into doc (data_doc, tip_doc, nr_doc, partener, val_mon) values ('2026-06-0%3', 'FACT', 'PJ%3', '%1', 10)")
                           .arg(n, codes[i])
                           .arg(i + 1));
        }
        // The trigger raises for PERSOANA TEST 3 on any update of partener, so a correction run
        // stops on that row.
        tdb().exec(QStringLiteral(
            "create function refuse_third() returns trigger language plpgsql as $$ begin "
            "if new.partener = 'PERSOANA TEST 3' then raise exception 'partener blocat de contabilitate'; end if; "
            "return new; end $$; "
            "create trigger refuse_third before update on partener for each row execute function refuse_third()"));
        auto* f = form<fl::partners::TfrmCorectareDaNuPersoanaJuridica>("frmCorectareDaNuPersoanaJuridica");
        f->showNonModal();
        // The end date starts at today; moving the start to 2026-01-01 takes in the June invoices.
        QCOMPARE(f->cxDateEdit2->date(), QDate::currentDate());
        f->cxDateEdit1->setDate(QDate(2026, 1, 1));
        f->cauta();
        const QStringList found = column(f->dsCorectiePJ, "partener");
        for (const QString& n : names) QVERIFY2(found.contains(n), qPrintable(n));
        QVERIFY(found.contains(QStringLiteral("POPESCU ANDREI")));
        QVERIFY(!found.contains(QStringLiteral("IONESCU MARIA")));   // not flagged as a legal person
        // nothing selected: nothing asked
        m_messages.clear();
        f->grid()->view()->clearSelection();
        f->modifica();
        QCOMPARE(m_messages, QStringList{"MESSAGE Nu ati selectat niciun partener."});
        // the five, in the order the operator selects them
        auto select = [&](const QStringList& which) {
            f->grid()->view()->clearSelection();
            fl::GridModel* m = f->grid()->model();
            for (const QString& n : which)
                for (int d = 0; d < m->rowCount(); ++d)
                    if (f->dsCorectiePJ.valueAt(m->datasetRow(d), 0).toString() == n)
                        f->grid()->view()->selectionModel()->select(m->index(d, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // TEST 2 and TEST 1 come before TEST 3, which the trigger refuses, and TEST 4 and TEST 5
        // come after it.
        const QStringList chosen{names[1], names[0], names[2], names[3], names[4]};
        select(chosen);
        QCOMPARE(f->selectedPartners(), chosen);
        // without the right: refused, nothing asked
        fltest::changeSession([](fl::Session& s) { s.rights.addPartner = false; });
        m_messages.clear();
        f->modifica();
        QCOMPARE(m_messages, QStringList{"MESSAGE Nu aveti dreptul de a adauga sau modifica parteneri."});
        QCOMPARE(tdb().scalar("select count(*) from partener where partener like 'PERSOANA TEST%' and da_nu_persoana_juridica").toInt(), 5);
        fltest::changeSession([](fl::Session& s) { s.rights.addPartner = true; });
        m_messages.clear();
        f->modifica();
        // One confirmation question, then one error for the refused partner, and no success
        // message.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY(m_messages[0].startsWith("QUESTION Sigur doriti updatarea"));
        QVERIFY2(m_messages[1].startsWith("ERROR Eroare:  PERSOANA TEST 3 "), qPrintable(m_messages[1]));
        QVERIFY(m_messages[1].contains("partener blocat de contabilitate"));
        QVERIFY(m_messages[1].contains(": 2."));
        QVERIFY(!m_messages.join(' ').contains("S-a updatat"));
        auto flag = [](const QString& n) {
            return tdb().scalar(QStringLiteral("select da_nu_persoana_juridica from partener where partener = '%1'").arg(n)).toBool();
        };
        // The two partners before the refused one are corrected; the refused one and those after
        // it keep the flag, so the run stops at the first failure.
        QVERIFY(!flag(chosen[0]) && !flag(chosen[1]));
        QVERIFY(flag(names[2]) && flag(names[3]) && flag(names[4]));
        // a partner renamed meanwhile fails its row too
        tdb().exec(QStringLiteral("drop trigger refuse_third on partener; update partener set partener = 'PERSOANA REDENUMITA' "
                                  "where partener = 'PERSOANA TEST 4'"));
        select({names[2], names[3], names[4]});
        m_messages.clear();
        f->modifica();
        QVERIFY2(m_messages.value(1).startsWith("ERROR Eroare:  PERSOANA TEST 4 "), qPrintable(m_messages.join('|')));
        // TEST 3, first in this run, is now corrected; TEST 5, after the failed TEST 4, keeps its
        // flag.
        QVERIFY(!flag(names[2]) && flag(names[4]));
        select({names[4]});
        m_messages.clear();
        f->modifica();
        QCOMPARE(m_messages.value(1), QStringLiteral("MESSAGE S-a updatat da_nu_persoana_juridica pentru partenerii selectati!"));
        QVERIFY(!flag(names[4]));
        // a failed search leaves the grid empty, never the earlier candidates
        tdb().exec(QStringLiteral("alter function o_corectare_da_nu_persoana_juridica(date, date) rename to o_cor_saved"));
        m_messages.clear();
        f->cauta();
        tdb().exec(QStringLiteral("alter function o_cor_saved(date, date) rename to o_corectare_da_nu_persoana_juridica"));
        // A failed search leaves the dataset closed and the grid with no rows, instead of the
        // earlier candidates.
        QVERIFY(!f->dsCorectiePJ.isOpen());
        QCOMPARE(f->grid()->model()->rowCount(), 0);
        QVERIFY(m_messages.value(0).startsWith("ERROR Eroare"));
        fltest::renderWindow(f);
    }

    // ---- commission rates ------------------------------------------------------------------------

    void commissionRates() {
        auto* f = fltest::showForm(QStringLiteral("frmComisNrZileInt"));
        QCOMPARE(fltest::shownValues(f, "nr_zile_int"), (QStringList{"15", "30", "60", "90"}));
        QVERIFY(!f->dataset().isReadOnly());   // open to every operator
        f->grid()->insertRow();
        fltest::typeInCell(f, "nr_zile_int", "45");
        fltest::typeInCell(f, "proc_comis", "1.75");
        f->grid()->postRow();
        // After posting, the list is read again in nr_zile_int order, so 45 appears between 30 and
        // 60.
        QCOMPARE(fltest::shownValues(f, "nr_zile_int"), (QStringList{"15", "30", "45", "60", "90"}));  // read again in order
        QCOMPARE(tdb().scalar("select proc_comis from comis_nr_zile_int where nr_zile_int = 45").toDouble(), 1.75);
        f->close();
    }

    // ---- public entities -------------------------------------------------------------------------

    void publicEntities() {
        QUrl opened;
        // Opening a web page only records the URL here, so no browser starts.
        fl::setWebPageOpener([&](const QUrl& u) { opened = u; });
        QVERIFY(fl::partners::TfrmEntitatiPublice::listPage().toString().startsWith("https://"));
        auto* f = form<fl::partners::TfrmEntitatiPublice>("frmEntitatiPublice");
        f->showNonModal();
        // The label carries the list's publication date.
        QCOMPARE(f->Label1->text(), QStringLiteral("Entitati publice la data 30.11.2026"));
        fl::Dataset& ds = f->dsAnafEntitatiPublice;
        QVERIFY(ds.locate("cif", "15309226"));
        QCOMPARE(ds.text("partener"), QStringLiteral("FARMACIA SFANTA MARIA SRL"));
        QVERIFY(ds.locate("cif", "16640111"));
        QVERIFY(ds.isNull("partener"));   // stored as RO16640111
        QVERIFY(ds.isReadOnly());
        // update: matching partners flagged, the "RO" one not; a second run rewrites no row
        f->actualizare();
        QCOMPARE(m_messages.last(), QStringLiteral("MESSAGE Partenerii au fost actualizati."));
        auto flagged = [](const QString& p) {
            return tdb().scalar(QStringLiteral("select da_nu_bugetar from partener where partener = '%1'").arg(p)).toBool();
        };
        QVERIFY(flagged("FARMACIA SFANTA MARIA SRL") && flagged("NORDIC TRANS SRL"));
        QVERIFY(!flagged(kClient));
        // xmin changes whenever a row is rewritten, so equal strings before and after the second
        // run show it updated no partner.
        const QString versions = tdb().scalar("select string_agg(xmin::text, ',' order by partener) from partener").toString();
        f->actualizare();
        QCOMPARE(tdb().scalar("select string_agg(xmin::text, ',' order by partener) from partener").toString(), versions);
        // The form's list shows the new flag after the update.
        QVERIFY(ds.locate("cif", "15309226") && ds.value("da_nu_bugetar").toBool());
        // without the right
        fltest::changeSession([](fl::Session& s) { s.rights.addPartner = false; });
        m_messages.clear();
        f->actualizare();
        QCOMPARE(m_messages, QStringList{"MESSAGE Nu aveti dreptul de a adauga sau modifica parteneri."});
        fltest::changeSession([](fl::Session& s) { s.rights.addPartner = true; });
        fltest::renderWindow(f);
        f->close();
    }

    void publicEntitiesWithoutDate() {
        // A separate connection to the central database adds a row with no publication date. The
        // row is deleted right after the form opens, so only the opening sees it.
        QSqlDatabase gen = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gen"));
        const fl::ConnectionParams p = tdb().centralParams();
        gen.setHostName(p.host);
        gen.setPort(p.port);
        gen.setDatabaseName(p.database);
        gen.setUserName(p.user);
        gen.setPassword(p.password);
        QVERIFY(gen.open());
        QSqlQuery(gen).exec(QStringLiteral("insert into anaf_entitati_publice (cif, data_publicare) values ('0000001', null)"));
        // All flags are cleared first, so a count of zero afterwards shows the update did nothing.
        tdb().exec(QStringLiteral("update partener set da_nu_bugetar = false"));
        auto* f = form<fl::partners::TfrmEntitatiPublice>("frmEntitatiPublice");
        f->showNonModal();
        QSqlQuery(gen).exec(QStringLiteral("delete from anaf_entitati_publice where cif = '0000001'"));
        QCOMPARE(f->Label1->text(), QStringLiteral("Data publicare necompletata, contactati QUV."));
        QVERIFY(!f->dsAnafEntitatiPublice.isOpen());
        m_messages.clear();
        f->actualizare();
        QCOMPARE(m_messages, QStringList{"MESSAGE Data publicare necompletata, contactati QUV."});
        QCOMPARE(tdb().scalar("select count(*) from partener where da_nu_bugetar").toInt(), 0);
        f->close();
        gen.close();
    }

    // The central server unreachable: the operator reads why, and no text holds the password.
    void publicEntitiesCentralDown() {
        // The central connection is pointed at port 1 so opening the form cannot reach it; the
        // parameters go back right after the window is shown.
        const fl::ConnectionParams saved = fl::dmQuv->pgConQuvGen.params();
        fl::ConnectionParams closed = saved;
        closed.port = 1;
        fl::dmQuv->pgConQuvGen.setParams(closed);
        auto* f = form<fl::partners::TfrmEntitatiPublice>("frmEntitatiPublice");
        m_messages.clear();
        f->showNonModal();
        fl::dmQuv->pgConQuvGen.setParams(saved);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("ERROR"), qPrintable(m_messages[0]));
        QVERIFY(!m_messages[0].contains(centralPassword()));
        // The SQL lists handed to the local server do not hold the password, while the connection
        // string built for dblink does.
        QVERIFY(!fl::partners::entitatiPubliceSql().join('\n').contains(centralPassword()));
        QVERIFY(!fl::partners::updateDaNuBugetarSql().join('\n').contains(centralPassword()));
        QVERIFY(fl::partners::centralConnInfo(saved).contains(QStringLiteral("password='%1'").arg(centralPassword())));
        f->close();
    }

    void centralConnInfoQuotes() {
        fl::ConnectionParams p{QStringLiteral("10.0.0.5"), 5433, QStringLiteral("quv_gen"), QStringLiteral("quv"),
                               QStringLiteral("a b'c\\d")};
        QCOMPARE(fl::partners::centralConnInfo(p),
                 QStringLiteral("host='10.0.0.5' port='5433' dbname='quv_gen' user='quv' password='a b\\'c\\\\d' connect_timeout='30'"));
    }

    void renders() {
        // Window pictures are taken only when FL_RENDER_DIR names where to put them.
        if (qEnvironmentVariable("FL_RENDER_DIR").isEmpty()) QSKIP("FL_RENDER_DIR not set");
        for (const char* name : {"frmRestIncPlCrt", "frmFisaClientS", "frmProduseVandute"}) {
            // Set before the modal opens: it waits 50 ms inside the modal loop, renders the window
            // and closes it, so openFor returns.
            QTimer::singleShot(0, [n = QString::fromLatin1(name)] {
                QTest::qWait(50);
                fltest::renderWindow(fl::FormRegistry::instance(n));
                fl::FormRegistry::instance(n)->close();
            });
            fl::FormRegistry::instance(QLatin1String(name))->openFor({{QStringLiteral("partener"), kClient}}, fl::Form::Show::Modal);
        }
        auto* c = fltest::showForm(QStringLiteral("frmComisNrZileInt"));
        fltest::renderWindow(c);
    }
};

QTEST_MAIN(TstPartnerReports)
#include "tst_partner_reports.moc"
