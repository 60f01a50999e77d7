// The article's detail windows driven offscreen from the article form on the demo database: the
// lists that follow the article, component numbering, their picks, the animal record, the other
// information on the article row, the close guards, the rights and the supplier prices in lei.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "articles/TfrmArticolAlteInformatii.h"
#include "articles/TfrmArticolDetaliiAnimale.h"
#include "articles/TfrmArticolForma.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using fl::Dataset;
using fl::nom::NomenclatureForm;
using fltest::TestDatabase;

namespace {
// Names of demo-database articles that the tests open and look up by exact text in SQL.
const QString kUnt = QStringLiteral("Unt President 82% 200g");
const QString kCascaval = QStringLiteral("Cascaval Rucar 400g");
const QString kCarte = QStringLiteral("Carte Ion - Liviu Rebreanu");
const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");

// The detail grids that follow the article form's article, by their button.
const QVector<QPair<QString, QString>> kLinked{
    {"Cheltuieli", "frmArticol_chelt_pr"}, {"Tip_Dealer", "frmArticol_Tip_Dealer"}, {"Limba", "frmArticol_lang"},
    {"Componenta", "frmArticol_component"}, {"Baxare", "frmArticol_baxare"}};

// A pick list standing in for one of another part of the program: its rows, and "Ok" on the row
// named (or a plain close) as soon as it shows.
class FakePicker : public fl::Form {
public:
    // The dataset runs on the session's connection and is a child of the form. The SQL is passed
    // in parts, such as a select and an order clause.
    FakePicker(const QString& name, const QStringList& sql) : ds(&fl::dmQuv->pgConn, QStringLiteral("dsFake"), this) {
        setObjectName(name);
        ds.setSql(sql);
    }
    // pickOk takes its answer from the current row of this dataset, which right after opening is
    // the first row in the SQL's order.
    fl::Dataset* listDataset() override { return &ds; }
    // the role word the partner list takes
    QStringList contextKeys() const override { return {QStringLiteral("sourceForm")}; }
    // An open dataset is requeried and a closed one is opened with the SQL it has now, so a test
    // closes it and then calls setSql to swap the rows.
    void formShow() override {
        if (ds.isOpen()) ds.requery();
        else ds.open();
        // The zero-delay timer answers only after the show has finished, so a caller that waits on
        // the form sees the pick or the close.
        QTimer::singleShot(0, this, [this] {
            if (answerOk) pickOk();
            else close();
        });
    }
    bool answerOk = true;
    Dataset ds;
};

// Types into a cell as the operator does, in a window that takes the keyboard first.
void typeInCell(NomenclatureForm* f, const QString& field, const QString& text) {
    // Key events reach the cell only when its window is the active one.
    QApplication::setActiveWindow(f);
    fltest::typeInCell(f, field, text);
}

// Single-value SQL reads through the test database: as an int here, and as text in text().
int count(const QString& sql) { return TestDatabase::instance().scalar(sql).toInt(); }
// An amount as the operator reads it, with two decimals.
QString amount(const std::optional<fl::Decimal>& d) { return d ? QString::number(d->toString().toDouble(), 'f', 2) : QStringLiteral("null"); }
QString text(const QString& sql) { return TestDatabase::instance().scalar(sql).toString(); }
} // namespace

// Drives one article form, kept for the whole run, and the detail windows it opens on the demo
// database. Each test opens an article and clicks buttons. cleanup cancels every dataset and
// restores the rights so the next test starts clean.
class TstArticleSatellites : public QObject {
    Q_OBJECT
    fl::articles::TfrmArticolForma* m_form = nullptr;
    // Texts of every message shown during a test, collected by the sink set in initTestCase and
    // emptied before each test.
    QStringList m_messages;

    Dataset& article() { return m_form->dsArticol(); }
    NomenclatureForm* grid(const QString& name) { return fltest::nomenclatureForm(name); }

