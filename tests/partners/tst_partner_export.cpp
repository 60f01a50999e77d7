// "Export date Varnedo - Parteneri si IBAN" through its window (offscreen): the file read back by
// the program's workbook reader, its name and mode, the messages, a cancelled choice, and closing
// the window while the export runs.
#include "partners/PartnerExport.h"
#include "partners/PartnerForms.h"
#include "partners/TfrmPartenerExportDate.h"
#include "platform/data/files/Workbook.h"
#include "platform/data/files/XlsxWriter.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkbookRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <sys/stat.h>

using fl::partners::TfrmPartenerExportDate;

namespace {
// Every test shares the one test database through this singleton, so rows inserted in initTestCase
// are visible to all later tests.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// Reads the written workbook back as rows of cell texts, with the header as the first row.
QList<QStringList> readBack(const QString& path) { return fltest::readSheetRows(path); }
} // namespace

// The form, the message list and the file chooser are shared by all test functions, so init resets
// what each test depends on before it shows the window again.
class TestPartnerExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Filled by the message sink installed in initTestCase, one entry per message text, in the
    // order the form reports them.
    QStringList m_messages;
    // What the file chooser returns; an empty value stands for a cancelled choice.
    QString m_choice;
    // The last name the form proposed to the chooser, kept so a test can check it.
    QString m_proposed;
    // Looked up once in initTestCase; each test works on this same instance.
    TfrmPartenerExportDate* m_form = nullptr;

    void click() { m_form->exportButton()->click(); }
    // Hidden files are listed too, so a leftover hidden file from an export also makes a
    // comparison fail.
    QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

