// The company's settings lists and its turnover and pro-rata histories: every saved or deleted
// history row leaves its audit row in the same transaction, with the workstation's clock in
// Bucharest and the row described in fixed Romanian forms.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "common/audit/HistoryAudit.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;
using fltest::shownValues;

namespace {
// A null QVariant, passed to the text builders wherever a column holds no value.
const QVariant kNull;

// The audit rows written since `after`, oldest first: "actiune|obs|emitent|eu_punct_lucru".
QStringList auditRows(qlonglong after) {
    QStringList out;
    QSqlQuery q(TestDatabase::instance().db());
    // coalesce turns a NULL work point into "<null>", so it is told apart from an empty text.
    // Ordering by id gives the rows in write order. "after" keeps only rows written since the
    // caller's mark.
    q.exec(QStringLiteral("select actiune, obs, emitent, coalesce(eu_punct_lucru, '<null>') from actiuni_baza_date "
                          "where actiuni_baza_date_id > %1 order by actiuni_baza_date_id")
               .arg(after));
    while (q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('|');
    return out;
}
// Gives 0 when the audit table is empty, so auditRows(lastAudit()) taken before a test still
// returns every row written after it.
qlonglong lastAudit() {
    return TestDatabase::instance().scalar(QStringLiteral("select coalesce(max(actiuni_baza_date_id), 0) from actiuni_baza_date")).toLongLong();
}
} // namespace

// The row-text builders are tested on their own. Then each history form is driven and its audit
// rows read back in order. Triggers that raise errors show that a refused audit or delete leaves
// nothing half written.
class TestCompanyHistories : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    QStringList m_messages;

    // Fetches the nomenclature form by name, then shows it under the same name.
    NomenclatureForm* history(const char* name) {
        NomenclatureForm* f = nomenclatureForm(QString::fromLatin1(name));
        fl::FormRegistry::show(QString::fromLatin1(name));
        return f;
    }

private slots:
    void initTestCase() {
        // As in the form test, the sink is set before the session starts, so every message is
        // collected and none waits on a box.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        fl::registerAllForms();
    }
    void init() { m_messages.clear(); }
    void cleanup() {
        for (const QString& n : fl::FormRegistry::registeredNames())
            if (fl::Form* f = fl::FormRegistry::existing(n)) {
                for (fl::Dataset* ds : f->findChildren<fl::Dataset*>()) ds->cancel();
                f->hide();
            }
        // Drops the refusing triggers that failuresLeaveNothingHalfDone creates, so a check that
        // fails there cannot leave audit inserts or pro-rata deletes refused for later tests.
        // Lowering client_min_messages hides PostgreSQL's notice when a trigger is already gone.
        db.exec(QStringLiteral("set client_min_messages = warning; drop trigger if exists refuse on actiuni_baza_date; drop trigger if exists refuse on eu_prorata"));
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- descriptions ---------------------------------------------------------------------------

    void rowTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The texts are built from this date, shown as day.month.year, for example 07.03.2025.
        const QDate d(2025, 3, 7);
        // The parts are joined by single spaces: the date, the flag as "True" or "False", and the
        // turnover.
        QTest::newRow("turnover") << fl::nom::turnoverAuditText(d, true, qlonglong(4850000)) << "07.03.2025 True 4850000";
        QTest::newRow("turnover false") << fl::nom::turnoverAuditText(d, false, qlonglong(0)) << "07.03.2025 False 0";
        QTest::newRow("turnover nulls") << fl::nom::turnoverAuditText(kNull, kNull, kNull) << "  ";
        QTest::newRow("turnover null flag") << fl::nom::turnoverAuditText(d, kNull, qlonglong(12)) << "07.03.2025  12";
        // The pro-rata value is printed with a decimal comma: "87.5" becomes "87,5".
        QTest::newRow("prorata comma") << fl::nom::proRataAuditText(d, QStringLiteral("87.5")) << "07.03.2025 87,5";
        QTest::newRow("prorata whole") << fl::nom::proRataAuditText(d, QStringLiteral("100")) << "07.03.2025 100";
        QTest::newRow("prorata null") << fl::nom::proRataAuditText(kNull, kNull) << " ";
        // a cleared value is empty in the note, not a zero
        QTest::newRow("prorata cleared") << fl::nom::proRataAuditText(d, kNull) << "07.03.2025 ";
        QTest::newRow("turnover cleared") << fl::nom::turnoverAuditText(d, true, kNull) << "07.03.2025 True ";
        // Numbers never use an exponent. "1e-05" is written out in full as "0,00001".
        QTest::newRow("no exponent") << fl::nom::generalNumberText(QStringLiteral("1e-05")) << "0,00001";
        // At most 15 significant digits, rounded: 0.1234567890123456789 becomes 0,123456789012346.
        QTest::newRow("15 digits") << fl::nom::generalNumberText(QStringLiteral("0.1234567890123456789")) << "0,123456789012346";
        QTest::newRow("large") << fl::nom::generalNumberText(QStringLiteral("12345678.25")) << "12345678,25";
        // Trailing zeros are dropped, and the sign is kept: "-2.50" becomes "-2,5".
        QTest::newRow("negative") << fl::nom::generalNumberText(QStringLiteral("-2.50")) << "-2,5";
    }
    void rowTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // ---- audit rows -----------------------------------------------------------------------------