    // The form is shown only if it is hidden; once shown, re-opening just moves it to the other
    // article.
    void openOn(const QString& articol, bool readOnly = false) {
        m_form->data().openArticle(articol, readOnly);
        if (!m_form->isVisible()) m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    // A missing button fails the test with the button's name; QVERIFY2 then leaves only this
    // helper.
    void click(const QString& button) {
        QPushButton* b = m_form->button(button);
        QVERIFY2(b, qPrintable(button));
        b->click();
    }
    // The values are sorted so the comparison does not depend on the grid's row order.
    QStringList shown(const QString& form, const QString& field) {
        NomenclatureForm* f = grid(form);
        QStringList values = fltest::shownValues(f, field);
        values.sort();
        return values;
    }
    // Selecting all first makes the typed text replace the content instead of adding to it.
    void typeIn(fl::DbEdit* ed, const QString& t) {
        ed->setFocus();
        ed->selectAll();
        QTest::keyClicks(ed, t);
    }
    // The factory is registered again on each call, but an instance that already exists is
    // returned as it is, with the SQL it was built with.
    FakePicker* fakePicker(const QString& name, const QStringList& sql) {
        fl::FormRegistry::registerForm(name, [=] { return new FakePicker(name, sql); });
        if (fl::Form* existing = fl::FormRegistry::existing(name)) return dynamic_cast<FakePicker*>(existing);
        return dynamic_cast<FakePicker*>(fl::FormRegistry::instance(name));
    }

private slots:
    // The session and rights are set before any form is registered or created, so forms built
    // later see them.
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fltest::changeSession([](fl::Session& s) {
            s.rights.pricePolicy = true;
            s.rights.addArticle = true;
        });
        // Only the second argument, the message text, is kept.
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::registerAllForms();
        // the partner list stands in with the demo suppliers, the one asked for first
        fl::FormRegistry::registerForm(QStringLiteral("frmPartener"), [] {
            return new FakePicker(QStringLiteral("frmPartener"),
                                  {QStringLiteral("select * from partener where partener in ('KRONBERG HANDEL GMBH', 'IONESCU MARIA')"),
                                   QStringLiteral("order by partener desc")});
        });
        // The article form is created once and shared by every test.
        m_form = fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"));
        QVERIFY(m_form);
    }

    void init() { m_messages.clear(); }

    // Forgets modal handlers that never fired, cancels pending edits in every existing form and
    // hides every window but the article form. It also restores both rights, which some tests turn
    // off.
    void cleanup() {
        fltest::forgetPendingModals();
        for (const QString& n : fl::FormRegistry::registeredNames())
            if (fl::Form* f = fl::FormRegistry::existing(n)) {
                for (Dataset* ds : f->findChildren<Dataset*>()) ds->cancel();
                if (f != m_form) f->hide();
            }
        if (article().isEditing()) article().cancel();
        m_form->hide();
        fltest::changeSession([](fl::Session& s) {
            s.rights.pricePolicy = true;
            s.rights.addArticle = true;
        });
    }

    // Every detail button opens its window on the article, with no message; closing the article
    // form hides them all.
    void everyButtonOpensItsWindow() {
        // Butter has demo rows in every detail list, so each window shows known values.
        openOn(kUnt);
        // The non-modal windows are the linked lists plus three others; all of them are checked
        // again at the end for being hidden.
        const QVector<QPair<QString, QString>> nonModal = kLinked + QVector<QPair<QString, QString>>{
            {"Detalii Animale", "frmArticolDetaliiAnimale"}, {"Articole Cod EAN", "frmArticolCodEAN"},
            {"Alte informatii", "frmArticolAlteInformatii"}};
        for (const auto& [button, form] : nonModal) {
            click(button);
            fl::Form* f = fl::FormRegistry::existing(form);
            QVERIFY2(f && f->isVisible(), qPrintable(form));
            fltest::renderWindow(f);
        }
        QCOMPARE(shown("frmArticol_chelt_pr", "tip_chelt_pr"), (QStringList{"Energie", "Manopera", "Materii prime"}));
        QCOMPARE(shown("frmArticol_Tip_Dealer", "tip_dealer"), (QStringList{"HORECA", "Hipermarket"}));
        QCOMPARE(shown("frmArticol_lang", "lang"), QStringList{"EN"});
        QCOMPARE(shown("frmArticol_component", "articol_component"), QStringList{"Palet EUR lemn 1200x800"});
        QCOMPARE(shown("frmArticol_baxare", "lot"), QStringList{"L2024-11"});
        QCOMPARE(shown("frmArticolCodEAN", "cod_ean"), (QStringList{"25941234000062", "3228021170015"}));
        // The article column of the packing list is hidden, since every row there belongs to the
        // followed article.
        QVERIFY(!grid("frmArticol_baxare")->grid()->column("articol")->visible);
        // the modal ones: their rows, then a plain close
        const QVector<QPair<QString, QString>> modal{{"GrLaPartener", "frmArticolGrupaLaPartener"},
                                                     {"PretLaFurnizor", "frmArticolPretLaFurn"}};
        for (const auto& [button, form] : modal) {
            QStringList rows;
            // The handler must be set before the click, because the click opens the window modally
            // and returns only once it closes.
            fltest::whenModal(form, [&rows](NomenclatureForm* f) {
                rows = fltest::shownValues(f, "partener");
                fltest::renderWindow(f);
                f->close();
            });
            click(button);
            rows.sort();
            // Supplier prices list the partners with a price for butter, and the shop group lists
            // the one partner with a group.
            const QStringList expected = form == QLatin1String("frmArticolPretLaFurn")
                                             ? QStringList{"KRONBERG HANDEL GMBH", "LACTATE MUNTENIA SA"}
                                             : QStringList{"FREYA ONLINE SRL"};
            QCOMPARE(rows, expected);
        }
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        m_form->close();
        QVERIFY(!m_form->isVisible());
        // Closing the article form must hide every non-modal detail window it opened.
        for (const auto& [button, form] : nonModal) QVERIFY2(!fl::FormRegistry::existing(form)->isVisible(), qPrintable(form));
    }

