// The compact row store on its own: values kept and given back with their types, rows replaced
// and removed, and server times rounded to milliseconds exactly as Qt's own parser rounds them.
#include "platform/data/db/RowStore.h"
#include "tests/support/VariantText.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using fl::RowStore;
using fltest::show;

namespace {
// oids of the columns used below
constexpr int kText = 25, kBool = 16, kInt4 = 23, kInt8 = 20, kFloat8 = 701, kNumeric = 1700, kDate = 1082,
              kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184, kBytea = 17;
} // namespace

// Qt Test case for RowStore: each private slot is one test, and each slot ending in _data fills
// the table of rows that QFETCH reads in the slot of the same name without that suffix.
class TstRowStore : public QObject {
    Q_OBJECT

    // A text or a Boolean read as held is what value() gives; another type is left to value().
    static void heldAgrees(const RowStore& s, int r, int c, int oid) {
        const QVariant v = s.value(r, c);
        const RowStore::Held h = s.held(r, c);
        // held() must report Other exactly when the column is neither text nor Boolean, so the
        // kind follows the column's oid and not the value in the cell.
        QCOMPARE(h.kind == RowStore::Held::Other, oid != kText && oid != kBool);
        switch (h.kind) {
        case RowStore::Held::Null: QVERIFY(v.isNull()); break;
        case RowStore::Held::Text:
            QCOMPARE(v.metaType(), QMetaType::fromType<QString>());
            QVERIFY(!v.isNull());
            // h.text holds UTF-8 bytes; decoded, they must equal the QString that value() builds
            // for the same cell.
            QCOMPARE(QString::fromUtf8(h.text), v.toString());
            break;
        case RowStore::Held::Bool:
            QCOMPARE(v.metaType(), QMetaType::fromType<bool>());
            QCOMPARE(h.flag, v.toBool());
            break;
        case RowStore::Held::Other: break;
        }
    }

private slots:
    // Every fraction is checked twice: fl::isoTimeMsecs with false against QTime's parse of the
    // lone time, and with true against QDateTime's parse, which may carry into the next day.
    void fractionsRoundAsQtParsesThem() {
        // fractions of one to six digits, at a plain second and at the last second of a day: all
        // of up to four digits, and of five and six those near half a millisecond, those that
        // round up to a whole second and a spread of the rest
        for (const char* base : {"12:34:56", "23:59:59"}) {
            for (int digits = 1; digits <= 6; ++digits) {
                // limit becomes 10 to the power digits: 10, 100, … 1,000,000.
                int limit = 1;
                for (int i = 0; i < digits; ++i) limit *= 10;
                // perMs is the count of fraction values per millisecond: 0, 0, 1, 10, 100, 1000
                // for one to six digits.
                const int perMs = limit / 1000;
                for (int f = 0; f < limit; ++f) {
                    // The digits > 4 test comes first, so f % perMs never runs with perMs 0. For
                    // six digits, perMs/50 is 20: f is kept if it is a multiple of 13, lies in the
                    // last two milliseconds (f >= 998,000), or has a remainder of 480 to 520. Five
                    // digits keep remainders 48 to 52.
                    if (digits > 4 && f % 13 != 0 && f < limit - 2 * perMs && qAbs(f % perMs - perMs / 2) > perMs / 50)
                        continue;
                    char text[32];
                    // %0*d pads f to the digit count, e.g. digits 3 and f 5 give "12:34:56.005".
                    std::snprintf(text, sizeof text, "%s.%0*d", base, digits, f);
                    const int len = int(std::strlen(text));
                    const QTime qt = QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
                    // With false the result is a time of day, so it is compared with QTime's
                    // milliseconds, which stay within one day.
                    const int ours = fl::isoTimeMsecs(text, len, false);
                    // QFAIL with a built message names the exact input text when the two parses
                    // differ.
                    if (ours != qt.msecsSinceStartOfDay()) QFAIL(qPrintable(QStringLiteral("%1: %2 against Qt's %3")
                                                                             .arg(QLatin1String(text)).arg(ours)
                                                                             .arg(qt.msecsSinceStartOfDay())));
                    // a date-time carries into the next day where a lone time clips ("Z" spares the
                    // local-time arithmetic; the fraction is read the same way)
                    const QDateTime dt =
                        QDateTime::fromString(QStringLiteral("2026-01-02 ") + QLatin1String(text) + QLatin1Char('Z'), Qt::ISODate);
                    // Whole days past the given date count 86,400,000 ms each. Example:
                    // "23:59:59.9996" parses as 2026-01-03 00:00:00.000, so carried is 1 ×
                    // 86,400,000 + 0 = 86,400,000.
                    const qint64 carried = (dt.date().toJulianDay() - QDate(2026, 1, 2).toJulianDay()) * 86400000 +
                                           dt.time().msecsSinceStartOfDay();
                    QCOMPARE(qint64(fl::isoTimeMsecs(text, len, true)), carried);
                }
            }
        }
        // Each of these gives -1: hour 24, no seconds, a dot with no digits, a zone suffix, a
        // one-digit hour and minute 60.
        for (const char* bad : {"24:00:00", "12:34", "12:34:56.", "12:34:56+02", "1:02:03", "12:60:00"})
            QCOMPARE(fl::isoTimeMsecs(bad, int(std::strlen(bad)), false), -1);
    }

