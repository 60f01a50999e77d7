// The account list, journals, expense groups, debtors, own bank accounts, cash desks and funding
// sources, driven through their grids and buttons on the offscreen platform against the demo rows.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;
using fltest::showForm;
using fltest::shownValues;

namespace {

const QString kIbanIncorect = QStringLiteral("IBAN-ul introdus este incorect!");
const QString kFaraDrept = QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!");
const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");

// Every row the dataset holds (the hide-inactive filter aside), one field, sorted.
QStringList rowsOf(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    out.sort();
    return out;
}

// Picks the analytic account in the account list as soon as it is up, with its "Ok".
void pickAccountWhenShown(const QString& conta) {
    fltest::whenModal(QStringLiteral("frmConta"), [conta](NomenclatureForm* f) {
        QVERIFY(f->dataset().locate(QStringLiteral("conta"), conta));
        f->okButton()->click();
    });
}

} // namespace

class TestAccountBankForms : public QObject {
    Q_OBJECT

    TestDatabase& db = TestDatabase::instance();
    QStringList messages;

    // The operator at the keyboard: his session values and his row in the data module.
    void actAs(const QString& code) {
        const QVariant wp = db.scalar(QStringLiteral("select eu_punct_lucru from emitent where emitent = '%1'").arg(code));
        fltest::changeSession([&](fl::Session& s) {
            s.operatorCode = code;
            s.workPoint = wp.isNull() ? QVariant() : QVariant(wp.toString());
        });
        fl::Dataset& em = fl::dmQuv->dsEmitent;
        em.close();
        em.setParam(QStringLiteral("emitent"), code);
        em.open();
    }
    void grantWorkPointChange(bool on) {
        db.exec(QStringLiteral("update emitent set da_nu_schimbare_pl = %1 where emitent = 'QUV'").arg(on ? "true" : "false"));
        actAs(QStringLiteral("QUV"));
    }

private slots:
    void initTestCase() {
        fltest::startSession();
        fl::registerAllForms();
        fl::setMessageSink([this](const QString&, const QString& text) { messages << text; });
    }
    void init() { messages.clear(); }
    void cleanup() {
        fltest::forgetPendingModals();
        fltest::dropEditsAndHideWindows();
        grantWorkPointChange(true);
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- own bank accounts ------------------------------------------------------------------

    // The exclusion keeps NOT IN: a forbidden row with a NULL hides every account it could match.
    // The list is read anew at every showing, from the menu and as any caller's pick.
    void exclusion_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("forbidden");  // emitent, banca, cont_banca rows as SQL values
        QTest::addColumn<bool>("asPick");
        QTest::addColumn<QStringList>("hidden");
        const QString euro = QStringLiteral("('ANA', 'Banca Transilvania', 'RO31BTRLEURCRT0326781402')");
        QTest::newRow("QUV, menu") << "QUV" << euro << false << QStringList();
        QTest::newRow("ANA, menu") << "ANA" << euro << false << QStringList{"RO31BTRLEURCRT0326781402"};
        QTest::newRow("ANA, funding-source pick") << "ANA" << euro << true << QStringList{"RO31BTRLEURCRT0326781402"};
        QTest::newRow("QUV, funding-source pick") << "QUV" << euro << true << QStringList();
        QTest::newRow("NULL bank hides its number") << "ANA" << "('ANA', null, 'RO21INGB0000999901234567')" << false
                                                     << QStringList{"RO21INGB0000999901234567"};
        const QStringList all{"RO09RNCB0082044327650001", "RO11BTRLRONCRT0326781401", "RO13BACX0000001234567001",
                              "RO21INGB0000999901234567", "RO31BTRLEURCRT0326781402", "RO67TREZ7005069XXX012345",
                              "RO79RNCB0082044327650002"};
        QTest::newRow("NULL row hides all, menu") << "ANA" << "('ANA', null, null)" << false << all;
        QTest::newRow("NULL row hides all, pick") << "ANA" << "('ANA', null, null)" << true << all;
        QTest::newRow("another operator sees all") << "QUV" << "('ANA', null, null)" << true << QStringList();
    }
    void exclusion() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, forbidden);
        QFETCH(bool, asPick);
        QFETCH(QStringList, hidden);
        db.exec(QStringLiteral("delete from emitent_eu_banca_interzis; insert into emitent_eu_banca_interzis (emitent, banca, cont_banca) values ") + forbidden);
        actAs(operatorCode);
        QStringList expected = rowsOf(showForm("frmEu_Banca")->dataset(), "cont_banca");
        nomenclatureForm("frmEu_Banca")->close();
        // what QUV sees under no forbidden row of his own is every account
        QStringList all = db.scalar("select string_agg(cont_banca, ',' order by cont_banca) from eu_banca").toString().split(',');
        for (const QString& h : hidden) all.removeAll(h);
        QCOMPARE(expected, all);
        if (!asPick) return;
        // the funding sources' pick shows the same list, read again for this operator
        NomenclatureForm* src = showForm("frmSursaFinantare");
        QStringList seen;
        fltest::whenModal(QStringLiteral("frmEu_Banca"), [&seen](NomenclatureForm* f) {
            seen = rowsOf(f->dataset(), "cont_banca");
            f->close();
        });
        src->runLookup(QStringLiteral("banca"));
        QCOMPARE(seen, all);
        QVERIFY(!src->dataset().isEditing());  // closed without "Ok": nothing copied
    }

    // The funding source's bank button copies the pair from the own accounts list.
    void fundingSourceTakesBankAndAccount() {
        NomenclatureForm* src = showForm("frmSursaFinantare");
        QVERIFY(fltest::goTo(src, "sursa_finantare", "PROPRII"));
        fltest::whenModal(QStringLiteral("frmEu_Banca"), [](NomenclatureForm* f) {
            QVERIFY(f->dataset().locate(QStringLiteral("cont_banca"), QStringLiteral("RO21INGB0000999901234567")));
            f->okButton()->click();
        });
        src->runLookup(QStringLiteral("banca"));
        QVERIFY(src->dataset().isEditing());
        QCOMPARE(src->dataset().text("banca"), QStringLiteral("ING Bank"));
        QCOMPARE(src->dataset().text("cont_banca"), QStringLiteral("RO21INGB0000999901234567"));
    }

    // Every number typed is checked once, when the cell is left; the value is kept and saves.
    void ibanCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("valid") << "RO56CECEB00030RON1234567" << false << QVariant("RO56CECEB00030RON1234567");
        QTest::newRow("with blanks") << "RO56 CECE B000 30RON1234567" << false << QVariant("RO56 CECE B000 30RON1234567");
        QTest::newRow("small letters") << "ro56ceceb00030ron1234567" << false << QVariant("ro56ceceb00030ron1234567");
        QTest::newRow("wrong check digits") << "RO57CECEB00030RON1234567" << true << QVariant("RO57CECEB00030RON1234567");
        QTest::newRow("wrong length") << "RO56CECEB00030RON123456" << true << QVariant("RO56CECEB00030RON123456");
        QTest::newRow("not an IBAN") << "cont 123" << true << QVariant("cont 123");
        QTest::newRow("cleared") << "" << true << QVariant();
    }
    void ibanCheck() {
        QFETCH(QString, typed);
        QFETCH(bool, reported);
        QFETCH(QVariant, stored);
        db.exec("delete from eu_banca where banca = 'CEC Bank'");
        NomenclatureForm* f = showForm("frmEu_Banca");
        fl::Dataset& ds = f->dataset();
        f->grid()->insertRow();
        fltest::typeInCell(f, "banca", "CEC Bank");
        fltest::typeInCell(f, "cont_banca", "RO56CECEB00030RON1234567");
        messages.clear();
        fltest::typeInCell(f, "cont_banca", typed);
        QCOMPARE(messages, reported ? QStringList{kIbanIncorect} : QStringList());
        QCOMPARE(ds.value("cont_banca").toString(), stored.toString());
        f->grid()->postRow();
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        QCOMPARE(db.scalar("select count(*) from eu_banca where banca = 'CEC Bank'").toInt(), 1);
        const QVariant inTable = db.scalar("select cont_banca from eu_banca where banca = 'CEC Bank'");
        QCOMPARE(inTable.isNull(), stored.isNull());
        QCOMPARE(inTable.toString(), stored.toString());
        db.exec("delete from eu_banca where banca = 'CEC Bank'");
    }

    // A check the server cannot answer shows its message; the number stays as typed.
    void ibanCheckThatFails() {
        db.exec("alter function o_verif_iban(text) rename to o_verif_iban_mutat");
        NomenclatureForm* f = showForm("frmEu_Banca");
        QVERIFY(fltest::goTo(f, "cont_banca", "RO09RNCB0082044327650001"));
        fltest::typeInCell(f, "cont_banca", "RO09RNCB0082044327650009");
        db.exec("alter function o_verif_iban_mutat(text) rename to o_verif_iban");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("o_verif_iban"), qPrintable(messages.first()));
        QCOMPARE(f->dataset().text("cont_banca"), QStringLiteral("RO09RNCB0082044327650009"));
        f->dataset().cancel();
    }

    // Without the right, the work point of an own account or a cash desk changes by no path.
    void workPointRight_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("said");
        for (const char* form : {"frmEu_Banca", "frmCasa"}) {
            const QString f = QString::fromLatin1(form);
            QTest::newRow(qPrintable(f + ", right, typing")) << f << true << "typing" << "Depozit Ploiesti" << QStringList();
            QTest::newRow(qPrintable(f + ", no right, typing")) << f << false << "typing" << "Sediu Bucuresti" << QStringList();
            QTest::newRow(qPrintable(f + ", right, paste")) << f << true << "paste" << "Depozit Ploiesti" << QStringList();
            QTest::newRow(qPrintable(f + ", no right, paste")) << f << false << "paste" << "Sediu Bucuresti" << QStringList();
            QTest::newRow(qPrintable(f + ", no right, set around the cell")) << f << false << "set" << "Sediu Bucuresti" << QStringList{kFaraDrept};
            QTest::newRow(qPrintable(f + ", right, picker")) << f << true << "picker" << "Depozit Ploiesti" << QStringList();
            QTest::newRow(qPrintable(f + ", no right, picker")) << f << false << "picker" << "Sediu Bucuresti" << QStringList{kFaraDrept};
            QTest::newRow(qPrintable(f + ", no right, new row")) << f << false << "new row" << "Sediu Bucuresti" << QStringList();
        }
    }
    void workPointRight() {
        QFETCH(QString, form);
        QFETCH(bool, right);
        QFETCH(QString, path);
        QFETCH(QString, stored);
        QFETCH(QStringList, said);
        grantWorkPointChange(right);
        const bool bank = form == QLatin1String("frmEu_Banca");
        const QString keyField = bank ? QStringLiteral("cont_banca") : QStringLiteral("casa");
        const QString key = bank ? QStringLiteral("RO79RNCB0082044327650002") : QStringLiteral("Casa Sediu");
        NomenclatureForm* f = showForm(form);
        fl::Dataset& ds = f->dataset();
        fl::GridModel* m = f->grid()->model();
        const QString wp = QStringLiteral("eu_punct_lucru");
        if (path == QLatin1String("new row")) {
            f->grid()->insertRow();
            fltest::typeInCell(f, keyField, bank ? "RO56CECEB00030RON1234567" : "Casa Noua");
            if (bank) fltest::typeInCell(f, "banca", "CEC Bank");
            messages.clear();
            f->grid()->postRow();
            QCOMPARE(messages, said);
            QCOMPARE(db.scalar(QStringLiteral("select eu_punct_lucru from %1 where %2 = '%3'")
                                   .arg(bank ? "eu_banca" : "casa", keyField, bank ? "RO56CECEB00030RON1234567" : "Casa Noua"))
                         .toString(),
                     stored);
            db.exec(bank ? "delete from eu_banca where banca = 'CEC Bank'" : "delete from casa where casa = 'Casa Noua'");
            return;
        }
        QVERIFY(fltest::goTo(f, keyField, key));
        const QModelIndex cell = m->index(m->displayRowOf(ds.currentRow()), m->sectionOf(f->grid()->column(wp)));
        QCOMPARE(bool(m->flags(cell) & Qt::ItemIsEditable), right);
        messages.clear();
        if (path == QLatin1String("typing")) {
            f->grid()->focusColumn(wp);
            QTableView* v = f->grid()->view();
            v->setFocus();
            if (right) {
                fltest::typeInCell(f, wp, "Depozit Ploiesti");
            } else {
                QTest::keyClick(v, Qt::Key_F2);
                QTest::keyClicks(v, "Depozit");
                QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            }
        } else if (path == QLatin1String("paste")) {
            QApplication::clipboard()->setText(QStringLiteral("Depozit Ploiesti"));
            f->grid()->focusColumn(wp);
            QTableView* v = f->grid()->view();
            v->setFocus();
            if (right) {
                v->edit(v->currentIndex());
                auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                QVERIFY(ed);
                ed->selectAll();
                QTest::keySequence(ed, QKeySequence::Paste);
                f->grid()->commitEditor();
            } else {
                QTest::keySequence(v, QKeySequence::Paste);
            }
        } else if (path == QLatin1String("set")) {
            ds.setValue(wp, QStringLiteral("Depozit Ploiesti"));
        } else if (path == QLatin1String("picker")) {
            fltest::whenModal(QStringLiteral("frmEu_punct_lucru"), [](NomenclatureForm* p) {
                QVERIFY(p->dataset().locate(QStringLiteral("eu_punct_lucru"), QStringLiteral("Depozit Ploiesti")));
                p->okButton()->click();
            });
            f->runLookup(wp);
        }
        f->grid()->postRow();
        QCOMPARE(messages, said);
        if (path == QLatin1String("set")) {
            QVERIFY(ds.isEditing());  // the row stays, for the operator to cancel
            ds.cancel();
        }
        QCOMPARE(db.scalar(QStringLiteral("select eu_punct_lucru from %1 where %2 = '%3'").arg(bank ? "eu_banca" : "casa", keyField, key)).toString(),
                 stored);
        db.exec(QStringLiteral("update %1 set eu_punct_lucru = 'Sediu Bucuresti' where %2 = '%3'").arg(bank ? "eu_banca" : "casa", keyField, key));
    }

    // An operator without a work point: a new own account gets an empty text, a new cash desk none.
    void operatorWithoutWorkPoint() {
        actAs(QStringLiteral("MARIN"));
        NomenclatureForm* bank = showForm("frmEu_Banca");
        bank->grid()->insertRow();
        QCOMPARE(bank->dataset().value("eu_punct_lucru"), QVariant(QStringLiteral("")));
        fltest::typeInCell(bank, "banca", "CEC Bank");
        bank->grid()->postRow();
        QCOMPARE(db.scalar("select eu_punct_lucru is not null and eu_punct_lucru = '' from eu_banca where banca = 'CEC Bank'").toBool(), true);
        NomenclatureForm* casa = showForm("frmCasa");
        casa->grid()->insertRow();
        fltest::typeInCell(casa, "casa", "Casa Marin");
        casa->grid()->postRow();
        QCOMPARE(db.scalar("select eu_punct_lucru is null from casa where casa = 'Casa Marin'").toBool(), true);
        db.exec("delete from eu_banca where banca = 'CEC Bank'; delete from casa where casa = 'Casa Marin'");
        actAs(QStringLiteral("QUV"));
    }

    // Both day-count cells offer only their values; the export pair carries the member's captions.
    void ownAccountCells() {
        NomenclatureForm* f = showForm("frmEu_Banca");
        QCOMPARE(f->exportPair()->cxButton4->text(), QStringLiteral("ExportGrid"));
        QCOMPARE(f->exportPair()->cxButton5->text(), QStringLiteral("Deschide"));
        QVERIFY(fltest::goTo(f, "cont_banca", "RO11BTRLRONCRT0326781401"));
        struct Case {
            const char* field;
            QStringList items;
            QString chosen;
        };
        for (const Case& c : {Case{"nr_zile_medie_an_default", {"360", "365"}, "360"},
                              Case{"zile_decalaj_dobinda_finala", {"0", "1", "-1"}, "-1"}}) {
            f->grid()->focusColumn(c.field);
            QTableView* v = f->grid()->view();
            v->setFocus();
            v->edit(v->currentIndex());
            auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
            QVERIFY2(box, c.field);
            QVERIFY(!box->isEditable());
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, c.items);
            box->setCurrentIndex(box->findText(c.chosen));
            emit box->activated(box->currentIndex());
            f->grid()->commitEditor();
            QCOMPARE(f->dataset().value(c.field).toString(), c.chosen);
        }
        f->grid()->postRow();
        QCOMPARE(db.scalar("select nr_zile_medie_an_default || '/' || zile_decalaj_dobinda_finala from eu_banca "
                           "where cont_banca = 'RO11BTRLRONCRT0326781401'").toString(),
                 QStringLiteral("360/-1"));
    }

    // ---- the account list -------------------------------------------------------------------

    // Either account button fills both columns.
    void accountPairs_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::newRow("own account, synthetic") << "frmEu_Banca" << "conts";
        QTest::newRow("own account, analytic") << "frmEu_Banca" << "conta";
        QTest::newRow("cash desk, synthetic") << "frmCasa" << "conts";
        QTest::newRow("cash desk, analytic") << "frmCasa" << "conta";
        QTest::newRow("debtor") << "frmDeb_Cred" << "conts";
    }
    void accountPairs() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        NomenclatureForm* f = showForm(form);
        f->dataset().first();
        pickAccountWhenShown(QStringLiteral("4111.02"));
        f->runLookup(button);
        QVERIFY(f->dataset().isEditing());  // left in edit, never posted
        QCOMPARE(f->dataset().text("conts"), QStringLiteral("4111"));
        QCOMPARE(f->dataset().text("conta"), QStringLiteral("4111.02"));
    }

    // Typed into the filter row, "401" narrows the list; F2 hands the focused account back.
    void accountFilterRowAndF2() {
        NomenclatureForm* casa = showForm("frmCasa");
        QVERIFY(fltest::goTo(casa, "casa", "Casa Sediu"));
        QStringList shown;
        bool focused = false;
        fltest::whenModal(QStringLiteral("frmConta"), [&](NomenclatureForm* f) {
            QLineEdit* cell = f->grid()->filterRow()->editorFor(QStringLiteral("conts"));
            focused = QApplication::focusWidget() == cell;  // the operator types the account at once
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("401"));
            shown = shownValues(f, "conta");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            if (f->isVisible()) f->close();  // F2 did not answer: no pick
        });
        casa->runLookup(QStringLiteral("conts"));
        QVERIFY(focused);
        QCOMPARE(shown, (QStringList{"401", "401.01", "401.02", "401.03"}));
        QVERIFY(casa->dataset().isEditing());
        QCOMPARE(casa->dataset().text("conts"), QStringLiteral("401"));
        QCOMPARE(casa->dataset().text("conta"), QStringLiteral("401"));
    }

    // The list adds, changes and deletes nothing.
    void accountListRefusesEdits() {
        NomenclatureForm* f = nomenclatureForm("frmConta");
        QStringList refused;  // what the list let through, named
        fltest::whenModal(QStringLiteral("frmConta"), [&](NomenclatureForm* c) {
            fl::GridNavigator* nav = c->grid()->navigator();
            for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete, fl::GridNavigator::Edit, fl::GridNavigator::Post})
                if (!nav->button(b)->isHidden()) refused << QStringLiteral("navigator button %1").arg(int(b));
            fl::GridModel* m = c->grid()->model();
            for (int s = 0; s < m->columnCount(); ++s)
                if (m->flags(m->index(0, s)) & Qt::ItemIsEditable) refused << QStringLiteral("cell %1").arg(s);
            for (const auto& [what, action] : {std::pair<QString, std::function<void()>>{"edit", [c] { c->dataset().edit(); }},
                                               {"append", [c] { c->dataset().append(); }}}) {
                try {
                    action();
                    refused << what;
                } catch (const fl::DbError&) {
                }
            }
            c->grid()->insertRow();
            if (c->dataset().isEditing()) refused << QStringLiteral("insert");
            c->close();
        });
        QCOMPARE(fl::FormRegistry::showModal(QStringLiteral("frmConta")), int(fl::ModalResult::None));
        QCOMPARE(refused, QStringList());
        QCOMPARE(db.scalar("select count(*) from conta").toInt(), f->dataset().rowCount());
        QVERIFY(!f->grid()->column(QStringLiteral("moneda")) ||
                f->grid()->column(QStringLiteral("moneda"))->editor != fl::GridColumn::Editor::ButtonEdit);
    }

    // A caller's account pattern narrows one showing; the next showing has it no more.
    void accountPattern() {
        nomenclatureForm("frmConta")->grid()->filterRow()->setText(QStringLiteral("conts"), QString());
        NomenclatureForm* casa = showForm("frmCasa");
        QVERIFY(fltest::goTo(casa, "casa", "Casa Sediu"));
        fl::nom::Lookup l{.field = "conts", .picker = "frmConta", .copy = {{"conts", "conts"}, {"conta", "conta"}},
                          .context = {{QStringLiteral("vConts"), QStringLiteral("5121%")}}};
        QStringList withPattern, without;
        fltest::whenModal(QStringLiteral("frmConta"), [&](NomenclatureForm* f) {
            withPattern = shownValues(f, "conta");
            f->close();
        });
        QVERIFY(!fl::nom::pick(l, casa->dataset(), casa));
        QCOMPARE(withPattern, (QStringList{"5121.01", "5121.02", "5121.03"}));
        QVERIFY(nomenclatureForm("frmConta")->publicField("vConts").toString().isEmpty());
        fltest::whenModal(QStringLiteral("frmConta"), [&](NomenclatureForm* f) {
            without = shownValues(f, "conta");
            f->close();
        });
        casa->runLookup(QStringLiteral("conts"));
        QVERIFY(without.contains("5124.01") && without.contains("401.01"));
        QVERIFY(!without.contains("5314"));  // inactive, hidden as at the first showing
    }

    // ---- groups, journals and debtors -------------------------------------------------------

    void parentGroupPick() {
        NomenclatureForm* f = showForm("frmGr_Chelt_Ven_Postc");
        QVERIFY(fltest::goTo(f, "gr_chelt_ven_postc", "Protocol"));
        for (const QString& parent : {QStringLiteral("Administrativ"), QStringLiteral("Protocol")}) {  // itself too
            fltest::whenModal(QStringLiteral("frmGr_Chelt_Ven_Postc_Sup"), [parent](NomenclatureForm* p) {
                QVERIFY(p->dataset().locate(QStringLiteral("gr_chelt_ven_postc"), parent));
                p->okButton()->click();
            });
            f->runLookup(QStringLiteral("gr_chelt_ven_postc_sup"));
            QCOMPARE(f->dataset().text("gr_chelt_ven_postc_sup"), parent);
            f->grid()->postRow();
            QCOMPARE(db.scalar("select gr_chelt_ven_postc_sup from gr_chelt_ven_postc where gr_chelt_ven_postc = 'Protocol'").toString(), parent);
        }
        db.exec("update gr_chelt_ven_postc set gr_chelt_ven_postc_sup = 'Cheltuieli' where gr_chelt_ven_postc = 'Protocol'");
    }

    // After a post the list is read again: the row shows its partner's fiscal code (none for a
    // partner the register does not know) and stays the current row.
    void debtorShowsFiscalCodeAfterPost_data() {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("codCci");
        QTest::newRow("known partner") << "LACTATE MUNTENIA SA" << "RO22661933";
        QTest::newRow("unknown partner") << "ZETA NECUNOSCUT SRL" << "";
    }
    void debtorShowsFiscalCodeAfterPost() {
        QFETCH(QString, partner);
        QFETCH(QString, codCci);
        NomenclatureForm* f = showForm("frmDeb_Cred");
        fl::Dataset& ds = f->dataset();
        f->grid()->insertRow();
        fltest::typeInCell(f, "partener", partner);
        fltest::typeInCell(f, "conts", "461");
        f->grid()->postRow();
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        QCOMPARE(ds.text("partener"), partner);
        QCOMPARE(ds.text("cod_cci"), codCci);
        QVERIFY(!f->grid()->model()->flags(f->grid()->model()->index(0, 1)).testFlag(Qt::ItemIsEditable));
        db.exec(QStringLiteral("delete from deb_cred where partener = '%1'").arg(partner));
    }

    // Moving to another row posts the edit; the list, read again in another order, lands on the
    // row the operator moved to.
    void debtorMoveAfterRenameLandsOnTheTarget() {
        NomenclatureForm* f = showForm("frmDeb_Cred");
        fl::Dataset& ds = f->dataset();
        QVERIFY(fltest::goTo(f, "partener", "AGROMEC DOBROGEA SA"));
        fltest::typeInCell(f, "partener", "VITIVINICOLA DEALU MARE SRL");
        fltest::goTo(f, "partener", "GRANDIS LOGISTIC SRL");  // the row it was on moved with the re-read
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        QCOMPARE(ds.text("partener"), QStringLiteral("GRANDIS LOGISTIC SRL"));
        QCOMPARE(db.scalar("select count(*) from deb_cred where partener = 'VITIVINICOLA DEALU MARE SRL'").toInt(), 1);
        db.exec("update deb_cred set partener = 'AGROMEC DOBROGEA SA' where partener = 'VITIVINICOLA DEALU MARE SRL'");
    }

    void debtorNeedsItsPartnerAndGuardsTheClose() {
        NomenclatureForm* f = showForm("frmDeb_Cred");
        f->grid()->insertRow();
        fltest::typeInCell(f, "conts", "461");
        messages.clear();
        f->grid()->postRow();
        QCOMPARE(messages, QStringList{QStringLiteral("Completati campul obligatoriu \"Partener\".")});
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Insert);
        messages.clear();
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(messages, QStringList{kGuardA});
        f->dataset().cancel();
        f->close();
        QVERIFY(!f->isVisible());
    }

    void renderWindows() {
        for (const char* name : {"frmEu_Banca", "frmCasa", "frmSursaFinantare", "frmTip_cont_banca", "frmDeb_Cred",
                                 "frmGr_Chelt_Ven_Postc", "frmGr_Chelt_Ven_Postc_Sup", "frmJurnal", "frmConta"}) {
            NomenclatureForm* f = showForm(QString::fromLatin1(name));
            QVERIFY2(f && f->isVisible(), name);
            QTest::qWait(20);
            fltest::renderWindow(f);
            f->close();
        }
    }
};

QTEST_MAIN(TestAccountBankForms)
#include "tst_account_bank_forms.moc"