    // Insert, update and delete in either history, each with its audit row.
    void everyChangeIsAudited() {
        // The mark taken before the test, so that auditRows sees only this test's rows.
        const qlonglong before = lastAudit();
        NomenclatureForm* f = history("frmEuPRORATA");
        QCOMPARE(f->windowTitle(), QStringLiteral("frmEuPRORATA"));
        // The history forms are not pickers, so they have no OK button.
        QVERIFY(!f->okButton());
        fl::Dataset& ds = f->dataset();
        QCOMPARE(shownValues(f, "data_prorata").value(0), QStringLiteral("2025-01-01"));
        ds.append();
        ds.setValue("data_prorata", QDate(2026, 1, 1));
        ds.setValue("prorata", QStringLiteral("91.25"));
        // Each post writes its audit row. This insert is recorded as "01.01.2026 91,25".
        ds.post();
        ds.edit();
        ds.setValue("prorata", QStringLiteral("90"));
        ds.post();
        // Deleting through the grid asks for confirmation through the message sink. The row is
        // then gone from the table.
        f->grid()->deleteRow();
        QCOMPARE(m_messages, QStringList{"Stergeti inregistrarea?"});
        QCOMPARE(db.scalar("select count(*) from eu_prorata where data_prorata = '2026-01-01'").toInt(), 0);

        NomenclatureForm* t = history("frmEuCifraAfaceri");
        fl::Dataset& tds = t->dataset();
        // The turnover history starts with its two demo dates, in this order.
        QCOMPARE(shownValues(t, "data_schimbare_plafon"), (QStringList{"2015-01-01", "2024-01-01"}));
        tds.append();
        tds.setValue("data_schimbare_plafon", QDate(2026, 2, 1));
        tds.setValue("cifra_afaceri", qlonglong(5100000));
        tds.post();  // the flag takes the table's default
        // Four rows in write order: the pro-rata insert, update and delete, then the turnover
        // insert. Each carries the operator code "QUV" and the session's work point. The turnover
        // flag shows as "False".
        QCOMPARE(auditRows(before),
                 (QStringList{"adaugare/modificare in eu_prorata|01.01.2026 91,25|QUV|Sediu Bucuresti",
                              "adaugare/modificare in eu_prorata|01.01.2026 90|QUV|Sediu Bucuresti",
                              "stergere in eu_prorata|01.01.2026 90|QUV|Sediu Bucuresti",
                              "adaugare/modificare in eu_cifra_afaceri|01.02.2026 False 5100000|QUV|Sediu Bucuresti"}));
        fltest::renderWindow(f);
        fltest::renderWindow(t);
        // A remove made on the dataset directly is audited with the same row text.
        tds.remove();
        QCOMPARE(auditRows(before).last(), QStringLiteral("stergere in eu_cifra_afaceri|01.02.2026 False 5100000|QUV|Sediu Bucuresti"));
    }

    // The audit time is the workstation's clock even where the server's session counts in UTC; an
    // operator without a work point gives NULL; the statement cuts the description at 50.
    void auditTimeWorkPointAndWidth() {
        // The server session on the shared connection now counts in UTC, while this side stays in
        // Bucharest.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set TimeZone = 'UTC'"), {});
        // Kept so it can be restored before the checks below.
        const QVariant workPoint = fl::dmQuv->session().workPoint;
        fltest::changeSession([](fl::Session& s) { s.workPoint = QVariant(); });
        const qlonglong before = lastAudit();
        // The window is widened by a second on each side, because the stored time is compared only
        // to the second.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        NomenclatureForm* f = history("frmEuPRORATA");
        f->dataset().append();
        f->dataset().setValue("data_prorata", QDate(2026, 5, 1));
        // No pro-rata value is set, so the text ends in an empty part: "01.05.2026 ".
        f->dataset().post();
        const QDateTime end = QDateTime::currentDateTime().addSecs(1);
        // Called directly with a 60-character note, to show that the stored note is cut to 50.
        fl::nom::writeHistoryAudit(fl::dmQuv->pgConn, "eu_prorata", fl::nom::HistoryAction::Save,
                                   {.when = QDateTime::currentDateTime(), .operatorCode = "QUV", .workPoint = QVariant(), .obs = QString(60, QLatin1Char('x'))});
        // Both settings are restored before any QCOMPARE can return early. A failed check
        // therefore never leaves UTC or an empty work point behind for later tests.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set TimeZone to default"), {});
        fltest::changeSession([workPoint](fl::Session& s) { s.workPoint = workPoint; });
        QCOMPARE(auditRows(before),
                 (QStringList{"adaugare/modificare in eu_prorata|01.05.2026 |QUV|<null>",
                              "adaugare/modificare in eu_prorata|" + QString(50, QLatin1Char('x')) + "|QUV|<null>"}));
        // read back as text, so that no time zone of this side or the server's shifts it
        const QDateTime stored = QDateTime::fromString(
            db.scalar(QStringLiteral("select to_char(data_actiune, 'YYYY-MM-DD\"T\"HH24:MI:SS') from actiuni_baza_date "
                                     "where actiuni_baza_date_id = %1").arg(before + 1)).toString(), Qt::ISODate);
        // The stored time must fall inside the local window, which places it on this side's clock
        // rather than in UTC.
        QVERIFY2(stored >= start && stored <= end, qPrintable(stored.toString(Qt::ISODate) + " " + start.toString(Qt::ISODate)));
    }

