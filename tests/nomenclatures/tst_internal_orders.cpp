// Internal orders on the demo database: the search of the orders list and of the parent-order
// picker, new orders, the picks other windows make from the list, the destination correction with
// its per-connection work table, and the booking to-do lists with their operation types.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/WebLinks.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/orders/InternalOrderMembers.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/FakePicker.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::goTo;
using fltest::nomenclatureForm;
using fltest::shownValues;
using fltest::whenModal;

namespace {

// Runs a scalar query on the shared test database and gives its result as text; a NULL result,
// such as string_agg over no rows, comes back as an empty string.
QString text(const QString& sql) { return TestDatabase::instance().scalar(sql).toString(); }
// Same query path read as an integer; it serves both for count(*) and for reading a single numeric
// column, as in the operation-type checks.
int count(const QString& sql) { return TestDatabase::instance().scalar(sql).toInt(); }

// Collects one field of every row of the dataset, not only the rows the grid shows, sorted so
// comparisons do not hang on the query's order; a closed dataset gives an empty list, so a failed
// or never-run search reads as no rows.
QStringList rowsOf(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    if (!ds.isOpen()) return out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    out.sort();
    return out;
}

// Takes the list by value, sorts the copy and returns it; used on shownValues, whose order follows
// the grid.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// Finds a push button by its visible caption, returning the first match in findChildren order, or
// null when no button carries that text.
QPushButton* button(QWidget* w, const QString& caption) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

} // namespace

// Every case runs against the one shared TestDatabase, so the orders inserted in initTestCase are
// there for all cases, and the cases' own writes and schema changes reach the database itself.
class TstInternalOrders : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    // Texts that reach the message sink, with the message kind dropped; cleared before each case.
    QStringList m_messages;
    // Addresses handed to the web page opener in place of a browser; cleared before each case.
    QList<QUrl> m_opened;

    // Shows the orders list through the test helper and returns the window, which later calls find
    // again in the form registry.
    NomenclatureForm* orders() { return fltest::showForm(QStringLiteral("frmCom_int")); }

    // The search as the operator runs it: column, position, text and period, then "Cauta".
    void search(NomenclatureForm* f, const QString& column, const QString& position, const QString& what, bool openOnly) {
        // cxComboBox2 picks the column searched, by column name.
        f->findChild<QComboBox*>(QStringLiteral("cxComboBox2"))->setCurrentText(column);
        // cxComboBox3 picks where the text must occur: "Inceput", "Sfarsit" or "Mijloc", which the
        // data rows use as start, end and anywhere in the value.
        f->findChild<QComboBox*>(QStringLiteral("cxComboBox3"))->setCurrentText(position);
        // cxTextEdit2 holds the searched text itself.
        f->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(what);
        // Item1 of the radio group limits the search to open orders and Item0 takes every order,
        // retired ones included.
        auto* radio = f->findChild<QRadioButton*>(openOnly ? QStringLiteral("cxRadioGroup1Item1") : QStringLiteral("cxRadioGroup1Item0"));
        // When the wanted item is already checked the "Cauta" button (cxButton2) is pressed
        // instead, so a search runs in both cases.
        if (radio->isChecked())
            f->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        else
            radio->click();  // any click of the group searches
    }

