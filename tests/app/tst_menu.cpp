// The tree menu: its build rules on tables of rows, the demo menu in the real window, dispatch by
// untranslated code, the credit-limit right, the caption prefix and the tax authority's address.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "app/MenuTree.h"
#include "app/TfrmMenuFundarelista.h"
#include "session/OperatorRights.h"
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "common/TTraducere.h"
#include "common/nomenclature/NomenclatureDescriptor.h"
#include "platform/ui/forms/CaptionPrefix.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

using fltest::TestDatabase;

namespace {

// Drives the Fundarelista menu and its helpers end to end. MenuTree gets hand-made rows and its
// dump is compared with expected lines. MenuDispatch and FormRegistry are checked against each
// other and against the nomenclature descriptors. The real window is opened per operator over the
// shared session module to test clicks, keys, rights, the caption prefix, placement, the central
// connection and closing. Each window test goes through openMenu, which restarts the session and
// clears the collected messages first; tests that swap the registry for Probe windows clear it
// again at the end. kFields names the fourteen columns of one menu row: the owner and the
// application, then for each level the node text, its level number and its code, whose column name
// repeats once per level.
const QStringList kFields{"emitent", "aplicatie", "nod_1", "scv_1", "id_traducere", "nod_2", "scv_2",
                          "id_traducere", "nod_3", "scv_3", "id_traducere", "nod_4", "scv_4", "id_traducere"};

// One menu path: (text, code) per level, at most four.
fl::MenuTree::Row path(std::initializer_list<std::pair<const char*, const char*>> levels) {
    // The values line up with kFields by position. For {{"Company","Firma"},{"Company data","Date
    // despre Firma"}} they are QUV, Fundarelista, Company, 1, Firma, Company data, 2, Date despre
    // Firma, then six null values up to fourteen.
    QVariantList v{"QUV", "Fundarelista"};
    // Level numbers count from 1, in the order the levels are given.
    int scv = 1;
    for (const auto& [text, code] : levels) v << QString::fromUtf8(text) << scv++ << QString::fromUtf8(code);
    while (v.size() < kFields.size()) v << QVariant();
    // Padding with null QVariants keeps every row at kFields' length, so a shallow path leaves its
    // deeper levels empty.
    return {kFields, v};
}

// A window that stands in for a subsystem's form. With a source label it shows the role word a
// caller hands it, as the partner list does.
class Probe : public fl::Form {
public:
    // Only withSourceLabel gives the probe a label. Its name, lblSourceForm, lets tests find it
    // with findChild, and formContext overwrites its starting text Selectie.
    explicit Probe(bool withSourceLabel = false) {
        resize(200, 100);
        if (withSourceLabel) {
            m_label = new QLabel(QStringLiteral("Selectie"), this);
            m_label->setObjectName(QStringLiteral("lblSourceForm"));
        }
    }
    // Declares sourceForm as the one context key this window reads.
    QStringList contextKeys() const override { return {QStringLiteral("sourceForm")}; }

protected:
    // The menu test expects this to leave an empty text when the window is opened from the menu
    // with no context.
    void formContext(const fl::OpenContext& c) override {
        if (m_label) m_label->setText(c.value(QStringLiteral("sourceForm")).toString());
    }

private:
    // Stays null without withSourceLabel, which formContext checks before writing.
    QLabel* m_label = nullptr;
};

// Registers a Probe under name, reachable from the menu by exactly one code. The factory captures
// withSourceLabel by value, so every opening builds the same kind of probe.
void registerProbe(const QString& name, const QString& code, bool withSourceLabel = false) {
    fl::FormRegistry::registerForm({.name = name, .menuCodes = {code}, .factory = [withSourceLabel] { return new Probe(withSourceLabel); }});
}

// The delegates' window with its menu code and right, as its member registers it.
void registerDelegatesProbe() {
    // The refusal here is the text clickOpensTheFormOfTheUntranslatedCode expects word for word
    // from an operator without the credit-limit right.
    fl::FormRegistry::registerForm({.name = QStringLiteral("frmPartener_delegat"), .menuCodes = {QStringLiteral("Parteneri Delegati")},
                                    .requiredRight = &fl::OperatorRights::creditLimit,
                                    .refusal = QStringLiteral("Inserarea/Modificarea/Stergerea delegatilor este permisa doar "
                                                              "utilizatorilor care au drepturi pe limita de creditare!"),
                                    .factory = [] { return new Probe; }});
}

// Collects the code of every childless item, depth first, so an empty group would also count as a
// leaf.
QStringList leavesOf(const QTreeWidget* t) {
    QStringList out;
    // Wrapping the lambda in std::function lets it call itself through the captured reference.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
        if (i->childCount() == 0) out << fl::TfrmMenuFundarelista::codeOf(i);
        for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
    return out;
}

// Every node as its text and code, depth first, its depth shown by indentation.
QStringList nodesOf(const QTreeWidget* t) {
    // One space per level: item V at depth 2 with code V gives "  V=V". The list is only compared
    // between two windows, so its format need not match MenuTree::dump.
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* i, int depth) {
        out << QString(depth, u' ') + i->text(0) + u'=' + fl::TfrmMenuFundarelista::codeOf(i);
        for (int c = 0; c < i->childCount(); ++c) walk(i->child(c), depth + 1);
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i), 0);
    return out;
}

