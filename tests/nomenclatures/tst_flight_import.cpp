// The flight-schedule import through its window (offscreen) and its server function: files of
// every kind the operator may choose, read into the session's own work table, then turned into
// internal orders.
#include "nomenclatures/NomenclatureForms.h"
#include "nomenclatures/flights/FlightSchedule.h"
#include "nomenclatures/flights/TfrmImportCurseAvioaneExcel.h"
#include "common/WebLinks.h"
#include "platform/data/db/Connection.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/Workbook.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/RecordingIndicator.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/XlsRecords.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>
#include <xlsxwriter.h>

using fl::nom::TfrmImportCurseAvioaneExcel;

namespace {
// Shorthand for the test database singleton. It runs setup statements and reads public tables such
// as com_int on its own connection, so it cannot see the program session's pg_temp work table;
// rowsOf is used for that.
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// The six model columns in file order. Split on commas, they become the header row for both
// workbook writers and the first line of each generated CSV.
const QString kHeader = QStringLiteral("zi,avion,nrcursa,ruta,plecare,sosire");
// The exact error text for a five-column file. The seven-column case reuses it with its '5'
// replaced by '7', which works because '5' occurs only once here.
const QString kColumns5 = QStringLiteral("Fisierul are 5 coloane; modelul are 6: zi, avion, nrcursa, ruta, plecare, sosire.");

// Rows of a table as "a|b|<null>" on the program's connection (the session that owns pg_temp).
QStringList rowsOf(fl::Connection& c, const QString& sql) {
    // Any failing statement surfaces as an exception from runSql rather than as an empty list.
    QSqlQuery q = fl::runSql(c, sql, {});
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // NULL cells print as "<null>", so an expected row can tell a NULL apart from an empty
        // string, as in "14.12.2026|<null>|RO302|VIE-OTP|22:00|<null>".
        for (int i = 0; i < q.record().count(); ++i) cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
// The schema is named explicitly, so this reads the session's temp table and never the public
// acurse_avion that initTestCase fills with the 'YR-OLD' row.
QStringList workRows() { return rowsOf(fl::dmQuv->pgConn, QStringLiteral("select * from pg_temp.acurse_avion")); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Throwing aborts the data function or test that needed the file, instead of letting an import
    // run on a missing or empty file.
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a test file");
    f.write(bytes);
}

// A workbook whose time cells carry Excel's time formats, as a scheduler's sheet has them.
void writeFlightsXlsx(const QString& path) {
    // Excel stores a time as a fraction of a day.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Curse");
    lxw_format* hm = workbook_add_format(wb);
    format_set_num_format(hm, "hh:mm");
    lxw_format* hms = workbook_add_format(wb);
    format_set_num_format(hms, "hh:mm:ss");
    const char* header[] = {"zi", "avion", "nrcursa", "ruta", "plecare", "sosire"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(ws, 1, 0, "Luni", nullptr);
    worksheet_write_string(ws, 1, 1, "YR-BMA", nullptr);
    worksheet_write_string(ws, 1, 2, "RO301", nullptr);
    worksheet_write_string(ws, 1, 3, "OTP-VIE", nullptr);
    // 7.5/24 is 07:30 and (8.25 + 10/3600)/24 is 08:15:10. With the hh:mm and hh:mm:ss formats,
    // the expected rows read "07:30" and "08:15:10", so seconds survive only where the cell's
    // format shows them.
    worksheet_write_number(ws, 1, 4, 7.5 / 24, hm);
    worksheet_write_number(ws, 1, 5, (8.25 + 10.0 / 3600) / 24, hms);
    // Row 2 leaves avion and sosire unwritten, and they are expected back as NULL. The day is a
    // plain string rather than a date cell, so it arrives as "14.12.2026".
    worksheet_write_string(ws, 2, 0, "14.12.2026", nullptr);
    worksheet_write_string(ws, 2, 2, "RO302", nullptr);
    worksheet_write_string(ws, 2, 3, "VIE-OTP", nullptr);
    worksheet_write_number(ws, 2, 4, 22.0 / 24, hm);
    workbook_close(wb);
}
// `count` flights F1..F<count> under the header, as .xlsx (libxlsxwriter).
void writeManyFlights(const QString& path, int count) {
    // Despite the .xlsx-only comment above, a path ending in ".xls" is written as a legacy
    // workbook. The strings go through the xls helpers, and the stream is wrapped in a compound
    // file.
    if (path.endsWith(QLatin1String(".xls"))) {
        QStringList strings = kHeader.split(QLatin1Char(','));
        for (const char* f : {"Luni", "A", "OTP-VIE", "7:00", "8:00"}) strings << QString::fromLatin1(f);
        QByteArray cells;
        // Header cells point at shared strings 0..5. The five values repeated on every row follow
        // at 6..10 (Luni, A, OTP-VIE, 7:00, 8:00).
        for (int c = 0; c < 6; ++c) cells += fltest::xls::sharedCell(0, c, quint32(c));
        for (int r = 1; r <= count; ++r) {
            strings << QStringLiteral("F%1").arg(r);
            // Each flight name is appended, and its cell points at the last index. For r=1, F1
            // lands at index 11, so row 1's cells point at 6, 7, 11, 8, 9, 10 in column order.
            const quint32 fixedAt[6] = {6, 7, quint32(strings.size() - 1), 8, 9, 10};
            for (int c = 0; c < 6; ++c) cells += fltest::xls::sharedCell(r, c, fixedAt[c]);
        }
        fltest::xls::writeFile(path, fltest::xls::compoundFile(fltest::xls::workbookStream(strings, cells)));
        return;
    }
    const QStringList header = kHeader.split(QLatin1Char(','));
    const QStringList fixed{"Luni", "A", "OTP-VIE", "7:00", "8:00"};
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Curse");
    // Every cell, times included, is written as a string, so this workbook carries no time
    // formats.
    for (int c = 0; c < 6; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
    for (int r = 1; r <= count; ++r) {
        const QStringList row{fixed[0], fixed[1], QStringLiteral("F%1").arg(r), fixed[2], fixed[3], fixed[4]};
        for (int c = 0; c < 6; ++c) worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
    }
    workbook_close(wb);
}


// The wait window of a long read: what it shows, and what another window's statement on the import's
// connection gets meanwhile; it presses "Anuleaza" when told.
struct ImportWatcher : fltest::RecordingIndicator {
    // When true, the timer below calls the cancel callback the import handed to begin, which is
    // what pressing "Anuleaza" does.
    bool pressCancel = false;
    // Each entry is either "taken" (the other statement ran) or the error text it got. The
    // long-read test expects exactly one entry, equal to Connection::busyMessage().
    QStringList refused;
    void begin(const QString& what, const std::function<void()>& cancel) override {
        RecordingIndicator::begin(what, cancel);
        // A zero-delay timer fires from the event loop the read keeps running. The probe statement
        // and the optional cancel therefore happen while the wait window is shown, not inside
        // begin.
        QTimer::singleShot(0, [this, cancel] {
            try {
                fl::runSql(fl::dmQuv->pgConn, QStringLiteral("select 1"), {});
                refused << QStringLiteral("taken");
            } catch (const fl::DbError& e) {
                refused << e.message();
            }
            if (pressCancel) cancel();
        });
    }
};

} // namespace

class TestFlightImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Everything the program's message sink receives, as "KIND: text", for example "MESSAGE:
    // Fisierul a fost importat!".
    QStringList m_messages;
    // The path the replaced file chooser returns on its next call. An empty string stands for an
    // operator who closed the chooser without picking a file.
    QString m_next;
    // Links the window asked to open; the replaced opener only records them.
    QList<QUrl> m_opened;
    // Fetched once from the form registry and reused by every test, so state left by one test
    // carries into the next unless a test resets it.
    TfrmImportCurseAvioaneExcel* m_form = nullptr;

    QString file(const QString& name, const QByteArray& bytes) {
        // Files land in the test's temporary directory, which is removed with the test object.
        const QString p = m_dir.filePath(name);
        writeFile(p, bytes);
        return p;
    }
    void importVia(const QString& path) {
        // The chooser hook reads m_next, so it must be set before the click.
        m_next = path;
        m_form->findChild<QPushButton*>(QStringLiteral("btnImport"))->click();
    }
    void insertOrders() { m_form->findChild<QPushButton*>(QStringLiteral("OK"))->click(); }
    // Counted through the test database connection. com_int is a shared table, so the program's
    // inserts are visible there.
    int orderCount() { return tdb().scalar(QStringLiteral("select count(*) from com_int")).toInt(); }
    // The work table filled with the rows given ("zi|avion|nrcursa|ruta|plecare|sosire"), as an import leaves it.
    void workTable(fl::Connection& c, const QStringList& rows) {
        // "if not exists" lets a test call this after an import already created the table in that
        // session. Truncating first makes the rows given the whole content.
        fl::runSql(c, QStringLiteral("create temp table if not exists acurse_avion (zi text, avion text, nrcursa text, ruta text, "
                                     "plecare text, sosire text)"), {});
        fl::runSql(c, QStringLiteral("truncate pg_temp.acurse_avion"), {});
        for (const QString& r : rows) {
            // Fields missing from a shorter row come back from value() as null strings.
            const QStringList v = r.split(QLatin1Char('|'));
            fl::runSql(c, QStringLiteral("insert into pg_temp.acurse_avion values (:a, :b, :c, :d, :e, :f)"),
                       {{"a", v.value(0)}, {"b", v.value(1)}, {"c", v.value(2)}, {"d", v.value(3)}, {"e", v.value(4)}, {"f", v.value(5)}});
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The session is opened for issuer "QUV", the same issuer the conversion tests pass to
        // insertFlightOrders.
        fltest::startSession(QStringLiteral("QUV"));
        fl::nom::registerNomenclatureForms();
        // The message, file-chooser and web-page hooks are replaced, so no dialog or browser ever
        // blocks the offscreen run.
        fl::setMessageSink([this](const QString& kind, const QString& text) { m_messages << kind + QStringLiteral(": ") + text; });
        fl::setExcelFileChooser([this](QWidget*, const QString&) { return m_next; });
        fl::setWebPageOpener([this](const QUrl& u) { m_opened << u; });
        m_form = fl::FormRegistry::instance<TfrmImportCurseAvioaneExcel>(QStringLiteral("frmImportCurseAvioaneExcel"));
        QVERIFY(m_form);
        // the database's own shared table of the old program, which the import must never touch
        tdb().exec(QStringLiteral("create table acurse_avion (zi text, avion text, nrcursa text, ruta text, plecare text, sosire text);"
                                  "insert into acurse_avion values ('Joi', 'YR-OLD', 'OLD1', 'CLJ-OTP', '06:00', '07:00')"));
    }
    // QtTest calls this before each test function and each data row, so every one starts with no
    // messages and the window shown.
    void init() {
        m_messages.clear();
        m_form->showNonModal();
    }

    // Test functions run in declaration order, so this one runs before any import has filled the
    // window.
    void insertingBeforeAnImportIsRefused() {
        insertOrders();
        QCOMPARE(m_messages, QStringList{QStringLiteral("MESSAGE: Importati mai intai un fisier Excel.")});
    }

    void theWindowAndItsSampleLink() {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("frmImportCurseAvioaneExcel"));
        QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("btnImport"))->text(), QStringLiteral("Importa Fisier Excel"));
        QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("OK"))->text(), QStringLiteral("Insereaza Comenzi"));
        QCOMPARE(m_form->helpLink()->text(), QStringLiteral("Model Fisier"));
        QCOMPARE(m_form->helpLink()->cursor().shape(), Qt::PointingHandCursor);
        // Earlier tests may not have cleared the list, so exactly one URL after the click proves
        // the click opened it.
        m_opened.clear();
        QTest::mouseClick(m_form->helpLink(), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0], fl::helpPage(QStringLiteral("ModelImportCurseAvioane.csv")));
        QVERIFY(m_opened[0].toString().endsWith(QStringLiteral("/help_quv/ModelImportCurseAvioane.csv")));
    }

    void files_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");    // empty: the import succeeds
        // "good" is the content of bun.csv, which files() imports before each row. A refused file
        // must leave those rows in place.
        QTest::addColumn<QStringList>("rows");   // after the import (a failure keeps the good file's rows)
        const QStringList good{"Luni|YR-BMA|RO301|OTP-VIE|07:30|08:15"};
        const QString xlsx = m_dir.filePath(QStringLiteral("curse.xlsx"));
        writeFlightsXlsx(xlsx);
        QTest::newRow(".xlsx, times as shown, empty cells NULL")
            << xlsx << QString()
            << QStringList{"Luni|YR-BMA|RO301|OTP-VIE|07:30|08:15:10", "14.12.2026|<null>|RO302|VIE-OTP|22:00|<null>"};
        QTest::newRow(".xls") << QFINDTESTDATA("fixtures/flights.xls") << QString()
                              << QStringList{"Luni|YR-BMA|RO301|OTP-VIE|07:30|08:15", QString::fromUtf8("Marți|YR-BMB|RO302|VIE-OTP|10:00|<null>")};
        QTest::newRow(".csv comma") << file("virgula.csv", (kHeader + "\r\nLuni,YR-BMA,RO301,OTP-VIE,7:30,08:15\r\n").toUtf8())
                                    << QString() << QStringList{"Luni|YR-BMA|RO301|OTP-VIE|7:30|08:15"};
        // Inside quotes the semicolon stays part of "YR;X" and a doubled quote yields one quote.
        // The empty plecare field comes back NULL.
        QTest::newRow(".csv semicolon, quotes")
            << file("punct.csv", QByteArray("zi;avion;nrcursa;ruta;plecare;sosire\n\"Joi\";\"YR;X\";RO7;\"OTP-\"\"VIE\";;9:00\n"))
            << QString() << QStringList{"Joi|YR;X|RO7|OTP-\"VIE|<null>|9:00"};
        QTest::newRow(".csv with BOM") << file("bom.csv", QByteArray("\xEF\xBB\xBF") + (kHeader + "\nMarți,A,RO8,OTP-IAS,6:00,7:00\n").toUtf8())
                                       << QString() << QStringList{QString::fromUtf8("Marți|A|RO8|OTP-IAS|6:00|7:00")};
        QTest::newRow(".csv Windows-1250") << file("cp1250.csv", kHeader.toLatin1() + "\nMar\xFEi,A,RO9,OTP-IAS,6:00,7:00\n")
                                           << QString() << QStringList{QString::fromUtf8("Marţi|A|RO9|OTP-IAS|6:00|7:00")};  // 0xFE is t with cedilla
        QTest::newRow("header only") << file("antet.csv", kHeader.toUtf8() + "\n") << QString() << QStringList();
        QTest::newRow("5 columns") << file("cinci.csv", "zi,avion,nrcursa,ruta,plecare\nLuni,A,RO1,OTP-VIE,7:00\n") << kColumns5 << good;
        QTest::newRow("7 columns") << file("sapte.csv", (kHeader + ",pret\nLuni,A,RO1,OTP-VIE,7:00,8:00,100\n").toUtf8())
                                   << QString(kColumns5).replace(QLatin1Char('5'), QLatin1Char('7')) << good;
        QTest::newRow(".csv with NUL in a cell")
            << file("nul.csv", kHeader.toUtf8() + QByteArray("\nLuni,A,RO1,OTP-VIE,7:00,8:00\nMarti,B,RO2,OTP\0-VIE,9:00,10:00\n", 62))
            << QStringLiteral("Randul 3 contine caracterul NUL in coloana ruta: nu s-a preluat nimic.") << good;
        const QString fake = file("fals.xlsx", "nu sunt un registru Excel");
        // The expected text comes from WorkbookError itself, so the test follows its wording.
        QTest::newRow("not a workbook") << fake << fl::WorkbookError::unreadableMessage(fake) << good;
        // An empty path makes the chooser hook report that no file was picked.
        QTest::newRow("cancelled choice") << QString() << QStringLiteral("Nu s-a ales niciun fisier...") << good;
    }
    void files() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QStringList, rows);
        // Each row starts from a known good import, so a failing row can show that it kept the
        // earlier rows.
        importVia(file("bun.csv", (kHeader + "\nLuni,YR-BMA,RO301,OTP-VIE,07:30,08:15\n").toUtf8()));
        QVERIFY(m_form->imported());
        m_messages.clear();
        importVia(path);
        if (message.isEmpty()) {
            QCOMPARE(m_messages, QStringList{QStringLiteral("MESSAGE: Fisierul a fost importat!")});
            // The sheet shows the header as its first row, so a successful import shows one row
            // more than it stored. A header-only file shows 1.
            QCOMPARE(m_form->sheet()->rowCount(), rows.size() + 1);
        } else {
            QCOMPARE(m_messages, QStringList{QStringLiteral("ERROR: ") + message});
        }
        // A work table still holding bun.csv's row after an error shows that a refused file
        // changes nothing.
        QCOMPARE(workRows(), rows);
        // the database's shared table of that name is never touched
        QCOMPARE(rowsOf(fl::dmQuv->pgConn, QStringLiteral("select * from public.acurse_avion")),
                 QStringList{"Joi|YR-OLD|OLD1|CLJ-OTP|06:00|07:00"});
    }

    // 2,500 flights: the focused row moves to rows 1000 and 2000 while they load and ends on the last.
    void longSheetShowsItsProgress() {
        QByteArray csv = kHeader.toUtf8() + "\n";
        // Flight numbers F1..F2500 are generated, so the count check at the end also shows no row
        // was dropped.
        for (int i = 1; i <= 2500; ++i) csv += QStringLiteral("Luni,A,F%1,OTP-VIE,7:00,8:00\n").arg(i).toUtf8();
        const QString path = file("lung.csv", csv);
        QList<int> focused;
        QTableView* view = m_form->sheetView();
        const auto conn = connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                  [&](const QModelIndex& i) { focused << i.row(); });
        importVia(path);
        disconnect(conn);
        // Row numbers include the header row, so the 1000th flight sits at row 1000 and the last
        // one at 2500.
        QVERIFY2(focused.contains(1000) && focused.contains(2000), qPrintable(QString::number(focused.size())));
        // The focus ends on the last row.
        QCOMPARE(view->currentIndex().row(), 2500);
        QCOMPARE(rowsOf(fl::dmQuv->pgConn, QStringLiteral("select count(*) from pg_temp.acurse_avion")), QStringList{"2500"});
        // Renders the window offscreen with 2,500 rows loaded.
        fltest::renderWindow(m_form);
    }

    // A read longer than a glance (the rows shown hold the window past it) shows the wait window
    // with the rows read; the connection refuses another window's statement in words meanwhile;
    // "Anuleaza" stops the read and imports nothing, else every row arrives, in order.
    void longReadShowsTheWaitAndCancels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cancel");
        // Each format is read twice: once cancelled from the wait window and once read to the end.
        for (const char* name : {"zboruri.xlsx", "zboruri.xls"}) {
            QTest::addRow("%s cancelled", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s read whole", name) << QString::fromLatin1(name) << false;
        }
    }
    void longReadShowsTheWaitAndCancels() {
        QFETCH(QString, name);
        QFETCH(bool, cancel);
        // 20,000 rows are enough that cancelling leaves rows still to come.
        constexpr int kFlights = 20000;  // more than one slice of rows hands on after "Anuleaza"
        const QString path = m_dir.filePath(name);
        writeManyFlights(path, kFlights);
        // The work table starts empty, so the empty result after a cancel does not depend on what
        // earlier tests imported.
        workTable(fl::dmQuv->pgConn, {});
        ImportWatcher watcher;
        watcher.pressCancel = cancel;
        fl::setNetCallIndicator(&watcher);
        // The scope guard removes the watcher on every way out of this function, including a
        // failed QCOMPARE that returns early.
        const auto uninstall = qScopeGuard([] { fl::setNetCallIndicator(nullptr); });
        // each row shown holds the window until the wait window opened and the other statement ran
        const auto conn = connect(m_form->sheetView()->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            // Each row inserted into the sheet sleeps for the indicator delay until the watcher's
            // probe has run. This holds the read past the point where the wait window opens; after
            // that the read goes at full speed.
            if (watcher.refused.isEmpty()) QThread::msleep(fl::kNetIndicatorDelayMs);
        });
        importVia(path);
        disconnect(conn);
        // Exactly one wait window is shown, begun and ended once, whose text names the file and
        // the running count of rows read.
        QCOMPARE(watcher.shown.size(), 1);
        QVERIFY2(watcher.shown[0].startsWith(QStringLiteral("Citire fisier %1: ").arg(name)) &&
                     watcher.shown[0].endsWith(QStringLiteral(" randuri citite")),
                 qPrintable(watcher.shown[0]));
        QCOMPARE(watcher.ended, 1);
        // The probe on pgConn during the read was refused with the connection's busy message
        // rather than run or blocked.
        QCOMPARE(watcher.refused, QStringList{fl::Connection::busyMessage()});
        const QStringList imported = rowsOf(fl::dmQuv->pgConn, QStringLiteral("select nrcursa from pg_temp.acurse_avion"));
        if (cancel) {
            QCOMPARE(imported, QStringList{});
            QCOMPARE(m_form->sheetView()->model()->rowCount(), 0);
            // No message containing "import" may appear after a cancel. This rules out "Fisierul a
            // fost importat!".
            QVERIFY2(!m_messages.join(u'\n').contains(QStringLiteral("import")), qPrintable(m_messages.join(u'\n')));
        } else {
            QStringList flights;
            for (int i = 1; i <= kFlights; ++i) flights << QStringLiteral("F%1").arg(i);
            // With no cancel, all 20,000 flights arrive in file order.
            QCOMPARE(imported, flights);
        }
    }

    void conversion_data() {
        QTest::addColumn<QStringList>("flights");
        // Each expected order lists its fields in the order of the select in conversion().
        QTest::addColumn<QStringList>("orders");  // com_int|den_comanda|id_auto|plecare|destinatie|ora_pl|ora_so|zi|data_incep|data_sf
        // Weekday names are matched regardless of case and diacritics and stored as "Luni",
        // "Marti" and so on. Seconds are dropped: "07:05:30" becomes 07:05. Without a date,
        // data_incep and data_sf stay NULL.
        QTest::newRow("weekdays, any case or diacritics")
            << QStringList{"luni|A1|W1|OTP-VIE|7:05|8:10", QString::fromUtf8("MARȚI|A1|W2|OTP-VIE|07:05:30|08:10"),
                           QString::fromUtf8("Sâmbătă|A1|W3|OTP-VIE|07:05|08:10"), QString::fromUtf8("duminică|A1|W4|OTP-VIE|7:05|8:10")}
            << QStringList{"W1 Luni|Cursa W1 OTP-VIE|A1|OTP|VIE|07:05|08:10|Luni|<null>|<null>",
                           "W2 Marti|Cursa W2 OTP-VIE|A1|OTP|VIE|07:05|08:10|Marti|<null>|<null>",
                           "W3 Sambata|Cursa W3 OTP-VIE|A1|OTP|VIE|07:05|08:10|Sambata|<null>|<null>",
                           "W4 Duminica|Cursa W4 OTP-VIE|A1|OTP|VIE|07:05|08:10|Duminica|<null>|<null>"};
        // "2026-12-15" becomes the key "D2 15.12.2026" and zi Marti. Arrival 1:10 is earlier than
        // departure 23:30, so data_sf is the next day, 2026-12-16. Route "OTP - VIE - LHR" keeps
        // its first and last airports, OTP and LHR.
        QTest::newRow("dates, overnight, a stop")
            << QStringList{"14.12.2026|A2|D1|OTP-VIE|10:00|11:30", "2026-12-15|A2|D2|OTP - VIE - LHR|23:30|1:10"}
            << QStringList{"D1 14.12.2026|Cursa D1 OTP-VIE|A2|OTP|VIE|10:00|11:30|Luni|2026-12-14|2026-12-14",
                           "D2 15.12.2026|Cursa D2 OTP - VIE - LHR|A2|OTP|LHR|23:30|01:10|Marti|2026-12-15|2026-12-16"};
        // rows sharing a day, times and a route get the same conversion
        QTest::newRow("every shape, a leap day, shared values, spaces")
            << QStringList{"1.2.2027|A3|F1| CLJ-OTP |0:00|23:59:59", "2028-2-29|A3|F2|OTP-VIE|9:30|8:15",
                           "01.02.2027|A3|F3| CLJ-OTP |00:00:00|23:59", " luni |A3|F4|OTP-VIE|9:30|08:15"}
            << QStringList{"F1 01.02.2027|Cursa F1 CLJ-OTP|A3|CLJ|OTP|00:00|23:59|Luni|2027-02-01|2027-02-01",
                           "F2 29.02.2028|Cursa F2 OTP-VIE|A3|OTP|VIE|09:30|08:15|Marti|2028-02-29|2028-03-01",
                           "F3 01.02.2027|Cursa F3 CLJ-OTP|A3|CLJ|OTP|00:00|23:59|Luni|2027-02-01|2027-02-01",
                           "F4 Luni|Cursa F4 OTP-VIE|A3|OTP|VIE|09:30|08:15|Luni|<null>|<null>"};
    }
    void conversion() {
        QFETCH(QStringList, flights);
        QFETCH(QStringList, orders);
        workTable(fl::dmQuv->pgConn, flights);
        // The server function is called directly with the work table this test filled, without
        // going through the window.
        const fl::nom::FlightOrders r = fl::nom::insertFlightOrders(fl::dmQuv->pgConn, QStringLiteral("QUV"));
        // Each flight becomes one new order, and none updates an existing one.
        QCOMPARE(r.comenziNoi, int(orders.size()));
        QCOMPARE(r.comenziActualizate, 0);
        QStringList keys;
        // The key of each expected order is its first field, quoted, so only this row's orders are
        // selected back.
        for (const QString& o : orders) keys << "'" + o.section(QLatin1Char('|'), 0, 0) + "'";
        const QStringList got = rowsOf(
            fl::dmQuv->pgConn,
            QStringLiteral("select com_int, den_comanda, id_auto, aeroport_plecare, aeroport_destinatie, ora_plecare, ora_sosire, "
                           "zi_din_saptamana, to_char(data_incep, 'YYYY-MM-DD'), to_char(data_sf, 'YYYY-MM-DD') from com_int "
                           "where com_int in (%1) order by com_int").arg(keys.join(',')));
        QCOMPARE(got, orders);
        // distinct collapses the orders to one row when all share issuer QUV, the issuer's
        // eu_punct_lucru (NULLs compared through coalesce) and today's issue date. The expected
        // single row "QUV|true|true" checks all three.
        const QStringList stamp = rowsOf(fl::dmQuv->pgConn, QStringLiteral(
            "select distinct emitent_com_int, coalesce(eu_punct_lucru, '<null>') = coalesce((select eu_punct_lucru from emitent "
            "where emitent = 'QUV'), '<null>'), data_emitere = current_date from com_int where com_int in (%1)").arg(keys.join(',')));
        QCOMPARE(stamp, QStringList{"QUV|true|true"});
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("flights");
        QTest::addColumn<QString>("error");
        // Row numbers in the error count the header as row 1, so B2 on the file's third line is
        // "randul 3".
        QTest::newRow("bad time") << QStringList{"Luni|A|B1|OTP-VIE|7:00|8:00", "Luni|A|B2|OTP-VIE|25:00|8:00"}
                                  << "Cursa B2 (randul 3): plecare \"25:00\" nu este o ora (hh:mm)";
        QTest::newRow("not a day") << QStringList{"Luny|A|B3|OTP-VIE|7:00|8:00"}
                                   << "Cursa B3 (randul 2): zi \"Luny\" nu este o zi a saptamanii sau o data (zz.ll.aaaa, aaaa-ll-zz)";
        QTest::newRow("no such date") << QStringList{"31.02.2026|A|B4|OTP-VIE|7:00|8:00"}
                                      << "Cursa B4 (randul 2): zi \"31.02.2026\" nu este o zi a saptamanii sau o data (zz.ll.aaaa, aaaa-ll-zz)";
        // "NUMAR-CURSA-LUNGA Miercuri" is 17 + 1 + 8 = 26 characters, one more than com_int takes.
        QTest::newRow("26-character key") << QStringList{"Miercuri|A|NUMAR-CURSA-LUNGA|OTP-VIE|7:00|8:00"}
                                          << "Cursa NUMAR-CURSA-LUNGA (randul 2): comanda \"NUMAR-CURSA-LUNGA Miercuri\" are 26 "
                                             "caractere; com_int primeste cel mult 25";
        // "Joi" and "joi" make the same order key "B5 Joi", so the second row is a duplicate.
        QTest::newRow("twice") << QStringList{"Joi|A|B5|OTP-VIE|7:00|8:00", "joi|A|B5|OTP-CLJ|9:00|10:00"}
                               << "Cursa B5 Joi apare de 2 ori in fisier.";
        QTest::newRow("one-digit minutes") << QStringList{"Luni|A|B6|OTP-VIE|7:5|8:00"}
                                           << "Cursa B6 (randul 2): plecare \"7:5\" nu este o ora (hh:mm)";
        QTest::newRow("60 seconds") << QStringList{"Luni|A|B7|OTP-VIE|7:00|12:30:60"}
                                    << "Cursa B7 (randul 2): sosire \"12:30:60\" nu este o ora (hh:mm)";
        QTest::newRow("Arabic-Indic digits") << QStringList{QString::fromUtf8("Luni|A|B8|OTP-VIE|٠٧:٠٠|8:00")}
                                             << QString::fromUtf8("Cursa B8 (randul 2): plecare \"٠٧:٠٠\" nu este o ora (hh:mm)");
        QTest::newRow("29 February of a common year") << QStringList{"29.02.2027|A|B9|OTP-VIE|7:00|8:00"}
                                                     << "Cursa B9 (randul 2): zi \"29.02.2027\" nu este o zi a saptamanii sau o data "
                                                        "(zz.ll.aaaa, aaaa-ll-zz)";
        QTest::newRow("month 13") << QStringList{"2027-13-01|A|B10|OTP-VIE|7:00|8:00"}
                                  << "Cursa B10 (randul 2): zi \"2027-13-01\" nu este o zi a saptamanii sau o data "
                                     "(zz.ll.aaaa, aaaa-ll-zz)";
        QTest::newRow("no destination") << QStringList{"Luni|A|B11|OTP-|7:00|8:00"}
                                        << "Cursa B11 (randul 2): ruta \"OTP-\" nu are forma aeroport-aeroport";
    }
    // Refused naming flight and value; nothing changes. Shown after "Nu s-au inserat comenzile".
    void refusals() {
        QFETCH(QStringList, flights);
        QFETCH(QString, error);
        // The rows are written as CSV by turning each "|" into a comma.
        importVia(file("refuz.csv", (kHeader + "\n" + flights.join('\n').replace('|', ',') + "\n").toUtf8()));
        // The import itself accepts these rows; they are refused only when the orders are
        // inserted.
        QVERIFY(m_form->imported());
        m_messages.clear();
        const int before = orderCount();
        insertOrders();
        // The error is appended directly to "Nu s-au inserat comenzile" in one message.
        QCOMPARE(m_messages, QStringList{QStringLiteral("MESSAGE: Nu s-au inserat comenzile") + error});
        // The unchanged count shows that the rows before the bad one were not inserted either.
        QCOMPARE(orderCount(), before);
    }

    // A re-import updates its orders and keeps what was added to them; a rerun makes nothing new.
    void reimportUpdatesAndKeepsThePartner() {
        // An existing order U1 Vineri with a partner and an old plane. Re-importing U1 must update
        // its description and plane but keep its partner.
        tdb().exec(QStringLiteral("insert into com_int (com_int, den_comanda, partener, id_auto) values "
                                  "('U1 Vineri', 'veche', (select min(partener) from partener), 'YR-OLD')"));
        const QString partner = tdb().scalar(QStringLiteral("select partener from com_int where com_int = 'U1 Vineri'")).toString();
        importVia(file("reimport.csv", (kHeader + "\nVineri,YR-NEW,U1,OTP-BCN,7:00,10:00\nVineri,YR-NEW,U2,BCN-OTP,11:00,14:00\n").toUtf8()));
        m_messages.clear();
        insertOrders();
        // U2 is new and U1 is updated.
        QCOMPARE(m_messages, QStringList{QStringLiteral("MESSAGE: Comenzile au fost inserate!\nComenzi noi: 1, comenzi actualizate: 1.")});
        QCOMPARE(rowsOf(fl::dmQuv->pgConn, QStringLiteral("select den_comanda, id_auto, partener from com_int where com_int = 'U1 Vineri'")),
                 QStringList{"Cursa U1 OTP-BCN|YR-NEW|" + partner});
        m_messages.clear();
        insertOrders();
        // Running the insert again from the same work table updates both orders and creates none.
        QCOMPARE(m_messages, QStringList{QStringLiteral("MESSAGE: Comenzile au fost inserate!\nComenzi noi: 0, comenzi actualizate: 2.")});
    }

    // Two operators at once: each session has its own work table, and both insert their orders.
    void twoSessionsInsertTheirOwnOrders() {
        // A second connection with the same parameters is a separate database session, with its
        // own pg_temp work table.
        fl::Connection other(QStringLiteral("alt_operator"));
        other.setParams(tdb().params());
        const QString mine = file("mine.csv", (kHeader + "\nJoi,A,S1,OTP-VIE,7:00,8:00\nJoi,A,S0,OTP-VIE,7:00,8:00\n").toUtf8());
        const QString theirs = file("theirs.csv", (kHeader + "\nJoi,B,S2,OTP-CLJ,9:00,10:00\nJoi,A,S0,OTP-VIE,7:00,8:00\n").toUtf8());
        // The import is called directly with an explicit encoding, without the window.
        fl::nom::importFlightSchedule(fl::dmQuv->pgConn, mine, QStringLiteral("Windows-1250"));
        fl::nom::importFlightSchedule(other, theirs, QStringLiteral("Windows-1250"));
        // The other session inserts first: S2 and S0 are new.
        QCOMPARE(fl::nom::insertFlightOrders(other, QStringLiteral("QUV")).comenziNoi, 2);
        const fl::nom::FlightOrders r = fl::nom::insertFlightOrders(fl::dmQuv->pgConn, QStringLiteral("QUV"));
        // This session then adds S1 as new and updates S0, which the other session already
        // created, instead of failing on it.
        QCOMPARE(r.comenziNoi, 1);
        QCOMPARE(r.comenziActualizate, 1);
        QCOMPARE(rowsOf(fl::dmQuv->pgConn, QStringLiteral("select com_int from com_int where com_int like 'S_ Joi' order by 1")),
                 (QStringList{"S0 Joi", "S1 Joi", "S2 Joi"}));
        // Neither session's import touched the public acurse_avion, which still holds only the
        // 'YR-OLD' row.
        QCOMPARE(rowsOf(fl::dmQuv->pgConn, QStringLiteral("select count(*) from public.acurse_avion")), QStringList{"1"});
    }
};

// Builds the application object the windows need and runs the private slots in declaration order.
QTEST_MAIN(TestFlightImport)
#include "tst_flight_import.moc"
