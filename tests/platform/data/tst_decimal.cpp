/*
 * Qt Test cases that check decimal rounding, parsing and printing, exact arithmetic, and the
 * rewriting of named SQL parameters into positional placeholders. QTest runs each slot once per
 * row added by its matching `_data` slot, and `QFETCH` reads that row's columns by name.
 */
#include "platform/data/db/Decimal.h"
#include "platform/data/db/SqlText.h"

#include <QTest>

using fl::Decimal;

class TstDecimal : public QObject {
    Q_OBJECT
private slots:
    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("halfEven");
        QTest::addColumn<QString>("halfUp");
        // Each row gives the expected result under both rounding modes. They differ only on an
        // exact tie: for 0.125 the kept digit 2 is even, so half-even stays at 0.12 while half-up
        // goes to 0.13.
        QTest::newRow("tie down to even") << "0.125" << 2 << "0.12" << "0.13";
        QTest::newRow("tie up to even") << "2.375" << 2 << "2.38" << "2.38";
        // 1.115 has no exact binary form, so expecting 1.12 in both modes checks that rounding
        // works on the decimal digits themselves.
        QTest::newRow("binary-unsafe tie") << "1.115" << 2 << "1.12" << "1.12";
        // A negative count rounds left of the point: -1 rounds to tens, so 1234.5 becomes 1230.
        QTest::newRow("tens") << "1234.5" << -1 << "1230" << "1230";
        QTest::newRow("tens tie") << "1235" << -1 << "1240" << "1240";
        QTest::newRow("tens tie even") << "1225" << -1 << "1220" << "1230";
        QTest::newRow("negative tie") << "-0.125" << 2 << "-0.12" << "-0.13";
        QTest::newRow("not a tie") << "0.1251" << 2 << "0.13" << "0.13";
        QTest::newRow("zero decimals") << "2.5" << 0 << "2" << "3";
        QTest::newRow("already short") << "7.1" << 2 << "7.1" << "7.1";
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, halfEven);
        QFETCH(QString, halfUp);
        // Every value row holds valid text, so the parse result is dereferenced without a check.
        const Decimal d = *Decimal::parse(value);
        QCOMPARE(d.roundHalfEven(decimals), *Decimal::parse(halfEven));
        QCOMPARE(d.roundHalfUp(decimals), *Decimal::parse(halfUp));
    }

    void parseAndPrint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        // The trailing zero survives printing, so the scale given in the text is kept.
        QTest::newRow("plain") << "12.340" << "12.340";
        QTest::newRow("leading dot") << ".5" << "0.5";
        QTest::newRow("negative") << "-0.05" << "-0.05";
        QTest::newRow("exponent") << "1.5e3" << "1500";
        QTest::newRow("nineteen digits") << "1234567890123456789" << "1234567890123456789";
        QTest::newRow("blank") << "  " << "";
        QTest::newRow("comma is not a decimal point") << "1,5" << "";
        QTest::newRow("letters") << "12a" << "";
    }
    void parseAndPrint() {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        const auto d = Decimal::parse(text);
        // A failed parse maps to an empty string, so an empty `printed` value marks text that must
        // be rejected.
        QCOMPARE(d ? d->toString() : QString(), printed);
    }

    void arithmetic() {
        // 0.1 + 0.2 must print as exactly 0.3, which binary floating point does not give.
        const Decimal a = *Decimal::parse("0.1"), b = *Decimal::parse("0.2");
        QCOMPARE((a + b).toString(), QStringLiteral("0.3"));
        QCOMPARE((*Decimal::parse("19.99") * *Decimal::parse("3")).toString(), QStringLiteral("59.97"));
        QCOMPARE(Decimal::fromInt(10).divide(Decimal::fromInt(3), 4).toString(), QStringLiteral("3.3333"));
        // 2/3 carried to 2 decimals gives 0.67, so division rounds rather than truncates.
        QCOMPARE(Decimal::fromInt(2).divide(Decimal::fromInt(3), 2).toString(), QStringLiteral("0.67"));
        // 0.125 exactly is a tie; 1/8 carried to 2 decimals rounds to the even digit
        QCOMPARE(Decimal::fromInt(1).divide(Decimal::fromInt(8), 2).toString(), QStringLiteral("0.12"));
        // This call passes no scale argument; a zero divisor must throw `std::domain_error`.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, a.divide(Decimal::fromInt(0)));
        // Equality compares value, not scale, so 1.50 equals 1.5.
        QVERIFY(*Decimal::parse("1.50") == *Decimal::parse("1.5"));
        QVERIFY(*Decimal::parse("-2") < *Decimal::parse("1"));
    }

    void namedParameters_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        // Each `:name` becomes `?`, and its name is recorded in order of appearance.
        QTest::newRow("simple") << "select * from t where a = :a and b=:b" << "select * from t where a = ? and b=?"
                                << QStringList{"a", "b"};
        // In `:x::int` only `:x` is a parameter; the `::` cast is left alone.
        QTest::newRow("cast is not a parameter") << "select :x::int, y::text" << "select ?::int, y::text"
                                                 << QStringList{"x"};
        // A colon inside a quoted literal, comment, dollar quote or quoted identifier is left as
        // it is.
        QTest::newRow("literal") << "select ':no', :yes" << "select ':no', ?" << QStringList{"yes"};
        QTest::newRow("comment line") << "select 1\n-- :no here\nwhere a = :a" << "select 1\n-- :no here\nwhere a = ?"
                                      << QStringList{"a"};
        QTest::newRow("block comment") << "select /* :no */ :a" << "select /* :no */ ?" << QStringList{"a"};
        QTest::newRow("dollar quote") << "select $$:no$$, $t$ :no $t$, :a" << "select $$:no$$, $t$ :no $t$, ?"
                                      << QStringList{"a"};
        QTest::newRow("quoted identifier") << "select \":no\" from t where x=:a" << "select \":no\" from t where x=?"
                                           << QStringList{"a"};
        // A repeated name yields one placeholder and one list entry per use.
        QTest::newRow("repeated") << "select :a, :a" << "select ?, ?" << QStringList{"a", "a"};
    }
    void namedParameters() {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const fl::PositionalSql p = fl::toPositional(sql);
        QCOMPARE(p.text, positional);
        QCOMPARE(p.names, names);
    }
};

// `QTEST_GUILESS_MAIN` runs the tests without a GUI application, and the moc include is needed
// because the `Q_OBJECT` class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstDecimal)
#include "tst_decimal.moc"
