// Literals built for SQL text read back as the very input, whatever standard_conforming_strings
// says; the row stream on the caller's connection: columns, NULLs, one statement, failures part
// way and rows left unread, after which the connection goes on working.
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/RowStream.h"
#include "platform/data/db/SqlText.h"
#include "services/ReportPrinter.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using fltest::TestDatabase;

namespace {
// Values that break naive quoting: single and double quotes, backslashes before quotes, array
// braces, the word NULL, a newline, a control character, statement and comment starters, dollar
// quotes, text that looks like a :name or ? parameter, non-ASCII letters, and a null, an empty and
// a blank string.
const QStringList kHostile = {
    QStringLiteral("O'Brien"), QStringLiteral("a\\"), QStringLiteral("\\'"), QStringLiteral("\""), QStringLiteral("\\\""),
    QStringLiteral("{a,b}"), QStringLiteral("NULL"), QStringLiteral("rand\nnou"), QString(QChar(1)) + QStringLiteral("x"),
    QStringLiteral("'; drop table partener; --"), QStringLiteral("$$x$$"), QStringLiteral(":pArticol"), QStringLiteral("?"),
    QStringLiteral("/*"), QStringLiteral("ș ş"), QString(), QStringLiteral(""), QStringLiteral(" "),
};

// Runs sql with no parameters and returns the first column of the first row as text. A query with
// no rows yields the <no row> marker, so a comparison fails instead of reading past the end.
QString scalarText(fl::Connection& c, const QString& sql) {
    QSqlQuery q = fl::runSql(c, sql, {});
    return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
}
} // namespace

class TstRowStream : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

    // Returns 0 when the text is not a number, which includes the no-row marker.
    int count(const QString& sql) { return scalarText(*m_conn, sql).toInt(); }

