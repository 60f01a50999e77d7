// The per-article reports and article lists opened from the article browser, driven through
// their windows on the demo book and on small fixtures: the article each reads, captions, sums and
// their formats, the stock card's sale value, the current-stock discount, the last-use list, the
// deposit-guarantee pick, and the grid printer's PDF read back.
#include "session/TdmQuv.h"
#include "articles/ArticleForms.h"
#include "articles/TfrmArticol.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridPrinter.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using fl::nom::NomenclatureForm;

namespace {

// A demo-book article whose history, receipts, partner sales and stock rows the assertions below
// expect.
const QString kBook = QStringLiteral("Carte Ion - Liviu Rebreanu");

fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }
NomenclatureForm* member(const QString& name) { return qobject_cast<NomenclatureForm*>(fl::FormRegistry::instance(name)); }
// The article browser registered as "frmArticol"; its tools menu opens the reports tested here.
fl::articles::TfrmArticol* browser() {
    return fl::FormRegistry::instance<fl::articles::TfrmArticol>(QStringLiteral("frmArticol"));
}

// The browser searched for one article by name, focused on it.
void focusArticle(const QString& name) {
    auto* b = browser();
    b->showNonModal();
    // Searches the "articol" column from the start of names ("Inceput").
    b->criterionCombo()->setCurrentText(QStringLiteral("articol"));
    b->positionCombo()->setCurrentText(QStringLiteral("Inceput"));
    b->searchText()->setText(name);
    b->search();
    // locate makes the article the browser's current row, which the reports read when opened; a
    // failed QVERIFY here returns only from this helper.
    QVERIFY(b->dsArticol.locate(QStringLiteral("articol"), name));
}

// What a report shows: its rows by field, and its footer totals.
struct Shown {
    // False when the form's dataset is closed; rows, sums and captions are then left empty.
    bool open = false;
    QList<QVariantMap> rows;
    QHash<QString, QString> sums;
    QHash<QString, QString> captions;
};
Shown read(NomenclatureForm* f) {
    Shown s;
    const fl::Dataset& ds = f->dataset();
    s.open = ds.isOpen();
    if (!s.open) return s;
    // Only the rows the grid shows, in its order, so a grid filter shows in the result.
    for (int r : f->grid()->model()->visibleDatasetRows()) {
        QVariantMap row;
        for (int i = 0; i < ds.fieldCount(); ++i) row.insert(ds.field(i).name, ds.valueAt(r, i));
        s.rows << row;
    }
    // Sums and captions are keyed by each column's field name.
    for (fl::GridColumn* c : f->grid()->model()->columns()) {
        s.sums.insert(c->field(), f->grid()->model()->summaryText(c));
        s.captions.insert(c->field(), c->caption());
    }
    return s;
}

// Runs a browser tool as its menu entry does; a modal report is read while it is up and closed.
Shown runTool(const QString& caption, const QString& form) {
    Shown shown;
    bool modalSeen = false;
    // Queued before the trigger: a modal report runs its own event loop, which fires the timer
    // while the window is up, so it is read and closed from inside; with a non-modal report no
    // modal widget is found and nothing happens.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == form) {
            modalSeen = true;
            shown = read(member(form));
            w->close();
        }
    });
    // Every action carrying the caption is triggered.
    for (QAction* a : browser()->toolsMenu()->actions())
        if (a->text() == caption) a->trigger();
    // A non-modal report is read after a short wait and is left open.
    if (!modalSeen) {
        QTest::qWait(10);
        shown = read(member(form));
    }
    return shown;
}

// One field across all shown rows, as text; a missing field gives an empty string.
QStringList values(const Shown& s, const QString& field) {
    QStringList out;
    for (const QVariantMap& r : s.rows) out << r.value(field).toString();
    return out;
}

} // namespace

