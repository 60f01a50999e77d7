// The company form: its one row edited field by field, the pickers of its coded fields, the
// REGES box and the e-mail texts of the configuration row, on the demo database.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/company/TfrmConfigQuvText.h"
#include "nomenclatures/company/TfrmEu.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/DbLookupControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using fl::nom::NomenclatureForm;
using fl::nom::TfrmEu;
using fltest::TestDatabase;

namespace {
// Casts the column to text on the server, so the checks compare fixed forms: a date comes back as
// "2026-03-15", a numeric with its column's scale as "17.50", a boolean as "false". The query has
// no where clause, so it relies on the company table holding its one row.
QString euValue(const QString& column) {
    return TestDatabase::instance().scalar(QStringLiteral("select %1::text from eu").arg(column)).toString();
}
// Selecting all first makes the keys replace the stored text instead of adding to it. The closing
// Tab leaves the field the way an operator would before the test posts or reads the row.
void typeInto(fl::DbEdit* ed, const QString& text) {
    ed->setFocus();
    ed->selectAll();
    QTest::keyClicks(ed, text);
    QTest::keyClick(ed, Qt::Key_Tab);
}
} // namespace

// Every test opens the company form through the registry and drives it with keys, clicks and
// navigator buttons. Every text the program would show as a message is collected in m_messages, so
// a test can assert on it instead of waiting on a box.
class TestCompanyForm : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    // Filled by the sink set in initTestCase and emptied in init, so each test sees only the
    // messages it caused itself.
    QStringList m_messages;

    // qobject_cast gives null when the form registered as "frmEu" is not a TfrmEu, and the callers
    // use the result without checking it.
    TfrmEu* company() {
        auto* f = qobject_cast<TfrmEu*>(fl::FormRegistry::show(QStringLiteral("frmEu")));
        return f;
    }