private slots:
    void initTestCase() {
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
    }

    void literalsReadBackAsTheInput_data() {
        QTest::addColumn<QString>("conforming");
        QTest::newRow("standard_conforming_strings on") << QStringLiteral("on");
        QTest::newRow("standard_conforming_strings off") << QStringLiteral("off");
    }
    void literalsReadBackAsTheInput() {
        QFETCH(QString, conforming);
        // Each row runs every check under one setting. escape_string_warning is turned off so that
        // backslash literals raise no warnings while conforming strings are off.
        fl::runSql(*m_conn, QStringLiteral("set standard_conforming_strings = ") + conforming, {});
        fl::runSql(*m_conn, QStringLiteral("set escape_string_warning = off"), {});
        QStringList keys;
        for (const QString& s : kHostile) {
            // The null string is skipped here because its literal is NULL, which reads back as no
            // value; it is checked on its own after the loop. The empty string stays and must read
            // back as empty.
            if (s.isNull()) continue;
            keys << s;
            const QString lit = fl::sqlLiteral(s);
            const QString sql = QStringLiteral("select ") + lit;
            // A literal holding :pArticol or ? must not be taken for a parameter, or the statement
            // would expect a value it never receives.
            QVERIFY2(fl::parameterNames(sql).isEmpty(), qPrintable(sql));
            QCOMPARE(scalarText(*m_conn, sql), s);
            // the same text as the server's own quoting (bound through the row stream: QtSql's
            // driver escapes a bound value by the setting it saw when it connected)
            fl::Dataset quoted(m_conn);
            quoted.setSql({QStringLiteral("select quote_literal(:v::text) as q")});
            quoted.setParam(QStringLiteral("v"), s);
            quoted.open();
            // Equality with quote_literal shows that sqlLiteral writes the same text the server
            // would for this value under the current setting.
            QCOMPARE(lit, quoted.text(QStringLiteral("q")));
            // inside a statement with a parameter of its own, through the dataset
            fl::Dataset ds(m_conn);
            // The literal sits in a statement with a real :p, and only p is reported as a
            // parameter name.
            ds.setSql({QStringLiteral("select ") + lit + QStringLiteral(" as v, :p::int as p")});
            ds.setParam(QStringLiteral("p"), 7);
            QCOMPARE(ds.paramNames(), QStringList{QStringLiteral("p")});
            ds.open();
            QCOMPARE(ds.text(QStringLiteral("v")), s);
            QCOMPARE(ds.value(QStringLiteral("p")).toInt(), 7);
            // the article's report condition
            QCOMPARE(scalarText(*m_conn, QStringLiteral("select articol from (select ") + lit +
                                             QStringLiteral("::text as articol) as a") + fl::ReportPrinter::whereArticol(s)),
                     s);
        }
        QCOMPARE(fl::sqlLiteral(QString()), QStringLiteral("NULL"));
        // the whole list as one array, in order, element for element
        const QString array = fl::sqlTextArray(keys);
        QVERIFY(fl::parameterNames(array).isEmpty());
        fl::Dataset ds(m_conn);
        // with ordinality numbers the elements, and ordering by that number checks that the array
        // keeps the list's order.
        ds.setSql({QStringLiteral("select k from unnest(") + array + QStringLiteral(") with ordinality as u(k, n) order by n")});
        ds.open();
        QStringList back;
        for (int i = 0; i < ds.rowCount(); ++i) back << ds.valueAt(i, 0).toString();
        QCOMPARE(back, keys);
        // built from UTF-8 element by element and bound as one parameter, as the tick lists send it
        QByteArray bound("{");
        for (const QString& k : keys) {
            if (bound.size() > 1) bound += ',';
            fl::appendArrayElement(bound, k.toUtf8());
        }
        bound += '}';
        fl::RowStream u(*m_conn, QStringLiteral("select k from unnest($1::text[]) with ordinality as u(k, n) order by n"), {bound});
        QStringList fromBound;
        while (u.next()) fromBound << QString::fromUtf8(u.value(0), u.length(0));
        QCOMPARE(fromBound, keys);
        // An empty list must still form a valid array, from which unnest returns no rows.
        QCOMPARE(count(QStringLiteral("select count(*) from unnest(") + fl::sqlTextArray({}) + QStringLiteral(")")), 0);
        // A null string in the list becomes an empty-string element rather than SQL NULL, so it
        // matches k = ''.
        QCOMPARE(count(QStringLiteral("select count(*) from unnest(") + fl::sqlTextArray({QString()}) + QStringLiteral(") k where k = ''")), 1);
        // The setting is reset so later tests run with the server's default.
        fl::runSql(*m_conn, QStringLiteral("reset standard_conforming_strings"), {});
    }

    void columnsTypesAndNulls() {
        fl::RowStream q(*m_conn,
                        QStringLiteral("select 1::int2 as a, 'x'::varchar(7) as b, 12.5::numeric(9,2) as c, null::text as d,"
                                       " ''::text as e, $1::text as f"),
                        {QByteArray("dat")});
        QCOMPARE(q.columnCount(), 6);
        QCOMPARE(q.columnName(1), QStringLiteral("b"));
        // 21 is the PostgreSQL type OID of int2.
        QCOMPARE(q.columnType(0), 21u);
        // Modifiers follow PostgreSQL's encoding. varchar(7) gives the length plus 4, numeric(9,2)
        // gives the precision in the high 16 bits and the scale in the low bits plus 4, and -1
        // means text has no modifier.
        QCOMPARE(q.columnModifier(1), 7 + 4);
        QCOMPARE(q.columnModifier(2), ((9 << 16) | 2) + 4);
        QCOMPARE(q.columnModifier(3), -1);
        QVERIFY(q.next());
        // Values arrive in text form, so the numeric keeps its declared scale as 12.50.
        QCOMPARE(QByteArray(q.value(2)), QByteArray("12.50"));
        // NULL and the empty string are told apart: d is null, while e is present with length 0.
        QVERIFY(q.isNull(3));
        QVERIFY(!q.isNull(4));
        QCOMPARE(q.length(4), 0);
        QCOMPARE(QByteArray(q.value(5)), QByteArray("dat"));
        QVERIFY(!q.next());
        // After the end, next keeps returning false.
        QVERIFY(!q.next());
    }

    void oneStatementOnly() {
        fl::runSql(*m_conn, QStringLiteral("create table if not exists t_rs (id int primary key, v text)"), {});
        // Two statements under the default mode are refused before anything runs, and the count
        // below shows the insert never happened. QtTest runs slots in declaration order, so this
        // runs before describedFirstForExports adds a row to t_rs.
        QVERIFY_THROWS_EXCEPTION(fl::DbError, [&] { fl::RowStream q(*m_conn, QStringLiteral("select 1; insert into t_rs values (1, 'x')")); }());
        QCOMPARE(count(QStringLiteral("select count(*) from t_rs")), 0);
        // the dataset's own statements may still be several when nothing is bound
        fl::RowStream several(*m_conn, QStringLiteral("select 5; select 6"), {}, fl::RowStream::Statements::SeveralUnbound);
        QVERIFY(several.next());
        QCOMPARE(QByteArray(several.value(0)), QByteArray("5"));
        QVERIFY(!several.next());
    }

    void describedFirstForExports() {
        fl::runSql(*m_conn, QStringLiteral("create table if not exists t_rs (id int primary key, v text)"), {});
        fl::runSql(*m_conn, QStringLiteral("insert into t_rs values (2, 'doi') on conflict do nothing"), {});
        try {
            // The last argument is the error message for a statement that produces no result set.
            // The update is described before it runs and refused with that message, and the value
            // read below is unchanged.
            fl::RowStream q(*m_conn, QStringLiteral("update t_rs set v = 'schimbat'"), {}, fl::RowStream::Statements::One,
                            QStringLiteral("fara randuri"));
            QFAIL("an update was taken for a query");
        } catch (const fl::DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("fara randuri"));
        }
        QCOMPARE(scalarText(*m_conn, QStringLiteral("select v from t_rs where id = 2")), QStringLiteral("doi"));
        // a password column, whatever it is called in the result
        for (const QString& sql : {QStringLiteral("select emitent, operator_parola as x from emitent"),
                                   QStringLiteral("select e.em_outgoing_email_psw from emitent e"),
                                   QStringLiteral("select parola from partener_delegat"),
                                   QStringLiteral("select * from firma_servicii_web"), QStringLiteral("select passw from web_service")}) {
            // Each statement exposes a password column under its own name, an alias, a table
            // prefix or through *. All are refused with a message that mentions parola.
            try {
                fl::RowStream q(*m_conn, sql, {}, fl::RowStream::Statements::One, QStringLiteral("fara randuri"));
                QFAIL(qPrintable(QStringLiteral("a password column left in: ") + sql));
            } catch (const fl::DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("parola")), qPrintable(e.message()));
            }
        }
        // The same table without the password column is accepted.
        fl::RowStream ok(*m_conn, QStringLiteral("select emitent from emitent"), {}, fl::RowStream::Statements::One,
                         QStringLiteral("fara randuri"));
        QVERIFY(ok.next());
    }

    void failurePartWayThrowsAndTheConnectionGoesOn() {
        {
            // Row 30000 divides by zero. The rows before it arrive as they are produced, so the
            // failure is thrown from next() part way through rather than from the constructor.
            fl::RowStream q(*m_conn, QStringLiteral("select g, 1 / (g - 30000) from generate_series(1, 40000) g"));
            int rows = 0;
            try {
                while (q.next()) ++rows;
                QFAIL("the division by zero went unnoticed");
            } catch (const fl::DbError& e) {
                // Either of two fragments is accepted in the message.
                QVERIFY2(e.message().contains(QStringLiteral("division")) || e.message().contains(QStringLiteral("imp")),
                         qPrintable(e.message()));
            }
            QVERIFY(rows < 30000);
        }
        // Closing the block has destroyed the stream, and the same connection still answers a new
        // query.
        QCOMPARE(count(QStringLiteral("select 41")), 41);
    }

    void rowsLeftUnreadAreCancelled() {
        // the last row would leave a mark: a stream read to its end (drained) would leave it too
        fl::runSql(*m_conn, QStringLiteral("create table t_rs_mark (n int)"), {});
        fl::runSql(*m_conn, QStringLiteral("create function t_rs_mark() returns int language sql as "
                                           "'insert into t_rs_mark values (1) returning n'"), {});
        {
            // There are 3,000,000 rows of 50 characters and only 10 are read, so leaving the block
            // destroys the stream with rows unread.
            fl::RowStream q(*m_conn, QStringLiteral("select g, repeat('x', 50), case when g = 3000000 then t_rs_mark() end "
                                                    "from generate_series(1, 3000000) g"));
            for (int i = 0; i < 10; ++i) QVERIFY(q.next());
        }
        QCOMPARE(count(QStringLiteral("select 42")), 42);
        // No mark means the query was cancelled rather than drained, and the connection answers
        // again.
        QCOMPARE(count(QStringLiteral("select count(*) from t_rs_mark")), 0);
    }

    void aForwardOnlyQueryLeftOpenIsNoObstacle() {
        // A forward-only QSqlQuery on the same connection is left partway through its 1000 rows
        // while the stream runs its own query.
        QSqlQuery fwd(m_conn->database());
        fwd.setForwardOnly(true);
        QVERIFY(fwd.exec(QStringLiteral("select g from generate_series(1, 1000) g")));
        QVERIFY(fwd.next());
        fl::RowStream q(*m_conn, QStringLiteral("select 'dupa'"));
        QVERIFY(q.next());
        QCOMPARE(QByteArray(q.value(0)), QByteArray("dupa"));
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(TstRowStream)
#include "tst_row_stream.moc"
