// Every menu code, opened as the operator opens it on the demo database: the window comes up
// without an error message and closes again. With FL_RENDER_DIR set, each window is saved as a PNG.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "common/TTraducere.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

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

    void opensAndCloses_data() {
        QTest::addColumn<QString>("code");
        for (const MenuEntry& e : MenuDispatch::entries())
            QTest::newRow(e.code) << QString::fromUtf8(e.code);
    }

    void opensAndCloses() {
        QFETCH(QString, code);
        const MenuEntry* e = MenuDispatch::find(code);
        QVERIFY(e);
        const QString name = QString::fromUtf8(e->formName);
        if (!fl::FormRegistry::isRegistered(name)) QSKIP("window not built yet");
        m_messages.clear();
        // a window that asks something modally on show would wait for ever: close any dialog
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        guard.start(2000);
        MenuDispatch::open(code, nullptr);
        QTest::qWait(20);
        fl::Form* f = fl::FormRegistry::existing(name);
        QVERIFY2(f, qPrintable(name));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1String(" | "))));
        QVERIFY(f->isVisible());
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            f->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
        }
        f->close();
        QVERIFY2(!f->isVisible(), qPrintable(m_messages.join(QLatin1String(" | "))));
    }

    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }
};

QTEST_MAIN(TstEveryWindow)
#include "tst_every_window.moc"