    // The linked lists follow the article form: another article, a rename posted (the rows went
    // with it), never an unsaved rename; a new row carries the name untyped.
    void linkedListsFollowTheArticle() {
        openOn(kUnt);
        for (const auto& [button, form] : kLinked) click(button);
        click(QStringLiteral("Detalii Animale"));
        NomenclatureForm* chelt = grid("frmArticol_chelt_pr");
        // A new row already carries the followed article's name, without any typing.
        chelt->grid()->insertRow();
        QCOMPARE(chelt->dataset().text("articol"), kUnt);
        typeInCell(chelt, "tip_chelt_pr", "Amortizare");
        chelt->grid()->navigator()->button(fl::GridNavigator::Post)->click();
        // Butter's three demo costs plus the row just posted make 4.
        QCOMPARE(count("select count(*) from articol_chelt_pr where articol = 'Unt President 82% 200g'"), 4);

        // Cheese has no rows in any linked list, so every list that follows it shows 0 rows while
        // staying visible.
        openOn(kCascaval);
        for (const auto& [button, form] : kLinked) {
            QVERIFY2(fl::FormRegistry::existing(form)->isVisible(), qPrintable(form));
            QCOMPARE(grid(form)->dataset().rowCount(), 0);
        }
        // The animal window follows the article as well, shown by its label.
        auto* animal = fl::FormRegistry::instance<fl::articles::TfrmArticolDetaliiAnimale>("frmArticolDetaliiAnimale");
        QCOMPARE(animal->articleLabel()->text(), kCascaval);

        // an unsaved rename shows the stored article's rows; the posted one the same rows
        openOn(kUnt);
        // While the rename is unposted, the article is in Edit and the lists still show the stored
        // name's rows: 4 costs and 2 dealer types.
        QCOMPARE(grid("frmArticol_chelt_pr")->dataset().rowCount(), 4);
        const QString renamed = QStringLiteral("Unt President 82% 200g (nou)");
        typeIn(m_form->editor("articol"), renamed);
        QCOMPARE(article().state(), Dataset::State::Edit);
        QCOMPARE(grid("frmArticol_chelt_pr")->dataset().rowCount(), 4);
        QCOMPARE(grid("frmArticol_Tip_Dealer")->dataset().rowCount(), 2);
        // After the post, every list's article parameter is the new name and still finds rows, so
        // the stored rows were renamed along with the article.
        m_form->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(article().state(), Dataset::State::Browse);
        for (const auto& [button, form] : kLinked) {
            NomenclatureForm* f = grid(form);
            QVERIFY2(f->dataset().rowCount() > 0, qPrintable(form));
            QCOMPARE(f->dataset().param("articol").toString(), renamed);
        }
        QCOMPARE(animal->articleLabel()->text(), renamed);
        // A new detail row takes the posted name; it is cancelled so nothing is stored.
        chelt->grid()->insertRow();
        QCOMPARE(chelt->dataset().text("articol"), renamed);
        chelt->dataset().cancel();
        // back to the demo name, through the form as well
        typeIn(m_form->editor("articol"), kUnt);
        m_form->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(count("select count(*) from articol_chelt_pr where articol = 'Unt President 82% 200g'"), 4);
        QCOMPARE(grid("frmArticol_chelt_pr")->dataset().rowCount(), 4);
        // The added cost row is removed so later tests see the demo data again.
        TestDatabase::instance().exec("delete from articol_chelt_pr where tip_chelt_pr = 'Amortizare'");

        // a new article has no stored row yet: its details refuse new rows
        m_form->navigator()->button(fl::DbNavigator::Insert)->click();
        QCOMPARE(article().state(), Dataset::State::Insert);
        QCOMPARE(chelt->dataset().rowCount(), 0);
        m_messages.clear();
        chelt->grid()->insertRow();
        QCOMPARE(m_messages, QStringList{"Salvati articolul inainte de a adauga detalii."});
        QVERIFY(!chelt->dataset().isEditing());
        // Cancelling the insert returns to butter: 4 rows minus the deleted "Amortizare" gives 3.
        article().cancel();
        QCOMPARE(chelt->dataset().rowCount(), 3);
    }