class TstArticleReports : public QObject {
    Q_OBJECT
    QStringList m_messages;

private slots:
    void initTestCase() {
        // The C locale fixes the number formats compared below, such as "1,444.15" and "58.00".
        QLocale::setDefault(QLocale::c());
        fltest::startSession();
        // Messages are collected here instead of being shown; init clears them before each test.
        fl::setMessageSink([this](const QString& kind, const QString& t) { m_messages << kind + QLatin1Char(' ') + t; });
        fl::articles::registerArticleForms();
        // Fixtures: a name with a comma and no operator, an article with no document lines, one
        // with a sale price of 0, and a lowercase "garantie SGR" name the guarantee pick must not
        // offer.
        tdb().exec(QStringLiteral(
            "insert into articol (articol, cod_art, um, proc_tva, pret_vanz_lei, da_nu_stocabil, emitent, data_ins) values "
            "('Fisa, test', 'FT1', 'BUC', 9, 10, true, null, '2025-05-05 10:00'),"
            "('Fara miscari', 'FM1', 'BUC', 9, 5, true, 'ANA', '2025-05-06 10:00'),"
            "('Gratuit test', 'GT1', 'BUC', 9, 0, true, 'ANA', '2025-05-06 10:00'),"
            "('garantie SGR mica', 'GS1', 'BUC', 0, 0.5, false, 'ANA', '2025-05-06 10:00')"));
    }
    void init() {
        m_messages.clear();
        // The rights to add articles and to set the price policy are granted before every test.
        fltest::changeSession([](fl::Session& s) {
            s.rights.addArticle = true;
            s.rights.pricePolicy = true;
        });
    }
    // Pending edits are dropped and windows hidden so each test starts from the same state.
    void cleanup() { fltest::dropEditsAndHideWindows(); }

    // The two reports that read the browser's focused article, at every opening.
    void priceHistoryAndReceipts() {
        focusArticle(kBook);
        // The history opens modally for the focused article; its two rows carry two sale prices of
        // the book.
        const Shown history = runTool(QStringLiteral("VizualizareIstoricModificarePreturiVanzare"), "frmArticol_Istoric_Pret");
        QCOMPARE(history.rows.size(), 2);
        QCOMPARE(values(history, "articol"), (QStringList{kBook, kBook}));
        QCOMPARE(values(history, "pret_vanz_lei"), (QStringList{"31.43", "32.38"}));
        QVERIFY(member("frmArticol_Istoric_Pret")->dataset().isReadOnly());   // an audit record
        // runTool closed the window, and its dataset closed with it.
        QVERIFY(!member("frmArticol_Istoric_Pret")->dataset().isOpen());      // closed with the window

        const Shown receipts = runTool(QStringLiteral("VizualizareIntrari"), "frmArticolIntrari");
        QCOMPARE(values(receipts, "tip_doc"), QStringList{"NIR"});
        QCOMPARE(receipts.captions.value("cant_sold"), QStringLiteral("CantSold"));
        // The footer total of the remaining receipt quantities, formatted to two places.
        QCOMPARE(receipts.sums.value("cant_sold"), QStringLiteral("58.00"));
        QVERIFY(member("frmArticolIntrari")->dataset().isReadOnly());

        // another article focused: the next opening reads it, and an article without data shows nothing
        focusArticle(QStringLiteral("Fara miscari"));
        // The next opening reads the newly focused article, which has no price history.
        QVERIFY(runTool(QStringLiteral("VizualizareIstoricModificarePreturiVanzare"), "frmArticol_Istoric_Pret").rows.isEmpty());
        const Shown none = runTool(QStringLiteral("VizualizareIntrari"), "frmArticolIntrari");
        QVERIFY(none.rows.isEmpty());
        // An empty report has an empty footer sum.
        QCOMPARE(none.sums.value("cant_sold"), QString());
    }