private slots:
    // TMPDIR is set before the form is used, so the proposed file name lands in m_tmp, where the
    // tests look for it.
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        fltest::startSession(QStringLiteral("QUV"));
        fl::partners::registerPartnerForms();
        fl::setMessageSink([this](const QString&, const QString& text) { m_messages << text; });
        // The chooser hands back m_choice only when the form asks for the "*.xlsx" filter; any
        // other filter yields a path no test expects, so the message comparisons also check the
        // filter.
        TfrmPartenerExportDate::setFileChooser([this](QWidget*, const QString& proposed, const QString& filter) {
            m_proposed = proposed;
            return filter == QStringLiteral("*.xlsx") ? m_choice : QStringLiteral("/filter/was/wrong");
        });
        // One active partner with three accounts and one discontinued partner with one account, so
        // the export must keep the first partner's three rows and leave out the second.
        tdb().exec(QStringLiteral(
            "insert into partener (partener, cod_cci, tara) values ('ZZ TREI CONTURI SRL', 'RO14399840', 'RO');"
            "insert into partener (partener, cod_cci, tara, discontinued) values ('ZZ RETRAS SRL', 'RO18547290', 'RO', true);"
            "insert into partener_banca (partener, banca, cont_banca, moneda) values "
            "('ZZ TREI CONTURI SRL', 'BCR', 'RO49AAAA1B31007593840000', 'RON'),"
            "('ZZ TREI CONTURI SRL', 'BCR', 'RO49AAAA1B31007593840001', 'EUR'),"
            "('ZZ TREI CONTURI SRL', 'ING', 'RO66INGB0000999901234567', 'RON'),"
            "('ZZ RETRAS SRL', 'ING', 'RO66INGB0000999901234568', 'RON')"));
        m_form = fl::FormRegistry::instance<TfrmPartenerExportDate>(QStringLiteral("frmPartenerExportDate"));
        QVERIFY(m_form);
    }
    // Export options go back to their defaults so the slowed, blocked export set up in
    // closingMidExportLeavesNoFile does not carry into other tests.
    void init() {
        m_messages.clear();
        TfrmPartenerExportDate::setExportOptions({});
        m_form->showNonModal();
    }

    void opensFromThePartnerList() {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("frmPartenerExportDate"));
        QCOMPARE(m_form->exportButton()->text(), QStringLiteral("Export date Varnedo - Parteneri si IBAN"));
        fltest::renderWindow(m_form);
    }

    // The proposed name accepted: ExportClientiBanca.xlsx in the temporary folder, reported so.
    void proposedNameWritesEveryActivePartnerAndAccount() {
        m_choice = QStringLiteral("<proposed>");
        // The assignment yields m_proposed, so the chooser stores the proposed name and accepts it
        // unchanged.
        TfrmPartenerExportDate::setFileChooser([this](QWidget*, const QString& proposed, const QString&) { return m_proposed = proposed; });
        click();
        const QString expected = QDir(m_tmp.path()).filePath(QStringLiteral("ExportClientiBanca.xlsx"));
        // The name is proposed without an extension; the written file and the message carry it
        // with ".xlsx" added.
        QCOMPARE(m_proposed, QDir(m_tmp.path()).filePath(QStringLiteral("ExportClientiBanca")));
        QCOMPARE(m_messages, QStringList{QStringLiteral(" Export reusit in ") + expected});

        // Only the permission bits are compared: the export must leave the file readable and
        // writable by its owner alone.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(expected).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);

        const QList<QStringList> rows = readBack(expected);
        QStringList header;
        QSqlQuery q(tdb().db());
        // The expected header is every column of partener in table order, followed by the three
        // bank columns.
        q.exec(QStringLiteral("select column_name from information_schema.columns where table_name = 'partener' "
                              "order by ordinal_position"));
        while (q.next()) header << q.value(0).toString();
        header << QStringLiteral("banca") << QStringLiteral("cont_banca") << QStringLiteral("moneda");
        QCOMPARE(rows.value(0), header);
        // A left join also counts an active partner with no account as one row, and the filter
        // drops discontinued partners, so this is the number of data rows the file should hold.
        const int expectedRows = tdb().scalar(QStringLiteral(
            "select count(*) from partener p left join partener_banca b on b.partener = p.partener where not p.discontinued")).toInt();
        QCOMPARE(rows.size() - 1, expectedRows);
        QStringList three;
        for (const QStringList& r : rows) {
            QVERIFY(r.value(0) != QStringLiteral("ZZ RETRAS SRL"));
            // The header ends with banca, cont_banca, moneda, so index size - 2 is cont_banca; for
            // example, with 10 columns it is index 8.
            if (r.value(0) == QStringLiteral("ZZ TREI CONTURI SRL")) three << r.value(int(header.size()) - 2);
        }
        // The expected order is BCR EUR, BCR RON, then ING, which matches sorting by bank and then
        // by currency.
        QCOMPARE(three, (QStringList{"RO49AAAA1B31007593840001", "RO49AAAA1B31007593840000", "RO66INGB0000999901234567"}));
        // Puts back the filter-checking chooser from initTestCase for the tests that follow.
        TfrmPartenerExportDate::setFileChooser([this](QWidget*, const QString& proposed, const QString& filter) {
            m_proposed = proposed;
            return filter == QStringLiteral("*.xlsx") ? m_choice : QStringLiteral("/filter/was/wrong");
        });
    }

    void chosenNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("ends in .xlsx") << "parteneri.xlsx" << "parteneri.xlsx";
        // A name with another extension is written with ".xlsx" in its place: parteneri.csv
        // becomes parteneri.xlsx.
        QTest::newRow("other extension") << "parteneri.csv" << "parteneri.xlsx";
    }
    void chosenNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        m_choice = QDir(m_tmp.path()).filePath(chosen);
        click();
        const QString path = QDir(m_tmp.path()).filePath(written);
        QCOMPARE(m_messages, QStringList{QStringLiteral(" Export reusit in ") + path});
        QVERIFY(QFileInfo::exists(path));
    }

    void cancelledChoiceDoesNothing() {
        const QStringList before = filesIn(m_tmp.path());
        // An empty choice means the dialog was cancelled: no message should appear and no file
        // should be added.
        m_choice.clear();
        click();
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(filesIn(m_tmp.path()), before);
    }

    void failureNamesTheErrorClass() {
        // The folder does not exist; the name has no extension, so the message must quote the
        // target with ".xlsx" added and name the exception class with its text.
        m_choice = QDir(m_tmp.path()).filePath(QStringLiteral("nu-exista/parteneri"));
        click();
        const QString target = m_choice + QStringLiteral(".xlsx");
        QCOMPARE(m_messages, QStringList{QStringLiteral(" Eroare la export in xlsx fl::ExportError cu mesajul:  Fisierul ") + target +
                                         QStringLiteral(" nu poate fi creat: folderul nu exista.")});
        QVERIFY(m_form->exportButton()->isEnabled());  // the next export may start
    }

    // Closing the window while the rows are on their way stops the export: no file, no message.
    void closingMidExportLeavesNoFile() {
        // Each export gets its own folder, so filesIn sees only what this export left behind.
        const QString folder = QDir(m_tmp.path()).filePath(QStringLiteral("inchis"));
        QVERIFY(QDir().mkpath(folder));
        m_choice = folder + QStringLiteral("/parteneri");
        // Counts calls to afterBlock. The test reads the count after click returns.
        std::atomic<int> blocks{0};
        fl::partners::PartnerExportOptions o;
        // Rows come in blocks of two, and afterBlock runs after each block.
        o.blockRows = 2;
        o.afterBlock = [&](qint64) {
            // The first block queues a close on the form, which runs while the export is still
            // working; the 50 ms pause per block lets the close arrive before all rows are done.
            if (blocks++ == 0) QMetaObject::invokeMethod(m_form, "close", Qt::QueuedConnection);
            QThread::msleep(50);
        };
        TfrmPartenerExportDate::setExportOptions(o);
        click();
        QVERIFY(!m_form->isVisible());
        QVERIFY(!m_form->isExporting());
        // A full run in blocks of two would come close to half the partner count, so fewer blocks
        // shows the export stopped early; with 40 partners, for example, it must stop under 20
        // blocks.
        QVERIFY(blocks < tdb().scalar(QStringLiteral("select count(*) from partener")).toInt() / 2);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(filesIn(folder), QStringList());
    }

    // The rule code alone: a cancel before the first block leaves nothing either.
    void cancelledExportLeavesNoFile() {
        const QString folder = QDir(m_tmp.path()).filePath(QStringLiteral("oprit"));
        QVERIFY(QDir().mkpath(folder));
        // Cancel is already set before the call, so exportPartners must refuse with ExportError
        // before the first block and create nothing in the folder.
        std::atomic<bool> cancel{true};
        bool refused = false;
        try {
            fl::partners::exportPartners(tdb().params(), folder + QStringLiteral("/x"), cancel);
        } catch (const fl::ExportError&) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(filesIn(folder), QStringList());
    }
};

QTEST_MAIN(TestPartnerExport)
#include "tst_partner_export.moc"
