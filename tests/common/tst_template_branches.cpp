// Every branch of the nomenclature template, each on a small window of its own over a small table
// this test creates: closing, showing, creation, activation and new-row codes, the lookup kinds,
// and a list open from the menu asked for a pick. Each case compares one line that describes
// what the operator and the database see.
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <deque>

using namespace fl::nom;
using fltest::goTo;
using fltest::typeInCell;
using fltest::whenModal;

namespace {

// tst_rand's discontinued has no server default: a row posted with only the new-row defaults fails
// on its null key, as the members' rows do.
const char* const kSchema = R"(
create table tst_rand (cod varchar(10) primary key, nume varchar(30), discontinued boolean not null,
                       eu_punct_lucru varchar(50), emitent varchar(100));
create table tst_fel (cod varchar(10) primary key, discontinued boolean not null default false,
                      eu_punct_lucru varchar(50), emitent varchar(100));
create table tst_pick (cod varchar(10), sub varchar(10), nr_text varchar(8), eu_punct_lucru varchar(50),
                       primary key (cod, sub));
create table tst_sursa (sursa varchar(10) primary key);
create table tst_caller (id varchar(10) primary key, cod varchar(10), cod_s varchar(10), sub_s varchar(10),
                         nr integer, eu_punct_lucru varchar(50), rezultat varchar(21), sursa varchar(10),
                         cod_w varchar(10), cod2 varchar(10), data_modif date, cod_p varchar(10),
                         cod_n varchar(10), emitent varchar(100));
)";

// Resets the five test tables to known rows. It runs once after the schema in initTestCase and
// again in every init(), so each case starts from the same data. The deletes come first so a
// second run does not hit the primary keys. C1 holds Z0 in its lookup fields, so a pick of A2
// shows up as a change. The last statement grants the rights flag to emitent QUV, which the
// lookups test overwrites row by row.
const char* const kRows = R"(
delete from tst_rand; delete from tst_fel; delete from tst_pick; delete from tst_sursa; delete from tst_caller;
insert into tst_rand values ('R1', 'unu', false, null, null), ('R2', 'doi', false, null, null),
                            ('R3', 'trei', true, null, null);
insert into tst_fel values ('F1', false, null, null), ('F2', true, null, null);
insert into tst_pick values ('A1', 'x', '0007', 'PL1'), ('A2', 'y', '0042', 'PL2');
insert into tst_sursa values ('S1'), ('S2');
insert into tst_caller values ('C1', 'Z0', null, null, 7, 'PL0', null, 'S1', 'Z0', 'Z0', '2020-01-01', null, null, 'QUV');
update emitent set da_nu_schimbare_pl = true where emitent = 'QUV';
)";

// The pick list's title. The cod_p lookup's prepare hook retitles the list, so init() sets this
// caption back before every case, and pickFromAListOpenFromTheMenuFails checks that the title
// survives.
const QString kPickCaption = QStringLiteral("TstPick");

// Builds the common part of a row window. The caption drops the first four characters of the form
// name, so "TfrmTstClose_A" becomes "TstClose_A". Activation defaults to N, and the callers
// override whatever differs.
Descriptor rowWindow(const QString& form, const QString& table) {
    Descriptor d{.form = form, .caption = form.mid(4), .table = table, .key = {"cod"}};
    d.activation = Activation::N;
    if (table == QLatin1String("tst_rand")) {
        d.columns = {{.field = "cod"}, {.field = "nume"}, {.field = "discontinued"}};
        // The new-row code D on tst_rand is what the "untouched new" closing case relies on: right
        // after insertRow it checks that discontinued already holds false, since the table has no
        // server default for it.
        d.newRow = NewRow::D;
    } else {
        // tst_fel windows also show eu_punct_lucru and emitent, the two fields whose new-row
        // defaults newRowDefaults reads back.
        d.columns = {{.field = "cod"}, {.field = "discontinued"}, {.field = "eu_punct_lucru"}, {.field = "emitent"}};
    }
    return d;
}

