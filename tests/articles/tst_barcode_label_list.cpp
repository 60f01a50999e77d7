// The bar-code label list: which articles it lists, the tick as the only change and one that
// writes nothing, and the label rows of the ticked ones drawn to a PDF whose codes read back.
#include "session/TdmQuv.h"
#include "articles/ArticleForms.h"
#include "articles/TfrmListareArticol_etichete_cod_bare.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "services/ReportPrinter.h"
#include "tests/support/LabelPdfReader.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using fl::articles::LabelRow;
using fltest::TestDatabase;

namespace {

const QString kLong = QStringLiteral("594123400000000000001");  // 21 characters

QStringList codesOnFirstPage(const QString& pdf, const QString& dir) { return fltest::barcodesOnPage(pdf, 1, dir); }

QString databaseFingerprint() {
    return TestDatabase::instance()
        .scalar(QStringLiteral("select md5(string_agg(t::text, '|' order by articol)) from articol t"))
        .toString();
}

} // namespace

class TstBarcodeLabelList : public QObject {
    Q_OBJECT
    fl::articles::TfrmListareArticol_etichete_cod_bare* m_form = nullptr;
    QStringList m_messages;
    QStringList m_opened;
    QTemporaryDir m_dir;

    fl::Dataset& list() { return m_form->dsArtCodBare; }
    void open() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void tick(const QString& articol, bool on = true) {
        QVERIFY2(list().locate(QStringLiteral("articol"), articol), qPrintable(articol));
        list().setValue(QStringLiteral("da_nu_listare"), on);
        list().post();
    }
    QStringList names(const QVector<LabelRow>& rows) {
        QStringList out;
        for (const LabelRow& r : rows) out << r.articol;
        return out;
    }
    QString pdfOf(const QString& report) { return fl::ReportPrinter::shared().pdfFolder() + QLatin1Char('/') + report + QStringLiteral(".pdf"); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        fltest::startSession(QStringLiteral("QUV"));
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        fl::ReportPrinter::shared().setPdfFolder(m_dir.path());
        fl::articles::registerArticleForms();
        TestDatabase::instance().exec(QStringLiteral(
            "insert into articol (articol, um, proc_tva, pret_vanz_lei, pret_amanunt, cod_bare) values"
            " ('Eticheta A cu amanunt', 'BUC', 19, 10, 12.345, '5940000000035'),"
            " ('Eticheta B fara amanunt', 'KG', 9, 10.125, null, '5940000000042'),"
            " ('Eticheta C cod gol', 'BUC', 19, 1, null, ''),"
            " ('Eticheta D fara cod', 'BUC', 19, 1, null, null),"
            " ('Eticheta E cod lung', 'BUC', 19, 1, null, '%1')").arg(kLong));
        m_form = fl::FormRegistry::instance<fl::articles::TfrmListareArticol_etichete_cod_bare>(
            QStringLiteral("frmListareArticol_etichete_cod_bare"));
        QVERIFY(m_form);
        m_form->setShell([this](const QString&, const QString& file, const fl::ShellOptions&) {
            m_opened << file;
            return 42;
        });
    }
    void init() {
        m_messages.clear();
        m_opened.clear();
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files)) QFile::remove(m_dir.filePath(f));
    }
    void cleanup() { m_form->close(); }

    void listsArticlesWithABarCode() {
        open();
        QVERIFY(list().locate(QStringLiteral("articol"), QStringLiteral("Eticheta C cod gol")));
        QVERIFY(!list().locate(QStringLiteral("articol"), QStringLiteral("Eticheta D fara cod")));
        // the prices as the database's casts give them: half away from zero
        QVERIFY(list().locate(QStringLiteral("articol"), QStringLiteral("Eticheta A cu amanunt")));
        QCOMPARE(list().decimal(QStringLiteral("pret_cu_tva"))->toString(), QStringLiteral("12.35"));
        QVERIFY(list().locate(QStringLiteral("articol"), QStringLiteral("Eticheta B fara amanunt")));
        QCOMPARE(list().decimal(QStringLiteral("pret"))->toString(), QStringLiteral("10.13"));
        QCOMPARE(list().decimal(QStringLiteral("pret_cu_tva"))->toString(), QStringLiteral("11.04"));
        // only the tick can be changed
        for (const fl::GridColumn* c : m_form->grid()->model()->columns())
            QCOMPARE(c->readOnly, c->field() != QLatin1String("da_nu_listare"));
        fltest::renderWindow(m_form);
    }

    void printsTheTickedArticles_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("report");
        QTest::newRow("labels") << "Listeaza Eticheta" << "Eticheta";
        QTest::newRow("bar codes") << "Listeaza CB" << "EKaluni";
    }
    void printsTheTickedArticles() {
        QFETCH(QString, button);
        QFETCH(QString, report);
        const QString before = databaseFingerprint();
        open();
        tick(QStringLiteral("Eticheta B fara amanunt"));
        tick(QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"));
        tick(QStringLiteral("Eticheta A cu amanunt"));
        // a ticked row the grid's filter hides prints as well
        fl::FilterItem hide;
        hide.field = QStringLiteral("articol");
        hide.op = fl::FilterOp::NotLike;
        hide.value = QStringLiteral("Cafea%");
        const int item = m_form->grid()->filter().add(hide);
        m_form->grid()->filter().setActive(true);
        const fl::articles::LocalLabelPrint print = m_form->listeaza(report);
        m_form->grid()->filter().remove(item);
        QCOMPARE(print.report, report);
        QCOMPARE(names(print.rows), (QStringList{"Cafea boabe Lavazza Qualita Oro 1kg", "Eticheta A cu amanunt", "Eticheta B fara amanunt"}));
        for (const LabelRow& r : print.rows) QCOMPARE(r.id, 1);
        QCOMPARE(print.rows[1].pret_cu_tva->toString(), QStringLiteral("12.35"));
        QCOMPARE(print.rows[2].pret_cu_tva->toString(), QStringLiteral("11.04"));
        QCOMPARE(print.rows[2].um.value_or(QString()), QStringLiteral("KG"));
        QCOMPARE(m_opened, QStringList{pdfOf(report)});
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty()) {  // for a look at the labels
            QDir().mkpath(dir);
            QFile::remove(dir + QLatin1Char('/') + report + QStringLiteral(".pdf"));
            QFile::copy(pdfOf(report), dir + QLatin1Char('/') + report + QStringLiteral(".pdf"));
        }
        if (report == QLatin1String("EKaluni"))
            QCOMPARE(codesOnFirstPage(pdfOf(report), m_dir.path()), QStringList{QStringLiteral("EAN-13:5941234000372")});
        else
            QVERIFY(codesOnFirstPage(pdfOf(report), m_dir.path()).contains(QStringLiteral("EAN-13:5941234000372")));
        // the second print holds its own ticks alone
        tick(QStringLiteral("Eticheta B fara amanunt"), false);
        tick(QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"), false);
        tick(QStringLiteral("Eticheta A cu amanunt"), false);
        tick(QStringLiteral("Whisky Jameson 0,7L"));
        m_form->button(button)->click();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(codesOnFirstPage(pdfOf(report), m_dir.path()), QStringList{QStringLiteral("EAN-13:5941234000402")});
        QCOMPARE(databaseFingerprint(), before);
    }

    void refusals_data() {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("message");
        QTest::newRow("no tick") << QString() << "Nu ati bifat niciun articol.";
        QTest::newRow("code of 21 characters") << "Eticheta E cod lung" << kLong;
    }
    void refusals() {
        QFETCH(QString, ticked);
        QFETCH(QString, message);
        open();
        if (!ticked.isEmpty()) tick(ticked);
        m_form->button(QStringLiteral("Listeaza CB"))->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
    }

    void everyOpeningStartsUnticked() {
        open();
        tick(QStringLiteral("Eticheta A cu amanunt"));
        m_form->close();
        open();
        const int pos = list().fieldIndex(QStringLiteral("da_nu_listare"));
        for (int r = 0; r < list().rowCount(); ++r) QVERIFY(!list().valueAt(r, pos).toBool());
    }
};

QTEST_MAIN(TstBarcodeLabelList)
#include "tst_barcode_label_list.moc"
