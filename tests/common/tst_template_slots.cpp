// The template's named slots and the pick protocol's typed seams, on members made for the test
// over the demo's zones and counties: a detail grid that follows its master, the header, the
// panels and buttons a member adds, the write right, and a picker's list given another SQL for
// one pick, which gets its own back however the pick ends.
#include "session/OperatorRights.h"
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/NomenclatureForms.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using fl::nom::Descriptor;
using fl::nom::NomenclatureForm;
using fltest::TestDatabase;

namespace {

// Counts presses of the "Numara" button; slotsArePlacedByTheTemplate sets it to zero first and
// expects 1 after one click, because the descriptor and this counter are shared for the whole run.
int g_counted = 0;

// Gives the label the form as its parent, so the form owns it and findChild can find it by the
// object name given here; each panel slot of kZonesAndCounties is built this way.
QLabel* label(NomenclatureForm& f, const QString& name, const QString& text) {
    auto* l = new QLabel(text, &f);
    l->setObjectName(name);
    return l;
}

// Zones with their counties under them, and every other slot beside.
const Descriptor kZonesAndCounties{
    .form = "TfrmZoneSiJudete", .caption = "Zone si judete", .table = "zona", .key = {"zona"},
    .columns = {{.field = "zona", .caption = "Zona"}},
    .showing = fl::Showing::R, .closing = fl::Closing::A,
    .filterBox = {.fields = {"zona"}},
    .header = {.text = "Zonele tarii", .name = "lblAntet"},
    .filterPanel = [](NomenclatureForm& f) -> QWidget* { return label(f, "lblLangaFiltru", "langa filtru"); },
    .sidePanel = [](NomenclatureForm& f) -> QWidget* { return label(f, "lblLaterala", "alaturi"); },
    .detail = {.table = "judet", .key = {"judet"}, .link = "zona",
               .columns = {{.field = "judet", .caption = "Judet"}, {.field = "zona"}, {.field = "cod_judet"}}},
    .buttons = {{.caption = "Numara", .name = "btnNumara", .action = [](NomenclatureForm&) { ++g_counted; }},
                {.caption = "Esueaza", .name = "btnEsueaza",
                 .action = [](NomenclatureForm&) { throw fl::DbError(QStringLiteral("nu se poate")); }}},
    .bottomPanel = [](NomenclatureForm& f) -> QWidget* { return label(f, "lblJos", "jos"); },
    .ok = {.caption = "Alege", .name = "btnAlege"},
    .size = {700, 600},
};

// The zone list behind the article-adding right.
const Descriptor kZonesWithRight{
    .form = "TfrmZoneCuDrept", .caption = "Zone", .writeRight = &fl::OperatorRights::addArticle,
    .table = "zona", .key = {"zona"},
    .columns = {{.field = "zona"}},
    .detail = {.table = "judet", .key = {"judet"}, .link = "zona", .columns = {{.field = "judet"}}},
};

// A pick list that leaves a value of its own rather than a row (a result field).
class ResultPicker : public fl::Form {
public:
    // Hands over a map instead of a dataset row: the single value "RO-XX" under "cod".
    // pickCopiesWhatThePickerHandsOver copies "cod" into the caller's reges_cod_judet field.
    fl::PickedRow pickedRow() override { return fl::PickedRow(QVariantMap{{QStringLiteral("cod"), QStringLiteral("RO-XX")}}); }

protected:
    // The zero timer defers pickOk until control is back in the event loop, which is after the
    // form has shown, so the pick ends the same way a user's Ok would end it.
    void formShow() override { QTimer::singleShot(0, this, [this] { pickOk(); }); }
};

// Reads the field's values as text, one per row, in the dataset's own row order; an empty dataset
// gives an empty list. Comparisons against countiesOf therefore depend on the two orders matching.
QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
}

