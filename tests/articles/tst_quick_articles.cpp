// The quick article editor and the quick article list, driven offscreen against the real
// server: new rows, the before-post rules, saved layouts, rights, two operators on one article,
// adding by name and unit, the dialog's guard and the filter box.
#include "session/TdmQuv.h"
#include "articles/ArticleForms.h"
#include "articles/ArticleQuickEdit.h"
#include "articles/TfrmArtDet.h"
#include "articles/TfrmArticol.h"
#include "articles/TfrmArticolUpdate.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridLayout.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using fl::Dataset;
using fltest::TestDatabase;

namespace {

// The message expected when the operator has no saved layout for the ArticolUpdate grid, and the
// article that most editor tests open.
const QString kNoLayout = QStringLiteral("Nu aveti creat Style implicit la ArticolUpdate!");
const QString kCascaval = QStringLiteral("Cascaval Rucar 400g");

// Fields of the visible columns in model order, so comparisons also check the column order.
QStringList visibleFields(fl::DataGrid* g) {
    QStringList out;
    for (const fl::GridColumn* c : g->model()->columns())
        if (c->visible) out << c->field();
    return out;
}

// A layout file of the grid with these columns shown, in this order.
QByteArray layoutWith(const QStringList& fields) {
    // Writes a GridLayout with these columns to an ini file in a temporary directory and returns
    // its bytes; the directory is removed on return, after the read.
    fl::GridLayout l;
    for (const QString& f : fields) l.columns.push_back({f, f, 90, true});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.ini"));
    l.writeIni(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void saveLayout(const QString& column, const QByteArray& bytes) {
    QSqlQuery q(TestDatabase::instance().db());
    // The row is saved as grid ArticolUpdate, style 'test', for operator QUV; the column name is
    // pasted into the SQL, and the callers pass only grid_style_bytea or grid_style_string.
    q.prepare(QStringLiteral("insert into grid_style (grid_name, style_name, emitent, %1) values ('ArticolUpdate', 'test', 'QUV', ?)").arg(column));
    // The bytea column receives the raw bytes, and the text column receives them decoded as UTF-8,
    // the legacy form the editor must also read.
    if (column == QLatin1String("grid_style_bytea")) q.addBindValue(bytes);
    else q.addBindValue(QString::fromUtf8(bytes));
    // A failing insert marks the test failed and prints the query.
    QVERIFY2(q.exec(), qPrintable(q.lastQuery()));
}

// Names in the server's own order, collation included, used to check that the list sorts the same
// way after an insert.
QStringList serverOrder() {
    QStringList out;
    QSqlQuery q(TestDatabase::instance().db());
    q.exec(QStringLiteral("select articol from articol order by articol"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

} // namespace

class TstQuickArticles : public QObject {
    Q_OBJECT
    QStringList m_messages;

    // The rights test keeps the grid pointer across a close and a reopen, so it relies on the
    // registry returning the same editor each time.
    fl::articles::TfrmArticolUpdate* editor() {
        return fl::FormRegistry::instance<fl::articles::TfrmArticolUpdate>(QStringLiteral("frmArticolUpdate"));
    }
    void openEditor(const QString& articol) {
        fl::articles::TfrmArticolUpdate* e = editor();
        // Opens the editor filtered on one article name; an empty name opens it with no rows.
        e->openFor({{QStringLiteral("articol"), articol}});
        QVERIFY(QTest::qWaitForWindowExposed(e));
    }
    fl::nom::NomenclatureForm* list() { return fltest::nomenclatureForm(QStringLiteral("frmArt")); }
    void openList() {
        fl::FormRegistry::show(QStringLiteral("frmArt"));
        QVERIFY(QTest::qWaitForWindowExposed(list()));
    }
    // Finds a button by its caption; returns nullptr when no button has that caption.
    QPushButton* listButton(const QString& caption) {
        for (QPushButton* b : list()->findChildren<QPushButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }
    // Both rights change in the live session; cleanup sets both back to true.
    void setRights(bool addArticle, bool pricePolicy) {
        fltest::changeSession([&](fl::Session& s) {
            s.rights.addArticle = addArticle;
            s.rights.pricePolicy = pricePolicy;
        });
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        setRights(true, true);
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        fl::articles::registerArticleForms();
        // Two articles whose names begin with S-comma (U+0218) and S-cedilla (U+015E), for the
        // filter tests that must tell these letters apart.
        TestDatabase::instance().exec(QStringLiteral(
            "insert into articol (articol, um, cod_bare) values ('\u0218ampon Gerovital test', 'BUC', '5940000000011'),"
            "('\u015Eerve\u021Bele Sano test', 'PAC', '5940000000028')"));
    }
    void init() { m_messages.clear(); }
    void cleanup() {
        // Pending handlers from whenModal are dropped, so one left by a failed test cannot run in
        // the next test.
        fltest::forgetPendingModals();
        Dataset& ds = editor()->dsArticolUpdate;
        if (ds.isEditing()) ds.cancel();
        editor()->close();
        if (fl::Form* l = fl::FormRegistry::existing(QStringLiteral("frmArt"))) {
            if (l->listDataset()->isEditing()) l->listDataset()->cancel();
            l->close();
        }
        // Saved layouts are removed after every test, so each test starts with none, which is why
        // a plain openEditor shows kNoLayout.
        TestDatabase::instance().exec(QStringLiteral("delete from grid_style where grid_name = 'ArticolUpdate'"));
        setRights(true, true);
    }

    // ---- the quick editor ----

    void inactiveArticleShowsNoRow() {
        // The dataset loads the retired article, but the grid shows no row for it, and with no
        // saved layout the message appears.
        openEditor(QStringLiteral("Ness cafea instant 100g (retras)"));
        QCOMPARE(editor()->dsArticolUpdate.rowCount(), 1);
        QCOMPARE(editor()->grid()->model()->rowCount(), 0);
        QCOMPARE(m_messages, QStringList{kNoLayout});
    }

    void appendedRowBecomesAnArticle() {
        openEditor(QString());
        Dataset& ds = editor()->dsArticolUpdate;
        QCOMPARE(ds.rowCount(), 0);
        editor()->grid()->insertRow();
        QVERIFY(ds.state() == Dataset::State::Insert);
        QVERIFY(!ds.isModified());  // the defaults alone are no edit
        ds.setValue(QStringLiteral("articol"), QStringLiteral("Articol rapid nou"));
        ds.setValue(QStringLiteral("um"), QStringLiteral("BUC"));
        ds.setValue(QStringLiteral("proc_tva"), 19);
        // A bar code of three blanks is expected to be stored as null.
        ds.setValue(QStringLiteral("cod_bare"), QStringLiteral("   "));
        editor()->grid()->postRow();
        QVERIFY(!ds.isEditing());
        QSqlQuery q(TestDatabase::instance().db());
        // The query reads back what the editor's defaults put in: eight flags true, the article
        // active, an insert date, the null bar code, the operator QUV and a false operation flag.
        QVERIFY(q.exec(QStringLiteral(
            "select da_nu_stocabil and da_nu_listare_catalog and da_nu_serial_no and apare_furn and apare_client and "
            "apare_cump_casa and da_nu_produs_finit and da_nu_component, not discontinued, data_ins is not null, "
            "cod_bare is null, emitent, da_nu_operatie from articol where articol = 'Articol rapid nou'")));
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toBool(), "the eight flags");
        QVERIFY(q.value(1).toBool());
        QVERIFY(q.value(2).toBool());
        QVERIFY2(q.value(3).toBool(), "a bar code of blanks is stored null");
        QCOMPARE(q.value(4).toString(), QStringLiteral("QUV"));
        QVERIFY(!q.value(5).toBool());
    }

    void postStampsTheOperator() {
        // Another operator is set as emitent first, so the check shows that the post stamps the
        // current operator, QUV.
        TestDatabase::instance().exec(QStringLiteral("update articol set emitent = 'ANA' where articol = 'Cascaval Rucar 400g'"));
        openEditor(kCascaval);
        Dataset& ds = editor()->dsArticolUpdate;
        ds.setValue(QStringLiteral("cod_bare"), QStringLiteral(" "));
        ds.post();
        // coalesce turns the null bar code into "<null>", so the blank-to-null rule and the stamp
        // are checked in a single string.
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("select coalesce(cod_bare, '<null>') || emitent from articol where articol = 'Cascaval Rucar 400g'")).toString(),
                 QStringLiteral("<null>QUV"));
        // The bar code is restored so that later tests see the article as it was.
        TestDatabase::instance().exec(QStringLiteral("update articol set cod_bare = '5941234000051' where articol = 'Cascaval Rucar 400g'"));
    }

    // The operator's newest layout, from its bytes or from the legacy text; the mandatory
    // columns come back; none or an unreadable one: a message and the design layout.
    void layouts_data() {
        // Rows: a layout in the bytea column, the same layout in the legacy text column, none at
        // all, and unreadable bytes; "*" as the message means any single message.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");
        const QByteArray small = layoutWith({QStringLiteral("cod_art"), QStringLiteral("articol"), QStringLiteral("um")});
        // The saved layout lists three columns; proc_tva is expected after them because it is
        // mandatory and is added back at the end.
        const QStringList back{QStringLiteral("cod_art"), QStringLiteral("articol"), QStringLiteral("um"), QStringLiteral("proc_tva")};
        QTest::newRow("bytes") << "grid_style_bytea" << small << back << QString();
        QTest::newRow("legacy text") << "grid_style_string" << small << back << QString();
        QTest::newRow("none") << QString() << QByteArray() << QStringList() << kNoLayout;
        QTest::newRow("unreadable") << "grid_style_bytea" << QByteArray("not a layout") << QStringList() << QStringLiteral("*");
    }
    void layouts() {
        QFETCH(QString, column);
        QFETCH(QByteArray, layout);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        // Only rows that name a column save a layout; the "none" row relies on cleanup having
        // emptied grid_style.
        if (!column.isEmpty()) saveLayout(column, layout);
        openEditor(kCascaval);
        if (message.isEmpty()) QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        else if (message == QLatin1String("*")) QCOMPARE(m_messages.size(), 1);
        else QCOMPARE(m_messages, QStringList{message});
        const QStringList fields = visibleFields(editor()->grid());
        // An empty expected list means the design layout is used, with every quick-editor column
        // visible.
        if (shown.isEmpty()) QCOMPARE(fields.size(), fl::articles::quickEditorColumns().size());
        else QCOMPARE(fields, shown);
        // The article loads in every case, so a bad layout affects only the columns.
        QCOMPARE(editor()->dsArticolUpdate.text(QStringLiteral("articol")), kCascaval);
    }

    // Without the price-policy right the prices and the stock limits are neither shown nor
    // writable, also under a layout that shows them; without the add right nothing is writable.
    void rights() {
        saveLayout(QStringLiteral("grid_style_bytea"),
                   layoutWith({QStringLiteral("articol"), QStringLiteral("um"), QStringLiteral("proc_tva"),
                               QStringLiteral("pret_vanz_lei"), QStringLiteral("stoc_min"), QStringLiteral("cod_art")}));
        // With the add right but not the price-policy right, the price and stock-limit columns are
        // hidden although the layout lists them, and they are read-only.
        setRights(true, false);
        openEditor(kCascaval);
        fl::DataGrid* g = editor()->grid();
        QCOMPARE(visibleFields(g), (QStringList{"articol", "um", "proc_tva", "cod_art"}));
        QVERIFY(g->column(QStringLiteral("pret_vanz_lei"))->readOnly);
        QVERIFY(g->column(QStringLiteral("stoc_min"))->readOnly);
        editor()->close();
        // With the price right but not the add right, the price column shows again, but the
        // dataset is read-only, so edit() throws DbError.
        setRights(false, true);
        openEditor(kCascaval);
        QVERIFY(visibleFields(g).contains(QStringLiteral("pret_vanz_lei")));
        QVERIFY(editor()->dsArticolUpdate.isReadOnly());
        QVERIFY_THROWS_EXCEPTION(fl::DbError, editor()->dsArticolUpdate.edit());
    }

    // Two operators on one article: the later change of the same column is refused and stays in
    // edit; a change of another column goes in.
    void twoOperatorsOnOneArticle() {
        openEditor(kCascaval);
        Dataset& ds = editor()->dsArticolUpdate;
        // The row is changed in the database after the editor loaded it, acting as a second
        // operator.
        TestDatabase::instance().exec(QStringLiteral("update articol set cod_art = 'ALTUL' where articol = 'Cascaval Rucar 400g'"));
        ds.setValue(QStringLiteral("cod_art"), QStringLiteral("BRZ002-X"));
        // Posting a new cod_art over the changed one must throw, keep the row in edit, and leave
        // the other operator's value in place.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, ds.post());
        QVERIFY(ds.isEditing());
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("select cod_art from articol where articol = 'Cascaval Rucar 400g'")).toString(),
                 QStringLiteral("ALTUL"));
        ds.cancel();
        // After cancel, a change to den_scurta, which nobody else touched, posts and leaves ALTUL
        // in place.
        ds.setValue(QStringLiteral("den_scurta"), QStringLiteral("Cascaval 400"));
        ds.post();
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("select cod_art || '/' || den_scurta from articol where articol = 'Cascaval Rucar 400g'")).toString(),
                 QStringLiteral("ALTUL/Cascaval 400"));
    }

    void closeGuard() {
        openEditor(kCascaval);
        editor()->dsArticolUpdate.setValue(QStringLiteral("den_scurta"), QStringLiteral("X"));
        // close() is refused while the row has an unposted change; cleanup cancels the edit so the
        // window can close.
        editor()->close();
        QVERIFY(editor()->isVisible());
        QCOMPARE(m_messages.last(), QStringLiteral("Apasati Commit sau RollBack.."));
        fltest::renderWindow(editor());
    }

    // The browser's "ActualizarePersonalizata" opens the editor on its current article and reads
    // its result again afterwards: a new name shows.
    void browserShowsTheEditorsChange() {
        auto* browser = fl::FormRegistry::instance<fl::articles::TfrmArticol>(QStringLiteral("frmArticol"));
        browser->show();
        // The search matches from the start of the name and must land on the single matching
        // article before the editor opens.
        browser->positionCombo()->setCurrentText(QStringLiteral("Inceput"));
        browser->searchText()->setText(QStringLiteral("Ciocolata Poiana"));
        browser->search();
        QCOMPARE(browser->currentArticol(), QStringLiteral("Ciocolata Poiana cu lapte 90g"));
        // The handler runs while the editor is shown modally: it checks the editor got the
        // browser's current article, renames it, posts and closes, which lets
        // actualizarePersonalizata return.
        fltest::whenModal(QStringLiteral("frmArticolUpdate"), [&](fl::nom::NomenclatureForm*) {
            Dataset& ds = editor()->dsArticolUpdate;
            QCOMPARE(ds.text(QStringLiteral("articol")), QStringLiteral("Ciocolata Poiana cu lapte 90g"));
            ds.setValue(QStringLiteral("articol"), QStringLiteral("Ciocolata Poiana cu lapte 100g"));
            ds.post();
            editor()->close();
        });
        browser->actualizarePersonalizata();
        // The browser still shows one row, and its current article has the new name, so the row
        // was read again; the rename stays in the database for later tests.
        QCOMPARE(browser->dsArticol.rowCount(), 1);
        QCOMPARE(browser->currentArticol(), QStringLiteral("Ciocolata Poiana cu lapte 100g"));
        browser->close();
    }

    // ---- the quick list ----

    void insertStandsInNameOrder() {
        openList();
        Dataset& ds = list()->dataset();
        const int before = ds.rowCount();
        // The list is read-only while browsing; it becomes writable only while the frmArtDet
        // dialog is open, and read-only again after it closes.
        QVERIFY(ds.isReadOnly());
        fltest::whenModal(QStringLiteral("frmArtDet"), [&](fl::nom::NomenclatureForm*) {
            auto* det = fl::FormRegistry::instance<fl::articles::TfrmArtDet>(QStringLiteral("frmArtDet"));
            QVERIFY(!ds.isReadOnly());
            // The name and unit are typed into the dialog's edits, so they pass through the
            // widgets rather than being set on the dataset.
            QTest::keyClicks(det->articolEdit(), QStringLiteral("Faina de porumb test"));
            QTest::keyClicks(det->umEdit(), QStringLiteral("KG"));
            fltest::renderWindow(det);
            det->navigator()->button(fl::DbNavigator::Post)->click();
            det->close();
        });
        listButton(QStringLiteral("Insert"))->click();
        QVERIFY(ds.isReadOnly());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        // One more row, the new row current, and the rows in the same order as the server's
        // select.
        QCOMPARE(ds.rowCount(), before + 1);
        QCOMPARE(ds.text(QStringLiteral("articol")), QStringLiteral("Faina de porumb test"));
        QStringList names;
        for (int r = 0; r < ds.rowCount(); ++r) names << ds.valueAt(r, ds.fieldIndex(QStringLiteral("articol"))).toString();
        QCOMPARE(names, serverOrder());
        // nothing but what was typed: the database's defaults, no stamp
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral(
                     "select um || coalesce(emitent, '-') || da_nu_stocabil::text from articol where articol = 'Faina de porumb test'")).toString(),
                 QStringLiteral("KG-false"));
        // The new name must also be in what the list's view shows, not only in its dataset.
        QVERIFY(fltest::shownValues(list(), QStringLiteral("articol")).contains(QStringLiteral("Faina de porumb test")));
        fltest::renderWindow(list());
    }

    void closingUnpostedShowsDots() {
        openList();
        fltest::whenModal(QStringLiteral("frmArtDet"), [&](fl::nom::NomenclatureForm*) {
            auto* det = fl::FormRegistry::instance<fl::articles::TfrmArtDet>(QStringLiteral("frmArtDet"));
            // Closing the dialog with unposted text is refused with "...." until Cancel discards
            // the text; then the dialog closes and nothing is saved, as the locate below shows.
            QTest::keyClicks(det->articolEdit(), QStringLiteral("Nepostat"));
            det->close();
            QVERIFY(det->isVisible());
            QCOMPARE(m_messages, QStringList{QStringLiteral("....")});
            det->navigator()->button(fl::DbNavigator::Cancel)->click();
            det->close();
            QVERIFY(!det->isVisible());
        });
        listButton(QStringLiteral("Insert"))->click();
        QVERIFY(!list()->dataset().locate(QStringLiteral("articol"), QStringLiteral("Nepostat")));
    }

    void editAndInsertNeedTheAddRight() {
        // Without the add right, Edit and Insert are both disabled; once the right is back, Insert
        // is enabled again.
        setRights(false, true);
        openList();
        QVERIFY(!listButton(QStringLiteral("Edit"))->isEnabled());
        QVERIFY(!listButton(QStringLiteral("Insert"))->isEnabled());
        list()->close();
        setRights(true, true);
        openList();
        QVERIFY(listButton(QStringLiteral("Insert"))->isEnabled());
        // typing in the list itself is refused by the read-only list
        QVERIFY_THROWS_EXCEPTION(fl::DbError, list()->dataset().edit());
    }

    // Each row picks the filter field and the text to type, then lists names that must appear and
    // names that must not.
    void filterBox_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("some");
        QTest::addColumn<QStringList>("none");
        // "59" keeps only bar codes that start with 59, and this is checked on every shown
        // cod_bare below.
        QTest::newRow("cod_bare 59") << "cod_bare" << "59" << QStringList{"Cafea boabe Lavazza Qualita Oro 1kg", "Lapte UHT Zuzu 3,5% 1L"}
                                     << QStringList{"Transport marfa Bucuresti"};
        // The filter treats S-comma and S-cedilla as different letters, while upper and lower case
        // of each match.
        QTest::newRow("comma s, either case") << "articol" << QString::fromUtf8("șampon") << QStringList{QString::fromUtf8("Șampon Gerovital test")}
                                              << QStringList{QString::fromUtf8("Şervețele Sano test")};
        QTest::newRow("cedilla s, either case") << "articol" << QString::fromUtf8("şerveȚele") << QStringList{QString::fromUtf8("Şervețele Sano test")}
                                                << QStringList{QString::fromUtf8("Șampon Gerovital test")};
        // An underscore in the typed text matches any one character, here the space in "Lapte
        // UHT".
        QTest::newRow("typed _ is any letter") << "articol" << "lapte_uht" << QStringList{"Lapte UHT Zuzu 3,5% 1L"}
                                               << QStringList{"Lapte praf ABC Junior 400g"};
        // A retired article stays out of the list whatever is typed.
        QTest::newRow("retired article absent") << "articol" << "Ness" << QStringList{} << QStringList{"Ness cafea instant 100g (retras)"};
    }
    void filterBox() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, some);
        QFETCH(QStringList, none);
        openList();
        list()->filterCombo()->setCurrentText(field);
        list()->filterEdit()->setText(text);
        const QStringList shown = fltest::shownValues(list(), QStringLiteral("articol"));
        for (const QString& s : some) QVERIFY2(shown.contains(s), qPrintable(s));
        for (const QString& s : none) QVERIFY2(!shown.contains(s), qPrintable(s));
        if (field == QLatin1String("cod_bare"))
            for (const QString& c : fltest::shownValues(list(), QStringLiteral("cod_bare"))) QVERIFY(c.startsWith(QLatin1String("59")));
        // The filter is cleared so the reused list starts the next row unfiltered.
        list()->filterEdit()->clear();
    }

    // The name in the operator's language; an operator without one sees the column empty.
    void nameInTheOperatorsLanguage() {
        openList();
        QVERIFY(list()->dataset().locate(QStringLiteral("articol"), QStringLiteral("Lapte UHT Zuzu 3,5% 1L")));
        // An operator with no language sees articol_lang as null.
        QVERIFY(list()->dataset().isNull(QStringLiteral("articol_lang")));
        list()->close();
        // All forms are destroyed so the list is built again after the language changes.
        fl::FormRegistry::destroyAll();
        fltest::changeSession([](fl::Session& s) { s.operatorLanguage = QStringLiteral("EN"); });
        openList();
        QVERIFY(list()->dataset().locate(QStringLiteral("articol"), QStringLiteral("Lapte UHT Zuzu 3,5% 1L")));
        QCOMPARE(list()->dataset().text(QStringLiteral("articol_lang")), QStringLiteral("UHT milk Zuzu 3.5% 1L"));
        // The language is cleared again for later tests.
        fltest::changeSession([](fl::Session& s) { s.operatorLanguage.clear(); });
    }
};

QTEST_MAIN(TstQuickArticles)
#include "tst_quick_articles.moc"
