// The nomenclature template driven through its real windows: counties, zones and localities from
// the menu and as pick lists.
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/NomenclatureForms.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using fl::nom::NomenclatureForm;
using fltest::goTo;
using fltest::typeInCell;
using fltest::whenModal;

namespace {

NomenclatureForm* form(const QString& name) { return fl::FormRegistry::instance<NomenclatureForm>(name); }

// Shows the named form as the menu does. The cast gives null if the registry returns nothing or a
// window of another kind. Only then is there a 10 ms wait, so focus and layout events run before
// the caller asserts.
NomenclatureForm* showFromMenu(const QString& name) {
    auto* f = qobject_cast<NomenclatureForm*>(fl::FormRegistry::show(name));
    if (f) QTest::qWait(10);
    return f;
}

// The texts of one column over the rows the grid shows, in order.
QStringList shown(NomenclatureForm* f, const QString& field) {
    // Walks the dataset row indices the grid model still shows after filtering and grouping. For
    // each one it reads the field by its column position in the dataset. With "cl" in the filter
    // box this yields the rows for "Cluj" and "clisura", in grid order.
    QStringList out;
    fl::GridModel* m = f->grid()->model();
    const int pos = f->dataset().fieldIndex(field);
    for (int r : m->visibleDatasetRows()) out << f->dataset().valueAt(r, pos).toString();
    return out;
}

// A small member with one closing code over t_garda, whose rows need a name: a new row that
// holds only its default cannot be posted.
const fl::nom::Descriptor& guardMember(fl::nom::Closing closing, const QString& name) {
    // Keyed by form name, so data rows that share a closing code build and register their member
    // only once. The unique_ptr keeps each Descriptor at a fixed address, since registerMember
    // receives a reference to it.
    static std::map<QString, std::unique_ptr<fl::nom::Descriptor>> made;
    std::unique_ptr<fl::nom::Descriptor>& d = made[name];
    // Only the first call for a name creates and registers the member. Later calls return the
    // stored descriptor unchanged.
    if (!d) {
        d = std::make_unique<fl::nom::Descriptor>(fl::nom::Descriptor{
            .form = QLatin1Char('T') + name, .caption = name, .table = QStringLiteral("t_garda"), .key = {QStringLiteral("cod")},
            .columns = {{.field = QStringLiteral("cod")}, {.field = QStringLiteral("den")}, {.field = QStringLiteral("discontinued")}},
            .closing = closing, .newRow = fl::nom::NewRow::D});
        fl::nom::registerMember(*d);
    }
    return *d;
}

} // namespace

// Message texts are captured in m_messages instead of being shown. Tests then assert on what would
// have appeared, and nothing blocks on a message box. Slots run in declaration order and share one
// database and one window per form name, so each test puts back what it changes.
class TestNomenclatures : public QObject {
    Q_OBJECT
    QStringList m_messages;

    // Gives an empty string when nothing was shown, so a contains() check fails cleanly instead of
    // touching an empty list.
    QString lastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last(); }

