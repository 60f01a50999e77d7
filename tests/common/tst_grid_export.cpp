// Grid exports read back cell by cell in all five formats, the export dialog's file names,
// cancel and errors, its busy bar, and the "&Deschide" button.
#include "session/TdmQuv.h"
#include "common/export/GridExportPair.h"
#include "common/export/GridExporters.h"
#include "common/export/ShellOpen.h"
#include "common/export/TAnimationThread.h"
#include "common/export/Tfrm_Export_Grid.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <zip.h>

namespace {

using Table = QVector<QStringList>;

QString fileText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF")) b = b.mid(3);
    return QString::fromUtf8(b);
}

Table readCsv(const QString& path) {
    const QString t = fileText(path);
    Table out;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == '\t') {
            row << cell;
            cell.clear();
        } else if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
            row << cell;
            out << row;
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return out;
}

Table readHtml(const QString& path) {
    Table out;
    const QString t = fileText(path);
    static const QRegularExpression tr("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression td("<t[hd][^>]*>(.*?)</t[hd]>", QRegularExpression::DotMatchesEverythingOption);
    for (auto m = tr.globalMatch(t); m.hasNext();) {
        QStringList row;
        const QString inner = m.next().captured(1);
        for (auto c = td.globalMatch(inner); c.hasNext();) {
            QString v = c.next().captured(1);
            v.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
            row << v;
        }
        out << row;
    }
    return out;
}

Table readXml(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    Table out;
    QStringList row;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && (x.name() == u"columns" || x.name() == u"row")) row.clear();
        if (x.isStartElement() && (x.name() == u"column" || x.name() == u"cell")) row << x.readElementText();
        if (x.isEndElement() && (x.name() == u"columns" || x.name() == u"row")) out << row;
    }
    if (x.hasError()) out << QStringList{"XML ERROR: " + x.errorString()};
    return out;
}

QByteArray zipEntry(const QString& path, const char* name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buf[65536];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// Cells as text: strings as written, numbers as the number, booleans TRUE/FALSE, dates as dates.
Table readXlsx(const QString& path, QVector<QStringList>* types = nullptr) {
    QStringList shared;
    QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") shared << ss.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QXmlStreamReader x(zipEntry(path, "xl/worksheets/sheet1.xml"));
    Table out;
    QStringList row, rowTypes;
    QString type;
    auto colOf = [](QStringView ref) {
        int c = 0;
        for (QChar ch : ref) {
            if (!ch.isLetter()) break;
            c = c * 26 + (ch.unicode() - 'A' + 1);
        }
        return c - 1;
    };
    int col = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row") {
            row.clear();
            rowTypes.clear();
        } else if (x.isStartElement() && x.name() == u"c") {
            type = x.attributes().value("t").toString();
            col = colOf(x.attributes().value("r"));
            while (row.size() < col) {
                row << QString();
                rowTypes << QString();
            }
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"is")) {
            QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (type == "s") v = shared.value(v.toInt());
            if (type == "b") v = v == "1" ? "TRUE" : "FALSE";
            row << v;
            rowTypes << (type.isEmpty() ? "n" : type);
        } else if (x.isEndElement() && x.name() == u"row") {
            out << row;
            if (types) *types << rowTypes;
        }
    }
    return out;
}

QString serialToDate(const QString& serial) {
    bool ok = false;
    const double d = serial.toDouble(&ok);
    if (!ok) return serial;
    return QDate(1899, 12, 30).addDays(qint64(d)).toString("dd.MM.yyyy");
}

} // namespace

