// A grid cell's text drawn from the kept layout looks exactly as QPainter::drawText draws it, the
// first time and from the cache, in every alignment, font and cell height, also right after the
// same text in another font; the kept elided text is the one the font metrics give.
#include "platform/ui/grid/CellText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

class TestCellText : public QObject {
    Q_OBJECT

    static QImage canvas() {
        QImage img(260, 90, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    }

private slots:
    void drawsAsDrawText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("height");
        const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("plain, left") << "R-2019-001204" << left << false << 19;
        QTest::newRow("odd cell height") << "Sejur Oras 17 - KQW - PARTENER 0017 SRL" << left << false << 20;
        QTest::newRow("Romanian letters") << QString::fromUtf8("Ștefan Țară, înșiră ăâî") << left << false << 19;
        QTest::newRow("number, right") << "1.234,50" << right << false << 19;
        QTest::newRow("bold") << "Grup 17" << left << true << 19;
        QTest::newRow("centred, top") << "Avion" << int(Qt::AlignHCenter | Qt::AlignTop) << false << 30;
        QTest::newRow("bottom") << "Hotel 12" << int(Qt::AlignLeft | Qt::AlignBottom) << false << 30;
        QTest::newRow("wider than the cell, clipped") << QString(60, QLatin1Char('W')) << left << false << 19;
        QTest::newRow("taller than the cell") << "Administrativ" << left << false << 8;
        QTest::newRow("ampersand") << "A&B SRL" << left << false << 19;
        QTest::newRow("elided") << QString::fromUtf8("Observatii rezervare 12…") << left << false << 19;
        QTest::newRow("right to left inside") << QString::fromUtf8("Hotel \u0645\u0631\u062D\u0628\u0627 7") << left << false << 19;
        // what drawText rewrites or counts differently goes to drawText
        QTest::newRow("line break") << "doua\nrânduri" << left << false << 40;
        QTest::newRow("tab") << "a\tb" << left << false << 19;
        QTest::newRow("trailing blank, right") << "12 " << right << false << 19;
        QTest::newRow("leading blank") << "  ab" << left << false << 19;
        QTest::newRow("word wrap flag") << "doua cuvinte" << int(Qt::AlignLeft | Qt::TextWordWrap) << false << 40;
        QTest::newRow("empty") << QString() << left << false << 19;
    }

    void drawsAsDrawText() {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(bool, bold);
        QFETCH(int, height);
        QFont font = QApplication::font();
        font.setBold(bold);
        const QRect cell(7, 11, 180, height);
        // a widget paints left to right; an image's painter takes the direction from the text
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::LayoutDirectionAuto}) {
            auto paint = [&](QImage& img, const QFont& f, bool cached, fl::CellTextCache& cache) {
                QPainter p(&img);
                p.setLayoutDirection(direction);
                p.setFont(f);
                p.setPen(QColor(20, 40, 160));
                if (cached)
                    cache.draw(&p, cell, flags, text);
                else
                    p.drawText(cell, flags, text);
            };
            fl::CellTextCache cache;
            QImage expected = canvas();
            paint(expected, font, false, cache);
            // the same text in another font first: its layout must not be taken for this one
            QFont other = font;
            other.setItalic(true);
            other.setPixelSize(QFontInfo(font).pixelSize() + 4);
            QImage scratch = canvas();
            paint(scratch, other, true, cache);
            for (int pass = 0; pass < 2; ++pass) {  // laid out, then from the cache
                QImage got = canvas();
                paint(got, font, true, cache);
                QVERIFY2(got == expected, qPrintable(QStringLiteral("direction %1, pass %2 differs").arg(int(direction)).arg(pass)));
            }
        }
    }

    // Around the width where the text stops fitting, and with the cell drawn bold while measured in
    // the grid's font, the cell shows what drawText shows of the font metrics' elided text.
    void drawsElidedAsDrawText() {
        const QFont font = QApplication::font();
        const QFontMetrics fm(font);
        QFont bold = font;
        bold.setBold(true);
        for (const QString& text : {QStringLiteral("Sejur Oras 2712 - ZZA - PARTENER 2712 SRL"), QStringLiteral("1.234.567,89"),
                                    QString::fromUtf8("Țară îngustă")}) {
            const int full = fm.horizontalAdvance(text);
            for (const QFont& drawn : {font, bold})
                for (int width : {full + 3, full + 2, full + 1, full, full - 1, full - 2, full / 2, 12}) {
                    const QRect cell(5, 4, width, 19);
                    for (const int flags : {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignRight | Qt::AlignVCenter)}) {
                        QImage expected = canvas();
                        {
                            QPainter p(&expected);
                            p.setFont(drawn);
                            p.drawText(cell, flags, fm.elidedText(text, Qt::ElideRight, width));
                        }
                        fl::CellTextCache cache;
                        for (int pass = 0; pass < 2; ++pass) {
                            QImage got = canvas();
                            {
                                QPainter p(&got);
                                p.setFont(drawn);
                                cache.drawElided(&p, fm, font, cell, flags, text);
                            }
                            QVERIFY2(got == expected, qPrintable(QStringLiteral("%1, width %2 of %3, bold %4, flags %5, pass %6")
                                                                     .arg(text).arg(width).arg(full).arg(drawn.bold()).arg(flags).arg(pass)));
                        }
                    }
                }
        }
    }

    void keepsTheElidedText() {
        fl::CellTextCache cache(20);  // smaller than the text: nothing kept, the answers stay right
        const QFont font = QApplication::font();
        const QFontMetrics fm(font);
        const QString text = QStringLiteral("Sejur Oras 2712 - ZZA - PARTENER 2712 SRL");
        const int full = fm.horizontalAdvance(text);
        for (int width : {full + 5, full, full - 1, full / 2, 8, 0}) {
            QCOMPARE(cache.elided(fm, font, text, width), fm.elidedText(text, Qt::ElideRight, width));
            QCOMPARE(cache.elided(fm, font, text, width), fm.elidedText(text, Qt::ElideRight, width));  // kept
        }
        QVERIFY(cache.elided(fm, font, text, full / 2).endsWith(QChar(0x2026)));
        fl::CellTextCache roomy;
        for (int width : {full, full / 2, 0})
            for (int twice = 0; twice < 2; ++twice)
                QCOMPARE(roomy.elided(fm, font, text, width), fm.elidedText(text, Qt::ElideRight, width));
        // another font is another entry
        QFont big = font;
        big.setPointSize(font.pointSize() + 6);
        const QFontMetrics bigFm(big);
        QCOMPARE(cache.elided(bigFm, big, text, full), bigFm.elidedText(text, Qt::ElideRight, full));
    }
};

QTEST_MAIN(TestCellText)
#include "tst_cell_text.moc"
