// The shared procedures: the unsaved-changes guard, the printed-form combo and the text-file load.
#include "session/TdmQuv.h"
#include "common/TfrmProcedures.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/PrivateFiles.h"
#include "platform/ui/forms/MessageBox.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using fltest::TestDatabase;

class TestProcedures : public QObject {
    Q_OBJECT
    QStringList m_messages;
    QTemporaryDir m_dir;

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QStringList workRows(const QString& table) {
        QSqlQuery q(TestDatabase::instance().db());
        if (!q.exec(QStringLiteral("select rand from %1 order by ctid").arg(table))) return {QStringLiteral("<no table>")};
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

private slots:
    void initTestCase() {
        fltest::startSession(QStringLiteral("QUV"));
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        QVERIFY(!fl::frmProcedures);
        fl::TfrmProcedures* first = &fl::TfrmProcedures::instance();
        QCOMPARE(first, fl::frmProcedures);
        QCOMPARE(&fl::TfrmProcedures::instance(), first);  // one instance
        QCOMPARE(fl::frmProcedures->windowTitle(), QStringLiteral("frmProcedures"));
    }
    void init() { m_messages.clear(); }

    void guardRefusesAnEditOrATypedNewRow() {
        fl::Dataset ds(&fl::dmQuv->pgConn);
        ds.setSql({QStringLiteral("select * from lang order by lang")});
        ds.setUpdateTable(QStringLiteral("lang"), {QStringLiteral("lang")});
        auto guard = [&] {
            try {
                fl::frmProcedures->VerificareDs(ds);
                return true;
            } catch (const fl::Abort&) {
                return false;
            }
        };
        QVERIFY(guard());  // closed
        ds.open();
        QVERIFY(guard());  // browse
        QVERIFY(m_messages.isEmpty());
        ds.edit();
        QVERIFY(!guard());
        QCOMPARE(m_messages, QStringList{"Tastati Commit sau RollBack.."});
        ds.cancel();
        QVERIFY(guard());
        ds.append();
        QVERIFY(guard());  // a new row nobody typed in is no edit
        ds.setValue(QStringLiteral("lang"), QStringLiteral("XX"));
        QVERIFY(!guard());
        ds.cancel();
    }

    void guardKeepsAClosingFormOpen() {
        struct Guarded : fl::Form {
            fl::Dataset ds{&fl::dmQuv->pgConn};
            bool formClose() override {
                fl::frmProcedures->VerificareDs(ds);
                return true;
            }
        } f;
        f.ds.setSql({QStringLiteral("select * from lang")});
        f.ds.setUpdateTable(QStringLiteral("lang"), {QStringLiteral("lang")});
        f.ds.open();
        f.show();
        f.ds.edit();
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        f.ds.cancel();
        QVERIFY(f.close());
    }

    void tempDirectoryEndsWithSeparator() {
        const QString t = fl::frmProcedures->fncGetTempDirectory();
        QVERIFY(t.endsWith(QLatin1Char('/')));
        QVERIFY(QDir(t).exists());
    }

    void comboOfPrintedForms_data() {
        QTest::addColumn<QString>("tipizat");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("valuta");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("exact") << "AVIZ" << true << false << QStringList{"AvizA", "AvizB"};
        QTest::newRow("exact, currency") << "AVIZ" << true << true << QStringList{"AvizValuta"};
        QTest::newRow("exact, none") << "AVIZE" << true << false << QStringList{};
        QTest::newRow("pattern: longer types in any case, never the type itself")
            << "AVIZ" << false << false << QStringList{"AvizExtins", "AvizMic"};
        QTest::newRow("pattern: _ is any one character") << "AVI" << false << false
                                                         << QStringList{"AvizA", "AvizB", "AvizExtins", "AvizMic"};
    }
    void comboOfPrintedForms() {
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            TestDatabase::instance().exec(
                "insert into raport_tipizate (den_raport, tipizat, r_java_service, da_nu_r_java_service, da_nu_valuta, "
                "discontinued) values "
                "('b', 'AVIZ', 'AvizB', true, false, false), ('a', 'AVIZ', 'AvizA', true, false, false), "
                "('c', 'AVIZ', 'AvizValuta', true, true, false), ('d', 'AVIZ', 'AvizVechi', true, false, true), "
                "('e', 'AVIZ', 'AvizLocal', false, false, false), ('f', 'aviz_extins', 'AvizExtins', true, false, false), "
                "('g', 'AvizM', 'AvizMic', true, false, false)");
        }
        QFETCH(QString, tipizat);
        QFETCH(bool, strict);
        QFETCH(bool, valuta);
        QComboBox combo;
        combo.addItem(QStringLiteral("ramas"));
        fl::frmProcedures->umpleComboBoxTipizate(&combo, tipizat, strict, valuta);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
        QTEST(items, "items");
        QCOMPARE(combo.currentIndex(), items.isEmpty() ? -1 : 0);
        QVERIFY(!fl::frmProcedures->dsRaportTipizate.isOpen());
        QVERIFY(!fl::frmProcedures->dsRaportTipizateLike.isOpen());
    }

