// The translation tables' windows on the real server: a dictionary term typed in capitals is
// found by the translator and a case variant of a term is refused; a menu item picked from either
// column fills both; account names need every field; a typed row is kept when the window closes;
// a window opened again shows its rows.
#include "app/FormRegistrations.h"
#include "session/TdmQuv.h"
#include "common/TTraducere.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;

namespace {
int count(const QString& where) {
    return TestDatabase::instance().scalar(QStringLiteral("select count(*) from ") + where).toInt();
}
} // namespace

class TstTranslationForms : public QObject {
    Q_OBJECT
    QStringList m_messages;

    NomenclatureForm* open(const QString& name) {
        fl::FormRegistry::show(name);
        auto* f = fltest::nomenclatureForm(name);
        if (!f) return nullptr;
        // the cell editors take the focus of the active window only
        QApplication::setActiveWindow(f);
        if (!QTest::qWaitForWindowActive(f)) qWarning("%s is not active", qPrintable(name));
        return f;
    }

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::registerAllForms();
        fltest::startSession(QStringLiteral("QUV"));
    }
    void init() { m_messages.clear(); }
    void cleanup() {
        fltest::forgetPendingModals();
        fltest::dropEditsAndHideWindows();
    }

    // A term typed with capitals and blanks is stored as typed and found by the translator; a
    // term that differs from it only in case or blanks is refused and stays in the grid to mend.
    void dictionaryTermsFoldedOnce() {
        NomenclatureForm* f = open(QStringLiteral("frmTraducereTermeniForme"));
        QVERIFY(f && f->dataset().isOpen());
        fl::Dataset& ds = f->dataset();
        f->grid()->insertRow();
        fltest::typeInCell(f, QStringLiteral("lang"), QStringLiteral("EN"));
        fltest::typeInCell(f, QStringLiteral("den"), QStringLiteral("  Inchide Fereastra "));
        fltest::typeInCell(f, QStringLiteral("den_lang"), QStringLiteral("Close window"));
        f->grid()->postRow();
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(count("den_frm_lang where den = '  Inchide Fereastra '"), 1);
        QWidget w;
        auto* label = new QLabel(QStringLiteral("inchide fereastra"), &w);
        fltest::changeSession([](fl::Session& s) { s.interfaceLanguage = QStringLiteral("EN"); });
        fl::TTraducere(*fl::dmQuv).Traducere(&w);
        QCOMPARE(label->text(), QStringLiteral("Close window"));

        const struct {
            const char* lang;
            const char* den;
            bool refused;
        } cases[] = {{"EN", "INCHIDE FEREASTRA", true}, {"EN", "inchide fereastra  ", true}, {"EN", "OK", true},
                     {"FR", "Inchide fereastra", false}, {"EN", "Inchide fereastra noua", false}};
        for (const auto& c : cases) {
            m_messages.clear();
            f->grid()->insertRow();
            fltest::typeInCell(f, QStringLiteral("lang"), QLatin1String(c.lang));
            fltest::typeInCell(f, QStringLiteral("den"), QLatin1String(c.den));
            fltest::typeInCell(f, QStringLiteral("den_lang"), QStringLiteral("x"));
            f->grid()->postRow();
            QCOMPARE(m_messages, c.refused ? QStringList{"Termenul exista deja in dictionar pentru aceasta limba!"} : QStringList());
            QCOMPARE(ds.state(), c.refused ? fl::Dataset::State::Insert : fl::Dataset::State::Browse);
            QCOMPARE(count(QStringLiteral("den_frm_lang where lang = '%1' and den = '%2'").arg(c.lang, c.den)), c.refused ? 0 : 1);
            ds.cancel();
        }
        // editing a row keeps its own term: a changed translation is no duplicate
        QVERIFY(fltest::goTo(f, QStringLiteral("den"), QStringLiteral("  Inchide Fereastra ")));
        fltest::typeInCell(f, QStringLiteral("den_lang"), QStringLiteral("Close the window"));
        f->grid()->postRow();
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(count("den_frm_lang where den_lang = 'Close the window'"), 1);
        // the server refuses a variant as well, whoever writes it
        QSqlQuery q(TestDatabase::instance().db());
        QVERIFY(!q.exec("insert into den_frm_lang (lang, den, den_lang) values ('EN', ' inchide FEREASTRA', 'y')"));
    }

    // Closing posts a typed row; a refused one keeps the window open with the reason. Opened
    // again, the window shows its rows.
    void closingKeepsTypedRowAndReopens() {
        NomenclatureForm* f = open(QStringLiteral("frmTraducereTermeniForme"));
        const int rows = f->dataset().rowCount();
        QVERIFY(rows > 0);
        f->grid()->insertRow();
        fltest::typeInCell(f, QStringLiteral("lang"), QStringLiteral("EN"));
        fltest::typeInCell(f, QStringLiteral("den"), QStringLiteral("Salveaza"));   // 'salveaza' is in the dictionary
        fltest::typeInCell(f, QStringLiteral("den_lang"), QStringLiteral("Save it"));
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(m_messages, QStringList{"Termenul exista deja in dictionar pentru aceasta limba!"});
        fltest::typeInCell(f, QStringLiteral("den"), QStringLiteral("Salveaza tot"));
        m_messages.clear();
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(count("den_frm_lang where den = 'Salveaza tot'"), 1);
        QVERIFY(!f->dataset().isOpen());
        f = open(QStringLiteral("frmTraducereTermeniForme"));
        QVERIFY(f->dataset().isOpen());
        QCOMPARE(f->dataset().rowCount(), rows + 1);
        f->close();

        NomenclatureForm* m = open(QStringLiteral("frmTraducereTermeniMeniu"));
        m->grid()->insertRow();
        fltest::typeInCell(m, QStringLiteral("lang"), QStringLiteral("FR"));
        fltest::typeInCell(m, QStringLiteral("aplicatie"), QStringLiteral("Fundarelista"));
        fltest::typeInCell(m, QStringLiteral("menuquv"), QStringLiteral("Judete"));
        fltest::typeInCell(m, QStringLiteral("menuquv_lang"), QStringLiteral("Counties (typed)"));
        m->close();
        QVERIFY(!m->isVisible());
        QCOMPARE(count("menuquv_lang where menuquv_lang = 'Counties (typed)'"), 1);
    }

    // The menu item's pick fills the application and the item, from either column.
    void menuItemPickFillsBoth_data() {
        QTest::addColumn<QString>("column");
        QTest::newRow("aplicatie") << "aplicatie";
        QTest::newRow("menuquv") << "menuquv";
    }
    void menuItemPickFillsBoth() {
        QFETCH(QString, column);
        NomenclatureForm* f = open(QStringLiteral("frmTraducereTermeniMeniu"));
        f->grid()->insertRow();
        fltest::whenModal(QStringLiteral("frmMenuquv"), [](NomenclatureForm* p) {
            QVERIFY(p->dataset().isReadOnly());
            QVERIFY(p->okButton()->isDefault());
            QVERIFY(fltest::goTo(p, QStringLiteral("menuquv"), QStringLiteral("Monede")));
            p->okButton()->click();
        });
        f->runLookup(column);
        fl::Dataset& ds = f->dataset();
        QCOMPARE(ds.state(), fl::Dataset::State::Insert);
        QCOMPARE(ds.text(QStringLiteral("aplicatie")), QStringLiteral("Fundarelista"));
        QCOMPARE(ds.text(QStringLiteral("menuquv")), QStringLiteral("Monede"));
        ds.cancel();
        f->close();
    }

    // A second text for a menu item in a language is refused before the server is asked, in the
    // window's words, and the typed row stays to mend; the same item in another language, or a
    // row whose text alone changed, posts.
    void menuTranslationDuplicateRefusedFirst() {
        NomenclatureForm* f = open(QStringLiteral("frmTraducereTermeniMeniu"));
        fl::Dataset& ds = f->dataset();
        const QStringList refused{QStringLiteral("Meniul Firma al aplicatiei Fundarelista are deja traducere in limba EN!")};
        const auto typeNew = [&](const QString& lang, const QString& text) {
            m_messages.clear();
            f->grid()->insertRow();
            fltest::typeInCell(f, QStringLiteral("lang"), lang);
            fltest::typeInCell(f, QStringLiteral("aplicatie"), QStringLiteral("Fundarelista"));
            fltest::typeInCell(f, QStringLiteral("menuquv"), QStringLiteral("Firma"));
            fltest::typeInCell(f, QStringLiteral("menuquv_lang"), text);
            f->grid()->postRow();
        };
        // "Firma" has its English text already
        typeNew(QStringLiteral("EN"), QStringLiteral("Firm"));
        QCOMPARE(m_messages, refused);
        QCOMPARE(ds.state(), fl::Dataset::State::Insert);
        QCOMPARE(ds.text(QStringLiteral("menuquv_lang")), QStringLiteral("Firm"));
        ds.cancel();
        typeNew(QStringLiteral("FR"), QStringLiteral("Societe"));
        QCOMPARE(m_messages, QStringList());
        QCOMPARE(ds.state(), fl::Dataset::State::Browse);
        // the text alone changed: the row keeps its own key
        QVERIFY(fltest::goTo(f, QStringLiteral("menuquv_lang"), QStringLiteral("Societe")));
        fltest::typeInCell(f, QStringLiteral("menuquv_lang"), QStringLiteral("Entreprise"));
        f->grid()->postRow();
        QCOMPARE(m_messages, QStringList());
        // moved onto the English row's key
        fltest::typeInCell(f, QStringLiteral("lang"), QStringLiteral("EN"));
        f->grid()->postRow();
        QCOMPARE(m_messages, refused);
        QCOMPARE(ds.state(), fl::Dataset::State::Edit);
        ds.cancel();
        QCOMPARE(count("menuquv_lang where menuquv = 'Firma' and lang = 'EN' and menuquv_lang = 'Company'"), 1);
        QCOMPARE(count("menuquv_lang where menuquv = 'Firma' and lang = 'FR' and menuquv_lang = 'Entreprise'"), 1);
        f->close();
    }

    // Every account-name field is required; blanks count as empty.
    void accountNamesNeedEveryField() {
        NomenclatureForm* f = open(QStringLiteral("frmContaLang"));
        QVERIFY(f->filterEdit()->hasFocus() || !f->isActiveWindow());
        QCOMPARE(f->filterCombo()->currentText(), QStringLiteral("lang"));
        fl::Dataset& ds = f->dataset();
        const struct {
            const char* conts;
            const char* conta;
            const char* lang;
            const char* den;
            const char* message;
        } cases[] = {{"", "401", "FR", "Fournisseurs", "Completati campul conts!"},
                     {"401", "401", "  ", "Fournisseurs", "Completati campul lang!"},
                     {"401", "401", "FR", "", "Completati campul den_conta_lang!"},
                     {"401", "401", "FR", "Fournisseurs", nullptr}};
        for (const auto& c : cases) {
            m_messages.clear();
            f->grid()->insertRow();
            if (*c.conts) fltest::typeInCell(f, QStringLiteral("conts"), QLatin1String(c.conts));
            fltest::typeInCell(f, QStringLiteral("conta"), QLatin1String(c.conta));
            fltest::typeInCell(f, QStringLiteral("lang"), QLatin1String(c.lang));
            if (*c.den) fltest::typeInCell(f, QStringLiteral("den_conta_lang"), QLatin1String(c.den));
            f->grid()->postRow();
            QCOMPARE(m_messages, c.message ? QStringList{QLatin1String(c.message)} : QStringList());
            QCOMPARE(ds.isEditing(), c.message != nullptr);
            ds.cancel();
        }
        QCOMPARE(count("conta_lang where lang = 'FR'"), 1);
        // the filter box: "lang" first, the text + "%", case ignored
        f->filterEdit()->setText(QStringLiteral("f"));
        QCOMPARE(fltest::shownValues(f, QStringLiteral("lang")), QStringList{"FR"});
        f->filterEdit()->clear();
        f->close();
    }

    // Cancelling the account pick changes nothing and leaves no cell editor open.
    void cancelledAccountPickClosesEditor() {
        NomenclatureForm* f = open(QStringLiteral("frmContaLang"));
        QVERIFY(fltest::goTo(f, QStringLiteral("conts"), QStringLiteral("401")));
        f->grid()->focusColumn(QStringLiteral("conts"));
        QTableView* v = f->grid()->view();
        v->setFocus();
        v->edit(v->currentIndex());
        QVERIFY(v->indexWidget(v->currentIndex()));
        QTimer::singleShot(50, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        f->grid()->clickColumnButton(QStringLiteral("conts"));
        QVERIFY(!v->indexWidget(v->currentIndex()));
        QCOMPARE(f->dataset().state(), fl::Dataset::State::Browse);
        QCOMPARE(f->dataset().text(QStringLiteral("conts")), QStringLiteral("401"));
        f->close();
    }
};

QTEST_MAIN(TstTranslationForms)
#include "tst_translation_forms.moc"