    // The EAN codes are those of the article the window was opened for; opened again for another
    // article, only that one's; a new code takes that article.
    void eanCodesOfTheArticleOpened() {
        openOn(kUnt);
        click(QStringLiteral("Articole Cod EAN"));
        NomenclatureForm* f = grid("frmArticolCodEAN");
        QCOMPARE(f->dataset().rowCount(), 2);
        openOn(kCascaval);
        // The code list keeps the article it was opened for, still butter's 2 codes, while the
        // form has moved to cheese.
        QCOMPARE(f->dataset().rowCount(), 2);  // not tied to the form: the article it was opened for
        // Closing the window closes its dataset, so the next click opens it for the form's current
        // article, cheese, which has no codes.
        f->close();
        QVERIFY(!f->dataset().isOpen());
        click(QStringLiteral("Articole Cod EAN"));
        QVERIFY(f->isVisible());
        QCOMPARE(f->dataset().rowCount(), 0);
        f->grid()->insertRow();
        QCOMPARE(f->dataset().text("articol"), kCascaval);
        QVERIFY(f->grid()->filterRow() && f->grid()->filterRow()->isVisible());
        f->dataset().cancel();
    }

    // A new component takes the highest position + 1 and one piece.
    void componentNumbering_data() {
        // Positions stored before the list opens, a position to delete first (0 means none) and
        // the position expected for the new row.
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("expected");
        // The new position is the highest stored one plus 1, not the row count plus 1: after
        // deleting 2 from 1, 2, 3 the highest is still 3, so 4 is expected.
        QTest::newRow("no rows") << QList<int>{} << 0 << 1;
        QTest::newRow("1, 2, 3") << QList<int>{1, 2, 3} << 0 << 4;
        QTest::newRow("1, 3 after a delete") << QList<int>{1, 2, 3} << 2 << 4;
    }
    void componentNumbering() {
        QFETCH(QList<int>, stored);
        QFETCH(int, deleted);
        QFETCH(int, expected);
        TestDatabase& t = TestDatabase::instance();
        // Cheese's components are rebuilt from the row's positions, so each row starts from known
        // data.
        t.exec("delete from articol_component where articol = 'Cascaval Rucar 400g'");
        for (int scv : stored)
            t.exec(QStringLiteral("insert into articol_component (scv, articol_component, cant, articol) values "
                                  "(%1, 'Palet EUR lemn 1200x800', 1, 'Cascaval Rucar 400g')").arg(scv));
        openOn(kCascaval);
        click(QStringLiteral("Componenta"));
        NomenclatureForm* f = grid("frmArticol_component");
        QCOMPARE(f->dataset().rowCount(), stored.size());
        if (deleted) {
            QVERIFY(fltest::goTo(f, "scv", QString::number(deleted)));
            f->dataset().remove();
        }
        f->grid()->insertRow();
        QCOMPARE(f->dataset().value("scv").toInt(), expected);
        QCOMPARE(f->dataset().decimal("cant")->toString().toDouble(), 1.0);
        QCOMPARE(f->dataset().text("articol"), kCascaval);
        // The defaults do not count as a change to the new row.
        QVERIFY(!f->dataset().isModified());
        f->dataset().cancel();
    }

