// The Excel imports of the article register through their real windows, against the real server:
// list prices and producer codes into the session's work tables and applied, the medicines price
// list loaded and applied, the files and headers that are refused with the database unchanged.
#include "articles/ArticleForms.h"
#include "articles/imports/ExcelImports.h"
#include "common/imports/ExcelSheetForm.h"
#include "articles/imports/TfrmActualizareArticolePretLista.h"
#include "articles/imports/TfrmActualizareCana.h"
#include "articles/imports/TfrmImportExcelCodLaProducator.h"
#include "common/WebLinks.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/files/Workbook.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/TdmQuv.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkbookFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using fltest::SheetRows;
using fltest::TestDatabase;
namespace imp = fl::articles;

namespace {

const QString kLapte = QStringLiteral("Lapte UHT Zuzu 3,5% 1L");
const QString kCascaval = QStringLiteral("Cascaval Rucar 400g");
const QString kUnt = QStringLiteral("Unt President 82% 200g");

template <class T>
T* window(const char* name) {
    return fl::FormRegistry::instance<T>(QString::fromLatin1(name));
}

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

// One article's columns as text, "~" for NULL.
QString articleRow(const QString& articol, const QString& columns) {
    QSqlQuery q(TestDatabase::instance().db());
    q.prepare(QStringLiteral("select %1 from articol where articol = :a").arg(columns));
    q.bindValue(QStringLiteral(":a"), articol);
    if (!q.exec() || !q.next()) return QStringLiteral("<no row>");
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i) out << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
    return out.join(QLatin1Char('|'));
}

QString scalarText(const QString& sql) {
    const QVariant v = TestDatabase::instance().scalar(sql);
    return v.isNull() ? QStringLiteral("~") : v.toString();
}

// What an import may change: the articles, the list, and this session's two work tables.
QStringList snapshot() {
    QStringList s;
    s << scalarText("select md5(string_agg(a::text, ',' order by articol)) from articol a");
    s << scalarText("select md5(coalesce(string_agg(c::text, ',' order by cod_cnpm), '')) from cana_medicamente c");
    for (const char* t : {"temp_update_articole_excel", "a_upd_codp"}) {
        QSqlQuery q = fl::runSql(fl::dmQuv->pgConn,
                                 QStringLiteral("select to_regclass('pg_temp.%1') is not null").arg(QLatin1String(t)), {});
        q.next();
        if (!q.value(0).toBool()) {
            s << QStringLiteral("no %1").arg(QLatin1String(t));
            continue;
        }
        QSqlQuery r = fl::runSql(fl::dmQuv->pgConn,
                                 QStringLiteral("select count(*)::text || md5(coalesce(string_agg(t::text, ',' order by t::text), '')) "
                                                "from pg_temp.%1 t").arg(QLatin1String(t)),
                                 {});
        r.next();
        s << r.value(0).toString();
    }
    return s;
}

SheetRows withHeader(const QVariantList& header, const SheetRows& rows) {
    SheetRows all{header};
    all += rows;
    return all;
}

QVariantList canaHeaderRow() {
    QVariantList h;
    for (const QString& n : imp::canaHeader()) h << n;
    return h;
}

QVariantList canaRow(const QString& code, const QVariant& pretRid, const QVariant& pretAm, const QString& name = "MEDICAMENT") {
    return {code, "N02BE01", name, "COMPR.", "500mg", "FIRMA SA", "ROMANIA", "DCI", "Cutie x 20", "OTC",
            4.1, pretRid, pretAm, "activ", "autorizat", "A"};
}

} // namespace