class TestGridExport : public QObject {
    Q_OBJECT
    fl::Dataset* ds = nullptr;
    fl::DataGrid* grid = nullptr;
    QTemporaryDir dir;
    QStringList messages;
    Table expected;  // header and rows as the grid shows them

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { messages << t; });
        fltest::startSession();
        fltest::TestDatabase::instance().exec(
            "create table t_exp (id int primary key, nume varchar(60), pret numeric(19,4), data date, activ boolean,"
            " nr_inv numeric(19,0));"
            "insert into t_exp values"
            " (1, 'Brașov & Țara Bârsei', 1234.5000, '2024-02-29', true, 1234567890123456789),"
            " (2, '<b>\"ghilimele\"</b>', -0.0100, null, false, 7),"
            " (3, null, null, '1999-12-31', null, null),"
            " (4, 'tab\there', 0, '2024-01-01', true, 0)");
        ds = new fl::Dataset(&fl::dmQuv->pgConn, "dsExp", this);
        ds->setSql({"select * from t_exp order by id"});
        ds->setUpdateTable("t_exp", {"id"});
        grid = new fl::DataGrid;
        grid->setWindowTitle("Export");
        grid->setDataset(ds);
        grid->addColumn("id", "Cod");
        grid->addColumn("nume", "Denumire");
        grid->addColumn("pret", "Preț");
        grid->addColumn("data", "Data");
        grid->addColumn("activ", "Activ");
        grid->addColumn("nr_inv", "Nr. inventar");
        ds->open();
        expected = {{"Cod", "Denumire", "Preț", "Data", "Activ", "Nr. inventar"},
                    {"1", "Brașov & Țara Bârsei", "1234.5000", "29.02.2024", "True", "1234567890123456789"},
                    {"2", "<b>\"ghilimele\"</b>", "-0.0100", "", "False", "7"},
                    {"3", "", "", "31.12.1999", "", ""},
                    {"4", "tab\there", "0.0000", "01.01.2024", "True", "0"}};
        fl::setDesktopOpener([](const QString&) { return true; });
    }
    void init() { messages.clear(); }
    void cleanupTestCase() { delete grid; }

    void csvHtmlXmlReadBackCellByCell() {
        const fl::GridExportSnapshot s = fl::GridExportSnapshot::take(*grid->model(), true);
        const QString csv = dir.filePath("a.csv"), html = dir.filePath("a.html"), xml = dir.filePath("a.xml");
        fl::exportGrid(s, fl::ExportFormat::Csv, csv);
        fl::exportGrid(s, fl::ExportFormat::Html, html);
        fl::exportGrid(s, fl::ExportFormat::Xml, xml);
        QCOMPARE(readCsv(csv), expected);
        QCOMPARE(readHtml(html), expected);
        QCOMPARE(readXml(xml), expected);
        // every csv value is quoted, with tab between
        QVERIFY(fileText(csv).startsWith("\"Cod\"\t\"Denumire\""));
        QVERIFY(fileText(html).contains("&lt;b&gt;&quot;ghilimele&quot;&lt;/b&gt;"));
    }

    // The csv byte for byte: BOM, every field quoted with its quotes doubled, tab between, CRLF;
    // and a file past the writer's buffer the same as the rows joined one by one.
    void csvBytes() {
        const QString small = dir.filePath("bytes.csv");
        fl::exportGrid(fl::GridExportSnapshot::take(*grid->model(), true), fl::ExportFormat::Csv, small);
        QFile f(small);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "\"Cod\"\t\"Denumire\"\t\"Pre\xC8\x9B\"\t\"Data\"\t\"Activ\"\t\"Nr. inventar\"\r\n"
                                         "\"1\"\t\"Bra\xC8\x99ov & \xC8\x9A" "ara B\xC3\xA2rsei\"\t\"1234.5000\"\t\"29.02.2024\"\t\"True\"\t"
                                         "\"1234567890123456789\"\r\n"
                                         "\"2\"\t\"<b>\"\"ghilimele\"\"</b>\"\t\"-0.0100\"\t\"\"\t\"False\"\t\"7\"\r\n"
                                         "\"3\"\t\"\"\t\"\"\t\"31.12.1999\"\t\"\"\t\"\"\r\n"
                                         "\"4\"\t\"tab\there\"\t\"0.0000\"\t\"01.01.2024\"\t\"True\"\t\"0\"\r\n"));

        fl::Dataset many(&fl::dmQuv->pgConn, "dsMany");
        many.setSql({"select i, repeat('Ș\"ă', i % 40) as t, date '0900-01-01' + i * 97 as d,"
                     " timestamp '2024-02-29 23:59:58' + i * interval '1 s' as ts from generate_series(1, 30000) i"});
        many.open();
        fl::DataGrid g;
        g.setDataset(&many);
        for (const char* c : {"i", "t", "d", "ts"}) g.addColumn(c, c);
        const QString big = dir.filePath("big.csv");
        fl::exportGrid(fl::GridExportSnapshot::take(*g.model(), true), fl::ExportFormat::Csv, big);
        QByteArray expectedBytes = "\xEF\xBB\xBF\"i\"\t\"t\"\t\"d\"\t\"ts\"\r\n";
        const auto quoted = [](QString v) { return "\"" + v.replace("\"", "\"\"").toUtf8() + "\""; };
        for (int r = 0; r < many.rowCount(); ++r)
            expectedBytes += quoted(many.valueAt(r, 0).toString()) + "\t" + quoted(many.valueAt(r, 1).toString()) + "\t" +
                             quoted(many.valueAt(r, 2).toDate().toString("dd.MM.yyyy")) + "\t" +
                             quoted(many.valueAt(r, 3).toDateTime().toString("dd.MM.yyyy hh:mm:ss")) + "\r\n";
        QFile b(big);
        QVERIFY(b.open(QIODevice::ReadOnly));
        const QByteArray written = b.readAll();
        QVERIFY(written.size() > 2 * (1 << 20));
        QCOMPARE(written, expectedBytes);
    }

    // Characters XML cannot hold, U+FFFF among them, go out as U+FFFD instead of failing the export.
    void xmlTakesCharactersItCannotHold() {
        fl::Dataset odd(&fl::dmQuv->pgConn, "dsOdd");
        odd.setSql({"select 1 as id, 'a' || chr(65535) || 'b' || chr(1) || 'c' as nume"});
        fl::DataGrid g;
        g.setDataset(&odd);
        g.addColumn("id", "Cod");
        g.addColumn("nume", "Denumire" + QString(QChar(0xFFFE)));
        odd.open();
        const QString xml = dir.filePath("odd.xml");
        fl::exportGrid(fl::GridExportSnapshot::take(*g.model(), true), fl::ExportFormat::Xml, xml);
        QCOMPARE(readXml(xml), Table({{"Cod", "Denumire\uFFFD"}, {"1", "a\uFFFDb\uFFFDc"}}));
    }

    void txtIsPaddedColumns() {
        const fl::GridExportSnapshot s = fl::GridExportSnapshot::take(*grid->model(), true);
        const QString txt = dir.filePath("a.txt");
        fl::exportGrid(s, fl::ExportFormat::Txt, txt);
        const QStringList lines = fileText(txt).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), expected.size());
        // widths from the expected cells: each column padded to its widest text plus one blank
        QVector<int> w(expected[0].size());
        for (const QStringList& r : expected)
            for (int i = 0; i < r.size(); ++i) w[i] = qMax(w[i], int(r[i].size()));
        for (int l = 0; l < lines.size(); ++l) {
            int at = 0;
            for (int i = 0; i < w.size(); ++i) {
                const QString cell = i + 1 < w.size() ? lines[l].mid(at, w[i] + 1) : lines[l].mid(at);
                QCOMPARE(cell.trimmed(), expected[l][i].trimmed());
                at += w[i] + 1;
            }
        }
    }

    void xlsxKeepsTypes() {
        const fl::GridExportSnapshot s = fl::GridExportSnapshot::take(*grid->model(), true);
        const QString x = dir.filePath("a.xlsx");
        fl::exportGrid(s, fl::ExportFormat::Xlsx, x);
        QVector<QStringList> types;
        Table t = readXlsx(x, &types);
        QCOMPARE(t.size(), expected.size());
        QCOMPARE(t[0], expected[0]);
        for (int r = 1; r < t.size(); ++r) {
            t[r].resize(6);
            QCOMPARE(t[r][0].toInt(), expected[r][0].toInt());
            QCOMPARE(t[r][1], expected[r][1]);
            if (!expected[r][2].isEmpty()) QCOMPARE(t[r][2].toDouble(), expected[r][2].toDouble());
            QCOMPARE(serialToDate(t[r][3]), expected[r][3]);
            QCOMPARE(t[r][4], expected[r][4].toUpper());
            QCOMPARE(t[r][5], expected[r][5]);
        }
        QCOMPARE(types[1][0], QStringLiteral("n"));  // numbers stay numbers
        QCOMPARE(types[1][4], QStringLiteral("b"));
        QVERIFY(types[1][5] != "n");                  // 19 digits would not survive a double
    }

    void groupedExportFollowsExpanded() {
        grid->model()->setGroupFields({"activ"});  // collapsed
        const QString csv = dir.filePath("g.csv");
        fl::exportGrid(fl::GridExportSnapshot::take(*grid->model(), false), fl::ExportFormat::Csv, csv);
        QCOMPARE(readCsv(csv).size(), 1 + 3);  // header and three group lines
        fl::exportGrid(fl::GridExportSnapshot::take(*grid->model(), true), fl::ExportFormat::Csv, csv);
        const Table t = readCsv(csv);
        QCOMPARE(t.size(), 1 + 3 + 4);
        QVERIFY(t[1][0].startsWith("Activ : "));
        grid->model()->setGroupFields({});
    }

    void targetNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::newRow("text, no extension") << "/t/ExportGrid" << 2 << "/t/ExportGrid.txt";
        QTest::newRow("text, other extension") << "/t/a.dat" << 2 << "/t/a.dat.txt";
        QTest::newRow("excel, other extension") << "/t/a.dat" << 0 << "/t/a.xlsx";
        QTest::newRow("excel, its extension") << "/t/a.XLSX" << 0 << "/t/a.XLSX";
        QTest::newRow("csv, no extension") << "/t/a" << 4 << "/t/a.csv";
        QTest::newRow("html in a dotted folder") << "/t.x/a" << 1 << "/t.x/a.html";
    }
    void targetNames() {
        QFETCH(QString, chosen);
        QFETCH(int, format);
        QFETCH(QString, written);
        QCOMPARE(fl::exportTargetPath(chosen, fl::ExportFormat(format)), written);
    }

    void dialogExportsCancelsAndReportsErrors() {
        fl::GridExportPair pair(grid, nullptr);
        fl::Tfrm_Export_Grid& dlg = fl::Tfrm_Export_Grid::instance();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("frm_Export_Grid"));
        QVERIFY(dlg.formatButton(fl::ExportFormat::Xlsx)->isChecked());
        QVERIFY(dlg.cxCheckBox1->isChecked());
        QString asked;
        // Text, with a name without extension
        fl::Tfrm_Export_Grid::setFileChooser([&](QWidget*, const QString& def, const QString& filter) {
            asked = def + "|" + filter;
            return dir.filePath("din_dialog");
        });
        QTimer::singleShot(0, [&] {
            dlg.formatButton(fl::ExportFormat::Txt)->setChecked(true);
            dlg.cxButton1->click();
        });
        pair.cxButton4->click();
        QVERIFY(asked.endsWith("/ExportGrid|*.txt"));
        QCOMPARE(pair.lblExportString->text(), dir.filePath("din_dialog.txt"));
        QVERIFY(QFile::exists(dir.filePath("din_dialog.txt")));
        QCOMPARE(messages.last(), " Export reusit in " + dir.filePath("din_dialog.txt"));
        QVERIFY(dlg.cxButton1->isEnabled());
        // the choices stay for the next export; a cancelled save dialog changes nothing
        fl::Tfrm_Export_Grid::setFileChooser([](QWidget*, const QString&, const QString&) { return QString(); });
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(dlg.formatButton(fl::ExportFormat::Txt)->isChecked());
            dlg.cxButton1->click();
            stayedOpen = dlg.isVisible();
            QVERIFY(dlg.sFileName.isEmpty());
            dlg.close();
        });
        pair.cxButton4->click();
        QVERIFY(stayedOpen);
        QCOMPARE(pair.lblExportString->text(), dir.filePath("din_dialog.txt"));
        // a folder that does not exist: the format's error text, the dialog stays
        fl::Tfrm_Export_Grid::setFileChooser([](QWidget*, const QString&, const QString&) { return QString("/nu/exista/x"); });
        QTimer::singleShot(0, [&] {
            dlg.formatButton(fl::ExportFormat::Csv)->setChecked(true);
            dlg.cxButton1->click();
            stayedOpen = dlg.isVisible();
            QCOMPARE(dlg.sFileName, QStringLiteral("/nu/exista/x"));
            dlg.close();
        });
        pair.cxButton4->click();
        QVERIFY(stayedOpen);
        // what went wrong, in the operator's words, and no class name
        QVERIFY2(messages.last().startsWith(" Eroare la export in Csv (fisier) cu mesajul:  Fisierul /nu/exista/x.csv nu poate "
                                            "fi creat: folderul nu exista."),
                 qPrintable(messages.last()));
        QVERIFY2(!messages.last().contains(QLatin1String("::")), qPrintable(messages.last()));
        QCOMPARE(pair.lblExportString->text(), dir.filePath("din_dialog.txt"));
        // "&Deschide": the file, then the file gone
        messages.clear();
        pair.cxButton5->click();
        QVERIFY(messages.isEmpty());
        QFile::remove(dir.filePath("din_dialog.txt"));
        pair.cxButton5->click();
        QCOMPARE(messages.last(), QStringLiteral("Fisier Inexistent!"));
        pair.lblExportString->clear();
        messages.clear();
        pair.cxButton5->click();
        QVERIFY(messages.isEmpty());
        fl::setDesktopOpener([](const QString&) { return false; });
        pair.lblExportString->setText(dir.filePath("a.csv"));
        pair.cxButton5->click();
        QCOMPARE(messages.last(), QStringLiteral("Nu exista nici o alplicatie asociata acestui tip de fisier!"));
        pair.lblExportString->setText("/nu/exista/a.csv");
        pair.cxButton5->click();
        QCOMPARE(messages.last(), QStringLiteral("Director Inexistent!"));
        fl::setDesktopOpener([](const QString&) { return true; });
    }

    void busyBarSweeps() {
        QWidget panel;
        panel.resize(134, 17);
        auto* bar = new fl::TAnimationThread(&panel, QRect(1, 1, 132, 15), Qt::white, Qt::blue, 25);
        QCOMPARE(bar->step(), 2);
        QVector<int> phases;
        for (int i = 0; i < 400 && phases.size() < 5; ++i) {
            bar->advance();
            if (phases.isEmpty() || phases.last() != bar->phase()) phases << bar->phase();
            QVERIFY(bar->left() >= 0 && bar->left() <= bar->right() && bar->right() <= 132);
        }
        QCOMPARE(phases, QVector<int>({0, 1, 2, 3, 0}));
        bar->terminate();
        auto* narrow = new fl::TAnimationThread(&panel, QRect(0, 0, 49, 10), Qt::white, Qt::blue, 25);
        QCOMPARE(narrow->step(), 0);
        for (int i = 0; i < 10; ++i) narrow->advance();
        QCOMPARE(narrow->right(), 0);
        narrow->terminate();
    }
};

QTEST_MAIN(TestGridExport)
#include "tst_grid_export.moc"
