// Cost-tracking objects with their classes and the fixed assets they pick from; partner
// conversion with its print, partners' delegates behind their right, and warehouse keepers: on
// the demo database, the workstation's clock in Bucharest.
#include "app/FormRegistrations.h"
#include "app/MenuDispatch.h"
#include "session/TdmQuv.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "platform/ui/grid/GridPrinter.h"
#include "tests/support/LabelPdfReader.h"
#include "tests/support/FakePicker.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using fl::nom::NomenclatureForm;
using fltest::TestDatabase;
using fltest::goTo;
using fltest::nomenclatureForm;
using fltest::shownValues;
using fltest::whenModal;

namespace {

const QString kGuardA = QStringLiteral("Apasati Commit sau RollBack..");
const QString kDelegatesRefusal =
    QStringLiteral("Inserarea/Modificarea/Stergerea delegatilor este permisa doar utilizatorilor care au drepturi pe limita de creditare!");

QString text(const QString& sql) { return TestDatabase::instance().scalar(sql).toString(); }
int count(const QString& sql) { return TestDatabase::instance().scalar(sql).toInt(); }

} // namespace

class TstCostObjectsKeepers : public QObject {
    Q_OBJECT
    TestDatabase& db = TestDatabase::instance();
    QStringList m_messages;

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fl::registerAllForms();
        fltest::registerFakePartners(QStringLiteral("ELECTRO VEST TIMIS SRL"));
    }
    void init() {
        m_messages.clear();
        fltest::changeSession([](fl::Session& s) { s.rights.creditLimit = true; });
    }
    void cleanup() {
        fltest::forgetPendingModals();
        fltest::dropEditsAndHideWindows();
    }
    void cleanupTestCase() { fl::FormRegistry::destroyAll(); }

    // ---- cost-tracking objects ------------------------------------------------------------------

    // The largest inventory number goes over exactly; a disposed asset is not offered.
    void inventoryNumberPickedExactly() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmObiect_urm_chelt"));
        QVERIFY(goTo(f, "nr_obiect", "AUTO-01"));
        whenModal(QStringLiteral("frmMifix"), [](NomenclatureForm* m) {
            QCOMPARE(shownValues(m, "nr_inv"), (QStringList{"100001", "100002", "9999999999999999999"}));
            QVERIFY(m->dataset().isReadOnly());
            fltest::renderWindow(m);
            QVERIFY(goTo(m, "nr_inv", "9999999999999999999"));
            m->okButton()->click();
        });
        f->runLookup(QStringLiteral("nr_inv"));
        QVERIFY(f->dataset().isEditing());
        QCOMPARE(f->dataset().text("nr_inv"), QStringLiteral("9999999999999999999"));
        f->grid()->postRow();
        QCOMPARE(text("select nr_inv::text from obiect_urm_chelt where nr_obiect = 'AUTO-01'"), QStringLiteral("9999999999999999999"));
        // cancelling the asset list changes nothing
        whenModal(QStringLiteral("frmMifix"), [](NomenclatureForm* m) { m->close(); });
        f->runLookup(QStringLiteral("nr_inv"));
        QVERIFY(!f->dataset().isEditing());
        fltest::renderWindow(f);
        f->close();
    }

    // The owner is stored by the partner's name.
    void ownerByName() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmObiect_urm_chelt"));
        QVERIFY(goTo(f, "nr_obiect", "STIV-01"));
        f->runLookup(QStringLiteral("partener"));
        f->grid()->postRow();
        QCOMPARE(text("select partener from obiect_urm_chelt where nr_obiect = 'STIV-01'"), QStringLiteral("ELECTRO VEST TIMIS SRL"));
        f->close();
    }

    // The class stamp: the operator and the workstation's wall-clock time, whatever the
    // database's time zone.
    void classStampInAnotherTimeZone() {
        fl::SqlCommand(&fl::dmQuv->pgConn, {"set timezone to 'America/New_York'"}).exec();
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmTip_obiect_urm_chelt"));
        QVERIFY(goTo(f, "tip_obiect_urm_chelt", "UTILAJ"));
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        fltest::typeInActiveCell(f, "tarif", "47,5");
        f->grid()->postRow();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        fl::SqlCommand(&fl::dmQuv->pgConn, {"reset timezone"}).exec();
        QCOMPARE(text("select emitent_ultima_modif || '/' || tarif from tip_obiect_urm_chelt where tip_obiect_urm_chelt = 'UTILAJ'"),
                 QStringLiteral("QUV/47.5"));
        const QDateTime stamped = QDateTime::fromString(
            text("select to_char(data_ultima_modif, 'YYYY-MM-DD\"T\"HH24:MI:SS') from tip_obiect_urm_chelt where tip_obiect_urm_chelt = 'UTILAJ'"),
            Qt::ISODate);
        QVERIFY2(stamped >= before.addMSecs(-before.time().msec()) && stamped <= after, qPrintable(stamped.toString(Qt::ISODate)));
        // a new class is stamped as well
        f->grid()->insertRow();
        fltest::typeInActiveCell(f, "tip_obiect_urm_chelt", "NOUA");
        f->grid()->postRow();
        QCOMPARE(text("select emitent_ultima_modif from tip_obiect_urm_chelt where tip_obiect_urm_chelt = 'NOUA'"), QStringLiteral("QUV"));
        f->close();
    }

    // Groups and subgroups are read again on every show with their own SQL.
    void groupListsQueryAgain() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmTip_obiect_urm_chelt_subgrupa"));
        QCOMPARE(shownValues(f, "tip_obiect_urm_chelt_subgrupa"), (QStringList{"Autoturisme", "Autoutilitare", "Sedii", "Stivuitoare"}));
        f->close();
        db.exec(QStringLiteral("insert into tip_obiect_urm_chelt_subgrupa values ('Remorci', false)"));
        fltest::showForm(QStringLiteral("frmTip_obiect_urm_chelt_subgrupa"));
        QVERIFY(shownValues(f, "tip_obiect_urm_chelt_subgrupa").contains(QStringLiteral("Remorci")));
        QCOMPARE(f->grid()->column("discontinued")->caption(), QStringLiteral("inactiv"));
        f->close();
    }

    // ---- delegates ------------------------------------------------------------------------------

    // Without the right nothing opens, from the menu or by name.
    void delegatesNeedTheRight() {
        fltest::changeSession([](fl::Session& s) { s.rights.creditLimit = false; });
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Parteneri Delegati"), nullptr), QString());
        fl::Form* shown = fl::FormRegistry::show(QStringLiteral("frmPartener_delegat"));
        QVERIFY(shown && !shown->isVisible());
        QCOMPARE(shown->showModal(), int(fl::ModalResult::None));
        QVERIFY(!shown->isVisible());
        shown->show();
        QVERIFY(!shown->isVisible());
        QCOMPARE(m_messages, (QStringList{kDelegatesRefusal, kDelegatesRefusal, kDelegatesRefusal, kDelegatesRefusal}));
        fltest::changeSession([](fl::Session& s) { s.rights.creditLimit = true; });
        m_messages.clear();
        QCOMPARE(fl::MenuDispatch::open(QStringLiteral("Parteneri Delegati"), nullptr), QStringLiteral("frmPartener_delegat"));
        QVERIFY(shown->isVisible());
        QVERIFY(m_messages.isEmpty());
        shown->close();
    }

    // The password shows nowhere: not in the cells, the header filter's values or a refused
    // row's error.
    void delegatePasswordStaysHidden() {
        db.exec(QStringLiteral("insert into partener_delegat (partener, nume, parola) values ('GRANDIS LOGISTIC SRL', 'Ene Dan', 'tainic77')"));
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmPartener_delegat"));
        QVERIFY(goTo(f, "nume", "Ene Dan"));
        fl::GridModel* m = f->grid()->model();
        const int row = f->dataset().currentRow();
        QCOMPARE(m->cellText(row, m->column("parola")), QStringLiteral("******"));
        for (int c = 0; c < m->columnCount(); ++c)
            QVERIFY(!m->data(m->index(m->displayRowOf(row), c), Qt::DisplayRole).toString().contains(QLatin1String("tainic77")));
        QVERIFY(!f->grid()->headerFilterValues(QStringLiteral("parola")).contains(QStringLiteral("tainic77")));
        // a row the server refuses (no name): its error does not list the row
        f->grid()->insertRow();
        fltest::typeInActiveCell(f, "partener", "GRANDIS LOGISTIC SRL");
        fltest::typeInActiveCell(f, "parola", "secret99");
        f->grid()->postRow();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(!m_messages.first().contains(QLatin1String("secret99")), qPrintable(m_messages.first()));
        QVERIFY2(m_messages.first().contains(QLatin1String("nume")), qPrintable(m_messages.first()));
        f->dataset().cancel();
        fltest::renderWindow(f);
        f->close();
    }

    // ---- warehouse keepers ----------------------------------------------------------------------

    void keepersGuardAndReread() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmGestiuni_gestionari"));
        QCOMPARE(f->pos(), QPoint(180, 120));
        QCOMPARE(shownValues(f, "magazie"), (QStringList{"M01", "M02", "M03", "M04"}));
        QVERIFY(goTo(f, "magazie", "M04"));
        fltest::typeInActiveCell(f, "emitent", "ANA");
        f->close();
        QCOMPARE(m_messages, QStringList{kGuardA});
        QVERIFY(f->isVisible());
        f->grid()->postRow();
        f->close();
        QVERIFY(!f->isVisible());
        QVERIFY(!f->dataset().isOpen());  // closed with the window
        QCOMPARE(count("select count(*) from gestiuni_gestionari where magazie = 'M04' and emitent = 'ANA'"), 1);
        db.exec(QStringLiteral("insert into gestiuni_gestionari values ('M09', 'QUV')"));
        fltest::showForm(QStringLiteral("frmGestiuni_gestionari"));
        QVERIFY(shownValues(f, "magazie").contains(QStringLiteral("M09")));
        fltest::renderWindow(f);
        f->close();
    }

    // ---- partner conversion ---------------------------------------------------------------------

    void conversionRows() {
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmPartener_conversie"));
        QVERIFY(!f->okButton());
        // the same partner as old and new
        f->grid()->insertRow();
        f->runLookup(QStringLiteral("partener_vechi"));
        f->runLookup(QStringLiteral("partener_nou"));
        f->grid()->postRow();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(text("select partener_nou from partener_conversie where partener_vechi = 'ELECTRO VEST TIMIS SRL'"),
                 QStringLiteral("ELECTRO VEST TIMIS SRL"));
        // a second row for that old partner: the server's refusal
        f->grid()->insertRow();
        fltest::typeInActiveCell(f, "partener_vechi", "ELECTRO VEST TIMIS SRL");
        fltest::typeInActiveCell(f, "partener_nou", "GRANDIS LOGISTIC SRL");
        f->grid()->postRow();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QLatin1String("partener_conversie_pkey")), qPrintable(m_messages.first()));
        f->dataset().cancel();
        // no close guard: a typed row waits for the next show, which posts it
        QVERIFY(goTo(f, "partener_vechi", "Horeca Central Brasov"));
        fltest::typeInActiveCell(f, "partener_nou", "HORECA CENTRAL SRL");
        f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(text("select partener_nou from partener_conversie where partener_vechi = 'Horeca Central Brasov'"),
                 QStringLiteral("HORECA CENTRAL BRASOV SRL"));
        fltest::showForm(QStringLiteral("frmPartener_conversie"));
        QCOMPARE(text("select partener_nou from partener_conversie where partener_vechi = 'Horeca Central Brasov'"),
                 QStringLiteral("HORECA CENTRAL SRL"));
        f->close();
    }

    // "Print": A4 pages under the window's name, numbered; cancelling the dialog prints nothing.
    void conversionPrint() {
        db.exec(QStringLiteral("insert into partener_conversie (partener_vechi, partener_nou) "
                               "select 'Partener vechi ' || lpad(g::text, 3, '0'), 'Partener nou ' || g from generate_series(1, 120) g"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("conversie.pdf"));
        bool accept = false;
        fl::GridPrinter::setDialog([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return accept;
        });
        NomenclatureForm* f = fltest::showForm(QStringLiteral("frmPartener_conversie"));
        QCOMPARE(f->dataset().rowCount(), count("select count(*) from partener_conversie"));
        auto* print = f->findChild<QPushButton*>(QStringLiteral("cxButton1"));
        QCOMPARE(print->text(), QStringLiteral("Print"));
        print->click();
        QVERIFY(!QFile::exists(pdf));
        accept = true;
        print->click();
        QVERIFY(QFile::exists(pdf));
        const int pages = fltest::pdfPageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString info = fltest::runTool(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QLatin1String("(A4)")), qPrintable(info));
        const QString all = fltest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList pageTexts = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (int p = 0; p < pages; ++p) {
            QVERIFY2(pageTexts[p].contains(QLatin1String("frmPartener_conversie")), qPrintable(pageTexts[p].left(200)));
            QVERIFY2(pageTexts[p].trimmed().endsWith(QString::number(p + 1)), qPrintable(pageTexts[p].right(80)));
            QVERIFY(pageTexts[p].contains(QLatin1String("partener_vechi")));
        }
        QVERIFY(all.contains(QLatin1String("Partener vechi 001")) && all.contains(QLatin1String("Partener vechi 120")));
        f->close();
    }
};

int main(int argc, char** argv) {
    // the workstation's clock is Bucharest's; set before Qt reads it
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    QApplication app(argc, argv);
    TstCostObjectsKeepers t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_cost_objects_keepers.moc"
