// The article pick lists and the article browser driven through their real windows (offscreen):
// every descriptor against the schema, the members' own behaviours and the browser's search.
#include "session/TdmQuv.h"
#include "articles/ArticleBrowserColumns.h"
#include "articles/ArticleForms.h"
#include "articles/ArticlePickLists.h"
#include "articles/ArticlePickRules.h"
#include "articles/TfrmArticol.h"
#include "articles/TfrmArticolForma.h"
#include "articles/TfrmTip_ies_mif.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/accounts/AccountMembers.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridLayout.h"
#include "tests/support/StatementLog.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using fl::nom::NomenclatureForm;

namespace {

// The article edit form, shown modally by the browser: closed as soon as it shows.
fl::Dataset& openArticle() {
    return fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"))->dsArticol();
}
void closeModalWhenShown(int* shown = nullptr) {
    QTimer::singleShot(0, [shown] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            if (shown) ++*shown;
            w->close();
        }
    });
}

NomenclatureForm* member(const QString& name) { return qobject_cast<NomenclatureForm*>(fl::FormRegistry::instance(name)); }

QStringList column(const fl::Dataset& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldIndex(field)).toString();
    return out;
}

// Picks a row in a modal picker as soon as it shows, and presses its "Ok".
void pickWhenShown(const QString& picker, const QString& field, const QVariant& value) {
    QTimer::singleShot(0, [=] {
        auto* f = member(picker);
        QVERIFY(f && f->isVisible());
        QVERIFY(f->dataset().locate(field, value));
        f->okButton()->click();
    });
}

