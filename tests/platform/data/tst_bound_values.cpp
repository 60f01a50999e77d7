// Values bound to a statement in one round trip reach the server as Qt's PostgreSQL driver sent
// them, and come back as it gives them: each case runs through the driver itself on the same
// connection and through runSql, and both must give the same value, NULL or failure.
#include "platform/data/db/Dataset.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VariantText.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <limits>

using fltest::TestDatabase;

// Each data row is answered twice on the one connection m_conn: first straight through QSqlQuery,
// then through fl::runSql. Both answers are flattened to text by answer(), so a value, a NULL and
// a failure all compare as plain strings.
class TstBoundValues : public QObject {
    Q_OBJECT
    fl::Connection* m_conn = nullptr;

    // The value in `column` of the statement's first row, its nullness, or the failure.
    static QString answer(QSqlQuery& q, int column) {
        // A statement that yields no row gets its own token, so it cannot be mistaken for a NULL
        // value.
        if (!q.next()) return QStringLiteral("<no row>");
        // The suffix tells a NULL from an empty value of the same type. For example, a null
        // QString binds as SQL NULL and reads back as "QString NULL (is null)". A column index
        // past the result, 40 in the last case, gives an invalid QVariant that also counts as
        // null.
        return fltest::show(q.value(column)) + (q.isNull(column) ? QStringLiteral(" (is null)") : QString());
    }
    // The reference path: the Qt driver alone, prepared and bound by name on the connection's own
    // QSqlDatabase.
    QString byDriver(const QString& sql, const QVariant& value, int column) {
        QSqlQuery q(m_conn->database());
        // With HighPrecision, numeric results come back as QString rather than a rounded double.
        // That is why "0.1 as numeric" expects "QString \"0.1\"" while the float8 cast gives a
        // double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A prepare failure and an exec failure both become "<failed>". Only whether a refusal
        // happened is compared, not the step at which it happened.
        if (!q.prepare(sql)) return QStringLiteral("<failed>");
        // Only statements that name :p get a bound value. "select 'x'::text, 2" is prepared and
        // run with nothing bound.
        if (sql.contains(QLatin1String(":p"))) q.bindValue(QStringLiteral(":p"), value);
        if (!q.exec()) return QStringLiteral("<failed>");
        return answer(q, column);
    }
    QString byRunSql(const QString& sql, const QVariant& value, int column) {
        try {
            // The parameter is passed under the bare name "p", without the colon that the driver
            // path uses.
            QSqlQuery q = fl::runSql(*m_conn, sql, {{QStringLiteral("p"), value}});
            return answer(q, column);
        } catch (const fl::DbError&) {
            // Any fl::DbError maps to the same token that byDriver uses, so "text with NUL fails
            // whole" must fail on both paths to pass.
            return QStringLiteral("<failed>");
        }
    }

private slots:
    void initTestCase() {
        // Parenting the connection to the test object ties its lifetime to the test run. Its
        // parameters come from the shared TestDatabase.
        m_conn = new fl::Connection(QStringLiteral("pgConn"), this);
        m_conn->setParams(TestDatabase::instance().params());
    }

    void sameAsTheDriver_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");  // what the driver gives, checked first
        // The QChar(0) sits in the middle of the text. Both paths must refuse the value whole
        // rather than send "ab".
        const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        const double inf = std::numeric_limits<double>::infinity();
        // The column defaults to 0; only the last case reads past the result's columns.
        struct Case { const char* name; const char* sql; QVariant value; const char* expected; int column = 0; };
        const Case cases[] = {
            {"null text is NULL", "select :p::text is null", QVariant(QString()), "bool true"},
            {"null text read back", "select :p::text", QVariant(QString()), "QString NULL (is null)"},
            {"empty text is no NULL", "select :p::text is null", QVariant(QStringLiteral("")), "bool false"},
            {"Romanian text", "select :p::text", QVariant(QStringLiteral("Ștefănescu ăâîșț ş ţ")), "QString \"Ștefănescu ăâîșț ş ţ\""},
            {"text with NUL fails whole", "select :p::text", QVariant(nul), "<failed>"},
            {"null bytes are NULL", "select :p::bytea is null", QVariant(QByteArray()), "bool true"},
            {"bytes with a zero", "select :p::bytea", QVariant(QByteArray("\0\xff\x10", 3)), "QByteArray 00ff10"},
            {"invalid date is NULL", "select :p::date is null", QVariant(QDate()), "bool true"},
            {"invalid time is NULL", "select :p::time is null", QVariant(QTime()), "bool true"},
            {"invalid date-time is NULL", "select :p::timestamp is null", QVariant(QDateTime()), "bool true"},
            {"date", "select :p::date", QVariant(QDate(2026, 3, 1)), "QDate 2026-03-01"},
            {"time to the millisecond", "select :p::time", QVariant(QTime(10, 11, 12, 345)), "QTime 10:11:12.345"},
            {"0.1 equals the numeric 0.1", "select 0.1::numeric = :p", QVariant(0.1), "bool true"},
            {"0.1 as numeric", "select :p::numeric", QVariant(0.1), "QString \"0.1\""},
            {"0.1 as float8", "select :p::float8", QVariant(0.1), "double 0.10000000000000001"},
            {"a third as numeric", "select :p::numeric", QVariant(1.0 / 3), "QString \"0.3333333333333333\""},
            {"the largest double", "select :p::numeric = 1.7976931348623157e308::numeric",
             QVariant(std::numeric_limits<double>::max()), "bool true"},
            {"the smallest double", "select :p::float8 > 0", QVariant(std::numeric_limits<double>::denorm_min()), "bool true"},
            {"a real", "select :p::real::text", QVariant(0.1f), "QString \"0.1\""},
            {"infinity", "select :p::float8", QVariant(-inf), "double -inf"},
            {"bigint top", "select :p::int8", QVariant(qlonglong(std::numeric_limits<qlonglong>::max())),
             "qulonglong 9223372036854775807"},
            {"Boolean", "select :p::boolean", QVariant(true), "bool true"},
            {"decimal text", "select :p::numeric(30,10)", QVariant(QStringLiteral("12345678901234567890.1234567891")),
             "QString \"12345678901234567890.1234567891\""},
            {"a column the result does not have", "select 'x'::text, 2", QVariant(), "<invalid> (is null)", 40},
        };
        // The names and SQL are converted from UTF-8, so the Romanian literals reach QString
        // intact.
        for (const Case& c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.sql) << c.value << c.column << QString::fromUtf8(c.expected);
    }
    // The driver is checked against the expected text first. If a Qt driver changes its behaviour,
    // the failure points at the driver and not at runSql.
    void sameAsTheDriver() {
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        QFETCH(int, column);
        QFETCH(QString, expected);
        const QString driver = byDriver(sql, value, column);
        QCOMPARE(driver, expected);  // the reference, as this Qt's driver gives it
        QCOMPARE(byRunSql(sql, value, column), driver);
        // the connection goes on after a refusal
        QCOMPARE(byRunSql(QStringLiteral("select 'dupa'::text"), {}, 0), QStringLiteral("QString \"dupa\""));
    }
};

// The GUI-less main is enough here, since no widget is created.
QTEST_GUILESS_MAIN(TstBoundValues)
#include "tst_bound_values.moc"
