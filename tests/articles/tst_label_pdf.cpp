// Label rows and label PDFs, read back: page count with pdfinfo, bar codes decoded from the
// rendered pages with zbarimg.
#include "articles/labels/Barcode.h"
#include "articles/labels/LabelLayouts.h"
#include "tests/support/LabelPdfReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Parses a decimal literal and dereferences the result without a check, so it is only used on
// literals that parse; expected amounts are then compared as Decimal values, not as text.
fl::Decimal dec(const char* s) { return *fl::Decimal::parse(QString::fromLatin1(s)); }

} // namespace

// One temporary directory serves the whole run: every saved PDF goes into it, and its path is
// handed to the bar-code reader as a working directory.
class TestLabelPdf : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString save(const QByteArray& pdf, const QString& name) {
        // The file is the given name plus ".pdf" in the shared directory; pdfReadBack passes the
        // data tag with spaces turned into underscores, so each row gets its own file, e.g.
        // "Cod_Bare_EAN-13.pdf".
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(pdf);
        return path;
    }
    int pdfPages(const QString& path) { return fltest::pdfPageCount(path); }
    // The default crop is an empty QRect; shelfPairs passes real rectangles so it can read one
    // half of the page at a time.
    QStringList decode(const QString& pdf, int page, const QRect& crop = {}) { return fltest::barcodesOnPage(pdf, page, m_dir.path(), crop); }
    // Every test article has the same name, a price of 100, a VAT rate of 19 and the unit BUC;
    // only the bar code varies, so the rows below expect a price with VAT of 119.
    static fl::articles::LabelArticle article(const QString& code) {
        return {QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"), code, dec("100"), dec("19"), QStringLiteral("BUC")};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_dir.setAutoRemove(!qEnvironmentVariableIsSet("FL_KEEP_OUTPUT"));  // to look at the pages
    }

    // The rows cover a valid code, a wrong check digit, lengths 12 and 14, a letter, and digits
    // from another script; the last must fail although each character is a Unicode digit, so only
    // ASCII 0 to 9 may pass.
    void ean13_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "5941234567899" << true;
        QTest::newRow("check digit 0") << "5941234000013" << true;
        QTest::newRow("wrong check digit") << "5941234567892" << false;
        QTest::newRow("12 digits") << "594123456789" << false;
        QTest::newRow("14 digits") << "59412345678990" << false;
        QTest::newRow("letter") << "594123456789A" << false;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٥٩٤١٢٣٤٥٦٧٨٩٩") << false;
    }
    // Every code rejected as EAN-13 is expected to get Code 128 from symbologyFor rather than a
    // failure; refusals come later, in renderLabels.
    void ean13() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(fl::articles::isValidEan13(code), valid);
        QCOMPARE(fl::articles::symbologyFor(code), valid ? fl::articles::Symbology::Ean13 : fl::articles::Symbology::Code128);
    }

    void rows() {
        // Three copies give three rows numbered 1 to 3 from one article; the bar-code kind fills
        // the price with VAT (100 × 1.19 = 119) but leaves the plain price and the unit empty.
        const QVector<fl::articles::LabelRow> bar = fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, article(QStringLiteral("5941234567899")), 3);
        QCOMPARE(bar.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(bar[i].id, i + 1);
            QCOMPARE(bar[i].articol, QStringLiteral("Cafea boabe Lavazza Qualita Oro 1kg"));
            QCOMPARE(bar[i].cod_bare, QStringLiteral("5941234567899"));
            QCOMPARE(*bar[i].pret_cu_tva, dec("119"));
            QVERIFY(!bar[i].pret);
            QVERIFY(!bar[i].um);
        }
        // The shelf-label kind also carries the price without VAT and the unit, checked here on
        // the second copy.
        const QVector<fl::articles::LabelRow> shelf = fl::articles::fillLabelRows(fl::articles::LabelKind::Eticheta, article(QStringLiteral("1")), 2);
        QCOMPARE(*shelf[1].pret, dec("100"));
        QCOMPARE(*shelf[1].um, QStringLiteral("BUC"));
        // A copy count of zero or below gives no rows rather than an error.
        QVERIFY(fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, article(QStringLiteral("1")), 0).isEmpty());
        QVERIFY(fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, article(QStringLiteral("1")), -2).isEmpty());

        // exact, not rounded; a missing rate is 0; a missing price stays missing
        fl::articles::LabelArticle a = article(QStringLiteral("1"));
        a.pret_vanz_lei = dec("10.01");
        // 10.01 × 1.19 = 11.9119 keeps all four decimals of the product; rounding is left to
        // formatLabelPrice.
        QCOMPARE(*fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, a, 1)[0].pret_cu_tva, dec("11.9119"));
        a.proc_tva = dec("5.5");
        // 10.01 × 1.055 = 10.56055: the fractional rate adds one more decimal, and it is kept as
        // well.
        QCOMPARE(*fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, a, 1)[0].pret_cu_tva, dec("10.56055"));
        a.proc_tva.reset();
        QCOMPARE(*fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, a, 1)[0].pret_cu_tva, dec("10.01"));
        a.pret_vanz_lei.reset();
        QVERIFY(!fl::articles::fillLabelRows(fl::articles::LabelKind::Eticheta, a, 1)[0].pret_cu_tva);
    }

    // Prices are shown with two decimals and a comma, rounded half to even: 0.125 lies exactly
    // between 0.12 and 0.13 and goes to the even 0.12, while 2.375 goes up to 2.38; 11.9119 simply
    // rounds down.
    void prices_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "119" << "119,00";
        QTest::newRow("tie to even down") << "0.125" << "0,12";
        QTest::newRow("tie to even up") << "2.375" << "2,38";
        QTest::newRow("four decimals") << "11.9119" << "11,91";
        QTest::newRow("none") << "" << "";
    }
    void prices() {
        QFETCH(QString, price);
        QFETCH(QString, shown);
        QCOMPARE(fl::articles::formatLabelPrice(fl::Decimal::parse(price)), shown);
    }

    // The page count per layout, and the codes read back from the rendered pages.
    void pdfReadBack_data() {
        // Each row gives a layout name, a code, a number of copies, the expected page count, and
        // the exact codes decoded from page 1 in the reader's "SYMBOLOGY:data" form.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("firstPage");
        QTest::newRow("Cod_Bare EAN-13") << "Cod_Bare" << "5941234567899" << 3 << 3 << QStringList{"EAN-13:5941234567899"};
        QTest::newRow("Cod_Bare Code 128") << "Cod_Bare" << "ART-00123/b" << 1 << 1 << QStringList{"CODE-128:ART-00123/b"};
        // The lower-case report name still selects the Cod_Bare layout, and a code that fails the
        // EAN-13 check is printed unchanged as Code 128.
        QTest::newRow("wrong check digit prints as it is") << "cod_bare" << "5941234567892" << 1 << 1 << QStringList{"CODE-128:5941234567892"};
        // Twenty digits fit the small label, while twenty letters are refused in refused(); this
        // matches Code 128, which packs two digits into one symbol.
        QTest::newRow("20 digits fit") << "Cod_Bare" << "12345678901234567890" << 1 << 1 << QStringList{"CODE-128:12345678901234567890"};
        QTest::newRow("shelf labels") << "Eticheta" << "5941234000013" << 2 << 2 << QStringList{"EAN-13:5941234000013"};
    }
    void pdfReadBack() {
        QFETCH(QString, report);
        QFETCH(QString, code);
        QFETCH(int, copies);
        QFETCH(int, pages);
        QFETCH(QStringList, firstPage);
        int counted = 0;
        // The rows are always built with the shelf-label kind, whatever layout is rendered; the
        // page count comes back through the out parameter and must equal what pdfinfo reads from
        // the saved file.
        const QByteArray pdf = fl::articles::renderLabels(report, fl::articles::fillLabelRows(fl::articles::LabelKind::Eticheta, article(code), copies), &counted);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(counted, pages);
        const QString path = save(pdf, QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QCOMPARE(pdfPages(path), pages);
        QCOMPARE(decode(path, 1), firstPage);
        // The last page must also carry a readable code, so a result with several pages has no
        // blank page at its end.
        QCOMPARE(decode(path, pages).isEmpty(), false);
    }

    // Each row of the shelf labels is a pair: both halves of the page carry the code.
    void shelfPairs() {
        const QString path = save(fl::articles::renderLabels(QStringLiteral("Eticheta"), fl::articles::fillLabelRows(fl::articles::LabelKind::Eticheta, article(QStringLiteral("5941234000013")), 1)),
                                  QStringLiteral("pair"));
        // 148 and 45 are scaled by 300/25.4, millimetres to dots at 300 per inch: half of 148
        // gives qRound(874.02) = 874 and 45 gives qRound(531.496) = 531, so the left crop is (0,
        // 0, 874, 531) and the right one starts at x = 874.
        const int half = qRound(148 / 25.4 * 300 / 2);
        const int height = qRound(45 / 25.4 * 300);
        QCOMPARE(decode(path, 1, QRect(0, 0, half, height)), QStringList{QStringLiteral("EAN-13:5941234000013")});
        QCOMPARE(decode(path, 1, QRect(half, 0, half, height)), QStringList{QStringLiteral("EAN-13:5941234000013")});
    }

    // The A4 sheet holds 24 labels, each readable, and the 25th row starts a new sheet.
    void a4Sheet() {
        QVector<fl::articles::LabelRow> rows;
        QStringList expected;
        // Builds 25 codes: "594123400" plus i in three digits makes 12 digits, and the check digit
        // is appended.
        for (int i = 1; i <= 25; ++i) {
            QString code = QStringLiteral("594123400%1").arg(i, 3, 10, QLatin1Char('0'));
            int sum = 0;
            // The weights alternate 1, 3 from the first digit; for i = 1, "594123400001" sums to
            // 57, so the check digit is (10 − 7) % 10 = 3, giving 5941234000013; the outer % 10
            // turns a sum ending in 0 into the digit 0 rather than 10.
            for (int k = 0; k < 12; ++k) sum += (code[k].unicode() - '0') * (k % 2 ? 3 : 1);
            code += QChar(u'0' + (10 - sum % 10) % 10);
            QVERIFY(fl::articles::isValidEan13(code));
            rows.append({i, QStringLiteral("Articol %1").arg(i), code, std::nullopt, dec("9.99"), std::nullopt});
            // Only the first 24 codes are expected on page 1; the 25th stands alone on page 2.
            if (i <= 24) expected << QStringLiteral("EAN-13:") + code;
        }
        int pages = 0;
        const QString path = save(fl::articles::renderLabels(QStringLiteral("Cod_Bare_A4"), rows, &pages), QStringLiteral("a4"));
        QCOMPARE(pages, 2);
        QCOMPARE(pdfPages(path), 2);
        // The comparison depends on order, so the expected codes are sorted, and the reader must
        // return page 1's codes in that same order.
        expected.sort();
        QCOMPARE(decode(path, 1), expected);
        QCOMPARE(decode(path, 2), QStringList{QStringLiteral("EAN-13:") + rows.last().cod_bare});
    }

    // Each row must make renderLabels throw LabelError: a code one character past the twenty that
    // fit, twenty letters on the small bar-code label, and a report name with no layout.
    void refused_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("code");
        QTest::newRow("longer than the field") << "Eticheta" << "123456789012345678901";
        QTest::newRow("too dense for the small label") << "Cod_Bare" << "ABCDEFGHIJKLMNOPQRST";
        QTest::newRow("unknown report") << "Rv_Retail" << "5941234567899";
    }
    void refused() {
        QFETCH(QString, report);
        QFETCH(QString, code);
        // The rows are built with the bar-code kind and one copy, so only the code and the report
        // name decide the refusal.
        QVERIFY_THROWS_EXCEPTION(fl::articles::LabelError, fl::articles::renderLabels(report, fl::articles::fillLabelRows(fl::articles::LabelKind::CodBare, article(code), 1)));
        // nothing to draw is no error and no document
        if (report != QLatin1String("Rv_Retail")) QVERIFY(fl::articles::renderLabels(report, {}).isEmpty());
    }
};

QTEST_MAIN(TestLabelPdf)
#include "tst_label_pdf.moc"