    // The shop group fills the partner and the group; a picker closed without "Ok" changes nothing.
    void shopGroupPick() {
        TestDatabase::instance().exec("delete from articol_site_gr_art where articol = 'Cascaval Rucar 400g'");
        openOn(kCascaval);
        QString outcome;
        // Runs while the shop-group window is modal; each picker handler is set before the lookup
        // that opens the picker.
        fltest::whenModal("frmArticolGrupaLaPartener", [&](NomenclatureForm* f) {
            // first the picker closed without a choice, then "Ok" on a group
            fltest::whenModal("frmGrupaLaPartener", [](NomenclatureForm* p) { p->close(); });
            f->runLookup("partener");
            outcome += QStringLiteral("no pick: %1 rows %2; ").arg(f->dataset().rowCount()).arg(f->dataset().isEditing() ? "edit" : "browse");
            fltest::whenModal("frmGrupaLaPartener", [](NomenclatureForm* p) {
                // "Ok" on a group fills the partner, the group and cheese's name in the list's
                // row.
                QVERIFY(fltest::goTo(p, "gr_art", "Bauturi alcoolice"));
                p->okButton()->click();
            });
            f->runLookup("partener");
            outcome += QStringLiteral("pick: %1/%2/%3; picker list %4; ")
                           .arg(f->dataset().text("partener"), f->dataset().text("gr_art"), f->dataset().text("articol"),
                                grid("frmGrupaLaPartener")->dataset().isOpen() ? "open" : "closed");
            f->grid()->navigator()->button(fl::GridNavigator::Post)->click();
            // Closing the window also closes its dataset, as "list closed" in the outcome checks.
            f->close();
            outcome += QStringLiteral("list %1").arg(f->dataset().isOpen() ? "open" : "closed");
        });
        click(QStringLiteral("GrLaPartener"));
        QCOMPARE(outcome, QStringLiteral("no pick: 0 rows browse; pick: FREYA ONLINE SRL/Bauturi alcoolice/Cascaval Rucar 400g; "
                                         "picker list closed; list closed"));
        // The posted group is found in the table.
        QCOMPARE(text("select gr_art from articol_site_gr_art where articol = 'Cascaval Rucar 400g'"), QStringLiteral("Bauturi alcoolice"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
    }

    // A read-only article: read-only details; a pick there fails with the data layer's error.
    void readOnlyArticleGivesReadOnlyDetails() {
        // Without the right to add articles, an article opened read-only gives read-only detail
        // lists and a read-only animal record.
        fltest::changeSession([](fl::Session& s) { s.rights.addArticle = false; });
        openOn(kUnt, true);
        for (const auto& [button, form] : kLinked) {
            click(button);
            QVERIFY2(grid(form)->dataset().isReadOnly(), qPrintable(form));
        }
        click(QStringLiteral("Detalii Animale"));
        QVERIFY(fl::FormRegistry::instance<fl::articles::TfrmArticolDetaliiAnimale>("frmArticolDetaliiAnimale")
                    ->dsArticol_detalii_animale.isReadOnly());
        NomenclatureForm* chelt = grid("frmArticol_chelt_pr");
        fakePicker(QStringLiteral("frmTip_Chelt_Pr"), {QStringLiteral("select * from tip_chelt_pr order by tip_chelt_pr")});
        m_messages.clear();
        // The pick must fail with exactly one data-layer message, leave no edit and store nothing.
        chelt->runLookup("tip_chelt_pr");
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QLatin1String("nu poate fi modificat")), qPrintable(m_messages.first()));
        QVERIFY(!chelt->dataset().isEditing());
        QCOMPARE(count("select count(*) from articol_chelt_pr where tip_chelt_pr = 'Amortizare'"), 0);
        // and the other information of a read-only article takes no typing either
        click(QStringLiteral("Alte informatii"));
        auto* alte = fl::FormRegistry::instance<fl::articles::TfrmArticolAlteInformatii>("frmArticolAlteInformatii");
        QVERIFY(alte->editor("isbn_carte")->isReadOnly());
    }

    void pricePolicyHidesThePurchasePrices() {
        // With the price policy off, cost, dealer and supplier-price buttons are hidden while the
        // others stay visible.
        fltest::changeSession([](fl::Session& s) { s.rights.pricePolicy = false; });
        openOn(kUnt);
        for (const char* b : {"Cheltuieli", "Tip_Dealer", "PretLaFurnizor"}) QVERIFY2(!m_form->button(b)->isVisible(), b);
        for (const char* b : {"Limba", "GrLaPartener", "Componenta"}) QVERIFY2(m_form->button(b)->isVisible(), b);
        fltest::changeSession([](fl::Session& s) { s.rights.pricePolicy = true; });
        // Hiding the form forces openOn to show it again, so the buttons are reset for the
        // restored right.
        m_form->hide();
        openOn(kUnt);
        QVERIFY(m_form->button("PretLaFurnizor")->isVisible());
    }