    // A refused audit insert undoes the change: neither row is written, the save stays in edit
    // with what was typed; a refused delete leaves no audit row.
    void failuresLeaveNothingHalfDone() {
        // A function that raises on every call. The triggers below attach it to the audit table
        // and to the pro-rata table.
        db.exec(QStringLiteral("create or replace function refuse() returns trigger language plpgsql as "
                               "$$ begin raise exception 'refuzat de test'; end $$"));
        const qlonglong before = lastAudit();
        NomenclatureForm* f = history("frmEuCifraAfaceri");
        fl::Dataset& ds = f->dataset();
        const int rows = ds.rowCount();
        // From here on every audit insert is refused.
        db.exec(QStringLiteral("create trigger refuse before insert on actiuni_baza_date for each row execute function refuse()"));
        ds.last();
        ds.edit();
        ds.setValue("cifra_afaceri", qlonglong(777));
        // runAction returns false when the action fails. The message then carries the exception's
        // own text.
        QVERIFY(!fl::runAction(f, [&] { ds.post(); }));
        QVERIFY(m_messages.last().contains("refuzat de test"));
        QCOMPARE(ds.state(), fl::Dataset::State::Edit);
        // The typed 777 is still on the row in edit, ready for another attempt.
        QCOMPARE(ds.value("cifra_afaceri").toLongLong(), 777);
        // The change was rolled back along with the refused audit row.
        QCOMPARE(db.scalar("select count(*) from eu_cifra_afaceri where cifra_afaceri = 777").toInt(), 0);
        ds.cancel();
        ds.append();
        ds.setValue("data_schimbare_plafon", QDate(2026, 7, 1));
        QVERIFY(!fl::runAction(f, [&] { ds.post(); }));
        // A refused insert stays in insert, and its id is still null.
        QCOMPARE(ds.state(), fl::Dataset::State::Insert);
        QVERIFY(ds.value("eu_cifra_afaceri_id").isNull());
        ds.cancel();
        // No row came from either refused post.
        QCOMPARE(db.scalar("select count(*) from eu_cifra_afaceri").toInt(), rows);
        // The audit insert is allowed again, so in the delete case below the audit row does go in
        // before the delete itself is refused.
        db.exec(QStringLiteral("drop trigger refuse on actiuni_baza_date"));
        // the delete itself refused after its audit row went in
        db.exec(QStringLiteral("create trigger refuse before delete on eu_prorata for each row execute function refuse()"));
        NomenclatureForm* p = history("frmEuPRORATA");
        const int prorata = p->dataset().rowCount();
        // The refused delete keeps the row in the dataset.
        QVERIFY(!fl::runAction(p, [&] { p->dataset().remove(); }));
        QCOMPARE(p->dataset().rowCount(), prorata);
        // No audit row since the mark. The one the delete wrote was undone together with the
        // delete.
        QCOMPARE(auditRows(before), QStringList());
        // no transaction is left open on the shared connection
        QSqlQuery q = fl::runSql(fl::dmQuv->pgConn, "select now() = statement_timestamp()", {});
        QVERIFY(q.next() && q.value(0).toBool());
    }

    // ---- the settings lists ---------------------------------------------------------------------