// Searches column 0 at every level, collapsed branches included, for exact text. The first match
// wins and no match gives nullptr.
QTreeWidgetItem* itemByText(QTreeWidget* t, const QString& text) {
    const auto found = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a whole vector of rows as one data column.
Q_DECLARE_METATYPE(QVector<fl::MenuTree::Row>)

class TestMenu : public QObject {
    Q_OBJECT
    QStringList m_messages;

    // Gives each window test a fresh start: a new session for operator op, and no caption prefix
    // left from an earlier test, so isInstalled reports only what this construction did. The
    // collected messages are emptied too, so those raised while the window builds its menu are the
    // ones tests compare.
    std::unique_ptr<fl::TfrmMenuFundarelista> openMenu(const QString& op) {
        fltest::startSession(op);
        fl::CaptionPrefix::uninstall();
        m_messages.clear();
        auto w = std::make_unique<fl::TfrmMenuFundarelista>(*fl::dmQuv);
        return w;
    }

    // scrollToItem brings the row into view, so visualItemRect gives its place in viewport
    // coordinates, where QTest clicks. processEvents then delivers what the click set off before
    // the caller checks.
    void click(fl::TfrmMenuFundarelista& w, QTreeWidgetItem* item) {
        QTreeWidget* t = w.tree();
        t->scrollToItem(item);
        const QPoint p = t->visualItemRect(item).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }

private slots:
    // Message texts reach m_messages through the sink, and every test asserts on those words.
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::installCaptionTranslation();
        fl::registerAllForms();
        // The central database is shared by the whole run: the address test points the central
        // connection at this test's own database instead.
        TestDatabase::instance().exec(
            "create table servicii_web_anaf (serviciu_web varchar(100) primary key, base_url_serviciu_web text)");
    }

    void build_data() {
        QTest::addColumn<QVector<fl::MenuTree::Row>>("rows");
        QTest::addColumn<QStringList>("tree");
        // Each expected dump line reads text=code, with two spaces per level.
        QTest::newRow("one top-level item alone")
            << QVector<fl::MenuTree::Row>{path({{"Schimba parola", "Schimba parola"}})}
            << QStringList{"Schimba parola=Schimba parola"};
        QTest::newRow("two leaves under one translated parent")
            << QVector<fl::MenuTree::Row>{path({{"Company", "Firma"}, {"Company data", "Date despre Firma"}}),
                                      path({{"Company", "Firma"}, {"Cash desks", "Casa Utilizator"}})}
            << QStringList{"Company=Firma", "  Company data=Date despre Firma", "  Cash desks=Casa Utilizator"};
        // From G1/a, G1/b, M/m, G2/c, G2/d the expected dump keeps G2 as its own top-level node
        // after Middle, with c under it, while d ends up under G1.
        QTest::newRow("two top-level items with equal translations")
            << QVector<fl::MenuTree::Row>{path({{"Same", "G1"}, {"a", "A"}}), path({{"Same", "G1"}, {"b", "B"}}),
                                      path({{"Middle", "M"}, {"m", "MM"}}), path({{"Same", "G2"}, {"c", "C"}}),
                                      path({{"Same", "G2"}, {"d", "D"}})}
            << QStringList{"Same=G1", "  a=A", "  b=B", "  d=D", "Middle=M", "  m=MM", "Same=G2", "  c=C"};
        // X under B has the same text as X under A, so the expected dump puts Z under A's X and
        // leaves B with Y only; the code X2 appears nowhere.
        QTest::newRow("equal text in another branch is merged with the first node")
            << QVector<fl::MenuTree::Row>{path({{"A", "A"}, {"X", "X1"}}), path({{"B", "B"}, {"Y", "Y"}}),
                                      path({{"B", "B"}, {"X", "X2"}, {"Z", "Z"}})}
            << QStringList{"A=A", "  X=X1", "    Z=Z", "B=B", "  Y=Y"};
        QTest::newRow("four levels, shared middle levels")
            << QVector<fl::MenuTree::Row>{path({{"T", "T"}, {"U", "U"}, {"V", "V"}, {"W1", "W1"}}),
                                      path({{"T", "T"}, {"U", "U"}, {"V", "V"}, {"W2", "W2"}}),
                                      path({{"T", "T"}, {"U2", "U2"}})}
            << QStringList{"T=T", "  U=U", "    V=V", "      W1=W1", "      W2=W2", "  U2=U2"};
        // An empty table of rows yields an empty dump.
        QTest::newRow("no rows") << QVector<fl::MenuTree::Row>{} << QStringList{};
    }
    // Builds a fresh MenuTree for each data row and compares its dump with the expected lines,
    // order included.
    void build() {
        QFETCH(QVector<fl::MenuTree::Row>, rows);
        fl::MenuTree m;
        m.build(rows);
        QTEST(m.dump(), "tree");
    }

    // Sixty entries with sixty distinct codes and sixty distinct form names mean that no code and
    // no form appears twice.
    void dispatchTableHoldsSixtyDistinctCodes() {
        const auto entries = fl::MenuDispatch::entries();
        QCOMPARE(int(entries.size()), 60);
        QSet<QString> codes, names;
        for (const fl::MenuEntry& e : entries) {
            codes << e.code;
            names << e.formName;
            QVERIFY2(e.formName.startsWith(QLatin1String("frm")), qPrintable(e.formName));
        }
        QCOMPARE(codes.size(), 60);
        QCOMPARE(names.size(), 60);
        // Any complaints from problems() are joined into the failure text.
        QVERIFY2(fl::MenuDispatch::problems().isEmpty(), qPrintable(fl::MenuDispatch::problems().join(" | ")));
        QCOMPARE(fl::MenuDispatch::find(QStringLiteral("Judete"))->formName, QStringLiteral("frmJudet"));
        // find matches exactly: a different case or a trailing blank misses, and the group code
        // Geografie has no entry.
        QVERIFY(!fl::MenuDispatch::find(QStringLiteral("judete")));
        QVERIFY(!fl::MenuDispatch::find(QStringLiteral("Judete ")));
        QVERIFY(!fl::MenuDispatch::find(QStringLiteral("Geografie")));
    }

    // A member's descriptor is its registration: the menu finds it by the descriptor's code.
    void menuCodesComeFromTheDescriptors() {
        // Counts only descriptors that carry a menu code; the others are skipped.
        int withCode = 0;
        for (const fl::nom::Descriptor* d : fl::nom::members()) {
            if (d->menuCode.isEmpty()) continue;
            ++withCode;
            // Each such code must resolve to the descriptor's instance name both in FormRegistry
            // and in MenuDispatch, and the dispatch entry must be marked built.
            const fl::FormRegistration* r = fl::FormRegistry::forMenuCode(d->menuCode);
            QVERIFY2(r && r->name == d->instanceName(), qPrintable(d->menuCode));
            const std::optional<fl::MenuEntry> e = fl::MenuDispatch::find(d->menuCode);
            QVERIFY(e && e->built);
            QCOMPARE(e->formName, d->instanceName());
        }
        // Exactly fifty descriptors carry a menu code. Parteneri and Articole are then checked by
        // form name as well.
        QCOMPARE(withCode, 50);
        QCOMPARE(fl::MenuDispatch::find(QStringLiteral("Parteneri"))->formName, QStringLiteral("frmPartener"));
        QCOMPARE(fl::MenuDispatch::find(QStringLiteral("Articole"))->formName, QStringLiteral("frmArticol"));
    }

    // The right a member declares is asked before it opens, with the member's own refusal.
    void aMemberOpensBehindItsRight() {
        // Static, so the descriptor handed to registerMember lives for the rest of the run. Its
        // code, right and refusal are what the dispatch is asked about below.
        static const fl::nom::Descriptor zones{
            .form = "TfrmZoneProba", .caption = "Zone", .menuCode = "Zone de proba",
            .requiredRight = &fl::OperatorRights::creditLimit, .refusal = "Fara drept pe zone!",
            .table = "zona", .key = {"zona"}, .columns = {{.field = "zona"}},
        };
        fltest::startSession(QStringLiteral("QUV"));
        fl::nom::registerMember(zones);
        m_messages.clear();
        // Without the right, open returns an empty name, shows only the descriptor's own refusal
        // and builds no window.
        fltest::changeSession([](fl::Session& s) { s.rights.creditLimit = false; });
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Zone de proba"), nullptr), QString());
        QCOMPARE(m_messages, QStringList{"Fara drept pe zone!"});
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmZoneProba")));
        fltest::changeSession([](fl::Session& s) { s.rights.creditLimit = true; });
        // With the right, open returns frmZoneProba, the form name TfrmZoneProba without its
        // leading T, and the window is shown.
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Zone de proba"), nullptr), QStringLiteral("frmZoneProba"));
        fl::Form* f = fl::FormRegistry::existing(QStringLiteral("frmZoneProba"));
        QVERIFY(f && f->isVisible());
        f->close();
        // The successful opening adds no message to the single refusal.
        QCOMPARE(m_messages.size(), 1);
        // the code leaves the table again for the menu cases below
        fl::FormRegistry::destroyAll();
        // Registered again by name only, with no menu code and a plain Probe as its factory.
        fl::FormRegistry::registerForm({.name = QStringLiteral("frmZoneProba"), .factory = [] { return new Probe; }});
    }

    void demoMenuOfQuv() {
        auto w = openMenu(QStringLiteral("QUV"));
        QTreeWidget* t = w->tree();
        // QUV sees nine top-level groups, Firma first and Schimba parola last. For QUV the
        // captions are the untranslated codes, as the last item's text and code show.
        QCOMPARE(t->topLevelItemCount(), 9);
        QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Firma"));
        QCOMPARE(t->topLevelItem(8)->text(0), QStringLiteral("Schimba parola"));
        QCOMPARE(fl::TfrmMenuFundarelista::codeOf(t->topLevelItem(8)), QStringLiteral("Schimba parola"));
        // Comparing both lists after sorting requires each of the sixty dispatch codes to be a
        // leaf exactly once, and every leaf to have a dispatch code.
        QStringList leaves = leavesOf(t);
        QStringList codes;
        for (const fl::MenuEntry& e : fl::MenuDispatch::entries()) codes << e.code;
        leaves.sort();
        codes.sort();
        QCOMPARE(leaves, codes);
        // Building the demo menu raises no message and installs the caption prefix.
        QVERIFY(m_messages.isEmpty());
        QVERIFY(fl::CaptionPrefix::isInstalled());
        // placed once shown, its frame at the free area's top left: the title bar on screen
        w->show();
        // QTRY_COMPARE waits because placement happens only after show. contains then checks that
        // the whole frame, title bar included, lies inside the free area.
        QTRY_COMPARE(w->frameGeometry().topLeft(), w->screen()->availableGeometry().topLeft());
        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
        QCOMPARE(t->indentation(), 19);
        // The menu dataset is not left open once the tree is built.
        QVERIFY(!w->dsMeniu.isOpen());
    }

    void clickOpensTheFormOfTheUntranslatedCode() {
        // Only the three probes below are registered, so every other code has no window to open.
        fl::FormRegistry::clear();
        registerProbe(QStringLiteral("frmJudet"), QStringLiteral("Judete"));
        registerProbe(QStringLiteral("frmPartener"), QStringLiteral("Parteneri"), true);
        registerDelegatesProbe();
        auto w = openMenu(QStringLiteral("ANA"));
        // ANA's interface language is EN, so items show English captions while codeOf still gives
        // the Romanian code used for dispatch.
        QCOMPARE(fl::dmQuv->session().interfaceLanguage, QStringLiteral("EN"));
        QTreeWidget* t = w->tree();
        QTreeWidgetItem* counties = itemByText(t, QStringLiteral("Counties"));
        QVERIFY(counties);
        QCOMPARE(fl::TfrmMenuFundarelista::codeOf(counties), QStringLiteral("Judete"));
        QVERIFY(!itemByText(t, QStringLiteral("Judete")));
        w->show();
        // Expanded, so every item has a visible row to click.
        t->expandAll();

        click(*w, counties);
        fl::Form* judet = fl::FormRegistry::existing(QStringLiteral("frmJudet"));
        QVERIFY(judet && judet->isVisible());
        judet->close();
        // A second click on the closed window shows the same instance again instead of building a
        // new one.
        click(*w, counties);
        QCOMPARE(fl::FormRegistry::existing(QStringLiteral("frmJudet")), judet);
        QVERIFY(judet->isVisible());

        // Partners from the menu: opened with no context, so the pick caption is emptied.
        click(*w, itemByText(t, QStringLiteral("Partners")));
        fl::Form* partener = fl::FormRegistry::existing(QStringLiteral("frmPartener"));
        QVERIFY(partener && partener->isVisible());
        QCOMPARE(partener->findChild<QLabel*>(QStringLiteral("lblSourceForm"))->text(), QString());

        // ANA has no credit-limit right.
        QVERIFY(!fl::dmQuv->session().rights.creditLimit);
        // The refusal comes from registerDelegatesProbe's registration, and no window is built.
        click(*w, itemByText(t, QStringLiteral("Partner Delegates")));
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmPartener_delegat")));
        QCOMPARE(m_messages, QStringList{"Inserarea/Modificarea/Stergerea delegatilor este permisa doar utilizatorilor "
                                         "care au drepturi pe limita de creditare!"});

        // A group node and a code nobody registers open nothing.
        m_messages.clear();
        // Geography is a group, and the window for Currencies is not registered after clear.
        // Neither opens a window nor shows a message.
        click(*w, itemByText(t, QStringLiteral("Geography")));
        click(*w, itemByText(t, QStringLiteral("Currencies")));
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmMoneda")));
        QVERIFY(m_messages.isEmpty());
        // Clearing leaves no probe behind for the following tests.
        fl::FormRegistry::clear();
    }

    // Enter on the selected item opens it as a click does; the arrows only move. A window still
    // to come says so, with the item's caption.
    void enterOpensTheSelectedItem() {
        fl::FormRegistry::clear();
        registerProbe(QStringLiteral("frmJudet"), QStringLiteral("Judete"));
        auto w = openMenu(QStringLiteral("QUV"));
        w->show();
        QTreeWidget* t = w->tree();
        t->expandAll();
        QTreeWidgetItem* counties = itemByText(t, QStringLiteral("Judete"));
        QVERIFY(counties);
        t->setCurrentItem(counties);
        t->setFocus();
        // Arrow keys only change the current item, so frmJudet must still not exist.
        QTest::keyClick(t, Qt::Key_Down);
        QVERIFY(t->currentItem() != counties);
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmJudet")));
        QTest::keyClick(t, Qt::Key_Up);
        QCOMPARE(t->currentItem(), counties);
        // Return opens the current item the same way a click does.
        QTest::keyClick(t, Qt::Key_Return);
        fl::Form* judet = fl::FormRegistry::existing(QStringLiteral("frmJudet"));
        QVERIFY(judet && judet->isVisible());
        judet->close();
        QVERIFY(m_messages.isEmpty());

        // a window still to come, whichever is on the menu now
        QTreeWidgetItem* pending = nullptr;
        QString code;
        // Takes the first window not yet built whose code shows as an item text; for QUV the
        // captions are the codes.
        for (const fl::MenuDispatch::PendingWindow& p : fl::MenuDispatch::notBuiltYet())
            if ((pending = itemByText(t, QString::fromUtf8(p.code)))) {
                code = QString::fromUtf8(p.code);
                break;
            }
        // If no pending code is on the tree, the rest has nothing to test and is skipped.
        if (!pending) QSKIP("every window of the menu is built");
        QVERIFY(fl::MenuDispatch::find(code) && !fl::MenuDispatch::find(code)->built);
        t->setCurrentItem(pending);
        // Key_Enter, the keypad key, acts like Return, and the message quotes the item's code.
        QTest::keyClick(t, Qt::Key_Enter);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Fereastra %1 nu este inca disponibila.").arg(code)});
        fl::FormRegistry::clear();
    }

    void delegatesOpenWithTheRight() {
        fl::FormRegistry::clear();
        registerDelegatesProbe();
        auto w = openMenu(QStringLiteral("QUV"));
        QVERIFY(fl::dmQuv->session().rights.creditLimit);
        // Opening by code directly, with the menu as parent, succeeds for QUV because QUV holds
        // the credit-limit right, and no message is shown.
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Parteneri Delegati"), w.get()), QStringLiteral("frmPartener_delegat"));
        QVERIFY(fl::FormRegistry::existing(QStringLiteral("frmPartener_delegat"))->isVisible());
        QVERIFY(m_messages.isEmpty());
        fl::FormRegistry::clear();
    }

    void expandingSelectsTheNode() {
        auto w = openMenu(QStringLiteral("QUV"));
        w->show();
        QTreeWidgetItem* geo = itemByText(w->tree(), QStringLiteral("Geografie"));
        // Each change starts with the first top-level item current, which shows that both
        // expanding and collapsing make Geografie current.
        w->tree()->setCurrentItem(w->tree()->topLevelItem(0));
        geo->setExpanded(true);
        QCOMPARE(w->tree()->currentItem(), geo);
        w->tree()->setCurrentItem(w->tree()->topLevelItem(0));
        geo->setExpanded(false);
        QCOMPARE(w->tree()->currentItem(), geo);
    }

    void noRights() {
        // Adds FARA as an operator. on conflict do nothing lets the insert run again on the shared
        // database.
        TestDatabase::instance().exec("insert into emitent (emitent, este_emitent, este_operator) values ('FARA', true, true) "
                                      "on conflict do nothing");
        auto w = openMenu(QStringLiteral("FARA"));
        // The window still builds, but it says the operator has no detailed rights, leaves the
        // tree empty and installs no caption prefix, so the title stays bare.
        QCOMPARE(m_messages, QStringList{"Nu aveti acordate drepturi detaliate pentru modulul Fundarelista !"});
        QCOMPARE(w->tree()->topLevelItemCount(), 0);
        QVERIFY(!fl::CaptionPrefix::isInstalled());
        w->show();
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(w->windowTitle(), QStringLiteral("frmMenuFundarelista"));
        // A click on the empty tree has to go through with no item to dispatch.
        QTest::mouseClick(w->tree()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCoreApplication::processEvents();
    }

    void captionAfterStartUp() {
        auto w = openMenu(QStringLiteral("QUV"));
        w->show();
        QTRY_VERIFY(w->isActiveWindow());
        // The prefix is the session's database name in upper case, followed by " - " and the
        // window's own title.
        const QString expected = fl::dmQuv->session().database.toUpper() + QStringLiteral(" - frmMenuFundarelista");
        QCOMPARE(w->windowTitle(), expected);
        // Activated again: still once.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        // Activating the window a second time must not add the prefix again.
        QCOMPARE(w->windowTitle(), expected);
        // The first top-level item is current after start-up.
        QCOMPARE(w->tree()->currentItem(), w->tree()->topLevelItem(0));
        fl::CaptionPrefix::uninstall();
    }

    void taxAuthorityAddressLoadedAtShowAndRetried() {
        auto& db = TestDatabase::instance();
        auto w = openMenu(QStringLiteral("QUV"));
        // The central connection is pointed at the test database, where initTestCase created
        // servicii_web_anaf empty.
        fl::dmQuv->pgConQuvGen.setParams(db.params());
        fltest::changeSession([&](fl::Session& s) { s.anafBaseUrl.clear(); });
        w->show();
        QTest::qWait(50);
        // With no row, showing the window leaves the address empty, and no message is raised for
        // it.
        QCOMPARE(fl::dmQuv->session().anafBaseUrl, QString());  // no row yet
        db.exec("insert into servicii_web_anaf values ('contribuabili', 'https://anaf.example/api/v9/tva')");
        // Hiding and showing again retries the load, because the address is still empty.
        w->hide();
        w->show();
        QTRY_COMPARE(fl::dmQuv->session().anafBaseUrl, QStringLiteral("https://anaf.example/api/v9/tva"));
        // Once loaded it is kept.
        db.exec("update servicii_web_anaf set base_url_serviciu_web = 'https://other.example/'");
        w->hide();
        w->show();
        QTest::qWait(50);
        QCOMPARE(fl::dmQuv->session().anafBaseUrl, QStringLiteral("https://anaf.example/api/v9/tva"));
        QVERIFY(m_messages.isEmpty());
        fl::CaptionPrefix::uninstall();
    }

    // Start-up reads the menu's rows with the session's and hands them to the window: the same
    // tree as the window's own query gives.
    void menuRowsReadAheadBuildTheSameTree() {
        // own fills its tree from its own query. ahead gets an already open dataset, read with
        // menuQuery for the same operator.
        const auto own = openMenu(QStringLiteral("QUV"));
        fl::Dataset rows(&fl::dmQuv->pgConn);
        fl::TfrmMenuFundarelista::menuQuery(rows, QStringLiteral("QUV"));
        rows.open();
        fl::TfrmMenuFundarelista ahead(*fl::dmQuv, nullptr, &rows);
        QVERIFY(own->tree()->topLevelItemCount() > 0);
        // Node lists are compared level by level, texts and codes alike.
        QCOMPARE(nodesOf(ahead.tree()), nodesOf(own->tree()));
        fltest::renderWindow(&ahead);
        // After rendering, both the window's own dataset and the handed-in one are closed.
        QVERIFY(!ahead.dsMeniu.isOpen() && !rows.isOpen());
        QVERIFY(m_messages.isEmpty());
        fl::CaptionPrefix::uninstall();
    }

    // The central database logs in only once the main window is on screen; its first use there
    // waits for the login, and a failed login is told in words while the window stays.
    void centralDatabaseLogsInOnceTheWindowIsShown() {
        auto& db = TestDatabase::instance();
        // The table holds exactly one row for this test and is emptied again at the end.
        db.exec("delete from servicii_web_anaf");
        db.exec("insert into servicii_web_anaf values ('contribuabili', 'https://anaf.example/api/v9/tva')");
        fl::ConnectionParams closed = db.params();
        {
            // The listening socket takes a free local port. Leaving the block closes it, so
            // nothing answers there.
            QTcpServer probe;  // a port nothing listens on once it is closed
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closed.port = probe.serverPort();
        }
        fl::Connection& central = fl::dmQuv->pgConQuvGen;
        // Runs the unreachable case first, then the reachable one, each with a new window and an
        // emptied address.
        for (const bool reachable : {false, true}) {
            auto w = openMenu(QStringLiteral("QUV"));
            central.close();
            central.setParams(reachable ? db.params() : closed);
            fltest::changeSession([&](fl::Session& s) { s.anafBaseUrl.clear(); });
            QTest::qWait(50);
            // Fifty milliseconds while the window is hidden must not open the connection.
            QVERIFY(!central.isOpen());  // no login before the window shows
            w->show();
            if (reachable) {
                QTRY_COMPARE(fl::dmQuv->session().anafBaseUrl, QStringLiteral("https://anaf.example/api/v9/tva"));
                QVERIFY(central.isOpen());
                QCOMPARE(m_messages, QStringList());
            } else {
                // The failure is reported once, naming host, port and database. The window stays
                // shown and the address stays empty.
                QTRY_COMPARE(m_messages.size(), 1);
                const QString words = QStringLiteral("Nu se poate face conexiunea la serverul de baze de date %1, portul %2 (baza de date %3).")
                                          .arg(closed.host).arg(closed.port).arg(closed.database);
                QVERIFY2(m_messages[0].startsWith(words), qPrintable(m_messages[0]));
                QVERIFY(w->isVisible());
                QCOMPARE(fl::dmQuv->session().anafBaseUrl, QString());
            }
            fl::CaptionPrefix::uninstall();
        }
        db.exec("delete from servicii_web_anaf");
    }

    void menuQueryFailureIsShownAndWindowStillComes() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::CaptionPrefix::uninstall();
        m_messages.clear();
        // The table is renamed only around the constructor, so the menu query fails there and
        // later tests find the table again.
        TestDatabase::instance().exec("alter table menuquv_lang rename to menuquv_lang_x");
        fl::TfrmMenuFundarelista w(*fl::dmQuv);
        TestDatabase::instance().exec("alter table menuquv_lang_x rename to menuquv_lang");
        // Exactly one message, naming the missing table. The tree stays empty and no caption
        // prefix is installed.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("menuquv_lang")));
        QCOMPARE(w.tree()->topLevelItemCount(), 0);
        QVERIFY(!fl::CaptionPrefix::isInstalled());
    }

    void closingIsRefusedWhileAWindowHoldsAnUnpostedRow() {
        // A form that reports pending edits through pendingEditsMessage. The test itself never
        // shows it.
        struct Editing : fl::Form {
            QString pending = QStringLiteral("Apasati Commit sau RollBack..");
            QString pendingEditsMessage() const override { return pending; }
        } editing;
        // Declared after editing, so w is destroyed first when the test ends.
        auto w = openMenu(QStringLiteral("QUV"));
        w->show();
        // The login log count is taken before closing, to show that no shut-down step wrote to it.
        const int logRows = TestDatabase::instance().scalar("select count(*) from super_login_log_apl").toInt();
        // close returns false because a window reports pending edits. Its message is shown, and
        // that window is made visible and active.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Apasati Commit sau RollBack..")});
        // the window that holds the row is brought to the operator
        QVERIFY(editing.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &editing);
        // nothing of the shut-down ran
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from super_login_log_apl").toInt(), logRows);
        QVERIFY(fl::dmQuv->pgConn.isOpen());
    }
};

// Creates the application object and runs the private slots in declaration order, so each slot
// sees the registrations and table edits left by the slots before it.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