QStringList tableColumns(fl::Connection& c, const QString& table) {
    QSqlQuery q = fl::runSql(c, QStringLiteral("select attname::text from pg_attribute where attrelid = :t::regclass "
                                               "and attnum > 0 and not attisdropped"),
                             {{QStringLiteral("t"), table}});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList primaryKey(fl::Connection& c, const QString& table) {
    QSqlQuery q = fl::runSql(c, QStringLiteral("select a.attname::text from pg_index i join pg_attribute a on "
                                               "a.attrelid = i.indrelid and a.attnum = any(i.indkey) where "
                                               "i.indrelid = :t::regclass and i.indisprimary order by a.attnum"),
                             {{QStringLiteral("t"), table}});
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

class TstArticleForms : public QObject {
    Q_OBJECT
    QStringList m_messages;

    fl::Connection& connectionOf(const fl::nom::Descriptor& d) {
        return d.connection == fl::nom::Conn::PgConQuvGen ? fl::dmQuv->pgConQuvGen : fl::dmQuv->pgConn;
    }

private slots:
    void initTestCase() {
        fltest::startSession();
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("insert into conta (conts, conta, moneda, den_conta) values "
                               "('707', '707.02', 'RON', 'Venituri din vanzarea marfurilor la export')"));
        fl::articles::registerArticleForms();
        fl::nom::registerMember(fl::nom::TfrmConta);
    }
    void init() { m_messages.clear(); }

    // Every member against the schema: its table, every shown column, its key, its pickers.
    void descriptorsMatchSchema() {
        const auto& lists = fl::articles::articleMembers();
        // the pick lists (fl::articles::TfrmTip_ies_mif aside, on plain controls), the suppliers'
        // catalogue, the two storage-location lists, the article's detail grids, the quick article list
        // and the article reports with the deposit-guarantee pick list
        QCOMPARE(lists.size(), 30 + 1 + 2 + 10 + 1 + 9);
        for (const fl::nom::Descriptor* d : lists) {
            fl::Connection& c = connectionOf(*d);
            const QStringList columns = tableColumns(c, d->table);
            QVERIFY2(!columns.isEmpty(), qPrintable(d->form + ": no table " + d->table));
            auto* f = member(d->instanceName());
            QVERIFY2(f, qPrintable(d->form));
            f->dataset().open();
            for (const fl::nom::Column& col : d->columns)
                QVERIFY2(f->dataset().hasField(col.field), qPrintable(d->form + ": no column " + col.field));
            for (const QString& k : d->key) QVERIFY2(columns.contains(k), qPrintable(d->form + ": no key " + k));
            if (!d->table.startsWith(QLatin1String("view_"))) QCOMPARE(primaryKey(c, d->table), d->key);
            for (const fl::nom::Lookup& l : d->lookups) {
                QVERIFY2(f->dataset().hasField(l.field), qPrintable(d->form + ": lookup on " + l.field));
                for (const auto& [to, from] : l.copy) QVERIFY(f->dataset().hasField(to));
            }
            f->dataset().close();
        }
        // pickers of this register are registered under the names the descriptors use
        for (const char* name : {"frmGrupa_articol_sup", "frmActivitate_sup", "frmcaen", "frmUm", "frmSaftTaxe",
                                 "frmGrupa_articol", "frmTip_ies_mif", "frmArticol"})
            QVERIFY2(fl::FormRegistry::isRegistered(QLatin1String(name)), name);
        auto& db = fltest::TestDatabase::instance();
        for (const fl::articles::BrowserColumn& c : fl::articles::browserColumns())
            if (!fl::articles::isJoinedColumn(c.field))
                QVERIFY2(db.scalar(QStringLiteral("select count(*) from information_schema.columns where table_name = 'articol' "
                                                  "and column_name = '%1'").arg(c.field)).toInt() == 1,
                         qPrintable(c.field));
    }

    void colourPreviewFollowsTheRow() {
        auto* f = member(QStringLiteral("frmCuloare"));
        f->showNonModal();
        auto* panel = f->findChild<QFrame*>(QStringLiteral("Panel1"));
        QVERIFY(panel);
        fl::Dataset& ds = f->dataset();
        const QColor face = f->palette().color(QPalette::Window);
        const struct {
            const char* code;
            QColor colour;
        } cases[] = {{"FF8000", QColor(255, 128, 0)}, {"0000FF", QColor(0, 0, 255)}, {"   ", face}, {"8B4513", QColor(0x8B, 0x45, 0x13)}};
        for (const auto& c : cases) {
            QVERIFY(ds.locate(QStringLiteral("cod_culoare"), QLatin1String(c.code)));
            QCOMPARE(panel->palette().color(QPalette::Window), c.colour);
        }
        f->close();
    }

    void componentPickerCarriesTheOpenArticle() {
        fl::Dataset& open = openArticle();
        open.close();
        open.setParam(QStringLiteral("pArticol"), QStringLiteral("Bere Ursus Premium doza 0,5L"));
        open.open();
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("update articol set proc_subventie = 1.5, data_aparitie = date '2024-05-06', "
                               "conts_chelt = '607', conta_chelt = '607.01' where articol = 'Bere Ursus Premium doza 0,5L'"));
        open.requery();
        auto* f = member(QStringLiteral("frmArticolC"));
        f->dataset().open();
        f->dataset().append();
        for (const QString& c : fl::articles::componentCarriedColumns())
            QVERIFY2(f->dataset().value(c) == open.value(c), qPrintable(c));
        QVERIFY(f->dataset().isNull(QStringLiteral("brand")));         // nothing else
        QVERIFY(f->dataset().isNull(QStringLiteral("discontinued")));  // the database's default
        f->dataset().setValue(QStringLiteral("articol"), QStringLiteral("Bax Ursus 6 doze"));
        f->dataset().post();
        QCOMPARE(db.scalar(QStringLiteral("select um || '|' || proc_tva || '|' || conta_chelt || '|' || data_aparitie || '|' "
                                          "|| discontinued from articol where articol = 'Bax Ursus 6 doze'")).toString(),
                 QStringLiteral("BUC|19|607.01|2024-05-06|false"));
        // with no article open in the edit form nothing is carried
        open.close();
        f->dataset().append();
        QVERIFY(f->dataset().isNull(QStringLiteral("um")));
        f->dataset().cancel();
    }

    void accountPairLookups_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("conts");
        QTest::addColumn<QString>("conta");
        QTest::newRow("posting group, expense") << "frmGr_art_contare" << "conts_chelt" << "conts_chelt" << "conta_chelt";
        QTest::newRow("posting group, sales") << "frmGr_art_contare" << "conts_vanz" << "conts_vanz" << "conta_vanz";
        QTest::newRow("excise, synthetic button") << "frmAcciza" << "conts" << "conts" << "conta";
        QTest::newRow("excise, analytic button") << "frmAcciza" << "conta" << "conts" << "conta";
    }
    void accountPairLookups() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        QFETCH(QString, conts);
        QFETCH(QString, conta);
        auto* f = member(form);
        f->showNonModal();
        fl::Dataset& ds = f->dataset();
        ds.first();
        pickWhenShown(QStringLiteral("frmConta"), QStringLiteral("conta"), QStringLiteral("707.02"));
        f->runLookup(button);
        QVERIFY(ds.isEditing());  // left in edit, never posted
        QCOMPARE(ds.text(conts), QStringLiteral("707"));
        QCOMPARE(ds.text(conta), QStringLiteral("707.02"));
        ds.cancel();
        f->close();
    }

    void greenTaxValuesFollowTheTax() {
        auto* f = member(QStringLiteral("frmTaxa_verde"));
        f->showNonModal();
        fl::Dataset* val = f->detailDataset();
        QVERIFY(val);
        QCOMPARE(val->objectName(), QStringLiteral("dsTaxa_verde_val"));
        QVERIFY(f->dataset().locate(QStringLiteral("taxa_verde"), QStringLiteral("ECHIP-ILUMINAT")));
        QCOMPARE(column(*val, QStringLiteral("data_aplicare")), (QStringList{"2023-01-01", "2025-01-01"}));
        QVERIFY(f->dataset().locate(QStringLiteral("taxa_verde"), QStringLiteral("ELECTRO-MARI")));
        QCOMPARE(val->rowCount(), 1);
        val->append();
        QCOMPARE(val->text(QStringLiteral("taxa_verde")), QStringLiteral("ELECTRO-MARI"));
        val->setValue(QStringLiteral("data_aplicare"), QDate(2026, 1, 1));
        val->setValue(QStringLiteral("val_taxa_verde"), QStringLiteral("22.50"));
        val->post();
        QCOMPARE(fltest::TestDatabase::instance().scalar(QStringLiteral(
                     "select count(*) from taxa_verde_val where taxa_verde = 'ELECTRO-MARI'")).toInt(), 2);
        f->close();
    }

    void companyCodeIsChecked() {
        auto* f = member(QStringLiteral("frmEu_caen"));
        f->showNonModal();
        fl::Dataset& ds = f->dataset();
        QCOMPARE(ds.text(QStringLiteral("descriere")).isEmpty(), false);
        ds.append();
        QCOMPARE(ds.text(QStringLiteral("cod_cci")), QStringLiteral("14938570"));  // the company's
        ds.setValue(QStringLiteral("cod_cci"), QStringLiteral("RO14938570"));
        QCOMPARE(m_messages, QStringList{fl::articles::kEuCaenCodCciMessage});
        QCOMPARE(ds.text(QStringLiteral("cod_cci")), QStringLiteral("14938570"));  // the old value stays
        ds.setValue(QStringLiteral("cod_caen"), QStringLiteral("4634"));
        ds.post();
        // an existing row: the change is refused too
        m_messages.clear();
        ds.first();
        ds.setValue(QStringLiteral("cod_cci"), QStringLiteral("12345678"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(ds.text(QStringLiteral("cod_cci")), QStringLiteral("14938570"));
        ds.cancel();
        f->close();
    }

    void exciseIds() {
        auto* f = member(QStringLiteral("frmAcciza"));
        f->showNonModal();
        fl::Dataset& ds = f->dataset();
        ds.append();
        QCOMPARE(ds.value(QStringLiteral("acciza_id")).toLongLong(), 7LL);  // demo ids 1..6
        QCOMPARE(ds.value(QStringLiteral("discontinued")).toBool(), false);
        ds.cancel();
        f->close();
        fltest::TestDatabase::instance().exec(QStringLiteral("update articol set acciza_id = null; delete from acciza"));
        f->showNonModal();  // Q: read again
        QCOMPARE(f->dataset().rowCount(), 0);
        for (int id = 1; id <= 10; ++id) {
            f->dataset().append();
            QCOMPARE(f->dataset().value(QStringLiteral("acciza_id")).toLongLong(), qlonglong(id));
            f->dataset().setValue(QStringLiteral("den_acciza"), QStringLiteral("Acciza %1").arg(id));
            f->dataset().post();
        }
        f->close();
    }

    void exitTypesRecordLabel() {
        auto* f = qobject_cast<fl::articles::TfrmTip_ies_mif*>(fl::FormRegistry::instance(QStringLiteral("frmTip_ies_mif")));
        f->showNonModal();
        QCOMPARE(f->dsTip_ies_mif.rowCount(), 12);
        f->dsTip_ies_mif.setCurrentRow(2);
        QCOMPARE(f->recordLabel()->text(), QStringLiteral("Inreg.3  din 12"));
        f->close();
    }

    void retiredGroupsAndActivitiesNeverLoad() {
        for (const auto& [form, field, retired] :
             {std::tuple{"frmGrupa_articol", "grupa_articol", "Papetarie"}, std::tuple{"frmActivitate", "activitate", "Import direct"}}) {
            auto* f = member(QLatin1String(form));
            f->showNonModal();
            f->grid()->filter().clear();
            QVERIFY(!column(f->dataset(), QLatin1String(field)).contains(QLatin1String(retired)));
            QVERIFY(f->dataset().rowCount() > 3);
            f->close();
        }
    }

    void saftListIsReadOnceAndKept() {
        auto* f = member(QStringLiteral("frmSaftTaxe"));
        int reads = 0;
        connect(&f->dataset(), &fl::Dataset::rowsReset, this, [&reads] { ++reads; });
        f->showNonModal();
        QCOMPARE(reads, 1);
        QCOMPARE(f->dataset().rowCount(), 8);
        f->close();
        f->showNonModal();  // an open list is not read again
        QCOMPARE(reads, 1);
        QVERIFY(f->dataset().isReadOnly());
        f->close();
        disconnect(&f->dataset(), nullptr, this, nullptr);
    }

    void untouchedCommissionRowIsAChange() {
        auto* f = member(QStringLiteral("frmComis_vandabilitate_articol"));
        f->showNonModal();
        f->dataset().append();
        QVERIFY(f->dataset().isModified());
        QCOMPARE(f->dataset().value(QStringLiteral("discontinued")).toBool(), false);
        f->dataset().cancel();
        f->close();
    }

    // ---- the browser ----

    void browserSearchThroughTheWindow() {
        fltest::changeSession([&](fl::Session& s) {
            s.rights.addArticle = false;
            s.rights.pricePolicy = false;
            s.articleTranslation = false;
        });
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        QVERIFY(!f->dsArticol.isOpen());  // opens empty
        QCOMPARE(f->criterionCombo()->currentText(), QStringLiteral("articol"));
        QVERIFY(!f->grid()->column(QStringLiteral("articol_lang"))->visible);
        QVERIFY(!f->grid()->column(QStringLiteral("pret_vanz_lei"))->visible);  // no price-policy right
        QVERIFY(!f->grid()->column(QStringLiteral("curs_de_schimb"))->visible);
        QVERIFY(f->grid()->column(QStringLiteral("cod_bare"))->visible);
        f->positionCombo()->setCurrentText(QStringLiteral("Mijloc"));
        f->searchText()->setText(QStringLiteral("sgr"));
        QTest::keyClick(f->searchText(), Qt::Key_Return);
        QCOMPARE(column(f->dsArticol, QStringLiteral("articol")),
                 (QStringList{"Garantie SGR Doza", "Garantie SGR PET", "Garantie SGR Sticla"}));
        QVERIFY(f->dsArticol.isReadOnly());
        f->setState(fl::articles::ArticleState::Inactive);
        f->searchText()->setText(QStringLiteral("retras"));
        f->findChild<QPushButton*>(QStringLiteral("cxButton_Cauta"))->click();
        QCOMPARE(f->dsArticol.rowCount(), 2);
        // "Ok" and the detailed update load the current article into the edit form
        int shown = 0;
        closeModalWhenShown(&shown);
        f->actualizareDetaliata();
        QCOMPARE(shown, 1);
        QCOMPARE(openArticle().param(QStringLiteral("pArticol")).toString(), f->currentArticol());
        QVERIFY(openArticle().isReadOnly());
        QCOMPARE(openArticle().rowCount(), 1);
        f->close();
    }

    // The browser's search box takes the typed text literally but for "%" and "_": a backslash
    // is itself, and the comma and cedilla forms of s and t find each other.
    void browserSearchFindsBothLetterForms_data() {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString slash = QStringLiteral("T41 Cablu BACK\\SLASH");
        const QStringList s{QStringLiteral("T41 Ştampilă veche"), QStringLiteral("T41 Ștampilă nouă")};
        const QStringList t{QStringLiteral("T41 Ţesătură veche"), QStringLiteral("T41 Țesătură nouă")};
        QTest::newRow("backslash at the end") << "Inceput" << QStringLiteral("T41 Cablu back\\") << QStringList{slash};
        QTest::newRow("backslash inside") << "Mijloc" << QStringLiteral("k\\s") << QStringList{slash};
        QTest::newRow("backslash at the start") << "Sfarsit" << QStringLiteral("\\slash") << QStringList{slash};
        QTest::newRow("ș comma") << "Mijloc" << QStringLiteral("ștamp") << s;
        QTest::newRow("ş cedilla") << "Mijloc" << QStringLiteral("ştamp") << s;
        QTest::newRow("Ș comma") << "Mijloc" << QStringLiteral("ȘTAMP") << s;
        QTest::newRow("Ş cedilla") << "Mijloc" << QStringLiteral("ŞTAMP") << s;
        QTest::newRow("ț comma") << "Mijloc" << QStringLiteral("țesăt") << t;
        QTest::newRow("ţ cedilla") << "Mijloc" << QStringLiteral("ţesăt") << t;
        QTest::newRow("Ț comma") << "Mijloc" << QStringLiteral("ȚESĂT") << t;
        QTest::newRow("Ţ cedilla, at the end") << "Sfarsit" << QStringLiteral("ŢESĂTURĂ VECHE") << QStringList{t.first()};
    }
    void browserSearchFindsBothLetterForms() {
        QFETCH(QString, position);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("delete from articol where articol like 'T41 %';"
                               "insert into articol (articol, discontinued) values ('T41 Cablu BACK\\SLASH', false), "
                               "('T41 Ştampilă veche', false), ('T41 Ștampilă nouă', false), "
                               "('T41 Ţesătură veche', false), ('T41 Țesătură nouă', false)"));
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        f->criterionCombo()->setCurrentText(QStringLiteral("articol"));
        f->positionCombo()->setCurrentText(position);
        f->setState(fl::articles::ArticleState::Active);
        fltest::typeText(f->searchText(), text);
        QCOMPARE(f->searchText()->text(), text);
        QTest::keyClick(f->searchText(), Qt::Key_Return);
        QStringList found = column(f->dsArticol, QStringLiteral("articol"));
        found.sort();
        QCOMPARE(found, expected);
        f->close();
        db.exec(QStringLiteral("delete from articol where articol like 'T41 %'"));
    }

    // Enter in the search text and a click on "Cauta" each send the search's statement once, as
    // the server's log shows.
    void browserSearchIsOneStatement() {
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        fltest::StatementLog log(fl::dmQuv->pgConn);
        const auto searches = [&] {
            QStringList out;
            for (const QString& s : log.sinceMark())
                if (s.contains(QLatin1String(" from articol "))) out << s;
            return out;
        };
        f->positionCombo()->setCurrentText(QStringLiteral("Mijloc"));
        f->searchText()->setText(QStringLiteral("sgr"));
        f->searchText()->setFocus();
        log.mark();
        QTest::keyClick(f->searchText(), Qt::Key_Return);
        QCOMPARE(searches().size(), 1);
        QCOMPARE(f->dsArticol.rowCount(), 3);

        f->searchText()->setText(QStringLiteral("garantie"));
        log.mark();
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("cxButton_Cauta")), Qt::LeftButton);
        QCOMPARE(searches().size(), 1);
        QCOMPARE(f->dsArticol.rowCount(), 3);
        f->close();
    }

    void browserWithRightsAndTranslation() {
        fltest::changeSession([&](fl::Session& s) {
            s.rights.addArticle = true;
            s.rights.pricePolicy = true;
            s.articleTranslation = true;
            s.operatorLanguage = QStringLiteral("EN");
        });
        fl::FormRegistry::destroyAll();  // rights are read at start-up: a new run
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        QCOMPARE(f->state(), fl::articles::ArticleState::Active);  // every show starts on the active ones
        QCOMPARE(f->criterionCombo()->currentText(), QStringLiteral("articol_lang"));
        QVERIFY(f->grid()->column(QStringLiteral("articol_lang"))->visible);
        QVERIFY(f->grid()->column(QStringLiteral("pret_vanz_lei"))->visible);
        f->positionCombo()->setCurrentText(QStringLiteral("Mijloc"));
        f->searchText()->setText(QStringLiteral("milk"));
        f->search();
        QCOMPARE(column(f->dsArticol, QStringLiteral("articol")),
                 (QStringList{"Ciocolata Poiana cu lapte 90g", "Lapte UHT Zuzu 3,5% 1L", "Lapte praf ABC Junior 400g"}));
        QVERIFY(!f->dsArticol.isReadOnly());
        f->dsArticol.setValue(QStringLiteral("den_scurta"), QStringLiteral("Lapte praf ABC"));
        f->dsArticol.post();
        closeModalWhenShown();
        f->actualizareDetaliata();
        QVERIFY(!openArticle().isReadOnly());
        QCOMPARE(openArticle().text(QStringLiteral("den_scurta")), f->dsArticol.text(QStringLiteral("den_scurta")));
        f->close();
        fltest::changeSession([&](fl::Session& s) { s.articleTranslation = false; });
    }

    void browserEditFormBeforeAnySearch() {
        fl::FormRegistry::destroyAll();
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        closeModalWhenShown();
        f->actualizareDetaliata();
        QCOMPARE(openArticle().param(QStringLiteral("pArticol")).toString(), QString());
        QCOMPARE(openArticle().rowCount(), 0);
    }

    void browserAsPicker() {
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->criterionCombo()->setCurrentText(QStringLiteral("cod_art"));
        f->positionCombo()->setCurrentText(QStringLiteral("Inceput"));
        f->searchText()->setText(QStringLiteral("WHS"));
        QTimer::singleShot(0, f, [f] {
            f->search();
            f->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();  // "Ok"
        });
        QCOMPARE(f->showModal(), int(fl::ModalResult::Ok));
        QCOMPARE(openArticle().rowCount(), 1);
        QCOMPARE(openArticle().text(QStringLiteral("articol")), QStringLiteral("Whisky Jack Daniel's 0,7L"));
        // the chosen article is only loaded; the edit form is not shown
        QVERIFY(!fl::FormRegistry::existing(QStringLiteral("frmArticolForma"))->isVisible());
    }

    void barcodePrintNeedsOneTemplate() {
        auto& db = fltest::TestDatabase::instance();
        // the demo holds one; a second makes the choice ambiguous
        db.exec(QStringLiteral("insert into raport_tipizate (raport, tipizat, r_java_service) values "
                               "('CodBare2', 'CodBareArt', 'CodBareArticol2')"));
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        QVERIFY(!fl::runAction(f, [f] { f->printCodBare(); }));
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele CodBareArt")});
        m_messages.clear();
        db.exec(QStringLiteral("delete from raport_tipizate where tipizat = 'CodBareArt'"));
        QVERIFY(!fl::runAction(f, [f] { f->printCodBare(); }));
        QCOMPARE(m_messages.size(), 1);
    }

    void browserRestoresTheSavedLayout() {
        fltest::changeSession([&](fl::Session& s) { s.rights.pricePolicy = false; });
        fl::FormRegistry::destroyAll();
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        // the operator's layout: "CodBare" hidden, every price column shown
        fl::GridModel& m = *f->grid()->model();
        for (fl::GridColumn* c : m.columns()) m.setColumnVisible(c, c->field() != QLatin1String("cod_bare"));
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("layout.ini"));
        fl::GridLayout::capture(m, fl::StoreFilter | fl::StoreSummary).writeIni(ini);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSqlQuery q(fltest::TestDatabase::instance().db());
        q.prepare(QStringLiteral("insert into grid_style (grid_name, style_name, emitent, grid_style_bytea) values "
                                 "('ArticolCautare', 'fara cod bare', 'QUV', ?)"));
        q.addBindValue(file.readAll());
        QVERIFY(q.exec());
        fl::FormRegistry::destroyAll();
        f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        QVERIFY(!f->grid()->column(QStringLiteral("cod_bare"))->visible);
        QVERIFY(f->grid()->column(QStringLiteral("cod_art"))->visible);
        // the layout does not show prices to an operator without the price-policy right
        QVERIFY(!f->grid()->column(QStringLiteral("pret_vanz_lei"))->visible);
        QVERIFY(!f->grid()->column(QStringLiteral("proc_adaos"))->visible);
        f->close();
    }

    void browserToolWithoutPriceRight() {
        fltest::changeSession([&](fl::Session& s) { s.rights.pricePolicy = false; });
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        for (QAction* a : f->toolsMenu()->actions())
            if (a->text() == QLatin1String("ActualizarePreturiLaCurs")) a->trigger();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Nu aveti drepturi pe politica de pret!")});
    }

    // With FL_RENDER_DIR set, the windows are drawn to PNG files there for a look at them.
    void renders() {
        const QString dir = qEnvironmentVariable("FL_RENDER_DIR");
        if (dir.isEmpty()) QSKIP("FL_RENDER_DIR not set");
        fltest::changeSession([&](fl::Session& s) {
            s.rights.pricePolicy = true;
            s.articleTranslation = false;
        });
        fl::FormRegistry::destroyAll();
        auto* b = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        b->showNonModal();
        b->positionCombo()->setCurrentText(QStringLiteral("Mijloc"));
        b->searchText()->setText(QStringLiteral("a"));
        b->search();
        QTest::qWait(50);
        QVERIFY(b->grab().save(dir + QStringLiteral("/frmArticol.png")));
        for (const char* name : {"frmCuloare", "frmTaxa_verde", "frmEu_caen", "frmAcciza", "frmGrupa_articol_LookUp",
                                 "frmUm", "frmSaftTaxe", "frmTip_ies_mif", "frmGr_art_contare"}) {
            fl::Form* f = fl::FormRegistry::instance(QLatin1String(name));
            f->showNonModal();
            if (auto* n = qobject_cast<NomenclatureForm*>(f); n && n->dataset().rowCount() > 3) n->dataset().setCurrentRow(3);
            QTest::qWait(50);
            QVERIFY(f->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
            f->close();
        }
    }
};

QTEST_MAIN(TstArticleForms)
#include "tst_article_forms.moc"