// The windows under test; deque: registration keeps their addresses.
std::deque<Descriptor>& windows() {
    // Built on the first call only. Every later call, from initTestCase or from each init(),
    // returns the same descriptors in the same order.
    static std::deque<Descriptor> w;
    if (!w.empty()) return w;
    // One window per closing code, each over tst_rand. The tests reach them by the instance name
    // "frmTstClose_" plus the code's name.
    const std::pair<const char*, Closing> closings[] = {{"None", Closing::None}, {"A", Closing::A}, {"B", Closing::B},
                                                        {"BA", Closing::BA},     {"C", Closing::C},       {"AK", Closing::AK}, {"K", Closing::K}};
    for (const auto& [name, code] : closings) {
        Descriptor d = rowWindow(QStringLiteral("TfrmTstClose_") + name, QStringLiteral("tst_rand"));
        d.closing = code;
        w.push_back(d);
    }
    // One window per showing code. Each has a filter box on cod and nume, so the RF case has a
    // filter box to put the focus in.
    const std::pair<const char*, Showing> showings[] = {
        {"R", Showing::R}, {"RF", Showing::RF}, {"Q", Showing::Q}, {"O", Showing::O}, {"Reopen", Showing::Reopen}};
    for (const auto& [name, code] : showings) {
        Descriptor d = rowWindow(QStringLiteral("TfrmTstShow_") + name, QStringLiteral("tst_rand"));
        d.showing = code;
        d.filterBox = {.fields = {"cod", "nume"}};
        w.push_back(d);
    }
    // Groups the creation, activation and new-row codes of one tst_fel window. newRow is an
    // unsigned value so several NewRow flags can be or-ed together, as the "DWE" entry does.
    struct Kind {
        const char* name;
        Creation creation;
        Activation activation;
        unsigned newRow;
    };
    // The creation, activation and new-row tests pick these windows by name. For example,
    // frmTstKind_H serves the "H" creation row, the "T" activation row and the "D" new-row row.
    const Kind kinds[] = {{"H", Creation::H, Activation::T, NewRow::D},
                          {"E", Creation::E, Activation::N, NewRow::W},
                          {"None", Creation::None, Activation::OnCreate, NewRow::E},
                          {"DWE", Creation::None, Activation::N, NewRow::D | NewRow::W | NewRow::E},
                          {"Plain", Creation::None, Activation::N, NewRow::None}};
    // Each kind becomes a tst_fel window named "TfrmTstKind_" plus the kind's name, with its three
    // codes copied over the defaults from rowWindow.
    for (const Kind& k : kinds) {
        Descriptor d = rowWindow(QStringLiteral("TfrmTstKind_") + k.name, QStringLiteral("tst_fel"));
        d.creation = k.creation;
        d.activation = k.activation;
        d.newRow = k.newRow;
        w.push_back(d);
    }

    // The pick list over a two-field key. Its closing code A makes a clicked Ok pass through the
    // same guard as closing the window. The filter box on cod is what
    // pickFromAListOpenFromTheMenuFails types into.
    Descriptor pick{.form = "TfrmTstPick", .caption = kPickCaption, .table = "tst_pick", .key = {"cod", "sub"}};
    pick.columns = {{.field = "cod"}, {.field = "sub"}, {.field = "nr_text"}, {.field = "eu_punct_lucru"}};
    pick.closing = Closing::A;
    pick.activation = Activation::N;
    pick.filterBox = {.fields = {"cod"}};
    w.push_back(pick);
    // the same list handing its caller a result instead of its row
    Descriptor result = pick;
    result.form = QStringLiteral("TfrmTstPickRez");
    result.hooks.ok = [](NomenclatureForm& f) {
        f.setPickedValues({{QStringLiteral("rezultat"), f.dataset().text("cod") + QLatin1Char('/') + f.dataset().text("sub")}});
    };
    w.push_back(result);
    // and one whose choice is the current row of another window
    Descriptor elsewhere = pick;
    elsewhere.form = QStringLiteral("TfrmTstPickSursa");
    elsewhere.hooks.pickedRow = [](NomenclatureForm&) {
        return fl::PickedRow(&fl::FormRegistry::instance<NomenclatureForm>(QStringLiteral("frmTstSursa"))->dataset());
    };
    w.push_back(elsewhere);

    // The window whose current row the list above hands out. init() opens its list and moves it to
    // S2 before every case.
    Descriptor source{.form = "TfrmTstSursa", .caption = "TstSursa", .table = "tst_sursa", .key = {"sursa"}};
    source.columns = {{.field = "sursa"}};
    source.activation = Activation::N;
    w.push_back(source);

    // The window that does the picking. It has one column per tst_caller field, each 70 wide: 14 ×
    // 70 = 980, inside the 1200-wide window.
    Descriptor caller{.form = "TfrmTstCaller", .caption = "TstCaller", .table = "tst_caller", .key = {"id"}};
    for (const char* f : {"id", "cod", "cod_s", "sub_s", "nr", "eu_punct_lucru", "rezultat", "sursa", "cod_w", "cod2",
                          "data_modif", "cod_p", "cod_n", "emitent"})
        caller.columns.push_back({.field = f, .width = 70});
    caller.closing = Closing::A;
    caller.activation = Activation::N;
    // The new-row code E is what gives a fresh caller row emitent QUV in
    // pickIntoAnEmptyCallerStartsARowWithItsDefaults.
    caller.newRow = NewRow::E;
    caller.size = {1200, 300};
    const QString p = QStringLiteral("frmTstPick");
    // One lookup per case in lookups_data. cod takes the list's cod as is. cod_s copies two key
    // fields under other names. nr turns "0042" into 42. eu_punct_lucru depends on the rights
    // flag. cod_w also opens from a click in the cell. cod2 also stamps data_modif. cod_p retitles
    // the list before it shows. cod_n names a list that is never registered.
    caller.lookups = {
        {.field = "cod", .picker = p},
        {.field = "cod_s", .picker = p, .copy = {{"cod_s", "cod"}, {"sub_s", "sub"}}},
        {.field = "nr", .picker = p, .copy = {{"nr", "nr_text"}}, .asNumber = true},
        {.field = "eu_punct_lucru", .picker = p, .rightsGated = true},
        {.field = "rezultat", .picker = QStringLiteral("frmTstPickRez")},
        {.field = "sursa", .picker = QStringLiteral("frmTstPickSursa")},
        {.field = "cod_w", .picker = p, .copy = {{"cod_w", "cod"}}, .wholeField = true},
        {.field = "cod2", .picker = p, .copy = {{"cod2", "cod"}}, .stampField = "data_modif"},
        {.field = "cod_p", .picker = p, .copy = {{"cod_p", "cod"}},
         .prepare = [](fl::Form& f) { f.setWindowTitle(QStringLiteral("Alegeti codul")); }},
        {.field = "cod_n", .picker = "frmTstNimic"},
    };
    // The caller goes in last, after every window its lookups name.
    w.push_back(caller);
    return w;
}

// Returns the registered instance by its instance name. initTestCase calls it right after
// registering each window so every window exists before any test.
NomenclatureForm* form(const QString& name) { return fl::FormRegistry::instance<NomenclatureForm>(name); }

// Opens a window the way the menu does and waits until it is the active window. On timeout it only
// warns, so the test goes on and its own checks report the failure. It returns null when the shown
// widget is not a NomenclatureForm.
NomenclatureForm* showFromMenu(const QString& name) {
    auto* f = qobject_cast<NomenclatureForm*>(fl::FormRegistry::show(name));
    if (f && !QTest::qWaitFor([f] { return f->isActiveWindow(); })) qWarning("%s not active", qPrintable(name));
    return f;
}

