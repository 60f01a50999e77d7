// VAT and tax lists, posting rules and document types, driven through their grids and buttons on
// the offscreen platform against the demo rows.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/documents/TfrmCalc_Nr_Doc.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;
using fltest::showForm;
using fltest::shownValues;

namespace {

// The three close-guard texts differ from each other only in their first word and in the count of
// trailing dots. guardTexts compares the whole message list exactly, so a form that shows another
// form's variant fails its row.
const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");
const QString kGuardB = QStringLiteral("Tastati Commit sau RollBack...");
const QString kGuardC = QStringLiteral("Tastati Commit sau RollBack..");
// The refusal texts the forms send to the message sink when a list forbids adding or deleting
// rows; tests compare against them character for character.
const QString kNoAdd = QStringLiteral("Nu este permisa adaugarea...!");
const QString kNoDelete = QStringLiteral("Nu este permisa stergerea...!");

// The connection of another program (the suite's document modules), on the test database.
QSqlDatabase otherProgram(const QString& name) {
    // Builds a separate named Qt connection on the same server, database and credentials as the
    // test database. The caller opens it, and must let every copy go out of scope before calling
    // removeDatabase with the same name.
    TestDatabase& t = TestDatabase::instance();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    c.setHostName(t.host());
    c.setPort(t.port());
    c.setDatabaseName(t.name());
    c.setUserName(t.user());
    c.setPassword(t.password());
    return c;
}

// A second program drawing a number meanwhile.
void drawElsewhere(const QString& tipDoc) {
    {
        // The braces around this block end the life of c and q before removeDatabase runs. Qt
        // warns, and keeps the connection, if a copy is still alive at that point.
        QSqlDatabase c = otherProgram(QStringLiteral("suite"));
        QVERIFY(c.open());
        QSqlQuery q(c);
        // Drawing a number for tipDoc on this separate session moves the server's counter. Any
        // form that already loaded the type's row now holds an old nr_doc. A failed QVERIFY here
        // returns only from this helper, while the calling test is already marked failed.
        QVERIFY(q.exec(QStringLiteral("select * from o_gen_calc_nr_doc('%1', 'QUV', 'M01', current_date)").arg(tipDoc)));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("suite"));
}

} // namespace

// Qt Test calls initTestCase once, then init and cleanup around every test function and every data
// row, then cleanupTestCase. Forms persist between tests and are reused, so each test must restore
// whatever filter, edit or row it leaves behind.
class TestVatDocumentForms : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    // Collects the text of every message sent through the sink installed in initTestCase; tests
    // compare the whole list, so an extra or missing message fails them.
    QStringList messages;

