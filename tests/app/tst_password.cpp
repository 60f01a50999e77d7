// The operator's password change on the real server: the messages, the stored column and the
// session's password for each case; the report service gets the new one; a refusal quotes no
// password; the boxes are masked and empty at the next opening.
#include "app/FormRegistrations.h"
#include "app/Startup.h"
#include "app/TfrmParola.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "services/ReportPrinter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/fakes/FakeReportService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using fltest::TestDatabase;

namespace {
// Tests the password form TfrmParola against the real database. Each test seeds the stored column
// and the session password with startWith, then uses type to fill the form's three boxes and press
// its first button. The collected messages are then compared with the stored column, the session's
// password and the report printer's access password. initTestCase fetches the one form instance
// from FormRegistry, points report calls at a fake service and replaces the shell with one that
// reports success. This lets the printing test run with no outside server or program. Every table
// case starts again from the password qzj and closes the form afterwards.
QVariant storedPassword() { return TestDatabase::instance().scalar("select operator_parola from emitent where emitent = 'QUV'"); }

// A bound value lets passwords with blanks or non-ASCII letters, such as "Nou 7ă", go in as data.
// On failure, QVERIFY returns from this helper only, not from the calling test.
void setStored(const QString& p) {
    QSqlQuery q(TestDatabase::instance().db());
    q.prepare("update emitent set operator_parola = ? where emitent = 'QUV'");
    q.addBindValue(p);
    QVERIFY(q.exec());
}
} // namespace

class TstPassword : public QObject {
    Q_OBJECT
    QStringList m_messages;
    // Its host becomes the session's report host, so report calls reach the fake.
    fltest::FakeReportService m_fake;
    // Receives the PDFs the report printer writes.
    QTemporaryDir m_dir;
    // The registry's single instance, reused by every test and destroyed in cleanupTestCase.
    fl::TfrmParola* m_form = nullptr;

    // The column and the session start equal. After handOutSession, the cases expect the report
    // printer's password to equal this value too.
    void startWith(const QString& password) {
        setStored(password);
        fltest::changeSession([&](fl::Session& s) { s.operatorPassword = password; });
        fl::handOutSession(*fl::dmQuv, fl::dmQuv->session());
    }
    // Each box is emptied by selecting all and deleting before the new text goes in, so nothing
    // typed earlier survives. Messages are cleared just before the click, so only the button's
    // messages count.
    void type(const QString& old, const QString& now, const QString& confirm) {
        fl::FormRegistry::show(QStringLiteral("frmParola"));
        QVERIFY(m_form->isVisible());
        for (auto [edit, text] : {std::pair{m_form->cxTextEdit1, old}, std::pair{m_form->cxTextEdit2, now}, std::pair{m_form->cxTextEdit3, confirm}}) {
            edit->setFocus();
            edit->selectAll();
            edit->del();
            edit->insert(text);
            QCOMPARE(edit->text(), text);
        }
        m_messages.clear();
        m_form->cxButton1->click();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::registerAllForms();
        fltest::startSession(QStringLiteral("QUV"));
        fltest::changeSession([&](fl::Session& s) {
            s.reportProtocol = QStringLiteral("http");
            s.reportHost = m_fake.host();
        });
        fl::ReportPrinter::shared().setPdfFolder(m_dir.path());
        fl::ReportPrinter::shared().setShell([](const QString&, const QString&, const fl::ShellOptions&) { return fl::kShellSuccess; });
        m_form = fl::FormRegistry::instance<fl::TfrmParola>(QStringLiteral("frmParola"));
        QVERIFY(m_form);
    }

