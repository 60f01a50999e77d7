// The form base and its registry: lifecycle order, single instances, picks and close guards.
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/CaptionPrefix.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QStringList g_log;

class TfrmProbe : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmProbe(QWidget* parent = nullptr) : fl::Form(parent) {
        setWindowTitle(QStringLiteral("Probe"));
        resize(200, 100);
        ok = new QPushButton(QStringLiteral("Ok"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &fl::Form::pickOk);
    }
    QPushButton* ok;
    QString refusal;      // the guard's message; empty lets the close go on
    bool abortSilently = false;

protected:
    void formCreate() override { g_log << QStringLiteral("create"); }
    void formShow() override { g_log << QStringLiteral("show"); }
    void formActivate() override { g_log << QStringLiteral("activate"); }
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

} // namespace

class TestForms : public QObject {
    Q_OBJECT
    QStringList m_messages;
    int m_created = 0;

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::Form::setCaptionTranslationHook([](QWidget* w) { g_log << QStringLiteral("translate:") + w->objectName(); });
    }
    void init() {
        fl::FormRegistry::clear();
        fl::FormRegistry::registerForm(QStringLiteral("frmProbe"), [this] {
            ++m_created;
            return new TfrmProbe;
        });
        g_log.clear();
        m_messages.clear();
        m_created = 0;
    }

    void lifecycleRunsInOrderAndInstanceIsKept() {
        fl::Form* f = fl::FormRegistry::show(QStringLiteral("frmProbe"));
        QVERIFY(f);
        QCOMPARE(f->objectName(), QStringLiteral("frmProbe"));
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

    void unregisteredNameOpensNothing() {
        QVERIFY(!fl::FormRegistry::isRegistered(QStringLiteral("frmNimic")));
        QVERIFY(!fl::FormRegistry::show(QStringLiteral("frmNimic")));
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmNimic")), int(fl::ModalResult::None));
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmNimic")));
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                                                          QApplication::topLevelWidgets().cend(),
                                                                          [](QWidget* w) { return w->isVisible(); }));
    }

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

    void okInMenuWindowDoesNothing() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->showNonModal();
        f->ok->click();
        QVERIFY(f->isVisible());
        f->close();
    }

    void pickReturnsOk() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        QTimer::singleShot(0, f, [f] { f->ok->click(); });
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmProbe")), int(fl::ModalResult::Ok));
        QVERIFY(!f->isVisible());
        QVERIFY(!f->isShownModally());
        // Closed by the title bar: no choice.
        QTimer::singleShot(0, f, [f] { f->close(); });
        QCOMPARE(f->showModal(), int(fl::ModalResult::None));
    }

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

    void pickOfAnOpenMenuWindowUsesTheSameInstance() {
        auto* f = fl::FormRegistry::instance<TfrmProbe>(QStringLiteral("frmProbe"));
        f->showNonModal();
        QTimer::singleShot(0, f, [f] { f->ok->click(); });
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmProbe")), int(fl::ModalResult::Ok));
        QCOMPARE(m_created, 1);
    }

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
        reactivate();  // the activation the error box hands back
        QCOMPARE(f->runs, 1);
        reactivate();  // the operator's next one runs again
        QCOMPARE(f->runs, 2);
        QCOMPARE(m_messages.size(), 2);
        f->close();
    }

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

    void captionPrefixOnEveryActivatedWindow() {
        fl::CaptionPrefix::install(QStringLiteral("QUV1"));
        auto* f = fl::FormRegistry::show(QStringLiteral("frmProbe"));
        QTRY_COMPARE(f->windowTitle(), QStringLiteral("QUV1 - Probe"));
        // A message box that becomes active gets it too.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fundarelista"), QStringLiteral("x"));
        QString boxTitle;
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

    void cleanupTestCase() { fl::FormRegistry::clear(); }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