private slots:
    void initTestCase() {
        // Installed before the session starts, so every message from then on lands in the list,
        // including any raised while forms are created.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        // Adds one active county with no zone and one inactive county. The filter tests below
        // depend on both.
        fltest::TestDatabase::instance().exec(
            "insert into judet (judet, zona, discontinued) values ('clisura', null, false), ('Clujul Vechi', 'Nord-Vest', true)");
        fl::nom::registerNomenclatureForms();
    }
    // Clears the list before every test, so lastMessage and the emptiness checks see only that
    // test's messages.
    void init() { m_messages.clear(); }

    void countyListHidesInactiveRowsUntilTheItemIsRemoved() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        QVERIFY(j);
        QCOMPARE(j->windowTitle(), QStringLiteral("Judet"));
        // The expected counts come straight from the table. The check holds whatever rows the test
        // database starts with.
        const int active = fltest::TestDatabase::instance().scalar("select count(*) from judet where not discontinued").toInt();
        const int all = fltest::TestDatabase::instance().scalar("select count(*) from judet").toInt();
        QCOMPARE(int(j->grid()->model()->visibleDatasetRows().size()), active);
        QVERIFY(!shown(j, "judet").contains("Ilfov Agricol"));
        // The panel's label shows the filter item the list is created with. That item is why
        // inactive rows are hidden.
        QVERIFY(j->grid()->filterPanel()->textLabel()->text().contains("Inactiv = False"));
        // the filter panel's dialog: select the item and remove it
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            auto* items = dlg->findChild<QTableWidget*>("filterItems");
            QCOMPARE(items->rowCount(), 1);
            items->setCurrentCell(0, 1);
            dlg->findChild<QPushButton*>("btnRemoveItem")->click();
            QCOMPARE(items->rowCount(), 0);
            dlg->reject();
        });
        j->grid()->filterPanel()->customize();
        // With the only item removed, every county shows.
        QCOMPARE(int(j->grid()->model()->visibleDatasetRows().size()), all);
        QVERIFY(shown(j, "judet").contains("Ilfov Agricol"));
        // the next show re-reads but keeps the operator's filter
        j->close();
        QVERIFY(!j->isVisible());
        showFromMenu("frmJudet");
        // Closing and showing again re-reads the rows but keeps the filter as the operator left
        // it, so all rows still show.
        QCOMPARE(int(j->grid()->model()->visibleDatasetRows().size()), all);
        // the item back for the next cases
        fl::FilterItem it{0, "discontinued", fl::FilterOp::Equal, false, "False", true};
        j->grid()->filter().add(it);
        j->close();
    }

    void filterBoxFindsCountiesInAnyCaseAndSwitchesColumn() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j->filterEdit()));  // RF
        QCOMPARE(j->filterCombo()->currentText(), QStringLiteral("judet"));
        // The typed text becomes a prefix pattern ("cl" gives "cl%"), matched in any case. It is
        // ANDed with the creation item, so "Clujul Vechi" also starts with "cl" but stays hidden
        // as inactive.
        QTest::keyClicks(j->filterEdit(), "cl");
        QStringList names = shown(j, "judet");
        names.sort();
        QCOMPARE(names, QStringList({"Cluj", "clisura"}));  // active ones only, any case
        const fl::FilterItem* item = j->grid()->filter().item(j->fci1());
        QVERIFY(item);
        QCOMPARE(item->value.toString(), QStringLiteral("cl%"));
        QCOMPARE(j->grid()->filter().items().size(), 2);  // with the creation item, under AND
        // Switching the column clears the box and moves the same item to the new field with the
        // bare "%". No second item is added.
        j->filterCombo()->setCurrentText("zona");
        QVERIFY(j->filterEdit()->text().isEmpty());
        item = j->grid()->filter().item(j->fci1());
        QCOMPARE(item->field, QStringLiteral("zona"));
        QCOMPARE(item->value.toString(), QStringLiteral("%"));
        QCOMPARE(j->grid()->filter().items().size(), 2);
        // "%" keeps the rows with no zone; "_" is a one-letter wildcard
        QVERIFY(shown(j, "judet").contains("clisura"));
        // The pattern "v_st%" matches "Vest" and not "Nord-Vest", because the match is anchored at
        // the start.
        QTest::keyClicks(j->filterEdit(), "v_st");
        QStringList zones = shown(j, "zona");
        zones.removeDuplicates();
        QCOMPARE(zones, QStringList({"Vest"}));
        j->filterEdit()->clear();
        QVERIFY(shown(j, "judet").contains("clisura"));
        j->filterCombo()->setCurrentText("judet");
        j->close();
    }

    void closeGuardKeepsTheCountyWindowUntilPosted() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        // Typing into a cell puts the dataset in edit without posting.
        QVERIFY(goTo(j, "judet", "clisura"));
        typeInCell(j, "cod_judet", "CS");
        QVERIFY(j->dataset().isEditing());
        j->close();
        // The close is refused with the guard's text and the window stays visible.
        QCOMPARE(lastMessage(), QStringLiteral("Apasati Commit sau RollBack.."));
        QVERIFY(j->isVisible());
        // closing the program is refused the same way
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QStringLiteral("Apasati Commit sau RollBack.."));
        j->grid()->navigator()->button(fl::GridNavigator::Post)->click();
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
        QVERIFY(!j->dataset().isEditing());
        QCOMPARE(fltest::TestDatabase::instance().scalar("select cod_judet from judet where judet = 'clisura'").toString(),
                 QStringLiteral("CS"));
        // Cleared here so the emptiness check below sees only what the second close shows.
        m_messages.clear();
        j->close();
        QVERIFY(!j->isVisible());
        QVERIFY(m_messages.isEmpty());
    }

    // Each closing code over the rows it may hold: a new row with only its defaults never stops a
    // close nor reaches the server; a typed row is refused with the code's own text, posted (K) or
    // kept for the end of the run (none); an edit without a change is refused as A and C say.
    void closingCodesOverPendingRows_data() {
        // Six closing codes times three row kinds, plus one extra row. Each data row gives the
        // expected message, whether the window hides, how many 'N1' rows reach the table, and the
        // program-exit refusal.
        QTest::addColumn<int>("closing");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");   // contained in what is shown; empty: nothing shown
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("stored");        // rows 'N1' in the table afterwards
        QTest::addColumn<QString>("atExit");    // the program's close
        using C = fl::nom::Closing;
        const QString a = QStringLiteral("Apasati Commit sau RollBack.."), b = QStringLiteral("Tastati Commit sau RollBack..."),
                      c = QStringLiteral("Tastati Commit sau RollBack..");
        const struct {
            C closing;
            const char* code;
            QString guard;
        } codes[] = {{C::A, "A", a}, {C::B, "B", b}, {C::C, "C", c}, {C::AK, "AK", a}, {C::K, "K", {}}, {C::None, "-", {}}};
        for (const auto& k : codes) {
            const int cl = int(k.closing);
            // A new row holding only its default counts as nothing pending for every code: no
            // message, nothing stored, no exit refusal.
            QTest::addRow("%s, untouched new row", k.code) << cl << "untouched new" << QString() << true << 0 << QString();
            const bool refuses = !k.guard.isEmpty();
            // Codes with a guard text refuse and stay open. K posts the row (stored 1). None hides
            // silently, but the program exit is then refused with text a. Trace for None: refuses
            // = false, so message is empty, closes is true, stored is 0 and atExit is a.
            QTest::addRow("%s, typed new row", k.code)
                << cl << "typed new" << k.guard << !refuses << (k.closing == C::K ? 1 : 0)
                << (refuses ? k.guard : k.closing == C::K ? QString() : a);
            // Only A, AK and C refuse an edit without changes. For B and K the close passes
            // quietly with no exit refusal. None passes too, but leaves text a for the program
            // exit.
            const bool refusesEdit = k.closing == C::A || k.closing == C::AK || k.closing == C::C;
            QTest::addRow("%s, unchanged edit", k.code)
                << cl << "unchanged edit" << (refusesEdit ? k.guard : QString()) << !refusesEdit << 0
                << (refusesEdit ? k.guard : k.closing == C::None ? a : QString());
        }
        // closing the dataset posts the row: one the server refuses keeps the window, with its text
        QTest::addRow("K, refused new row") << int(C::K) << "refused new" << "den" << false << 0 << a;
    }

    void closingCodesOverPendingRows() {
        QFETCH(int, closing);
        QFETCH(QString, row);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        QFETCH(int, stored);
        QFETCH(QString, atExit);
        auto& db = fltest::TestDatabase::instance();
        // Resets t_garda to the single row 'E1' before every data row, so each case starts from
        // the same table.
        db.exec("create table if not exists t_garda (cod varchar(10) primary key, den varchar(20) not null, discontinued boolean not null);"
                "delete from t_garda; insert into t_garda values ('E1', 'Existent', false)");
        // One form name per closing code. Data rows with the same code reuse the member registered
        // the first time.
        const QString name = QStringLiteral("frmGarda") + QString::number(closing);
        guardMember(fl::nom::Closing(closing), name);
        NomenclatureForm* f = showFromMenu(name);
        QVERIFY(f);
        fl::Dataset& ds = f->dataset();
        m_messages.clear();
        if (row.endsWith(QLatin1String("new"))) {
            f->grid()->insertRow();
            // On this member a fresh row already holds discontinued = false, set by its NewRow
            // setting.
            QCOMPARE(ds.value("discontinued"), QVariant(false));
            // The "refused new" row gets only the code. The "typed new" row also gets the name
            // below.
            if (row != QLatin1String("untouched new")) typeInCell(f, "cod", "N1");
            if (row == QLatin1String("typed new")) typeInCell(f, "den", "Nou");
        } else {
            QVERIFY(goTo(f, "cod", "E1"));
            // Editing without changing any value is the "unchanged edit" case.
            ds.edit();
        }
        f->close();
        QCOMPARE(!f->isVisible(), closes);
        // The captured messages are joined into the failure text, so a mismatch shows what was
        // actually shown.
        if (message.isEmpty()) QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        else QVERIFY2(m_messages.size() == 1 && m_messages.first().contains(message), qPrintable(m_messages.join(" | ")));
        QCOMPARE(db.scalar("select count(*) from t_garda where cod = 'N1'").toInt(), stored);
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), atExit);
        // While the exit is still refused over a new row, that row stays in the dataset with its
        // typed code.
        if (!atExit.isEmpty() && row != QLatin1String("unchanged edit")) QCOMPARE(ds.text("cod"), QStringLiteral("N1"));  // still there
        // Cancel drops whatever is pending, so the final close must succeed and the next data row
        // starts clean.
        ds.cancel();
        f->close();
        QVERIFY(!f->isVisible());
    }

    void serverErrorOnPostKeepsTheRowInEdit() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        j->grid()->insertRow();
        QCOMPARE(j->dataset().state(), fl::Dataset::State::Insert);
        // frmJudet sets no default for new rows, so the flag starts null.
        QCOMPARE(j->dataset().value("discontinued"), QVariant());  // no D default on this member
        typeInCell(j, "judet", "Cluj");  // exists already
        j->grid()->postRow();
        // Either the duplicate-key text or the constraint name is accepted. The row stays in
        // Insert so the operator can correct it.
        QVERIFY2(lastMessage().contains("duplicate key") || lastMessage().contains("judet_pkey"), qPrintable(lastMessage()));
        QCOMPARE(j->dataset().state(), fl::Dataset::State::Insert);
        // a zone that does not exist: the foreign key's text
        j->dataset().setValue("judet", "Nou");
        j->dataset().setValue("zona", "Atlantida");
        j->grid()->postRow();
        // An unknown zone fails on the foreign key. The row again stays in Insert.
        QVERIFY2(lastMessage().contains("foreign key") || lastMessage().contains("judet_zona_fkey"), qPrintable(lastMessage()));
        QCOMPARE(j->dataset().state(), fl::Dataset::State::Insert);
        j->grid()->cancelRow();
        QVERIFY(!j->dataset().isEditing());
        j->close();
        QVERIFY(!j->isVisible());
    }

    void pickWritesTheCountyIntoTheLocalityAndLeavesItInEdit() {
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QVERIFY(l->grid()->isFilterRowVisible());
        QVERIFY(goTo(l, "localit", "Sacele"));
        // whenModal runs the callback once frmJudet comes up as a modal pick. Here it moves to
        // Covasna and presses OK.
        whenModal("frmJudet", [](NomenclatureForm* j) {
            QVERIFY(goTo(j, "judet", "Covasna"));
            QTest::mouseClick(j->okButton(), Qt::LeftButton);
        });
        // The pick writes the county into the caller's current row and leaves it in Edit. The
        // table still holds the old county until a post.
        l->grid()->clickColumnButton("judet");
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Covasna"));
        QCOMPARE(l->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(fltest::TestDatabase::instance().scalar("select judet from localit where localit = 'Sacele'").toString(),
                 QStringLiteral("Brasov"));  // not posted
        QVERIFY(!form("frmJudet")->isVisible());
        // closing the pick with its window button changes nothing
        whenModal("frmJudet", [](NomenclatureForm* j) {
            QVERIFY(goTo(j, "judet", "Alba"));
            j->close();
        });
        l->grid()->clickColumnButton("judet");
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Covasna"));
        // Cancel drops the picked value and restores the stored county.
        l->grid()->cancelRow();
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Brasov"));
        l->close();
    }

    // The menu window and the pick dialog are the same object. Its filter text and current row
    // carry over from one use to the other.
    void sameCountyWindowServesMenuAndDialogWithItsState() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        QTest::keyClicks(j->filterEdit(), "b");
        QVERIFY(goTo(j, "judet", "Buzau"));
        j->close();
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QVERIFY(goTo(l, "localit", "Lipova"));
        QString seenText, seenRow;
        whenModal("frmJudet", [&](NomenclatureForm* jj) {
            seenText = jj->filterEdit()->text();
            seenRow = jj->dataset().text("judet");
            QTest::mouseClick(jj->okButton(), Qt::LeftButton);
        });
        l->grid()->clickColumnButton("judet");
        QCOMPARE(form("frmJudet"), j);
        QCOMPARE(seenText, QStringLiteral("b"));
        QCOMPARE(seenRow, QStringLiteral("Buzau"));
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Buzau"));
        l->grid()->postRow();
        QVERIFY(!l->dataset().isEditing());
        // Clears the "b" filter, which would otherwise stay on the shared window for later tests.
        j->filterEdit()->clear();
        l->close();
    }

    // OK only acts when the window is open as a pick. In a menu window it neither closes nor
    // writes anything.
    void okInAMenuWindowDoesNothing() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        QTest::mouseClick(j->okButton(), Qt::LeftButton);
        QVERIFY(j->isVisible());
        j->close();
    }

    void okRefusedWhileTheDialogRowIsUnposted() {
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QVERIFY(goTo(l, "localit", "Lugoj"));
        bool stayedOpen = false;
        // A change left unposted in the pick makes OK show the guard text and keeps the dialog
        // open. The callback then cancels the change and closes the dialog itself.
        whenModal("frmJudet", [&](NomenclatureForm* j) {
            QVERIFY(goTo(j, "judet", "Arad"));
            j->dataset().setValue("cod_postal_judet", "310");
            QTest::mouseClick(j->okButton(), Qt::LeftButton);
            stayedOpen = j->isVisible();
            j->grid()->cancelRow();
            j->close();
        });
        l->grid()->clickColumnButton("judet");
        QVERIFY(stayedOpen);
        QVERIFY(m_messages.contains("Apasati Commit sau RollBack.."));
        // The caller keeps its county and is not left in edit.
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Timis"));
        QVERIFY(!l->dataset().isEditing());
        l->close();
    }

    void readOnlyCallerLosesThePick() {
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QVERIFY(goTo(l, "localit", "Lugoj"));
        // The caller's dataset is read-only, so the picked value cannot be written into it.
        l->dataset().setReadOnly(true);
        whenModal("frmJudet", [](NomenclatureForm* j) { QTest::mouseClick(j->okButton(), Qt::LeftButton); });
        l->grid()->clickColumnButton("judet");
        // Made writable again before the asserts, so a failing check still leaves the shared
        // dataset usable by later tests.
        l->dataset().setReadOnly(false);
        QVERIFY2(lastMessage().contains("nu poate fi modificat"), qPrintable(lastMessage()));
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Timis"));
        QVERIFY(!l->dataset().isEditing());
        l->close();
    }

    void pickIntoAnEmptyListStartsARow() {
        // Copies the localities aside and empties the table, to give an empty list. They are
        // restored at the end.
        fltest::TestDatabase::instance().exec("create table localit_copie as select * from localit; delete from localit");
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QCOMPARE(l->dataset().rowCount(), 0);
        whenModal("frmJudet", [](NomenclatureForm* j) {
            QVERIFY(goTo(j, "judet", "Olt"));
            QTest::mouseClick(j->okButton(), Qt::LeftButton);
        });
        // With no current row, the pick starts a new row holding only the county. The locality
        // name stays null.
        l->grid()->clickColumnButton("judet");
        QCOMPARE(l->dataset().state(), fl::Dataset::State::Insert);
        QCOMPARE(l->dataset().rowCount(), 1);
        QCOMPARE(l->dataset().text("judet"), QStringLiteral("Olt"));
        QVERIFY(l->dataset().isNull("localit"));
        l->grid()->cancelRow();
        l->close();
        fltest::TestDatabase::instance().exec("insert into localit select * from localit_copie; drop table localit_copie");
    }

    // The zone list is opened as a pick, with neither filter box nor group-by box. It has no close
    // guard, so it hides with its new row still in Insert.
    void zoneListHasNoGuardAndPostsATypedRowOnTheNextShow() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        QVERIFY(goTo(j, "judet", "Vaslui"));
        whenModal("frmZona", [](NomenclatureForm* z) {
            QVERIFY(!z->filterBox());
            QVERIFY(!z->grid()->isGroupByBoxVisible());
            z->grid()->insertRow();
            z->dataset().setValue("zona", "Prut");
            z->close();  // no guard: hides with the row unposted
        });
        j->grid()->clickColumnButton("zona");
        NomenclatureForm* z = form("frmZona");
        QVERIFY(!z->isVisible());
        QCOMPARE(z->dataset().state(), fl::Dataset::State::Insert);
        // the window may hide with it, but the end of the run must not drop the typed row
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QStringLiteral("Apasati Commit sau RollBack.."));
        QCOMPARE(fltest::TestDatabase::instance().scalar("select count(*) from zona where zona = 'Prut'").toInt(), 0);
        // Showing the zone list again posts the pending row, so it can be picked.
        whenModal("frmZona", [](NomenclatureForm* zz) {
            QVERIFY(goTo(zz, "zona", "Prut"));
            QTest::mouseClick(zz->okButton(), Qt::LeftButton);
        });
        j->grid()->clickColumnButton("zona");
        QCOMPARE(fltest::TestDatabase::instance().scalar("select count(*) from zona where zona = 'Prut'").toInt(), 1);
        QCOMPARE(j->dataset().text("zona"), QStringLiteral("Prut"));
        // Posting the county stores the picked zone.
        j->grid()->postRow();
        QCOMPARE(fltest::TestDatabase::instance().scalar("select zona from judet where judet = 'Vaslui'").toString(),
                 QStringLiteral("Prut"));
        j->close();
    }

    void filterRowOfTheLocalityList() {
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        // A filter-row cell matches in any case. "cluj" leaves exactly these five localities.
        l->grid()->filterRow()->setText("judet", "cluj");  // ci: any case
        QStringList names = shown(l, "localit");
        names.sort();
        QCOMPARE(names, QStringList({"Campia Turzii", "Cluj-Napoca", "Dej", "Floresti", "Turda"}));
        l->grid()->filterRow()->setText("judet", "");
        // Clearing the cell brings back the full list, checked only as more than fifty rows.
        QVERIFY(shown(l, "localit").size() > 50);
        l->close();
    }

    // Saves screenshots of the county list, grouped by zone with a count footer, then filtered by
    // "b", and of the locality list. It asserts nothing about the images.
    void renders() {
        NomenclatureForm* j = showFromMenu("frmJudet");
        j->grid()->setFooterVisible(true);
        j->grid()->column("judet")->summary = fl::SummaryKind::Count;
        j->grid()->model()->invalidateSummaries();
        j->grid()->model()->setGroupFields({"zona"});
        j->grid()->model()->setAllGroupsExpanded(true);
        // Gives the grid time to lay out and paint the groups and footer before the grab.
        QTest::qWait(20);
        j->grab().save("/tmp/i4_judet_grouped.png");
        // Grouping and the footer are reset before the next screenshot and before later use of the
        // shared window.
        j->grid()->model()->setGroupFields({});
        j->grid()->setFooterVisible(false);
        QTest::keyClicks(j->filterEdit(), "b");
        j->grab().save("/tmp/i4_judet.png");
        j->filterEdit()->clear();
        j->close();
        NomenclatureForm* l = showFromMenu("frmLocalitate");
        QVERIFY(goTo(l, "localit", "Bucuresti"));
        l->grab().save("/tmp/i4_localitate.png");
        l->close();
    }
};

// Creates the application object that the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(TestNomenclatures)
#include "tst_nomenclatures.moc"