    void textLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        const QByteArray cp1250 = QStringEncoder("windows-1250").encode(QStringLiteral("Cap\nŞtefan\tŢară\n"));
        QTest::newRow("LF, final break") << QByteArray("h\na\tb\nc\n") << QStringList{"h", "a\tb", "c"};
        QTest::newRow("CRLF, no final break") << QByteArray("h\r\na\r\nb") << QStringList{"h", "a", "b"};
        QTest::newRow("empty line inside is a row") << QByteArray("h\n\nb\n") << QStringList{"h", "", "b"};
        QTest::newRow("utf-8 without mark") << QByteArray("h\nȘtefan\n") << QStringList{"h", "Ștefan"};
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFh\nă\n") << QStringList{"h", "ă"};
        QTest::newRow("windows-1250") << cp1250 << QStringList{"Cap", "Ştefan\tŢară"};
        QTest::newRow("utf-16 with mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                              .encode(QStringLiteral("h\nț\n")))
            << QStringList{"h", "ț"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }
    void textLines() {
        QFETCH(QByteArray, bytes);
        QTEST(fl::TfrmProcedures::splitLines(bytes), "lines");
    }

    void loadsEveryLineAfterTheHeader() {
        const QString f = writeFile(QStringLiteral("trei.txt"), "cod\tden\n1\tunu\n2\tdoi\n");
        QVERIFY(fl::frmProcedures->fncPreluareFisierTabDelimited(f, false, QStringLiteral("tmp_import")));
        QCOMPARE(workRows(QStringLiteral("tmp_import")), (QStringList{"1\tunu", "2\tdoi"}));
        // The next load replaces the work table.
        const QString g = writeFile(QStringLiteral("doi.txt"), "cod\n3\n");
        QVERIFY(fl::frmProcedures->fncPreluareFisierTabDelimited(g, false, QStringLiteral("tmp_import")));
        QCOMPARE(workRows(QStringLiteral("tmp_import")), QStringList{"3"});
        QVERIFY(m_messages.isEmpty());
    }

    void noDataLinesGiveTheMessage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("header only") << QByteArray("cod\tden\n");
        QTest::newRow("empty file") << QByteArray();
    }
    void noDataLinesGiveTheMessage() {
        QFETCH(QByteArray, bytes);
        const QString f = writeFile(QStringLiteral("gol.txt"), bytes);
        QVERIFY(!fl::frmProcedures->fncPreluareFisierTabDelimited(f, false, QStringLiteral("tmp_gol")));
        QCOMPARE(m_messages, QStringList{"Fisierul nu contine date sau este intr-un format eronat."});
        QCOMPARE(workRows(QStringLiteral("tmp_gol")), QStringList{});  // exists, empty
    }

    // An unquoted name is folded to lower case, as the statements that read the table later fold it.
    void upperCaseNameIsFolded() {
        const QString f = writeFile(QStringLiteral("u.txt"), "h\nunu\n");
        QVERIFY(fl::frmProcedures->fncPreluareFisierTabDelimited(f, false, QStringLiteral("Tmp_Import")));
        QCOMPARE(workRows(QStringLiteral("tmp_import")), QStringList{"unu"});
    }

    // A line holding NUL refuses the file whole and names the line: nothing of it is loaded and
    // the work table keeps what it held.
    void nulLineRefusesTheFile() {
        const QString good = writeFile(QStringLiteral("bun.txt"), "cod;den;suma\nRO123;Firma A;100.00\n");
        QVERIFY(fl::frmProcedures->fncPreluareFisierTabDelimited(good, false, QStringLiteral("tmp_nul")));
        const QString f = writeFile(QStringLiteral("nul.txt"),
                                    QByteArray("cod;den;suma\nRO123;Firma A;100.00\nRO456;Firm\0 B;200.00\n", 55));
        try {
            fl::frmProcedures->fncPreluareFisierTabDelimited(f, false, QStringLiteral("tmp_nul"));
            QFAIL("a line with NUL was loaded");
        } catch (const fl::InputError& e) {
            QCOMPARE(e.message(), QStringLiteral("Linia 3 din fisierul %1 contine caracterul NUL: fisierul nu a fost preluat.").arg(f));
        }
        QCOMPARE(workRows(QStringLiteral("tmp_nul")), QStringList{"RO123;Firma A;100.00"});
        QVERIFY(m_messages.isEmpty());
    }

    void missingFileIsAnError() {
        QVERIFY_THROWS_EXCEPTION(fl::FileError, fl::frmProcedures->fncPreluareFisierTabDelimited(
                                                  m_dir.filePath(QStringLiteral("nu_exista.txt")), false,
                                                  QStringLiteral("tmp_lipsa")));
    }

    void tableNameNeverDropsARealTable_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a table of the program") << "emitent";
        QTest::newRow("statement in the name") << "x; drop table emitent";
        QTest::newRow("schema-qualified") << "public.emitent";
        QTest::newRow("quote") << "tmp\"x";
        QTest::newRow("empty") << "";
    }
    void tableNameNeverDropsARealTable() {
        QFETCH(QString, name);
        const QString f = writeFile(QStringLiteral("n.txt"), "h\n1\n");
        const int before = TestDatabase::instance().scalar("select count(*) from emitent").toInt();
        QVERIFY_THROWS_EXCEPTION(fl::InputError, fl::frmProcedures->fncPreluareFisierTabDelimited(f, false, name));
        QCOMPARE(TestDatabase::instance().scalar("select count(*) from emitent").toInt(), before);
    }
};

QTEST_MAIN(TestProcedures)
#include "tst_procedures.moc"
