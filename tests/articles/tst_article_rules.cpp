// The article pick lists' own rules that need no database: colours and the record label.
#include "articles/ArticlePickRules.h"

#include <QTest>

// Parsing of colour codes, the record label text and the company-code check, each tested with
// fixed inputs and no database.
class TstArticleRules : public QObject {
    Q_OBJECT
private slots:
    void colourCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QColor>("painted");
        // The stored value holds the bytes in reverse order: "FF8000" gives 0x0080FF = 33023, and
        // "0000FF" gives 0xFF0000 = 16711680, so red sits in the low byte.
        QTest::newRow("orange") << "FF8000" << true << quint32(33023) << QColor(255, 128, 0);
        QTest::newRow("blue") << "0000FF" << true << quint32(16711680) << QColor(0, 0, 255);
        QTest::newRow("red") << "FF0000" << true << quint32(255) << QColor(255, 0, 0);
        QTest::newRow("lower case") << "8b4513" << true << quint32(0x13458B) << QColor(0x8B, 0x45, 0x13);
        // Blanks before and after the digits are trimmed, but a blank between them, as in the
        // "blank inside" row, rejects the code.
        QTest::newRow("blanks around") << "  00FF00 " << true << quint32(65280) << QColor(0, 255, 0);
        QTest::newRow("black") << "000000" << true << quint32(0) << QColor(0, 0, 0);
        QTest::newRow("empty") << "" << false << quint32(0) << QColor();
        QTest::newRow("blanks") << "   " << false << quint32(0) << QColor();
        // Only six bare hex digits are accepted, so a leading '#', a sign, a non-hex letter or
        // five digits each give no value.
        QTest::newRow("hash prefix") << "#FF8000" << false << quint32(0) << QColor();
        QTest::newRow("five digits") << "FF800" << false << quint32(0) << QColor();
        QTest::newRow("not hex") << "GG8000" << false << quint32(0) << QColor();
        QTest::newRow("sign inside") << "+F8000" << false << quint32(0) << QColor();
        QTest::newRow("blank inside") << "FF 800" << false << quint32(0) << QColor();
    }
    void colourCode() {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QFETCH(quint32, value);
        QFETCH(QColor, painted);
        // Both parsers must agree on whether a code is valid, and their values are compared only
        // when it is.
        const auto v = fl::articles::CuloareDinHex(code);
        QCOMPARE(v.has_value(), valid);
        const auto c = fl::articles::previewColor(code);
        QCOMPARE(c.has_value(), valid);
        if (!valid) return;
        QCOMPARE(*v, value);
        QCOMPARE(*c, painted);
    }

    void recordLabel() {
        // The expected label has two spaces before "din", even when both numbers are 0.
        QCOMPARE(fl::articles::recordLabel(3, 12), QStringLiteral("Inreg.3  din 12"));
        QCOMPARE(fl::articles::recordLabel(0, 0), QStringLiteral("Inreg.0  din 0"));
    }

    void companyCode() {
        // The code is accepted only when its text equals the expected text exactly, and a null
        // QVariant is refused.
        QVERIFY(fl::articles::euCaenCodCciAccepted(QStringLiteral("14938570"), QStringLiteral("14938570")));
        QVERIFY(!fl::articles::euCaenCodCciAccepted(QStringLiteral("14938571"), QStringLiteral("14938570")));
        // exact text: blanks and a prefix make another code
        QVERIFY(!fl::articles::euCaenCodCciAccepted(QStringLiteral("14938570 "), QStringLiteral("14938570")));
        QVERIFY(!fl::articles::euCaenCodCciAccepted(QStringLiteral("RO14938570"), QStringLiteral("14938570")));
        QVERIFY(!fl::articles::euCaenCodCciAccepted(QVariant(), QStringLiteral("14938570")));
    }
};

QTEST_GUILESS_MAIN(TstArticleRules)
#include "tst_article_rules.moc"