    // The book-trade reports: the title's situation by partner, its stock card and its stock.
    void titleReports() {
        focusArticle(kBook);
        // One row per partner who took the title, three in all.
        const Shown sit = runTool(QStringLiteral("SituatieTitlu"), "frmEd_SituatieTitlu_art");
        QCOMPARE(values(sit, "partener"), (QStringList{"BIROTICA ARDEALUL SRL", "CARMANGERIA MOLDOVEI SRL", "POPESCU ANDREI"}));
        QCOMPARE(sit.captions.value("fel"), QStringLiteral("tip_tranzactie"));
        QCOMPARE(sit.sums.value("cant_livrat"), QStringLiteral("60.00"));
        QCOMPARE(sit.sums.value("cant_vandut"), QStringLiteral("47.00"));
        // 25 x 32.38 less 10% + 20 x 32.38 + 2 x 34
        QCOMPARE(sit.sums.value("val_vanzare"), QStringLiteral("1,444.15"));

        // Six movement rows for the book; the "tip" column is hidden in the grid though the data
        // holds it.
        const Shown card = runTool(QStringLiteral("FisaMagTitlu"), "frmEd_FisaMag_art");
        QCOMPARE(card.rows.size(), 6);
        QCOMPARE(card.rows.first().value("tip").toString(), QStringLiteral("I"));  // entries first
        QCOMPARE(card.rows.first().value("emitent").toString(), QStringLiteral("ANA"));
        QCOMPARE(card.captions.value("cant_stoc_i"), QStringLiteral("stoc_titlu"));
        QCOMPARE(card.sums.value("cant_aprov"), QStringLiteral("100"));
        QCOMPARE(card.sums.value("cant_vandut"), QStringLiteral("47"));
        QVERIFY(!member("frmEd_FisaMag_art")->grid()->column("tip")->visible);

        const Shown stock = runTool(QStringLiteral("Stoc Curent"), "frmEd_Stoc_Curent");
        QVERIFY(!stock.rows.isEmpty());
        QCOMPARE(values(stock, "magazie_sursa").first(), QStringLiteral("M01"));
        // Quantities here show three places, unlike the two of the receipts footer.
        QCOMPARE(stock.rows.first().value("cant_sold").toString(), QStringLiteral("58.000"));
        QCOMPARE(stock.rows.first().value("rabat").toString(), QStringLiteral("32"));  // (32.38 - 22) / 32.38
        QCOMPARE(stock.captions.value("cant_sold"), QStringLiteral("Cant"));
        // The custody column is hidden.
        QVERIFY(!member("frmEd_Stoc_Curent")->grid()->column("custodie")->visible);
        // left open beside the browser, it follows the next article it is opened for
        focusArticle(QStringLiteral("Fara miscari"));
        // Each of the three reports reopened for the article without movements shows no rows.
        QVERIFY(runTool(QStringLiteral("Stoc Curent"), "frmEd_Stoc_Curent").rows.isEmpty());
        QVERIFY(runTool(QStringLiteral("SituatieTitlu"), "frmEd_SituatieTitlu_art").rows.isEmpty());
        QVERIFY(runTool(QStringLiteral("FisaMagTitlu"), "frmEd_FisaMag_art").rows.isEmpty());
    }

