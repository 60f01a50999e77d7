// Windows that show what the grid changes: the rate windows filtered by a day and a rate as the
// operator reads them, the article browser's price format, and the print-template chooser with
// the navigator and translated column headers.
#include "app/FormRegistrations.h"
#include "session/Session.h"
#include "session/TdmQuv.h"
#include "articles/TfrmArticol.h"
#include "common/TTraducere.h"
#include "common/TfrmAlegeTipizat.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::nomenclatureForm;

namespace {
void save(QWidget* w, const QString& name) {
    QTest::qWait(20);
    w->grab().save(QStringLiteral("/tmp/i12_") + name + QStringLiteral(".png"));
    fltest::renderWindow(w);
}

QStringList shownTexts(fl::DataGrid* g, const QString& field) {
    QStringList out;
    for (int r : g->model()->visibleDatasetRows()) out << g->model()->cellText(r, g->column(field));
    return out;
}
} // namespace

class TestGridWindows : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    QStringList messages;

private slots:
    void initTestCase() {
        fltest::startSession();
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        fl::registerAllForms();
        fl::setMessageSink([this](const QString& kind, const QString& text) { messages << kind + ": " + text; });
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // The rates of every currency: "10.12" in the filter box shows the rates of 10.12.2026.
    void allRatesByDayInTheFilterBox() {
        fl::FormRegistry::show(QStringLiteral("frmCurs_Monede"));
        NomenclatureForm* f = nomenclatureForm(QStringLiteral("frmCurs_Monede"));
        QCOMPARE(f->findChild<QComboBox*>()->currentText(), QStringLiteral("data_curs"));
        f->filterEdit()->setText(QStringLiteral("10.12"));
        const int expected = db.scalar("select count(*) from curs where data_curs = '2026-12-10'").toInt();
        QVERIFY(expected > 1);
        const QStringList days = shownTexts(f->grid(), QStringLiteral("data_curs"));
        QCOMPARE(days, QStringList(expected, QStringLiteral("10.12.2026")));
        f->grid()->resize(f->grid()->size());
        save(f, QStringLiteral("curs_monede_10_12"));
        f->filterEdit()->setText(QStringLiteral("2026-12-10"));  // the stored form finds nothing
        QVERIFY(f->grid()->model()->visibleDatasetRows().isEmpty());
        f->filterEdit()->setText(QString());
        f->close();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }

    // One currency's rates: a day through the filter box and the header filter, a rate through
    // the filter row as the cell shows it.
    void oneCurrencyByDayAndRate() {
        fl::FormRegistry::show(QStringLiteral("frmMoneda"));
        NomenclatureForm* m = nomenclatureForm(QStringLiteral("frmMoneda"));
        QVERIFY(m->dataset().locate(QStringLiteral("moneda"), QStringLiteral("USD")));
        m->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        NomenclatureForm* c = nomenclatureForm(QStringLiteral("frmCurs"));
        QVERIFY(c->isVisible());
        fl::DataGrid* g = c->grid();
        c->filterEdit()->setText(QStringLiteral("10.12"));
        QCOMPARE(shownTexts(g, QStringLiteral("data_curs")), QStringList{QStringLiteral("10.12.2026")});
        c->filterEdit()->setText(QString());
        // a rate by its first digits, as shown
        const QString rate = db.scalar("select curs_bnr::text from curs where moneda = 'USD' and data_curs = '2026-12-10'").toString();
        const QString prefix = rate.left(4);
        const int expected =
            db.scalar(QStringLiteral("select count(*) from curs where moneda = 'USD' and curs_bnr::text like '%1%'").arg(prefix)).toInt();
        QVERIFY(g->isFilterRowVisible());
        g->filterRow()->setText(QStringLiteral("curs_bnr"), prefix);
        const QStringList rates = shownTexts(g, QStringLiteral("curs_bnr"));
        QCOMPARE(rates.size(), expected);
        for (const QString& r : rates) QVERIFY2(r.startsWith(prefix), qPrintable(r));
        save(c, QStringLiteral("curs_filter_row"));
        g->filterRow()->setText(QStringLiteral("curs_bnr"), QString());
        // the header filter lists the days as shown, by date
        const QStringList daysListed = g->headerFilterValues(QStringLiteral("data_curs"));
        QCOMPARE(daysListed.first(), QStringLiteral("26.11.2026"));
        QCOMPARE(daysListed.last(), QStringLiteral("10.12.2026"));
        g->setHeaderFilter(QStringLiteral("data_curs"), fl::DataGrid::HeaderPick::Value, QStringLiteral("10.12.2026"));
        QCOMPARE(shownTexts(g, QStringLiteral("curs_bnr")), QStringList{rate});
        g->setHeaderFilter(QStringLiteral("curs_bnr"), fl::DataGrid::HeaderPick::All);
        g->setHeaderFilter(QStringLiteral("data_curs"), fl::DataGrid::HeaderPick::All);
        c->close();
        m->close();
    }

    // The browser's sale price shows grouped with at most four decimals; its editor starts from
    // the whole value.
    void articlePriceFormat() {
        fltest::changeSession([](fl::Session& s) { s.rights.pricePolicy = true; });
        db.exec("update articol set pret_vanz_lei = 1234.56785 where articol = 'Lapte UHT Zuzu 3,5% 1L'");
        auto* f = qobject_cast<fl::articles::TfrmArticol*>(fl::FormRegistry::instance(QStringLiteral("frmArticol")));
        f->showNonModal();
        f->positionCombo()->setCurrentText(QStringLiteral("Mijloc"));
        f->searchText()->setText(QStringLiteral("lapte"));
        f->search();
        fl::DataGrid* g = f->grid();
        fl::GridColumn* price = g->column(QStringLiteral("pret_vanz_lei"));
        QVERIFY(price->visible);
        QVERIFY(f->dsArticol.locate(QStringLiteral("articol"), QStringLiteral("Lapte UHT Zuzu 3,5% 1L")));
        const int row = f->dsArticol.currentRow();
        QCOMPARE(g->model()->cellText(row, price), QStringLiteral("1.234,5679"));
        QCOMPARE(g->model()->editText(row, price), QStringLiteral("1234.56785"));
        QVERIFY(f->dsArticol.locate(QStringLiteral("articol"), QStringLiteral("Lapte praf ABC Junior 400g")));
        QCOMPARE(g->model()->cellText(f->dsArticol.currentRow(), price), QStringLiteral("30,18"));
        g->view()->scrollTo(g->model()->index(0, g->model()->sectionOf(price)));
        save(f, QStringLiteral("articol_pret"));
        f->close();
        fltest::changeSession([](fl::Session& s) { s.rights.pricePolicy = false; });
    }

    // The chooser is a data grid: navigator without insert and delete, the record count, and
    // its column headers in the operator's language.
    void templateChooserTranslatedWithNavigator() {
        db.exec("insert into den_frm_lang (lang, den, den_lang) values ('EN', 'denumireraport', 'Report name'),"
                " ('EN', 'tipizat', 'Form type'), ('EN', 'valuta', 'Currency')"
                " on conflict (lang, den) do update set den_lang = excluded.den_lang");
        const QString before = fl::dmQuv->session().interfaceLanguage;
        fltest::changeSession([](fl::Session& s) { s.interfaceLanguage = QStringLiteral("EN"); });
        fl::installCaptionTranslation();
        fl::TfrmAlegeTipizat* t = fl::TfrmAlegeTipizat::frmAlegeTipizat();
        t->selectTemplates(QStringLiteral("COD_B"), false);
        QCOMPARE(t->dsTipizat.rowCount(), 2);
        t->showNonModal();
        t->activateWindow();
        QTRY_VERIFY(t->isActiveWindow());  // the translation runs on activation
        QAbstractItemModel* model = t->grid()->model();
        QCOMPARE(model->columnCount(), 6);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Report name"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Form type"));
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Currency"));
        fl::GridNavigator* nav = t->dataGrid()->navigator();
        QVERIFY(nav->button(fl::GridNavigator::Insert)->isHidden());
        QVERIFY(nav->button(fl::GridNavigator::Delete)->isHidden());
        QVERIFY(!nav->button(fl::GridNavigator::Post)->isHidden());
        QCOMPARE(nav->infoText(), QStringLiteral("Inregistrarea 1 din 2"));
        QCOMPARE(&t->dataGrid()->styleSheet(), &fl::GridStyleSheet::standardQuv());
        // a template renamed in the grid is stored at once
        QVERIFY(model->setData(model->index(1, 0), QStringLiteral("Cod de bare 50x30 nou"), Qt::EditRole));
        QCOMPARE(db.scalar("select count(*) from raport_tipizate where den_raport = 'Cod de bare 50x30 nou'").toInt(), 1);
        QVERIFY(!t->dsTipizat.isEditing());
        t->grid()->setCurrentIndex(model->index(1, 0));
        QCOMPARE(nav->infoText(), QStringLiteral("Inregistrarea 2 din 2"));
        save(t, QStringLiteral("alege_tipizat"));
        t->close();
        fltest::changeSession([&](fl::Session& s) { s.interfaceLanguage = before; });
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    }
};

QTEST_MAIN(TestGridWindows)
#include "tst_grid_windows.moc"
