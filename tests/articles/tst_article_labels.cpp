// The article's bar-code and label prints against the real template table and a fake report
// service: which report runs for none, one or several templates, the chooser and its cancel,
// the copies prompt, and the web label's envelope.
#include "tests/support/fakes/FakeReportService.h"

#include "session/TdmQuv.h"
#include "articles/labels/ArticleLabelPrinting.h"
#include "articles/labels/Barcode.h"
#include "common/TfrmAlegeTipizat.h"
#include "platform/data/files/PrivateFiles.h"
#include "services/ReportPrinter.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Parses a Latin-1 decimal literal and takes the parsed value directly, so callers pass only
// literals known to parse, such as "100" or "119".
fl::Decimal dec(const char* s) { return *fl::Decimal::parse(QString::fromLatin1(s)); }

// Answers the prompts as a test tells it and records what was asked.
class ScriptedPrompts : public fl::articles::LabelPrintPrompts {
public:
    // The copies typed by the operator; nullopt stands for a cancelled prompt, which the local
    // prints treat as nothing to print.
    std::optional<QString> answer = QStringLiteral("1");
    std::optional<int> chooseRow;  // nullopt: the chooser is closed without Ok
    // One entry per prompt, caption, prompt and default joined by '|', for example "Listare Cod
    // Bare|Numar Exemplare ?|1".
    QStringList asked;
    int chooserShown = 0;
    // Points at the chooser's dataset once initTestCase has run; chooseTemplate writes through it,
    // so it must be set before any print that shows the chooser.
    fl::Dataset* templates = nullptr;

    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& defaultText) override {
        asked << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + defaultText;
        return answer;
    }
    // Counts each showing, returns false for a closed chooser, and otherwise moves the dataset's
    // current row, which is where the printing reads the chosen report from.
    bool chooseTemplate() override {
        ++chooserShown;
        if (!chooseRow) return false;
        templates->setCurrentRow(*chooseRow);
        return true;
    }
};

} // namespace

// Each test shares one chooser instance, one temporary folder and one fake report service; init()
// rebuilds the printer and resets the prompts and template rows before every test.
class TestArticleLabels : public QObject {
    Q_OBJECT
    fltest::FakeReportService m_fake;
    // Holds the settings file path and the "pdf" folder the printer writes into.
    QTemporaryDir m_dir;
    std::unique_ptr<fl::ReportPrinter> m_printer;
    ScriptedPrompts m_prompts;
    // Filled by both the printer's shell and the printing's shell.
    QList<QPair<QString, QString>> m_opened;  // verb, file
    fl::TfrmAlegeTipizat* m_chooser = nullptr;

    // Builds a fresh printer object on each call, over the chooser's dataset, the scripted prompts
    // and the printer made in init(); its shell only records the verb and file, so a test can
    // check what would have been opened.
    std::unique_ptr<fl::articles::ArticleLabelPrinting> printing() {
        auto p = std::make_unique<fl::articles::ArticleLabelPrinting>(m_chooser->dsTipizat, m_prompts, *m_printer);
        p->setShell([this](const QString& verb, const QString& file, const fl::ShellOptions&) {
            m_opened.append({verb, file});
            return fl::kShellSuccess;
        });
        return p;
    }
    // Price 100 and 19 give the 119 checked as pret_cu_tva; the apostrophe in the name exercises
    // quoting on the web path.
    static fl::articles::LabelArticle coffee() {
        return {QStringLiteral("Cafea d'Oro"), QStringLiteral("5941234567899"), dec("100"), dec("19"), QStringLiteral("BUC")};
    }
    // Replaces every COD_B template with one row per report, named T0, T1 and so on, so sorting by
    // name keeps list order and chooser row i is reports[i].
    void setCodB(const QStringList& reports) {
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("delete from raport_tipizate where tipizat = 'COD_B'"));
        for (int i = 0; i < reports.size(); ++i)
            db.exec(QStringLiteral("insert into raport_tipizate (raport, den_raport, tipizat) values ('%1', 'T%2', 'COD_B')").arg(reports[i]).arg(i));
    }

