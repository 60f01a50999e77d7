// The four print buttons of the article edit form, driven as the operator does: the dialogs
// are answered on screen, the report service is a loopback fake and the desktop's opener a
// recording script.
#include "tests/support/fakes/FakeReportService.h"

#include "session/Session.h"
#include "articles/ArticleForms.h"
#include "articles/TfrmArticolForma.h"
#include "common/TfrmAlegeTipizat.h"
#include "platform/data/files/DesktopShell.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "services/ReportPrinter.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
const QString kUnt = QStringLiteral("Unt President 82% 200g");
}

class TestArticleFormPrints : public QObject {
    Q_OBJECT
    fltest::FakeReportService m_fake;
    QTemporaryDir m_dir;
    fl::articles::TfrmArticolForma* m_form = nullptr;
    QStringList m_messages;
    QString m_log;

    QStringList opened() {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Answers the modal windows that show up while `click` runs, in order.
    void answering(const QList<std::function<bool(QWidget*)>>& answers, const std::function<void()>& click) {
        int next = 0;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && next < answers.size() && answers[next](modal)) ++next;
        });
        timer.start();
        click();
        timer.stop();
        QCOMPARE(next, answers.size());
    }
    static std::function<bool(QWidget*)> typeCopies(const QString& text, bool ok = true) {
        return [=](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            if (!d) return false;
            d->setTextValue(text);
            if (ok) d->accept();
            else d->reject();
            return true;
        };
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // the private folder comes from the settings, the opener is a script that records
        QFile ini(m_dir.filePath(QStringLiteral("fl.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[report]\npdf_folder=" + QFile::encodeName(m_dir.filePath(QStringLiteral("pdf"))) + "\n");
        ini.close();
        qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(ini.fileName()));
        m_log = m_dir.filePath(QStringLiteral("opened.log"));
        QFile opener(m_dir.filePath(QStringLiteral("opener")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(m_log) + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        fl::setShellPrograms({opener.fileName(), opener.fileName()});

        fltest::startSession(QStringLiteral("QUV"));
        fltest::changeSession([&](fl::Session& s) {
            s.reportProtocol = QStringLiteral("http");
            s.reportHost = m_fake.host();
        });
        fl::setMessageSink([this](const QString& kind, const QString& text) { m_messages << kind + QLatin1Char(':') + text; });
        fl::articles::registerArticleForms();
        m_form = fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"));
        QVERIFY(m_form);
        m_form->data().openArticle(kUnt, false);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void init() {
        m_messages.clear();
        m_fake.clear();
        QFile::remove(m_log);
    }

    // The web label sends the name shown in the editor, typed and not yet saved.
    void webLabel() {
        fl::DbEdit* name = m_form->editor(QStringLiteral("articol"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Unt d'Or"));
        m_form->button(QStringLiteral("PrintEticheta"))->click();
        QCOMPARE(m_messages, QStringList{});
        QCOMPARE(m_fake.lastCall().part(QStringLiteral("pWhere")), QStringList{QStringLiteral(" where articol = 'Unt d''Or' ")});
        QCOMPARE(m_fake.lastCall().part(QStringLiteral("pTitluRaport")), QStringList{QStringLiteral("EtichetaArticol")});
        QCOMPARE(opened(), QStringList{m_dir.filePath(QStringLiteral("pdf/EtichetaArticol.pdf"))});
        m_form->dsArticol().cancel();

        // the service's fault reaches the operator
        m_fake.answerFault(QStringLiteral("Raportul EtichetaArticol nu exista pe server"));
        m_form->button(QStringLiteral("PrintCodB"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("ERROR:Raportul EtichetaArticol nu exista pe server")});
        m_fake.answerPdf("%PDF-1.4 label");
    }

    void localShelfLabels() {
        answering({typeCopies(QStringLiteral("2"))}, [this] { m_form->button(QStringLiteral("Print Eticheta"))->click(); });
        QCOMPARE(m_messages, QStringList{});
        const QString pdf = m_dir.filePath(QStringLiteral("pdf/Eticheta.pdf"));
        QCOMPARE(opened(), QStringList{pdf});
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));

        // a count that is no number is refused, Cancel prints nothing
        answering({typeCopies(QStringLiteral("doua"))}, [this] { m_form->button(QStringLiteral("Print Eticheta"))->click(); });
        QCOMPARE(m_messages, QStringList{QStringLiteral("ERROR:'doua' nu este un numar intreg valid")});
        answering({typeCopies(QStringLiteral("5"), false)}, [this] { m_form->button(QStringLiteral("Print Eticheta"))->click(); });
        QCOMPARE(opened().size(), 1);
    }

    // The demo holds two COD_B templates: the chooser comes first, then the copies.
    void localBarCodeWithChooser() {
        auto chooseSecond = [](QWidget* w) {
            auto* chooser = qobject_cast<fl::TfrmAlegeTipizat*>(w);
            if (!chooser) return false;
            chooser->grid()->setCurrentIndex(chooser->grid()->model()->index(1, 0));
            chooser->grab().save(QStringLiteral("/tmp/frmAlegeTipizat.png"));
            chooser->okButton()->click();
            return true;
        };
        answering({chooseSecond, typeCopies(QStringLiteral("3"))}, [this] { m_form->button(QStringLiteral("Print Cod_bare"))->click(); });
        QCOMPARE(m_messages, QStringList{});
        // the templates come by name: "Coala A4 ..." then "Cod de bare 50x30"
        QCOMPARE(opened(), QStringList{m_dir.filePath(QStringLiteral("pdf/Cod_Bare.pdf"))});
        QVERIFY(!fl::TfrmAlegeTipizat::frmAlegeTipizat()->dsTipizat.isOpen());

        auto closeChooser = [](QWidget* w) {
            if (!qobject_cast<fl::TfrmAlegeTipizat*>(w)) return false;
            w->close();
            return true;
        };
        QFile::remove(m_log);
        answering({closeChooser}, [this] { m_form->button(QStringLiteral("Print Cod_bare"))->click(); });
        QVERIFY(opened().isEmpty());
        m_form->grab().save(QStringLiteral("/tmp/articolforma_prints.png"));
    }
};

QTEST_MAIN(TestArticleFormPrints)
#include "tst_article_form_prints.moc"