private slots:
    void initTestCase() {
        // The session starts before the forms are registered and before the sink is set, so every
        // form created later finds a connected session.
        fltest::startSession();
        fl::registerAllForms();
        // The lambda captures this, so messages from any form land in this fixture's list; the
        // title argument is ignored and only the text is compared.
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
    }
    // Runs before each data row too, so a row only sees its own messages.
    void init() { messages.clear(); }
    void cleanup() {
        // Drops modal handlers queued with whenModal that never fired, so a picker opened in a
        // later test is not driven by an earlier test's lambda.
        fltest::forgetPendingModals();
        for (const QString& n : fl::FormRegistry::registeredNames())
            if (fl::Form* f = fl::FormRegistry::existing(n)) {
                // Pending edits are cancelled before hiding, so the next showForm finds every
                // dataset in browse state and no close guard can object.
                for (fl::Dataset* ds : f->findChildren<fl::Dataset*>()) ds->cancel();
                // hide() sends no close event, so the guards exercised by guardTexts do not run
                // here.
                f->hide();
            }
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- document types ---------------------------------------------------------------------

    void tipDocRefusesAdditions_data() {
        // Three routes to a new row: the navigator's insert, the Insert key, and Down on the last
        // row, which a grid turns into an append.
        QTest::addColumn<QString>("path");
        QTest::newRow("navigator Insert") << "navigator";
        QTest::newRow("Insert key") << "insertKey";
        QTest::newRow("appending past the last row") << "down";
    }
    void tipDocRefusesAdditions() {
        QFETCH(QString, path);
        NomenclatureForm* f = showForm("frmTip_doc");
        const int rows = f->dataset().rowCount();
        QTableView* v = f->grid()->view();
        if (path == QLatin1String("navigator")) {
            f->grid()->insertRow();
        } else if (path == QLatin1String("insertKey")) {
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Insert);
        } else {
            // Moving to the last row first makes the Down key an attempt to append, not a move.
            f->dataset().last();
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Down);
        }
        // Each route must produce exactly one refusal.
        QCOMPARE(messages, QStringList{kNoAdd});
        // Row count, state and the table count together show that nothing was inserted on the
        // client or the server.
        QCOMPARE(f->dataset().rowCount(), rows);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Browse);
        // The grid is assumed to show every row of tip_doc, so its count must equal the table's
        // count.
        QCOMPARE(db.scalar("select count(*) from tip_doc").toInt(), rows);
    }

    void tipDocRefusesDeletions() {
        NomenclatureForm* f = showForm("frmTip_doc");
        // The delete button is hidden, but the test still goes through the keyboard and the direct
        // call to show that both reach the refusal.
        QVERIFY(!f->grid()->navigator()->button(fl::GridNavigator::Delete)->isVisibleTo(f));
        QVERIFY(fltest::goTo(f, "tip_doc", "CHIT"));
        // With confirmation turned off, no question stands between each attempt and the refusal.
        f->grid()->setDeleteConfirmation(false);
        QTableView* v = f->grid()->view();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Delete, Qt::ControlModifier);
        f->grid()->deleteRow();
        // Two messages, one for Ctrl+Delete and one for deleteRow.
        QCOMPARE(messages, QStringList({kNoDelete, kNoDelete}));
        QCOMPARE(f->dataset().text("tip_doc"), QStringLiteral("CHIT"));
        QCOMPARE(db.scalar("select count(*) from tip_doc where tip_doc = 'CHIT'").toInt(), 1);
    }

    // Only the operator's settings can be typed; the rest is the suite's.
    void tipDocEditableColumns() {
        NomenclatureForm* f = showForm("frmTip_doc");
        // readOnly must be the exact opposite of membership: each listed column is writable and
        // every other column is read-only. QVERIFY2 names the field that breaks this.
        const QStringList editable{"intocmire", "da_nu_contare", "nr_zile_data_doc_in_viitor", "discontinued"};
        for (const fl::nom::Column& c : f->descriptor().columns)
            QVERIFY2(c.readOnly != editable.contains(c.field), qPrintable(c.field));
        QVERIFY(f->descriptor().lookups.isEmpty());
    }

    // The suite draws a number while the row is read: a change of other columns keeps the drawn
    // number; a typed number over it is refused and the server's stays.
    void staleCounters_data() {
        // Three columns whose change posts normally, and nr_doc, whose typed value the server must
        // refuse once the counter has moved.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("serie_doc") << "serie_doc" << QVariant("CVX") << false;
        QTest::newRow("calc_nr_doc_regula") << "calc_nr_doc_regula" << QVariant("firma") << false;
        QTest::newRow("intocmire") << "intocmire" << QVariant(false) << false;
        QTest::newRow("nr_doc typed") << "nr_doc" << QVariant(5) << true;
    }
    void staleCounters() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        // The rule is cleared first, and the FACT row is reset at the end of each row, so every
        // data row starts from the same values.
        db.exec("update tip_doc set calc_nr_doc_regula = null where tip_doc = 'FACT'");
        NomenclatureForm* f = showForm("frmTip_doc");
        QVERIFY(fltest::goTo(f, "tip_doc", "FACT"));
        // The draw happens after the form loaded FACT and before the edit, so the row being edited
        // carries a number the server has already passed.
        drawElsewhere("FACT");
        const int drawn = db.scalar("select nr_doc from tip_doc where tip_doc = 'FACT'").toInt();
        f->dataset().edit();
        f->dataset().setValue(field, value);
        f->grid()->postRow();
        // For every row, refused or not, the server keeps the number drawn elsewhere.
        QCOMPARE(db.scalar("select nr_doc from tip_doc where tip_doc = 'FACT'").toInt(), drawn);
        if (refused) {
            QCOMPARE(messages.size(), 1);
            // After a refusal the row stays in edit, so the operator's other changes are not lost.
            QVERIFY(f->dataset().isEditing());
        } else {
            QCOMPARE(messages, QStringList());
            // The column is read back as a QVariant and compared with the row's value, so a string
            // series or a boolean flag must round-trip unchanged.
            QCOMPARE(db.scalar(QStringLiteral("select %1 from tip_doc where tip_doc = 'FACT'").arg(field)), value);
        }
        f->dataset().cancel();
        db.exec("update tip_doc set serie_doc = 'CVF', calc_nr_doc_regula = 'firma', intocmire = true where tip_doc = 'FACT'");
    }

    // A document in progress holds the counter's row: the post gives up after its wait, with its
    // message, and the row stays in edit.
    void counterPostWaitsOnlySoLong() {
        // This stands in for a document in progress: a draw inside an open transaction keeps the
        // CHIT counter row held until the rollback below.
        QSqlDatabase c = otherProgram(QStringLiteral("document"));
        QVERIFY(c.open());
        QVERIFY(c.transaction());
        QVERIFY(QSqlQuery(c).exec(QStringLiteral("select * from o_gen_calc_nr_doc('CHIT', 'QUV', null, current_date)")));
        NomenclatureForm* f = showForm("frmTip_doc");
        QVERIFY(fltest::goTo(f, "tip_doc", "CHIT"));
        f->dataset().edit();
        f->dataset().setValue("serie_doc", "CHX");
        // The post needs that same row, so it waits and then gives up with the recorded message
        // instead of hanging.
        f->grid()->postRow();
        QCOMPARE(messages, QStringList{QStringLiteral("Numaratorul este folosit acum de un document in lucru. Incercati din nou.")});
        QVERIFY(f->dataset().isEditing());
        QVERIFY(c.rollback());
        c.close();
        // Dropping the last copy lets removeDatabase close the connection without Qt's in-use
        // warning.
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("document"));
        messages.clear();
        // The same pending edit posts unchanged once the row is released.
        f->grid()->postRow();  // free again
        QCOMPARE(messages, QStringList());
        QCOMPARE(db.scalar("select serie_doc from tip_doc where tip_doc = 'CHIT'").toString(), QStringLiteral("CHX"));
        // the program's connection waits as before for everything else
        QSqlQuery lt(fl::dmQuv->pgConn.database());
        QVERIFY(lt.exec(QStringLiteral("show lock_timeout")) && lt.next());
        QCOMPARE(lt.value(0).toString(), QStringLiteral("0"));
    }

    // ---- guards ----------------------------------------------------------------------------

    // Typing in TfrmObs's memo edits the row; its guard reads the modified flag.
    void obsMemoAndGuardB() {
        NomenclatureForm* f = showForm("frmObs");
        QVERIFY(fltest::goTo(f, "cod_obs", "F02"));
        // The memo is found by its object name, so renaming the widget breaks this lookup.
        auto* memo = f->findChild<QPlainTextEdit*>(QStringLiteral("cxDBMemo1"));
        QVERIFY(memo);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Marfa circula pe raspunderea cumparatorului."));
        memo->setFocus();
        // The cursor goes to the end, so the typed character is appended after the stored text.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "!");
        QVERIFY(f->dataset().isModified());
        QCOMPARE(f->dataset().text("obs"), QStringLiteral("Marfa circula pe raspunderea cumparatorului.!"));
        // With the row modified, the close is refused: the form stays visible and shows its guard
        // text once.
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(messages, QStringList{kGuardB});
        f->grid()->postRow();
        QCOMPARE(db.scalar("select obs from obs where cod_obs = 'F02'").toString(),
                 QStringLiteral("Marfa circula pe raspunderea cumparatorului.!"));
        // Moving to F01 must refill the memo from that row, which shows the memo follows the
        // current row.
        QVERIFY(fltest::goTo(f, "cod_obs", "F01"));
        QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Plata se face")));
        // With nothing pending, the same close now succeeds.
        f->close();
        QVERIFY(!f->isVisible());
    }

    void guardTexts_data() {
        // Each row names a form, a column to type into and the exact guard text that form must
        // show on close.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("guard");
        QTest::newRow("TfrmGrDoc: C") << "frmGrDoc" << "gr_doc" << kGuardC;
        QTest::newRow("TfrmTVA: A") << "frmTVA" << "gr_tva" << kGuardA;
        QTest::newRow("TfrmTip_doc: A") << "frmTip_doc" << "nr_zile_data_doc_in_viitor" << kGuardA;
        QTest::newRow("TfrmImp_taxa: A") << "frmImp_taxa" << "baza_legala" << kGuardA;
        QTest::newRow("TfrmCol_Jurn_V: A") << "frmCol_Jurn_V" << "den_col_jurnal_v" << kGuardA;
        QTest::newRow("TfrmTip_Garantie: A") << "frmTip_Garantie" << "tip_garantie" << kGuardA;
        QTest::newRow("Tfrmcapitol_bugetar: A") << "frmcapitol_bugetar" << "den_capitol_bugetar" << kGuardA;
        QTest::newRow("TfrmRegula_contare: A") << "frmRegula_contare" << "conta_doc" << kGuardA;
    }
    void guardTexts() {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QString, guard);
        NomenclatureForm* f = showForm(form);
        // the first row the grid shows, as a click chooses it (the list's first row may be hidden)
        f->grid()->view()->setCurrentIndex(f->grid()->model()->index(0, 0));
        // Typing one character is enough to leave a pending edit that the guard must catch.
        fltest::typeInCell(f, field, "7");
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(messages, QStringList{guard});
        // Cancelling removes the pending edit, so the second close must hide the form.
        f->dataset().cancel();
        f->close();
        QVERIFY(!f->isVisible());
    }

    // TfrmGrDoc's filter row applies a value when its cell is left, not while it is typed.
    void grDocFilterRowOnLeave() {
        NomenclatureForm* f = showForm("frmGrDoc");
        QLineEdit* e = f->grid()->filterRow()->editorFor("gr_doc");
        QVERIFY(e);
        e->setFocus();
        QTest::keyClicks(e, "vanz");
        // While the text is still being typed, all four rows remain, showing that the filter has
        // not been applied yet.
        QCOMPARE(shownValues(f, "gr_doc").size(), 4);
        // Moving focus to the grid is what applies the filter.
        f->grid()->view()->setFocus();  // the cell is left
        QVERIFY(!e->hasFocus());
        QCOMPARE(shownValues(f, "gr_doc"), QStringList{"Vanzari"});
        // Clearing alone would not apply the filter, so editingFinished is emitted to drop it;
        // otherwise the reused form would keep showing one row in later tests.
        e->clear();
        emit e->editingFinished();
    }

    // ---- VAT ------------------------------------------------------------------------------

    // Each showing of the budget chapters replaces the operator's filter by the hide-inactive one.
    void chapterShowingReplacesFilter() {
        NomenclatureForm* f = showForm("frmcapitol_bugetar");
        // Chapter 5599 is expected to be inactive, so the filter set on showing hides it.
        QVERIFY(!shownValues(f, "capitol_bugetar").contains("5599"));
        f->grid()->filter().clear();
        QVERIFY(shownValues(f, "capitol_bugetar").contains("5599"));
        f->close();
        // Showing the form again must restore the single hide-inactive filter item, whatever the
        // operator left.
        f = showForm("frmcapitol_bugetar");
        QVERIFY(!shownValues(f, "capitol_bugetar").contains("5599"));
        QCOMPARE(f->grid()->filter().items().size(), 1);
    }

    // A column added in the sales-journal list belongs to the sales journal and stays listed.
    void salesJournalColumnStays() {
        NomenclatureForm* f = showForm("frmCol_Jurn_V");
        f->dataset().append();
        f->dataset().setValue("col_jurnal_v", 20);
        f->dataset().setValue("den_col_jurnal_v", "Taxare inversa");
        f->grid()->postRow();
        QCOMPARE(messages, QStringList());
        // The refresh re-reads from the server, so the new column must have been stored, not only
        // added to the client rows.
        f->grid()->refresh();
        QVERIFY(shownValues(f, "col_jurnal_v").contains("20"));
    }

    void vatexPick_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // Ok with VATEX-EU-G selected writes that code. Closing the window leaves INTRACOM's
        // VATEX-EU-IC. Ok on an empty list also leaves it.
        QTest::newRow("Ok writes the code") << "ok" << "VATEX-EU-G";
        QTest::newRow("window button leaves it") << "close" << "VATEX-EU-IC";
        QTest::newRow("Ok on an empty list leaves it, open") << "empty" << "VATEX-EU-IC";
    }
    void vatexPick() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        NomenclatureForm* f = showForm("frmTipTratareTVA");
        QVERIFY(fltest::goTo(f, "tip_tratare_tva", "INTRACOM"));
        // The lambda drives frmVatexEU once it opens from runLookup; it must close the picker one
        // way or another for runLookup to return.
        fltest::whenModal(QStringLiteral("frmVatexEU"), [how](NomenclatureForm* p) {
            if (how == QLatin1String("close")) {
                QVERIFY(p->dataset().locate(QStringLiteral("vatex_code"), QStringLiteral("VATEX-EU-G")));
                p->close();
                return;
            }
            if (how == QLatin1String("empty")) {
                // A filter value matching no code leaves the picker with no rows, so Ok has
                // nothing to choose.
                p->grid()->filterRow()->setText(QStringLiteral("vatex_code"), QStringLiteral("ZZZ"));
            } else {
                // The filter is cleared first because the picker is reused and an earlier row may
                // have left ZZZ in it.
                p->grid()->filterRow()->setText(QStringLiteral("vatex_code"), QString());
                QVERIFY(p->dataset().locate(QStringLiteral("vatex_code"), QStringLiteral("VATEX-EU-G")));
            }
            p->okButton()->click();
            if (how == QLatin1String("empty")) {
                // no row is selected: "Ok" says so and the pick stays open, closed by the operator
                QVERIFY(p->isVisible());
                p->close();
            }
        });
        f->runLookup("vatex_code");
        QCOMPARE(f->dataset().text("vatex_code"), expected);
        f->dataset().cancel();
        // The picker's filter is reset here as well, because cleanup hides the form but keeps its
        // filter.
        nomenclatureForm("frmVatexEU")->grid()->filterRow()->setText(QStringLiteral("vatex_code"), QString());
    }

    // Closing the VATEX picker closes the central connection; a list still on it keeps its rows
    // and its pending edit, which posts by connecting again.
    void vatexCloseLeavesOtherWindowsWorking() {
        NomenclatureForm* f = showForm("frmTipTratareTVA");
        QVERIFY(fltest::goTo(f, "tip_tratare_tva", "EXPORT"));
        // A second dataset on the same central connection as the picker, with vatex_code as the
        // key for its writes.
        fl::Dataset other(&fl::dmQuv->pgConQuvGen, QStringLiteral("dsOther"));
        other.setSql({"select * from vatex_eu order by vatex_code"});
        other.setUpdateTable(QStringLiteral("vatex_eu"), {QStringLiteral("vatex_code")});
        other.open();
        const int rows = other.rowCount();
        QVERIFY(other.locate(QStringLiteral("vatex_code"), QStringLiteral("VATEX-EU-O")));
        const QString was = other.text(QStringLiteral("vatex_categ_code"));
        // The edit is left pending across the picker's close to show that closing the connection
        // does not cancel it.
        other.edit();
        other.setValue(QStringLiteral("vatex_categ_code"), QStringLiteral("OX"));
        fltest::whenModal(QStringLiteral("frmVatexEU"), [](NomenclatureForm* p) { p->close(); });
        f->runLookup("vatex_code");
        // Closing the picker has closed the central connection.
        QVERIFY(!fl::dmQuv->pgConQuvGen.isOpen());
        QCOMPARE(other.rowCount(), rows);
        QVERIFY(other.isEditing());
        // The post must reconnect by itself, because the connection is closed at this point.
        other.post();
        QSqlQuery q(fl::dmQuv->pgConQuvGen.database());
        // The read goes through the same connection, which confirms the post reopened it and
        // stored the value.
        QVERIFY(q.exec(QStringLiteral("select vatex_categ_code from vatex_eu where vatex_code = 'VATEX-EU-O'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("OX"));
        other.edit();
        // The original category is written back so later tests see the demo row.
        other.setValue(QStringLiteral("vatex_categ_code"), was);
        other.post();
    }

    // ---- account pairs ---------------------------------------------------------------------

    void rulePairs_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("button");
        // Nine pair suffixes times two sides gives eighteen rows, named for example conta_gar_tva.
        // Each uses the suffix to check the pair and the side plus suffix as the button.
        for (const char* s : {"doc", "doc_tva", "gar", "gar_tva", "gar_coresp", "avans", "avans_tva", "direct_coresp", "acciza"})
            for (const char* side : {"conts_", "conta_"})
                QTest::newRow(qPrintable(QString::fromLatin1(side) + s)) << QString::fromLatin1(s) << QString::fromLatin1(side) + s;
    }
    void rulePairs() {
        QFETCH(QString, suffix);
        QFETCH(QString, button);
        // Two columns outside every tested pair are given values, so the unchanged-columns check
        // below has non-null values that it would catch being cleared.
        db.exec("update regula_contare set conts_acciza_coresp = '4428', conta_acciza_coresp = '4428.09' where tip_doc = 'NIR'");
        NomenclatureForm* f = showForm("frmRegula_contare");
        QVERIFY(fltest::goTo(f, "tip_doc", "NIR"));
        // The whole row is captured as JSON before the pick, to compare every column not in the
        // pair afterwards.
        const QString before = db.scalar("select row_to_json(r)::text from regula_contare r where tip_doc = 'NIR'").toString();
        fltest::whenModal(QStringLiteral("frmConta"), [](NomenclatureForm* p) {
            QVERIFY(p->dataset().locate(QStringLiteral("conta"), QStringLiteral("462")));
            p->okButton()->click();
        });
        f->runLookup(button);
        // Picking an account puts the row into edit, so postRow below has something to write.
        QVERIFY(f->dataset().isEditing());
        f->grid()->postRow();
        QCOMPARE(messages, QStringList());
        // If either column stayed null, the concatenation would be null and the comparison with
        // 462/462 would fail.
        QCOMPARE(db.scalar(QStringLiteral("select conts_%1 || '/' || conta_%1 from regula_contare where tip_doc = 'NIR'").arg(suffix)).toString(),
                 QStringLiteral("462/462"));
        // every other column as it was
        const QString others = QStringLiteral(
            "select (select jsonb_object_agg(k, v) from jsonb_each(to_jsonb(r)) as e(k, v) where k not in ('conts_%1', 'conta_%1'))::text "
            "from regula_contare r where tip_doc = 'NIR'").arg(suffix);
        const QString othersBefore = QStringLiteral(
            "select (select jsonb_object_agg(k, v) from jsonb_each('%2'::jsonb) as e(k, v) where k not in ('conts_%1', 'conta_%1'))::text")
                                         .arg(suffix, before);
        QCOMPARE(db.scalar(others).toString(), db.scalar(othersBefore).toString());
        // The pair is set back to null so the next row starts from the same state.
        db.exec(QStringLiteral("update regula_contare set conts_%1 = null, conta_%1 = null where tip_doc = 'NIR'").arg(suffix));
    }

    void taxAndGroupRulePairs_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("conts");
        QTest::addColumn<QString>("conta");
        // Both buttons fill both columns: picking 4111.02 gives the synthetic column 4111 and the
        // analytic column 4111.02.
        QTest::newRow("tax, synthetic") << "frmImp_taxa" << "conts" << "conts" << "conta";
        QTest::newRow("tax, analytic") << "frmImp_taxa" << "conta" << "conts" << "conta";
        QTest::newRow("group, purchase") << "frmRegulaContareArtFurnCl" << "conts_cump" << "conts_cump" << "conta_cump";
        QTest::newRow("group, revenue") << "frmRegulaContareArtFurnCl" << "conts_venit" << "conts_venit" << "conta_venit";
    }
    void taxAndGroupRulePairs() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, conts);
        QFETCH(QString, conta);
        NomenclatureForm* f = showForm(form);
        // The first row is used whatever its keys are; only the two filled columns are checked.
        f->dataset().first();
        fltest::whenModal(QStringLiteral("frmConta"), [](NomenclatureForm* p) {
            QVERIFY(p->dataset().locate(QStringLiteral("conta"), QStringLiteral("4111.02")));
            p->okButton()->click();
        });
        f->runLookup(button);
        QVERIFY(f->dataset().isEditing());
        QCOMPARE(f->dataset().text(conts), QStringLiteral("4111"));
        QCOMPARE(f->dataset().text(conta), QStringLiteral("4111.02"));
    }

    // The beneficiary's account is picked among the tax collectors' accounts only, all three
    // columns at once.
    void beneficiaryPicksACollectorsAccount() {
        // Only one partner is marked as a tax collector: the first one that has a bank row.
        db.exec("update partener set da_nu_benef_taxe = false");
        const QString collector = db.scalar("select partener from partener_banca order by partener limit 1").toString();
        db.exec(QStringLiteral("update partener set da_nu_benef_taxe = true where partener = '%1'").arg(collector));
        NomenclatureForm* f = showForm("frmImp_taxa_benef_taxe");
        QStringList listed;
        QString banca, cont;
        // The lambda captures by reference, so listed, banca and cont are filled inside the picker
        // before runLookup returns.
        fltest::whenModal(QStringLiteral("frmPartener_banca_imp_taxa"), [&](NomenclatureForm* p) {
            listed = shownValues(p, QStringLiteral("partener"));
            // The last listed row is picked, so a match with its bank and account shows the pick
            // did not default to the first row.
            p->dataset().last();
            banca = p->dataset().text(QStringLiteral("banca"));
            cont = p->dataset().text(QStringLiteral("cont_banca"));
            p->okButton()->click();
        });
        f->runLookup("partener");
        QVERIFY(!listed.isEmpty());
        // A collector with several bank accounts appears once per account, so duplicates are
        // dropped before checking that only the collector is listed.
        listed.removeDuplicates();
        QCOMPARE(listed, QStringList{collector});
        // Partner, bank and account all come from the one picked row.
        QCOMPARE(f->dataset().text("partener"), collector);
        QCOMPARE(f->dataset().text("banca"), banca);
        QCOMPARE(f->dataset().text("cont_banca"), cont);
        f->dataset().cancel();
    }

    // A cancelled picker changes nothing.
    void cancelledPickChangesNothing() {
        NomenclatureForm* f = showForm("frmObs");
        QVERIFY(fltest::goTo(f, "cod_obs", "A01"));
        fltest::whenModal(QStringLiteral("frmTip_doc"), [](NomenclatureForm* p) { p->close(); });
        f->runLookup("tip_doc");
        // A01's type stays AVIZ and the row is not put into edit.
        QCOMPARE(f->dataset().text("tip_doc"), QStringLiteral("AVIZ"));
        QVERIFY(!f->dataset().isEditing());
    }

    // ---- numbering ----------------------------------------------------------------------------

    fl::nom::TfrmCalc_Nr_Doc* showNumbering() {
        // Returns null if the registry shows something other than the numbering form; callers
        // check for it.
        auto* f = qobject_cast<fl::nom::TfrmCalc_Nr_Doc*>(fl::FormRegistry::show(QStringLiteral("frmCalc_Nr_Doc")));
        // The numbering window is made the active window.
        if (f) QApplication::setActiveWindow(f);
        return f;
    }
    static bool goToType(fl::nom::TfrmCalc_Nr_Doc* f, const QString& tipDoc) {
        fl::GridModel* m = f->cxGrid1()->model();
        fl::Dataset& ds = f->dsTip_doc();
        // d runs over the grid's displayed rows; datasetRow maps each one to its dataset row, or
        // to a negative value when it has none.
        for (int d = 0; d < m->rowCount(); ++d) {
            const int r = m->datasetRow(d);
            if (r >= 0 && ds.valueAt(r, ds.fieldIndex(QStringLiteral("tip_doc"))).toString() == tipDoc) {
                f->cxGrid1()->view()->setCurrentIndex(m->index(d, 0));
                // Success needs the dataset's current row to have followed the view; false means
                // the click did not move the master.
                return ds.currentRow() == r;
            }
        }
        // The type is not among the displayed rows.
        return false;
    }
    static QStringList rowsOf(const fl::Dataset& ds, const QString& field) {
        QStringList out;
        // A closed counter dataset yields an empty list instead of reading absent rows.
        if (!ds.isOpen()) return out;
        for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
        return out;
    }

    void numberingTabs() {
        auto* f = showNumbering();
        QVERIFY(f);
        // The tab texts are compared exactly, including their two trailing spaces.
        QCOMPARE(f->tabs()->tabText(0), QStringLiteral("Atribuire Nr.Doc. pe Magazii  "));
        QCOMPARE(f->tabs()->tabText(1), QStringLiteral("Atribuire Nr.Doc. pe Emitent  "));
    }

    // After a move, by the type's rule: which counter grid shows and whose rows the counters hold.
    void detailSwitching_data() {
        // Each row moves from one type to another, then checks which counter grid is shown and
        // which counter rows are loaded. For example, AVIZ then CHIT: CHIT's empty rule leaves the
        // warehouse grid that AVIZ showed, with no rows.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("warehouses");
        QTest::addColumn<bool>("operators");
        QTest::addColumn<QStringList>("magRows");
        QTest::addColumn<QStringList>("emitentRows");
        QTest::newRow("firma") << "AVIZ" << "FACT" << false << false << QStringList() << QStringList();
        QTest::newRow("magazie") << "BON" << "NIR" << true << false << QStringList{"M01", "M02", "M03"} << QStringList();
        QTest::newRow("emitent") << "AVIZ" << "DISP" << false << true << QStringList() << QStringList{"MARIN", "QUV"};
        QTest::newRow("empty keeps the warehouses") << "AVIZ" << "CHIT" << true << false << QStringList() << QStringList();
        QTest::newRow("empty keeps the operators") << "BON" << "CHIT" << false << true << QStringList() << QStringList();
        QTest::newRow("\"Magazie\" keeps the operators") << "BON" << "TEST" << false << true << QStringList() << QStringList();
    }
    void detailSwitching() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, warehouses);
        QFETCH(bool, operators);
        QFETCH(QStringList, magRows);
        QFETCH(QStringList, emitentRows);
        // TEST carries the rule spelled Magazie with a capital M; on conflict do nothing lets each
        // data row run the insert again.
        db.exec("insert into tip_doc (tip_doc, denumire_doc, intocmire, calc_nr_doc_regula) values ('TEST', 'Proba', true, 'Magazie') on conflict do nothing");
        auto* f = showNumbering();
        QVERIFY(goToType(f, from));
        QVERIFY(goToType(f, to));
        // isHidden reads the grid's own hidden flag, whether or not its tab is the current one.
        QCOMPARE(!f->cxGrid2()->isHidden(), warehouses);
        QCOMPARE(!f->cxGrid3()->isHidden(), operators);
        // the counters that are open hold the current type's rows
        if (warehouses) QCOMPARE(rowsOf(f->dsCalc_nr_doc_mag(), "magazie"), magRows);
        if (operators) QCOMPARE(rowsOf(f->dsCalc_nr_doc_emitent(), "emitent"), emitentRows);
        // Every loaded counter row, in either dataset and even in a hidden grid, must belong to
        // the target type.
        for (const fl::Dataset* ds : {&f->dsCalc_nr_doc_mag(), &f->dsCalc_nr_doc_emitent()})
            for (const QString& t : rowsOf(*ds, "tip_doc")) QCOMPARE(t, to);
        QCOMPARE(messages, QStringList());
    }

    // Posting a new rule shows its counters at once; a new counter takes the type, an operator's
    // picked one is stamped today.
    void ruleChangeAndStampedPick() {
        auto* f = showNumbering();
        QVERIFY(goToType(f, "FACT"));
        fltest::whenModal(QStringLiteral("frmCalc_nr_doc_regula"), [](NomenclatureForm* p) {
            QVERIFY(p->dataset().locate(QStringLiteral("calc_nr_doc_regula"), QStringLiteral("emitent")));
            p->okButton()->click();
        });
        // Picking emitent as FACT's rule puts the master into edit; the post must switch the
        // counter grids without a refresh.
        f->runLookup(f->cxGrid1(), "calc_nr_doc_regula");
        QVERIFY(f->dsTip_doc().isEditing());
        f->cxGrid1()->postRow();
        QCOMPARE(messages, QStringList());
        QVERIFY(!f->cxGrid3()->isHidden());
        QVERIFY(f->cxGrid2()->isHidden());
        // FACT has no operator counters yet, so the newly shown grid is empty.
        QCOMPARE(f->dsCalc_nr_doc_emitent().rowCount(), 0);
        fltest::whenModal(QStringLiteral("frmEmitenti"), [](NomenclatureForm* p) {
            QVERIFY(p->dataset().locate(QStringLiteral("emitent"), QStringLiteral("ANA")));
            p->okButton()->click();
        });
        f->runLookup(f->cxGrid3(), "emitent");
        fl::Dataset& c = f->dsCalc_nr_doc_emitent();
        // Picking an operator in the empty counter grid starts a new row rather than editing an
        // existing one.
        QCOMPARE(c.state(), fl::Dataset::State::Insert);
        QCOMPARE(c.text("tip_doc"), QStringLiteral("FACT"));
        QCOMPARE(c.text("emitent"), QStringLiteral("ANA"));
        // The pick stamps today's date on the new counter.
        QCOMPARE(c.value("data_ultimei_modif").toDate(), QDate::currentDate());
        f->cxGrid3()->postRow();
        QCOMPARE(messages, QStringList());
        // A new counter starts at zero.
        QCOMPARE(db.scalar("select nr_doc from calc_nr_doc_emitent where tip_doc = 'FACT' and emitent = 'ANA'").toInt(), 0);
        // a cancelled rule pick changes nothing
        fltest::whenModal(QStringLiteral("frmCalc_nr_doc_regula"), [](NomenclatureForm* p) { p->close(); });
        f->runLookup(f->cxGrid1(), "calc_nr_doc_regula");
        QVERIFY(!f->dsTip_doc().isEditing());
        QCOMPARE(f->dsTip_doc().text("calc_nr_doc_regula"), QStringLiteral("emitent"));
        // FACT's operator counters are removed and its rule goes back to firma for later tests.
        db.exec("delete from calc_nr_doc_emitent where tip_doc = 'FACT'; update tip_doc set calc_nr_doc_regula = 'firma' where tip_doc = 'FACT'");
    }

    void numberingMasterRefusesAdditions() {
        auto* f = showNumbering();
        const int rows = f->dsTip_doc().rowCount();
        // The master list refuses new rows like frmTip_doc does, and its key and name columns are
        // read-only.
        f->cxGrid1()->insertRow();
        QCOMPARE(messages, QStringList{kNoAdd});
        QCOMPARE(f->dsTip_doc().rowCount(), rows);
        QVERIFY(f->cxGrid1()->column("tip_doc")->readOnly);
        QVERIFY(f->cxGrid1()->column("denumire_doc")->readOnly);
    }

    // A number typed while the window was hidden, over a counter the suite moved meanwhile, is
    // refused at the next show and the server's number stays.
    void hiddenNumberingRefusesAStaleNumber() {
        // FACT is set to the firma rule, so its number lives on the master row itself.
        db.exec("update tip_doc set calc_nr_doc_regula = 'firma' where tip_doc = 'FACT'");
        auto* f = showNumbering();
        f->cxGrid1()->refresh();
        QVERIFY(goToType(f, "FACT"));
        f->dsTip_doc().edit();
        // 100 above the loaded number, a value that is kept in the pending edit while the window
        // is hidden.
        f->dsTip_doc().setValue("nr_doc", f->dsTip_doc().value("nr_doc").toInt() + 100);
        // The numbering window closes with the edit still pending, without a guard message.
        f->close();
        QVERIFY(!f->isVisible());
        drawElsewhere("FACT");
        const int drawn = db.scalar("select nr_doc from tip_doc where tip_doc = 'FACT'").toInt();
        messages.clear();
        // Showing the window again posts the pending edit; the server refuses it with one message
        // and keeps its number.
        f = showNumbering();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(db.scalar("select nr_doc from tip_doc where tip_doc = 'FACT'").toInt(), drawn);
        QVERIFY(f->dsTip_doc().isEditing());
        f->dsTip_doc().cancel();
    }

    // Lowering a counter without a new series asks first; the default answer keeps the row in edit.
    void lowerNumberAsks() {
        auto* f = showNumbering();
        f->cxGrid1()->refresh();
        QVERIFY(goToType(f, "NIR"));
        QVERIFY(!f->cxGrid2()->isHidden());
        fl::Dataset& mag = f->dsCalc_nr_doc_mag();
        QVERIFY(mag.locate(QStringLiteral("magazie"), QStringLiteral("M01")));
        const int was = mag.value("nr_doc").toInt();
        mag.edit();
        // Ten below the current number with the same series would repeat numbers already issued,
        // so the post asks first.
        mag.setValue("nr_doc", was - 10);
        f->cxGrid2()->postRow();
        QCOMPARE(messages, QStringList{QStringLiteral("Numarul nou este mai mic decat cel curent: numerele deja atribuite se vor repeta. Continuati?")});
        // With the question at its default answer, nothing is written and the row stays in edit.
        QVERIFY(mag.isEditing());
        QCOMPARE(db.scalar("select nr_doc from calc_nr_doc_mag where tip_doc = 'NIR' and magazie = 'M01'").toInt(), was);
        // with a new series the lower number is a new run
        messages.clear();
        // A new series makes the lower number the start of a new run, so the same post goes
        // through without asking.
        mag.setValue("serie_doc", "NB2");
        f->cxGrid2()->postRow();
        QCOMPARE(messages, QStringList());
        QCOMPARE(db.scalar("select nr_doc from calc_nr_doc_mag where tip_doc = 'NIR' and magazie = 'M01'").toInt(), was - 10);
    }

    void renderWindows() {
        for (const char* name : {"frmTVA", "frmTipTratareTVA", "frmTipTratareTVAsup", "frmVatexEU", "frmCol_Jurn_V",
                                 "frmcapitol_bugetar", "frmImp_taxa", "frmTip_Benef_taxe", "frmRegula_contare",
                                 "frmRegulaContareArtFurnCl", "frmTip_doc", "frmObs", "frmGrDoc", "frmTip_Garantie",
                                 "frmTip_Jurnal_C", "frmPer_Scad", "frmCalc_nr_doc_regula", "frmImp_taxa_benef_taxe"}) {
            // Each listed form must open and show.
            NomenclatureForm* f = showForm(QString::fromLatin1(name));
            QVERIFY2(f && f->isVisible(), name);
            // A short wait lets pending layout and paint events run before the window is captured.
            QTest::qWait(20);
            fltest::renderWindow(f);
            // The form is closed with nothing pending, so no guard keeps it open.
            f->close();
        }
        auto* n = showNumbering();
        // The numbering window is rendered with NIR selected, so its warehouse counter grid is
        // shown.
        QVERIFY(goToType(n, "NIR"));
        QTest::qWait(20);
        fltest::renderWindow(n);
        n->close();
    }
};

// QTEST_MAIN builds the application object and runs the private slots. Because the Q_OBJECT class
// lives in this .cpp, its moc output is included below.
QTEST_MAIN(TestVatDocumentForms)
#include "tst_vat_document_forms.moc"
