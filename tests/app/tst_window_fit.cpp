// Every window on the screen it opens on, as the operator meets it on the demo database.
// On a 1600x1000 screen each window keeps to the screen's width: no sideways scrolling, every
// tab of a tab strip on it, short values (codes, groups, numbers) whole in their editors. On any
// screen (1366x768 in the laptop run) the frame stays within the free area, title bar included,
// and a form taller than the screen scrolls its contents under a navigator that stays in sight.
// With FL_RENDER_DIR set, each window is saved as a PNG.
#include "app/FormRegistrations.h"
#include "app/TfrmMenuFundarelista.h"
#include "common/TTraducere.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"
#include "tests/support/OperatorWindows.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using fltest::addEveryRegisteredWindow;
using fltest::kArticle;
using fltest::kPartner;
using fltest::ModalCloser;
using fltest::openWindow;

QString describe(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The tab strips whose tabs do not all fit on them (reached only by the small arrows).
QStringList crowdedTabStrips(const QWidget* window) {
    QStringList out;
    for (const QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window) || bar->count() == 0) continue;
        const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                              bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
        // the strip's size hint holds every tab
        const int needed = vertical ? bar->sizeHint().height() : bar->sizeHint().width();
        const int has = vertical ? bar->height() : bar->width();
        if (needed > has) out << QStringLiteral("%1: %2 px of tabs on %3 px").arg(describe(bar)).arg(needed).arg(has);
    }
    return out;
}

// The editors whose value shows cut: every short one (a code, a group, a number: up to 12
// characters), or those of the fields named.
QStringList cutValues(const QWidget* window, const QStringList& fields = {}) {
    QStringList out;
    for (const fl::DbEdit* e : window->findChildren<fl::DbEdit*>()) {
        const QString text = e->text();
        if (!e->isVisibleTo(window) || text.isEmpty()) continue;
        if (fields.isEmpty() ? text.size() > 12 : !fields.contains(e->fieldName())) continue;
        // the line edit's text room: its frame and the two-pixel margin on each side inside it
        const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
        const QMargins m = e->textMargins();
        const int room = e->contentsRect().width() - m.left() - m.right() - 2 * frame - 4;
        if (e->fontMetrics().horizontalAdvance(text) > room)
            out << QStringLiteral("%1 \"%2\" in %3 px").arg(e->fieldName(), text).arg(e->width());
    }
    return out;
}

} // namespace

class TstWindowFit : public QObject {
    Q_OBJECT
    QStringList m_messages;
    std::unique_ptr<fl::TfrmMenuFundarelista> m_menu;

    static void render(fl::Form* f) {
        const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        const QRect free = f->screen()->availableGeometry();
        f->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2x%3.png").arg(f->objectName()).arg(free.width()).arg(free.height())));
    }

private slots:
    void initTestCase() { m_menu = fltest::startProgram(m_messages); }
    void init() { m_messages.clear(); }