class TstExcelImports : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_messages;
    QList<QUrl> m_opened;
    QString m_nextFile;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString xlsx(const QString& name, const SheetRows& rows, bool constantMemory = false) {
        const QString f = path(name);
        fltest::writeXlsx(f, {{QStringLiteral("Foaie1"), rows}}, constantMemory);
        return f;
    }
    void setRights(bool pricePolicy, bool addArticle) {
        fltest::changeSession([&](fl::Session& s) {
            s.rights.pricePolicy = pricePolicy;
            s.rights.addArticle = addArticle;
        });
    }
    // A list-price import that succeeds, so that the work tables hold rows a failure must keep.
    void loadGoodSheets() {
        window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista")
            ->importFile(xlsx("good-list.xlsx", withHeader({"A", "B", "C", "D", "E", "F"}, {{kLapte, QVariant(), "7"}})));
        window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator")
            ->importFile(xlsx("good-codp.xlsx", withHeader({"articol", "codart", "detaliu_text"}, {{"x", "C1", kLapte}})));
        m_messages.clear();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("FUNDARELISTA_SETTINGS", m_dir.filePath("fundarelista.ini").toLocal8Bit());
        fltest::startSession();
        setRights(true, true);
        fl::setMessageSink([this](const QString& kind, const QString& t) { m_messages << kind + QStringLiteral(": ") + t; });
        fl::setWebPageOpener([this](const QUrl& u) { m_opened << u; });
        fl::setExcelFileChooser([this](QWidget*, const QString&) { return m_nextFile; });
        fl::articles::registerArticleForms();
    }
    void init() {
        m_messages.clear();
        setRights(true, true);
    }

    // ---- list prices ----

    void listPrices_data() {
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<QString>("articol");
        QTest::addColumn<QString>("expected");  // cod_bare|pret_vanz_lei|pret_amanunt|pret_vanz_mon|moneda|data_pret is today|emitent
        QTest::addColumn<QString>("error");     // part of the server's message, empty on success
        QTest::newRow("comma price, empty cells keep their columns")
            << QVariantList{kLapte, QVariant(), "7,25", 8.5} << kLapte << "5941234000013|7.25|8.5|~|Lei|true|QUV" << "";
        QTest::newRow("bar code with zeros, currency price")
            << QVariantList{kUnt, "0594123", 11.0, 12.49, 2.5, "EUR"} << kUnt << "0594123|11|12.49|2.5|EUR|true|QUV" << "";
        QTest::newRow("same lei price keeps the price date")
            << QVariantList{kCascaval, QVariant(), 22.48, 25.0} << kCascaval << "5941234000051|22.48|25|~|Lei|~|QUV" << "";
        QTest::newRow("unknown name") << QVariantList{"Articol inexistent", QVariant(), 1.0} << kLapte << "" << "Articolul \"Articol inexistent\"";
        QTest::newRow("price that is no number") << QVariantList{kCascaval, QVariant(), "12a"} << kCascaval << "" << "\"12a\"";
    }
    void listPrices() {
        QFETCH(QVariantList, row);
        QFETCH(QString, articol);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        TestDatabase::instance().exec(
            QStringLiteral("update articol set data_pret = null, emitent = 'ALTUL', pret_vanz_mon = null where articol in ('%1', '%2', '%3')")
                .arg(QString(kLapte).replace("'", "''"), kCascaval, kUnt));
        auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
        // the header's text does not count, only the order of the columns
        const SheetRows rows = withHeader({"A", "B", "C", "D", "E", "F"}, {{"Faina alba 000 Boromir 1kg", QVariant(), 4.58}, row});
        f->importFile(xlsx("list.xlsx", rows));
        QCOMPARE(m_messages, QStringList{"MESSAGE: Fisierul Excel a fost importat!"});
        QCOMPARE(f->sheet()->rowCount(), 3);
        const QStringList before = snapshot();
        m_messages.clear();
        button(f, "btnActualizare")->click();
        const QString cols = "cod_bare, pret_vanz_lei::text, pret_amanunt::text, pret_vanz_mon::text, moneda, "
                             "(data_pret = current_date)::text, emitent";
        if (error.isEmpty()) {
            QCOMPARE(m_messages, QStringList{"MESSAGE: Articole, pret lista au fost modificate!"});
            QCOMPARE(articleRow(articol, cols), expected);
        } else {
            QCOMPARE(m_messages.size(), 1);
            QVERIFY2(m_messages[0].startsWith("MESSAGE: Nu s-a modificat niciun articol, pret lista\n"), qPrintable(m_messages[0]));
            QVERIFY2(m_messages[0].contains(error), qPrintable(m_messages[0]));
            QCOMPARE(snapshot(), before);
        }
    }

    // Prices under a currency's or a locale's format reach the articles as the sheet shows them,
    // not as times of day.
    void listPricesUnderCurrencyFormats() {
        m_nextFile = path("currency.xlsx");
        lxw_workbook* wb = workbook_new(m_nextFile.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foaie1");
        const auto formatted = [&](const char* code) {
            lxw_format* f = workbook_add_format(wb);
            format_set_num_format(f, code);
            return f;
        };
        const char* header[] = {"articol", "cod_bare", "pret fara tva", "pret cu tva", "pret valuta", "moneda"};
        for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, 0, c, header[c], nullptr);
        worksheet_write_string(ws, 1, 0, kUnt.toUtf8().constData(), nullptr);
        worksheet_write_number(ws, 1, 2, 12.5, formatted("#,##0.00 [$CHF]"));
        worksheet_write_number(ws, 1, 3, 14.88, formatted("[$HUF] #,##0.00"));
        worksheet_write_number(ws, 1, 4, 2.5, formatted("[$USD] #,##0.00"));
        worksheet_write_string(ws, 1, 5, "USD", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
        f->show();
        QTest::mouseClick(button(f, "btnImport"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{"MESSAGE: Fisierul Excel a fost importat!"});
        QCOMPARE(f->sheet()->row(1), (QStringList{kUnt, QString(), "12.5", "14.88", "2.5", "USD"}));
        if (const QString dir = qEnvironmentVariable("FL_RENDER_DIR"); !dir.isEmpty())
            f->grab().save(QDir(dir).filePath(QStringLiteral("ListPricesCurrencyFormats.png")));
        m_messages.clear();
        QTest::mouseClick(button(f, "btnActualizare"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{"MESSAGE: Articole, pret lista au fost modificate!"});
        QCOMPARE(articleRow(kUnt, "pret_vanz_lei::text, pret_amanunt::text, pret_vanz_mon::text, moneda"), "12.5|14.88|2.5|USD");
    }

    // A sheet with only its header loads no row; applying it changes nothing.
    void listPriceHeaderOnly() {
        auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
        f->importFile(xlsx("header.xlsx", {{"articol", "cod_bare"}}));
        QCOMPARE(scalarText("select 1"), QStringLiteral("1"));
        QSqlQuery q = fl::runSql(fl::dmQuv->pgConn, "select count(*) from temp_update_articole_excel", {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        const QStringList before = snapshot();
        button(f, "btnActualizare")->click();
        QCOMPARE(m_messages.last(), QStringLiteral("MESSAGE: Articole, pret lista au fost modificate!"));
        QCOMPARE(snapshot(), before);
    }

    // Empty cells arrive as NULL, texts as written, numbers as Excel shows them.
    void listPriceCells() {
        imp::importListPrices(fl::dmQuv->pgConn,
                              xlsx("cells.xlsx", withHeader({"a", "b", "c", "d", "e", "f", "g"},
                                                            {{"  x  ", "0012", 0.1 + 0.2, QVariant(), "", 1.5e20, "dincolo"}}),
                                   true));
        QSqlQuery q = fl::runSql(fl::dmQuv->pgConn,
                                 "select articol, cod_bare, pret_vanz_fara_tva_lei, pret_vanz_cu_tva_lei is null, "
                                 "pret_vanz_fara_tva_mon is null, moneda from temp_update_articole_excel",
                                 {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("  x  "));
        QCOMPARE(q.value(1).toString(), QStringLiteral("0012"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("0.3"));
        QVERIFY(q.value(3).toBool());
        QVERIFY(q.value(4).toBool());
        QCOMPARE(q.value(5).toString(), QStringLiteral("150000000000000000000"));

        // what COPY's text format escapes arrives as written; cells right of the header are left out
        const QString odd = "  a\tb\\c\r\nd  ";
        imp::importListPrices(fl::dmQuv->pgConn, xlsx("odd.xlsx", withHeader({"a", "b"}, {{odd, "x", "dincolo", 5.0}})));
        QSqlQuery r = fl::runSql(fl::dmQuv->pgConn,
                                 "select articol, cod_bare, pret_vanz_fara_tva_lei is null, moneda is null from temp_update_articole_excel", {});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), odd);
        QCOMPARE(r.value(1).toString(), QStringLiteral("x"));
        QVERIFY(r.value(2).toBool());
        QVERIFY(r.value(3).toBool());
    }

    void applyNeedsImportAndRights() {
        auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
        m_nextFile.clear();
        button(f, "btnImport")->click();  // cancelled: the earlier import no longer counts
        QCOMPARE(m_messages, QStringList{"ERROR: Nu s-a ales niciun fisier..."});
        m_messages.clear();
        button(f, "btnActualizare")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Importati mai intai un fisier Excel."});
        f->importFile(xlsx("r.xlsx", withHeader({"a"}, {{kLapte}})));
        setRights(false, true);
        m_messages.clear();
        const QStringList before = snapshot();
        button(f, "btnActualizare")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Nu aveti drepturi pe politica de pret!"});
        QCOMPARE(snapshot(), before);

        auto* p = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
        m_messages.clear();
        button(p, "btnImport")->click();
        QCOMPARE(m_messages, QStringList{"ERROR: Nu s-a ales nici un fisier..."});
        m_messages.clear();
        button(p, "btnUpdate")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Importati mai intai un fisier Excel."});
        p->importFile(xlsx("c.xlsx", withHeader({"articol", "codart", "detaliu_text"}, {{"x", "NOU1", kLapte}})));
        setRights(true, false);
        m_messages.clear();
        button(p, "btnUpdate")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Nu aveti drepturi de modificare a articolelor!"});
        QCOMPARE(snapshot().first(), before.first());
        QVERIFY(articleRow(kLapte, "coalesce(cod_la_producator, '')") != QStringLiteral("NOU1"));
    }

    // Two operators import at once: each session applies its own rows.
    void twoSessionsApplyTheirOwnRows() {
        fl::Connection other(QStringLiteral("other"));
        other.setParams(TestDatabase::instance().params());
        imp::importListPrices(fl::dmQuv->pgConn, xlsx("mine.xlsx", withHeader({"a", "b", "c"}, {{kLapte, QVariant(), 6.11}})));
        imp::importListPrices(other, xlsx("theirs.xlsx", withHeader({"a", "b", "c"}, {{kCascaval, QVariant(), 21.11}})));
        imp::applyListPrices(other, QStringLiteral("ALTUL"));
        imp::applyListPrices(fl::dmQuv->pgConn, QStringLiteral("QUV"));
        QCOMPARE(articleRow(kLapte, "pret_vanz_lei::text, emitent"), QStringLiteral("6.11|QUV"));
        QCOMPARE(articleRow(kCascaval, "pret_vanz_lei::text, emitent"), QStringLiteral("21.11|ALTUL"));
        QSqlQuery q = fl::runSql(other, "select articol from temp_update_articole_excel", {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), kCascaval);
        QVERIFY(!q.next());
        other.close();
    }

    // ---- producer codes ----

    void producerColumnNames_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("hyphen and brackets") << "cod-art (nou)" << "codart_nou";
        QTest::newRow("percent in brackets") << "pret (%)" << "pret_";
        QTest::newRow("comma and blank") << "Detaliu text,2" << "detaliu_text_2";
        QTest::newRow("Romanian capitals") << "ȘTOC ŢARĂ" << "ștoc_ţară";
    }
    void producerColumnNames() {
        QFETCH(QString, header);
        QFETCH(QString, name);
        QCOMPARE(imp::producerColumnName(header), name);
    }

    void producerCodes() {
        TestDatabase::instance().exec(QStringLiteral("update articol set cod_la_producator = null"));
        auto* f = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
        f->importFile(xlsx("codp.xlsx", withHeader({"Articol", "Cod-Art", "Detaliu Text", "Pret (%)"},
                                                   {{"a", "P-100", kLapte, 5.0},
                                                    {"-", "P-200", kCascaval},
                                                    {"c", "P-300", kUnt},
                                                    {"d", QVariant(), "Malai extra Titan 1kg"},
                                                    {"e", "P-999", "Articol inexistent"}})));
        QCOMPARE(f->sheet()->row(0), (QStringList{"articol", "codart", "detaliu_text", "pret_"}));
        QCOMPARE(m_messages, QStringList{"MESSAGE: Fisierul Excel a fost importat!"});
        m_messages.clear();
        button(f, "btnUpdate")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Datele au fost updatate!\nArticole modificate: 2"});
        QCOMPARE(articleRow(kLapte, "cod_la_producator"), QStringLiteral("P-100"));
        QCOMPARE(articleRow(kCascaval, "cod_la_producator"), QStringLiteral("~"));
        QCOMPARE(articleRow(kUnt, "cod_la_producator"), QStringLiteral("P-300"));
        m_messages.clear();
        button(f, "btnUpdate")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Datele au fost updatate!\nArticole modificate: 0"});

        // a code longer than the column names its article, and nothing is written
        f->importFile(xlsx("long.xlsx", withHeader({"articol", "codart", "detaliu_text"},
                                                   {{"a", "SCURT", kUnt}, {"b", QString(26, 'X'), kLapte}})));
        m_messages.clear();
        const QStringList before = snapshot();
        button(f, "btnUpdate")->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("ERROR: ") && m_messages[0].contains(kLapte) && m_messages[0].contains("25"),
                 qPrintable(m_messages[0]));
        QCOMPARE(snapshot(), before);

        // a sheet without the three columns: the server's error, and no "updatate"
        f->importFile(xlsx("other.xlsx", withHeader({"cod"}, {{"1"}})));
        m_messages.clear();
        button(f, "btnUpdate")->click();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("ERROR: ") && m_messages[0].contains("detaliu_text"), qPrintable(m_messages[0]));
    }

    // A .xls another program wrote: the sheet it opens on is read, and a code in a "0000" format
    // keeps its zeros.
    void producerCodesFromXls() {
        TestDatabase::instance().exec(QStringLiteral("update articol set cod_la_producator = null"));
        m_nextFile = path("coduri.xls");
        fltest::writeXls(m_nextFile,
                         {{"Instructiuni", {{"articol", "codart", "detaliu_text"}, {"x", "GRESIT", kUnt}}},
                          {"Coduri", withHeader({"articol", "codart", "detaliu_text"},
                                                {{"a", fltest::formatted(12, "0000"), kLapte}, {"b", "P-7", kCascaval}})}},
                         1);
        auto* f = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
        button(f, "btnImport")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Fisierul Excel a fost importat!"});
        m_messages.clear();
        button(f, "btnUpdate")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Datele au fost updatate!\nArticole modificate: 2"});
        QCOMPARE(articleRow(kLapte, "cod_la_producator"), QStringLiteral("0012"));
        QCOMPARE(articleRow(kCascaval, "cod_la_producator"), QStringLiteral("P-7"));
        QCOMPARE(articleRow(kUnt, "cod_la_producator"), QStringLiteral("~"));
    }

    // The sheet shows as it loads: the selection moves to every 1,000th row, then to the last.
    void sheetShownWhileLoading() {
        auto* f = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
        SheetRows rows{{"articol", "codart", "detaliu_text"}};
        for (int i = 1; i <= 2500; ++i) rows << QVariantList{"-", QStringLiteral("P%1").arg(i), QStringLiteral("A%1").arg(i)};
        QList<int> visited;
        auto c = connect(f->sheetView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                         [&](const QModelIndex& i) { visited << i.row(); });
        f->importFile(xlsx("many.xlsx", rows, true));
        disconnect(c);
        QCOMPARE(visited, (QList<int>{0, 1000, 2000, 2500}));
        QCOMPARE(f->sheet()->rowCount(), 2501);
        QCOMPARE(f->sheet()->row(2500), (QStringList{"-", "P2500", "A2500"}));
    }

    // A header written as SQL is only a column name.
    void headerCraftedAsSql() {
        const QString crafted = "x text); drop table articol; --";
        imp::importProducerCodes(fl::dmQuv->pgConn, xlsx("sql.xlsx", withHeader({"articol", crafted}, {{"a", "b"}})));
        QSqlQuery q = fl::runSql(fl::dmQuv->pgConn,
                                 "select attname::text from pg_attribute where attrelid = 'pg_temp.a_upd_codp'::regclass "
                                 "and attnum > 0 order by attnum",
                                 {});
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        QCOMPARE(names, (QStringList{"articol", "x_text;_drop_table_articol;_"}));
        QVERIFY(scalarText("select count(*) from articol").toInt() > 0);
    }

    // ---- refused files and headers: the message, and the database as it was ----

    void wrongShapes_data() {
        QTest::addColumn<QString>("form");  // list, codp, cana
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("emptyList");  // cana: start from an empty list
        auto write = [this](const QString& name, const QByteArray& bytes) {
            QFile f(path(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return path(name);
        };
        const QString text = write("text.xlsx", "articol;pret\n");
        const QString zip = write("corrupt.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(300, 'z'));
        const QString locked = qEnvironmentVariable("FL_SOURCE_DIR") + "/tests/platform/data/fixtures/password.xlsx";
        // a sound .xls whose margin record claims 83 bytes instead of 8
        const QString damagedXls = path("margin.xls");
        fltest::writeXls(damagedXls, {{"Foaie1", {{"articol", "pret"}, {kLapte, 7.5}}}});
        QFile xls(damagedXls);
        xls.open(QIODevice::ReadWrite);
        QByteArray bytes = xls.readAll();
        const qsizetype margin = bytes.indexOf(QByteArray("\x26\x00\x08\x00", 4));
        QVERIFY(margin > 0);
        bytes[margin + 2] = 83;
        xls.seek(0);
        xls.write(bytes);
        xls.close();
        for (const char* form : {"list", "codp"}) {
            QTest::addRow("%s: not a workbook", form) << form << text << fl::WorkbookError::unreadableMessage(text) << false;
            QTest::addRow("%s: corrupt zip", form) << form << zip << fl::WorkbookError::unreadableMessage(zip) << false;
            QTest::addRow("%s: encrypted", form) << form << locked << fl::WorkbookError::encryptedMessage(locked) << false;
            QTest::addRow("%s: damaged xls", form) << form << damagedXls << fl::WorkbookError::unreadableMessage(damagedXls) << false;
        }
        // a text cell holding NUL (.xls strings carry their length): refused whole, never stored cut
        const QString nulXls = path("nul.xls");
        fltest::writeXls(nulXls, {{"Foaie1", {{"articol", "cod_bare"}, {kLapte, "590"}, {QString::fromUtf16(u"Ca\0s", 4), "591"}}}});
        QTest::newRow("list: NUL in a cell") << "list" << nulXls
                                             << "Randul 3 contine caracterul NUL in coloana articol: nu s-a preluat nimic." << false;
        QTest::newRow("codp: empty header cell")
            << "codp" << xlsx("h1.xlsx", {{"articol", QVariant(), "codart"}, {"a", "b", "c"}})
            << "Coloana B din capul de tabel nu are un nume de coloana." << false;
        QTest::newRow("codp: header of signs only")
            << "codp" << xlsx("h2.xlsx", {{"(%)", "codart"}}) << "Coloana A din capul de tabel nu are un nume de coloana." << false;
        QTest::newRow("codp: repeated header")
            << "codp" << xlsx("h3.xlsx", {{"cod art", "x", "cod,art"}}) << "Coloana C din capul de tabel se repeta: \"cod_art\"." << false;
        QTest::newRow("codp: header too long")
            << "codp" << xlsx("h4.xlsx", {{"articol", QString(64, 'a')}})
            << QString("Numele coloanei B din capul de tabel este prea lung (cel mult 63 de octeti): \"%1\".").arg(QString(64, 'a')) << false;
        QTest::newRow("cana: Cod_cnpm") << "cana" << [&] {
            QVariantList h = canaHeaderRow();
            h[0] = "Cod_cnpm";
            return xlsx("cana1.xlsx", withHeader(h, {canaRow("W1", 1.0, 2.0)}));
        }() << imp::canaColumnsChangedMessage() << true;
        QTest::newRow("cana: 15 columns") << "cana" << xlsx("cana2.xlsx", {canaHeaderRow().mid(0, 15), canaRow("W1", 1.0, 2.0)})
                                          << imp::canaColumnsChangedMessage() << true;
        QTest::newRow("cana: 17 columns") << "cana" << xlsx("cana3.xlsx", {canaHeaderRow() << "extra", canaRow("W1", 1.0, 2.0)})
                                          << imp::canaColumnsChangedMessage() << true;
        SheetRows many{canaHeaderRow()};
        for (int i = 2; i <= 20000; ++i) many << canaRow(QStringLiteral("W%1").arg(i), 1.5, i == 15000 ? QVariant("1,2,3") : QVariant(2.5));
        QTest::newRow("cana: bad price at row 15,000")
            << "cana" << xlsx("cana4.xlsx", many, true)
            << "Pretul \"1,2,3\" din coloana pret_am de pe randul 15000 nu este un numar." << true;
        QTest::newRow("cana: repeated code")
            << "cana" << xlsx("cana5.xlsx", withHeader(canaHeaderRow(), {canaRow("W1", 1.0, 2.0), canaRow("W2", 1.0, 2.0), canaRow("W1", 3.0, 4.0)}))
            << "Codul cod_cnpm \"W1\" de pe randul 4 apare de mai multe ori in foaia Excel." << true;
        QTest::newRow("cana: not a workbook") << "cana" << text << fl::WorkbookError::unreadableMessage(text) << true;
    }
    void wrongShapes() {
        QFETCH(QString, form);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(bool, emptyList);
        loadGoodSheets();
        if (emptyList) TestDatabase::instance().exec("delete from cana_medicamente");
        const QStringList before = snapshot();
        m_nextFile = file;
        if (form == "list") {
            auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
            button(f, "btnImport")->click();
            QVERIFY(!f->imported());
            QCOMPARE(f->sheet()->rowCount(), 0);
            QCOMPARE(m_messages, QStringList{"ERROR: " + message});
        } else if (form == "codp") {
            auto* f = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
            button(f, "btnImport")->click();
            QVERIFY(!f->imported());
            QCOMPARE(m_messages, QStringList{"ERROR: " + message});
        } else {
            auto* f = window<imp::TfrmActualizareCana>("frmActualizareCana");
            f->show();
            button(f, "btnAlegeFisier")->click();
            if (f->sheetList()->count() > 0) {
                QCOMPARE(f->sheetList()->itemText(0), QStringLiteral("Foaie1"));
                f->importSheet(f->sheetList()->itemText(0));
                QCOMPARE(m_messages, (QStringList{"MESSAGE: Nu se pot citi datele din sheet-ul EXCEL selectat !",
                                                  "MESSAGE: Nu se poate deschide sheet-ul EXCEL selectat !", "ERROR: " + message}));
            } else {
                QCOMPARE(m_messages, QStringList{"ERROR: " + message});
            }
            QVERIFY(!f->efectuatImport());
            QCOMPARE(f->dsCana.rowCount(), 0);
            f->close();
        }
        QCOMPARE(snapshot(), before);
    }

    // ---- medicines price list ----

    // A price as text: blanks, a sign and "," or "." taken, anything else refused naming its row.
    void canaPrices_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("loaded");  // pret_rid as stored, empty when refused
        QTest::newRow("comma") << "7,25" << "7.25";
        QTest::newRow("blanks around") << " \t8.5 " << "8.5";
        QTest::newRow("no whole part") << ".5" << "0.5";
        QTest::newRow("no fraction") << "5." << "5";
        QTest::newRow("signs") << "-3" << "-3";
        QTest::newRow("plus and comma") << "+2,0" << "2.0";
        QTest::newRow("blank inside") << "1 2" << "";
        QTest::newRow("separator only") << "." << "";
        QTest::newRow("two separators") << "1.000,5" << "";
        QTest::newRow("exponent") << "1e3" << "";
        QTest::newRow("no-break space") << QString("12") + QChar(0xA0) << "";
    }
    void canaPrices() {
        QFETCH(QString, price);
        QFETCH(QString, loaded);
        auto& db = TestDatabase::instance();
        db.exec("delete from cana_medicamente");
        const QString file = xlsx("price.xlsx", withHeader(canaHeaderRow(), {canaRow("W1", price, 2.0)}));
        try {
            QCOMPARE(imp::importCana(fl::dmQuv->pgConn, file, "Foaie1"), qint64(1));
            QCOMPARE(scalarText("select pret_rid::text from cana_medicamente where cod_cnpm = 'W1'"), loaded);
        } catch (const fl::InputError& e) {
            QVERIFY2(loaded.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(), QString("Pretul \"%1\" din coloana pret_rid de pe randul 2 nu este un numar.").arg(price));
            QCOMPARE(scalarText("select count(*) from cana_medicamente"), QStringLiteral("0"));
        }
        db.exec("delete from cana_medicamente");
    }

    void canaRepricing() {
        auto& db = TestDatabase::instance();
        // the demo list, a listed code without its retail price, and an article the list does not know
        db.exec("delete from cana_medicamente;"
                "insert into cana_medicamente (cod_cnpm, den_produs, pret_rid, pret_am) values "
                "('W12345001', 'PARACETAMOL 500 mg', 5.95, 7.35), ('W12345002', 'IBUPROFEN 400 mg', 11.52, 13.98), "
                "('W12345003', 'AMOXICILINA 500 mg', 14.63, 17.41), ('W12345004', 'RAMIPRIL 5 mg', 9.87, 12.02);"
                "insert into cana_medicamente (cod_cnpm, den_produs, pret_rid, pret_am) values ('W12345009', 'FARA PRET', 3.1, null);"
                "update articol set cod_cnpm = 'W12345009' where articol = 'Cascaval Rucar 400g'");
        const QString lapteBefore = articleRow(kLapte, "pret_vanz_lei::text, pret_amanunt::text, data_pret");
        const QString cascavalBefore = articleRow(kCascaval, "pret_vanz_lei::text, pret_amanunt::text, detaliu_articol");
        auto* f = window<imp::TfrmActualizareCana>("frmActualizareCana");
        f->show();
        QVERIFY(f->efectuatImport());  // a filled list reprices at once
        QCOMPARE(f->dsCana.rowCount(), 5);
        fltest::renderWindow(f);
        button(f, "btnActualizarePreturi")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: S-au actualizat preturile articolelor."});
        const QString cols = "detaliu_articol, pret_ridicata::text, pret_vanz_lei::text, pret_amanunt::text, (data_pret = current_date)::text";
        QCOMPARE(articleRow("Paracetamol 500mg cpr. x 20", cols), QStringLiteral("PAM7.35|5.95|5.95|7.35|true"));
        QCOMPARE(articleRow("Amoxicilina 500mg cps. x 16", cols), QStringLiteral("PAM17.41|14.63|14.63|17.41|true"));
        QCOMPARE(articleRow(kLapte, "pret_vanz_lei::text, pret_amanunt::text, data_pret"), lapteBefore);
        QCOMPARE(articleRow(kCascaval, "pret_vanz_lei::text, pret_amanunt::text, detaliu_articol"), cascavalBefore);
        QCOMPARE(scalarText("select pret_vanz_lei::text from articol_copie_cana where articol = 'Paracetamol 500mg cpr. x 20'"),
                 QStringLiteral("6.10"));

        // twice: the copy holds the first repricing's result
        db.exec("update cana_medicamente set pret_rid = 6.00, pret_am = 7.50 where cod_cnpm = 'W12345001'");
        button(f, "btnActualizarePreturi")->click();
        QCOMPARE(scalarText("select pret_vanz_lei::text from articol_copie_cana where articol = 'Paracetamol 500mg cpr. x 20'"),
                 QStringLiteral("5.95"));
        QCOMPARE(articleRow("Paracetamol 500mg cpr. x 20", "detaliu_articol, pret_vanz_lei::text"), QStringLiteral("PAM7.50|6.00"));

        // the rights
        setRights(false, true);
        m_messages.clear();
        button(f, "btnActualizarePreturi")->click();
        button(f, "btnStergere")->click();
        button(f, "btnAlegeFisier")->click();
        QCOMPARE(m_messages, QStringList(3, "MESSAGE: Nu aveti drepturi pe politica de pret!"));
        QCOMPARE(scalarText("select count(*) from cana_medicamente"), QStringLiteral("5"));
        f->close();
    }

    // "Stergere" empties the list and re-reads it; a new workbook then loads and reprices.
    void canaDeleteThenImport() {
        auto* f = window<imp::TfrmActualizareCana>("frmActualizareCana");
        f->show();
        m_nextFile = xlsx("again.xlsx", {});
        button(f, "btnAlegeFisier")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Stergeti datele din tabela, pentru a efectua importul"});
        button(f, "btnStergere")->click();
        QCOMPARE(f->dsCana.rowCount(), 0);
        QVERIFY(!f->efectuatImport());
        m_messages.clear();
        button(f, "btnActualizarePreturi")->click();
        QCOMPARE(m_messages, QStringList{"MESSAGE: Efectuati importul pentru a actualiza preturile."});

        m_nextFile = path("lista.xlsx");
        fltest::writeXlsx(m_nextFile, {{"Instructiuni", {{"Lista CANAMED"}}},
                                       {"CANAMED", withHeader(canaHeaderRow(), {canaRow("W12345001", 6.5, "8,1", "PARACETAMOL"),
                                                                                canaRow("W12345077", QVariant(), QVariant())})}});
        m_messages.clear();
        button(f, "btnAlegeFisier")->click();
        QCOMPARE(m_messages, QStringList{});
        QCOMPARE(f->sheetList()->count(), 2);
        QCOMPARE(f->sheetList()->itemText(1), QStringLiteral("CANAMED"));
        f->importSheet(QStringLiteral("CANAMED"));
        QCOMPARE(m_messages, QStringList{"MESSAGE: S-a efectuat importul"});
        QVERIFY(f->efectuatImport());
        QCOMPARE(f->dsCana.rowCount(), 2);
        QCOMPARE(scalarText("select den_produs || '|' || pret_rid || '|' || pret_am || '|' || firma || '|' || tara || '|' || ambalaj "
                            "from cana_medicamente where cod_cnpm = 'W12345001'"),
                 QStringLiteral("PARACETAMOL|6.5|8.1|FIRMA SA|ROMANIA|Cutie x 20"));
        QCOMPARE(scalarText("select (pret_rid is null and pret_am is null)::text from cana_medicamente where cod_cnpm = 'W12345077'"),
                 QStringLiteral("true"));
        m_messages.clear();
        button(f, "btnActualizarePreturi")->click();
        QCOMPARE(articleRow("Paracetamol 500mg cpr. x 20", "detaliu_articol, pret_vanz_lei::text"), QStringLiteral("PAM8.1|6.5"));
        fltest::renderWindow(f);
        f->close();
    }

    // ---- links, and the windows as they look ----

    void links() {
        m_opened.clear();
        auto* f = window<imp::TfrmActualizareArticolePretLista>("frmActualizareArticolePretLista");
        f->show();
        QTest::mouseClick(f->findChild<QLabel*>("lblHelp"), Qt::LeftButton);
        QTest::mouseClick(f->findChild<QLabel*>("lblModelFisier"), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened[0].toEncoded(), QByteArray("https://www.fundarelista.ro/help_quv/frmActualizareArticolePretLista.htm"));
        QCOMPARE(m_opened[1].toEncoded(), QByteArray("https://www.fundarelista.ro/help_quv/Model%20Update%20ArticolePret%20Excel.xlsx"));
        fltest::renderWindow(f);
        f->close();

        QSettings s(qEnvironmentVariable("FUNDARELISTA_SETTINGS"), QSettings::IniFormat);
        s.setValue("links/canamed", "https://example.ro/canamed/lista");
        s.sync();
        m_opened.clear();
        auto* c = window<imp::TfrmActualizareCana>("frmActualizareCana");
        c->show();
        QCOMPARE(c->linkField()->toolTip(), QStringLiteral("Ministerul Sanatatii - CANA"));
        QVERIFY(c->linkField()->isReadOnly());
        QTest::mouseClick(c->linkField(), Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://example.ro/canamed/lista")});
        c->close();
        s.remove("links/canamed");

        auto* p = window<imp::TfrmImportExcelCodLaProducator>("frmImportExcelCodLaProducator");
        p->show();
        p->importFile(xlsx("view.xlsx", withHeader({"Articol", "Cod-Art", "Detaliu Text"}, {{"a", "P-1", kLapte}, {"-", "P-2", kUnt}})));
        fltest::renderWindow(p);
        p->close();
    }
};

QTEST_MAIN(TstExcelImports)
#include "tst_excel_imports.moc"