// Turns a value into comparable text: null becomes "null", a date becomes ISO text such as
// "2020-01-01", and anything else uses QVariant's own text. Both callerChanges and newRowDefaults
// compare through it, so a dataset value and a query value of the same date compare equal.
QString text(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("null");
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Gives the short name used in the outcome lines. A state outside the four listed gives an empty
// string.
QString stateName(fl::Dataset::State s) {
    switch (s) {
    case fl::Dataset::State::Inactive: return QStringLiteral("Inactive");
    case fl::Dataset::State::Browse: return QStringLiteral("Browse");
    case fl::Dataset::State::Edit: return QStringLiteral("Edit");
    case fl::Dataset::State::Insert: return QStringLiteral("Insert");
    }
    return {};
}

QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Compares "key=value; key=value" lines. An expected value "*" is not checked; "~text" means the
// actual value contains text (server messages).
void compareOutcome(QString actual, const QString& expected) {
    // Lines are compared entry by entry in order, split on "; ". The value is the text after the
    // first '='. Where the wanted value is "*", or "~text" and the actual value contains text, the
    // actual entry is replaced by the wanted one. For example, "msg=~tst_rand_pkey" accepts any
    // server message naming that constraint.
    const QStringList want = expected.split(QStringLiteral("; "));
    QStringList got = actual.split(QStringLiteral("; "));
    // Only positions present in both lines are relaxed. A missing or extra entry is left as it is,
    // and the final comparison reports it.
    for (int i = 0; i < want.size() && i < got.size(); ++i) {
        const QString w = want[i].section(QLatin1Char('='), 1);
        const QString g = got[i].section(QLatin1Char('='), 1);
        if (w == QLatin1String("*") || (w.startsWith(QLatin1Char('~')) && g.contains(w.mid(1)))) got[i] = want[i];
    }
    actual = got.join(QStringLiteral("; "));
    // Whole lines are compared, so the failure message shows every entry of the outcome at once.
    QCOMPARE(actual, expected);
}

} // namespace

class TestTemplateBranches : public QObject {
    Q_OBJECT
    QStringList m_messages;
    QHash<QString, int> m_translations;     // translation runs per window
    QHash<QString, int> m_atCreation;       // the same, right after each window was created

    // All messages the sink collected since the last clear, in order, joined with " | ". An empty
    // string means no message appeared.
    QString messages() const { return m_messages.join(QStringLiteral(" | ")); }


    // What the caller row holds now that differs from the database's row C1.
    QString callerChanges(NomenclatureForm* c) {
        // Reads row C1 fresh from the database and compares every dataset field with the column of
        // the same name, both as text(). The result lists only the fields that differ, as
        // "name=value". After a pick of A2 into cod it is "cod=A2", and an empty string means the
        // row matches the database.
        QSqlQuery q(fltest::TestDatabase::instance().db());
        q.exec(QStringLiteral("select * from tst_caller where id = 'C1'"));
        q.next();
        QStringList out;
        const fl::Dataset& ds = c->dataset();
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString name = ds.field(i).name;
            if (text(ds.value(i)) != text(q.value(name))) out << name + QLatin1Char('=') + text(ds.value(i));
        }
        return out.join(QStringLiteral(", "));
    }

    // The whole row as the database's row text, for example "(N7,f,,)" with empty places for
    // nulls. It gives "none" when no row matches. The table and condition are inserted into the
    // SQL as given.
    QString dbRow(const QString& table, const QString& where) {
        return fltest::TestDatabase::instance()
            .scalar(QStringLiteral("select coalesce((select t::text from %1 t where %2), 'none')").arg(table, where))
            .toString();
    }

