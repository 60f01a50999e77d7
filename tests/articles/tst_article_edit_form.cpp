// The article edit form driven through its widgets with the offscreen platform: typing, the
// price exits, lookups, "Genereaza ", "Copiere", "Preluare din catalog", the swatch, the picture,
// the price-policy right and the close guard. Renders go to /tmp for a look.
#include "session/TdmQuv.h"
#include "articles/ArticleForms.h"
#include "articles/TfrmArticolForma.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "nomenclatures/accounts/AccountMembers.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/UnsavedGuards.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using fl::Dataset;
using fltest::TestDatabase;

namespace {
// Name of the seeded article most tests open; several tests first put columns of its row into a
// known state with direct updates.
const QString kUnt = QStringLiteral("Unt President 82% 200g");

// A pick list standing in for one that another part of the program brings: one row, and "Ok"
// (or a plain close) as soon as it shows.
class FakePicker : public fl::Form {
public:
    // The dataset runs on the session's pgConn connection with the given SQL, and m_ok chooses
    // between confirming the row and closing without a choice.
    FakePicker(const QString& name, const QStringList& sql, bool ok) : m_ok(ok), ds(&fl::dmQuv->pgConn, QStringLiteral("dsFake"), this) {
        setObjectName(name);
        ds.setSql(sql);
    }
    fl::Dataset* listDataset() override { return &ds; }
    // Opens the list only if it is not open yet, then defers the answer with a zero-delay timer so
    // it runs from the event loop after showing has finished.
    void formShow() override {
        if (!ds.isOpen()) ds.open();
        QTimer::singleShot(0, this, [this] {
            if (m_ok) pickOk();
            else close();
        });
    }
    bool m_ok;
    Dataset ds;
};
} // namespace

// Drives one shared TfrmArticolForma instance through every slot; m_messages collects each text
// the message sink receives, and init empties it so each test sees only its own messages.
class TstArticolForma : public QObject {
    Q_OBJECT
    fl::articles::TfrmArticolForma* m_form = nullptr;
    QStringList m_messages;
    // Shortcut to the form's article dataset, the same object initTestCase checks is the child
    // named dsArticol.
    Dataset& ds() { return m_form->dsArticol(); }

