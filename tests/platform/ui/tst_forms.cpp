// The form base and its registry: lifecycle order, single instances, picks and close guards.
#include "platform/data/Wait.h"
#include "platform/data/WaitState.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/PrivateFiles.h"
#include "platform/ui/forms/CaptionPrefix.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/NetCallDialog.h"
#include "platform/ui/forms/QtTexts.h"
#include "platform/ui/grid/GridLayout.h"
#include "platform/data/net/Sftp.h"
#include "platform/data/net/Soap.h"
#include "tests/support/fakes/FakeSshd.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

namespace {

// Every probe hook and the caption translation hook append here; tests clear it and then compare
// the exact order of entries.
QStringList g_log;

// Logs each lifecycle hook by name; its Ok button is wired to pickOk, and formClose is the close
// guard, steered by refusal and abortSilently.
class TfrmProbe : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmProbe(QWidget* parent = nullptr) : fl::Form(parent) {
        setWindowTitle(QStringLiteral("Probe"));
        resize(200, 100);
        ok = new QPushButton(QStringLiteral("Ok"), this);
        ok->setDefault(true);
        // pickOk closes a modal pick with Ok; the tests expect it to do nothing while the window
        // is open from the menu.
        connect(ok, &QPushButton::clicked, this, &fl::Form::pickOk);
    }
    QPushButton* ok;
    QString refusal;      // the guard's message; empty lets the close go on
    // When set, formClose throws fl::Abort, which refuses the close without showing any message.
    bool abortSilently = false;

protected:
    void formCreate() override { g_log << QStringLiteral("create"); }
    void formShow() override { g_log << QStringLiteral("show"); }
    void formActivate() override { g_log << QStringLiteral("activate"); }
    // Returns whether the close may go on; a refusal is shown through fl::showMessage, which the
    // fixture's sink records in m_messages.
    bool formClose() override {
        g_log << QStringLiteral("close");
        if (abortSilently) throw fl::Abort{};
        if (!refusal.isEmpty()) {
            fl::showMessage(this, refusal);
            return false;
        }
        return true;
    }
};

// A detail window that takes the partner it is opened for.
class TfrmDetaliu : public fl::Form {
    Q_OBJECT
public:
    // The only key openFor accepts for this window; any other key throws invalid_argument before a
    // hook runs.
    QStringList contextKeys() const override { return {QStringLiteral("partener")}; }

protected:
    // Logs the partner received, so tests can see the context arrives before formShow; an empty
    // context logs "context:" alone.
    void formContext(const fl::OpenContext& c) override { g_log << QStringLiteral("context:") + c.value(QStringLiteral("partener")).toString(); }
    void formShow() override { g_log << QStringLiteral("show"); }
};

} // namespace

// init rebuilds the registry with a single probe registration before each test, and m_created
// counts the factory's calls so tests can prove an instance was reused.
class TestForms : public QObject {
    Q_OBJECT
    fl::WaitState waits;  // the session's, as the program's data module keeps it
    // Holds the text of each message sent to the sink installed in initTestCase, in order.
    QStringList m_messages;
    int m_created = 0;

private slots:
    void initTestCase() {
        // The sink stands in place of message boxes, so no test blocks on a dialog and every
        // message can be compared as text.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        // The hook logs the window's objectName; the lifecycle test expects it after formShow and
        // before formActivate, and again on each activation.
        fl::Form::setCaptionTranslationHook([](QWidget* w) { g_log << QStringLiteral("translate:") + w->objectName(); });
    }
    void init() {
        // Clearing first means each test starts from only the probe registration, whatever earlier
        // tests registered.
        fl::FormRegistry::clear();
        fl::FormRegistry::registerForm(QStringLiteral("frmProbe"), [this] {
            ++m_created;
            return new TfrmProbe;
        });
        g_log.clear();
        m_messages.clear();
        m_created = 0;
    }

    // The registry names the window after its registration and runs create, show, caption
    // translation and activate in that order; after a close, a second show reuses the instance, so
    // only show, translation and activate are logged and the factory count stays 1.
    void lifecycleRunsInOrderAndInstanceIsKept() {
        fl::Form* f = fl::FormRegistry::show(QStringLiteral("frmProbe"));
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("frmProbe"));
        // Activation arrives through the event loop, so QTRY waits for it before the log is read.
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(g_log, (QStringList{"create", "show", "translate:frmProbe", "activate"}));