    void settingsLists_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("pickOnly");
        QTest::newRow("accounting types") << "frmTip_Contabilitate" << "tip_contabilitate" << QStringList{"Partida dubla"} << false;
        QTest::newRow("stock methods") << "frmMetoda_Stoc" << "metoda_stoc" << QStringList{"FIFO", "CMP"} << false;
        QTest::newRow("holiday formula") << "frmFormulaCalcul_CO" << "formula_calcul_co" << QStringList{"MEDIE 3 LUNI", "SALARIU BAZA"} << true;
        QTest::newRow("advance formula") << "frmFormulaCalcul_Avans" << "formula_calcul_avans_q" << QStringList{"PROCENT DIN BRUT", "SUMA FIXA"} << true;
        QTest::newRow("health houses") << "frmCasa_asig_sanatate" << "casa_asig_sanatate" << QStringList{"IF", "PH", "_B"} << false;
        QTest::newRow("organisation") << "frmRegesFormaOrganizare" << "reges_cod_forma_organizare"
                                      << QStringList{"SocietateComerciala", "PersoanaFizicaAutorizata"} << true;
        QTest::newRow("company type") << "frmRegesTipSocietate" << "reges_cod_tip_societate"
                                      << QStringList{"SocietateCuRaspundereLimitata", "SocietatePeActiuni"} << true;
        QTest::newRow("ownership") << "frmRegesFormaProprietate" << "reges_cod_forma_proprietate" << QStringList{"Privata", "Mixta"} << true;
    }
    void settingsLists() {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QStringList, shown);
        QFETCH(bool, pickOnly);
        NomenclatureForm* f = nomenclatureForm(form);
        fl::FormRegistry::show(form);
        QCOMPARE(f->windowTitle(), form);
        QStringList values = shownValues(f, field);
        // Only the health houses are sorted before the comparison, so their shown order is not
        // pinned.
        if (form == QLatin1String("frmCasa_asig_sanatate")) values.sort();
        QCOMPARE(values, shown);
        // Each settings list opens as a picker with an OK button.
        QVERIFY(f->okButton());
        fl::GridNavigator* nav = f->grid()->navigator();
        QCOMPARE(nav->button(fl::GridNavigator::Insert)->isHidden(), pickOnly);
        // The Filter button stays visible in every list.
        QVERIFY(!nav->button(fl::GridNavigator::Filter)->isHidden());
        fltest::renderWindow(f);
        f->close();
    }

    void healthHouseNeedsBothValues() {
        NomenclatureForm* f = nomenclatureForm("frmCasa_asig_sanatate");
        fl::FormRegistry::show("frmCasa_asig_sanatate");
        f->dataset().append();
        f->dataset().setValue("casa_asig_sanatate", QStringLiteral("CJ"));
        // A code without its name is refused. The message names the missing caption.
        QVERIFY(!fl::runAction(f, [f] { f->dataset().post(); }));
        QCOMPARE(m_messages.last(), QStringLiteral("Completati campul obligatoriu \"DenumireCasaAsigSanatate\"."));
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        QCOMPARE(db.scalar("select count(*) from casa_asig_sanatate where casa_asig_sanatate = 'CJ'").toInt(), 0);
    }

    // Job titles are fixed: names change, no row comes or goes.
    void jobTitlesOnlyRename() {
        NomenclatureForm* f = nomenclatureForm("frmFunctie_tipizat");
        fl::FormRegistry::show("frmFunctie_tipizat");
        QVERIFY(!f->okButton());
        fl::GridNavigator* nav = f->grid()->navigator();
        QVERIFY(nav->button(fl::GridNavigator::Insert)->isHidden());
        QVERIFY(nav->button(fl::GridNavigator::Delete)->isHidden());
        QVERIFY(!nav->button(fl::GridNavigator::Edit)->isHidden());
        // Appending at the grid's end is switched off as well, not only the Insert button.
        QVERIFY(!f->grid()->appendingAllowed());
        QVERIFY(fltest::goTo(f, "functie", "Gestionar"));
        // Ctrl+Delete on the grid removes nothing. The table still holds its three job titles.
        QTest::keyClick(f->grid()->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(db.scalar("select count(*) from functie_tipizat").toInt(), 3);
        fl::GridModel* m = f->grid()->model();
        // Maps the dataset's current row and the column to the model's display row and section
        // before editing, because the grid's order need not match the dataset's.
        QVERIFY(m->setData(m->index(m->displayRowOf(f->dataset().currentRow()), m->sectionOf(m->column("nume_prenume"))),
                           QStringLiteral("Dobre Vasile"), Qt::EditRole));
        // The job title column itself cannot be edited. Only the holder's name can change.
        QVERIFY(!(m->flags(m->index(0, m->sectionOf(m->column("functie")))) & Qt::ItemIsEditable));
        // Posting saves the new name for the chosen title.
        f->dataset().post();
        QCOMPARE(db.scalar("select nume_prenume from functie_tipizat where functie = 'Gestionar'").toString(), QStringLiteral("Dobre Vasile"));
        fltest::renderWindow(f);
        f->close();
    }
};

int main(int argc, char** argv) {
    // the workstation's clock is Bucharest's; set before Qt reads it
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    QApplication app(argc, argv);
    TestCompanyHistories t;
    // Records this file's source directory for QTest's lookup of test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_company_histories.moc"