private slots:
    // One session for the whole run; each case adjusts only the fields it needs through
    // changeSession.
    void initTestCase() {
        // The operator name given here is what later shows as the issuer of new orders and in the
        // to-do list's agent label.
        fltest::startSession(QStringLiteral("QUV"));
        // Only the text is kept, so the checks compare message texts exactly.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        // Links are recorded instead of opened, so the help links can be checked without a
        // browser.
        fl::setWebPageOpener([this](const QUrl& u) { m_opened << u; });
        // Registers every window by name, which FormRegistry::show, existing and the pickers rely
        // on.
        fl::registerAllForms();
        // The partner picker becomes a FakePicker that answers with this name, as orderLookups
        // reads back.
        fltest::registerFakePartners(QStringLiteral("GRANDIS LOGISTIC SRL"));
        // orders whose codes and names hold what a search must take literally or as a wildcard
        db.exec(QStringLiteral(
            "insert into com_int (com_int, den_comanda, data_sf, discontinued) values "
            "('ZT-Ab1', 'DISTRIBUȚIE ȘTEFĂNEȘTI', null, false), "
            "('ZT-cAB', 'Tur O''Brien', date '2025-03-31', false), "
            "('ZT-x%y', 'Reducere 50% mare', date '2025-03-30', false), "
            "('ZT-x_y', 'Linia_unu', date '2020-01-01', true), "
            "(E'ZT-C\\\\1', E'Cale C\\\\1', null, false), "
            "('ZT-C11', 'Cale C11', date '2025-04-01', false)"));
    }
    // Clears what the sinks gathered in the previous case.
    void init() {
        m_messages.clear();
        m_opened.clear();
        // no filter box text left by an earlier case
        if (auto* orders = qobject_cast<NomenclatureForm*>(fl::FormRegistry::existing(QStringLiteral("frmCom_int"))))
            orders->filterEdit()->clear();
        // Every case starts with this closing date; search rows that need another one set it again
        // after this.
        fltest::changeSession([](fl::Session& s) { s.closingDate = QDate(2025, 3, 31); });
    }
    // Runs after each case, whether it passed or not.
    void cleanup() {
        // Drops whenModal actions that no window consumed, so they cannot fire in a later case.
        fltest::forgetPendingModals();
        // Leaves no row in edit and no window shown for the next case.
        fltest::dropEditsAndHideWindows();
        // A busy cursor set during a search or an update must have been restored by the time the
        // case ends.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- search ---------------------------------------------------------------------------------

    // Both lists open empty, the cursor in the search text.
    void openEmpty_data() {
        // The window's registry name; both windows share the search panel.
        QTest::addColumn<QString>("window");
        QTest::newRow("orders") << "frmCom_int";
        QTest::newRow("parent orders") << "frmCom_int_sup";
    }
    // Neither list reads rows when shown; they stay closed until the operator searches.
    void openEmpty() {
        QFETCH(QString, window);
        NomenclatureForm* f = fltest::showForm(window);
        QVERIFY(!f->dataset().isOpen());
        // The cursor waits in the search text box.
        QCOMPARE(QApplication::focusWidget(), f->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2")));
        // The position starts at "Inceput" and the open-only item starts checked.
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("cxComboBox3"))->currentText(), QStringLiteral("Inceput"));
        QVERIFY(f->findChild<QRadioButton*>(QStringLiteral("cxRadioGroup1Item1"))->isChecked());
        // Draws the window on the offscreen platform so painting runs on this state too.
        fltest::renderWindow(f);
        f->close();
    }

    // Each row gives the window, the searched column, position, text, open-only flag, closing date
    // and the codes expected; the test sorts expected before comparing.
    void search_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QStringList>("expected");
        // The same closing date that init sets.
        const QDate end(2025, 3, 31);
        const QString orders = QStringLiteral("frmCom_int"), parents = QStringLiteral("frmCom_int_sup");
        // Starting with "zt-AB" in any case matches ZT-Ab1 only; ZT-cAB has "c" after the dash.
        QTest::newRow("start, mixed case") << orders << "com_int" << "Inceput" << "zt-AB" << false << end << QStringList{"ZT-Ab1"};
        // Ending with "ab" matches ZT-cAB alone, since ZT-Ab1 ends in "1".
        QTest::newRow("end, any case") << orders << "com_int" << "Sfarsit" << "ab" << false << end << QStringList{"ZT-cAB"};
        // The "%" matches any run of characters: anywhere "x%y" finds ZT-x%y and also ZT-x_y,
        // which is retired but taken because the flag asks for all orders.
        QTest::newRow("percent is a wildcard") << orders << "com_int" << "Mijloc" << "x%y" << false << end
                                               << QStringList{"ZT-x%y", "ZT-x_y"};
        // The "_" matches one character: "zt-x_y" at the start matches ZT-x%y as well.
        QTest::newRow("underscore is a wildcard") << parents << "com_int" << "Inceput" << "zt-x_y" << false << end
                                                  << QStringList{"ZT-x%y", "ZT-x_y"};
        // The text holds one backslash, "zt-c\1"; it matches ZT-C\1 only, so ZT-C11 staying out
        // shows the backslash is not taken as an escape.
        QTest::newRow("backslash is literal") << orders << "com_int" << "Inceput" << "zt-c\\1" << false << end
                                              << QStringList{"ZT-C\\1"};
        // A single quote in the text searches the names and finds "Tur O'Brien" without breaking
        // the statement.
        QTest::newRow("quote is literal") << parents << "den_comanda" << "Mijloc" << "o'b" << false << end << QStringList{"ZT-cAB"};
        // Lower-case Romanian letters find the upper-case name of ZT-Ab1 and a demo order whose
        // name holds the same letters.
        QTest::newRow("Romanian letters") << parents << "den_comanda" << "Mijloc" << "ștefăn" << false << end
                                          << QStringList{"R-2025-0008", "ZT-Ab1"};
        // The letter with a cedilla finds the names written with the comma-below letter, so both
        // spellings give the same rows.
        QTest::newRow("cedilla letters find the comma ones") << parents << "den_comanda" << "Mijloc" << "ŞTEFĂN" << false << end
                                                             << QStringList{"R-2025-0008", "ZT-Ab1"};
        // Closing date 2025-03-31 with open only: ZT-Ab1 and ZT-C\1 have no end, ZT-C11 ends 04-01
        // and ZT-cAB on 03-31 itself, while ZT-x%y ending 03-30 and ZT-x_y ending 2020 are left
        // out.
        QTest::newRow("open, ending that day or later or never") << orders << "com_int" << "Inceput" << "zt-" << true << end
                                                                << QStringList{"ZT-Ab1", "ZT-C11", "ZT-C\\1", "ZT-cAB"};
        // With the closing date on 2025-04-01, ZT-cAB ending 03-31 drops out while ZT-C11 ending
        // that same day stays.
        QTest::newRow("open, open-ended only a day later") << parents << "com_int" << "Inceput" << "zt-" << true << end.addDays(1)
                                                           << QStringList{"ZT-Ab1", "ZT-C11", "ZT-C\\1"};
        // With no closing date the open-only search returns all six, even the retired ZT-x_y that
        // ended in 2020.
        QTest::newRow("open, no closing date: every order") << orders << "com_int" << "Inceput" << "zt-" << true << QDate()
                                                            << QStringList{"ZT-Ab1", "ZT-C11", "ZT-C\\1", "ZT-cAB", "ZT-x%y", "ZT-x_y"};
        // All orders: the six test orders whatever their end date or retired flag.
        QTest::newRow("all, retired too") << orders << "com_int" << "Inceput" << "zt-" << false << end
                                          << QStringList{"ZT-Ab1", "ZT-C11", "ZT-C\\1", "ZT-cAB", "ZT-x%y", "ZT-x_y"};
    }
    // Runs one data row through the search panel and compares the codes the dataset holds.
    void search() {
        QFETCH(QString, window);
        QFETCH(QString, column);
        QFETCH(QString, position);
        QFETCH(QString, what);
        QFETCH(bool, openOnly);
        QFETCH(QDate, closing);
        QFETCH(QStringList, expected);
        // Overrides the closing date set by init before the window is shown and searched.
        fltest::changeSession([&](fl::Session& s) { s.closingDate = closing; });
        NomenclatureForm* f = fltest::showForm(window);
        QVERIFY(f);
        search(f, column, position, what, openOnly);
        // A search is expected to raise no message; on failure the joined texts show which.
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        expected.sort();
        QCOMPARE(rowsOf(f->dataset(), "com_int"), expected);
        // The busy cursor of the search must be gone once the rows arrive.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        f->close();
    }

    // The retired orders come with "Toate comenzile" and the hide-inactive item keeps them out of
    // sight; the parent picker's search turns its grid filter off.
    void searchAndTheGridFilter() {
        // Orders list: the dataset holds retired orders but the grid keeps them out of sight.
        NomenclatureForm* f = orders();
        search(f, "com_int", "Inceput", "zt-x", false);
        // Both ZT-x orders come from the server, ZT-x_y retired among them.
        QCOMPARE(rowsOf(f->dataset(), "com_int"), (QStringList{"ZT-x%y", "ZT-x_y"}));
        // Only ZT-x%y is shown: ZT-x_y, retired, stays hidden by the orders grid's filter.
        QCOMPARE(shownValues(f, "com_int"), QStringList{"ZT-x%y"});
        f->close();
        NomenclatureForm* sup = fltest::showForm(QStringLiteral("frmCom_int_sup"));
        // The parent picker's filter is turned on before its search to see the search turn it off.
        sup->grid()->filter().setActive(true);
        search(sup, "com_int", "Inceput", "zt-x", false);
        QVERIFY(!sup->grid()->filter().isActive());
        // With the filter off the picker shows both orders, retired one included.
        QCOMPARE(sorted(shownValues(sup, "com_int")), (QStringList{"ZT-x%y", "ZT-x_y"}));
        fltest::renderWindow(sup);
        sup->close();
    }

    // A filter typed before the first search applies when the rows arrive.
    void filterTypedBeforeTheSearch() {
        NomenclatureForm* f = orders();
        // The list is closed so the filter text is typed while no rows are loaded.
        f->dataset().close();
        f->grid()->filter().setActive(false);
        f->filterCombo()->setCurrentText(QStringLiteral("com_int"));
        // Typing into the filter box is what turns the grid filter on, as the next check expects.
        f->filterEdit()->setText(QStringLiteral("ZT-C"));
        QVERIFY(f->grid()->filter().isActive());
        // The search brings every "zt-" order; the filter typed earlier then narrows the grid to
        // codes with "ZT-C", in any case, ZT-cAB included.
        search(f, "com_int", "Inceput", "zt-", false);
        QCOMPARE(sorted(shownValues(f, "com_int")), (QStringList{"ZT-C11", "ZT-C\\1", "ZT-cAB"}));  // without regard to case
        // Clears the filter so the window's next use starts unfiltered.
        f->filterEdit()->clear();
        f->close();
    }

    // A failing statement: the server's message, a closed list, the normal cursor.
    void failingSearch() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmCom_int_sup"));
        // Renaming the column makes the search statement fail on the server.
        db.exec(QStringLiteral("alter table com_int rename column den_comanda to den_comanda_alt"));
        search(f, "den_comanda", "Mijloc", "cale", false);
        // The column gets its name back before any check, so a failing check cannot leave the
        // table renamed for later cases.
        db.exec(QStringLiteral("alter table com_int rename column den_comanda_alt to den_comanda"));
        QCOMPARE(m_messages.size(), 1);
        // The one message is the server's text, which names the missing column.
        QVERIFY2(m_messages.first().contains(QLatin1String("den_comanda")), qPrintable(m_messages.first()));
        // After the failure the list stays closed.
        QVERIFY(!f->dataset().isOpen());
        QVERIFY(QApplication::overrideCursor() == nullptr);
        f->close();
    }

    // The transport modes' drop-down holds the active ones, read again after each search; the
    // settlement date has a date editor.
    void transportModesAndSettlementDate() {
        // The transport modes are checked on the demo orders R-2025-000x.
        NomenclatureForm* f = orders();
        search(f, "com_int", "Inceput", "r-2025-000", false);
        // The drop-down column lists the four modes found after this first search.
        QCOMPARE(f->grid()->column("to_do_list_mod_transport")->items, (QStringList{"Autocar", "Avion", "Croaziera", "Individual"}));
        // A mode added after the first search shows up after the second, so the items are read
        // again on each search.
        db.exec(QStringLiteral("insert into to_do_list_mod_transport values ('Feribot', false)"));
        search(f, "com_int", "Inceput", "r-2025-000", false);
        QVERIFY(f->grid()->column("to_do_list_mod_transport")->items.contains(QStringLiteral("Feribot")));
        // Removes the added mode so later cases see the four again.
        db.exec(QStringLiteral("delete from to_do_list_mod_transport where to_do_list_mod_transport = 'Feribot'"));
        // The settlement date column uses the date editor.
        QCOMPARE(f->grid()->column("data_confirmare_decont")->editor, fl::GridColumn::Editor::Date);
        QVERIFY(goTo(f, "com_int", "R-2025-0002"));
        f->grid()->focusColumn(QStringLiteral("data_confirmare_decont"));
        QTableView* v = f->grid()->view();
        // Opens the editor on the focused cell the way a double click would.
        v->edit(v->currentIndex());
        // The open editor takes focus, which is how the test finds it.
        auto* editor = qobject_cast<fl::ClearableDateEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setDate(QDate(2025, 7, 25));
        // Moves the editor's date into the model before the row is posted.
        f->grid()->commitEditor();
        f->grid()->postRow();
        // The column is read back as text from the database; it holds a timestamp with a zero
        // time.
        QCOMPARE(text("select data_confirmare_decont::text from com_int where com_int = 'R-2025-0002'"),
                 QStringLiteral("2025-07-25 00:00:00"));
        // These two columns stay hidden and the initial end date cannot be edited.
        QVERIFY(!f->grid()->column("coef_pret")->visible && !f->grid()->column("fire_order")->visible);
        QVERIFY(f->grid()->column("data_sf_initiala")->readOnly);
        fltest::renderWindow(f);
        f->close();
    }

    // ---- new orders and picks -------------------------------------------------------------------

    void newOrderTakesTheOperatorAndHisWorkPoint_data() {
        // The session's work point, either a name or a null value.
        QTest::addColumn<QVariant>("workPoint");
        QTest::addColumn<QString>("stored");
        QTest::newRow("with a work point") << QVariant(QStringLiteral("Magazin Cluj")) << "Magazin Cluj";
        // A null work point is stored as an empty text, not as NULL.
        QTest::newRow("without one: empty text") << QVariant() << "";
    }
    // A new order takes its issuer and work point from the session.
    void newOrderTakesTheOperatorAndHisWorkPoint() {
        QFETCH(QVariant, workPoint);
        QFETCH(QString, stored);
        fltest::changeSession([&](fl::Session& s) { s.workPoint = workPoint; });
        NomenclatureForm* f = orders();
        search(f, "com_int", "Inceput", "zt-", false);
        // Inserting sets the defaults at once, before anything is typed.
        f->grid()->insertRow();
        QCOMPARE(f->dataset().text("emitent_com_int"), QStringLiteral("QUV"));
        // The work point is never left null, even when the session has none.
        QVERIFY(!f->dataset().isNull("eu_punct_lucru"));
        QCOMPARE(f->dataset().text("eu_punct_lucru"), stored);
        // Defaults alone leave no pending row, so an untouched insert asks for no save.
        QVERIFY(!f->dataset().hasPendingRow());  // untouched, no edit
        // The code length keeps the two runs apart: "Magazin Cluj" has 12 characters, giving
        // ZT-NOU-12, and the empty one ZT-NOU-0.
        fltest::typeInActiveCell(f, "com_int", "ZT-NOU-" + QString::number(stored.size()));
        f->grid()->postRow();
        // coalesce would show "<null>" for a NULL work point, so the comparison tells an empty
        // text from NULL.
        QCOMPARE(text("select coalesce(eu_punct_lucru, '<null>') || '/' || emitent_com_int from com_int where com_int = 'ZT-NOU-" +
                      QString::number(stored.size()) + "'"),
                 stored + "/QUV");
        f->close();
    }

    // The partner comes from the client list, the parent order from its picker.
    void orderLookups() {
        NomenclatureForm* f = orders();
        // The search must first load ZT-C11 before the row can be chosen.
        search(f, "com_int", "Inceput", "zt-c11", false);
        QVERIFY(goTo(f, "com_int", "ZT-C11"));
        // The partner lookup opens the fake partner picker.
        f->runLookup(QStringLiteral("partener"));
        QCOMPARE(f->dataset().text("partener"), QStringLiteral("GRANDIS LOGISTIC SRL"));
        // The picker records which list asked for it: the client list.
        QCOMPARE(static_cast<fltest::FakePicker*>(fl::FormRegistry::existing("frmPartener"))->sourceForm, QStringLiteral("client"));
        // whenModal queues what happens once the parent picker opens modally: search the names for
        // "o'brien" and press Ok.
        whenModal(QStringLiteral("frmCom_int_sup"), [this](NomenclatureForm* sup) {
            search(sup, "den_comanda", "Mijloc", "o'brien", false);
            sup->okButton()->click();
        });
        // The queued action runs inside this lookup and the chosen code lands in the row.
        f->runLookup(QStringLiteral("com_int_sup"));
        QCOMPARE(f->dataset().text("com_int_sup"), QStringLiteral("ZT-cAB"));
        // Posting writes both picked values to the database.
        f->grid()->postRow();
        QCOMPARE(text("select partener || '/' || com_int_sup from com_int where com_int = 'ZT-C11'"),
                 QStringLiteral("GRANDIS LOGISTIC SRL/ZT-cAB"));
        f->close();
    }

    // A location and a cost object pick an order once a search found it, nothing before one.
    void otherWindowsPickAnOrder_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("table");
        // Window, key field and key of the row edited, and the table it is saved to.
        QTest::newRow("location") << "frmLoc" << "loc" << "Magazin Cluj" << "loc";
        QTest::newRow("cost object") << "frmObiect_urm_chelt" << "nr_obiect" << "STIV-01" << "obiect_urm_chelt";
    }
    // Another window picks an order through the same orders list.
    void otherWindowsPickAnOrder() {
        QFETCH(QString, window);
        QFETCH(QString, keyField);
        QFETCH(QString, key);
        QFETCH(QString, table);
        // The pick uses the orders list itself; closing its rows makes it open with nothing
        // searched.
        nomenclatureForm(QStringLiteral("frmCom_int"))->dataset().close();
        NomenclatureForm* f = fltest::showForm(window);
        QVERIFY(goTo(f, keyField, key));
        // nothing searched, no row: "Ok" says that no row is selected and the pick stays open
        whenModal(QStringLiteral("frmCom_int"), [](NomenclatureForm* o) {
            o->okButton()->click();
            QVERIFY(o->isVisible());
            o->close();
        });
        // After that empty pick the calling window has started no edit.
        f->runLookup(QStringLiteral("com_int"));
        QVERIFY(!f->dataset().isEditing());
        // Second pick: an open-only search for codes ending in "0004" under init's closing date,
        // then Ok on R-2025-0004.
        whenModal(QStringLiteral("frmCom_int"), [this](NomenclatureForm* o) {
            search(o, "com_int", "Sfarsit", "0004", true);
            QVERIFY(goTo(o, "com_int", "R-2025-0004"));
            o->okButton()->click();
        });
        // The pick fills the order code into the calling window's row.
        f->runLookup(QStringLiteral("com_int"));
        QCOMPARE(f->dataset().text("com_int"), QStringLiteral("R-2025-0004"));
        f->grid()->postRow();
        // The saved order code is read back from the window's own table by its key.
        QCOMPARE(text(QStringLiteral("select com_int from %1 where %2 = '%3'").arg(table, keyField, key)), QStringLiteral("R-2025-0004"));
        f->close();
    }

    // ---- destination correction -----------------------------------------------------------------

    // Each distinct (group, country, town) once, numbered by country and town; both empty or both
    // null left out, as the rows' comparison with '' leaves out a null beside an empty text.
    void correctionListContents() {
        // ZD-3, null country beside an empty town, drops out: "null = ''" yields null, not(null)
        // is null and the where clause refuses the row, as it does ZD-1 and ZD-2.
        db.exec(QStringLiteral(
            "insert into com_int (com_int, gr_com_int, tara_destinatie, oras_destinatie) values "
            "('ZD-1', 'ZTG', null, null), ('ZD-2', 'ZTG', '', ''), ('ZD-3', 'ZTG', null, ''), "
            "('ZD-4', 'ZTG', 'Xara', null), ('ZD-5', 'ZTG', null, 'Yoras'), ('ZD-6', 'ZTG', '', 'Yoras'), "
            "('ZD-7', 'ZTG', 'Xara', 'Yoras'), ('ZD-8', 'ZTG', 'Xara', 'Yoras'), ('ZD-9', null, 'Xara', 'Yoras')"));
        NomenclatureForm* f = orders();
        // The button opens the correction window, which reads the distinct destinations.
        button(f, "Corectii Destinatii")->click();
        NomenclatureForm* c = nomenclatureForm(QStringLiteral("frmCorectieDestinatie"));
        QVERIFY(c->isVisible());
        // Gathers only the rows built from the ZD values, as group/country/town.
        QStringList ztg;
        for (int r = 0; r < c->dataset().rowCount(); ++r) {
            // Shows NULL as "<null>" so it stays apart from an empty text.
            auto v = [&](const char* fld) {
                const QVariant x = c->dataset().valueAt(r, c->dataset().fieldIndex(QLatin1String(fld)));
                return x.isNull() ? QStringLiteral("<null>") : x.toString();
            };
            // The scv column numbers the rows 1, 2, 3 in the order shown.
            QCOMPARE(v("scv").toInt(), r + 1);
            // ZD-6, with an empty country, is caught through its town.
            if (v("tara_destinatie").startsWith('X') || v("oras_destinatie") == QLatin1String("Yoras"))
                ztg << v("gr_com_int") + "/" + v("tara_destinatie") + "/" + v("oras_destinatie");
        }
        // by country, town and destination, nulls last
        QCOMPARE(ztg, (QStringList{"ZTG//Yoras", "ZTG/Xara/Yoras", "<null>/Xara/Yoras", "ZTG/Xara/<null>", "ZTG/<null>/Yoras"}));
        // The row count equals the distinct triples kept by the same two conditions the rows'
        // comparison uses.
        QCOMPARE(c->dataset().rowCount(),
                 count("select count(*) from (select distinct gr_com_int, tara_destinatie, oras_destinatie from com_int "
                       "where (not(tara_destinatie is null and oras_destinatie is null)) "
                       "and (not(tara_destinatie = '' and oras_destinatie = ''))) d"));
        // A footer is shown under the grid and the country read is fixed; only the corrected
        // columns are meant for typing.
        QVERIFY(c->grid()->isFooterVisible());
        QVERIFY(c->grid()->column("tara_destinatie")->readOnly);
        fltest::renderWindow(c);
        c->close();
        f->close();
    }

    // Three values or none; a pending row goes in with "Corecteaza"; NULL matches NULL.
    void correctionApplied() {
        // Corrections are typed into the work rows, then "Corecteaza" applies them to the orders.
        NomenclatureForm* f = orders();
        button(f, "Corectii Destinatii")->click();
        NomenclatureForm* c = nomenclatureForm(QStringLiteral("frmCorectieDestinatie"));
        fl::Dataset& ds = c->dataset();
        // only one corrected value: refused with the message, nothing written, the row in edit
        QVERIFY(goTo(c, "oras_destinatie", "Antalia"));
        // Only the town corrected: the post is refused with the incomplete-correction message.
        fltest::typeInActiveCell(c, "oras_destinatie_corectat", "Antalya");
        c->grid()->postRow();
        QCOMPARE(m_messages, QStringList{QString::fromUtf8(fl::nom::kCorectieIncompleta)});
        // The refused row stays in edit with what was typed.
        QVERIFY(ds.isEditing());
        m_messages.clear();
        fltest::typeInActiveCell(c, "gr_com_int_corectat", "Turcia");
        fltest::typeInActiveCell(c, "tara_destinatie_corectat", "Turcia");
        // With all three corrected values set the post goes through.
        c->grid()->postRow();
        QVERIFY(!ds.isEditing());
        // a row with a null country, left pending: "Corecteaza" posts it first
        int nullCountry = -1;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.valueAt(r, ds.fieldIndex("tara_destinatie")).isNull() && ds.valueAt(r, ds.fieldIndex("gr_com_int")).toString() == "ZTG")
                nullCountry = r;
        QVERIFY(nullCountry >= 0);
        // Moves to that row by its scv number.
        QVERIFY(goTo(c, "scv", ds.valueAt(nullCountry, ds.fieldIndex("scv")).toString()));
        fltest::typeInActiveCell(c, "gr_com_int_corectat", "ZTG2");
        fltest::typeInActiveCell(c, "tara_destinatie_corectat", "Grecia");
        fltest::typeInActiveCell(c, "oras_destinatie_corectat", "Yoras");
        // Row left pending, not posted.
        QVERIFY(ds.isEditing());
        // "Corecteaza" posts the pending row, applies the corrections and closes the window.
        button(c, "Corecteaza")->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QVERIFY(!c->isVisible());
        // No order keeps the old town.
        QCOMPARE(text("select string_agg(com_int, ',' order by com_int) from com_int where oras_destinatie = 'Antalia'"), QString());
        // The demo order R-2025-0005 now carries the corrected group and country.
        QCOMPARE(text("select string_agg(gr_com_int || '/' || tara_destinatie, ',') from com_int where com_int = 'R-2025-0005'"),
                 QStringLiteral("Turcia/Turcia"));
        // A NULL country in the work row matched ZD-5's NULL country, so ZD-5 took all three
        // values.
        QCOMPARE(text("select gr_com_int || '/' || tara_destinatie || '/' || oras_destinatie from com_int where com_int = 'ZD-5'"),
                 QStringLiteral("ZTG2/Grecia/Yoras"));
        // the empty-country row beside it is not null: untouched
        QCOMPARE(text("select gr_com_int || '/' || tara_destinatie || '/' || oras_destinatie from com_int where com_int = 'ZD-6'"),
                 QStringLiteral("ZTG//Yoras"));
        f->close();
    }

    // A failing update shows the server's text and keeps the window open.
    void correctionFailureKeepsTheWindow() {
        // A check constraint that makes the server refuse the group "REFUZ".
        db.exec(QStringLiteral("alter table com_int add constraint zt_refuz check (gr_com_int is distinct from 'REFUZ')"));
        NomenclatureForm* f = orders();
        button(f, "Corectii Destinatii")->click();
        NomenclatureForm* c = nomenclatureForm(QStringLiteral("frmCorectieDestinatie"));
        // Corrects a demo destination to the refused group.
        QVERIFY(goTo(c, "oras_destinatie", "Hurghada"));
        fltest::typeInActiveCell(c, "gr_com_int_corectat", "REFUZ");
        fltest::typeInActiveCell(c, "tara_destinatie_corectat", "Egipt");
        fltest::typeInActiveCell(c, "oras_destinatie_corectat", "Hurghada");
        // The constraint is dropped right after the click, before any check, so a failing check
        // cannot leave it in place.
        button(c, "Corecteaza")->click();
        db.exec(QStringLiteral("alter table com_int drop constraint zt_refuz"));
        QCOMPARE(m_messages.size(), 1);
        // The one message is the server's text, naming the constraint.
        QVERIFY2(m_messages.first().contains(QLatin1String("zt_refuz")), qPrintable(m_messages.first()));
        QVERIFY(c->isVisible());
        // The order keeps its old group.
        QCOMPARE(text("select gr_com_int from com_int where com_int = 'R-2025-0006'"), QStringLiteral("Egipt"));
        c->close();
        f->close();
    }

    // Each connection has its own work table; a shared table of that name is left alone.
    void correctionsOfTwoWorkstations() {
        // A shared public table with the work table's name, to show it stays untouched.
        db.exec(QStringLiteral("create table public.temp_cordest (scv integer primary key, gr_com_int varchar(20))"));
        db.exec(QStringLiteral("insert into public.temp_cordest values (1, 'COMUN')"));
        // A second connection stands for another workstation with its own server session.
        fl::Connection other(QStringLiteral("i21_other"));
        other.setParams(db.params());
        // That session's own temp work table, holding a correction "ALTUL" no other session can
        // see.
        fl::SqlCommand(&other, {"create temp table temp_cordest (scv integer primary key, gr_com_int varchar(20), "
                                "tara_destinatie text, oras_destinatie text, gr_com_int_corectat varchar(20), "
                                "tara_destinatie_corectat text, oras_destinatie_corectat text)"})
            .exec();
        fl::SqlCommand(&other, {"insert into temp_cordest values (1, 'Egipt', 'Egipt', 'Hurghada', 'ALTUL', 'Egipt', 'Hurghada')"}).exec();

        NomenclatureForm* f = orders();
        button(f, "Corectii Destinatii")->click();
        NomenclatureForm* c = nomenclatureForm(QStringLiteral("frmCorectieDestinatie"));
        // This window reads its own work rows, not the other session's.
        QVERIFY(c->dataset().rowCount() > 1);
        QVERIFY(!rowsOf(c->dataset(), "gr_com_int_corectat").contains(QStringLiteral("ALTUL")));
        // Nothing typed here, so applying changes no order.
        button(c, "Corecteaza")->click();  // nothing corrected here: nothing changes
        QCOMPARE(text("select gr_com_int from com_int where com_int = 'R-2025-0006'"), QStringLiteral("Egipt"));
        fl::Dataset theirs(&other);
        // pg_temp names that session's own temp table, which still holds its correction.
        theirs.setSql({"select gr_com_int_corectat from pg_temp.temp_cordest"});
        theirs.open();
        QCOMPARE(rowsOf(theirs, "gr_com_int_corectat"), QStringList{"ALTUL"});
        // The public table of the same name keeps its one row.
        QCOMPARE(text("select string_agg(gr_com_int, ',') from public.temp_cordest"), QStringLiteral("COMUN"));
        // Drops the shared table and closes the second session, which removes its temp table.
        db.exec(QStringLiteral("drop table public.temp_cordest"));
        theirs.close();
        other.close();
        f->close();
    }

    // ---- booking to-do list ---------------------------------------------------------------------

    void toDoFollowsTheOrderAtShow() {
        NomenclatureForm* f = orders();
        search(f, "com_int", "Inceput", "r-2025-000", false);
        QVERIFY(goTo(f, "com_int", "R-2025-0001"));
        // Opens the to-do list for the current order, R-2025-0001.
        button(f, "ToDoList AgTurismRezervare")->click();
        NomenclatureForm* todo = nomenclatureForm(QStringLiteral("frmToDoListAgTurismRezervare"));
        QVERIFY(todo->isVisible());
        // The items of that order, in the order shown.
        QCOMPARE(shownValues(todo, "operatie"),
                 (QStringList{"Confirmare rezervare hotel", "Incasare avans", "Emitere bilete avion"}));
        // The label shows "Agent " followed by the session's operator.
        QCOMPARE(todo->findChild<QLabel*>(QStringLiteral("cxLabel1"))->text(), QStringLiteral("Agent QUV"));
        QCOMPARE(shownValues(todo, "den_comanda").value(0), QStringLiteral("Sejur Creta - familia Popa"));
        // The order code is hidden and the order name cannot be edited.
        QVERIFY(!todo->grid()->column("com_int")->visible && todo->grid()->column("den_comanda")->readOnly);
        fltest::renderWindow(todo);
        todo->close();
        QVERIFY(goTo(f, "com_int", "R-2025-0004"));
        // A hidden to-do list keeps its rows when the current order changes.
        QCOMPARE(shownValues(todo, "operatie").size(), 3);  // not shown: it keeps what it had
        // Showing it again reads the items of R-2025-0004.
        button(f, "ToDoList AgTurismRezervare")->click();
        QCOMPARE(shownValues(todo, "operatie"), (QStringList{"Confirmare rezervare hotel", "Trimitere voucher client"}));

        // a new item belongs to the order shown and saves
        todo->grid()->insertRow();
        // The new item's defaults leave no pending row until something is typed.
        QVERIFY(!todo->dataset().hasPendingRow());
        fltest::typeInActiveCell(todo, "operatie", "Incasare avans");
        // The date is typed as day.month.year and is stored as 2025-08-20.
        fltest::typeInActiveCell(todo, "data_limita_rezolvare", "20.08.2025");
        todo->grid()->postRow();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        // The saved item carries the order that was shown.
        QCOMPARE(count("select count(*) from to_do_list_ag_turism_rezervare where com_int = 'R-2025-0004' and operatie = 'Incasare avans' "
                       "and data_limita_rezolvare = date '2025-08-20'"),
                 1);
        todo->close();
        f->close();
    }

    // Each run sets the listing-date right on or off.
    void operationTypesFollowTheRight_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without it") << false;
    }
    // The operation types can be changed only with changeListingDate.
    void operationTypesFollowTheRight() {
        QFETCH(bool, right);
        fltest::changeSession([&](fl::Session& s) { s.rights.changeListingDate = right; });
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmToDoListTipOpRezervare"));
        QCOMPARE(shownValues(f, "operatie").value(0), QStringLiteral("Confirmare rezervare hotel"));
        // The transport drop-down lists the same four modes as the orders grid.
        QCOMPARE(f->grid()->column("to_do_list_mod_transport")->items, (QStringList{"Autocar", "Avion", "Croaziera", "Individual"}));
        // Without the right the dataset opens read-only.
        QCOMPARE(f->dataset().isReadOnly(), !right);
        // Row count kept to check that a refused delete removes nothing.
        const int before = count("select count(*) from to_do_list_tip_op_rezervare");
        // typing
        QVERIFY(goTo(f, "operatie", "Decont final"));
        f->grid()->focusColumn(QStringLiteral("nr_zile_fata_de_referinta"));
        fl::GridModel* m = f->grid()->model();
        // The model index comes from the display row of the dataset's current row, since the
        // grid's row order can differ from the dataset's.
        const QModelIndex cell = m->index(m->displayRowOf(f->dataset().currentRow()), m->sectionOf(m->column("nr_zile_fata_de_referinta")));
        // Setting the model's data stands for typing 12 into the cell.
        f->grid()->guarded([&] { m->setData(cell, QStringLiteral("12"), Qt::EditRole); });
        if (right) f->grid()->postRow();
        // Drops what is left unposted, in either run.
        f->dataset().cancel();
        // With the right the 12 is saved; without it the stored 10 stays.
        QCOMPARE(count("select nr_zile_fata_de_referinta from to_do_list_tip_op_rezervare where operatie = 'Decont final'"),
                 right ? 12 : 10);
        // inserting and deleting
        m_messages.clear();
        // An insert starts only with the right.
        f->grid()->guarded([&] { f->grid()->insertRow(); });
        QCOMPARE(f->dataset().state() == fl::Dataset::State::Insert, right);
        f->dataset().cancel();
        if (!right) {
            // The confirmation is turned off so no question blocks the delete attempt.
            f->grid()->setDeleteConfirmation(false);
            f->grid()->guarded([&] { f->grid()->deleteRow(); });
            // Without the right the delete removes no row.
            QCOMPARE(count("select count(*) from to_do_list_tip_op_rezervare"), before);
        }
        // Puts the value back to 10 so the next data row starts from the same stored value.
        db.exec(QStringLiteral("update to_do_list_tip_op_rezervare set nr_zile_fata_de_referinta = 10 where operatie = 'Decont final'"));
        // "help" opens the page of the help site
        QLabel* help = f->findChild<QLabel*>(QStringLiteral("cxLabel1"));
        QVERIFY(help);
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        // The help page is named after the window, under help_quv of the help site.
        QVERIFY2(m_opened.first().toString().endsWith(QLatin1String("/help_quv/frmToDoListTipOpRezervare.htm")),
                 qPrintable(m_opened.first().toString()));
        fltest::renderWindow(f);
        f->close();
    }

    // "ImportCurseAvioane" opens the flight-schedule import by its registry name.
    void flightImportOpens() {
        NomenclatureForm* f = orders();
        m_messages.clear();
        button(f, "ImportCurseAvioane")->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1String(" | "))));
        // The import window is found by its registry name once the button opened it.
        fl::Form* import = fl::FormRegistry::existing(QStringLiteral("frmImportCurseAvioaneExcel"));
        QVERIFY(import && import->isVisible());
        import->close();
        f->close();
    }
};

// Runs the tests under its own main instead of a test macro.
int main(int argc, char** argv) {
    // The time zone is fixed before QApplication so dates and times read from the database convert
    // the same on every machine.
    qputenv("TZ", "Europe/Bucharest");
    // tzset makes the C library re-read TZ, which was set after the process started.
    tzset();
    QApplication app(argc, argv);
    TstInternalOrders t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_internal_orders.moc"