        QVERIFY(f->close());
        QVERIFY(!f->isVisible());
        g_log.clear();
        // The second request shows the same instance: no second creation.
        QCOMPARE(fl::FormRegistry::show(QStringLiteral("frmProbe")), f);
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(g_log, (QStringList{"show", "translate:frmProbe", "activate"}));
        QCOMPARE(m_created, 1);
        f->close();
    }

    // Moving activation to another window and back runs the translation hook and formActivate
    // again, but not formShow.
    void activationRunsTheHookEachTime() {
        fl::Form* f = fl::FormRegistry::show(QStringLiteral("frmProbe"));
        QTRY_VERIFY(f->isActiveWindow());
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        g_log.clear();
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(g_log, (QStringList{"translate:frmProbe", "activate"}));
        f->close();
    }

    // For a name never registered, show and existing return null, showModal returns None, and no
    // top-level window may be visible afterwards.
    void unregisteredNameOpensNothing() {
        QVERIFY(!fl::FormRegistry::isRegistered(QStringLiteral("frmNimic")));
        QVERIFY(!fl::FormRegistry::show(QStringLiteral("frmNimic")));
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmNimic")), int(fl::ModalResult::None));
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmNimic")));
        // Other top-level widgets may exist from earlier tests; the check only requires that none
        // of them is visible.
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                                                          QApplication::topLevelWidgets().cend(),
                                                                          [](QWidget* w) { return w->isVisible(); }));
    }

    // close returns false while the guard refuses; a refusal adds its message once, and an Abort
    // refuses again without adding a second.
    void closeGuardKeepsWindowOpen() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->refusal = QStringLiteral("Apasati Commit sau RollBack..");
        f->showNonModal();
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        QCOMPARE(m_messages, QStringList{"Apasati Commit sau RollBack.."});
        f->abortSilently = true;
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        QCOMPARE(m_messages.size(), 1);
        // Escape never closes behind the guard's back.
        f->abortSilently = false;
        f->refusal.clear();
        QTest::keyClick(f, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QVERIFY(f->close());
        QVERIFY(!f->isVisible());
    }

    // Opened non-modally from the menu, Ok is not a pick, so the click leaves the window visible.
    void okInMenuWindowDoesNothing() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->showNonModal();
        f->ok->click();
        QVERIFY(f->isVisible());
        f->close();
    }

    // showModal blocks in its own loop until the window closes, so the Ok click is queued by a
    // zero timer to run inside that loop; the result is Ok and the window ends hidden and no
    // longer modal.
    void pickReturnsOk() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        QTimer::singleShot(0, f, [f] { f->ok->click(); });
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmProbe")), int(fl::ModalResult::Ok));
        QVERIFY(!f->isVisible());
        QVERIFY(!f->isShownModally());
        // Closed by the title bar: no choice.
        QTimer::singleShot(0, f, [f] { f->close(); });
        // Closed without a pick, the modal run returns None.
        QCOMPARE(f->showModal(), int(fl::ModalResult::None));
    }

    // Inside one modal run the first Ok is refused by the guard and the window stays; with refusal
    // cleared the second Ok ends the run with Ok, and only the refusal's one message was shown.
    void okPassesThroughTheGuard() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->refusal = QStringLiteral("Tastati Commit sau RollBack..");
        bool stillOpen = false;
        QTimer::singleShot(0, f, [&] {
            f->ok->click();              // refused: the pick stays open
            stillOpen = f->isVisible();
            f->refusal.clear();
            f->ok->click();
        });
        QCOMPARE(f->showModal(), int(fl::ModalResult::Ok));
        QVERIFY(stillOpen);
        QCOMPARE(m_messages, QStringList{"Tastati Commit sau RollBack.."});
    }

    // The operator's window is not taken over: the pick fails with a message, the window stays
    // open from the menu, and once closed it serves the pick.
    void pickOfAWindowOpenFromTheMenuFails() {
        // The window is opened from the menu first, then asked for as a pick while still open.
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->showNonModal();
        QTRY_VERIFY(f->isActiveWindow());
        g_log.clear();
        bool modal = false;
        QTimer::singleShot(0, f, [&] {
            // Read inside the timer, this records whether the menu window was ever made modal by
            // the pick request.
            modal = f->isShownModally();
            f->ok->click();
        });
        // The pick is refused at once with a message naming the window's title and returns None,
        // without showing or closing the window again.
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmProbe")), int(fl::ModalResult::None));
        QCOMPARE(m_messages, QStringList{"Fereastra \"Probe\" este deschisa din meniu; inchideti-o pentru a o folosi ca "
                                         "lista de alegere."});
        QVERIFY(f->isVisible());
        QVERIFY(!f->isShownModally());
        QVERIFY(g_log.isEmpty());  // neither shown again nor closed
        QTest::qWait(10);          // the click queued above lands on the menu window: nothing
        QVERIFY(!modal);
        QVERIFY(f->isVisible());
        QVERIFY(f->close());
        // After the operator closes it, the same instance serves the pick with Ok and the factory
        // has still run only once.
        QTimer::singleShot(0, f, [f] { f->ok->click(); });
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmProbe")), int(fl::ModalResult::Ok));
        QCOMPARE(m_created, 1);
    }

    // A window already up as a pick cannot be asked for a second one by a window it opened.
    void pickOfAWindowAlreadyPickingFails() {
        // A second showModal, made from inside the running modal loop, returns None with its own
        // message; the outer run still ends with Ok from the click that follows.
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        int inner = -1;
        QTimer::singleShot(0, f, [&] {
            inner = f->showModal();
            f->ok->click();
        });
        QCOMPARE(f->showModal(), int(fl::ModalResult::Ok));
        QCOMPARE(inner, int(fl::ModalResult::None));
        QCOMPARE(m_messages, QStringList{"Fereastra \"Probe\" este deja deschisa ca lista de alegere."});
    }

    // An exception thrown from formShow is caught and shown as a message; the window still opens
    // and stays visible.
    void hookErrorsAreShownNotThrown() {
        fl::FormRegistry::registerForm(QStringLiteral("frmFails"), [] {
            struct Failing : fl::Form {
                void formShow() override { throw fl::DbError(QStringLiteral("relation \"x\" does not exist")); }
            };
            return new Failing;
        });
        fl::Form* f = fl::FormRegistry::show(QStringLiteral("frmFails"));
        QVERIFY(f && f->isVisible());
        QCOMPARE(m_messages, QStringList{"relation \"x\" does not exist"});
        f->close();
    }

    // Every kind of operator error reaches the operator the same way: its own message, whole
    // (diacritics and all), in an error box; an abort shows nothing.
    void runActionShowsEveryOperatorError() {
        // Diacritics and typographic quotes test that the message arrives whole; each case fills
        // in its own number so a mix-up between cases shows in the comparison.
        const QString text = QStringLiteral("Țara și județul lipsesc: „%1”");
        const QList<QPair<QString, std::function<void()>>> cases = {
            {QStringLiteral("database"), [&] { throw fl::DbError(text.arg(1), QStringLiteral("23502")); }},
            {QStringLiteral("network"), [&] { throw fl::NetError(text.arg(2), 502); }},
            {QStringLiteral("service fault"), [&] { throw fl::SoapFault(text.arg(3), QStringLiteral("soap:Server")); }},
            {QStringLiteral("file"), [&] { throw fl::FileError(text.arg(4)); }},
            {QStringLiteral("layout file"), [&] { throw fl::LayoutError(text.arg(5)); }},
            {QStringLiteral("input"), [&] { throw fl::InputError(text.arg(6)); }},
            {QStringLiteral("base"), [&] { throw fl::OperatorError(text.arg(7)); }},
        };
        QStringList shown;
        // A local sink that records the message kind too, so each case can be checked as an
        // "ERROR:" message; the fixture's sink is put back at the end.
        fl::setMessageSink([&](const QString& kind, const QString& t) { shown << kind + QLatin1Char(':') + t; });
        QWidget parent;
        for (int i = 0; i < cases.size(); ++i) {
            shown.clear();
            // runAction returns false when the action threw; the case name labels the failure.
            QVERIFY2(!fl::runAction(&parent, cases[i].second), qPrintable(cases[i].first));
            QCOMPARE(shown, QStringList{QStringLiteral("ERROR:") + text.arg(i + 1)});
        }
        shown.clear();
        // An Abort also makes runAction return false but shows nothing; an action that returns
        // normally gives true.
        QVERIFY(!fl::runAction(&parent, [] { throw fl::Abort{}; }));
        QVERIFY(shown.isEmpty());
        QVERIFY(fl::runAction(&parent, [] {}));
        QVERIFY(shown.isEmpty());
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
    }

    // The error box takes activation and hands it back to the form; formActivate must not run on
    // that handed-back activation, or every failure would raise another box, but a later
    // activation by the operator runs it again.
    void failingActivationDoesNotComeBackForever() {
        struct Failing : fl::Form {
            int runs = 0;
            void formActivate() override {
                ++runs;
                throw fl::DbError(QStringLiteral("relation \"den_frm_lang\" does not exist"));
            }
        };
        fl::FormRegistry::registerForm(QStringLiteral("frmFailsOnActivate"), [] { return new Failing; });
        auto* f = static_cast<Failing*>(fl::FormRegistry::show(QStringLiteral("frmFailsOnActivate")));
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(f->runs, 1);
        QWidget other;
        auto reactivate = [&] {
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
            f->activateWindow();
            QTRY_VERIFY(f->isActiveWindow());
        };
        // This first round trip stands for the activation the error box hands back, so runs must
        // stay at 1.
        reactivate();  // the activation the error box hands back
        QCOMPARE(f->runs, 1);
        reactivate();  // the operator's next one runs again
        QCOMPARE(f->runs, 2);
        // One message per run that threw: the first activation and the operator's later one.
        QCOMPARE(m_messages.size(), 2);
        f->close();
    }

    // The caller's values arrive before the show; a key the window does not declare is refused
    // before anything happens.
    void openForHandsTheContextBeforeTheShow() {
        // openFor calls formContext and then shows the window; shown non-modally it returns None
        // at once.
        fl::FormRegistry::registerForm(QStringLiteral("frmDetaliu"), [] { return new TfrmDetaliu; });
        fl::Form* f = fl::FormRegistry::instance(QStringLiteral("frmDetaliu"));
        g_log.clear();
        QCOMPARE(f->openFor({{QStringLiteral("partener"), QStringLiteral("ALFA SRL")}}), int(fl::ModalResult::None));
        QVERIFY(f->isVisible());
        // Only the first two entries are compared, since the translation and activation hooks may
        // follow.
        QCOMPARE(g_log.mid(0, 2), (QStringList{"context:ALFA SRL", "show"}));
        f->close();
        g_log.clear();
        // The key "partner" is not the declared "partener", so openFor throws invalid_argument;
        // the window stays hidden and no hook is logged.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f->openFor({{QStringLiteral("partner"), QStringLiteral("BETA SRL")}}));
        QVERIFY(!f->isVisible());
        QVERIFY(g_log.isEmpty());
        // from the menu: an empty context, so the window keeps no earlier partner
        f->openFor({});
        QCOMPARE(g_log.value(0), QStringLiteral("context:"));
        f->close();
        // modally, the result is how it closed
        g_log.clear();
        // pickOk is queued so it runs inside the modal loop that openFor starts, ending it with
        // Ok.
        QTimer::singleShot(0, f, [f] { f->pickOk(); });
        QCOMPARE(f->openFor({{QStringLiteral("partener"), QStringLiteral("GAMA SRL")}}, fl::Form::Show::Modal), int(fl::ModalResult::Ok));
        QCOMPARE(g_log.value(0), QStringLiteral("context:GAMA SRL"));
        // a choice loaded ahead, without a show
        g_log.clear();
        // takeContext runs formContext alone, so a choice can be loaded without showing the
        // window.
        f->takeContext({{QStringLiteral("partener"), QStringLiteral("DELTA SRL")}});
        QCOMPARE(g_log, QStringList{"context:DELTA SRL"});
        QVERIFY(!f->isVisible());
    }

    // A default PickedRow and one over a dataset never opened are invalid; one built from a map is
    // valid, knows its keys, and throws invalid_argument for an absent field instead of returning
    // an empty value.
    void pickedRowIsTheListRowOrTheValuesHandedOver() {
        QVERIFY(!fl::PickedRow().isValid());
        fl::Dataset closed(nullptr, QStringLiteral("dsInchis"));
        QVERIFY(!fl::PickedRow(&closed).isValid());
        const fl::PickedRow values(QVariantMap{{QStringLiteral("cod"), QStringLiteral("RO")}});
        QVERIFY(values.isValid());
        QVERIFY(values.hasField(QStringLiteral("cod")));
        QVERIFY(!values.hasField(QStringLiteral("tara")));
        QCOMPARE(values.value(QStringLiteral("cod")).toString(), QStringLiteral("RO"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, values.value(QStringLiteral("tara")));
        // a window without a list hands over nothing and has no SQL to replace
        auto* probe = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        // A window without a list has no list dataset and an invalid picked row, and both
        // replaceListSql and a ListSqlOverride on it throw logic_error.
        QVERIFY(!probe->listDataset());
        QVERIFY(!probe->pickedRow().isValid());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, probe->replaceListSql({QStringLiteral("select 1")}));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, fl::ListSqlOverride(*probe, {QStringLiteral("select 1")}));
    }

    // A window's identity: its menu codes and right are kept with it; a stand-in registered by
    // name alone keeps them.
    void registrationKeepsTheIdentity() {
        // Registration by a full record keeps its menu codes and refusal; forMenuCode matches a
        // code exactly, so a different letter case finds nothing.
        fl::FormRegistry::registerForm({.name = QStringLiteral("frmCuCod"), .menuCodes = {QStringLiteral("Cod Unu"), QStringLiteral("Cod Doi")},
                                        .refusal = QStringLiteral("nu"), .factory = [] { return new TfrmProbe; }});
        QCOMPARE(fl::FormRegistry::forMenuCode(QStringLiteral("Cod Doi"))->name, QStringLiteral("frmCuCod"));
        QVERIFY(!fl::FormRegistry::forMenuCode(QStringLiteral("cod doi")));
        // Registering the same name again by name and factory swaps the factory but keeps the menu
        // codes and refusal from the first registration.
        fl::FormRegistry::registerForm(QStringLiteral("frmCuCod"), [] { return new TfrmDetaliu; });
        const fl::FormRegistration* r = fl::FormRegistry::registration(QStringLiteral("frmCuCod"));
        QCOMPARE(r->menuCodes, (QStringList{"Cod Unu", "Cod Doi"}));
        QCOMPARE(r->refusal, QStringLiteral("nu"));
        QVERIFY(qobject_cast<TfrmDetaliu*>(fl::FormRegistry::instance(QStringLiteral("frmCuCod"))));
    }

    // prefixed adds "NAME - " unless the caption already contains the name anywhere, with case
    // counted; an empty caption still gets the prefix.
    void captionPrefixOnce_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Judet" << "QUV1 - Judet";
        QTest::newRow("already there") << "QUV1 - Judet" << "QUV1 - Judet";
        QTest::newRow("contained anywhere") << "Judet (QUV1)" << "Judet (QUV1)";
        QTest::newRow("lower case is not the name") << "quv1" << "QUV1 - quv1";
        QTest::newRow("empty") << "" << "QUV1 - ";
    }
    void captionPrefixOnce() {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(fl::CaptionPrefix::prefixed(caption, QStringLiteral("QUV1")), expected);
    }

    // Once installed, the prefix is applied to each window as it becomes active, message boxes
    // included, and never twice; uninstall at the end keeps later tests' titles plain.
    void captionPrefixOnEveryActivatedWindow() {
        fl::CaptionPrefix::install(QStringLiteral("QUV1"));
        auto* f = fl::FormRegistry::show(QStringLiteral("frmProbe"));
        QTRY_COMPARE(f->windowTitle(), QStringLiteral("QUV1 - Probe"));
        // A message box that becomes active gets it too.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fundarelista"), QStringLiteral("x"));
        QString boxTitle;
        // box.exec blocks, so the title is read from a timer inside its loop once the box is
        // active, and accept then ends the loop.
        QTimer::singleShot(0, &box, [&] {
            QTRY_VERIFY(box.isActiveWindow());
            boxTitle = box.windowTitle();
            box.accept();
        });
        box.exec();
        QCOMPARE(boxTitle, QStringLiteral("QUV1 - Fundarelista"));
        // Activated again: not prefixed twice.
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(f->windowTitle(), QStringLiteral("QUV1 - Probe"));
        fl::CaptionPrefix::uninstall();
        f->close();
    }

    // Qt's own buttons and dialogs speak Romanian once the program's translation is installed.
    void qtTextsAreRomanian_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ok") << int(QDialogButtonBox::Ok) << "OK";
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << "Anuleaza";
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << "&Da";
        QTest::newRow("No") << int(QDialogButtonBox::No) << "&Nu";
        QTest::newRow("Save") << int(QDialogButtonBox::Save) << "Salveaza";
        QTest::newRow("Open") << int(QDialogButtonBox::Open) << "Deschide";
        QTest::newRow("Close") << int(QDialogButtonBox::Close) << "Inchide";
        QTest::newRow("Apply") << int(QDialogButtonBox::Apply) << "Aplica";
        QTest::newRow("Retry") << int(QDialogButtonBox::Retry) << "Reincearca";
        QTest::newRow("Abort") << int(QDialogButtonBox::Abort) << "Abandoneaza";
    }
    // The translation is installed in every row; the same button must read the same in a
    // QDialogButtonBox and in a QMessageBox, Yes and No with their mnemonics.
    void qtTextsAreRomanian() {
        QFETCH(int, button);
        QFETCH(QString, text);
        fl::installQtRomanian();
        // The one int is cast to both classes' StandardButton enums, whose values Qt keeps equal.
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
        QMessageBox m(QMessageBox::Question, QStringLiteral("Fundarelista"), QStringLiteral("x"),
                      QMessageBox::StandardButtons(button));
        QCOMPARE(m.button(QMessageBox::StandardButton(button))->text(), text);
    }
    void qtDialogsAreRomanian() {
        fl::installQtRomanian();
        QColorDialog colour;
        // With the native dialog off, Qt's own labelled widgets are built, so their texts can be
        // read.
        colour.setOption(QColorDialog::DontUseNativeDialog);
        QStringList labels;
        for (QLabel* l : colour.findChildren<QLabel*>()) labels << l->text();
        QVERIFY2(labels.contains(QStringLiteral("&Rosu:")) && labels.contains(QStringLiteral("Culori de &baza")),
                 qPrintable(labels.join(QLatin1String(" | "))));
        // The program's file dialog in save mode must carry a Romanian title and Romanian accept,
        // cancel and file name labels.
        fl::FileDialog save(nullptr, QString(), QDir::tempPath(), QString(), QFileDialog::AcceptSave);
        QCOMPARE(save.windowTitle(), QStringLiteral("Salvare ca"));
        QCOMPARE(save.labelText(QFileDialog::Accept), QStringLiteral("&Salveaza"));
        QCOMPARE(save.labelText(QFileDialog::Reject), QStringLiteral("Anuleaza"));
        QCOMPARE(save.labelText(QFileDialog::FileName), QStringLiteral("&Nume fisier:"));
    }

    // Save As into a folder that does not exist is refused in the dialog, which stays for
    // another choice; an existing folder is taken.
    void saveAsIntoAMissingFolderIsRefused() {
        // Accept into a missing folder is refused inside the dialog: it stays visible, its result
        // stays Rejected and a message names the missing folder; a file in an existing folder is
        // then accepted with no message.
        QTemporaryDir dir;
        fl::FileDialog d(nullptr, QString(), dir.path(), QString(), QFileDialog::AcceptSave);
        d.show();
        m_messages.clear();
        const QString missing = dir.filePath(QStringLiteral("nu_exista/export.xlsx"));
        d.selectFile(missing);
        d.accept();
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Folderul \"%1\" nu exista. Alegeti un folder existent sau "
                                                        "creati-l intai.").arg(dir.filePath(QStringLiteral("nu_exista")))});
        m_messages.clear();
        d.selectFile(dir.filePath(QStringLiteral("export.xlsx")));
        d.accept();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.selectedFiles().value(0), dir.filePath(QStringLiteral("export.xlsx")));
        QVERIFY(m_messages.isEmpty());
    }

    // A window larger than the screen's free area opens inside it with scroll bars over its
    // contents; one that fits keeps its designed size and has none.
    void aTooLargeWindowScrollsItsContents_data() {
        // The body's minimum size decides the case: one fitting any screen and two far past one
        // edge.
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << QSize(900, 600) << false;
        QTest::newRow("too wide") << QSize(4000, 300) << true;
        QTest::newRow("too tall") << QSize(300, 4000) << true;
    }
    void aTooLargeWindowScrollsItsContents() {
        QFETCH(QSize, minimum);
        QFETCH(bool, scrolls);
        fl::Form f;
        auto* layout = new QVBoxLayout(&f);
        auto* body = new QWidget;
        body->setMinimumSize(minimum);
        layout->addWidget(body);
        // The last field is added below the body, so in the scrolling cases it starts beyond the
        // screen's edge.
        auto* last = new QLineEdit;
        last->setObjectName(QStringLiteral("last"));
        layout->addWidget(last);
        // The fitting case expects exactly this size back, so the window must not be resized when
        // it fits.
        f.resize(minimum + QSize(40, 60));
        f.show();
        // The short wait lets the resizing done on show take effect before the geometry is read.
        QTest::qWait(10);
        const QRect free = f.screen()->availableGeometry();
        // In every case the whole frame, title bar included, lies within the screen's available
        // area.
        QVERIFY(free.contains(f.frameGeometry()));
        auto* area = f.findChild<QScrollArea*>();
        QCOMPARE(area != nullptr, scrolls);
        if (!scrolls) {
            QCOMPARE(f.size(), minimum + QSize(40, 60));
        } else {
            // what lies past the screen's edge is reached by scrolling, in the direction it lies
            QVERIFY(area->widget()->isAncestorOf(last));
            // Each scroll bar has a range only in the direction in which the body overflows the
            // free area.
            QCOMPARE(area->horizontalScrollBar()->maximum() > 0, minimum.width() > free.width());
            QCOMPARE(area->verticalScrollBar()->maximum() > 0, minimum.height() > free.height());
            // Scrolled to the last field, that field must overlap the window's visible rect.
            area->ensureWidgetVisible(last);
            const QRect r(last->mapTo(&f, QPoint(0, 0)), last->size());
            QVERIFY2(f.rect().intersects(r), qPrintable(QStringLiteral("%1,%2").arg(r.x()).arg(r.y())));
        }
        f.close();
    }

    // A form taller than the screen scrolls its fields; the rows of buttons along its bottom stay
    // under them in sight and answer a click. A row holding anything else scrolls with the fields.
    void theButtonRowsOfATallFormStayInSight() {
        // A 3000-pixel body forces scrolling; one row mixes an edit with a button and the last row
        // holds only buttons and a stretch.
        fl::Form f;
        auto* layout = new QVBoxLayout(&f);
        auto* body = new QWidget;
        body->setMinimumSize(600, 3000);
        layout->addWidget(body);
        auto* mixed = new QHBoxLayout;
        auto* note = new QLineEdit;
        mixed->addWidget(note);
        mixed->addWidget(new QPushButton(QStringLiteral("Cauta")));
        layout->addLayout(mixed);
        auto* buttons = new QHBoxLayout;
        auto* save = new QPushButton(QStringLiteral("Salvare"));
        buttons->addStretch();
        buttons->addWidget(save);
        buttons->addWidget(new QPushButton(QStringLiteral("Renunta")));
        layout->addLayout(buttons);
        int saved = 0;
        connect(save, &QPushButton::clicked, [&saved] { ++saved; });
        f.show();
        QTest::qWait(10);
        QVERIFY(f.screen()->availableGeometry().contains(f.frameGeometry()));
        auto* area = f.findChild<QScrollArea*>();
        QVERIFY(area);
        // The mixed row scrolls with the fields, while the all-button row is kept outside the
        // scroll area.
        QVERIFY(area->widget()->isAncestorOf(note));
        QVERIFY(!area->isAncestorOf(save));
        const QRect r(save->mapTo(&f, QPoint(0, 0)), save->size());
        // The save button must lie wholly within the window, so the click below lands on it.
        QVERIFY2(f.rect().contains(r), qPrintable(QStringLiteral("%1,%2 in %3x%4").arg(r.x()).arg(r.y()).arg(f.width()).arg(f.height())));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(saved, 1);
        f.close();
    }

    // The wait of a call to an outside service: whom it waits for, a moving bar, and "Anuleaza",
    // which stops the call; the other windows take no input meanwhile.
    void theWaitOfACallShowsAndCancels() {
        // The server listens but never answers, so the call waits until cancelled; the 20-second
        // timeouts make sure the cancel, not a timeout, ends it.
        fl::NetCallDialog::install();
        QTcpServer silent;
        silent.listen(QHostAddress::LocalHost);
        fl::HttpRequest r;
        r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort()));
        r.timeouts = {20000, 20000};
        QString label;
        bool modal = false;
        QTimer poll;
        // The poll runs every 20 ms inside httpSend's wait; on the first visible dialog it reads
        // the labels, bar and button, then cancels.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (fl::NetCallDialog* d = fl::NetCallDialog::current(); d && d->isVisible()) {
                poll.stop();
                modal = QApplication::activeModalWidget() == d;
                for (QLabel* l : d->findChildren<QLabel*>()) label += l->text();
                QVERIFY(d->findChild<QProgressBar*>());
                QCOMPARE(d->cancelButton()->text(), QStringLiteral("Anuleaza"));
                // When FL_RENDER_DIR is set, a picture of the dialog is saved there.
                if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty())
                    d->grab().save(QDir(dir).filePath(QStringLiteral("NetCallDialog.png")));
                d->cancelButton()->click();
            }
        });
        poll.start(20);
        // The cancel reaches the caller as fl::NetCancelled thrown from httpSend.
        QVERIFY_THROWS_EXCEPTION(fl::NetCancelled, fl::httpSend(r));
        // Resets the indicator so later tests start without this dialog.
        fl::setNetCallIndicator(nullptr);
        QVERIFY(modal);
        QCOMPARE(label, QStringLiteral("Se asteapta raspunsul serverului 127.0.0.1:%1...").arg(silent.serverPort()));
        // After the call no dialog is current.
        QVERIFY(!fl::NetCallDialog::current());
    }

    // A wait whose work says how far it got (the rows of a workbook read so far): the window
    // follows the text until "Anuleaza", which asks the work to stop and keeps "Se anuleaza..."
    // until it has.
    void aWaitsTextFollowsItsWorkUntilCancelled() {
        fl::NetCallDialog::install();
        // Every 30 ms the work tick, run in the wait's context, adds 100 rows to the text and
        // wakes the wait.
        fl::Wait wait({.host = {}, .text = QStringLiteral("Se citeste fisierul...")});
        int rows = 0;
        int ticksAfterStop = -1;
        QTimer work;
        QObject::connect(&work, &QTimer::timeout, wait.context(), [&] {
            // Once the cancel's callback has set ticksAfterStop to 0, each tick counts one more.
            if (ticksAfterStop >= 0) ++ticksAfterStop;
            wait.setText(QStringLiteral("S-au citit %1 randuri...").arg(rows += 100));
            wait.wake();
        });
        work.start(30);
        QStringList seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            fl::NetCallDialog* d = fl::NetCallDialog::current();
            if (!d || !d->isVisible()) return;
            seen << d->text();
            // At 1500 rows the cancel is clicked, once, since the callback then leaves
            // ticksAfterStop at 0 or more.
            if (rows >= 1500 && ticksAfterStop < 0) d->cancelButton()->click();
        });
        poll.start(20);
        // run takes a done test and a callback run on cancel: the cancel starts the tick count and
        // the wait ends three ticks later, giving true because it was cancelled.
        const bool cancelled = wait.run([&] { return ticksAfterStop >= 3; }, [&] { ticksAfterStop = 0; });
        poll.stop();
        fl::setNetCallIndicator(nullptr);
        QVERIFY(cancelled);
        QVERIFY(!seen.isEmpty());
        // past the glance the window showed the rows counted so far, then only the cancel's text
        QVERIFY2(seen.first().startsWith(QStringLiteral("S-au citit ")), qPrintable(seen.first()));
        const qsizetype stopAt = seen.indexOf(QStringLiteral("Se anuleaza..."));
        // At least two texts must come before the cancel's, so the window followed the work before
        // it stopped.
        QVERIFY2(stopAt > 1, qPrintable(seen.join(QLatin1Char('|'))));
        // From the cancel on, the window keeps showing "Se anuleaza..." though the work still sets
        // row counts.
        for (qsizetype i = stopAt; i < seen.size(); ++i) QCOMPARE(seen[i], QStringLiteral("Se anuleaza..."));
        QVERIFY(!fl::NetCallDialog::current());
    }

    // An SFTP call inside a longer work (a batch) shows under the work's window: it opens no
    // second window and ends at its time-out, the work's window still the one shown.
    void anSftpCallUnderAWorksWindowOpensNoOther() {
        fl::NetCallDialog::install();
        FakeSshd sshd;
        // The relay sits between the client and the fake server so the test can stall the server's
        // replies.
        SftpRelay relay(sshd.port());
        QTemporaryDir home;
        QFile known(home.filePath(QStringLiteral("known_hosts")));
        QVERIFY(known.open(QIODevice::WriteOnly));
        // The host key line is written for the relay's port so the client's host check passes; the
        // global known-hosts path names a file never created.
        known.write(sshd.knownHostsLine(false, true, relay.port()).toUtf8() + "\n");
        known.close();
        fl::SftpOptions o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = relay.port();
        o.user = sshd.user();
        o.password = sshd.password();
        o.knownHostsFile = known.fileName();
        o.globalKnownHostsFile = home.filePath(QStringLiteral("ssh_known_hosts"));
        // The 2-second timeout is the one the expected failure message names.
        o.timeoutSeconds = 2;
        fl::SftpClient client(o);
        client.connect();

        QWidget over;
        over.show();
        // The work's wait window opens over `over` and becomes the current dialog.
        fl::WorkWait work(&over, QStringLiteral("Verificare..."), QStringLiteral("Se opreste..."));
        fl::NetCallDialog* workWindow = fl::NetCallDialog::current();
        QVERIFY(workWindow && workWindow->isVisible());
        int most = 0;
        bool workShown = true;
        QTimer poll;
        // Each poll counts the visible wait dialogs and checks the current one is still the work's
        // window.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<fl::NetCallDialog*>(w) && w->isVisible()) ++open;
            most = qMax(most, open);
            workShown = workShown && fl::NetCallDialog::current() == workWindow;
        });
        poll.start(20);
        // From the bytes already sent to the client on, the relay stalls that direction, so the
        // list request never gets an answer.
        relay.arm(SftpRelay::Direction::ToClient, relay.bytes(SftpRelay::Direction::ToClient), SftpRelay::Action::Stall);
        QString failure;
        try {
            client.list(sshd.path(QStringLiteral(".")));
        } catch (const fl::SftpError& e) {
            failure = e.message();
        }
        poll.stop();
        // The failure message names the host, the relay's port and the timeout in seconds.
        QCOMPARE(failure, QStringLiteral("Serverul SFTP 127.0.0.1:%1 nu a raspuns in 2 secunde.").arg(relay.port()));
        // At most one wait dialog was ever visible: the SFTP call added none of its own.
        QCOMPARE(most, 1);
        QVERIFY(workShown);
        fl::setNetCallIndicator(nullptr);
    }

    // An emptied date edit takes a date typed whole again; what makes no date leaves it empty.
    void clearedDateTakesATypedDate_data() {
        // Dotted or eight-digit input with a valid day makes a date; unfinished input, an
        // impossible day or letters leave the edit empty.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("with dots") << "13.12.2026" << QDate(2026, 12, 13);
        QTest::newRow("eight digits") << "13122026" << QDate(2026, 12, 13);
        QTest::newRow("short day and month") << "3.1.2026" << QDate(2026, 1, 3);
        QTest::newRow("unfinished") << "1312" << QDate();
        QTest::newRow("no such day") << "31022026" << QDate();
        QTest::newRow("letters") << "ab" << QDate();
    }
    void clearedDateTakesATypedDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* edit = new fl::ClearableDateEdit(&w);
        auto* other = new QLineEdit(&w);
        lay->addWidget(edit);
        lay->addWidget(other);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->setDate(QDate(2026, 1, 5));
        edit->setFocus();
        // Select all then Delete empties the edit, so dateOrNull gives an invalid QDate.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->dateOrNull(), QDate());
        QTest::keyClicks(edit, typed);
        other->setFocus();  // the operator leaves the edit
        QCOMPARE(edit->dateOrNull(), date);
        // A date is shown as dd.MM.yyyy; no date leaves blank text.
        QCOMPARE(edit->text().trimmed(), date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }

    // A shown date is still typed over by its sections, and emptied again.
    void shownDateIsEditedBySections() {
        fl::ClearableDateEdit edit;
        edit.show();
        QApplication::setActiveWindow(&edit);
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        edit.setDate(QDate(2026, 1, 5));
        edit.setSelectedSection(QDateTimeEdit::DaySection);  // as a click on the day does
        // Typing over the selected day section changes only the day.
        QTest::keyClicks(&edit, "15");
        QCOMPARE(edit.date(), QDate(2026, 1, 15));
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.dateOrNull(), QDate());
        // typedDate trims spaces and also takes the year-month-day form.
        QCOMPARE(fl::typedDate(QStringLiteral(" 2026-12-13 ")), QDate(2026, 12, 13));
    }

    // Drops every registration made by the tests.
    void cleanupTestCase() { fl::FormRegistry::clear(); }
};

// QTEST_MAIN builds a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