    // The stock card's sale value: three document types take a missing discount as 0, the others
    // leave the value empty.
    void stockCardSaleValue_data() {
        // Each case writes one sale line of 2.5 at 10 lei for the fixture article, under the given
        // document type and discount.
        QTest::addColumn<QString>("tipDoc");
        QTest::addColumn<QString>("discount");   // empty: none
        QTest::addColumn<QString>("value");      // empty: no value
        // 2.5 × 10 = 25.00; 10% off gives 22.50 and 20% off gives 20.00.
        QTest::newRow("FactCI, no discount") << "FactCI" << "" << "25.00";
        QTest::newRow("FactCI, 10%") << "FactCI" << "10" << "22.50";
        QTest::newRow("AVZ_C, no discount") << "AVZ_C" << "" << "25.00";
        QTest::newRow("B_Casa, no discount") << "B_Casa" << "" << "25.00";
        QTest::newRow("B_Casa, 20%") << "B_Casa" << "20" << "20.00";
        // For another type a null discount leaves the value null, while a set discount still gives
        // 22.50.
        QTest::newRow("other type, no discount") << "FACT" << "" << "";
        QTest::newRow("other type, 10%") << "FACT" << "10" << "22.50";
        // The type match is case-sensitive.
        QTest::newRow("factci is another type") << "factci" << "" << "";
    }
    void stockCardSaleValue() {
        QFETCH(QString, tipDoc);
        QFETCH(QString, discount);
        QFETCH(QString, value);
        // Clearing the article's lines and document T1 first keeps exactly one line on the card in
        // every case.
        tdb().exec(QStringLiteral("delete from doc_poz where articol = 'Fisa, test'; delete from doc where nr_doc = 'T1'"));
        tdb().exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, tip_doc_fel, emitent) "
                                  "values ('2026-03-01', '%1', 'T1', 'CARMANGERIA MOLDOVEI SRL', 'vandut', 'QUV')")
                       .arg(tipDoc));
        tdb().exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant, pret_vanz_lei, "
                                  "proc_discont_emitent) values ('2026-03-01', '%1', 'T1', 'Fisa, test', 2.5, 10, %2)")
                       .arg(tipDoc, discount.isEmpty() ? QStringLiteral("null") : discount));
        focusArticle(QStringLiteral("Fisa, test"));
        const Shown card = runTool(QStringLiteral("FisaMagTitlu"), "frmEd_FisaMag_art");
        QCOMPARE(card.rows.size(), 1);
        const QVariant shown = card.rows.first().value("val_vanzare");
        // A null value is compared as an empty string, matching an empty expectation.
        QCOMPARE(shown.isNull() ? QString() : shown.toString(), value);
        // A sale line carries neither stock quantity.
        QVERIFY(card.rows.first().value("cant_stoc_i").isNull());
        QVERIFY(card.rows.first().value("cant_stoc_d").isNull());
    }

    // The current stock's discount is empty where the sale price is 0.
    void currentStockDiscountAtPriceZero() {
        // A receipt of 4 at 1.5 for the article whose sale price is 0.
        tdb().exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant, cant_sold, pret, magazie) "
                                  "values ('2026-03-02', 'NIR', 'T2', 'Gratuit test', 4, 4, 1.5, 'M03')"));
        focusArticle(QStringLiteral("Gratuit test"));
        const Shown stock = runTool(QStringLiteral("Stoc Curent"), "frmEd_Stoc_Curent");
        QCOMPARE(stock.rows.size(), 1);
        // The discount stays null rather than being computed against a price of 0.
        QVERIFY(stock.rows.first().value("rabat").isNull());
        // 4 × 1.5 = 6 for the row and for the footer.
        QCOMPARE(stock.rows.first().value("val").toString(), QStringLiteral("6"));
        QCOMPARE(stock.sums.value("val"), QStringLiteral("6"));
    }

    // Every article with its last use: commas shown as blanks, "QUV IMPORT" for no operator,
    // no date without document lines.
    void lastUse() {
        // Two lines for the comma article; the later one, on 2026-04-01, is its last use.
        tdb().exec(QStringLiteral("delete from doc_poz where articol = 'Fisa, test'; "
                                  "insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant) values "
                                  "('2026-02-01', 'FACT', 'T3', 'Fisa, test', 1), ('2026-04-01', 'FACT', 'T4', 'Fisa, test', 1)"));
        auto* f = fltest::showForm(QStringLiteral("frmExtragereArtUltimaApar"));
        QVERIFY(f);
        const Shown s = read(f);
        // One row for every article in the table.
        QCOMPARE(s.rows.size(), tdb().scalar("select count(*) from articol").toInt());
        // Returns an empty map when no row has the name, so the checks below then fail on empty
        // values.
        auto rowOf = [&](const QString& name) {
            for (const QVariantMap& r : s.rows)
                if (r.value("articol").toString() == name) return r;
            return QVariantMap();
        };
        const QVariantMap comma = rowOf(QStringLiteral("Fisa  test"));   // ", " became two blanks
        // A null operator is shown as "QUV IMPORT".
        QCOMPARE(comma.value("emitent_ins").toString(), QStringLiteral("QUV IMPORT"));
        QCOMPARE(comma.value("ultima_data_utilizare").toDate(), QDate(2026, 4, 1));
        // The insertion date comes from the fixture.
        QCOMPARE(comma.value("data_ins").toDate(), QDate(2025, 5, 5));
        const QVariantMap unused = rowOf(QStringLiteral("Fara miscari"));
        QCOMPARE(unused.value("emitent_ins").toString(), QStringLiteral("ANA"));
        // With no document lines there is no last-use date.
        QVERIFY(unused.value("ultima_data_utilizare").isNull());
        QVERIFY(f->exportPair());
        QCOMPARE(f->printButton()->text(), QStringLiteral("Print"));
        f->close();
        // Closing the window closes its dataset.
        QVERIFY(!f->dataset().isOpen());
    }

    void catalogueLists() {
        // Lists article groups that have children; "Carti" is a leaf group and must be absent.
        auto* nonLeaf = fltest::showForm(QStringLiteral("frmArticoleCuGrupa_articolNonFrunza"));
        const Shown s = read(nonLeaf);
        QVERIFY(values(s, "grupa_articol").contains(QStringLiteral("Lactate")));
        QVERIFY(!values(s, "grupa_articol").contains(QStringLiteral("Carti")));  // a leaf group
        nonLeaf->close();
        // A 1500-character explanation checks that the grid cuts the cell text to 1000 characters.
        tdb().exec(QStringLiteral("insert into articol_detalii_animale (articol, sex, categorie, explicatie) values "
                                  "('Fara miscari', 'F', 'vaca', repeat('x', 1500))"));
        auto* animals = fltest::showForm(QStringLiteral("frmArticoleDetaliiAnimale"));
        QCOMPARE(animals->windowTitle(), QStringLiteral("frmArticoleDetaliiAnimale ANALIZA"));
        QVERIFY(animals->grid()->isFilterRowVisible());
        QCOMPARE(animals->grid()->model()->cellText(0, animals->grid()->column("explicatie")).size(), 1000);
        QVERIFY(animals->dataset().isReadOnly());
        animals->close();
    }

    // Only names that begin with "Garantie SGR", as written, are offered; the pick leaves the
    // browser's row in edit, unposted.
    void guaranteePick() {
        focusArticle(QStringLiteral("Apa minerala Borsec 2L"));
        // The picker runs modally; the timer fires inside its loop, checks the three names
        // offered, picks Doza and confirms, and a failed check returns only from the lambda.
        QTimer::singleShot(0, [] {
            auto* p = member(QStringLiteral("frmGarantiiSGR"));
            QVERIFY(p && p->isVisible());
            QStringList names;
            for (int r = 0; r < p->dataset().rowCount(); ++r) names << p->dataset().valueAt(r, 0).toString();
            QCOMPARE(names, (QStringList{"Garantie SGR Doza", "Garantie SGR PET", "Garantie SGR Sticla"}));
            QVERIFY(p->dataset().locate(QStringLiteral("articol"), QStringLiteral("Garantie SGR Doza")));
            p->okButton()->click();
        });
        // The column button of articol_gar_sgr opens the picker.
        browser()->grid()->clickColumnButton(QStringLiteral("articol_gar_sgr"));
        fl::Dataset& ds = browser()->dsArticol;
        // The pick leaves the row in Edit with the new value while the table still holds PET.
        QCOMPARE(ds.state(), fl::Dataset::State::Edit);
        QCOMPARE(ds.text(QStringLiteral("articol_gar_sgr")), QStringLiteral("Garantie SGR Doza"));
        QCOMPARE(tdb().scalar("select articol_gar_sgr from articol where articol = 'Apa minerala Borsec 2L'").toString(),
                 QStringLiteral("Garantie SGR PET"));
        // Cancelling drops the edit, so the stored value stays for later tests.
        ds.cancel();
    }

    // "Print": the grid as shown, titled by the window's name, read back from the PDF.
    void gridPrinterPdf() {
        focusArticle(kBook);
        // The directory and the PDF in it are removed when the test returns.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
        // Runs while the modal report is up: sets the partner filter to "CARM", prints the grid to
        // the PDF and closes the report, which ends its modal loop.
        QTimer::singleShot(0, [&] {
            auto* f = member(QStringLiteral("frmEd_SituatieTitlu_art"));
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            f->grid()->filterRow()->setText(QStringLiteral("partener"), QStringLiteral("CARM"));
            fl::GridPrinter::print(*f->grid(), f->objectName(), printer);
            f->close();
        });
        for (QAction* a : browser()->toolsMenu()->actions())
            if (a->text() == QLatin1String("SituatieTitlu")) a->trigger();
        QProcess p;
        // The external pdftotext tool reads the PDF; "-" sends its text to standard output.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("frmEd_SituatieTitlu_art")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("CARMANGERIA MOLDOVEI SRL")));
        QVERIFY(!text.contains(QStringLiteral("BIROTICA")));          // filtered out, as in the grid
        QVERIFY(text.contains(QStringLiteral("tip_tranzactie")));      // the caption
        // 25 × 32.38 less 10% plus 20 × 32.38 is 728.55 + 647.60 = 1,376.15: the 2 × 34 = 68 of
        // the filtered-out rows is absent.
        QVERIFY(text.contains(QStringLiteral("1,376.15")));            // the sum of the rows shown
    }

    void renders() {
        // Renders only when a target directory is given.
        if (qEnvironmentVariable("FL_RENDER_DIR").isEmpty()) QSKIP("FL_RENDER_DIR not set");
        focusArticle(kBook);
        for (const char* form : {"frmEd_Stoc_Curent", "frmArticoleCuGrupa_articolNonFrunza", "frmExtragereArtUltimaApar"}) {
            auto* f = fltest::showForm(QLatin1String(form));
            if (QLatin1String(form) == QLatin1String("frmEd_Stoc_Curent")) {
                // Opened directly rather than from the browser, so the article is passed as the
                // pArticol context.
                f->takeContext({{QStringLiteral("pArticol"), kBook}});
            }
            QTest::qWait(50);
            fltest::renderWindow(f);
            f->close();
        }
        for (const auto& [caption, form] : {std::pair{"SituatieTitlu", "frmEd_SituatieTitlu_art"},
                                            std::pair{"FisaMagTitlu", "frmEd_FisaMag_art"},
                                            std::pair{"VizualizareIntrari", "frmArticolIntrari"}}) {
            // The form name is copied into the lambda because it runs later, inside the report's
            // modal loop; the wait lets the window paint before it is rendered.
            QTimer::singleShot(0, [f = QString::fromLatin1(form)] {
                QTest::qWait(50);
                fltest::renderWindow(member(f));
                member(f)->close();
            });
            for (QAction* a : browser()->toolsMenu()->actions())
                if (a->text() == QLatin1String(caption)) a->trigger();
        }
    }
};

QTEST_MAIN(TstArticleReports)
#include "tst_article_reports.moc"
