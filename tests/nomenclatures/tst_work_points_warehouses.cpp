// Work points with their COVID periods and their plain lookup; warehouses, the operators list,
// partner groups, workplaces and cost locations: driven through their grids and buttons on the
// demo database, with the workstation's clock in Bucharest.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/workpoints/TfrmEu_punct_lucru_lookup.h"
#include "partners/TfrmPartenerForma.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::goTo;
using fltest::nomenclatureForm;
using fltest::shownValues;
using fltest::whenModal;

namespace {

// The exact text the unsaved-changes guard shows when it refuses a close; the tests compare the
// collected messages against it, so a change to that text must be made here too.
const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");

// Reads a field from every row in dataset order through valueAt, so the cursor stays where it is.
// The tests can call it while a detail row is being inserted or a lookup is shown modally.
QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
}

// Builds the expected operator list straight from the table, sorted by operator code. The
// condition is pasted into the SQL as written, so callers pass literal conditions such as "not
// discontinued". A failed query yields an empty list.
QStringList sortedOperators(const QString& where) {
    QStringList out;
    QSqlQuery q(TestDatabase::instance().db());
    q.exec(QStringLiteral("select emitent from emitent where ") + where + QStringLiteral(" order by emitent"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Sets a cell of a grid's current row as a typed and committed text does.
bool setCell(fl::DataGrid* g, const QString& field, const QVariant& value, int role = Qt::EditRole) {
    // The grid may show rows in a different order from the dataset, so the dataset's current row
    // is mapped to its displayed row. The field's column is mapped to its section the same way.
    // The result is setData's answer: false when the grid refuses the value, which the time-of-day
    // cases rely on.
    fl::GridModel* m = g->model();
    const int row = m->displayRowOf(g->dataset()->currentRow());
    const int col = m->sectionOf(m->column(field));
    return m->setData(m->index(row, col), value, role);
}
// The same as setCell, on the COVID periods grid under the work points.
bool setDetailCell(NomenclatureForm* f, const QString& field, const QVariant& value) {
    return setCell(f->detailGrid(), field, value);
}

// Moves the master grid to a row as a click would; false when it stayed.
bool clickMasterRow(NomenclatureForm* f, const QString& key) { return goTo(f, QStringLiteral("eu_punct_lucru"), key); }

// Reads a point's periods straight from the table as start/end/operator, joined by ", " in start
// order. A missing end or operator is shown as an empty part. A point with no periods gives an
// empty string, because string_agg returns null. For example: "2020-03-23/2020-04-30/QUV".
QString periodsOf(const QString& point) {
    return TestDatabase::instance()
        .scalar(QStringLiteral("select string_agg(data_incep_covid::text || '/' || coalesce(data_sf_covid::text, '') || '/' || "
                               "coalesce(emitent, ''), ', ' order by data_incep_covid) from eu_punct_lucru_perioade_covid "
                               "where eu_punct_lucru = '%1'")
                    .arg(point))
        .toString();
}

} // namespace

// The slots run in declaration order against one demo database. Changes they post are not undone
// between slots, and the forms stay alive in the registry between slots. So later expectations
// depend on earlier ones. For example, closingOverAPeriodInEdit reads Magazin Cluj's periods after
// the earlier slots have been through that point.
class TestWorkPointsWarehouses : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    // Collects the text of each message the program raises, in order. It is cleared before every
    // slot, so each slot sees only its own messages.
    QStringList m_messages;

    // Fetches the work points form and then shows it. Each slot starts from the same visible
    // window, whatever the previous slot closed or hid.
    NomenclatureForm* workPoints() {
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmEu_punct_lucru"));
        fl::FormRegistry::show(QStringLiteral("frmEu_punct_lucru"));
        return f;
    }

private slots:
    // The sink goes in first, so any message raised while the session starts or the forms register
    // lands in the list instead of a message box.
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        fl::registerAllForms();
    }
    // Clears the messages, so that an assertion on an empty list only looks at the current slot.
    void init() { m_messages.clear(); }
    // A modal handler that a failed slot never triggered is forgotten, so it cannot answer a
    // window in the next slot. Then every dataset of every form created so far is cancelled and
    // the form is hidden. A half-typed row therefore does not reach the next slot, or the database
    // on a later post.
    void cleanup() {
        fltest::forgetPendingModals();
        for (const QString& n : fl::FormRegistry::registeredNames())
            if (fl::Form* f = fl::FormRegistry::existing(n)) {
                for (fl::Dataset* ds : f->findChildren<fl::Dataset*>()) ds->cancel();
                f->hide();
            }
    }
    // Destroys every registered form once the whole case has run.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- work points ----------------------------------------------------------------------------

    void covidPeriodsFollowTheWorkPoint() {
        // The form's title and the detail names are checked as the grid code expects to find them,
        // before any row is moved.
        NomenclatureForm* f = workPoints();
        QCOMPARE(f->windowTitle(), QStringLiteral("frmEuPunctLucru"));
        // The point is inactive, so the master grid's filter hides it.
        // processingPointFromTheLookup shows that the plain lookup still lists it.
        QVERIFY(!shownValues(f, "eu_punct_lucru").contains("Punct Constanta"));  // inactive, hidden
        fl::Dataset* d = f->detailDataset();
        QCOMPARE(d->objectName(), QStringLiteral("dsEu_punct_lucru_perioade_covid"));
        QCOMPARE(f->detailGrid()->objectName(), QStringLiteral("cxGrid2"));
        // The link column is filled from the master, so the periods grid has no column for it.
        QVERIFY(!f->detailGrid()->column(QStringLiteral("eu_punct_lucru")));
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));
        // The detail follows the master row: Magazin Cluj has two periods, read in start order.
        QCOMPARE(column(*d, "data_incep_covid"), (QStringList{"2020-03-23", "2020-11-09"}));
        QVERIFY(clickMasterRow(f, "Sediu Bucuresti"));
        QCOMPARE(column(*d, "emitent"), QStringList{"QUV"});
        QVERIFY(clickMasterRow(f, "Depozit Ploiesti"));
        // A point with no periods leaves the detail empty rather than showing the previous point's
        // rows.
        QCOMPARE(d->rowCount(), 0);
        QVERIFY(f->exportPair());
        fltest::renderWindow(f);
        // The work point types list is shown sorted by name, opened from the registry while the
        // work points stay open.
        fl::Form* types = fl::FormRegistry::show(QStringLiteral("frmTip_punct_lucru"));
        QCOMPARE(shownValues(nomenclatureForm("frmTip_punct_lucru"), "tip_punct_lucru"),
                 (QStringList{"Birou", "Depozit", "Magazin", "Sediu"}));
        fltest::renderWindow(types);
        types->close();
        // The whole walk, including rendering and closing the types window, must raise no message.
        QVERIFY(m_messages.isEmpty());
    }

    // A new period starts with its work point and the operator; moving the master posts a typed
    // one and drops one nobody touched.
    void newPeriodTakesPointAndOperator() {
        // The new period is taken on a point that has none, so periodsOf can show whether it was
        // written.
        NomenclatureForm* f = workPoints();
        fl::Dataset* d = f->detailDataset();
        QVERIFY(clickMasterRow(f, "Depozit Ploiesti"));
        // Inserting in the detail fills the work point from the master row and the operator column
        // with "QUV".
        f->detailGrid()->insertRow();
        QCOMPARE(d->state(), fl::Dataset::State::Insert);
        QCOMPARE(d->text("eu_punct_lucru"), QStringLiteral("Depozit Ploiesti"));
        QCOMPARE(d->text("emitent"), QStringLiteral("QUV"));
        // Those filled-in values do not count as a change, which is why the next move drops the
        // row instead of posting it.
        QVERIFY(!d->isModified());
        fltest::renderWindow(f);
        QVERIFY(clickMasterRow(f, "Sediu Bucuresti"));  // untouched: dropped
        QVERIFY(m_messages.isEmpty());
        // An empty string means the dropped row never reached the database.
        QCOMPARE(periodsOf("Depozit Ploiesti"), QString());
        QVERIFY(clickMasterRow(f, "Depozit Ploiesti"));
        f->detailGrid()->insertRow();
        // Dates are typed day first (dd.MM.yyyy) and are read back by periodsOf as ISO text, e.g.
        // "01.04.2020" becomes 2020-04-01.
        QVERIFY(setDetailCell(f, "data_incep_covid", "01.04.2020"));
        QVERIFY(setDetailCell(f, "data_sf_covid", "15.05.2020"));
        // The typed row is posted by the move itself; no explicit post is made.
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));  // typed: posted
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        QCOMPARE(periodsOf("Depozit Ploiesti"), QStringLiteral("2020-04-01/2020-05-15/QUV"));
        // The detail now shows the new master's rows, Magazin Cluj's two periods, not the posted
        // one.
        QCOMPARE(d->rowCount(), 2);
    }

    // A period the server refuses keeps the master where it is, with the server's message.
    void refusedPeriodKeepsTheMaster() {
        // The check constraint is added at run time, so that the server, not the program, refuses
        // an end before the start.
        db.exec("alter table eu_punct_lucru_perioade_covid add constraint perioada_ordonata "
                "check (data_sf_covid >= data_incep_covid)");
        NomenclatureForm* f = workPoints();
        fl::Dataset* d = f->detailDataset();
        QVERIFY(clickMasterRow(f, "Sediu Bucuresti"));
        f->detailGrid()->insertRow();
        QVERIFY(setDetailCell(f, "data_incep_covid", "10.01.2021"));
        QVERIFY(setDetailCell(f, "data_sf_covid", "05.01.2021"));
        // The move fails because posting the period fails, and clickMasterRow reports that the
        // master stayed put.
        QVERIFY(!clickMasterRow(f, "Magazin Cluj"));
        // Lets the event loop run briefly, so that a message raised after the refused move is
        // counted as well.
        QTest::qWait(10);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains("perioada_ordonata"), qPrintable(m_messages.first()));
        // The message names the constraint but leaves out the server's detail line that quotes the
        // failing row.
        QVERIFY(!m_messages.first().contains("Failing row"));
        // The master stays on the same point, and the refused period stays in insert, linked to
        // it, ready to be corrected.
        QCOMPARE(f->dataset().text("eu_punct_lucru"), QStringLiteral("Sediu Bucuresti"));
        QCOMPARE(d->state(), fl::Dataset::State::Insert);
        QCOMPARE(d->text("eu_punct_lucru"), QStringLiteral("Sediu Bucuresti"));
        // corrected, it goes in with the next move
        QVERIFY(setDetailCell(f, "data_sf_covid", "31.01.2021"));
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));
        // The point's earlier period is listed first, because periodsOf orders by start date.
        QCOMPARE(periodsOf("Sediu Bucuresti"), QStringLiteral("2020-03-23/2020-04-30/QUV, 2021-01-10/2021-01-31/QUV"));
        // Drops the constraint again, so later slots can write periods without it.
        db.exec("alter table eu_punct_lucru_perioade_covid drop constraint perioada_ordonata");
    }

    // A renamed work point keeps its periods, in the database and in the grid.
    void renamedPointKeepsItsPeriods() {
        // Renaming the master key must carry its periods along, both in the table and in the
        // detail grid.
        NomenclatureForm* f = workPoints();
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));
        // The periods are captured before the rename and compared whole after it, so nothing else
        // about them may change.
        const QString before = periodsOf("Magazin Cluj");
        QVERIFY(!before.isEmpty());
        // The key is typed into the master grid's own cell and then posted explicitly.
        QVERIFY(setCell(f->grid(), QStringLiteral("eu_punct_lucru"), QStringLiteral("Magazin Cluj Centru")));
        f->grid()->postRow();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        QCOMPARE(periodsOf("Magazin Cluj Centru"), before);
        // The detail still shows the two periods, now linked under the new name.
        QCOMPARE(f->detailDataset()->rowCount(), 2);
        QCOMPARE(f->detailDataset()->text("eu_punct_lucru"), QStringLiteral("Magazin Cluj Centru"));
        // Renaming back restores the key that the later slots look for.
        QVERIFY(setCell(f->grid(), QStringLiteral("eu_punct_lucru"), QStringLiteral("Magazin Cluj")));
        f->grid()->postRow();
        QCOMPARE(periodsOf("Magazin Cluj"), before);
    }

    // Closing with a period in edit is allowed (the work point's guard looks at the work point
    // only); the period is in the database by the next showing. A work point in edit keeps the
    // window open.
    void closingOverAPeriodInEdit() {
        // A period is put in edit, with the master untouched, to see which of the two the close
        // guard looks at.
        NomenclatureForm* f = workPoints();
        fl::Dataset* d = f->detailDataset();
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));
        // Finds the second period by its start date; the cell edit below goes to the current
        // detail row.
        QVERIFY(d->locate("data_incep_covid", QDate(2020, 11, 9)));
        QVERIFY(setDetailCell(f, "data_sf_covid", "30.11.2020"));
        QCOMPARE(d->state(), fl::Dataset::State::Edit);
        // The first refusal over all guards is the guard text while the period is in edit. The
        // work points window's own close guard still lets it close, as the next lines show.
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), kGuardA);  // the end of the run asks both grids
        f->close();
        QVERIFY(!f->isVisible());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        // Showing the window again finds the period's new end already in the table. The first
        // period and the operator of the second are as stored.
        f->showNonModal();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(periodsOf("Magazin Cluj"), QStringLiteral("2020-03-23/2020-05-14/QUV, 2020-11-09/2020-11-30/ANA"));
        // After the reshow the detail is no longer in edit.
        QVERIFY(!d->isEditing());

        // An edit on the master row is what the guard looks at: the close is refused with its text
        // and the window stays open.
        QVERIFY(setCell(f->grid(), QStringLiteral("adresa_punct_lucru"), QStringLiteral("Str. Memorandumului nr. 10")));
        f->close();
        QCOMPARE(m_messages, QStringList{kGuardA});
        QVERIFY(f->isVisible());
        // Cancelling the master edit is enough to let the same close through.
        f->dataset().cancel();
        f->close();
        QVERIFY(!f->isVisible());
    }

    // The processing point comes from the plain lookup, inactive points included.
    void processingPointFromTheLookup() {
        // The lookup fills eu_punct_lucru_procesare on the current master row, Depozit Ploiesti.
        NomenclatureForm* f = workPoints();
        QVERIFY(clickMasterRow(f, "Depozit Ploiesti"));
        QStringList listed, hints;
        QString translation;
        // The handler runs when the lookup window is shown modally. It reads the listed points and
        // the navigator hints, picks the inactive point and confirms. The outer variables are
        // filled by the time runLookup returns.
        whenModal(QStringLiteral("frmEu_punct_lucru_lookup"), [&](NomenclatureForm*) {
            // The lookup is fetched by its own type from the registry, to reach its navigator and
            // OK button.
            auto* l = fl::FormRegistry::instance<fl::nom::TfrmEu_punct_lucru_lookup>(QStringLiteral("frmEu_punct_lucru_lookup"));
            listed = column(l->dataset(), "eu_punct_lucru");
            // Walks the navigator's buttons by index from 0 to ButtonCount-1, collecting the
            // tooltip of each in button order.
            for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b)
                hints << l->navigator()->button(fl::DbNavigator::Button(b))->toolTip();
            fltest::renderWindow(l);
            QVERIFY(l->dataset().locate("eu_punct_lucru", "Punct Constanta"));
            l->okButton()->click();
        });
        // Blocks until the modal lookup closes, so the assertions below see what the handler
        // recorded.
        f->runLookup(QStringLiteral("eu_punct_lucru_procesare"));
        QVERIFY(listed.contains("Punct Constanta"));
        // The lookup lists as many points as the table holds, so no filter on inactive points
        // applies to it.
        QCOMPARE(listed.size(), db.scalar("select count(*) from eu_punct_lucru").toInt());
        QCOMPARE(hints, (QStringList{"Prima inregistrare", "Inregistrarea anterioara", "Inregistrarea urmatoare",
                                     "Ultima inregistrare", "Adaugare", "Stergere", "Modificare", "Salvare", "Anulare",
                                     "Refresh"}));
        // Picking leaves the master row in edit with the value copied. Nothing reaches the table
        // until postRow.
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(f->dataset().text("eu_punct_lucru_procesare"), QStringLiteral("Punct Constanta"));
        f->grid()->postRow();
        QCOMPARE(db.scalar("select eu_punct_lucru_procesare from eu_punct_lucru where eu_punct_lucru = 'Depozit Ploiesti'")
                     .toString(),
                 QStringLiteral("Punct Constanta"));
        // "Cancel" copies nothing
        whenModal(QStringLiteral("frmEu_punct_lucru_lookup"), [](NomenclatureForm*) {
            // The handler moves the lookup to another point and then cancels.
            auto* l = fl::FormRegistry::instance<fl::nom::TfrmEu_punct_lucru_lookup>(QStringLiteral("frmEu_punct_lucru_lookup"));
            QVERIFY(l->dataset().locate("eu_punct_lucru", "Magazin Cluj"));
            l->cancelButton()->click();
        });
        f->runLookup(QStringLiteral("eu_punct_lucru_procesare"));
        // A cancelled lookup neither starts an edit nor changes the copied value.
        QVERIFY(!f->dataset().isEditing());
        QCOMPARE(f->dataset().text("eu_punct_lucru_procesare"), QStringLiteral("Punct Constanta"));
    }

    // The price-change hour takes a time of day; anything else is refused naming the column.
    void timeOfDayCell_data() {
        // Each row gives a text typed into the price-change hour and the value expected in the
        // table afterwards. "!" marks a text that must be refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // "!" refused
        QTest::newRow("h:mm") << "8:30" << "08:30:00";
        QTest::newRow("hh:mm:ss") << "21:05:40" << "21:05:40";
        // Blanks around the time are dropped before it is read.
        QTest::newRow("blanks around") << " 06:00 " << "06:00:00";
        // An empty cell clears the column. It is read back through coalesce as an empty string.
        QTest::newRow("cleared") << "" << "";
        // Hour 24 and minute 60 are out of range, even though some time parsers accept 24:00.
        QTest::newRow("hour 24") << "24:00" << "!";
        QTest::newRow("minute 60") << "12:60" << "!";
        // A dot separator, a bare hour, an interval and fractional seconds are all refused: only
        // hh:mm or hh:mm:ss is taken.
        QTest::newRow("a dot") << "8.30" << "!";
        QTest::newRow("hours only") << "8" << "!";
        QTest::newRow("a duration") << "1 day" << "!";
        QTest::newRow("fractions") << "08:30:00.5" << "!";
    }
    void timeOfDayCell() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        NomenclatureForm* f = workPoints();
        QVERIFY(clickMasterRow(f, "Magazin Cluj"));
        // The refusal is seen in setData's result; the message comes through the sink.
        const bool taken = setCell(f->grid(), QStringLiteral("ora_modificare_pret_punct_lucru"), typed);
        if (stored == QLatin1String("!")) {
            QVERIFY(!taken);
            // The message names the column by its display name and quotes the text exactly as
            // typed, blanks included.
            QCOMPARE(m_messages, QStringList{QStringLiteral("Coloana OraModificarePretPunctLucru: ora \"%1\" nu este "
                                                            "corecta; tastati hh:mm sau hh:mm:ss.")
                                                 .arg(typed)});
            // A refused text starts no edit and leaves the cell at 07:30:00, the value each
            // accepted row puts back at its end.
            QVERIFY(!f->dataset().isEditing());
            QCOMPARE(f->dataset().text("ora_modificare_pret_punct_lucru"), QStringLiteral("07:30:00"));
            return;
        }
        QVERIFY(taken);
        // An accepted text is posted explicitly and compared as PostgreSQL prints a time, e.g.
        // "8:30" becomes "08:30:00".
        f->grid()->postRow();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        QCOMPARE(db.scalar("select coalesce(ora_modificare_pret_punct_lucru::text, '') from eu_punct_lucru "
                           "where eu_punct_lucru = 'Magazin Cluj'")
                     .toString(),
                 stored);
        QCOMPARE(f->dataset().text("ora_modificare_pret_punct_lucru"), stored);
        // Puts the hour back directly in the table and refreshes the grid, so that every data row
        // starts from 07:30:00.
        db.exec("update eu_punct_lucru set ora_modificare_pret_punct_lucru = '07:30' where eu_punct_lucru = 'Magazin Cluj'");
        f->grid()->refresh();
    }

    // Either button of an account pair, and the bank pair, fill both columns.
    void pairLookupsFillBothColumns_data() {
        // Each row names the window and the button pressed there, the list that answers, and the
        // four columns that copy: the caller's copy[0] gets the picker's copy[1], and the caller's
        // copy[2] gets the picker's copy[3].
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("copy");  // caller, picker, caller, picker
        // Either button of a pair fills both columns of that pair, from the same two columns of
        // the accounts list.
        const QStringList settle{"conts_decontari", "conts", "conta_decontari", "conta"};
        const QStringList stock{"conts_gest", "conts", "conta_gest", "conta"};
        QTest::newRow("work point, ContsDecontari") << "frmEu_punct_lucru" << "conts_decontari" << "frmConta" << settle;
        QTest::newRow("work point, ContaDecontari") << "frmEu_punct_lucru" << "conta_decontari" << "frmConta" << settle;
        // The bank button copies the bank and its account from the banks list.
        QTest::newRow("work point, bank") << "frmEu_punct_lucru" << "banca_pl" << "frmEu_Banca"
                                          << QStringList{"banca_pl", "banca", "cont_banca_pl", "cont_banca"};
        QTest::newRow("location, ContsGest") << "frmLoc" << "conts_gest" << "frmConta" << stock;
        QTest::newRow("location, ContaGest") << "frmLoc" << "conta_gest" << "frmConta" << stock;
        // The parent-locations window takes its stock accounts the same way as the locations
        // window.
        QTest::newRow("parent location, ContsGest") << "frmLoc_sup" << "conts_gest" << "frmConta" << stock;
        QTest::newRow("parent location, ContaGest") << "frmLoc_sup" << "conta_gest" << "frmConta" << stock;
    }
    void pairLookupsFillBothColumns() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, picker);
        QFETCH(QStringList, copy);
        // The window is fetched and then shown on its first row, which must exist for the lookup
        // to have a row to fill.
        NomenclatureForm* f = nomenclatureForm(window);
        fl::FormRegistry::show(window);
        QVERIFY(f->dataset().rowCount() > 0);
        QVariantList picked;
        // A zero-delay timer fires once the modal picker runs its own event loop inside runLookup.
        // It checks that the expected list is the one shown modally, records the two source values
        // of the picked row and confirms.
        QTimer::singleShot(0, this, [&] {
            fl::Form* p = fl::FormRegistry::existing(picker);
            QVERIFY(p && p->isShownModally());
            const fl::PickedRow row = p->pickedRow();
            picked = {row.value(copy[1]), row.value(copy[3])};
            p->pickOk();
        });
        f->runLookup(button);
        // Both caller columns equal the picked values and the row is left in edit.
        QVERIFY(f->dataset().isEditing());
        QCOMPARE(f->dataset().value(copy[0]), picked.value(0));
        QCOMPARE(f->dataset().value(copy[2]), picked.value(1));
        // The edit is cancelled, so none of these rows writes anything to the table.
        f->dataset().cancel();
    }

    // ---- warehouses, operators, groups, locations -----------------------------------------------

    void lookupsCopyThePickedKey_data() {
        // Each row names the window and the row to change (keyField = key), the column filled, the
        // list that answers, and the key column and value picked there.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("pickerKey");
        QTest::addColumn<QString>("value");
        QTest::newRow("warehouse work point") << "frmMagazie" << "magazie" << "M04" << "eu_punct_lucru" << "frmEu_punct_lucru"
                                              << "eu_punct_lucru" << "Magazin Cluj";
        QTest::newRow("warehouse type") << "frmMagazie" << "magazie" << "M04" << "tip_mag" << "frmTip_mag" << "tip_mag"
                                        << "Consignatie";
        QTest::newRow("warehouse locality") << "frmMagazie" << "magazie" << "M04" << "localit" << "frmLocalitate" << "localit"
                                            << "Ploiesti";
        // The lock operator is picked from the operators list like any other key.
        QTest::newRow("lock operator") << "frmMagazie" << "magazie" << "M04" << "operator_blocare" << "frmEmitenti"
                                       << "emitent" << "ANA";
        QTest::newRow("parent group") << "frmGr_Partener" << "gr_partener" << "DIVERSE" << "gr_partener_sup"
                                      << "frmGr_partener_sup" << "gr_partener" << "CLIENTI";
        QTest::newRow("workplace point")
            << "frmLocm" << "cod_locm" << "LM02" << "eu_punct_lucru" << "frmEu_punct_lucru" << "eu_punct_lucru" << "Depozit Ploiesti";
        QTest::newRow("location point") << "frmLoc" << "loc" << "Rampa Ploiesti" << "eu_punct_lucru" << "frmEu_punct_lucru"
                                        << "eu_punct_lucru" << "Sediu Bucuresti";
        QTest::newRow("parent location") << "frmLoc" << "loc" << "Administrativ" << "loc_sup" << "frmLoc_sup" << "loc"
                                         << "Depozit Ploiesti";
    }
    void lookupsCopyThePickedKey() {
        QFETCH(QString, window);
        QFETCH(QString, keyField);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, picker);
        QFETCH(QString, pickerKey);
        QFETCH(QString, value);
        NomenclatureForm* f = nomenclatureForm(window);
        fl::FormRegistry::show(window);
        // The active filter is switched off, so goTo can reach an inactive row too. It is switched
        // back on before the window closes.
        f->grid()->filter().setActive(false);  // the row to change may be an inactive one
        QVERIFY(goTo(f, keyField, key));
        // The handler shows the picker, moves to the wanted value and confirms.
        whenModal(picker, [&](NomenclatureForm* p) {
            fltest::renderWindow(p);
            QVERIFY(p->dataset().locate(pickerKey, value));
            p->okButton()->click();
        });
        f->runLookup(field);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        // The picked value is in the dataset at once, and in the table after the post.
        QCOMPARE(f->dataset().text(field), value);
        f->grid()->postRow();
        // The table is taken from the form's descriptor, so one query serves every window in the
        // rows.
        QCOMPARE(db.scalar(QStringLiteral("select %1 from %2 where %3 = '%4'").arg(field, f->descriptor().table, keyField, key))
                     .toString(),
                 value);
        // The filter is turned back on before closing, because the same form object serves the
        // next data row.
        f->grid()->filter().setActive(true);
        f->close();
    }

    // Read-only, no secrets in the dataset, sorted by operator, only active ones, fitted columns.
    void operatorsList() {
        // Opening from the menu returns the name of the window it opened.
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Emitent"), nullptr), QStringLiteral("frmEmitenti"));
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmEmitenti"));
        QVERIFY(f->isVisible());
        // The password columns are absent from the dataset itself, not merely hidden. The
        // commission-agent flag is present, since the partner pick needs it.
        QVERIFY(!f->dataset().hasField("operator_parola"));
        QVERIFY(!f->dataset().hasField("em_outgoing_email_psw"));
        QVERIFY(f->dataset().hasField("este_comisionar"));
        // The list shows the active operators only, sorted by code, the same as a direct query of
        // the table.
        QCOMPARE(shownValues(f, "emitent"), sortedOperators("not discontinued"));
        // Both edit and append throw, so the list is read-only at the dataset, not just in the
        // grid.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, f->dataset().edit());
        QVERIFY_THROWS_EXCEPTION(fl::DbError, f->dataset().append());
        // Every visible column has a positive width after fitting.
        for (fl::GridColumn* c : f->grid()->model()->columns())
            if (c->visible) QVERIFY2(c->width > 0, qPrintable(c->field()));
        fltest::renderWindow(f);
        f->close();
        QVERIFY(m_messages.isEmpty());
    }

    // The partner form's sales agent comes from the commission agents alone; the operators list
    // has its own SQL back afterwards, sorted, and never loads the two secrets.
    void commissionAgentPick() {
        // The partner window is fetched by its own type and a partner is opened on it, without
        // showing it.
        auto* partner = fl::FormRegistry::instance<fl::partners::TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
        partner->data().openPartner(QStringLiteral("AGROMEC DOBROGEA SA"));
        NomenclatureForm* e = nomenclatureForm(QStringLiteral("frmEmitenti"));
        // The operators list's own SQL is kept, to check that it comes back after the pick changes
        // it.
        const QStringList own = e->dataset().sqlLines();
        QStringList listed;
        bool secrets = true;
        // The handler records the shown codes and whether either password column is loaded, then
        // picks an agent.
        whenModal(QStringLiteral("frmEmitenti"), [&](NomenclatureForm* p) {
            listed = shownValues(p, "emitent");
            secrets = p->dataset().hasField("operator_parola") || p->dataset().hasField("em_outgoing_email_psw");
            QVERIFY(p->dataset().locate("emitent", "VLAD"));
            p->okButton()->click();
        });
        // The pick opens the operators list modally, limited to commission agents.
        partner->pickFor(QStringLiteral("comisionar_default"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        // The agents are shown in the server's order, so the list is sorted before it is compared.
        listed.sort();  // the agents come in the server's order
        QCOMPARE(listed, sortedOperators("este_comisionar and not discontinued"));
        QVERIFY(!secrets);
        fl::Dataset& p = partner->dsPartener();
        QVERIFY(p.isEditing());
        // The picked code is copied into the partner's dataset, left in edit; it is cancelled
        // below, so nothing is written.
        QCOMPARE(p.text("comisionar_default"), QStringLiteral("VLAD"));
        p.cancel();
        // After the pick the list's SQL is its own again.
        QCOMPARE(e->dataset().sqlLines(), own);
        // from the menu: every operator, sorted again
        fl::MenuDispatch::open(QStringLiteral("Emitent"), nullptr);
        QCOMPARE(shownValues(e, "emitent"), sortedOperators("not discontinued"));
        QVERIFY(!e->dataset().hasField("operator_parola"));
        e->close();
        // a pick closed without a choice gives the list back too
        whenModal(QStringLiteral("frmEmitenti"), [](NomenclatureForm* p) { p->close(); });
        partner->pickFor(QStringLiteral("comisionar_default"));
        QVERIFY(!p.isEditing());
        QCOMPARE(e->dataset().sqlLines(), own);
    }

    // A storekeeper need not be a commission agent.
    void storekeeperPickCopiesANonAgent() {
        // The form is fetched before the menu opens it; the same object is what the menu shows.
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmMagazie"));
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Magazii"), nullptr), QStringLiteral("frmMagazie"));
        QVERIFY(goTo(f, "magazie", "M02"));
        QStringList listed;
        whenModal(QStringLiteral("frmEmitenti"), [&](NomenclatureForm* p) {
            listed = shownValues(p, "emitent");
            QVERIFY(p->dataset().locate("emitent", "ELENA"));
            p->okButton()->click();
        });
        f->runLookup(QStringLiteral("gestionar"));
        // The storekeeper list is not limited to agents: every active operator is offered.
        QCOMPARE(listed, sortedOperators("not discontinued"));
        QCOMPARE(f->dataset().text("gestionar"), QStringLiteral("ELENA"));
        // Posting writes the picked code to the warehouse row.
        f->grid()->postRow();
        QCOMPARE(db.scalar("select gestionar from magazie where magazie = 'M02'").toString(), QStringLiteral("ELENA"));
        fltest::renderWindow(f);
        f->close();
    }

    // The reservation flag must be set before a new warehouse is written.
    void warehouseReservationFlagIsRequired() {
        // A new warehouse is typed with its key and name but without the reservation flag.
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmMagazie"));
        fl::MenuDispatch::open(QStringLiteral("Magazii"), nullptr);
        const int before = db.scalar("select count(*) from magazie").toInt();
        f->grid()->insertRow();
        QVERIFY(setCell(f->grid(), QStringLiteral("magazie"), QStringLiteral("M05")));
        QVERIFY(setCell(f->grid(), QStringLiteral("den_magazie"), QStringLiteral("Depozit Brasov")));
        // The post is refused with the required-field message. The row stays in insert and the
        // table count stays the same.
        f->grid()->postRow();
        QCOMPARE(m_messages, QStringList{"Completati campul obligatoriu \"MagazieRezervare\"."});
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        QCOMPARE(db.scalar("select count(*) from magazie").toInt(), before);
        // Setting the check state to unchecked fills the flag with false, which counts as a value;
        // an unset flag stays null.
        QVERIFY(setCell(f->grid(), QStringLiteral("da_nu_magazie_rezervare"), Qt::Unchecked, Qt::CheckStateRole));
        f->grid()->postRow();
        // The second post raises no new message and stores the flag as false.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(db.scalar("select da_nu_magazie_rezervare from magazie where magazie = 'M05'").toBool(), false);
        f->close();
    }

    // A date-time typed in the grid is stored as typed, whatever the connection's TimeZone.
    void warehouseActionTimeStoredAsTyped() {
        // The connection's TimeZone is set to UTC while the workstation clock is Bucharest's. Any
        // conversion on the way would shift the hour: 18:55 in Bucharest in July is 15:55 UTC.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set TimeZone = 'UTC'"), {});
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmMagazie"));
        fl::MenuDispatch::open(QStringLiteral("Magazii"), nullptr);
        QVERIFY(goTo(f, "magazie", "M03"));
        QVERIFY(setCell(f->grid(), QStringLiteral("data_actiune"), QStringLiteral("15.07.2026 18:55:00")));
        f->grid()->postRow();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        // The stored text is the typed date-time with no shift.
        QCOMPARE(db.scalar("select data_actiune::text from magazie where magazie = 'M03'").toString(),
                 QStringLiteral("2026-07-15 18:55:00"));
        // After a refresh, the value read back shows the same clock time, so reading does not
        // shift it either.
        f->grid()->refresh();
        QCOMPARE(f->dataset().value("data_actiune").toDateTime().toString("dd.MM.yyyy hh:mm:ss"),
                 QStringLiteral("15.07.2026 18:55:00"));
        // Puts the connection's TimeZone back to its default for the slots after this one.
        fl::runSql(fl::dmQuv->pgConn, QStringLiteral("set TimeZone to default"), {});
        f->close();
    }

    // Closing over a typed change is refused with text A; an edit that changed nothing is no change.
    void partnerGroupsCloseGuard() {
        // The guard is tried first over a typed change, then over an edit that changes nothing.
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmGr_Partener"));
        fl::FormRegistry::show(QStringLiteral("frmGr_Partener"));
        QVERIFY(goTo(f, "gr_partener", "CLIENTI HORECA"));
        // A typed name puts the row in edit, so the close is refused with the guard text and the
        // window stays open.
        QVERIFY(setCell(f->grid(), QStringLiteral("gr_partener_den"), QStringLiteral("Hoteluri si restaurante")));
        fltest::renderWindow(f);
        f->close();
        QCOMPARE(m_messages, QStringList{kGuardA});
        QVERIFY(f->isVisible());
        // Posting and then entering edit without typing anything lets the close through, with no
        // second message.
        f->grid()->postRow();
        f->dataset().edit();
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_messages.size(), 1);
        // The posted name is in the table.
        QCOMPARE(db.scalar("select gr_partener_den from gr_partener where gr_partener = 'CLIENTI HORECA'").toString(),
                 QStringLiteral("Hoteluri si restaurante"));
    }

    // The internal orders list comes with later work: the pick says so and changes nothing.
    void locationInternalOrderNotYetAvailable() {
        // Once the internal orders list is registered, this slot no longer applies and is skipped.
        if (fl::FormRegistry::isRegistered(QStringLiteral("frmCom_int"))) QSKIP("the internal orders list is built");
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmLoc"));
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Loc Postcalcul"), nullptr), QStringLiteral("frmLoc"));
        QVERIFY(goTo(f, "loc", "Administrativ"));
        // The lookup reports that the list is missing, starts no edit and changes nothing.
        f->runLookup(QStringLiteral("com_int"));
        QCOMPARE(m_messages, QStringList{"Lista frmCom_int nu este disponibila."});
        QVERIFY(!f->dataset().isEditing());
        fltest::renderWindow(f);
        f->close();
    }
};

// A main of its own instead of QTEST_MAIN, because the time zone must be set before the
// application object is built.
int main(int argc, char** argv) {
    // the workstation's clock is Bucharest's; set before Qt reads it
    qputenv("TZ", "Europe/Bucharest");
    // tzset makes the C library apply the new TZ at once.
    tzset();
    // QTEST_SET_MAIN_SOURCE_PATH below lets QFINDTESTDATA look for files beside this source.
    QApplication app(argc, argv);
    TestWorkPointsWarehouses t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_work_points_warehouses.moc"
