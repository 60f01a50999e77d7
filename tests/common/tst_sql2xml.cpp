// A query saved as an ADO rowset file: types, names and characters read back with pugixml; the
// connection's output settings kept; every failure leaves the former file byte for byte, no
// temporary file beside it and a connection that goes on working.
#include "common/sql2xml/TSql2Xml.h"
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>
#include <pugixml.hpp>
#include <sys/resource.h>

using fltest::TestDatabase;

namespace {
// Reads a whole file for byte comparisons; a file that cannot be opened yields the "<missing>"
// marker instead of an empty array, so a vanished file never matches an empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs a query and returns the first column of its first row, or an empty string when no row comes
// back; used to read session settings and prove a connection still answers.
QString text(fl::Connection& c, const QString& sql) {
    QSqlQuery q = fl::runSql(c, sql, {});
    return q.next() ? q.value(0).toString() : QString();
}

// Holds a parsed rowset file. It is kept behind a unique_ptr because pugi::xml_document cannot be
// copied. The accessors chain child() calls, and pugixml returns a null node at the first missing
// step, so a malformed file makes the checks fail rather than crash.
struct Rowset {
    pugi::xml_document doc;
    bool ok = false;
    pugi::xml_node schema() const { return doc.child("xml").child("s:Schema").child("s:ElementType"); }
    pugi::xml_node data() const { return doc.child("xml").child("rs:data"); }
    // Finds the schema entry for a column by its XML attribute name, not by its rs:name.
    pugi::xml_node attribute(const char* name) const {
        return schema().find_child_by_attribute("s:AttributeType", "name", name);
    }
};

std::unique_ptr<Rowset> load(const QString& path) {
    auto r = std::make_unique<Rowset>();
    const QByteArray b = bytesOf(path);
    // ok only reports whether pugixml accepted the bytes as UTF-8 XML; callers must check it
    // before trusting the nodes.
    r->ok = bool(r->doc.load_buffer(b.constData(), std::size_t(b.size()), pugi::parse_default, pugi::encoding_utf8));
    return r;
}

// Returns an empty string for a missing attribute, so tests that must tell absent from empty check
// the attribute itself first.
QString attr(const pugi::xml_node& n, const char* name) { return QString::fromUtf8(n.attribute(name).value()); }
} // namespace

