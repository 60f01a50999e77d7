// Text-file decoding without the program's settings: the caller names the fallback code page.
// The full table of encodings and the load into a work table run through the shared procedures
// (tests/common/tst_procedures).
#include "platform/data/db/DbError.h"
#include "platform/data/files/TextFileImport.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TstTextFileImport : public QObject {
    Q_OBJECT
private slots:
    // Each code page gets the same text, which is not valid UTF-8 in either encoding, so decoding
    // falls back to the named page. The trailing newline yields no empty last line, and the tab
    // stays inside its line.
    void fallbackIsTheCallersCodePage_data() {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QString text = QStringLiteral("Cap\nŁódź\tŞ\n");
        const auto encode = [&](const char* codec) { return QByteArray(QStringEncoder(codec).encode(text)); };
        QTest::newRow("windows-1250") << "Windows-1250" << encode("windows-1250")
                                      << QStringList{"Cap", "Łódź\tŞ"};
        QTest::newRow("iso-8859-2") << "ISO-8859-2" << encode("ISO-8859-2")
                                    << QStringList{"Cap", "Łódź\tŞ"};
        // valid UTF-8 never reaches the fallback, whatever it is
        QTest::newRow("utf-8 with any fallback") << "no-such-code-page" << text.toUtf8()
                                                 << QStringList{"Cap", "Łódź\tŞ"};
    }
    void fallbackIsTheCallersCodePage() {
        QFETCH(QString, codePage);
        QFETCH(QByteArray, bytes);
        // QTEST compares the decoded lines with the row's "lines" column.
        QTEST(fl::decodeTextLines(bytes, codePage), "lines");
    }

    void unknownCodePageIsAnError() {
        // The lone 0xE9 byte makes the data invalid UTF-8, so the fallback is needed and the
        // unknown name gets looked up. With valid UTF-8, as in the row above, it never is.
        const QByteArray notUtf8("h\n\xE9\n");
        try {
            fl::decodeTextLines(notUtf8, QStringLiteral("no-such-code-page"));
            QFAIL("decoded with an unknown code page");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("Codificarea no-such-code-page nu este cunoscuta."));
        }
    }

    void missingFileNamesTheFile() {
        // The new temporary directory starts empty, so the file cannot exist. Only the start of
        // the message is checked, since the message holds the path and may say more after it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nu_exista.txt"));
        try {
            fl::readTextFileLines(path, QStringLiteral("Windows-1250"));
            QFAIL("read a missing file");
        } catch (const fl::DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Nu se poate deschide fisierul ") + path), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstTextFileImport)
#include "tst_text_file_import.moc"