// Reads the zone's counties straight from the database, sorted by county name, to serve as the
// expected list for the detail grid; a zone with no counties gives an empty list.
QStringList countiesOf(const QString& zone) {
    QStringList out;
    QSqlQuery q(TestDatabase::instance().db());
    q.prepare("select judet from judet where zona = ? order by judet");
    q.addBindValue(zone);
    q.exec();
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

// Where a widget sits in its window.
QRect placeOf(QWidget* w, QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// m_messages collects every text sent to the message sink; init clears it before each test, so a
// test sees only its own messages.
class TestTemplateSlots : public QObject {
    Q_OBJECT
    QStringList m_messages;
    // The shared test database, used to check writes directly and to insert rows past the forms.
    TestDatabase& db = TestDatabase::instance();

    // The zone list that the lookups below name as their picker. The tests keep this pointer
    // across picks and then check its dataset.
    NomenclatureForm* zones() { return fltest::nomenclatureForm(QStringLiteral("frmZona")); }
    // A county row of the database to pick a zone into.
    std::unique_ptr<fl::Dataset> county(const QString& name) {
        // Opens one county row on the session's connection. Because judet is the update table
        // keyed on judet, a pick can write a zone into this row. The name is spliced into the SQL
        // text, so it must not contain a quote.
        auto ds = std::make_unique<fl::Dataset>(&fl::dmQuv->pgConn, QStringLiteral("dsCaller"));
        ds->setSql({QStringLiteral("select * from judet where judet = '%1'").arg(name)});
        ds->setUpdateTable(QStringLiteral("judet"), {QStringLiteral("judet")});
        ds->open();
        return ds;
    }
    // Presses "Ok" of the zone list on the zone given, once it shows; what it listed is kept.
    void pickZoneWhenShown(const QString& zone, QStringList* listed = nullptr) {
        // The zero timer fires inside the modal loop that pick starts, so the zone list is already
        // shown. A failed QVERIFY here only returns from the lambda, so the outer pick is then
        // left waiting for the window to close.
        QTimer::singleShot(0, this, [this, zone, listed] {
            NomenclatureForm* z = zones();
            QVERIFY(z->isVisible() && z->isShownModally());
            if (listed) *listed = column(z->dataset(), QStringLiteral("zona"));
            QVERIFY(z->dataset().locate(QStringLiteral("zona"), zone));
            z->okButton()->click();
        });
    }

private slots:
    // Runs once before every test: it routes message texts into m_messages, starts a session,
    // registers the stock forms and the two members, and registers ResultPicker under the name
    // "frmRezultat".
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        fl::nom::registerNomenclatureForms();
        fl::nom::registerMember(kZonesAndCounties);
        fl::nom::registerMember(kZonesWithRight);
        fl::FormRegistry::registerForm(QStringLiteral("frmRezultat"), [] { return new ResultPicker; });
    }
    void init() { m_messages.clear(); }
    // Destroys every form the registry created, once all tests have run.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    void detailFollowsItsMaster() {
        NomenclatureForm* f = fltest::nomenclatureForm(QStringLiteral("frmZoneSiJudete"));
        f->showNonModal();
        fl::Dataset* d = f->detailDataset();
        QVERIFY(d && f->detailGrid());
        // The detail dataset and grid carry these fixed object names.
        QCOMPARE(d->objectName(), QStringLiteral("dsJudet"));
        QCOMPARE(f->detailGrid()->objectName(), QStringLiteral("cxGrid2"));
        QVERIFY(f->detailGrid()->column(QStringLiteral("cod_judet")));
        // Each locate moves the master row, and the detail must then list exactly that zone's
        // counties, in the same order as the database query.
        for (const char* zone : {"Vest", "Centru", "Dunarea"}) {
            QVERIFY(f->dataset().locate(QStringLiteral("zona"), QLatin1String(zone)));
            QCOMPARE(column(*d, QStringLiteral("judet")), countiesOf(QLatin1String(zone)));
        }
        QVERIFY(f->dataset().locate(QStringLiteral("zona"), QStringLiteral("Centru")));
        // a new county starts in the focused zone
        d->append();
        QCOMPARE(d->text(QStringLiteral("zona")), QStringLiteral("Centru"));
        d->setValue(QStringLiteral("judet"), QStringLiteral("Tarnava"));
        d->post();
        QCOMPARE(db.scalar("select zona from judet where judet = 'Tarnava'").toString(), QStringLiteral("Centru"));
        // a county added meanwhile shows from the next showing
        f->close();
        db.exec("insert into judet (judet, zona) values ('Olt de Sus', 'Centru')");
        f->showNonModal();
        QCOMPARE(f->dataset().text(QStringLiteral("zona")), QStringLiteral("Centru"));
        QVERIFY(column(*d, QStringLiteral("judet")).contains(QStringLiteral("Olt de Sus")));
        // moving on posts a typed county first
        d->append();
        d->setValue(QStringLiteral("judet"), QStringLiteral("Crisana"));
        QVERIFY(f->dataset().locate(QStringLiteral("zona"), QStringLiteral("Vest")));
        QCOMPARE(db.scalar("select zona from judet where judet = 'Crisana'").toString(), QStringLiteral("Centru"));
        QVERIFY(!d->isEditing());
        QCOMPARE(column(*d, QStringLiteral("judet")), countiesOf(QStringLiteral("Vest")));
        QVERIFY(m_messages.isEmpty());
        fltest::renderWindow(f);
        f->close();
    }

    // The member's header, panels and buttons, where the template puts them.
    void slotsArePlacedByTheTemplate() {
        g_counted = 0;
        NomenclatureForm* f = fltest::nomenclatureForm(QStringLiteral("frmZoneSiJudete"));
        f->showNonModal();
        // The short wait lets the layout settle before any geometry is read.
        QTest::qWait(10);
        auto* header = f->findChild<QLabel*>(QStringLiteral("lblAntet"));
        auto* nearFilter = f->findChild<QLabel*>(QStringLiteral("lblLangaFiltru"));
        auto* side = f->findChild<QLabel*>(QStringLiteral("lblLaterala"));
        auto* bottom = f->findChild<QLabel*>(QStringLiteral("lblJos"));
        auto* count = f->findChild<QPushButton*>(QStringLiteral("btnNumara"));
        auto* fail = f->findChild<QPushButton*>(QStringLiteral("btnEsueaza"));
        QVERIFY(header && nearFilter && side && bottom && count && fail);
        QCOMPARE(header->text(), QStringLiteral("Zonele tarii"));
        QCOMPARE(f->okButton()->objectName(), QStringLiteral("btnAlege"));
        QCOMPARE(f->okButton()->text(), QStringLiteral("Alege"));
        QVERIFY(f->okButton()->isDefault());
        // placeOf maps each widget into window coordinates, so widgets inside different parent
        // panels can be compared.
        const QRect box = placeOf(f->filterBox(), f), grid = placeOf(f->grid(), f), detail = placeOf(f->detailGrid(), f);
        const QRect ok = placeOf(f->okButton(), f);
        // The filter panel sits to the right of the filter box and starts above the box's bottom
        // edge. The header lies between the box and the grid.
        QVERIFY(placeOf(nearFilter, f).left() >= box.right() && placeOf(nearFilter, f).top() < box.bottom());
        QVERIFY(box.bottom() <= placeOf(header, f).top() && placeOf(header, f).bottom() <= grid.top());
        QVERIFY(placeOf(side, f).left() >= grid.right() && placeOf(side, f).top() < grid.bottom());
        QVERIFY(detail.top() >= grid.bottom());
        // The member's buttons and the bottom panel all lie below the detail grid and to the left
        // of Ok, in the order count, fail, bottom.
        for (QWidget* w : std::initializer_list<QWidget*>{count, fail, bottom}) {
            QVERIFY2(placeOf(w, f).top() >= detail.bottom(), qPrintable(w->objectName()));
            QVERIFY2(placeOf(w, f).right() <= ok.left(), qPrintable(w->objectName()));
        }
        QVERIFY(placeOf(count, f).right() <= placeOf(fail, f).left());
        QVERIFY(placeOf(fail, f).right() <= placeOf(bottom, f).left());
        // a button's action runs as the framework's handler would: its error shown, the window kept
        count->click();
        QCOMPARE(g_counted, 1);
        fail->click();
        QCOMPARE(m_messages, QStringList{"nu se poate"});
        QVERIFY(f->isVisible());
        f->close();
    }

    void writeRightMakesTheListReadOnlyWithoutIt() {
        // The right is turned off before the form is shown. The form is closed and shown again
        // after the right is restored, so the test relies on the right being applied at each
        // showing, to both the master and the detail.
        fltest::changeSession([](fl::Session& s) { s.rights.addArticle = false; });
        NomenclatureForm* f = fltest::nomenclatureForm(QStringLiteral("frmZoneCuDrept"));
        f->showNonModal();
        QVERIFY(f->dataset().isReadOnly());
        QVERIFY(f->detailDataset()->isReadOnly());
        QVERIFY_THROWS_EXCEPTION(fl::DbError, f->dataset().edit());
        f->close();
        fltest::changeSession([](fl::Session& s) { s.rights.addArticle = true; });
        f->showNonModal();
        QVERIFY(!f->dataset().isReadOnly());
        QVERIFY(!f->detailDataset()->isReadOnly());
        f->dataset().edit();
        f->dataset().cancel();
        f->close();
    }

    // The zone list shows the southern zones for this one pick; its own list is back afterwards,
    // whether the pick ended with "Ok" or without.
    void pickerListTakesAnotherSqlForOnePick() {
        NomenclatureForm* z = zones();
        // The list's own SQL is saved first, so every later check can compare against it.
        const QStringList own = z->dataset().sqlLines();
        auto caller = county(QStringLiteral("Alba"));
        fl::nom::Lookup l{.field = QStringLiteral("zona"), .picker = QStringLiteral("frmZona"),
                          .pickerSql = {QStringLiteral("select * from zona where zona like 'S%' order by zona")}};
        QStringList listed;
        pickZoneWhenShown(QStringLiteral("Sud-Vest"), &listed);
        QVERIFY(fl::nom::pick(l, *caller, nullptr));
        // Only zones starting with S are listed, in the pickerSql's order. The picked zone lands
        // in the caller, which is still in edit, so cancel discards it.
        QCOMPARE(listed, (QStringList{"Sud-Est", "Sud-Muntenia", "Sud-Vest"}));
        QCOMPARE(caller->text(QStringLiteral("zona")), QStringLiteral("Sud-Vest"));
        caller->cancel();
        QCOMPARE(z->dataset().sqlLines(), own);
        QVERIFY(!z->dataset().isOpen());

        // Closing the list without Ok makes pick return false, and the list's own SQL is still put
        // back.
        QTimer::singleShot(0, this, [z] { z->close(); });
        QVERIFY(!fl::nom::pick(l, *caller, nullptr));
        QCOMPARE(z->dataset().sqlLines(), own);

        // a caller may name the SQL the list gets back
        l.pickerSqlAfter = {QStringLiteral("select * from zona")};
        pickZoneWhenShown(QStringLiteral("Sud-Est"));
        QVERIFY(fl::nom::pick(l, *caller, nullptr));
        QCOMPARE(z->dataset().sqlLines(), QStringList{"select * from zona"});
        caller->cancel();
        z->replaceListSql(own);
    }

    // One row for each way a pick can fail: copying a field the picked row lacks, writing into a
    // read-only caller, and list SQL the server rejects.
    void pickerListGetsItsSqlBackAfterAnError_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("the picked row lacks a field") << "field";
        QTest::newRow("the caller is read-only") << "read-only";
        QTest::newRow("the server refuses the SQL") << "sql";
    }
    void pickerListGetsItsSqlBackAfterAnError() {
        QFETCH(QString, failure);
        NomenclatureForm* z = zones();
        const QStringList own = z->dataset().sqlLines();
        auto caller = county(QStringLiteral("Arad"));
        fl::nom::Lookup l{.field = QStringLiteral("zona"), .picker = QStringLiteral("frmZona"),
                          .pickerSql = {QStringLiteral("select * from zona where zona like 'N%' order by zona")}};
        // Copy pairs name the caller's field first and the picker's field second. nu_exista is not
        // a field of zona, so the copy fails.
        if (failure == "field") l.copy = {{QStringLiteral("zona"), QStringLiteral("nu_exista")}};
        if (failure == "read-only") caller->setReadOnly(true);
        // The list cannot open with this SQL, so it never shows and there is no Ok to press. Only
        // the other cases schedule a press.
        if (failure == "sql") l.pickerSql = {QStringLiteral("select * from zona_care_nu_exista")};
        else pickZoneWhenShown(QStringLiteral("Nord-Vest"));
        // Every case ends in a DbError. After it the list has its own SQL again, is closed and
        // hidden, and the caller keeps its zone, Vest, with no edit left open.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, fl::nom::pick(l, *caller, nullptr));
        QCOMPARE(z->dataset().sqlLines(), own);
        QVERIFY(!z->dataset().isOpen());
        QVERIFY(!z->isVisible());
        QCOMPARE(caller->text(QStringLiteral("zona")), QStringLiteral("Vest"));
        QVERIFY(!caller->isEditing());
        // the list works as before
        pickZoneWhenShown(QStringLiteral("Centru"));
        // Undoes the read-only case. This runs before pick, and the timer scheduled above fires
        // only inside pick.
        caller->setReadOnly(false);
        // Without pickerSql, the list shows its own SQL.
        QVERIFY(fl::nom::pick({.field = QStringLiteral("zona"), .picker = QStringLiteral("frmZona")}, *caller, nullptr));
        QCOMPARE(caller->text(QStringLiteral("zona")), QStringLiteral("Centru"));
        caller->cancel();
    }

    // A picker that leaves values of its own: the caller copies them as it copies a row.
    void pickCopiesWhatThePickerHandsOver() {
        auto caller = county(QStringLiteral("Bihor"));
        // The picker hands over a map instead of a row, and the copy pair takes its "cod" into
        // reges_cod_judet.
        QVERIFY(fl::nom::pick({.field = QStringLiteral("reges_cod_judet"), .picker = QStringLiteral("frmRezultat"),
                               .copy = {{QStringLiteral("reges_cod_judet"), QStringLiteral("cod")}}},
                              *caller, nullptr));
        QCOMPARE(caller->text(QStringLiteral("reges_cod_judet")), QStringLiteral("RO-XX"));
        // The pick leaves the caller in edit without posting, so cancel throws the value away.
        QCOMPARE(caller->state(), fl::Dataset::State::Edit);
        caller->cancel();
    }
};

// Creates the application and runs each private slot in turn, with init before each one.
QTEST_MAIN(TestTemplateSlots)
#include "tst_template_slots.moc"