private slots:
    void initTestCase() {
        // The sink goes in before the session starts and the forms register, so messages raised
        // while those run are captured too.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        fl::registerAllForms();
    }
    // Messages are cleared before each test function. For a data-driven test this happens for each
    // data row.
    void init() { m_messages.clear(); }
    void cleanup() {
        // Modal handlers left over from whenModal are dropped first, so a handler that never fired
        // cannot catch a dialog of the next test.
        fltest::forgetPendingModals();
        for (const QString& n : fl::FormRegistry::registeredNames())
            if (fl::Form* f = fl::FormRegistry::existing(n)) {
                // Every dataset on every created form is cancelled and the form hidden, so no test
                // starts with a row left in edit by the one before it.
                for (fl::Dataset* ds : f->findChildren<fl::Dataset*>()) ds->cancel();
                f->hide();
            }
        // The configuration row is reached through dmQuv rather than through a form's children, so
        // it is cancelled separately.
        fl::dmQuv->dsConfig_quv.cancel();
    }
    // The forms live for the whole run, because cleanup only hides them. They are destroyed once,
    // here.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    void opensFromTheMenuWithItsParts() {
        QVERIFY(fl::FormRegistry::forMenuCode(QStringLiteral("Date despre Firma")));
        TfrmEu* f = company();
        QCOMPARE(f->windowTitle(), QStringLiteral("frmEu"));
        QCOMPARE(f->dataset().text("eu"), QStringLiteral("CARPATICA DISTRIBUTIE SRL"));
        QVERIFY(!f->regesBox()->isVisible());
        const QStringList captions{"PuncteLucru", "Reges", "CifraAfaceri", "FunctiiInFirma", "ConfigurareQUV", "PRORATA", "CodCAEN"};
        // The seven buttons cxButton1 to cxButton7 are only checked against the set of captions.
        // Only the caption of button 2 is pinned to one button on the next line.
        for (int i = 1; i <= 7; ++i) QVERIFY(captions.contains(f->button(QStringLiteral("cxButton%1").arg(i))->text()));
        QCOMPARE(f->button("cxButton2")->text(), QStringLiteral("Reges"));
        fl::DbNavigator* nav = f->navigator();
        QCOMPARE(nav->objectName(), QStringLiteral("cxDBNavigator1"));
        // For each navigator button, it must be visible exactly when it is Post, Cancel or
        // Refresh. So the one row can be saved, abandoned or reread, but buttons such as Insert or
        // Delete stay hidden.
        for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b)
            QCOMPARE(!nav->button(fl::DbNavigator::Button(b))->isHidden(),
                     b == fl::DbNavigator::Post || b == fl::DbNavigator::Cancel || b == fl::DbNavigator::Refresh);
        QCOMPARE(f->editor("data_denominare")->toolTip(), QStringLiteral("Data Maximala Import Tina"));
        QCOMPARE(f->findChild<QCheckBox*>("chk_da_nu_b_casa_stoc")->text(), QStringLiteral("da/nu prezentare stoc la POS "));
        // Caps the street text at 50 characters in the editor.
        QCOMPARE(f->editor("strada")->maxLength(), 50);
        // every picker is a window of the program
        for (const fl::nom::Lookup& l : TfrmEu::lookups()) QVERIFY2(fl::FormRegistry::isRegistered(l.picker), qPrintable(l.picker));
        // Opening the form and reading its parts must not raise any message.
        QVERIFY(m_messages.isEmpty());
        fltest::renderWindow(f);
        f->close();
    }

    // One field of each kind, saved and read back; what the form does not show stays as it was.
    void editsEveryKindAndKeepsHiddenColumns() {
        // Columns the form does not edit. Their values are read before the form opens and compared
        // after the save, to show that the post leaves them as they were.
        const QStringList hidden{"tara", "jas_ip", "gln", "da_nu_confirmare_comanda", "sup_eu_cui"};
        QStringList before;
        for (const QString& c : hidden) before << euValue(c);
        TfrmEu* f = company();
        typeInto(f->editor("telefon"), "021 555 10 20");
        // The date is typed as day.month.year and read back from the server in ISO form.
        typeInto(f->editor("data_avans"), "15.03.2026");
        // A decimal comma is typed. The value comes back as "17.50", with a point and the column's
        // two decimals.
        typeInto(f->editor("proc_impozit_profit"), "17,5");
        // A single click must end with false stored, so on the demo row this box starts out
        // ticked.
        f->findChild<QCheckBox*>("chk_da_nu_rezervare_stoc")->click();
        // Typing alone, without an explicit edit call, has put the row in edit.
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(euValue("telefon"), QStringLiteral("021 555 10 20"));
        QCOMPARE(euValue("data_avans"), QStringLiteral("2026-03-15"));
        QCOMPARE(euValue("proc_impozit_profit"), QStringLiteral("17.50"));
        // The boolean column is read through euValue's text cast, so it compares as the word
        // "false".
        QCOMPARE(euValue("da_nu_rezervare_stoc"), QStringLiteral("false"));
        QStringList after;
        for (const QString& c : hidden) after << euValue(c);
        QCOMPARE(after, before);
    }

    // Each data row pairs a required column with the caption that the refusal message names. The
    // row is named after the column.
    void requiredValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        for (const auto& [f, c] : QVector<QPair<const char*, const char*>>{
                 {"data_incep_activitate", "DataInceputActivitate"}, {"tip_contabilitate", "TipContabilitate"},
                 {"localit", "Localitate"}, {"adresa", "Adresa"}, {"cod_cci", "CodFiscal"},
                 {"metoda_stoc", "MetodaScaderiiDinStoc"}, {"norma", "Norma"}, {"data_denominare", "DataTina"}})
            QTest::newRow(f) << QString::fromLatin1(f) << QString::fromLatin1(c);
    }
    // The column is emptied on the dataset directly, without going through its editor. For
    // "norma", the post must raise only the message 'Completati campul obligatoriu "Norma".', keep
    // the row in edit, and leave the stored value untouched.
    void requiredValues() {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        TfrmEu* f = company();
        const QString stored = euValue(field);
        f->dataset().setValue(field, QVariant());
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Completati campul obligatoriu \"%1\".").arg(caption)});
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(euValue(field), stored);
    }

    // Another operator's change of the same column is refused; a change of another column is
    // saved and keeps his.
    void concurrentEdits() {
        TfrmEu* f = company();
        // Writes straight to the table after the form has loaded its row, playing the other
        // operator.
        db.exec(QStringLiteral("update eu set telefon = '0744 000 111'"));
        typeInto(f->editor("telefon"), "0722 999 888");
        f->navigator()->button(fl::DbNavigator::Post)->click();
        // Exactly one message for the refused post of the same column. Its text is not pinned.
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(euValue("telefon"), QStringLiteral("0744 000 111"));
        // Cancelling drops the refused phone edit, and clearing the messages lets the fax post be
        // judged on its own.
        f->dataset().cancel();
        m_messages.clear();
        typeInto(f->editor("fax"), "021 320 45 68");
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(euValue("fax"), QStringLiteral("021 320 45 68"));
        QCOMPARE(euValue("telefon"), QStringLiteral("0744 000 111"));
        // After the fax post the form shows the other operator's phone number, not the one it
        // loaded before the outside update.
        QCOMPARE(f->dataset().text("telefon"), QStringLiteral("0744 000 111"));
    }

    // byTextClick true opens the picker with a click on the editor, false with the tool button
    // "btnPick_<field>". pickField and pickValue locate the row in the picker's grid. copied lists
    // "column=value" pairs expected on the form after OK. The treasury row is found by its account
    // yet fills two columns.
    void pickers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("byTextClick");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("pickField");
        QTest::addColumn<QString>("pickValue");
        QTest::addColumn<QStringList>("copied");  // field=value
        QTest::newRow("accounting type") << "tip_contabilitate" << true << "frmTip_Contabilitate" << "tip_contabilitate"
                                         << "Partida dubla" << QStringList{"tip_contabilitate=Partida dubla"};
        QTest::newRow("stock method") << "metoda_stoc" << true << "frmMetoda_Stoc" << "metoda_stoc" << "FIFO"
                                      << QStringList{"metoda_stoc=FIFO"};
        QTest::newRow("health house") << "casa_asig_sanatate" << true << "frmCasa_asig_sanatate" << "casa_asig_sanatate" << "PH"
                                      << QStringList{"casa_asig_sanatate=PH"};
        QTest::newRow("reges ownership") << "reges_cod_forma_proprietate" << true << "frmRegesFormaProprietate"
                                         << "reges_cod_forma_proprietate" << "Mixta" << QStringList{"reges_cod_forma_proprietate=Mixta"};
        QTest::newRow("advance formula") << "formula_calcul_avans_q" << false << "frmFormulaCalcul_Avans" << "formula_calcul_avans_q"
                                         << "SUMA FIXA" << QStringList{"formula_calcul_avans_q=SUMA FIXA"};
        QTest::newRow("siruta as a number") << "cod_siruta" << true << "frmSIRUTA" << "cod_siruta" << "179132"
                                            << QStringList{"cod_siruta=179132"};
        QTest::newRow("treasury") << "trezoreria" << true << "frmEu_Banca" << "cont_banca" << "RO21INGB0000999901234567"
                                  << QStringList{"trezoreria=ING Bank", "trezoreria_cont=RO21INGB0000999901234567"};
        QTest::newRow("caen by its ellipsis") << "cod_caen" << false << "frmcaen" << "cod_caen" << "4711"
                                              << QStringList{"cod_caen=4711"};
    }
    void pickers() {
        QFETCH(QString, field);
        QFETCH(bool, byTextClick);
        QFETCH(QString, picker);
        QFETCH(QString, pickField);
        QFETCH(QString, pickValue);
        QFETCH(QStringList, copied);
        // Skips the row, rather than failing it, when no form is registered under the picker's
        // name.
        if (!fl::FormRegistry::isRegistered(picker)) QSKIP("the picker is not built yet");
        TfrmEu* f = company();
        // Read before the pick, to prove below that picking writes nothing to the table.
        const QString stored = euValue(field);
        // The handler is registered before the click that opens the picker. It switches off an
        // active grid filter so that goTo can reach the row, then confirms with OK.
        fltest::whenModal(picker, [&](NomenclatureForm* p) {
            if (p->grid()->filter().isActive()) p->grid()->filter().setActive(false);
            QVERIFY(fltest::goTo(p, pickField, pickValue));
            p->okButton()->click();
        });
        if (byTextClick) {
            QTest::mouseClick(f->editor(field), Qt::LeftButton);
            // Lets events queued by the click run before the checks below.
            QCoreApplication::processEvents();
        } else {
            f->findChild<QToolButton*>("btnPick_" + field)->click();
        }
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        for (const QString& c : copied) {
            // For "trezoreria_cont=RO21..." section('=', 0, 0) gives the column. section('=', 1)
            // runs to the end of the string, so a value that holds an '=' would still be kept
            // whole.
            const QString col = c.section('=', 0, 0);
            QCOMPARE(f->dataset().text(col), c.section('=', 1));
            QCOMPARE(f->editor(col)->text(), c.section('=', 1));
        }
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        QCOMPARE(euValue(field), stored);  // nothing written
    }

    void caenIgnoresTextClickAndCancelChangesNothing() {
        TfrmEu* f = company();
        // A click on the CAEN code's text opens nothing. In the pickers data this field is reached
        // only by its ellipsis button.
        QTest::mouseClick(f->editor("cod_caen"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The picker may never have been created, or may exist but be hidden. Either case passes.
        QVERIFY(!fl::FormRegistry::existing("frmcaen") || !fl::FormRegistry::existing("frmcaen")->isVisible());
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Browse);
        // Closing the picker without OK acts as a cancel. The row stays in browse and its stock
        // method still matches the table.
        fltest::whenModal("frmMetoda_Stoc", [](NomenclatureForm* p) { p->close(); });
        QTest::mouseClick(f->editor("metoda_stoc"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Browse);
        QCOMPARE(f->dataset().text("metoda_stoc"), euValue("metoda_stoc"));
        QVERIFY(m_messages.isEmpty());
    }

    // Back from another window of the program with the row in edit: one message, the edit kept.
    void activationGuard() {
        TfrmEu* f = company();
        f->activateWindow();
        // Activation arrives through the window system, so it is polled with QTRY_VERIFY rather
        // than checked at once.
        QTRY_VERIFY(f->isActiveWindow());
        typeInto(f->editor("web_adr"), "www.carpatica.ro");
        // Any other window of the program serves. The pro-rata history is used here.
        fl::Form* other = fl::FormRegistry::show("frmEuPRORATA");
        other->activateWindow();
        QTRY_VERIFY(other->isActiveWindow());
        // Leaving the form with its row in edit raises nothing. Only the return does.
        QVERIFY(m_messages.isEmpty());
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        QCOMPARE(m_messages, QStringList{"Apasati Commit sau RollBack.."});
        // a pick and back: nothing more
        fltest::whenModal("frmMetoda_Stoc", [](NomenclatureForm* p) { p->close(); });
        // The picker closes without a choice. Coming back from a window the form opened itself
        // must not repeat the message.
        f->findChild<QToolButton*>("btnPick_metoda_stoc")->click();
        f->activateWindow();
        QTRY_VERIFY(f->isActiveWindow());
        // Gives a late activation message time to arrive before the count is checked.
        QTest::qWait(20);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Edit);
        // The post succeeds, which shows that the guard kept the typed address rather than
        // dropping it.
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(euValue("web_adr"), QStringLiteral("www.carpatica.ro"));
        other->close();
    }

    void regesBox() {
        TfrmEu* f = company();
        QPushButton* reges = f->button("cxButton2");
        // The first click shows the box.
        reges->click();
        QVERIFY(f->regesBox()->isVisible());
        const QPoint at = f->regesBox()->pos();
        // The box sits above the button with a 2-pixel gap: its top is the button's top in form
        // coordinates, minus the box height, minus 2. For example, a button at y 400 and a box 120
        // high give y 278.
        QCOMPARE(at.y(), reges->mapTo(f, QPoint(0, 0)).y() - f->regesBox()->height() - 2);
        fltest::renderWindow(f);
        // A second click hides the box, and a third shows it again at the same place.
        reges->click();
        QVERIFY(!f->regesBox()->isVisible());
        reges->click();
        QCOMPARE(f->regesBox()->pos(), at);
        // Each REGES combo lists an empty first item, then its codes in this order.
        const QVector<QPair<const char*, QStringList>> lists{
            {"reges_cod_tip_angajator", {"", "PersoanaJuridica", "PersoanaFizica"}},
            {"reges_cod_act_id_pf", {"", "CarteIdentitate", "Pasaport"}},
            {"reges_cod_forma_proprietate", {"", "Privata", "Mixta"}}};
        for (const auto& [column, items] : lists) {
            fl::DbLookupComboBox* c = f->regesCombo(column);
            QStringList shown;
            for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
            QCOMPARE(shown, items);
        }
        // the combo and the button editor of one column show one value
        fl::DbLookupComboBox* prop = f->regesCombo("reges_cod_forma_proprietate");
        QCOMPARE(prop->currentText(), QStringLiteral("Privata"));
        prop->setCurrentIndex(prop->findText("Mixta"));
        // In Qt, setCurrentIndex does not emit activated, which is raised only on user choice. So
        // it is emitted here by hand to act as the operator's pick.
        emit prop->activated(prop->currentIndex());
        QCOMPARE(f->editor("reges_cod_forma_proprietate")->text(), QStringLiteral("Mixta"));
        fltest::whenModal("frmRegesFormaProprietate", [](NomenclatureForm* p) {
            QVERIFY(fltest::goTo(p, "reges_cod_forma_proprietate", "Privata"));
            p->okButton()->click();
        });
        // The reverse direction: a pick made through the column's picker moves the combo back to
        // "Privata".
        f->runPick("reges_cod_forma_proprietate");
        QCOMPARE(prop->currentText(), QStringLiteral("Privata"));
        // a stored code the list lacks is still shown
        f->dataset().setValue("reges_cod_tip_angajator", QStringLiteral("Altul"));
        QCOMPARE(f->regesCombo("reges_cod_tip_angajator")->currentText(), QStringLiteral("Altul"));
        f->dataset().cancel();
        // Hides the box again before the test ends.
        reges->click();
        QVERIFY(m_messages.isEmpty());
    }

    // The CAEN list takes the company's new fiscal code in the same run.
    void newFiscalCodeReachesTheCaenList() {
        TfrmEu* f = company();
        typeInto(f->editor("cod_cci"), "RO14938571");
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QVERIFY(m_messages.isEmpty());
        // The shared dataset dsEuPg carries the new fiscal code straight after the post, without
        // the form being reopened.
        QCOMPARE(fl::dmQuv->dsEuPg.text("cod_cci"), QStringLiteral("RO14938571"));
        // The CAEN list form is fetched first so the test holds it, and cxButton7 then shows it.
        NomenclatureForm* caen = fltest::nomenclatureForm("frmEu_caen");
        f->button("cxButton7")->click();
        QVERIFY(caen->isVisible());
        caen->dataset().append();
        caen->dataset().setValue("cod_caen", QStringLiteral("4711"));
        caen->dataset().post();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        // The appended CAEN code is stored under the fiscal code saved moments before.
        QCOMPARE(db.scalar("select count(*) from eu_caen where cod_cci = 'RO14938571' and cod_caen = '4711'").toInt(), 1);
        caen->close();
        f->close();
    }

    void configTexts() {
        TfrmEu* eu = company();
        auto* f = qobject_cast<fl::nom::TfrmConfigQuvText*>(fl::FormRegistry::instance("frmConfigQuvText"));
        // The body runs once the event loop turns. The test expects that to happen while the
        // dialog opened by cxButton5 is up modally, and the click returns only after the dialog
        // has closed.
        QTimer::singleShot(0, [&] {
            // whatever fails here, the dialog goes
            const auto closer = qScopeGuard([f] {
                fl::dmQuv->dsConfig_quv.cancel();
                f->close();
            });
            QVERIFY(f->isVisible() && f->isShownModally());
            fl::DbMemo* m = f->memo("text_body_mail_op_pl");
            QVERIFY(m->toPlainText().startsWith("Buna ziua,"));
            m->setFocus();
            m->selectAll();
            QTest::keyClicks(m, "Atasat OP.");
            // Typing into the memo has put the configuration row in edit.
            QVERIFY(fl::dmQuv->dsConfig_quv.isEditing());
            f->close();  // refused while in edit
            QVERIFY(f->isVisible());
            // After the post, the guard closes the dialog when the lambda ends.
            f->navigator()->button(fl::DbNavigator::Post)->click();
            fltest::renderWindow(f);
        });
        eu->button("cxButton5")->click();
        QCOMPARE(m_messages, QStringList{"Apasati Commit sau RollBack.."});
        // selectAll followed by typing replaced the whole stored body with the new text.
        QCOMPARE(db.scalar("select text_body_mail_op_pl from config_quv").toString(), QStringLiteral("Atasat OP."));
        QVERIFY(!f->isVisible());
    }
};

int main(int argc, char** argv) {
    // The zone is set in the environment and applied with tzset before the application starts.
    // Dates and times read on this side then follow Bucharest, whatever the machine is set to.
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    QApplication app(argc, argv);
    TestCompanyForm t;
    // Records this file's source directory for QTest's lookup of test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_company_form.moc"