class TstSql2Xml : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;
    // Each export lands in this folder, which is removed with the test object.
    QTemporaryDir m_dir;

    QString base(const QString& name) { return m_dir.filePath(name); }
    // Exports `sql` to <name>.xml and returns the parsed file.
    std::unique_ptr<Rowset> exported(const QString& sql, const QString& name = QStringLiteral("x")) {
        fl::TSql2Xml x;
        x.setConnection(m_conn);
        x.setSSql(sql);
        x.setSFile(base(name));
        x.ExportSql2Xml();
        return load(base(name) + QStringLiteral(".xml"));
    }
    // Hidden files are listed too, so a leftover dot-named temporary file beside the export would
    // change the list.
    QStringList filesInFolder() { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Parented to the test object, so Qt deletes it at teardown.
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
        // The session zone is fixed so the timestamptz row has a known result: 10:00 UTC on 1 July
        // is 13:00 at UTC+3.
        fl::runSql(*m_conn, QStringLiteral("set timezone = 'Europe/Bucharest'"), {});
    }

    void typesAsTheRowsetWritesThem_data() {
        QTest::addColumn<QString>("expr");
        // The expected strings are sorted name=value pairs, so the order in which the writer emits
        // the attributes does not matter.
        QTest::addColumn<QString>("datatype");  // the s:datatype attributes, sorted
        QTest::addColumn<QString>("value");
        QTest::newRow("int2") << "7::int2" << "dt:type=i2" << "7";
        QTest::newRow("int4") << "-8::int4" << "dt:type=int" << "-8";
        QTest::newRow("int8") << "9007199254740993::int8" << "dt:type=i8" << "9007199254740993";
        QTest::newRow("numeric(19,4)") << "1234.5::numeric(19,4)"
                                       << "dt:type=number rs:dbtype=numeric rs:precision=19 rs:scale=4" << "1234.5000";
        QTest::newRow("numeric") << "0.1::numeric" << "dt:type=number rs:dbtype=numeric" << "0.1";
        QTest::newRow("float4") << "0.1::float4" << "dt:type=r4" << "0.1";
        QTest::newRow("float8") << "0.30000000000000004::float8" << "dt:type=float" << "0.30000000000000004";
        QTest::newRow("true") << "true" << "dt:type=boolean" << "True";
        QTest::newRow("false") << "false" << "dt:type=boolean" << "False";
        QTest::newRow("date") << "date '2024-02-29'" << "dt:type=date" << "2024-02-29";
        QTest::newRow("timestamp") << "timestamp '2026-12-14 05:30:00.25'" << "dt:type=dateTime" << "2026-12-14T05:30:00.25";
        QTest::newRow("timestamp(0)") << "timestamp(0) '2026-12-14 23:59:59'" << "dt:type=dateTime" << "2026-12-14T23:59:59";
        QTest::newRow("timestamptz in the session zone")
            << "timestamptz '2026-07-01 10:00:00.123456+00'" << "dt:type=dateTime" << "2026-07-01T13:00:00.123456";
        // bytea, text and interval are all expected as long fields with the 2147483647 maximum
        // length.
        QTest::newRow("bytea") << "'\\x00ff1a'::bytea" << "dt:maxLength=2147483647 dt:type=bin.hex rs:long=true" << "00ff1a";
        QTest::newRow("varchar(5)") << "'abc'::varchar(5)" << "dt:maxLength=5 dt:type=string" << "abc";
        // char(4) keeps its padding: 'ab' comes back as "ab" plus two spaces.
        QTest::newRow("char(4)") << "'ab'::char(4)" << "dt:maxLength=4 dt:type=string" << "ab  ";
        QTest::newRow("text") << "'Țară'::text" << "dt:maxLength=2147483647 dt:type=string rs:long=true" << "Țară";
        QTest::newRow("interval") << "interval '1 day 02:00'" << "dt:maxLength=2147483647 dt:type=string rs:long=true"
                                  << "1 day 02:00:00";
        QTest::newRow("empty text") << "''::text" << "dt:maxLength=2147483647 dt:type=string rs:long=true" << "";
    }
    void typesAsTheRowsetWritesThem() {
        QFETCH(QString, expr);
        QFETCH(QString, datatype);
        QFETCH(QString, value);
        // A second, always-NULL column n checks column numbering (v is 1, n is 2) and that NULLs
        // are left out of the row.
        const auto r = exported(QStringLiteral("select %1 as v, null::int as n").arg(expr));
        QVERIFY(r->ok);
        const pugi::xml_node type = r->attribute("v").child("s:datatype");
        QStringList attrs;
        for (const pugi::xml_attribute a : type.attributes())
            attrs << QString::fromUtf8(a.name()) + QLatin1Char('=') + QString::fromUtf8(a.value());
        attrs.sort();
        QCOMPARE(attrs.join(QLatin1Char(' ')), datatype);
        QCOMPARE(attr(r->attribute("v"), "rs:number"), QStringLiteral("1"));
        QCOMPARE(attr(r->attribute("n"), "rs:number"), QStringLiteral("2"));
        const pugi::xml_node row = r->data().child("z:row");
        QVERIFY(row);
        // An empty string must still be written as an attribute, unlike NULL, which is omitted.
        QVERIFY(row.attribute("v"));  // '' is kept
        QCOMPARE(attr(row, "v"), value);
        QVERIFY(!row.attribute("n"));  // NULL is left out
        // Exactly one data row is expected.
        QVERIFY(!row.next_sibling("z:row"));
    }

    void documentShape() {
        // "where false" gives a schema with no rows, so only the document skeleton is checked.
        const auto r = exported(QStringLiteral("select 1 as a where false"));
        QVERIFY(r->ok);
        const pugi::xml_node root = r->doc.child("xml");
        QCOMPARE(attr(root, "xmlns:s"), QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"));
        QCOMPARE(attr(root, "xmlns:dt"), QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"));
        QCOMPARE(attr(root, "xmlns:rs"), QStringLiteral("urn:schemas-microsoft-com:rowset"));
        QCOMPARE(attr(root, "xmlns:z"), QStringLiteral("#RowsetSchema"));
        QCOMPARE(attr(root.child("s:Schema"), "id"), QStringLiteral("RowsetSchema"));
        QCOMPARE(attr(r->schema(), "name"), QStringLiteral("row"));
        QCOMPARE(attr(r->schema(), "content"), QStringLiteral("eltOnly"));
        // The s:extends element must come after every column definition.
        QCOMPARE(QString::fromUtf8(r->schema().last_child().name()), QStringLiteral("s:extends"));
        QCOMPARE(attr(r->schema().last_child(), "type"), QStringLiteral("rs:rowbase"));
        QVERIFY(r->data());
        QVERIFY(!r->data().first_child());  // zero rows
        // The check reads the raw bytes, because pugixml does not expose the declaration's exact
        // text.
        QVERIFY(bytesOf(base("x") + ".xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }

    void namesThatAreNoXmlNames() {
        // Traced: the unnamed column becomes c1 with rs:name "?column?"; the first "a" stays "a";
        // the duplicate "a" at position 3 becomes c3; "a b", "x:y" and "1a" are not XML names, so
        // they become c4, c6 and c8; "c2" and "Țară" are valid and kept, with an empty rs:name.
        const auto r = exported(QStringLiteral("select 1, 2 as a, 3 as a, 4 as \"a b\", 5 as c2, 6 as \"x:y\", 7 as \"Țară\", 8 as \"1a\""));
        QVERIFY(r->ok);
        QStringList names;
        for (pugi::xml_node t = r->schema().child("s:AttributeType"); t; t = t.next_sibling("s:AttributeType"))
            names << attr(t, "name") + QLatin1Char('/') + attr(t, "rs:name");
        QCOMPARE(names, QStringList({"c1/?column?", "a/", "c3/a", "c4/a b", "c2/", "c6/x:y", "Țară/", "c8/1a"}));
        const pugi::xml_node row = r->data().child("z:row");
        // Attribute c2 holds 5 from the column named c2, not the second column, which is "a".
        QCOMPARE(attr(row, "c3"), QStringLiteral("3"));
        QCOMPARE(attr(row, "c2"), QStringLiteral("5"));
        QCOMPARE(attr(row, "Țară"), QStringLiteral("7"));
    }

    void charactersXmlCannotHold() {
        fl::TSql2Xml x;
        x.setConnection(m_conn);
        x.setSSql(QStringLiteral("select E'<a href=\"x\">&amp;</a> ''q''' as markup, E'tab\\there\\nlinie\\r\\nsf' as ws,"
                                 " E'a\\u0001b\\u001Fc' as ctl, 'x' || chr(65535) || chr(65534) || 'y' as nonchar, 'ș ş Ș Ş ț ţ' as ro"));
        x.setSFile(base("chars"));
        x.ExportSql2Xml();
        QCOMPARE(x.replacedCharacters(), qint64(4));
        QCOMPARE(x.rowCount(), qint64(1));
        const auto r = load(base("chars") + ".xml");
        QVERIFY(r->ok);
        const pugi::xml_node row = r->data().child("z:row");
        QCOMPARE(attr(row, "markup"), QStringLiteral("<a href=\"x\">&amp;</a> 'q'"));
        // Tab, LF and CR must come back unchanged, which requires them to be written as character
        // references; otherwise attribute-value normalization would turn them into spaces.
        QCOMPARE(attr(row, "ws"), QStringLiteral("tab\there\nlinie\r\nsf"));
        QCOMPARE(attr(row, "ctl"), QStringLiteral("a\uFFFDb\uFFFDc"));
        QCOMPARE(attr(row, "nonchar"), QStringLiteral("x\uFFFD\uFFFDy"));
        QCOMPARE(attr(row, "ro"), QStringLiteral("ș ş Ș Ş ț ţ"));
        // a strict parser takes it too
        QFile f(base("chars") + ".xml");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // QXmlStreamReader is a second parser; reading to the end with no error shows the file is
        // well-formed there too.
        QXmlStreamReader reader(&f);
        while (!reader.atEnd()) reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    }

    void manyRowsReadBackValueForValue() {
        const auto r = exported(QStringLiteral("select g as id, case when g % 10 = 0 then null else 'n' || g end as nume,"
                                               " (g * 1.25)::numeric(12,2) as suma from generate_series(1, 20000) g order by g"));
        QVERIFY(r->ok);
        int n = 0;
        for (pugi::xml_node row = r->data().child("z:row"); row; row = row.next_sibling("z:row")) {
            ++n;
            QCOMPARE(attr(row, "id").toInt(), n);
            if (n % 10 == 0) QVERIFY(!row.attribute("nume"));
            else QCOMPARE(attr(row, "nume"), QStringLiteral("n%1").arg(n));
            // Rebuilds the expected decimal from integers: n = 4 gives 500 / 100 = 5 and 500 % 100
            // = 0, padded to "5.00".
            QCOMPARE(attr(row, "suma"), QString::number(n * 125 / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(n * 125 % 100, 2, 10, QLatin1Char('0')));
        }
        QCOMPARE(n, 20000);
    }

    void anotherDateStyleGivesTheSameFileAndKeepsIt() {
        const QString sql = QStringLiteral("select date '2024-02-29' as d, timestamp '2024-02-29 13:14:15.5' as t,"
                                           " interval '1 year 2 days 03:04' as i, 1.0::float8 / 3 as f, '\\x01'::bytea as b");
        exported(sql, QStringLiteral("iso"));
        // A separate connection with non-default output settings must yield a byte-identical file.
        fl::Connection other(QStringLiteral("pgConnDmy"));
        other.setParams(TestDatabase::instance().params());
        fl::runSql(other, QStringLiteral("set datestyle = 'SQL, DMY'; set intervalstyle = 'sql_standard'; "
                                         "set extra_float_digits = 0; set bytea_output = 'escape'"), {});
        {
            fl::TSql2Xml x;
            x.setConnection(&other);
            x.setSSql(sql);
            x.setSFile(base("dmy"));
            x.ExportSql2Xml();
        }
        // The ISO file is the reference; every value in the query is one whose text would change
        // with these settings.
        QCOMPARE(bytesOf(base("dmy") + ".xml"), bytesOf(base("iso") + ".xml"));
        // The export must put back each session setting it changed.
        QCOMPARE(text(other, QStringLiteral("show datestyle")), QStringLiteral("SQL, DMY"));
        QCOMPARE(text(other, QStringLiteral("show intervalstyle")), QStringLiteral("sql_standard"));
        QCOMPARE(text(other, QStringLiteral("show extra_float_digits")), QStringLiteral("0"));
        QCOMPARE(text(other, QStringLiteral("show bytea_output")), QStringLiteral("escape"));
    }

    void fileNameAndReplacing() {
        fl::TSql2Xml x;
        x.setConnection(m_conn);
        try {
            x.ExportSql2Xml();
            QFAIL("an export without a file");
        } catch (const fl::OperatorError& e) {
            QCOMPARE(e.message(), QStringLiteral("Nu a fost ales fisierul exportului XML."));
        }
        // A folder that does not exist is rejected as soon as the file is set, before any export.
        QVERIFY_THROWS_EXCEPTION(fl::FileError, x.setSFile(base("lipsa/raport")));
        x.setSFile(base("raport.xml"));  // the name gets ".xml" whatever it ends in
        QCOMPARE(x.fileName(), base("raport.xml.xml"));
        x.setSFile(base("raport"));
        x.setSSql(QStringLiteral("select 'primul' as v"));
        x.ExportSql2Xml();
        x.setSSql(QStringLiteral("select 'al doilea' as v"));
        // Exporting twice with the same name replaces the file; only the second row remains.
        x.ExportSql2Xml();  // the same file, replaced
        const auto r = load(base("raport") + ".xml");
        QCOMPARE(attr(r->data().child("z:row"), "v"), QStringLiteral("al doilea"));
        QVERIFY(!r->data().child("z:row").next_sibling());
        // A connection is required even when a file name is set.
        fl::TSql2Xml none;
        none.setSFile(base("raport"));
        try {
            none.ExportSql2Xml();
            QFAIL("an export without a connection");
        } catch (const fl::OperatorError& e) {
            QCOMPARE(e.message(), QStringLiteral("Exportul XML nu are conexiune."));
        }
    }

    void failuresLeaveTheFormerFile_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad SQL") << "select from nicaieri" << "nicaieri";
        QTest::newRow("two statements") << "select 1 as a; select 2 as b" << "multiple";
        // The statement returns no rows; the final check on t_x2 shows that its update did not
        // stay applied.
        QTest::newRow("no rows") << "update t_x2 set v = 'schimbat'" << "Interogarea exportului nu intoarce randuri.";
        // The division by zero at g = 15000 fails after many rows have already been streamed.
        QTest::newRow("error mid-stream") << "select g, 1 / (g - 15000) as r from generate_series(1, 20000) g" << "division";
        QTest::newRow("cancel mid-stream")
            << "select g, pg_sleep(case when g = 15000 then 30 else 0 end) as s from generate_series(1, 20000) g"
            << "timpul maxim";
        // 20000 rows of 200 characters exceed the 100000-byte limit set in the test body.
        QTest::newRow("file size limit") << "select g, repeat('x', 200) as r from generate_series(1, 20000) g"
                                         << "nu a putut fi scris";
        // These two rows expect the export to be refused with a message mentioning "parola".
        QTest::newRow("secret column") << "select emitent, operator_parola from emitent" << "parola";
        QTest::newRow("FTP user's password") << "select partener, user_pass as u from partener_ftp_user" << "parola";
    }
    void failuresLeaveTheFormerFile() {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        fl::runSql(*m_conn, QStringLiteral("create table if not exists t_x2 (id int primary key, v text)"), {});
        // The upsert resets the row on every data row, so an earlier run cannot leave it changed.
        fl::runSql(*m_conn, QStringLiteral("insert into t_x2 values (1, 'initial') on conflict (id) do update set v = 'initial'"), {});
        // Writes the file that every failing export must leave byte for byte as it was.
        exported(QStringLiteral("select 'fostul' as v"), QStringLiteral("former"));
        const QByteArray former = bytesOf(base("former") + ".xml");
        const QStringList files = filesInFolder();

        fl::Connection limited(QStringLiteral("pgConnLimited"));
        fl::ConnectionParams p = TestDatabase::instance().params();
        // Only the cancel row shortens the timeout.
        if (QByteArray(QTest::currentDataTag()) == "cancel mid-stream") p.commandTimeoutSeconds = 1;
        limited.setParams(p);
        rlimit saved{};
        const bool limitSize = QByteArray(QTest::currentDataTag()) == "file size limit";
        if (limitSize) {
            // SIGXFSZ would otherwise end the process when a write passes the limit; ignored, the
            // write fails with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            small.rlim_cur = 100000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        QString error;
        try {
            fl::TSql2Xml x;
            x.setConnection(&limited);
            x.setSSql(sql);
            x.setSFile(base("former"));
            x.ExportSql2Xml();
        } catch (const fl::OperatorError& e) {
            error = e.message();
        }
        // The limit is restored before the checks, so a failing QVERIFY cannot leave it in force
        // for later rows.
        if (limitSize) setrlimit(RLIMIT_FSIZE, &saved);
        // Matching is case-insensitive and by substring, so the expected text can be a fragment of
        // a server message.
        QVERIFY2(error.contains(message, Qt::CaseInsensitive), qPrintable(error));
        QCOMPARE(bytesOf(base("former") + ".xml"), former);
        QCOMPARE(filesInFolder(), files);
        // The same connection must still run queries after the failure, and t_x2 must still hold
        // 'initial'.
        QCOMPARE(text(limited, QStringLiteral("select 'merge'")), QStringLiteral("merge"));
        QCOMPARE(text(limited, QStringLiteral("select v from t_x2 where id = 1")), QStringLiteral("initial"));
    }
};

QTEST_GUILESS_MAIN(TstSql2Xml)
#include "tst_sql2xml.moc"
