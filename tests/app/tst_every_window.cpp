// Every menu code, opened as the operator opens it on the demo database: the window comes up
// without an error message and closes again. The dispatch table is the registry's: every code of
// the menu is either a registered window's or listed as still to come, and nothing else is.
// With FL_RENDER_DIR set, each window is saved as a PNG.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "common/TTraducere.h"
#include "platform/db/Dataset.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/MessageBox.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// The codes the menu can hand a click: the items of the program's menu that have no sub-items.
QStringList menuLeaves() {
    QSqlQuery q(fltest::TestDatabase::instance().db());
    q.exec(QStringLiteral("select m.menuquv from menuquv m where m.aplicatie = 'Fundarelista' and not exists "
                          "(select 1 from menuquv c where c.aplicatie = m.aplicatie and c.menuquv_sup = m.menuquv) "
                          "order by m.menuquv"));
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The codes of the dispatch table that no menu item carries (a misspelt registration).
QStringList strays(const QStringList& leaves) {
    QStringList out;
    for (const MenuEntry& e : MenuDispatch::entries())
        if (!leaves.contains(e.code)) out << e.code;
    return out;
}

class Probe : public fl::Form {};

} // namespace

class TstEveryWindow : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        registerAllForms();
        installCaptionTranslation();
        fltest::startSession(QStringLiteral("QUV"));
    }

    // Each item of the menu opens a registered window or one still to come; the table has
    // nothing the menu does not name, no code twice, and no built window left on the list.
    void everyMenuCodeIsKnown() {
        const QStringList leaves = menuLeaves();
        QCOMPARE(leaves.size(), 60);
        QCOMPARE(MenuDispatch::unknownCodes(leaves), QStringList());
        QCOMPARE(strays(leaves), QStringList());
        QCOMPARE(MenuDispatch::problems(), QStringList());
    }

    // A code in neither place fails, where it used to pass as "not built yet"; a registration
    // under a misspelt code, or one that claims a code still listed as to come, fails too.
    void aCodeInNeitherPlaceFails() {
        QCOMPARE(MenuDispatch::unknownCodes({"Judete", "Judetee", "judete", "Parteneri Delegati"}), (QStringList{"Judetee", "judete"}));
        const QStringList leaves = menuLeaves();
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {"Judetee"}, .factory = [] { return new Probe; }});
        QCOMPARE(strays(leaves), QStringList{"Judetee"});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {"Magazii"}, .factory = [] { return new Probe; }});
        QCOMPARE(strays(leaves), QStringList());
        QCOMPARE(MenuDispatch::problems(),
                 QStringList{"menu code \"Magazii\" is registered by frmSondaj and still listed as to come"});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .menuCodes = {"Judete"}, .factory = [] { return new Probe; }});
        QCOMPARE(MenuDispatch::problems(), QStringList{"menu code \"Judete\" is claimed by frmJudet and frmSondaj"});
        fl::FormRegistry::registerForm({.name = "frmSondaj", .factory = [] { return new Probe; }});
        QCOMPARE(MenuDispatch::problems(), QStringList());
    }

    void opensAndCloses_data() {
        QTest::addColumn<QString>("code");
        for (const MenuEntry& e : MenuDispatch::entries()) QTest::newRow(qPrintable(e.code)) << e.code;
    }

    void opensAndCloses() {
        QFETCH(QString, code);
        const std::optional<MenuEntry> e = MenuDispatch::find(code);
        QVERIFY(e);
        if (!e->built) QSKIP("window not built yet");
        m_messages.clear();
        // a window that asks something modally on show would wait for ever: close any dialog
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(2000);
        QCOMPARE(MenuDispatch::open(code, nullptr), e->formName);
        QTest::qWait(20);
        fl::Form* f = fl::FormRegistry::existing(e->formName);
        QVERIFY2(f, qPrintable(e->formName));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1String(" | "))));
        QVERIFY(f->isVisible());
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            f->grab().save(QDir(dir).filePath(e->formName + QStringLiteral(".png")));
        }
        f->close();
        QVERIFY2(!f->isVisible(), qPrintable(m_messages.join(QLatin1String(" | "))));
    }

    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }
};

QTEST_MAIN(TstEveryWindow)
#include "tst_every_window.moc"