private slots:
    void initTestCase() {
        // Every message the program would show is recorded here instead, so the cases read them
        // from m_messages.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        // Counts each caption translation under the translated widget's object name.
        // activationCodes reads these counts.
        fl::Form::setCaptionTranslationHook([this](QWidget* w) { ++m_translations[w->objectName()]; });
        fltest::startSession();
        fltest::TestDatabase::instance().exec(QString::fromUtf8(kSchema));
        fltest::TestDatabase::instance().exec(QString::fromUtf8(kRows));
        // Each descriptor is registered and its instance created at once. The translation count
        // taken right then is kept as the count at creation, before any show.
        for (const Descriptor& d : windows()) {
            registerMember(d);
            form(d.instanceName());
            m_atCreation[d.instanceName()] = m_translations.value(d.instanceName());
        }
    }

    // Every window hidden with nothing pending and its list closed, the rows as created.
    void init() {
        // Drops any picker handler still waiting from an earlier case. Then every window is
        // brought back to hidden with a closed list.
        fltest::forgetPendingModals();
        for (const Descriptor& d : windows()) {
            NomenclatureForm* f = form(d.instanceName());
            // The pending row is cancelled before close. A window with a guarding closing code
            // would otherwise refuse to hide with an edit pending.
            f->grid()->cancelRow();
            // Lookup cases may leave the caller read-only, so the flag is cleared here for every
            // window.
            f->dataset().setReadOnly(false);
            if (f->isVisible()) f->close();
            f->dataset().setSql(d.sqlLines());  // closes the list
        }
        // The rows are reset only after every list is closed, so no open list still shows the old
        // rows.
        fltest::TestDatabase::instance().exec(QString::fromUtf8(kRows));
        // Re-reads the rights flag that kRows sets back to true, after the lookups test may have
        // cleared it.
        fl::dmQuv->dsEmitent.requery();
        // newRowDefaults may clear the work point, so every case starts with "PL Test".
        fltest::changeSession([](fl::Session& s) { s.workPoint = QStringLiteral("PL Test"); });
        form("frmTstPick")->setWindowTitle(kPickCaption);
        NomenclatureForm* source = form("frmTstSursa");
        // Opens the source list and puts it on S2, the row the "row of another window" lookup
        // hands over.
        source->dataset().open();
        QVERIFY(source->dataset().locate("sursa", "S2"));
        m_messages.clear();
        // With nothing pending anywhere, the run-end check must find no refusal. A case that left
        // one would otherwise change the "program" entry of later outcomes.
        QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
    }

    // ---- closing codes -----------------------------------------------------------------------

    void closingCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("untouched");
        // The three texts differ only in the verb and the number of trailing dots. The cases
        // compare them exactly to tell codes A, B and C apart.
        const QString apasati = QStringLiteral("Apasati Commit sau RollBack..");
        const QString tastati3 = QStringLiteral("Tastati Commit sau RollBack...");
        const QString tastati2 = QStringLiteral("Tastati Commit sau RollBack..");
        // Each row is named "code, state", for example "B, edited".
        auto row = [](const char* code, const char* state, const QString& expected, bool untouched = false) {
            QTest::addRow("%s, %s", code, state) << QString::fromLatin1(code) << QString::fromLatin1(state) << expected
                                                << untouched;
        };
        // Expected line for a window that hid. By default R1 still holds "unu" in the database and
        // no N1 row exists, so nothing was posted.
        auto closed = [](const QString& ds, const QString& program, const QString& r1 = "unu", const QString& n1 = "no") {
            return QStringLiteral("window=closed; msg=; ds=%1; program=%2; R1=%3; N1=%4").arg(ds, program, r1, n1);
        };
        // Expected line for a window that refused to hide. It shows the message, the pending state
        // and the same text from the run-end check, while the database is untouched.
        auto stays = [](const QString& msg, const QString& ds, const QString& program) {
            return QStringLiteral("window=stays; msg=%1; ds=%2; program=%3; R1=unu; N1=no").arg(msg, ds, program);
        };
        // "-": the window hides with whatever it holds; the end of the run still asks for it
        row("None", "clean", closed("Browse", ""));
        row("None", "edited", closed("Edit", apasati));
        row("None", "new typed", closed("Insert", apasati));
        // "*": the run-end answer for an edit with nothing typed is left unchecked here.
        row("None", "edit, nothing typed", closed("Edit", "*"));
        // "*": the state after hiding a window that held an untouched new row is left unchecked.
        row("None", "untouched new", closed("*", ""), true);
        row("A", "clean", closed("Browse", ""));
        row("A", "edited", stays(apasati, "Edit", apasati));
        row("A", "new typed", stays(apasati, "Insert", apasati));
        row("A", "edit, nothing typed", stays(apasati, "Edit", "*"));
        row("A", "untouched new", closed("*", ""), true);
        // B looks at the modified flag, not the state
        row("B", "clean", closed("Browse", ""));
        row("B", "edited", stays(tastati3, "Edit", tastati3));
        row("B", "new typed", stays(tastati3, "Insert", tastati3));
        // B lets an edit with nothing typed go: the window hides with the list still in Edit and
        // no message.
        row("B", "edit, nothing typed", closed("Edit", ""));
        row("B", "untouched new", closed("*", ""), true);
        // BA: B's check with A's text
        row("BA", "clean", closed("Browse", ""));
        row("BA", "edited", stays(apasati, "Edit", apasati));
        row("BA", "new typed", stays(apasati, "Insert", apasati));
        row("BA", "edit, nothing typed", closed("Edit", ""));
        row("BA", "untouched new", closed("*", ""), true);
        row("C", "clean", closed("Browse", ""));
        row("C", "edited", stays(tastati2, "Edit", tastati2));
        row("C", "new typed", stays(tastati2, "Insert", tastati2));
        row("C", "edit, nothing typed", stays(tastati2, "Edit", "*"));
        row("C", "untouched new", closed("*", ""), true);
        // AK also closes the list on a clean close, so the state reads Inactive.
        row("AK", "clean", closed("Inactive", ""));
        row("AK", "edited", stays(apasati, "Edit", apasati));
        row("AK", "new typed", stays(apasati, "Insert", apasati));
        row("AK", "edit, nothing typed", stays(apasati, "Edit", "*"));
        row("AK", "untouched new", closed("Inactive", ""), true);
        // K refuses nothing, and drops no typed value: a changed row is posted before the list
        // closes, and a row the server refuses keeps the window open with its message
        row("K", "clean", closed("Inactive", ""));
        // The edit is posted, so R1 holds "schimbat" in the database.
        row("K", "edited", closed("Inactive", "", "schimbat"));
        // The new row is posted, so an N1 row now exists.
        row("K", "new typed", closed("Inactive", "", "unu", "yes"));
        row("K", "edit, nothing typed", closed("Inactive", ""));
        row("K", "untouched new", closed("Inactive", ""), true);
        // Typing R2 as a new key collides with the existing R2. The server's refusal names
        // tst_rand_pkey, and the window stays with the row in Insert.
        row("K", "new duplicate",
            QStringLiteral("window=stays; msg=~tst_rand_pkey; ds=Insert; program=%1; R1=unu; N1=no").arg(apasati));
    }
    void closingCodes() {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        // Opens the window for this closing code and puts it on R1, the row every state starts
        // from.
        NomenclatureForm* f = showFromMenu(QStringLiteral("frmTstClose_") + code);
        QVERIFY(goTo(f, "cod", "R1"));
        if (state == QLatin1String("edited")) {
            typeInCell(f, "nume", "schimbat");
        } else if (state == QLatin1String("new typed") || state == QLatin1String("new duplicate")) {
            f->grid()->insertRow();
            typeInCell(f, "cod", state == QLatin1String("new typed") ? "N1" : "R2");
        } else if (state == QLatin1String("edit, nothing typed")) {
            f->grid()->editRow();
        } else if (state == QLatin1String("untouched new")) {
            f->grid()->insertRow();
            // Checks the new-row default D here, so "untouched new" means a row that holds a
            // default but nothing typed.
            QCOMPARE(f->dataset().value("discontinued"), QVariant(false));
        }
        // A failed check in the setup above only leaves the helper that made it. This stops the
        // case before it closes the window.
        if (QTest::currentTestFailed()) return;
        // Clears so that msg shows only what the close produced.
        m_messages.clear();
        f->close();
        // The outcome reads the database directly. R1's nume shows whether an edit was posted, and
        // the N1 count, as yes or no, shows whether the new row was posted.
        const QString outcome =
            QStringLiteral("window=%1; msg=%2; ds=%3; program=%4; R1=%5; N1=%6")
                .arg(f->isVisible() ? QStringLiteral("stays") : QStringLiteral("closed"), messages(), stateName(f->dataset().state()),
                     fl::UnsavedGuards::firstRefusal(),
                     fltest::TestDatabase::instance().scalar("select nume from tst_rand where cod = 'R1'").toString(),
                     yesNo(fltest::TestDatabase::instance().scalar("select count(*) from tst_rand where cod = 'N1'").toInt()));
        compareOutcome(outcome, expected);
    }

    // ---- showing codes -----------------------------------------------------------------------

    void showingCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("untouched");
        auto row = [](const char* code, const char* scenario, const char* expected, bool untouched = false) {
            QTest::addRow("%s, %s", code, scenario) << QString::fromLatin1(code) << QString::fromLatin1(scenario)
                                                   << QString::fromLatin1(expected) << untouched;
        };
        // the lists are re-read: a row added meanwhile shows; a pending row is posted when
        // changed and dropped when untouched; a refused one stays with the server's message
        for (const char* code : {"R", "RF", "Q", "Reopen"}) {
            row(code, "row added meanwhile", "rows=4; R9=yes; ds=Browse; msg=; R1=unu; sql=member; focus=*");
            row(code, "changed row pending", "rows=3; R9=no; ds=Browse; msg=; R1=schimbat; sql=member; focus=*");
            row(code, "untouched new row pending", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=*", true);
            // The refused row stays pending, so four rows are counted: three stored and the one in
            // Insert.
            row(code, "refused row pending", "rows=4; R9=no; ds=Insert; msg=~tst_rand_pkey; R1=unu; sql=member; focus=*");
        }
        // a caller's SQL (setting it closes the list): R opens with it, Q sets the member's own back
        row("R", "SQL set by a caller", "rows=1; R9=no; ds=Browse; msg=; R1=unu; sql=swapped; focus=*");
        row("RF", "SQL set by a caller", "rows=1; R9=no; ds=Browse; msg=; R1=unu; sql=swapped; focus=*");
        row("Q", "SQL set by a caller", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=*");
        // Reopen closes and opens an open list as well, on the SQL it has now
        row("Reopen", "SQL set by a caller", "rows=1; R9=no; ds=Browse; msg=; R1=unu; sql=swapped; focus=*");
        // O: an open list is shown as it is, a closed one is opened
        row("O", "row added meanwhile", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=*");
        // The list is shown as left: still in Edit, with the change unposted, so R1 is unchanged
        // in the database.
        row("O", "changed row pending", "rows=3; R9=no; ds=Edit; msg=; R1=unu; sql=member; focus=*");
        // hiding the window dropped the untouched new row: no edit to keep
        row("O", "untouched new row pending", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=*");
        // No post is attempted, so the row stays in Insert with no message.
        row("O", "refused row pending", "rows=4; R9=no; ds=Insert; msg=; R1=unu; sql=member; focus=*");
        row("O", "SQL set by a caller", "rows=1; R9=no; ds=Browse; msg=; R1=unu; sql=swapped; focus=*");
        // RF puts the focus in the filter box at every show; the others leave it where it was
        for (const char* code : {"R", "Q", "O", "Reopen"})
            row(code, "focus in the grid", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=grid");
        row("RF", "focus in the grid", "rows=3; R9=no; ds=Browse; msg=; R1=unu; sql=member; focus=filter box");
    }
    // Each showing window starts with all three tst_rand rows, R3 included, and is put on R1.
    void showingCodes() {
        QFETCH(QString, code);
        QFETCH(QString, scenario);
        QFETCH(QString, expected);
        NomenclatureForm* f = showFromMenu(QStringLiteral("frmTstShow_") + code);
        QCOMPARE(f->dataset().rowCount(), 3);
        QVERIFY(goTo(f, "cod", "R1"));
        // A caller's SQL that returns R1 alone, so rows=1 shows that it is in use.
        const QStringList swapped{QStringLiteral("select * from tst_rand where cod = 'R1'")};
        if (scenario == QLatin1String("changed row pending")) {
            typeInCell(f, "nume", "schimbat");
        } else if (scenario == QLatin1String("untouched new row pending")) {
            f->grid()->insertRow();
        } else if (scenario == QLatin1String("refused row pending")) {
            f->grid()->insertRow();
            typeInCell(f, "cod", "R2");
        } else if (scenario == QLatin1String("SQL set by a caller")) {
            f->dataset().setSql(swapped);
        } else if (scenario == QLatin1String("focus in the grid")) {
            f->grid()->view()->setFocus();
        }
        if (QTest::currentTestFailed()) return;
        f->close();  // no guard: hides with whatever it holds
        QVERIFY(!f->isVisible());
        // R9 is inserted only after the window hid, while its list is still open. Only a show that
        // re-reads the list can see it.
        if (scenario == QLatin1String("row added meanwhile"))
            fltest::TestDatabase::instance().exec("insert into tst_rand values ('R9', 'noua', false, null, null)");
        // Clears so that msg shows only what the second show produced.
        m_messages.clear();
        showFromMenu(f->objectName());
        // The focus is the filter box, the grid view, a widget inside the grid view such as a cell
        // editor, or elsewhere. The filter box is checked first.
        QWidget* focus = f->focusWidget();
        const QString focusName = focus == f->filterEdit()                          ? QStringLiteral("filter box")
                                  : focus && f->grid()->view()->isAncestorOf(focus) ? QStringLiteral("grid")
                                  : focus == f->grid()->view()                      ? QStringLiteral("grid")
                                                                                    : QStringLiteral("elsewhere");
        // R9 is looked for only in an open list. rows is the dataset's own count, pending rows
        // included.
        const QString outcome =
            QStringLiteral("rows=%1; R9=%2; ds=%3; msg=%4; R1=%5; sql=%6; focus=%7")
                .arg(f->dataset().rowCount())
                .arg(yesNo(f->dataset().isOpen() && f->dataset().locate("cod", "R9")), stateName(f->dataset().state()),
                     messages(),
                     fltest::TestDatabase::instance().scalar("select nume from tst_rand where cod = 'R1'").toString(),
                     f->dataset().sqlLines() == swapped ? QStringLiteral("swapped") : QStringLiteral("member"), focusName);
        compareOutcome(outcome, expected);
    }

    // ---- creation, activation, new rows ------------------------------------------------------

    void creationCodes_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("expected");
        // F2 is retired
        QTest::newRow("H") << "frmTstKind_H" << "active=yes; items=discontinued = False; shown=F1";
        // E makes the filter active with no items, so both rows show.
        QTest::newRow("E") << "frmTstKind_E" << "active=yes; items=; shown=F1,F2";
        // Without a creation code the filter stays inactive.
        QTest::newRow("-") << "frmTstKind_None" << "active=no; items=; shown=F1,F2";
    }
    void creationCodes() {
        QFETCH(QString, window);
        QFETCH(QString, expected);
        NomenclatureForm* f = showFromMenu(window);
        // The item list is written as "field = shown text", joined by ", ". shown lists the cod
        // values the grid displays.
        const fl::GridFilter& filter = f->grid()->filter();
        QStringList items;
        for (const fl::FilterItem& it : filter.items()) items << it.field + QStringLiteral(" = ") + it.displayText;
        const QString outcome = QStringLiteral("active=%1; items=%2; shown=%3")
                                    .arg(yesNo(filter.isActive()), items.join(QStringLiteral(", ")),
                                         fltest::shownValues(f, "cod").join(QLatin1Char(',')));
        compareOutcome(outcome, expected);
    }

    void activationCodes_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("expected");
        // T translates the caption at each activation: 0 at creation, 1 after the first show, and
        // 2 after the window is activated again.
        QTest::newRow("T") << "frmTstKind_H" << "at creation=0; first show=1; activated again=2";
        QTest::newRow("N") << "frmTstKind_E" << "at creation=0; first show=0; activated again=0";
        // OnCreate translates once when the window is created and never again.
        QTest::newRow("once at creation") << "frmTstKind_None" << "at creation=1; first show=0; activated again=0";
    }
    void activationCodes() {
        QFETCH(QString, window);
        QFETCH(QString, expected);
        // Zeroes the live counter so "first show" counts only this show. The count at creation was
        // saved apart in initTestCase.
        m_translations[window] = 0;
        NomenclatureForm* f = showFromMenu(window);
        const int shown = m_translations.value(window);
        // A second top-level widget takes activation away, so activating the window again is a
        // real activation.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        // "activated again" is the running total since the counter was zeroed, so it includes the
        // first show.
        const QString outcome = QStringLiteral("at creation=%1; first show=%2; activated again=%3")
                                    .arg(m_atCreation.value(window))
                                    .arg(shown)
                                    .arg(m_translations.value(window));
        compareOutcome(outcome, expected);
    }

    void newRowDefaults_data() {
        QTest::addColumn<QString>("window");
        // A null QVariant stands for an operator without a work point.
        QTest::addColumn<QVariant>("workPoint");
        QTest::addColumn<QString>("expected");
        const QVariant pl = QStringLiteral("PL Test");
        // what the new row holds, then what the server stored once a key was typed and posted
        // (discontinued has a server default of false there)
        QTest::newRow("D") << "frmTstKind_H" << pl
                           << "new=false,null,null; stored=(N7,f,,)";
        // The W default copies the session's work point into eu_punct_lucru. The stored text
        // quotes it because it contains a space.
        QTest::newRow("W") << "frmTstKind_E" << pl
                           << "new=null,PL Test,null; stored=(N7,f,\"PL Test\",)";
        // Without a work point, W leaves eu_punct_lucru null.
        QTest::newRow("W, operator without a work point") << "frmTstKind_E" << QVariant()
                                                          << "new=null,null,null; stored=(N7,f,,)";
        QTest::newRow("E") << "frmTstKind_None" << pl << "new=null,null,QUV; stored=(N7,f,,QUV)";
        QTest::newRow("D W E") << "frmTstKind_DWE" << pl
                               << "new=false,PL Test,QUV; stored=(N7,f,\"PL Test\",QUV)";
        QTest::newRow("D W E, operator without a work point") << "frmTstKind_DWE" << QVariant()
                                                              << "new=false,null,QUV; stored=(N7,f,,QUV)";
        // Without new-row codes the row starts all null, and the server's default false fills
        // discontinued.
        QTest::newRow("none") << "frmTstKind_Plain" << pl << "new=null,null,null; stored=(N7,f,,)";
    }
    void newRowDefaults() {
        QFETCH(QString, window);
        QFETCH(QVariant, workPoint);
        QFETCH(QString, expected);
        // The work point is set before the window shows and before the new row starts.
        fltest::changeSession([&](fl::Session& s) { s.workPoint = workPoint; });
        NomenclatureForm* f = showFromMenu(window);
        f->grid()->insertRow();
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        const fl::Dataset& ds = f->dataset();
        // Captures the fresh row's values before any typing, for the "new" part of the outcome.
        const QString fresh = QStringList{text(ds.value("discontinued")), text(ds.value("eu_punct_lucru")),
                                          text(ds.value("emitent"))}
                                  .join(QLatin1Char(','));
        typeInCell(f, "cod", "N7");
        f->grid()->postRow();
        // Any message here would mean the server refused the post.
        QCOMPARE(messages(), QString());
        compareOutcome(QStringLiteral("new=%1; stored=%2").arg(fresh, dbRow("tst_fel", "cod = 'N7'")), expected);
    }

    // ---- lookups -----------------------------------------------------------------------------

    void lookups_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");          // button, click in the cell
        QTest::addColumn<QString>("inPicker");     // Ok on row A2, or the window's close button
        QTest::addColumn<bool>("rights");          // dsEmitent.da_nu_schimbare_pl
        QTest::addColumn<bool>("callerReadOnly");
        QTest::addColumn<QString>("expected");
        // Today's date, ISO-formatted, is what the stamp field is expected to hold.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        auto row = [](const char* name, const char* field, const char* how, const char* inPicker, bool rights,
                      bool readOnly, const QString& expected) {
            QTest::newRow(name) << QString::fromLatin1(field) << QString::fromLatin1(how)
                                << QString::fromLatin1(inPicker) << rights << readOnly << expected;
        };
        // a pick leaves the caller's row in edit and posts nothing (db=C1 as it was)
        const QString picked = QStringLiteral("seen=TstPick; ds=Edit; msg=; changed=%1; db=unchanged");
        // For a pick that changes nothing. seen is the list's title, or "none" when no list
        // appeared; the row stays in Browse with no change.
        const QString nothing = QStringLiteral("seen=%1; ds=Browse; msg=%2; changed=; db=unchanged");
        row("plain", "cod", "button", "ok", true, false, picked.arg("cod=A2"));
        row("key pair, renamed targets", "cod_s", "button", "ok", true, false, picked.arg("cod_s=A2, sub_s=y"));
        // asNumber turns the text "0042" of row A2 into the number 42.
        row("as a number", "nr", "button", "ok", true, false, picked.arg("nr=42"));
        row("rights-gated, granted", "eu_punct_lucru", "button", "ok", true, false, picked.arg("eu_punct_lucru=PL2"));
        // With the rights flag off, the list still shows and Ok is clicked, but the copy is
        // refused with this message.
        row("rights-gated, refused", "eu_punct_lucru", "button", "ok", false, false,
            nothing.arg("TstPick", "Sunteti utilizator fara drept schimbare punct de lucru!"));
        row("result field", "rezultat", "button", "ok", true, false, picked.arg("rezultat=A2/y"));
        // The list's row A2 is ignored: the source window's current row gives S2.
        row("row of another window", "sursa", "button", "ok", true, false, picked.arg("sursa=S2"));
        row("whole field, click in the cell", "cod_w", "click in the cell", "ok", true, false, picked.arg("cod_w=A2"));
        // cod has no wholeField, so a click in its cell opens no list.
        row("click in the cell of a button-only lookup", "cod", "click in the cell", "ok", true, false,
            nothing.arg("none", ""));
        row("stamped", "cod2", "button", "ok", true, false, picked.arg("cod2=A2, data_modif=" + today));
        row("prepared", "cod_p", "button", "ok", true, false,
            QStringLiteral("seen=Alegeti codul; ds=Edit; msg=; changed=cod_p=A2; db=unchanged"));
        row("cancelled", "cod", "button", "close", true, false, nothing.arg("TstPick", ""));
        row("cancelled, rights-gated", "eu_punct_lucru", "button", "close", false, false, nothing.arg("TstPick", ""));
        // The read-only caller refuses the copied value, and the message says the field cannot be
        // modified.
        row("read-only caller", "cod", "button", "ok", true, true, nothing.arg("TstPick", "~nu poate fi modificat"));
        // No window is registered under this name, so no list appears and a message names it.
        row("picker not built", "cod_n", "button", "ok", true, false,
            nothing.arg("none", "Lista frmTstNimic nu este disponibila."));
    }
    void lookups() {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, inPicker);
        QFETCH(bool, rights);
        QFETCH(bool, callerReadOnly);
        QFETCH(QString, expected);
        // The rights flag goes into the database and dsEmitent is re-read, so the rights-gated
        // lookup sees this row's value.
        fltest::TestDatabase::instance().exec(
            QStringLiteral("update emitent set da_nu_schimbare_pl = %1 where emitent = 'QUV'").arg(rights ? "true" : "false"));
        fl::dmQuv->dsEmitent.requery();
        NomenclatureForm* c = showFromMenu("frmTstCaller");
        QVERIFY(goTo(c, "id", "C1"));
        c->dataset().setReadOnly(callerReadOnly);
        // Snapshot of C1 as stored, to show whether the pick posted anything.
        const QString before = dbRow("tst_caller", "id = 'C1'");
        QString seen = QStringLiteral("none");
        // The list that opens for this field. Only rezultat and sursa have their own lists.
        const QString picker = field == QLatin1String("rezultat") ? QStringLiteral("frmTstPickRez")
                               : field == QLatin1String("sursa")  ? QStringLiteral("frmTstPickSursa")
                                                                  : QStringLiteral("frmTstPick");
        // Runs when that list is shown modally. It either closes it with the window's button or
        // puts it on A2 and clicks Ok. When no list appears, seen stays "none".
        whenModal(picker, [&](NomenclatureForm* p) {
            seen = p->windowTitle();
            if (inPicker == QLatin1String("close")) {
                p->close();
                return;
            }
            QVERIFY(goTo(p, "cod", "A2"));
            QTest::mouseClick(p->okButton(), Qt::LeftButton);
        });
        if (how == QLatin1String("button")) {
            c->grid()->clickColumnButton(field);
        } else {
            fl::GridModel* m = c->grid()->model();
            // The dataset's current row and the field's column are mapped to the model's display
            // row and section, so the click lands on C1's cell for this field.
            const QModelIndex idx =
                m->index(m->displayRowOf(c->dataset().currentRow()), m->sectionOf(c->grid()->column(field)));
            QTableView* v = c->grid()->view();
            v->scrollTo(idx);
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(idx).center());
        }
        c->grid()->commitEditor();  // the operator moves on: an editor left open must not undo the pick
        // Whatever the outcome, the list must be hidden once the pick returns.
        QVERIFY(!form(picker)->isVisible());
        const QString outcome =
            QStringLiteral("seen=%1; ds=%2; msg=%3; changed=%4; db=%5")
                .arg(seen, stateName(c->dataset().state()), messages(), callerChanges(c),
                     dbRow("tst_caller", "id = 'C1'") == before ? QStringLiteral("unchanged") : QStringLiteral("changed"));
        compareOutcome(outcome, expected);
    }

    void pickIntoAnEmptyCallerStartsARowWithItsDefaults() {
        // An empty caller: the pick has no row to write into.
        fltest::TestDatabase::instance().exec("delete from tst_caller");
        NomenclatureForm* c = showFromMenu("frmTstCaller");
        QCOMPARE(c->dataset().rowCount(), 0);
        whenModal("frmTstPick", [](NomenclatureForm* p) {
            QVERIFY(goTo(p, "cod", "A1"));
            QTest::mouseClick(p->okButton(), Qt::LeftButton);
        });
        c->grid()->clickColumnButton("cod");
        // The pick starts a new row for the value, and nothing is posted.
        QCOMPARE(c->dataset().state(), fl::Dataset::State::Insert);
        QCOMPARE(c->dataset().rowCount(), 1);
        QCOMPARE(c->dataset().text("cod"), QStringLiteral("A1"));
        QCOMPARE(c->dataset().text("emitent"), QStringLiteral("QUV"));  // the caller's own new-row default
        // The key id is left null, since no default fills it.
        QVERIFY(c->dataset().isNull("id"));
        QCOMPARE(fltest::TestDatabase::instance().scalar("select count(*) from tst_caller").toInt(), 0);
    }

    // A list open from the menu is the operator's: a pick asked of it fails with a message and
    // neither the list nor the caller changes.
    void pickFromAListOpenFromTheMenuFails() {
        // Opens the list from the menu and leaves it filtered on "A", on row A2, with an unposted
        // edit of nr_text.
        NomenclatureForm* p = showFromMenu("frmTstPick");
        QTest::keyClicks(p->filterEdit(), "A");
        QVERIFY(goTo(p, "cod", "A2"));
        typeInCell(p, "nr_text", "0099");
        NomenclatureForm* c = showFromMenu("frmTstCaller");
        QVERIFY(goTo(c, "id", "C1"));
        bool modalSeen = false;
        // Records whether the list is ever shown modally for this pick.
        whenModal("frmTstPick", [&](NomenclatureForm*) { modalSeen = true; });
        m_messages.clear();
        // The lookup is asked of a list the operator has open.
        c->grid()->clickColumnButton("cod_p");  // its preparation would retitle the list
        QCOMPARE(messages(), QStringLiteral("Fereastra \"TstPick\" este deschisa din meniu; inchideti-o pentru a o "
                                            "folosi ca lista de alegere."));
        QVERIFY(!modalSeen);
        QCOMPARE(c->dataset().state(), fl::Dataset::State::Browse);
        QVERIFY(c->dataset().isNull("cod_p"));
        QVERIFY(p->isVisible());
        QVERIFY(!p->isShownModally());
        QCOMPARE(p->windowTitle(), kPickCaption);
        QCOMPARE(p->filterEdit()->text(), QStringLiteral("A"));
        QCOMPARE(p->dataset().text("cod"), QStringLiteral("A2"));
        // The operator's pending edit is untouched.
        QCOMPARE(p->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(p->dataset().text("nr_text"), QStringLiteral("0099"));
        // once the operator has closed it, the same list serves the pick
        p->grid()->postRow();
        QVERIFY(p->close());
        // Drops the handler set above, which never ran, so the handler set next is the one that
        // serves this pick.
        fltest::forgetPendingModals();
        // Ok on the list's current row, still A2 under the "A" filter.
        whenModal("frmTstPick", [](NomenclatureForm* pp) { QTest::mouseClick(pp->okButton(), Qt::LeftButton); });
        c->grid()->clickColumnButton("cod_p");
        QCOMPARE(c->dataset().text("cod_p"), QStringLiteral("A2"));
        // The filter typed from the menu survives use as a pick list.
        QCOMPARE(p->filterEdit()->text(), QStringLiteral("A"));
    }

    // "Ok" of a pick passes through the picker's own guard.
    void okOfAPickPassesThroughTheGuard_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        // The guard lets a clean list go: the pick closes and the caller receives R1.
        QTest::newRow("A, clean") << "A" << "clean" << "pick=closed; msg=; caller=R1; picker=Browse";
        // The guard refuses: the list stays, the handler cancels and closes it, and the caller
        // keeps Z0.
        QTest::newRow("A, edited") << "A" << "edited"
                                   << "pick=stayed; msg=Apasati Commit sau RollBack..; caller=Z0; picker=Browse";
        QTest::newRow("B, edited") << "B" << "edited"
                                   << "pick=stayed; msg=Tastati Commit sau RollBack...; caller=Z0; picker=Browse";
        // B lets an edit with nothing typed go, and the list keeps its row in Edit.
        QTest::newRow("B, edit, nothing typed") << "B" << "edit, nothing typed"
                                                << "pick=closed; msg=; caller=R1; picker=Edit";
        QTest::newRow("C, edited") << "C" << "edited"
                                   << "pick=stayed; msg=Tastati Commit sau RollBack..; caller=Z0; picker=Browse";
        // no guard: the pick closes and the picker keeps its row pending
        QTest::newRow("-, edited") << "None" << "edited" << "pick=closed; msg=; caller=R1; picker=Edit";
    }
    void okOfAPickPassesThroughTheGuard() {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(QString, expected);
        NomenclatureForm* c = showFromMenu("frmTstCaller");
        QVERIFY(goTo(c, "id", "C1"));
        const QString name = QStringLiteral("frmTstClose_") + code;
        bool stayed = false;
        // Puts the list on R1, builds its state, then clicks Ok. If the list is still visible, the
        // guard refused: the row is cancelled and the window closed with no choice.
        whenModal(name, [&](NomenclatureForm* p) {
            QVERIFY(goTo(p, "cod", "R1"));
            if (state == QLatin1String("edited")) typeInCell(p, "nume", "schimbat");
            if (state == QLatin1String("edit, nothing typed")) p->grid()->editRow();
            QTest::mouseClick(p->okButton(), Qt::LeftButton);
            stayed = p->isVisible();
            if (stayed) {
                p->grid()->cancelRow();
                p->close();  // the window's button: no choice
            }
        });
        // The lookup is built here to copy cod to cod, aimed at the closing window for this code.
        fl::runAction(c, [&] { pick({.field = "cod", .picker = name, .copy = {{"cod", "cod"}}}, c->dataset(), c); });
        const QString outcome = QStringLiteral("pick=%1; msg=%2; caller=%3; picker=%4")
                                    .arg(stayed ? QStringLiteral("stayed") : QStringLiteral("closed"), messages(), c->dataset().text("cod"),
                                         stateName(form(name)->dataset().state()));
        compareOutcome(outcome, expected);
    }

    // Drops handlers a failed case left behind, so they cannot fire in the next case.
    void cleanup() { fltest::forgetPendingModals(); }

    void cleanupTestCase() {
        fltest::forgetPendingModals();
        // Every registered window is destroyed before the application ends.
        fl::FormRegistry::destroyAll();
    }
};

// Creates the application and runs each private slot as a test, with init() and cleanup() around
// every test function and each data row.
QTEST_MAIN(TestTemplateBranches)
#include "tst_template_branches.moc"