    // Rows of a column oid and a value that must come back with the same type and content; show()
    // renders the type name together with the value.
    void valuesComeBackWithTheirTypes_data() {
        QTest::addColumn<int>("oid");
        QTest::addColumn<QVariant>("value");
        const QString empty = QString::fromUtf8("", 0);
        QTest::newRow("text") << kText << QVariant(QStringLiteral("Ștefănești, Țăndărei"));
        QTest::newRow("empty text") << kText << QVariant(empty);
        // 70,000 characters, more than 65,535.
        QTest::newRow("long text") << kText << QVariant(QString(70000, QLatin1Char('x')));
        // A typed NULL: the QVariant has the QString type but no value.
        QTest::newRow("text null") << kText << QVariant(QMetaType::fromType<QString>(), nullptr);
        QTest::newRow("bool") << kBool << QVariant(true);
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int; this is
        // the int minimum.
        QTest::newRow("int") << kInt4 << QVariant(-2147483647 - 1);
        // By these rows, a non-negative int8 is given and expected as qulonglong and a negative
        // one as qlonglong.
        QTest::newRow("int8 positive") << kInt8 << QVariant(qulonglong(9223372036854775807ULL));
        QTest::newRow("int8 negative") << kInt8 << QVariant(qlonglong(-5));
        QTest::newRow("float") << kFloat8 << QVariant(0.1);
        QTest::newRow("float null") << kFloat8 << QVariant(QMetaType::fromType<double>(), nullptr);
        // Numerics are passed as text and must come back exactly as written: trailing zeros, NaN,
        // more digits than a 64-bit integer holds, and a comma.
        QTest::newRow("numeric") << kNumeric << QVariant(QStringLiteral("-1234.50"));
        QTest::newRow("numeric zero") << kNumeric << QVariant(QStringLiteral("0.000"));
        QTest::newRow("numeric small") << kNumeric << QVariant(QStringLiteral("-0.0050"));
        QTest::newRow("numeric 18 digits") << kNumeric << QVariant(QStringLiteral("999999999999999999"));
        QTest::newRow("numeric 30 digits") << kNumeric << QVariant(QStringLiteral("123456789012345678901234.567890"));
        QTest::newRow("numeric NaN") << kNumeric << QVariant(QStringLiteral("NaN"));
        QTest::newRow("numeric typed by hand") << kNumeric << QVariant(QStringLiteral("12,5"));
        // A NULL numeric is given, and expected back, with double as its type.
        QTest::newRow("numeric null") << kNumeric << QVariant(QMetaType::fromType<double>(), nullptr);
        QTest::newRow("date") << kDate << QVariant(QDate(2026, 12, 10));
        QTest::newRow("invalid date") << kDate << QVariant(QDate());
        QTest::newRow("time") << kTime << QVariant(QTime(23, 59, 59, 999));
        // a timestamp without time zone is its wall clock, held with no zone
        QTest::newRow("timestamp") << kTimestamp << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0, 1), Qt::UTC));
        QTest::newRow("timestamptz") << kTimestampTz << QVariant(QDateTime(QDate(2026, 1, 2), QTime(18, 55)));
        QTest::newRow("timestamp invalid") << kTimestamp << QVariant(QDateTime());
        // The explicit length 3 keeps the leading NUL byte, which a plain C string would end at.
        QTest::newRow("bytea") << kBytea << QVariant(QByteArray("\0\xff\x10", 3));
        QTest::newRow("empty bytea") << kBytea << QVariant(QByteArray(""));
    }

    // The value under test sits in the middle column between an int and a text column, so any
    // spill into a neighbour shows as a wrong neighbour.
    void valuesComeBackWithTheirTypes() {
        QFETCH(int, oid);
        QFETCH(QVariant, value);
        RowStore s;
        s.setColumns({kInt4, oid, kText});
        s.push_back({QVariant(1), value, QVariant(QStringLiteral("după"))});
        QCOMPARE(show(s.value(0, 1)), show(value));
        QCOMPARE(show(s.value(0, 2)), QStringLiteral("QString \"după\""));
        // replace() swaps in a whole row; its last cell becomes a typed NULL, shown as "QString
        // NULL".
        s.replace(0, {QVariant(2), value, QVariant(QMetaType::fromType<QString>(), nullptr)});
        QCOMPARE(show(s.value(0, 0)), QStringLiteral("int 2"));
        QCOMPARE(show(s.value(0, 1)), show(value));
        QCOMPARE(show(s.value(0, 2)), QStringLiteral("QString NULL"));
        // one cell set on its own, from NULL to the value and back: the neighbours stay
        const QVariant null(RowStore::metaTypeOf(oid), nullptr);
        s.push_back({QVariant(5), null, QVariant(QStringLiteral("vecin"))});
        s.setValue(1, 1, value);
        QCOMPARE(show(s.value(1, 1)), show(value));
        // Setting the NULL back must keep the type of a NULL of that column, checked just below.
        s.setValue(1, 1, null);
        QVERIFY(s.value(1, 1).isNull());
        QCOMPARE(s.value(1, 1).metaType(), null.metaType());
        s.setValue(1, 1, value);
        QCOMPARE(show(s.value(1, 1)), show(value));
        QCOMPARE(show(s.value(1, 0)), QStringLiteral("int 5"));
        QCOMPARE(show(s.value(1, 2)), QStringLiteral("QString \"vecin\""));
        QCOMPARE(show(s.value(0, 1)), show(value));
        QCOMPARE(show(s.value(0, 0)), QStringLiteral("int 2"));
        // held() is checked on all six cells; the list gives each column's oid by index c.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) heldAgrees(s, r, c, QList<int>{kInt4, oid, kText}[c]);
    }

    // Rows of the server's text form of a value and the QVariant it must read as.
    void serverTextReadsAsTheDriverReadsIt_data() {
        QTest::addColumn<int>("oid");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("bool") << kBool << QByteArray("f") << QVariant(false);
        QTest::newRow("int8 zero") << kInt8 << QByteArray("0") << QVariant(qulonglong(0));
        QTest::newRow("int8 min") << kInt8 << QByteArray("-9223372036854775808")
                                  << QVariant(qlonglong(std::numeric_limits<qlonglong>::min()));
        // The text exceeds the int range and must come back wrapped modulo 2^32: 4,000,000,000 −
        // 4,294,967,296 = −294,967,296.
        QTest::newRow("large oid") << kInt4 << QByteArray("4000000000") << QVariant(int(4000000000LL - 4294967296LL));
        QTest::newRow("float infinity") << kFloat8 << QByteArray("-Infinity") << QVariant(-qInf());
        QTest::newRow("numeric") << kNumeric << QByteArray("10.10") << QVariant(QStringLiteral("10.10"));
        QTest::newRow("date") << kDate << QByteArray("2026-02-28") << QVariant(QDate(2026, 2, 28));
        // The expected value is whatever QDate::fromString makes of the same text.
        QTest::newRow("date BC reads as Qt reads it") << kDate << QByteArray("0044-03-15 BC")
                                                      << QVariant(QDate::fromString(QStringLiteral("0044-03-15 BC"), Qt::ISODate));
        // "infinity" reads as an invalid QDate.
        QTest::newRow("date infinity") << kDate << QByteArray("infinity") << QVariant(QDate());
        // "24:00:00" reads as midnight, 00:00.
        QTest::newRow("time 24:00") << kTime << QByteArray("24:00:00") << QVariant(QTime(0, 0));
        // .9996 s rounds to a full second, which carries 23:59:59 into 2026-07-01 00:00:00.
        QTest::newRow("timestamp fraction") << kTimestamp << QByteArray("2026-06-30 23:59:59.9996")
                                            << QVariant(QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::UTC));
        // The +05:30 offset is applied, and the result is expected in local time.
        QTest::newRow("timestamptz offset") << kTimestampTz << QByteArray("2026-01-02 16:55:00.5+05:30")
                                            << QVariant(QDateTime::fromString(QStringLiteral("2026-01-02T16:55:00.500+05:30"), Qt::ISODate).toLocalTime());
        // The hex form "\x" followed by pairs and the escape form with backslash-octal "\000" both
        // give raw bytes, including NUL.
        QTest::newRow("bytea hex") << kBytea << QByteArray("\\x00ff10") << QVariant(QByteArray("\0\xff\x10", 3));
        QTest::newRow("bytea escaped") << kBytea << QByteArray("a\\000b") << QVariant(QByteArray("a\0b", 3));
    }

    void serverTextReadsAsTheDriverReadsIt() {
        QFETCH(int, oid);
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        RowStore s;
        s.setColumns({oid});
        // appendText takes one pointer and one length per column, in column order.
        const char* values[] = {text.constData()};
        const int lengths[] = {int(text.size())};
        s.appendText(values, lengths);
        QCOMPARE(show(s.value(0, 0)), show(expected));
        // A null pointer makes the cell NULL, typed with the column's metaTypeOf(oid).
        const char* nulls[] = {nullptr};
        s.appendText(nulls, lengths);
        QVERIFY(s.value(1, 0).isNull());
        QCOMPARE(s.value(1, 0).metaType(), RowStore::metaTypeOf(oid));
    }

    // Rows whose values do not match their columns' types must be stored and returned unchanged.
    void rowsOfOtherTypesAreKeptAsGiven() {
        RowStore s;
        s.setColumns({kInt4, kNumeric, kText});
        // a new row's buffer, a number typed into a computed column, a null string (not a NULL)
        const RowStore::Row odd{QVariant(), QVariant(12), QVariant(QString())};
        s.push_back({QVariant(1), QVariant(QStringLiteral("1.00")), QVariant(QStringLiteral("a"))});
        s.push_back(odd);
        s.push_back({QVariant(3), QVariant(QStringLiteral("3.00")), QVariant(QStringLiteral("c"))});
        QCOMPARE(s.row(1), odd);
        QVERIFY(!s.value(1, 0).isValid());
        QVERIFY(s.value(1, 2).toString().isNull());
        // Removing row 1 moves the third row to index 1, as the next check shows.
        s.removeAt(1);
        QCOMPARE(s.size(), 2);
        QCOMPARE(show(s.value(1, 1)), QStringLiteral("QString \"3.00\""));
        // A row that matches its columns can be replaced by an odd one and back again.
        s.replace(0, odd);
        QCOMPARE(s.row(0), odd);
        s.replace(0, {QVariant(4), QVariant(QStringLiteral("4.00")), QVariant(QStringLiteral("d"))});
        QCOMPARE(show(s.value(0, 2)), QStringLiteral("QString \"d\""));
        // a value of another type boxes the row; one of the column's own type changes only its cell
        s.setValue(1, 0, QVariant(QStringLiteral("nu e numar")));
        QCOMPARE(show(s.value(1, 0)), QStringLiteral("QString \"nu e numar\""));
        QCOMPARE(show(s.value(1, 2)), QStringLiteral("QString \"c\""));
        // a boxed row is read through value() only
        QCOMPARE(s.held(1, 2).kind, RowStore::Held::Other);
        QCOMPARE(s.held(0, 2).kind, RowStore::Held::Text);
        // An int in the int column is the column's own type, so only that cell changes.
        s.setValue(0, 0, QVariant(9));
        QCOMPARE(s.value(0, 0).toInt(), 9);
        QCOMPARE(show(s.value(0, 1)), QStringLiteral("QString \"4.00\""));
        // kept rows stay in order, the boxed ones among them too
        s.push_back(odd);
        s.push_back({QVariant(6), QVariant(QStringLiteral("6.00")), QVariant(QStringLiteral("f"))});
        QList<int> asked;
        // The predicate is called once per row, in index order, with the row's index before the
        // removal; here the boxed row 1 is dropped.
        s.keepIf([&](int r) {
            asked << r;
            return r != 1;
        });
        QCOMPARE(asked, QList<int>({0, 1, 2, 3}));
        QCOMPARE(s.size(), 3);
        QCOMPARE(s.row(0).value(0).toInt(), 9);
        QCOMPARE(s.row(1), odd);
        QCOMPARE(show(s.value(2, 2)), QStringLiteral("QString \"f\""));
        // A predicate that keeps nothing empties the store; clear() on an empty store leaves it
        // empty.
        s.keepIf([](int) { return false; });
        QVERIFY(s.isEmpty());
        s.clear();
        QVERIFY(s.isEmpty());
    }

    // 20,000 rows of four columns, so values of many rows lie side by side in storage.
    void manyRowsStayApart() {
        RowStore s;
        s.setColumns({kInt4, kText, kNumeric, kDate});
        for (int i = 0; i < 20000; ++i)
            s.push_back({QVariant(i), QVariant(QStringLiteral("rând %1").arg(i)),
                         QVariant(QString::number(i) + QStringLiteral(".25")), QVariant(QDate(2020, 1, 1).addDays(i))});
        // A step of 997 samples 21 rows, 0 to 19,940, each checked in all four columns.
        for (int i = 0; i < 20000; i += 997) {
            QCOMPARE(s.value(i, 0).toInt(), i);
            QCOMPARE(s.value(i, 1).toString(), QStringLiteral("rând %1").arg(i));
            QCOMPARE(s.value(i, 2).toString(), QString::number(i) + QStringLiteral(".25"));
            QCOMPARE(s.value(i, 3).toDate(), QDate(2020, 1, 1).addDays(i));
        }
    }

    // fl::pages::mappedBytes() counts the bytes mapped outside the heap; the comparison at the end
    // shows the store gives them all back.
    void largeListsLiveInMappedPages() {
        // past 262,144 rows the row index, and past a few MB the rows, are mapped outside the heap;
        // one value is larger than a whole block
        const std::size_t before = fl::pages::mappedBytes();
        // 3 << 20 is 3 MiB.
        const QByteArray wide(3 << 20, 'x');
        {
            RowStore s;
            s.setColumns({kInt4, kText});
            const int n = 300000;
            for (int i = 0; i < n; ++i) {
                const QByteArray id = QByteArray::number(i);
                // Row 1000 gets the 3 MiB text, and 1000 % 7 is 6, so it is not one of the NULL
                // rows.
                const QByteArray text = i == 1000 ? wide : "rând " + id;
                // Every row whose index divides by 7 gets a NULL text, a null pointer with length
                // 0.
                const char* values[] = {id.constData(), i % 7 ? text.constData() : nullptr};
                const int lengths[] = {int(id.size()), i % 7 ? int(text.size()) : 0};
                s.appendText(values, lengths);
            }
            // At least 8 MiB more must be mapped than before the store was filled.
            QVERIFY(fl::pages::mappedBytes() >= before + (std::size_t(8) << 20));
            QCOMPARE(s.size(), n);
            // Samples rows 1, 5000, 9999 and so on; those divisible by 7 must be NULL.
            for (int i = 1; i < n; i += 4999) {
                QCOMPARE(s.value(i, 0).toInt(), i);
                if (i % 7) QCOMPARE(s.value(i, 1).toString(), QStringLiteral("rând %1").arg(i));
                else QVERIFY(s.value(i, 1).isNull());
            }
            QCOMPARE(s.value(1000, 1).toString().size(), wide.size());
            // After the move the order is n−1, 0, 1, 2, …, so removeAt(1) drops the former row 0
            // and leaves row 1 at index 1.
            s.move(n - 1, 0);
            s.removeAt(1);
            QCOMPARE(s.value(0, 0).toInt(), n - 1);
            QCOMPARE(s.value(1, 0).toInt(), 1);
            QCOMPARE(s.size(), n - 1);
            // n−1 = 299,999 rows remain, at indexes 0 to 299,998, and the even indexes among them
            // number 150,000 = n/2.
            s.keepIf([](int r) { return r % 2 == 0; });
            QCOMPARE(s.size(), n / 2);
        }
        // The store was destroyed at the end of the block, so every page it mapped is unmapped.
        QCOMPARE(fl::pages::mappedBytes(), before);
    }
};

// Builds main() with a QCoreApplication and no GUI, running each private slot.
QTEST_GUILESS_MAIN(TstRowStore)
#include "tst_rowstore.moc"
