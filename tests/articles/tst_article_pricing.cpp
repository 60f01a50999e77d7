// The price derivation of the article form and the money rounding under it, as tables of cases.
#include "articles/pricing/ArticlePricing.h"
#include "platform/data/OperatorError.h"

#include <QTest>
#include <functional>

using fl::articles::ArticlePrices;
using fl::articles::ArticlePricing;
using fl::articles::PriceExit;
using fl::Decimal;

namespace {

// The fixed "today" passed to every pricing call, so cases that expect "data_pret=today" compare
// against a known date rather than the clock.
const QDate kToday(2026, 12, 13);
const QDate kOldDate(2020, 1, 31);

// "name=value;name=value" into a row; "null" leaves a field null, "today" is kToday.
ArticlePrices parseRow(const QString& cells, ArticlePrices row = {}) {
    // Empty items are skipped, so a trailing ';' or an empty changes string leaves the row as
    // given; fields not named keep their value from the starting row.
    for (const QString& item : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        // The name is the text before the first '=' and the value is everything after it, both
        // trimmed.
        const QString text = item.section(QLatin1Char('='), 1).trimmed();
        const bool null = text == QLatin1String("null");
        // Decimal::parse yields an empty optional on text it cannot read, which aborts the run
        // through qFatal, so a typo in a table never silently becomes a null price.
        auto dec = [&](std::optional<Decimal>& f) {
            f = null ? std::nullopt : Decimal::parse(text);
            if (!null && !f) qFatal("bad number %s", qPrintable(text));
        };
        // Integer fields go through QString::toInt, which gives 0 for text it cannot read, so a
        // misspelt rounding reads as 0 rather than failing.
        auto integer = [&](std::optional<int>& f) { f = null ? std::nullopt : std::optional<int>(text.toInt()); };
        // Each name maps to one field of ArticlePrices; "data_pret" takes an ISO date or "today",
        // and any other name aborts the run.
        if (name == QLatin1String("pret_intrare_lei")) dec(row.pret_intrare_lei);
        else if (name == QLatin1String("pret_intrare_mon")) dec(row.pret_intrare_mon);
        else if (name == QLatin1String("pret_fara_adaos_lei")) dec(row.pret_fara_adaos_lei);
        else if (name == QLatin1String("pret_fara_adaos_mon")) dec(row.pret_fara_adaos_mon);
        else if (name == QLatin1String("pret_vanz_lei")) dec(row.pret_vanz_lei);
        else if (name == QLatin1String("pret_vanz_mon")) dec(row.pret_vanz_mon);
        else if (name == QLatin1String("proc_adaos")) dec(row.proc_adaos);
        else if (name == QLatin1String("curs_de_schimb")) dec(row.curs_de_schimb);
        else if (name == QLatin1String("rotunjire_lei")) integer(row.rotunjire_lei);
        else if (name == QLatin1String("rotunjire_mon")) integer(row.rotunjire_mon);
        else if (name == QLatin1String("data_pret"))
            row.data_pret = null ? std::nullopt : std::optional<QDate>(text == QLatin1String("today") ? kToday : QDate::fromString(text, Qt::ISODate));
        else qFatal("unknown field %s", qPrintable(name));
    }
    // When called with a starting row, the result is that row with the named fields overridden;
    // steps() builds its expected row this way from "before" plus "changes".
    return row;
}

// Text forms used in failure messages and in the comparisons of the rounding and date fields.
QString show(const std::optional<Decimal>& d) { return d ? d->toString() : QStringLiteral("null"); }
QString show(const std::optional<int>& d) { return d ? QString::number(*d) : QStringLiteral("null"); }
QString show(const std::optional<QDate>& d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("null"); }

// Equal as numbers (12.5 and 12.50 are the same price), null only equal to null.
bool same(const std::optional<Decimal>& a, const std::optional<Decimal>& b) { return a.has_value() == b.has_value() && (!a || *a == *b); }

// Decimal fields are compared numerically through same(), and the rounding and date fields through
// their text forms; a mismatch names the field with both values.
void compareRows(const ArticlePrices& got, const ArticlePrices& want) {
// QFAIL returns from compareRows at the first decimal mismatch, so later fields are not reported
// in that run.
#define FL_CMP(f)                                                                            \
    if (!same(got.f, want.f))                                                                \
        QFAIL(qPrintable(QStringLiteral(#f ": got %1, expected %2").arg(show(got.f), show(want.f))));
    FL_CMP(pret_intrare_lei)
    FL_CMP(pret_intrare_mon)
    FL_CMP(pret_fara_adaos_lei)
    FL_CMP(pret_fara_adaos_mon)
    FL_CMP(pret_vanz_lei)
    FL_CMP(pret_vanz_mon)
    FL_CMP(proc_adaos)
    FL_CMP(curs_de_schimb)
#undef FL_CMP
    QCOMPARE(show(got.rotunjire_lei), show(want.rotunjire_lei));
    QCOMPARE(show(got.rotunjire_mon), show(want.rotunjire_mon));
    QCOMPARE(show(got.data_pret), show(want.data_pret));
}

// The two entry points a case can drive, stored as an int in the test data column.
enum class Action { Exit, Calcul };
} // namespace

// Lets PriceExit be used as a QTest data column type and be read back with QFETCH.
Q_DECLARE_METATYPE(PriceExit)

class TstArticlePricing : public QObject {
    Q_OBJECT
private slots:
    // The values are exact decimals rounded half to even; a negative count rounds left of the
    // point, -1 to tens and -2 to hundreds.
    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tie down to even") << "0.125" << 2 << "0.12";
        QTest::newRow("tie up to even") << "2.375" << 2 << "2.38";
        // A double holding 1.115 lies just below the tie, but as a Decimal it is exactly halfway,
        // so it goes to the even 1.12.
        QTest::newRow("1.115 is exact, tie to even") << "1.115" << 2 << "1.12";
        QTest::newRow("tens, below the tie") << "1234.5" << -1 << "1230";
        QTest::newRow("tens, tie to even") << "1235" << -1 << "1240";
        QTest::newRow("tens, tie to even down") << "1225" << -1 << "1220";
        // 1250.01 is past the hundreds tie of 1250, so it rounds up to 1300 rather than to the
        // even 1200.
        QTest::newRow("hundreds") << "1250.01" << -2 << "1300";
        QTest::newRow("no decimals, tie") << "2.5" << 0 << "2";
        QTest::newRow("no decimals, odd tie") << "3.5" << 0 << "4";
        QTest::newRow("negative tie") << "-0.125" << 2 << "-0.12";
        QTest::newRow("negative odd tie") << "-2.375" << 2 << "-2.38";
        QTest::newRow("above the tie") << "62.16375" << 2 << "62.16";
        // Any digit past the tie breaks it: 0.1250001 goes up to 0.13, while 0.125 goes down to
        // 0.12.
        QTest::newRow("just above a tie") << "0.1250001" << 2 << "0.13";
        // Rounding does not pad: 12.5 at four places stays 12.5.
        QTest::newRow("fewer decimals than asked") << "12.5" << 4 << "12.5";
        // Twenty places is the largest count accepted; 21 and -21 are refused in
        // roundingOutOfRange.
        QTest::newRow("limit 20") << "0.123456789012345678905" << 20 << "0.12345678901234567890";
        // 1.5e20 at -20 is a tie between 1e20 and 2e20 and goes to the even 2e20.
        QTest::newRow("limit -20") << "150000000000000000000" << -20 << "200000000000000000000";
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        // The two sides are compared as Decimal values, so the scale of the text does not matter.
        const Decimal got = ArticlePricing::round(*Decimal::parse(value), decimals);
        QCOMPARE(got, *Decimal::parse(expected));
    }

    void roundingOutOfRange() {
        const Decimal one = Decimal::fromInt(1);
        // A count outside -20..20 raises fl::InputError, the same error steps() catches.
        QVERIFY_THROWS_EXCEPTION(fl::InputError, ArticlePricing::round(one, 21));
        QVERIFY_THROWS_EXCEPTION(fl::InputError, ArticlePricing::round(one, -21));
    }

    void overflowIsLoud() {
        // a mantissa past 128 bits must not wrap into a plausible price
        const Decimal big = *Decimal::parse(QStringLiteral("99999999999999999999999999999"));
        // Each factor is about 1e29, so the product is about 1e58, far past the roughly 3.4e38
        // that 128 bits hold; the multiplication must throw std::overflow_error.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * big);
    }

    // Each case gives an action, the editor being left (exit cases only), the starting row, the
    // fields expected to change and whether InputError is expected; fields absent from "changes"
    // must keep their starting values.
    void steps_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<PriceExit>("editor");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<bool>("fails");
        const int exit = int(Action::Exit), calcul = int(Action::Calcul);
        // Calcul cases ignore the editor column; this only fills it.
        const auto none = PriceExit::ProcAdaos;
        // Appended to a starting row so that a date change to today is visible; rows without it
        // start with a null date.
        const QString old = QStringLiteral(";data_pret=2020-01-31");

        // 80 plus 25% gives 100, and the lei sale price is stamped with today's date.
        QTest::newRow("markup: net lei 80 at 25% sells at 100")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=80" + old
            << "pret_vanz_lei=100;data_pret=today" << false;
        // 10 plus 25% is 12.5 foreign; 12.5 × 4.9731 = 62.16375, which rounds to 62.16 lei.
        QTest::newRow("markup: foreign net 10, rate 4.9731, sells at 12.5 and 62.16 lei")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_mon=10;curs_de_schimb=4.9731" + old
            << "pret_vanz_mon=12.5;pret_vanz_lei=62.16;data_pret=today" << false;
        QTest::newRow("price group exit runs the same steps")
            << exit << PriceExit::GrArticolPret << "proc_adaos=25;pret_fara_adaos_mon=10;curs_de_schimb=4.9731"
            << "pret_vanz_mon=12.5;pret_vanz_lei=62.16;data_pret=today" << false;
        // Step A sets 100 lei from the net 80, then the foreign sale 3 at rate 5 overwrites it
        // with 15.
        QTest::newRow("markup: foreign sale price replaces the lei one of step A")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=80;pret_vanz_mon=3;curs_de_schimb=5"
            << "pret_vanz_lei=15;data_pret=today" << false;
        // 0.1 plus 25% is exactly 0.125, a tie that goes to the even 0.12.
        QTest::newRow("0.125 rounds to the even 0.12")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=0.1"
            << "pret_vanz_lei=0.12;data_pret=today" << false;
        // On an exit a rate of 0, like a null rate, converts at 1; calcul instead uses a stored 0
        // as it is.
        QTest::newRow("rate 0 converts at 1")
            << exit << PriceExit::Curs << "proc_adaos=10;pret_vanz_mon=12.5;curs_de_schimb=0"
            << "pret_vanz_lei=12.5;data_pret=today" << false;
        QTest::newRow("empty rate converts at 1")
            << exit << PriceExit::Curs << "proc_adaos=10;pret_vanz_mon=12.5"
            << "pret_vanz_lei=12.5;data_pret=today" << false;
        // 125 less 25% of it gives 93.75; the date is not touched because the lei sale price
        // itself is not reassigned.
        QTest::newRow("leaving the lei sale price takes the markup off it")
            << exit << PriceExit::PretVanzLei << "proc_adaos=25;pret_vanz_lei=125"
            << "pret_fara_adaos_lei=93.75" << false;
        // 987.6 × 1.25 = 1234.5, which rounds to 1230 in tens.
        QTest::newRow("rounding -1 on lei: 1234.5 becomes 1230")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=987.6;rotunjire_lei=-1"
            << "pret_vanz_lei=1230;data_pret=today" << false;
        // A rounding of 0 is read as zero places: 2 × 1.25 = 2.5 is a tie going to the even 2.
        QTest::newRow("a rounding of 0 is set, not missing")
            << exit << PriceExit::RotunjireLei << "proc_adaos=25;pret_fara_adaos_lei=2;rotunjire_lei=0"
            << "pret_vanz_lei=2;data_pret=today" << false;
        // 10 less 20% gives the foreign net 8, and 10 × 4.97 gives 49.7 lei.
        QTest::newRow("foreign sale exit: net foreign, then lei")
            << exit << PriceExit::PretVanzMon << "proc_adaos=20;pret_vanz_mon=10;curs_de_schimb=4.97;rotunjire_mon=3"
            << "pret_fara_adaos_mon=8;pret_vanz_lei=49.7;data_pret=today" << false;
        // 8.333 × 1.2 = 9.9996, which rounds to 10; the lei prices and the date stay as they were.
        QTest::newRow("foreign net exit sets the foreign sale only")
            << exit << PriceExit::PretFaraAdaosMon << "proc_adaos=20;pret_fara_adaos_mon=8.333;pret_fara_adaos_lei=5;curs_de_schimb=5"
            << "pret_vanz_mon=10" << false;
        // 10 plus 20% is 12 lei at one place; the foreign prices are not recomputed.
        QTest::newRow("lei rounding exit recomputes the lei sale only")
            << exit << PriceExit::RotunjireLei << "proc_adaos=20;pret_fara_adaos_lei=10;pret_fara_adaos_mon=7;rotunjire_lei=1"
            << "pret_vanz_lei=12;data_pret=today" << false;
        QTest::newRow("foreign rounding exit recomputes nothing")
            << exit << PriceExit::RotunjireMon << "proc_adaos=20;pret_fara_adaos_lei=10;pret_fara_adaos_mon=7;rotunjire_mon=0" + old
            << "" << false;
        QTest::newRow("purchase price exits recompute nothing")
            << exit << PriceExit::PretIntrareLei << "proc_adaos=20;pret_intrare_lei=10;pret_fara_adaos_lei=10" << "" << false;
        QTest::newRow("foreign purchase price exit recomputes nothing")
            << exit << PriceExit::PretIntrareMon << "proc_adaos=20;pret_intrare_mon=10;pret_fara_adaos_mon=10" << "" << false;
        // With no markup, none of these exits derives anything, not even the date.
        for (PriceExit e : {PriceExit::ProcAdaos, PriceExit::GrArticolPret, PriceExit::RotunjireLei, PriceExit::PretFaraAdaosMon,
                            PriceExit::PretVanzLei, PriceExit::PretVanzMon, PriceExit::Curs})
            QTest::addRow("no markup, exit %d changes nothing", int(e))
                << exit << e
                << "pret_fara_adaos_lei=80;pret_fara_adaos_mon=10;pret_vanz_lei=7;pret_vanz_mon=9;curs_de_schimb=5" + old
                << "" << false;
        // 80.005 × 1 is a tie at two places and goes to the even 80.00.
        QTest::newRow("markup 0 is a markup: sale equals net")
            << exit << PriceExit::ProcAdaos << "proc_adaos=0;pret_fara_adaos_lei=80.005;rotunjire_lei=2"
            << "pret_vanz_lei=80;data_pret=today" << false;
        // Step A has already set 100 lei and the date when the rounding of 21 stops step B; those
        // results stay in the row although InputError is thrown.
        QTest::newRow("bad foreign rounding stops step B, step A keeps its result")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=80;pret_fara_adaos_mon=10;rotunjire_mon=21"
            << "pret_vanz_lei=100;data_pret=today" << true;
        // A rounding of -21 throws before any field is assigned.
        QTest::newRow("bad lei rounding stops the first step")
            << exit << PriceExit::ProcAdaos << "proc_adaos=25;pret_fara_adaos_lei=80;rotunjire_lei=-21" << "" << true;

        // 100 × 1.25 = 125 foreign and 100 × 5 = 500 lei purchase; the null roundings are filled
        // with 2 and the lei sale price of 7 is left as it was.
        QTest::newRow("calcul: foreign purchase 100, markup 25, rate 5")
            << calcul << none << "pret_intrare_mon=100;proc_adaos=25;curs_de_schimb=5;pret_vanz_lei=7" + old
            << "pret_vanz_mon=125;pret_intrare_lei=500;rotunjire_lei=2;rotunjire_mon=2;data_pret=today" << false;
        // 100 × 0 gives 0 lei: here a rate of 0 is not replaced by 1.
        QTest::newRow("calcul: foreign purchase at rate 0 gives 0 lei")
            << calcul << none << "pret_intrare_mon=100;curs_de_schimb=0;rotunjire_lei=0;rotunjire_mon=1"
            << "pret_intrare_lei=0;data_pret=today" << false;
        // With no rate the lei purchase of 3 stays; 100 × 1.125 = 112.5 at zero places is a tie
        // going to the even 112.
        QTest::newRow("calcul: foreign purchase, null rate skips the conversion")
            << calcul << none << "pret_intrare_mon=100;proc_adaos=12.5;pret_intrare_lei=3;rotunjire_lei=2;rotunjire_mon=0"
            << "pret_vanz_mon=112;data_pret=today" << false;
        // 80 × 1.25 = 100 lei; the foreign sale price of 3 is left as it was.
        QTest::newRow("calcul: lei purchase with markup")
            << calcul << none << "pret_intrare_lei=80;proc_adaos=25;pret_vanz_mon=3;curs_de_schimb=5"
            << "pret_vanz_lei=100;rotunjire_lei=2;rotunjire_mon=2;data_pret=today" << false;
        // 3.333 × 4.9731 = 16.5753..., which gives 16.6 at one place.
        QTest::newRow("calcul: lei article without markup converts the foreign sale price")
            << calcul << none << "pret_intrare_lei=80;pret_vanz_mon=3.333;curs_de_schimb=4.9731;rotunjire_lei=1;rotunjire_mon=2"
            << "pret_vanz_lei=16.6;data_pret=today" << false;
        // 3 × 0 gives 0 lei.
        QTest::newRow("calcul: lei article, rate 0 used as stored")
            << calcul << none << "pret_vanz_mon=3;curs_de_schimb=0;rotunjire_lei=2;rotunjire_mon=2"
            << "pret_vanz_lei=0;data_pret=today" << false;
        QTest::newRow("calcul: nothing to derive still stamps the date and roundings")
            << calcul << none << "pret_fara_adaos_lei=5;pret_fara_adaos_mon=6" + old
            << "rotunjire_lei=2;rotunjire_mon=2;data_pret=today" << false;
        QTest::newRow("calcul: tie to even on the foreign sale")
            << calcul << none << "pret_intrare_mon=0.1;proc_adaos=25;rotunjire_mon=2;rotunjire_lei=2"
            << "pret_vanz_mon=0.12;data_pret=today" << false;
        // The null lei rounding becomes 2 before the foreign rounding of 30 throws; only that fill
        // survives.
        QTest::newRow("calcul: bad rounding fails after filling the null one")
            << calcul << none << "pret_intrare_mon=10;proc_adaos=25;rotunjire_mon=30"
            << "rotunjire_lei=2" << true;
    }

    void steps() {
        QFETCH(int, action);
        QFETCH(PriceExit, editor);
        QFETCH(QString, before);
        QFETCH(QString, changes);
        QFETCH(bool, fails);
        ArticlePrices row = parseRow(before);
        // The expected row is the starting row with "changes" applied on top.
        const ArticlePrices expected = parseRow(changes, row);
        bool threw = false;
        try {
            // Only fl::InputError is caught; any other exception fails the case.
            if (action == int(Action::Exit)) ArticlePricing::leave(editor, row, kToday);
            else ArticlePricing::calcul(row, kToday);
        } catch (const fl::InputError&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
        // Checked for failing cases too, so the results assigned before a throw are part of the
        // expectation.
        compareRows(row, expected);
        // a caller copies back only the assigned fields: every change must be flagged
        const ArticlePrices untouched = parseRow(before);
        using F = ArticlePrices;
        // A caller copies back only assigned fields, so every field that differs from the start
        // must report wasAssigned; proc_adaos and curs_de_schimb are not in this list.
        const std::pair<F::Field, bool> changed[] = {
            {F::PretIntrareLei, !same(row.pret_intrare_lei, untouched.pret_intrare_lei)},
            {F::PretIntrareMon, !same(row.pret_intrare_mon, untouched.pret_intrare_mon)},
            {F::PretFaraAdaosLei, !same(row.pret_fara_adaos_lei, untouched.pret_fara_adaos_lei)},
            {F::PretFaraAdaosMon, !same(row.pret_fara_adaos_mon, untouched.pret_fara_adaos_mon)},
            {F::PretVanzLei, !same(row.pret_vanz_lei, untouched.pret_vanz_lei)},
            {F::PretVanzMon, !same(row.pret_vanz_mon, untouched.pret_vanz_mon)},
            {F::RotunjireLei, row.rotunjire_lei != untouched.rotunjire_lei},
            {F::RotunjireMon, row.rotunjire_mon != untouched.rotunjire_mon},
            {F::DataPret, row.data_pret != untouched.data_pret},
        };
        // priceColumn gives the column name shown when a changed field was not flagged.
        for (const auto& [field, isChanged] : changed)
            if (isChanged) QVERIFY2(row.wasAssigned(field), qPrintable(fl::articles::priceColumn(field)));
        // the lei sale price never changes without its date
        if (row.wasAssigned(F::PretVanzLei)) QVERIFY(row.wasAssigned(F::DataPret));
    }
};

QTEST_APPLESS_MAIN(TstArticlePricing)
#include "tst_article_pricing.moc"