    // The animal record: the category shows at once and after a post; sexes come from their table.
    void animalRecord() {
        // Cheese's animal row is removed, and a sex "N" is added for the list check below.
        TestDatabase::instance().exec("delete from articol_detalii_animale where articol = 'Cascaval Rucar 400g'; "
                                      "insert into sex (sex) values ('N') on conflict do nothing");
        // The category picker answers with the single row "Vitei".
        fakePicker(QStringLiteral("frmCategorie"), {QStringLiteral("select * from categorie where categorie = 'Vitei'")});
        openOn(kCascaval);
        click(QStringLiteral("Detalii Animale"));
        auto* f = fl::FormRegistry::instance<fl::articles::TfrmArticolDetaliiAnimale>("frmArticolDetaliiAnimale");
        QStringList sexes;
        for (int i = 0; i < f->sexList()->count(); ++i) sexes << f->sexList()->itemText(i);
        // The sex list starts with a blank item, followed by the sexes from their table.
        QCOMPARE(sexes, (QStringList{"", "F", "M", "N"}));
        QCOMPARE(f->articleLabel()->text(), kCascaval);
        f->lookupButton("categorie")->click();
        QCOMPARE(f->editor("categorie")->text(), QStringLiteral("Vitei"));
        Dataset& ds = f->dsArticol_detalii_animale;
        // A category pick on a record with no row starts an insert carrying the article.
        QCOMPARE(ds.state(), Dataset::State::Insert);
        QCOMPARE(ds.text("articol"), kCascaval);
        f->sexList()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand. Index 2 of
        // {"", F, M, N} is "M".
        emit f->sexList()->activated(2);
        QCOMPARE(ds.text("sex"), QStringLiteral("M"));
        f->navigator()->button(fl::DbNavigator::Post)->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(f->editor("categorie")->text(), QStringLiteral("Vitei"));
        QCOMPARE(text("select categorie || '/' || sex from articol_detalii_animale where articol = 'Cascaval Rucar 400g'"),
                 QStringLiteral("Vitei/M"));
        fltest::renderWindow(f);
        // a sex added meanwhile is offered at the next show
        TestDatabase::instance().exec("delete from sex where sex = 'N'");
        f->close();
        click(QStringLiteral("Detalii Animale"));
        QCOMPARE(f->sexList()->count(), 3);
    }

    void animalRecordWarehouses() {
        fakePicker(QStringLiteral("frmMagazie"), {QStringLiteral("select * from magazie order by magazie limit 1")});
        openOn(kCascaval);
        click(QStringLiteral("Detalii Animale"));
        auto* f = fl::FormRegistry::instance<fl::articles::TfrmArticolDetaliiAnimale>("frmArticolDetaliiAnimale");
        f->lookupButton("magazie_sursa")->click();
        f->lookupButton("magazie_curenta")->click();
        const QString first = text("select magazie from magazie order by magazie limit 1");
        QCOMPARE(f->dsArticol_detalii_animale.text("magazie_sursa"), first);
        QCOMPARE(f->dsArticol_detalii_animale.text("magazie_curenta"), first);
    }