    // Each window on the screen of the run: its frame within the free area; on a desktop's
    // 1600 px width no sideways scrolling, every tab on its strip and short values whole.
    void everyWindowFitsTheScreen_data() { addEveryRegisteredWindow(); }
    void everyWindowFitsTheScreen() {
        QFETCH(QString, name);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        if (!f || !f->isVisible()) QSKIP("not shown on its own");
        QTest::qWait(10);
        render(f);
        const QRect free = f->screen()->availableGeometry();
        // under a window manager the frame comes a moment after the window
        QTRY_VERIFY2_WITH_TIMEOUT(free.contains(f->frameGeometry()),
                                  qPrintable(QStringLiteral("%1x%2 at %3,%4 on a %5x%6 screen")
                                                 .arg(f->frameGeometry().width()).arg(f->frameGeometry().height())
                                                 .arg(f->frameGeometry().x()).arg(f->frameGeometry().y())
                                                 .arg(free.width()).arg(free.height())),
                                  3000);
        if (free.width() >= 1600) {
            if (const auto* area = f->findChild<QScrollArea*>(QStringLiteral("flScrollArea")))
                QVERIFY2(area->horizontalScrollBar()->maximum() == 0,
                         qPrintable(QStringLiteral("%1 px of contents in %2 px").arg(area->widget()->minimumSizeHint().width()).arg(area->viewport()->width())));
            const QStringList crowded = crowdedTabStrips(f);
            QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join(QLatin1String(" | "))));
            const QStringList cut = cutValues(f);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        }
        f->close();
    }

    // The windows the operator met outside the screen keep (at least) their designed size where
    // the screen holds it, and fit inside it where it does not.
    void designedSizeKeptWhereItFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("designed");
        QTest::newRow("article form") << "frmArticolForma" << QSize(1360, 760);
        QTest::newRow("partner form") << "frmPartenerForma" << QSize(1180, 760);
        QTest::newRow("categories and criteria") << "frmCategorieCriteriu" << QSize(1400, 820);
        QTest::newRow("partners with details") << "frmPart" << QSize(1100, 700);
    }
    void designedSizeKeptWhereItFits() {
        QFETCH(QString, name);
        QFETCH(QSize, designed);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        QVERIFY(f && f->isVisible());
        const QRect free = f->screen()->availableGeometry();
        // under a window manager the frame comes a moment after the window
        static_cast<void>(QTest::qWaitFor([f, free] { return f->frameGeometry() != f->geometry() && free.contains(f->frameGeometry()); }, 2000));
        const QSize room = free.size() - (f->frameGeometry().size() - f->size());
        const QSize kept = designed.boundedTo(room);
        QVERIFY2(f->width() >= kept.width() && f->height() >= kept.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(f->width()).arg(f->height())));
        f->close();
    }

    // Longer codes read whole where the window has the room: the company's payroll codes.
    void longCodesReadWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("company form") << "frmEu"
                                      << QStringList{"reges_cod_forma_organizare", "reges_cod_tip_societate",
                                                     "reges_cod_forma_proprietate", "formula_calcul_co",
                                                     "formula_calcul_avans_q", "casa_asig_sanatate"};
    }
    void longCodesReadWhole() {
        QFETCH(QString, name);
        QFETCH(QStringList, fields);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        QVERIFY(f && f->isVisible());
        const QStringList cut = cutValues(f, fields);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        f->close();
    }

    // A form taller than the screen scrolls its fields; its navigator and button rows stay under
    // them in sight: the partner typed into is saved with one click on the navigator's Save.
    void theNavigatorStaysInSight_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");  // one of the button rows along the bottom
        QTest::addColumn<QString>("field");   // a field typed into, in the scrolled contents
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("partner form") << "frmPartenerForma" << "Cifra de Afaceri" << "partener_obs" << "partener" << kPartner;
        QTest::newRow("article form") << "frmArticolForma" << "Copiere" << "detaliu_articol" << "articol" << kArticle;
    }
    void theNavigatorStaysInSight() {
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(QString, key);
        ModalCloser closer;
        fl::Form* f = openWindow(name);
        QVERIFY(f && f->isVisible());
        auto* nav = f->findChild<fl::DbNavigator*>();
        QVERIFY(nav);
        auto* area = f->findChild<QScrollArea*>(QStringLiteral("flScrollArea"));
        QVERIFY(!area || !area->isAncestorOf(nav));
        QPushButton* row = nullptr;
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text() == button) row = b;
        QVERIFY(row);
        QVERIFY(!area || !area->isAncestorOf(row));
        for (const QWidget* w : {static_cast<QWidget*>(nav), static_cast<QWidget*>(row)})
            QVERIFY2(f->rect().contains(QRect(w->mapTo(f, QPoint(0, 0)), w->size())), qPrintable(describe(w)));

        // the operator's change, saved with the Save he sees
        fl::DbEdit* typed = nullptr;
        for (fl::DbEdit* e : f->findChildren<fl::DbEdit*>())
            if (e->fieldName() == field) typed = e;
        QVERIFY(typed);
        if (area) area->ensureWidgetVisible(typed);
        typed->setFocus();
        typed->selectAll();
        QTest::keyClicks(typed, QStringLiteral("vazut pe ecran"));
        QToolButton* post = nav->button(fl::DbNavigator::Post);
        QVERIFY(post->isEnabled());
        QTest::mouseClick(post, Qt::LeftButton);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1String(" | "))));
        QCOMPARE(fltest::TestDatabase::instance()
                     .scalar(QStringLiteral("select %1 from %2 where %2 = '%3'").arg(field, table, key))
                     .toString(),
                 QStringLiteral("vazut pe ecran"));
        f->close();
    }
};

QTEST_MAIN(TstWindowFit)
#include "tst_window_fit.moc"
