// The one xlsx writer of the exports: its cells read back by the program's own workbook reader,
// the names it writes, and that a failed export leaves no file and an earlier one as it was.
#include "platform/data/db/Dataset.h"
#include "platform/data/files/Workbook.h"
#include "platform/data/files/XlsxWriter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkbookRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using fltest::TestDatabase;

namespace {
// Returns the sheet as lists of cell text, row 0 being the header row, as the tests below index
// it.
QList<QStringList> readBack(const QString& path) { return fltest::readSheetRows(path); }
// Gives an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Qt Test runs initTestCase first and then each private slot in turn. They all share one
// connection and one temporary folder, which is deleted when the object goes.
class TstXlsxWriter : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;
    QTemporaryDir m_dir;

    // The SQL is handed to the dataset as separate lines, split at each newline, before the
    // dataset is opened.
    void open(fl::Dataset& ds, const QString& sql) {
        ds.setSql(sql.split(QLatin1Char('\n')));
        ds.open();
    }
    // Hidden files are listed too, so a dot-named file left behind by a failed export would still
    // show up in the comparisons.
    QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Parented to the test object, so the connection is deleted with it.
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
    }

    void cellsKeepWhatTheDataSays() {
        fl::Dataset ds(m_conn);
        open(ds, QStringLiteral(
                     "select '007'::varchar(10) as cod, 12345678901234567890::numeric as lung, 12.5::numeric(10,2) as pret,\n"
                     "  42::int as n, date '2026-03-05' as zi, timestamp '2026-03-05 14:07:09' as moment,\n"
                     "  true as da, false as nu, null::text as gol, 'ș ț Ș Ț ă' as diacritice"));
        // The chosen name has no extension, so the writer adds .xlsx and returns the full path it
        // wrote.
        const QString file = fl::writeDatasetXlsx(ds, m_dir.filePath(QStringLiteral("celule")));
        QCOMPARE(file, m_dir.filePath(QStringLiteral("celule.xlsx")));
        const QList<QStringList> rows = readBack(file);
        // One header row holding the column names, plus the single data row.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{"cod", "lung", "pret", "n", "zi", "moment", "da", "nu", "gol", "diacritice"}));
        const QStringList& r = rows[1];
        QCOMPARE(r.value(0), QStringLiteral("007"));
        QCOMPARE(r.value(1), QStringLiteral("12345678901234567890"));  // as text: a double would change it
        QCOMPARE(r.value(2), QStringLiteral("12.5"));
        QCOMPARE(r.value(3), QStringLiteral("42"));
        // Dates and timestamps read back as day.month.year text, not in the ISO form of the query.
        QCOMPARE(r.value(4), QStringLiteral("05.03.2026"));
        QCOMPARE(r.value(5), QStringLiteral("05.03.2026 14:07:09"));
        QCOMPARE(r.value(6), QStringLiteral("TRUE"));
        QCOMPARE(r.value(7), QStringLiteral("FALSE"));
        // SQL null becomes a null string, which is not the same as an empty one.
        QVERIFY(r.value(8).isNull());
        QCOMPARE(r.value(9), QStringLiteral("ș ț Ș Ț ă"));
    }

    // The server's own text form, as the streamed export writes it, gives the same cells.
    void serverTextRowsGiveTheSameCells() {
        const QString path = m_dir.filePath(QStringLiteral("server.xlsx"));
        using K = fl::XlsxSheetWriter::Kind;
        {
            // The empty braces give default Options, so the file is not private.
            fl::XlsxSheetWriter w(path, {{"cod", K::Text}, {"lung", K::Number}, {"zi", K::Date}, {"moment", K::DateTime},
                                         {"da", K::Boolean}, {"gol", K::Text}, {"n", K::Integer}},
                                  {});
            // The nullptr stands for SQL null. The server's 't' should read back as TRUE, and the
            // .25 fraction of a second does not survive the round trip.
            const char* v[] = {"007", "12345678901234567890", "2026-03-05", "2026-03-05 14:07:09.25", "t", nullptr, "-3"};
            int len[7];
            // Each length is taken with strlen, and a null value gets length 0.
            for (int i = 0; i < 7; ++i) len[i] = v[i] ? int(std::strlen(v[i])) : 0;
            w.writeServerRow(v, len);
            // The block ends here so the writer is destroyed before the file is read back.
            w.commit();
        }
        // value(1) gives an empty list if no data row exists, so a missing row fails the compare
        // instead of crashing.
        const QStringList r = readBack(path).value(1);
        QCOMPARE(r, (QStringList{"007", "12345678901234567890", "05.03.2026", "05.03.2026 14:07:09", "TRUE", QString(), "-3"}));
    }

    void names_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // .csv is replaced and a missing extension is added. An uppercase .XLSX is left as it is.
        // A dot in a folder name must not be taken for an extension.
        QTest::newRow(".csv becomes .xlsx") << "lista.csv" << "lista.xlsx";
        QTest::newRow("none gets .xlsx") << "lista" << "lista.xlsx";
        QTest::newRow(".XLSX kept") << "LISTA.XLSX" << "LISTA.XLSX";
        QTest::newRow("dotted folder") << "v1.2/lista" << "v1.2/lista.xlsx";
    }
    void names() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        // mkpath succeeds when the folder already exists, so running it for every data row is
        // harmless.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("v1.2")));
        fl::Dataset ds(m_conn);
        open(ds, QStringLiteral("select 1 as a"));
        QCOMPARE(fl::writeDatasetXlsx(ds, m_dir.filePath(chosen)), m_dir.filePath(written));
        QVERIFY(QFileInfo::exists(m_dir.filePath(written)));
    }

    void readOnlyFolderLeavesNothing() {
        fl::Dataset ds(m_conn);
        open(ds, QStringLiteral("select 1 as a"));
        // root writes into any folder of a disk; /proc takes no file from anyone
        const QString folder = ::geteuid() == 0 ? QStringLiteral("/proc") : m_dir.filePath(QStringLiteral("ro"));
        // For a non-root user the folder keeps only the owner's read and execute bits, so nothing
        // can be created in it.
        if (::geteuid() != 0) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QStringList before = filesIn(folder);
        try {
            fl::writeDatasetXlsx(ds, folder + QStringLiteral("/fl_export"));
            QFAIL("written into a read-only folder");
        } catch (const fl::ExportError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("nu aveti drept de scriere")), qPrintable(e.message()));
        }
        // Write permission is given back so that QTemporaryDir can remove the folder.
        if (::geteuid() != 0) QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(filesIn(folder), before);
    }

    // A text longer than a cell takes, far down: refused naming row and column; the file written
    // before under that name stays as it was, no temporary file is left, and the next call works.
    void tooLongTextLeavesTheEarlierFile() {
        const QString folder = m_dir.filePath(QStringLiteral("lung"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/export.xlsx");
        fl::Dataset ok(m_conn);
        open(ok, QStringLiteral("select 'vechi' as v"));
        fl::writeDatasetXlsx(ok, target);
        const QByteArray before = bytesOf(target);
        fl::Dataset big(m_conn);
        // Only row 15000 holds 32,768 characters. With the header taking a row, that becomes sheet
        // row 15001, and text_lung is column 2.
        open(big, QStringLiteral("select i, case when i = 15000 then repeat('x', 32768) else 'scurt' end as text_lung\n"
                                 "from generate_series(1, 20000) i order by i"));
        try {
            fl::writeDatasetXlsx(big, target);
            QFAIL("a 32,768-character text was written");
        } catch (const fl::ExportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Textul din randul 15001, coloana 2 (text_lung) are 32768 caractere")),
                     qPrintable(e.message()));
        }
        // A failed export must not touch the bytes of the earlier file at the same path.
        QCOMPARE(bytesOf(target), before);
        // Only the earlier file remains, so no temporary file was left behind.
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("export.xlsx")});
        fl::Dataset again(m_conn);
        open(again, QStringLiteral("select 'nou' as v"));
        fl::writeDatasetXlsx(again, target);
        QCOMPARE(readBack(target).value(1), QStringList{QStringLiteral("nou")});
    }

    void moreRowsThanASheetTakesAreRefusedBeforeWriting() {
        const QString folder = m_dir.filePath(QStringLiteral("mare"));
        QVERIFY(QDir().mkpath(folder));
        fl::Dataset ds(m_conn);
        // With the header taking a row, 1,048,576 data rows do not fit in a sheet. The check has
        // to fail before any file is created, which is why the folder stays empty.
        open(ds, QStringLiteral("select 1 as a from generate_series(1, 1048576)"));
        try {
            fl::writeDatasetXlsx(ds, folder + QStringLiteral("/mare"));
            QFAIL("1,048,576 rows were written");
        } catch (const fl::ExportError& e) {
            QCOMPARE(e.message(), fl::xlsxTooManyRowsMessage(1048576));
        }
        QVERIFY(filesIn(folder).isEmpty());
        // the writer itself stops at the row a sheet has no more
        using K = fl::XlsxSheetWriter::Kind;
        fl::XlsxSheetWriter w(folder + QStringLiteral("/w.xlsx"), {{"a", K::Integer}}, {});
        // Fills the sheet with exactly kXlsxMaxDataRows rows of null cells. The next write must
        // throw, even though it carries a value.
        for (qint64 i = 0; i < fl::kXlsxMaxDataRows; ++i) w.writeRow([](int) { return QVariant(); });
        QVERIFY_THROWS_EXCEPTION(fl::ExportError, w.writeRow([](int) { return QVariant(1); }));
    }

    void privateFileIsTheUsersAlone() {
        const QString path = m_dir.filePath(QStringLiteral("privat.xlsx"));
        fl::XlsxSheetWriter::Options o;
        // privateFile should leave permission bits 0600, owner read and write only, which is
        // checked below through stat masked with 0777.
        o.privateFile = true;
        fl::XlsxSheetWriter w(path, {{"a", fl::XlsxSheetWriter::Kind::Text}}, o);
        w.commit();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }
};

// GUI-less main: the test needs no GUI application.
QTEST_GUILESS_MAIN(TstXlsxWriter)
#include "tst_xlsx_writer.moc"