    // "Alte informatii" edits the article row: typing there is an edit of the article form's row,
    // and the form's post stores it.
    void otherInformationEditsTheArticle() {
        // The book's extra fields are columns of the article row itself.
        openOn(kCarte);
        click(QStringLiteral("Alte informatii"));
        auto* alte = fl::FormRegistry::instance<fl::articles::TfrmArticolAlteInformatii>("frmArticolAlteInformatii");
        fltest::renderWindow(alte);
        typeIn(alte->editor("isbn_carte"), QStringLiteral("978-973-0-99999-1"));
        // Typing in the other-information window puts the article form's row in Edit.
        QCOMPARE(article().state(), Dataset::State::Edit);
        alte->carteElectronica()->click();
        QVERIFY(article().value("da_nu_carte_electronica").toBool());
        m_form->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(article().state(), Dataset::State::Browse);
        // The article form's post stores both fields, and the boolean reads back as "true".
        QCOMPARE(text("select isbn_carte || '/' || da_nu_carte_electronica from articol where articol = 'Carte Ion - Liviu Rebreanu'"),
                 QStringLiteral("978-973-0-99999-1/true"));

        // its buttons: the authors and the print runs of the book
        alte->button("Autori")->click();
        NomenclatureForm* autori = grid("frmArtAutoriCarte");
        QVERIFY(autori->isVisible());
        QCOMPARE(fltest::shownValues(autori, "autor_carte"), QStringList{"IONESCU MARIA"});
        QVERIFY(!autori->grid()->column("proc_deducere_editor")->visible);
        fltest::renderWindow(autori);
        autori->grid()->insertRow();
        autori->runLookup("autor_carte");  // the stand-in answers with the first supplier
        QCOMPARE(autori->dataset().text("autor_carte"), QStringLiteral("KRONBERG HANDEL GMBH"));
        QCOMPARE(autori->dataset().text("articol"), kCarte);
        autori->dataset().cancel();
        alte->button("ComenziTipar")->click();
        NomenclatureForm* tipar = grid("frmArticolComInt");
        QVERIFY(tipar->isVisible());
        QCOMPARE(fltest::shownValues(tipar, "com_int"), (QStringList{"TIP-2024-007", "TIP-2024-019"}));
        // The print-run list is read-only, and every edit button of its navigator is hidden.
        QVERIFY(tipar->dataset().isReadOnly());
        for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete, fl::GridNavigator::Edit, fl::GridNavigator::Post,
                       fl::GridNavigator::Cancel})
            QVERIFY(!tipar->grid()->navigator()->button(b)->isVisible());
        QCOMPARE(tipar->translationMode(), fl::Form::TranslationMode::OnCreate);
        fltest::renderWindow(tipar);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
    }

    // Every detail window refuses to close with a row typed and not posted; the print runs close.
    void guards_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("form");
        // One row per window. The authors' window has no button on the article form, so its row
        // has an empty button and the test opens it through the registry.
        for (const auto& [button, form] : kLinked) QTest::newRow(qPrintable(form)) << button << form;
        QTest::newRow("frmArticolCodEAN") << "Articole Cod EAN" << "frmArticolCodEAN";
        QTest::newRow("frmArticolGrupaLaPartener") << "GrLaPartener" << "frmArticolGrupaLaPartener";
        QTest::newRow("frmArticolPretLaFurn") << "PretLaFurnizor" << "frmArticolPretLaFurn";
        QTest::newRow("frmArtAutoriCarte") << "" << "frmArtAutoriCarte";
        QTest::newRow("frmArticolDetaliiAnimale") << "Detalii Animale" << "frmArticolDetaliiAnimale";
    }
    void guards() {
        QFETCH(QString, button);
        QFETCH(QString, form);
        openOn(kCascaval);
        QString outcome;
        // The first close must be refused with the guard message and the row still in edit. After
        // cancelling, a second close must succeed, or "; still open" is added.
        const auto tryClose = [&](fl::Form* f, Dataset& ds) {
            m_messages.clear();
            f->close();
            outcome = QStringLiteral("%1; %2; %3").arg(f->isVisible() ? "stays" : "closed", m_messages.join(" | "),
                                                        ds.isEditing() ? "row kept" : "row gone");
            ds.cancel();
            f->close();
            if (f->isVisible()) outcome += QStringLiteral("; still open");
        };
        const auto typeInList = [&](NomenclatureForm* f) {
            f->grid()->insertRow();
            // The article column is filled on insert, so the text goes into the first other
            // column.
            const QString field = f->descriptor().columns.first().field == QLatin1String("articol")
                                      ? f->descriptor().columns.at(1).field
                                      : f->descriptor().columns.first().field;
            typeInCell(f, field, "7");
            tryClose(f, f->dataset());
        };
        if (form == QLatin1String("frmArticolDetaliiAnimale")) {
            click(button);
            auto* f = fl::FormRegistry::instance<fl::articles::TfrmArticolDetaliiAnimale>(form);
            typeIn(f->editor("explicatie"), QStringLiteral("Tauras"));
            tryClose(f, f->dsArticol_detalii_animale);
        } else if (form == QLatin1String("frmArtAutoriCarte")) {
            fl::FormRegistry::show(form);
            typeInList(grid(form));
        } else if (form == QLatin1String("frmArticolGrupaLaPartener") || form == QLatin1String("frmArticolPretLaFurn")) {
            fltest::whenModal(form, typeInList);
            click(button);
        } else {
            click(button);
            typeInList(grid(form));
        }
        // The cancel inside tryClose must let every window close.
        QCOMPARE(outcome, QStringLiteral("stays; Apasati Commit sau RollBack..; row kept"));
        QVERIFY(!fl::FormRegistry::existing(form)->isVisible());
        // the print runs are a read-only list: they close freely
        fl::Form* tipar = fl::FormRegistry::show(QStringLiteral("frmArticolComInt"));
        QVERIFY(tipar->isVisible());
        tipar->close();
        QVERIFY(!tipar->isVisible());
    }

    // The lei price of a supplier price, typed in the order given.
    void supplierPriceInLei_data() {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("thenMoneda");
        QTest::addColumn<QString>("lei");
        // The expected results fix how a half cent rounds: 2.125 gives 2.12 and 2.375 gives 2.38,
        // both ending on the even digit.
        QTest::newRow("Lei 2.125") << "Lei" << "2.125" << "" << "" << "2.12";
        QTest::newRow("Lei 2.375") << "Lei" << "2.375" << "" << "" << "2.38";
        // In Lei the rate is not used: 2.125 with rate 3 still gives 2.12.
        QTest::newRow("Lei 2.125 x 3: the rate is not used") << "Lei" << "2.125" << "3" << "" << "2.12";
        QTest::newRow("EUR 100 x 4.9765") << "EUR" << "100" << "4.9765" << "" << "497.65";
        // Lower-case "lei" is not treated as Lei, so the rate applies: 10 x 2 = 20.00.
        QTest::newRow("lei in lower case 10 x 2") << "lei" << "10" << "2" << "" << "20.00";
        // A rate given as "-" is emptied, and the lei price becomes 0.00.
        QTest::newRow("EUR 10, empty rate") << "EUR" << "10" << "-" << "" << "0.00";
        // Switching to Lei after the rate is typed recomputes without the rate: 2.125 gives 2.12
        // instead of 4.25.
        QTest::newRow("EUR 2.125 x 2, then Lei") << "EUR" << "2.125" << "2" << "Lei" << "2.12";
    }
    void supplierPriceInLei() {
        QFETCH(QString, moneda);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, thenMoneda);
        QFETCH(QString, lei);
        openOn(kUnt);
        QString got;
        fltest::whenModal("frmArticolPretLaFurn", [&](NomenclatureForm* f) {
            f->grid()->insertRow();
            Dataset& ds = f->dataset();
            // A new row's defaults: the article, currency Lei, rate 1, issuer QUV and today's
            // date.
            got = QStringLiteral("%1/%2/%3/%4/%5; ").arg(ds.text("articol"), ds.text("moneda"), ds.decimal("curs")->toString(),
                                                         ds.text("emitent"), ds.value("data_pret").toDate() == QDate::currentDate() ? "today" : "other");
            typeInCell(f, "moneda", moneda);
            typeInCell(f, "pret_la_furnizor", price);
            // "-" means an emptied rate, set directly; an empty string means the default rate is
            // kept.
            if (rate == QLatin1String("-")) {
                ds.setValue("curs", QVariant());  // the rate emptied
            } else if (!rate.isEmpty()) {
                typeInCell(f, "curs", rate);
            }
            if (!thenMoneda.isEmpty()) typeInCell(f, "moneda", thenMoneda);
            got += amount(ds.decimal("pret_la_furnizor_lei"));
            ds.cancel();
            f->close();
        });
        click(QStringLiteral("PretLaFurnizor"));
        QCOMPARE(got, QStringLiteral("Unt President 82% 200g/Lei/1/QUV/today; ") + lei);
    }

    // The supplier's default currency comes with the supplier; none leaves the currency; an
    // article with a quote in its name gets its own prices.
    void supplierPick() {
        // A partner with no default currency, to check that the picked partner leaves the currency
        // as it was.
        TestDatabase::instance().exec("update partener set moneda_default = null where partener = 'IONESCU MARIA'");
        // An article name with a quote, so its prices can only be found if the quote is handled in
        // the query.
        const QString whisky = QStringLiteral("Whisky Jack Daniel's 0,7L");
        openOn(whisky);
        QString got;
        fltest::whenModal("frmArticolPretLaFurn", [&](NomenclatureForm* f) {
            Dataset& ds = f->dataset();
            got += QStringLiteral("rows %1; ").arg(ds.rowCount());
            f->grid()->insertRow();
            typeInCell(f, "pret_la_furnizor", "10");
            typeInCell(f, "curs", "5");
            auto* partners = dynamic_cast<FakePicker*>(fl::FormRegistry::instance("frmPartener"));
            partners->ds.close();
            partners->ds.setSql({"select * from partener where partener = 'IONESCU MARIA'"});
            f->runLookup("partener");
            // Ionescu brings no currency, so Lei stays and the rate is ignored: 10.00.
            got += QStringLiteral("%1 %2 %3; ").arg(ds.text("partener"), ds.text("moneda"), amount(ds.decimal("pret_la_furnizor_lei")));
            partners->ds.close();
            partners->ds.setSql({"select * from partener where partener = 'KRONBERG HANDEL GMBH'"});
            f->runLookup("partener");
            // Kronberg brings EUR, so the rate applies: 10 x 5 = 50.00.
            got += QStringLiteral("%1 %2 %3; ").arg(ds.text("partener"), ds.text("moneda"), amount(ds.decimal("pret_la_furnizor_lei")));
            f->grid()->navigator()->button(fl::GridNavigator::Post)->click();
            got += ds.isEditing() ? QStringLiteral("not posted") : QStringLiteral("posted");
            f->close();
        });
        click(QStringLiteral("PretLaFurnizor"));
        QCOMPARE(got, QStringLiteral("rows 0; IONESCU MARIA Lei 10.00; KRONBERG HANDEL GMBH EUR 50.00; posted"));
        // The LIKE match finds the stored row without writing the quote in the SQL.
        QCOMPARE(text("select articol || '/' || pret_la_furnizor_lei::numeric(18,2) from partener_articol where partener = 'KRONBERG HANDEL GMBH' "
                      "and articol like 'Whisky%'"),
                 whisky + QStringLiteral("/50.00"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
    }

    // Every form created through the registry is destroyed at the end of the run.
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }
};

QTEST_MAIN(TstArticleSatellites)
#include "tst_article_satellites.moc"