    // Loads the article through the form's data layer before showing it, passing readOnly on to
    // openArticle, then waits until the window is exposed so focus and key events reach its
    // editors.
    void openOn(const QString& articol, bool readOnly = false) {
        m_form->data().openArticle(articol, readOnly);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    // Selecting everything first makes the typed text replace the editor's contents instead of
    // being inserted at the cursor; a missing editor fails the test with the column name.
    void type(const QString& column, const QString& text) {
        fl::DbEdit* ed = m_form->editor(column);
        QVERIFY2(ed, qPrintable(column));
        ed->setFocus();
        ed->selectAll();
        QTest::keyClicks(ed, text);
    }
    // leaves the editor as the operator does, by moving to the next one
    void leave(const QString& column) {
        // The focus-out is sent straight to the editor instead of moving focus, so the editor's
        // leave handling runs even though no other widget takes the focus.
        fl::DbEdit* ed = m_form->editor(column);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ed, &out);
    }
    // Writes a picture of the form to /tmp under the given name for a look; nothing in the tests
    // reads the file back.
    void render(const QString& name) {
        m_form->grab().save(QStringLiteral("/tmp/articolforma_%1.png").arg(name));
    }
    // Registers a factory that builds a FakePicker under the given form name; the lambda copies
    // name, sql and ok, so each later instance is built from these values.
    bool registerFake(const QString& name, const QStringList& sql, bool ok = true) {
        fl::FormRegistry::registerForm(name, [=] { return new FakePicker(name, sql, ok); });
        return true;
    }

private slots:
    // Both rights are switched on before the form is built, and the message sink records texts
    // instead of showing them, so the tests can compare exactly what the form said.
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fltest::changeSession([&](fl::Session& s) {
            s.rights.pricePolicy = true;
            s.rights.addArticle = true;
        });
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        fl::articles::registerArticleForms();
        // The form comes from the registry only after the article forms are registered; the last
        // check makes sure ds() reaches the child named dsArticol.
        m_form = fl::FormRegistry::instance<fl::articles::TfrmArticolForma>(QStringLiteral("frmArticolForma"));
        QVERIFY(m_form);
        QVERIFY(m_form->findChild<Dataset*>(QStringLiteral("dsArticol")) == &m_form->dsArticol());
    }

    void init() { m_messages.clear(); }
    // Cancelling an edit left open by a failed or unfinished test keeps the next test from
    // starting on a pending change.
    void cleanup() {
        if (ds().isEditing()) ds().cancel();
        m_form->hide();
    }

    // The bar code comes from the seeded row, and the price group is visible because initTestCase
    // granted the price-policy right.
    void showsTheArticle() {
        openOn(kUnt);
        QCOMPARE(m_form->editor(QStringLiteral("articol"))->text(), kUnt);
        QCOMPARE(m_form->editor(QStringLiteral("cod_bare"))->text(), QStringLiteral("5941234000068"));
        QVERIFY(m_form->pricesGroup()->isVisible());
        render(QStringLiteral("unt"));
    }

    void typingEditsAndStampsThePriceDate() {
        // The price date is pushed into the past first, so the stamp to today can be told apart
        // from the stored value.
        TestDatabase::instance().exec("update articol set data_pret = '2020-01-01' where articol = 'Unt President 82% 200g'");
        openOn(kUnt);
        // The comma typed as decimal separator reaches the dataset as 12.75, and typing alone puts
        // the dataset into Edit.
        type(QStringLiteral("pret_vanz_lei"), QStringLiteral("12,75"));
        QCOMPARE(ds().state(), Dataset::State::Edit);
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_lei"))->toString(), QStringLiteral("12.75"));
        QCOMPARE(ds().value(QStringLiteral("data_pret")).toDate(), QDate::currentDate());
        QCOMPARE(m_form->editor(QStringLiteral("data_pret"))->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // Posting through the navigator must return to Browse and write the price, which the
        // database gives back as the text 12.75.
        m_form->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(TestDatabase::instance().scalar("select pret_vanz_lei::text from articol where articol = 'Unt President 82% 200g'").toString(),
                 QStringLiteral("12.75"));
    }

    void invalidNumberIsRefusedAndRestored() {
        openOn(kUnt);
        // The text before the edit is kept to check that leaving with 12x puts it back and emits a
        // message containing "nu este corecta".
        const QString before = m_form->editor(QStringLiteral("proc_adaos"))->text();
        type(QStringLiteral("proc_adaos"), QStringLiteral("12x"));
        leave(QStringLiteral("proc_adaos"));
        QCOMPARE(m_form->editor(QStringLiteral("proc_adaos"))->text(), before);
        QVERIFY(!m_messages.isEmpty() && m_messages.last().contains(QLatin1String("nu este corecta")));
    }

    void leavingTheMarkupRecomputesTheSalePrices() {
        // With no lei base price, a foreign base of 10, a rate of 4.9731 and no rounding set, a
        // markup of 25 gives 10 × 1.25 = 12.50 as the foreign price and 12.50 × 4.9731 = 62.16375,
        // shown as 62.16, in lei.
        TestDatabase::instance().exec("update articol set pret_fara_adaos_lei = null, pret_fara_adaos_mon = 10,"
                                      " curs_de_schimb = 4.9731, rotunjire_lei = null, rotunjire_mon = null"
                                      " where articol = 'Unt President 82% 200g'");
        openOn(kUnt);
        type(QStringLiteral("proc_adaos"), QStringLiteral("25"));
        leave(QStringLiteral("proc_adaos"));
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_mon"))->toString(), QStringLiteral("12.50"));
        QCOMPARE(ds().decimal(QStringLiteral("pret_vanz_lei"))->toString(), QStringLiteral("62.16"));
        // The editor shows the recomputed lei price too, not only the dataset.
        QCOMPARE(m_form->editor(QStringLiteral("pret_vanz_lei"))->text(), QStringLiteral("62.16"));
        render(QStringLiteral("preturi"));
        // Cancel brings the dataset back to Browse, so the &Calcul click below has to start the
        // edit itself; after it the lei rounding reads 2, although it was cleared to null above.
        ds().cancel();
        // "&Calcul" starts the edit itself
        m_form->button(QStringLiteral("&Calcul"))->click();
        QCOMPARE(ds().state(), Dataset::State::Edit);
        QCOMPARE(ds().text(QStringLiteral("rotunjire_lei")), QStringLiteral("2"));
    }

    // Each row pairs a typed colour code with the swatch colour expected, where an invalid QColor
    // stands for the form's fallback.
    void colourSwatch_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("blue") << "0000FF" << QColor(0, 0, 255);
        QTest::newRow("orange") << "FF8000" << QColor(255, 128, 0);
        QTest::newRow("empty") << "" << QColor();
        QTest::newRow("not a colour") << "verde" << QColor();
    }
    void colourSwatch() {
        QFETCH(QString, code);
        QFETCH(QColor, colour);
        openOn(kUnt);
        // keyClicks with an empty string sends nothing, so the empty row types x and deletes it
        // with Backspace to leave the editor really emptied.
        type(QStringLiteral("cod_culoare"), code.isEmpty() ? QStringLiteral("x") : code);
        if (code.isEmpty()) QTest::keyClick(m_form->editor(QStringLiteral("cod_culoare")), Qt::Key_Backspace);
        // A code that is empty or not a hexadecimal colour is expected to show the form's own
        // window colour on the swatch.
        const QColor expected = colour.isValid() ? colour : m_form->palette().color(QPalette::Window);
        QCOMPARE(m_form->colourSwatch()->palette().color(QPalette::Window), expected);
    }

    void pricePolicyHidesPricesAndStockLimits() {
        // Without the right, the price group, two buttons and the three stock-limit editors are
        // hidden, while the Limba button stays visible.
        fltest::changeSession([&](fl::Session& s) { s.rights.pricePolicy = false; });
        openOn(kUnt);
        QVERIFY(!m_form->pricesGroup()->isVisible());
        QVERIFY(!m_form->button(QStringLiteral("Cheltuieli"))->isVisible());
        QVERIFY(!m_form->button(QStringLiteral("Tip_Dealer"))->isVisible());
        for (const char* c : {"stoc_min", "stoc_max", "stoc_siguranta"}) QVERIFY(!m_form->editor(QString::fromLatin1(c))->isVisible());
        QVERIFY(m_form->button(QStringLiteral("Limba"))->isVisible());
        render(QStringLiteral("fara_politica_pret"));
        // The form is hidden before the right is restored so the second openOn shows it again
        // under the new right; the test ends with the right back on for the tests after it.
        m_form->hide();
        fltest::changeSession([&](fl::Session& s) { s.rights.pricePolicy = true; });
        openOn(kUnt);
        QVERIFY(m_form->pricesGroup()->isVisible());
        QVERIFY(m_form->editor(QStringLiteral("stoc_min"))->isVisible());
    }

    void closeGuard() {
        openOn(kUnt);
        // Typing into den_scurta leaves a pending edit, so close must be refused with exactly one
        // message, and it must succeed once Cancel has dropped the change.
        type(QStringLiteral("den_scurta"), QStringLiteral("Unt"));
        m_form->close();
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_messages, QStringList{QStringLiteral("Apasati Commit sau RollBack..")});
        m_form->navigator()->button(fl::DbNavigator::Cancel)->click();
        m_form->close();
        QVERIFY(!m_form->isVisible());
    }

    // A new article nobody typed in is no change: "Query", "Copiere" and the close take the
    // stored article, write nothing and say nothing of a missing value.
    void untouchedNewArticleIsNoChange() {
        // The article count is taken first to prove at the end that none of the three paths below
        // wrote a row.
        const int articles = TestDatabase::instance().scalar("select count(*) from articol").toInt();
        openOn(kUnt);
        // Each call clicks Insert and checks the new row's defaults, that it counts as unmodified,
        // and that no unsaved guard refuses.
        const auto insert = [this] {
            m_form->navigator()->button(fl::DbNavigator::Insert)->click();
            QCOMPARE(ds().state(), Dataset::State::Insert);
            QCOMPARE(ds().value(QStringLiteral("discontinued")), QVariant(false));
            QCOMPARE(ds().value(QStringLiteral("da_nu_stocabil")), QVariant(true));
            QVERIFY(!ds().isModified());
            QCOMPARE(fl::UnsavedGuards::firstRefusal(), QString());
        };
        insert();
        // Query from an untouched insert goes back to Browse on the stored article.
        m_form->button(QStringLiteral("Query"))->click();
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(ds().text(QStringLiteral("articol")), kUnt);
        insert();
        // Copiere from an untouched insert copies the stored article, whose name then fills the
        // editor.
        m_form->button(QStringLiteral("Copiere"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Articol copiat! Schimbati denumirea!")});
        QCOMPARE(m_form->editor(QStringLiteral("articol"))->text(), kUnt);
        QVERIFY(ds().isModified());   // the copy is a change
        // The copy is cancelled and the messages cleared, so the close below is checked on a fresh
        // untouched insert.
        ds().cancel();
        m_messages.clear();
        insert();
        // close must succeed, end the insert and emit no message.
        QVERIFY(m_form->close());
        QVERIFY(!ds().isEditing());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(" | ")));
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from articol").toInt(), articles);
    }

    void generateButton() {
        openOn(kUnt);
        // The button is looked up by its text, trailing space included; on the seeded article,
        // which has a code, it only reports that a bar code exists.
        m_form->button(QStringLiteral("Genereaza "))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Exista deja un cod de bare pentru acest articol!")});
        // A second article with its code cleared gets a 13-character code and is left in Edit,
        // unsaved.
        TestDatabase::instance().exec("update articol set cod_bare = null where articol = 'Manipulare paleti'");
        openOn(QStringLiteral("Manipulare paleti"));
        m_form->button(QStringLiteral("Genereaza "))->click();
        QCOMPARE(ds().state(), Dataset::State::Edit);
        QCOMPARE(m_form->editor(QStringLiteral("cod_bare"))->text().size(), 13);
    }

    void readOnlyArticle() {
        // A read-only open makes the editors read-only; &Calcul then stays in Browse with a single
        // message from the data layer, and Insert is disabled.
        openOn(kUnt, true);
        QVERIFY(m_form->editor(QStringLiteral("articol"))->isReadOnly());
        m_form->button(QStringLiteral("&Calcul"))->click();
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(m_messages.size(), 1);   // the data layer's refusal
        QVERIFY(!m_form->navigator()->button(fl::DbNavigator::Insert)->isEnabled());
    }

    void accountLookupCopiesThePairAndTheGroup() {
        TestDatabase& t = TestDatabase::instance();
        // frmConta is registered only if nothing registered it already; frmUm is a fake list with
        // one KG row that closes without Ok.
        if (!fl::FormRegistry::isRegistered(QStringLiteral("frmConta"))) fl::nom::registerMember(fl::nom::TfrmConta);
        registerFake(QStringLiteral("frmUm"), {QStringLiteral("select 'KG'::text as um")}, false);
        openOn(kUnt);
        // The callback given to whenModal for frmConta stands on account 6028.01 and presses Ok.
        fltest::whenModal(QStringLiteral("frmConta"), [](fl::nom::NomenclatureForm* f) {
            QVERIFY(f->dataset().locate(QStringLiteral("conta"), QStringLiteral("6028.01")));
            f->okButton()->click();
        });
        // Choosing the account starts an edit and fills the pair conts_chelt and conta_chelt with
        // 6028 and 6028.01, and fills gr_chelt_ven_postc with the group that comes with the
        // account.
        m_form->lookupButton(QStringLiteral("ChScadStoc"))->click();
        QCOMPARE(ds().state(), Dataset::State::Edit);
        QCOMPARE(ds().text(QStringLiteral("conts_chelt")), QStringLiteral("6028"));
        QCOMPARE(ds().text(QStringLiteral("conta_chelt")), QStringLiteral("6028.01"));
        QCOMPARE(ds().text(QStringLiteral("gr_chelt_ven_postc")), QStringLiteral("Administrativ"));
        QCOMPARE(m_form->editor(QStringLiteral("conta_chelt"))->text(), QStringLiteral("6028.01"));
        ds().cancel();
        // closed without "Ok": nothing copied, no edit started
        m_form->lookupButton(QStringLiteral("UM"))->click();
        // um keeps the stored BUC, although the fake list offered KG.
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(ds().text(QStringLiteral("um")), QStringLiteral("BUC"));
        Q_UNUSED(t);
    }

    void copyButton() {
        // Copiere puts the copy in Insert with the source's name and an empty bar code; once the
        // copy is renamed and posted, the stored row keeps the source's article group.
        openOn(QStringLiteral("Cascaval Rucar 400g"));
        m_form->button(QStringLiteral("Copiere"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Articol copiat! Schimbati denumirea!")});
        QCOMPARE(ds().state(), Dataset::State::Insert);
        QCOMPARE(m_form->editor(QStringLiteral("articol"))->text(), QStringLiteral("Cascaval Rucar 400g"));
        QCOMPARE(m_form->editor(QStringLiteral("cod_bare"))->text(), QString());
        type(QStringLiteral("articol"), QStringLiteral("Cascaval Rucar 800g"));
        m_form->navigator()->button(fl::DbNavigator::Post)->click();
        QCOMPARE(ds().state(), Dataset::State::Browse);
        QCOMPARE(TestDatabase::instance().scalar("select grupa_articol from articol where articol = 'Cascaval Rucar 800g'").toString(),
                 QStringLiteral("Branzeturi"));
    }

    void catalogueImport() {
        TestDatabase& t = TestDatabase::instance();
        // the catalogue dialog: stand on a row, then "Ok" or a plain close
        auto answer = [](const QString& codArt, bool ok) {
            QTimer::singleShot(50, [=] {
                auto* cat = fl::FormRegistry::instance<fl::nom::NomenclatureForm>(QStringLiteral("frmCatalog_pret_furn"));
                QVERIFY(cat && cat->isVisible());
                cat->grab().save(QStringLiteral("/tmp/articolforma_catalog.png"));
                QVERIFY(cat->dataset().locate(QStringLiteral("cod_art"), codArt));
                if (ok) cat->okButton()->click();
                else cat->close();
            });
        };
        openOn(kUnt);
        // No answer is queued here, so the click must return with only the refusal for the missing
        // add right.
        fltest::changeSession([&](fl::Session& s) { s.rights.addArticle = false; });
        m_form->button(QStringLiteral("Preluare din catalog"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Nu aveti drept de adaugare articole!")});
        fltest::changeSession([&](fl::Session& s) { s.rights.addArticle = true; });

        m_messages.clear();
        // Closing the dialog without Ok adds no article and shows no message.
        answer(QStringLiteral("DG-MA-014"), false);
        m_form->button(QStringLiteral("Preluare din catalog"))->click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(t.scalar("select count(*) from articol where articol = 'Malai extra 1kg'").toInt(), 0);

        // With Ok the row is imported and its lei purchase price is stored as 2.9.
        answer(QStringLiteral("DG-MA-014"), true);
        m_form->button(QStringLiteral("Preluare din catalog"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Articolul a fost preluat cu succes!")});
        QCOMPARE(t.scalar("select pret_intrare_lei::text from articol where articol = 'Malai extra 1kg'").toString(), QStringLiteral("2.9"));

        // the second time the server refuses: its reason, and no success
        m_messages.clear();
        // Importing the same row again is refused by the server, and exactly one message carries
        // its reason, containing "exista deja".
        answer(QStringLiteral("DG-MA-014"), true);
        m_form->button(QStringLiteral("Preluare din catalog"))->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QLatin1String("exista deja")), qPrintable(m_messages.first()));

        // a code two suppliers share: the row's own supplier decides
        m_messages.clear();
        // The data tests show this code refused when given alone, because several suppliers share
        // it; picked as a row in the dialog, it imports.
        answer(QStringLiteral("DG-FA-001"), true);
        m_form->button(QStringLiteral("Preluare din catalog"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Articolul a fost preluat cu succes!")});
    }

    void picture() {
        // A temporary directory holds a QUV_JPG folder with a 120×80 unt.jpg, and it is made the
        // current directory for the form's picture lookup.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("QUV_JPG")));
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(QColor(240, 200, 40));
        QVERIFY(img.save(dir.filePath(QStringLiteral("QUV_JPG/unt.jpg")), "JPG"));
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The stored code is upper-case UNT while the file on disk is lower-case, so the lookup
        // has to match across case.
        TestDatabase::instance().exec("update articol set cod_imagine = 'UNT' where articol = 'Unt President 82% 200g'");
        openOn(kUnt);
        m_form->button(QStringLiteral("Afiseaza"))->click();
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_form->picturePanel()->isVisible());
        QCOMPARE(m_form->pictureLabel()->pixmap().size(), QSize(120, 80));
        render(QStringLiteral("imagine"));
        // Typing a code that has no file gives the missing-file message and keeps the picture
        // shown before.
        type(QStringLiteral("cod_imagine"), QStringLiteral("LIPSA"));
        m_form->button(QStringLiteral("Afiseaza"))->click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Fisierul nu exista")});
        QCOMPARE(m_form->pictureLabel()->pixmap().size(), QSize(120, 80));   // kept as it was
        // Cancel drops the typed code, closing the form hides the picture panel, and the old
        // working directory is restored last.
        ds().cancel();
        m_form->close();
        QVERIFY(!m_form->picturePanel()->isVisible());
        QDir::setCurrent(old);
    }
};

QTEST_MAIN(TstArticolForma)
#include "tst_article_edit_form.moc"