    void cases_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        // Fifty characters are accepted and fifty-one refused.
        const QString longest(50, QLatin1Char('p')), tooLong(51, QLatin1Char('p'));
        // The old password is compared exactly: a different case or a trailing blank is refused.
        QTest::newRow("old in another case") << "QZJ" << "nou" << "nou" << false << "Parola incorecta!" << false;
        QTest::newRow("old with a blank") << "qzj " << "nou" << "nou" << false << "Parola incorecta!" << false;
        QTest::newRow("confirmation differs") << "qzj" << "nou" << "Nou" << false << "Confirmare parola diferita de parola dorita!" << false;
        QTest::newRow("51 characters") << "qzj" << tooLong << tooLong << false << "Parola poate avea cel mult 50 de caractere!" << false;
        // After startWith the column is changed behind the session's back, so column and session
        // disagree.
        QTest::newRow("changed from another connection") << "qzj" << "nou" << "nou" << true
                                                         << "Parola a fost schimbata din alta sesiune. Reporniti programul." << false;
        QTest::newRow("success") << "qzj" << "Nou 7ă" << "Nou 7ă" << false << "Parola schimbata!" << true;
        QTest::newRow("50 characters") << "qzj" << longest << longest << false << "Parola schimbata!" << true;
        // An empty new password is accepted.
        QTest::newRow("empty") << "qzj" << "" << "" << false << "Parola schimbata!" << true;
    }

    void cases() {
        QFETCH(QString, old);
        QFETCH(QString, now);
        QFETCH(QString, confirm);
        QFETCH(bool, changedElsewhere);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        startWith(QStringLiteral("qzj"));
        if (changedElsewhere) setStored(QStringLiteral("altceva"));
        // Taken after any outside change, so a refusal must leave exactly this value.
        const QVariant before = storedPassword();
        type(old, now, confirm);
        QCOMPARE(m_messages, QStringList{message});
        // On success, the column, the session and the report printer all hold the new password and
        // the form hides. Otherwise all three keep their value and the form stays open.
        QCOMPARE(storedPassword(), changed ? QVariant(now) : before);
        QCOMPARE(fl::dmQuv->session().operatorPassword, changed ? now : QStringLiteral("qzj"));
        QCOMPARE(fl::ReportPrinter::shared().access().password, changed ? now : QStringLiteral("qzj"));
        QCOMPARE(m_form->isVisible(), !changed);
        m_form->close();
    }

    // The next report-service call logs in with the new password.
    void reportServiceGetsTheNewPassword() {
        startWith(QStringLiteral("qzj"));
        type(QStringLiteral("qzj"), QStringLiteral("Parola2026"), QStringLiteral("Parola2026"));
        QCOMPARE(m_messages, QStringList{"Parola schimbata!"});
        // and the new password is the old one of the next change
        type(QStringLiteral("Parola2026"), QStringLiteral("Parola2027"), QStringLiteral("Parola2027"));
        QCOMPARE(m_messages, QStringList{"Parola schimbata!"});
        m_fake.clear();
        m_fake.answerPdf("%PDF-1.4 x");
        // An empty result means the report was printed without error.
        QCOMPARE(fl::ReportPrinter::shared().printRaportUnParam(QStringLiteral("1"), QStringLiteral("Rpt"), QStringLiteral("p"),
                                                                QStringLiteral("open"), 1),
                 QString());
        QVERIFY(!m_fake.calls().isEmpty());
        bool sent = false;
        // Looks through every part of the last request sent to the fake for the newest password.
        for (const auto& part : m_fake.lastCall().parts) sent = sent || part.second.contains(QStringLiteral("password=Parola2027"));
        QVERIFY2(sent, m_fake.lastCall().body.constData());
    }

    // A refusal of the server shows its first line, never the typed password nor the row.
    void refusalQuotesNoPassword() {
        startWith(QStringLiteral("qzj"));
        // The constraint makes the server refuse this password. It is dropped right after, so
        // later tests can store any value.
        TestDatabase::instance().exec("alter table emitent add constraint emitent_parola_test check (operator_parola not like '%Secret%')");
        type(QStringLiteral("qzj"), QStringLiteral("MySecret99"), QStringLiteral("MySecret99"));
        TestDatabase::instance().exec("alter table emitent drop constraint emitent_parola_test");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("Parola nu a fost schimbata: ")), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(QStringLiteral("emitent_parola_test")), qPrintable(m_messages[0]));
        // The shown text keeps only the error's first line: no password, no row detail and no line
        // break.
        QVERIFY2(!m_messages[0].contains(QStringLiteral("MySecret99")) && !m_messages[0].contains(QStringLiteral("qzj")) &&
                     !m_messages[0].contains(QStringLiteral("Failing row")) && !m_messages[0].contains(QLatin1Char('\n')),
                 qPrintable(m_messages[0]));
        QCOMPARE(storedPassword(), QVariant(QStringLiteral("qzj")));
        QCOMPARE(fl::dmQuv->session().operatorPassword, QStringLiteral("qzj"));
        m_form->close();
    }

    // Masked while typed, and empty at the next opening whatever happened before.
    void boxesMaskedAndEmptied() {
        startWith(QStringLiteral("qzj"));
        // A wrong old password keeps the form open with the typed text still in the boxes.
        type(QStringLiteral("gresita"), QStringLiteral("a"), QStringLiteral("a"));
        for (QLineEdit* e : {m_form->cxTextEdit1, m_form->cxTextEdit2, m_form->cxTextEdit3}) {
            QCOMPARE(e->echoMode(), QLineEdit::Password);
            QVERIFY(!e->text().isEmpty());
        }
        // The cancel button hides the form; the next show must find all three boxes empty.
        m_form->cxButton2->click();  // "Anuleaza"
        QVERIFY(!m_form->isVisible());
        fl::FormRegistry::show(QStringLiteral("frmParola"));
        for (QLineEdit* e : {m_form->cxTextEdit1, m_form->cxTextEdit2, m_form->cxTextEdit3}) QVERIFY(e->text().isEmpty());
        // The form keeps its fixed size after reopening.
        QCOMPARE(m_form->size(), QSize(255, 131));
        m_form->close();
    }

    // Destroys the form instances, m_form among them, before the test object goes away.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }
};

QTEST_MAIN(TstPassword)
#include "tst_password.moc"