private slots:
    // The settings variable points at a file that does not exist in the new temporary folder, and
    // it is set before the session starts.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("FUNDARELISTA_SETTINGS", QFile::encodeName(m_dir.filePath(QStringLiteral("none.ini"))));
        fltest::startSession();
        m_chooser = fl::TfrmAlegeTipizat::frmAlegeTipizat();
        QVERIFY(m_chooser);
        // A second call must return the same chooser, since the prompts keep a pointer into its
        // dataset.
        QCOMPARE(fl::TfrmAlegeTipizat::frmAlegeTipizat(), m_chooser);  // one instance
        m_prompts.templates = &m_chooser->dsTipizat;
    }
    // The fake answers every report request with a small PDF, and the printer reaches it over
    // plain http at the fake's host.
    void init() {
        m_fake.clear();
        m_fake.answerPdf("%PDF-1.4 label");
        fl::ReportAccess access = fl::dmQuv->session().reportAccess();
        access.protocol = QStringLiteral("http");
        access.host = m_fake.host();
        m_printer = std::make_unique<fl::ReportPrinter>(access);
        m_printer->setPdfFolder(m_dir.filePath(QStringLiteral("pdf")));
        m_printer->setShell([this](const QString& verb, const QString& file, const fl::ShellOptions&) {
            m_opened.append({verb, file});
            return fl::kShellSuccess;
        });
        m_opened.clear();
        m_prompts.answer = QStringLiteral("1");
        m_prompts.chooseRow.reset();
        m_prompts.asked.clear();
        m_prompts.chooserShown = 0;
        // Removes the template types any test inserts, so rows left by an earlier test cannot
        // change counts or choices.
        fltest::TestDatabase::instance().exec(QStringLiteral("delete from raport_tipizate where tipizat in ('COD_B', 'EtichetaArt', 'X')"));
    }

    // The chooser's query: active templates of one type and currency flag, by name.
    void templateQuery() {
        // Of the four rows only A and B are type X, not currency and not discontinued; sorted by
        // name, Alfa comes first.
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("insert into raport_tipizate (raport, den_raport, tipizat, da_nu_valuta, discontinued) values "
                               "('B', 'Beta', 'X', false, false), ('A', 'Alfa', 'X', false, false), "
                               "('V', 'Valuta', 'X', true, false), ('I', 'Inactiv', 'X', false, true)"));
        m_chooser->selectTemplates(QStringLiteral("X"), false);
        fl::Dataset& ds = m_chooser->dsTipizat;
        QCOMPARE(ds.rowCount(), 2);
        QCOMPARE(ds.text(QStringLiteral("den_raport")), QStringLiteral("Alfa"));
        ds.setCurrentRow(1);
        QCOMPARE(ds.text(QStringLiteral("raport")), QStringLiteral("B"));
        // With the currency flag set only V matches.
        m_chooser->selectTemplates(QStringLiteral("X"), true);
        QCOMPARE(ds.rowCount(), 1);
        QCOMPARE(ds.text(QStringLiteral("raport")), QStringLiteral("V"));

        // the operator renames a template in the chooser's grid: stored once posted
        m_chooser->selectTemplates(QStringLiteral("X"), false);
        QAbstractItemModel* model = m_chooser->grid()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DenumireRaport"));
        // Column 0 is den_raport; the edit is expected in the database straight after setData,
        // without a separate save.
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Alfa nou"), Qt::EditRole));
        QCOMPARE(db.scalar(QStringLiteral("select den_raport from raport_tipizate where raport = 'A' and tipizat = 'X'")).toString(),
                 QStringLiteral("Alfa nou"));
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));  // raport is read-only
    }

    // Ok closes the modal chooser with OK on the row the operator went to; closing the window
    // abandons.
    void chooserDialog() {
        fltest::TestDatabase::instance().exec(QStringLiteral("insert into raport_tipizate (raport, den_raport, tipizat) values ('A', 'Alfa', 'X'), ('B', 'Beta', 'X')"));
        m_chooser->selectTemplates(QStringLiteral("X"), false);
        // showModal blocks, so the zero-delay timer runs inside its event loop: it moves the grid
        // to row 1 (Beta) and presses Ok.
        QTimer::singleShot(0, this, [this] {
            m_chooser->grid()->setCurrentIndex(m_chooser->grid()->model()->index(1, 0));
            m_chooser->okButton()->click();
        });
        QCOMPARE(m_chooser->showModal(), int(fl::ModalResult::Ok));
        QCOMPARE(m_chooser->dsTipizat.text(QStringLiteral("raport")), QStringLiteral("B"));
        // Closing the window without Ok must give a result other than Ok.
        QTimer::singleShot(0, this, [this] { m_chooser->close(); });
        QVERIFY(m_chooser->showModal() != int(fl::ModalResult::Ok));
    }

    // chooseRow matters only in rows where several templates make the chooser appear.
    void localBarCode_data() {
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QString>("answer");       // "<cancel>" cancels the prompt
        QTest::addColumn<int>("chooseRow");        // -1 closes the chooser without Ok
        QTest::addColumn<QString>("report");       // empty: nothing printed
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("chooserShown");
        QTest::newRow("no template: Cod_Bare") << QStringList{} << "3" << -1 << "Cod_Bare" << 3 << false;
        QTest::newRow("one template: Cod_Bare") << QStringList{"Cod_Bare"} << "1" << -1 << "Cod_Bare" << 1 << false;
        QTest::newRow("one template: another report") << QStringList{"Cod_Bare_A4"} << "2" << -1 << "Cod_Bare_A4" << 2 << false;
        // Row 1 is Cod_Bare_A4 because its name T1 sorts after T0.
        QTest::newRow("several: the operator's choice") << QStringList{"Cod_Bare", "Cod_Bare_A4"} << "1" << 1 << "Cod_Bare_A4" << 1 << true;
        QTest::newRow("several: chooser cancelled") << QStringList{"Cod_Bare", "Cod_Bare_A4"} << "1" << -1 << "" << 0 << true;
        QTest::newRow("copies prompt cancelled") << QStringList{} << "<cancel>" << -1 << "" << 0 << false;
        // Zero copies still picks a report and returns a result, but with no rows, no PDF and
        // nothing opened.
        QTest::newRow("no copies") << QStringList{} << "0" << -1 << "Cod_Bare" << 0 << false;
    }
    void localBarCode() {
        QFETCH(QStringList, templates);
        QFETCH(QString, answer);
        QFETCH(int, chooseRow);
        QFETCH(QString, report);
        QFETCH(int, rows);
        QFETCH(bool, chooserShown);
        setCodB(templates);
        // "<cancel>" becomes nullopt, the scripted form of a cancelled prompt.
        if (answer == QLatin1String("<cancel>")) m_prompts.answer.reset();
        else m_prompts.answer = answer;
        if (chooseRow >= 0) m_prompts.chooseRow = chooseRow;

        const auto done = printing()->printCodBare(coffee());
        QCOMPARE(m_prompts.chooserShown > 0, chooserShown);
        // The template query is closed after success, cancel and zero copies alike.
        QVERIFY(!m_chooser->dsTipizat.isOpen());  // closed in every case
        if (report.isEmpty()) {
            QVERIFY(!done);
            QVERIFY(m_opened.isEmpty());
            return;
        }
        QVERIFY(done);
        // The copies prompt is asked exactly once with default 1, whatever the answer.
        QCOMPARE(m_prompts.asked, QStringList{QStringLiteral("Listare Cod Bare|Numar Exemplare ?|1")});
        QCOMPARE(done->report, report);
        QCOMPARE(done->rows.size(), rows);
        for (int i = 0; i < rows; ++i) {
            // Rows are numbered from 1 and each repeats the same article.
            QCOMPARE(done->rows[i].id, i + 1);
            QCOMPARE(done->rows[i].articol, QStringLiteral("Cafea d'Oro"));
            QCOMPARE(done->rows[i].cod_bare, QStringLiteral("5941234567899"));
            QCOMPARE(*done->rows[i].pret_cu_tva, dec("119"));
        }
        if (rows == 0) {
            QVERIFY(done->pdfFile.isEmpty());
            QVERIFY(m_opened.isEmpty());
        } else {
            // The PDF is named after the report inside the pdf folder, for example
            // pdf/Cod_Bare_A4.pdf, and opened with verb "open".
            QCOMPARE(done->pdfFile, m_dir.filePath(QStringLiteral("pdf/")) + report + QStringLiteral(".pdf"));
            QCOMPARE(m_opened, (QList<QPair<QString, QString>>{{QStringLiteral("open"), done->pdfFile}}));
            QFile f(done->pdfFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().startsWith("%PDF"));
        }
    }

    // A copies answer that is not an integer throws LabelError with the offending text quoted, and
    // the query is still closed afterwards.
    void localFailures() {
        setCodB({});
        m_prompts.answer = QStringLiteral("trei");
        try {
            printing()->printCodBare(coffee());
            QFAIL("no error");
        } catch (const fl::articles::LabelError& e) {
            QCOMPARE(e.message(), QStringLiteral("'trei' nu este un numar intreg valid"));
        }
        QVERIFY(!m_chooser->dsTipizat.isOpen());

        // a code too long for the label's field is refused, never cut
        fl::articles::LabelArticle a = coffee();
        // A 25-character code makes both the bar-code print and the shelf-label print throw before
        // anything is opened.
        a.cod_bare = QStringLiteral("1234567890123456789012345");
        m_prompts.answer = QStringLiteral("1");
        QVERIFY_THROWS_EXCEPTION(fl::articles::LabelError, printing()->printCodBare(a));
        QVERIFY_THROWS_EXCEPTION(fl::articles::LabelError, printing()->printEticheta(a));
        QVERIFY(m_opened.isEmpty());

        // a template naming a report nobody has
        setCodB({QStringLiteral("Rv_Necunoscut")});
        // A template that names a report the fake does not know ends in LabelError, not in a PDF.
        QVERIFY_THROWS_EXCEPTION(fl::articles::LabelError, printing()->printCodBare(coffee()));
        QVERIFY(m_opened.isEmpty());
    }

    // The answer " 2 " is trimmed to two label rows; the report is Eticheta even with no templates
    // in the table.
    void localShelfLabel() {
        m_prompts.answer = QStringLiteral(" 2 ");
        const auto done = printing()->printEticheta(coffee());
        QVERIFY(done);
        QCOMPARE(m_prompts.asked, QStringList{QStringLiteral("Listare Cod Bare|Numar Perechi ?|1")});
        QCOMPARE(done->report, QStringLiteral("Eticheta"));
        QCOMPARE(done->rows.size(), 2);
        // Shelf-label rows also carry the price without VAT and the unit.
        QCOMPARE(*done->rows[1].pret, dec("100"));
        QCOMPARE(*done->rows[1].um, QStringLiteral("BUC"));
        QCOMPARE(m_opened.size(), 1);
    }

    // Exactly one active EtichetaArt template is accepted; none and two are refused with the same
    // message.
    void webLabel_data() {
        QTest::addColumn<int>("templates");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << 0 << "In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele EtichetaArt";
        QTest::newRow("one") << 1 << "";
        QTest::newRow("two") << 2 << "In tabela raport_tipizate trebuie sa aveti un singur raport activ cu numele EtichetaArt";
    }
    void webLabel() {
        QFETCH(int, templates);
        QFETCH(QString, error);
        // Each inserted template names the same service title EtichetaRaft.
        for (int i = 0; i < templates; ++i)
            fltest::TestDatabase::instance().exec(
                QStringLiteral("insert into raport_tipizate (raport, den_raport, tipizat, r_java_service) values ('E', 'E%1', 'EtichetaArt', 'EtichetaRaft')").arg(i));
        try {
            // the name as typed in the editor, apostrophe included
            QCOMPARE(printing()->printWeb(QStringLiteral("Cafea d'Oro "), QStringLiteral("EtichetaArt")), QString());
            QVERIFY2(error.isEmpty(), "expected a refusal");
        } catch (const fl::articles::LabelError& e) {
            QCOMPARE(e.message(), error);
            // A refusal happens before any request reaches the report service.
            QVERIFY(m_fake.calls().isEmpty());
            return;
        }
        const fltest::ReceivedCall call = m_fake.lastCall();
        QCOMPARE(call.operation, QStringLiteral("printRaportDoiParam"));
        QCOMPARE(call.part(QStringLiteral("pTitluRaport")), QStringList{QStringLiteral("EtichetaRaft")});
        // The name goes into the where clause with its apostrophe doubled and its trailing space
        // kept.
        QCOMPARE(call.part(QStringLiteral("pWhere")), QStringList{QStringLiteral(" where articol = 'Cafea d''Oro ' ")});
        QVERIFY(call.part(QStringLiteral("accessPoint")).contains(QStringLiteral("reportName=EtichetaRaft")));
        // The web path opens its PDF with verb "Open", named after the service title.
        QCOMPARE(m_opened, (QList<QPair<QString, QString>>{{QStringLiteral("Open"), m_dir.filePath(QStringLiteral("pdf/EtichetaRaft.pdf"))}}));
        QVERIFY(m_chooser->dsTipizat.isOpen());  // the web path leaves the query open

        // then the local bar code prints with the COD_B templates, not the label's
        setCodB({QStringLiteral("Cod_Bare_A4")});
        // A local print after the web print must still choose from the COD_B templates, here the
        // only one, Cod_Bare_A4.
        const auto local = printing()->printCodBare(coffee());
        QVERIFY(local);
        QCOMPARE(local->report, QStringLiteral("Cod_Bare_A4"));
    }
};

// Creates the application object and runs every private slot of TestArticleLabels.
QTEST_MAIN(TestArticleLabels)
#include "tst_article_labels.moc"
