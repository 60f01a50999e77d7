// The server functions, called with the statements the program itself sends.
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using fltest::TestDatabase;

namespace {

// A null QVariant that still carries the QString type, unlike a default QVariant, which is
// invalid. Rows use it for a null input and, in fiscalAttribute, for null expected outputs, where
// only isNull() is compared.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// Prepares and runs a statement with named values, as the program's datasets do.
bool run(QSqlQuery& q, const QString& sql, const QVariantMap& binds = {}) {
    // Replaces the caller's query with a fresh one on the shared test connection. The error that
    // RUN and the lambdas report afterwards then belongs to this statement, and no earlier result
    // set stays open on q.
    q = QSqlQuery(TestDatabase::instance().db());
    // Set before prepare so that numeric results come back as strings at full precision instead of
    // being rounded to double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // When a statement fails to prepare, nothing is bound, the function returns false and the
    // error stays on q.
    if (!q.prepare(sql)) return false;
    // Keys are stored without the colon and get it here, so {"p_cui", x} binds :p_cui.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    // True only when both prepare and exec succeeded; the caller still has to call next() to reach
    // the first row.
    return q.exec();
}

// The condition runs first and the message is built only on failure, so q.lastError() then refers
// to the query that run() has just assigned to q.
#define RUN(q, ...) QVERIFY2(run(q, __VA_ARGS__), qPrintable(q.lastError().text()))

} // namespace

// Each slot that has a _data partner runs once per row of that table; the others run once. The
// bar-code slots change config_quv, the counter table and search_path, and set what they need at
// their own start.
class TstServerFunctions : public QObject {
    Q_OBJECT
private slots:
    // Rows cover the accepted form (an optional RO in any case, blanks anywhere, two to ten
    // digits) and many ways of leaving it. Each row expects a plain true or false.
    void fiscalCode_data();
    void fiscalCode();
    void personalCode_data();
    void personalCode();
    void iban_data();
    void iban();
    void checkersReadNoTableAndRunInParallel();
    void fiscalAttribute_data();
    void fiscalAttribute();
    void loginLogKeepsTheOrderOfBothWrites();
    void companyBarCodes();
    void companyBarCodeRangeErrors();
    void tinaTrafficIsKept();
    void callersStatementsResolve_data();
    void callersStatementsResolve();
    void resultColumns_data();
    void resultColumns();
};

void TstServerFunctions::fiscalCode_data() {
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("eight digits") << QVariant("14399840") << true;
    QTest::newRow("two digits, shortest") << QVariant("19") << true;
    QTest::newRow("ten digits, longest") << QVariant("1234567897") << true;
    QTest::newRow("control 10 counts as 0") << QVariant("10000130") << true;
    QTest::newRow("RO prefix") << QVariant("RO14399840") << true;
    QTest::newRow("ro prefix lower case") << QVariant("ro14399840") << true;
    QTest::newRow("blank after RO") << QVariant("RO 14399840") << true;
    QTest::newRow("blanks around and inside") << QVariant("  RO 1439 9840 ") << true;
    // From here on, each row must be refused; the last three also require that empty, blank and
    // null input give false rather than null.
    QTest::newRow("wrong control digit") << QVariant("14399841") << false;
    QTest::newRow("wrong control, ten digits") << QVariant("1234567890") << false;
    // A leading zero is refused with or without the RO prefix.
    QTest::newRow("leading zero") << QVariant("014399840") << false;
    QTest::newRow("RO and leading zero") << QVariant("RO014399840") << false;
    QTest::newRow("one digit") << QVariant("9") << false;
    QTest::newRow("eleven digits") << QVariant("12345678975") << false;
    // A valid personal code is still not a fiscal code, because its thirteen digits exceed the ten
    // allowed.
    QTest::newRow("thirteen digits (a personal code)") << QVariant("1970315401234") << false;
    QTest::newRow("letter inside") << QVariant("1439984O") << false;
    QTest::newRow("other country prefix") << QVariant("DE14399840") << false;
    QTest::newRow("dash after RO") << QVariant("RO-14399840") << false;
    QTest::newRow("RO alone") << QVariant("RO") << false;
    QTest::newRow("empty") << QVariant("") << false;
    QTest::newRow("blanks only") << QVariant("   ") << false;
    QTest::newRow("null") << kNull << false;
}

// Binds the code as :p_cui and reads it back through the alias cui_corect. The null check comes
// before the comparison because toBool() on null reads as false, which would hide a null answer in
// every row that expects false.
void TstServerFunctions::fiscalCode() {
    QFETCH(QVariant, code);
    QFETCH(bool, valid);
    QSqlQuery q;
    RUN(q, QStringLiteral("select * from o_gen_is_valid_cui(:p_cui) as cui_corect"), {{QStringLiteral("p_cui"), code}});
    QVERIFY(q.next());
    const QVariant r = q.value(QStringLiteral("cui_corect"));
    QVERIFY2(!r.isNull(), "the check must answer true or false, never null");
    QCOMPARE(r.toBool(), valid);
}

void TstServerFunctions::personalCode_data() {
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("man born 1997, Bucharest") << QVariant("1970315401234") << true;
    QTest::newRow("woman born 1985, Constanta") << QVariant("2850512130212") << true;
    QTest::newRow("blanks ignored") << QVariant(" 1970315 401234 ") << true;
    // These two rows test the same remainder from both sides: control 1 is expected to be accepted
    // and control 0 refused.
    QTest::newRow("remainder 10 gives control 1") << QVariant("1970315401041") << true;
    QTest::newRow("wrong control digit") << QVariant("1970315401235") << false;
    QTest::newRow("remainder 10 with control 0") << QVariant("1970315401040") << false;
    // dates
    QTest::newRow("29 Feb 1904, leap") << QVariant("2040229123450") << true;
    QTest::newRow("29 Feb 1900, not leap") << QVariant("1000229123456") << false;
    QTest::newRow("29 Feb 2000, leap") << QVariant("5000229123453") << true;
    QTest::newRow("29 Feb 1903") << QVariant("1030229123450") << false;
    QTest::newRow("30 February") << QVariant("1990230123458") << false;
    QTest::newRow("31 April") << QVariant("1990431123458") << false;
    QTest::newRow("month 13") << QVariant("1991331123455") << false;
    QTest::newRow("day 00") << QVariant("1991200123452") << false;
    QTest::newRow("born 1899 (S=3)") << QVariant("3991231401231") << true;
    // residents and foreigners carry no century
    QTest::newRow("resident, 29 Feb of year 00") << QVariant("7000229701237") << true;
    QTest::newRow("foreigner, 29 Feb of year 01") << QVariant("9010229701239") << false;
    // counties
    QTest::newRow("county 00") << QVariant("1970315001236") << false;
    QTest::newRow("county 49") << QVariant("1970315491231") << false;
    QTest::newRow("county 53") << QVariant("1970315531230") << false;
    QTest::newRow("county 70") << QVariant("1970315701238") << true;
    QTest::newRow("county 47, born 1975") << QVariant("1750315471236") << true;
    QTest::newRow("county 48, born 1975") << QVariant("1750315481233") << true;
    QTest::newRow("county 47, born 1985") << QVariant("1850315471232") << false;
    QTest::newRow("county 48, born 2005") << QVariant("5050315481236") << false;
    QTest::newRow("county 47, resident") << QVariant("7750315471237") << false;
    // A serial of 000 must be refused even though the rest of the code is well formed.
    QTest::newRow("serial 000") << QVariant("1970315400005") << false;
    // form
    QTest::newRow("sex digit 0") << QVariant("0970315401234") << false;
    QTest::newRow("twelve digits") << QVariant("197031540123") << false;
    QTest::newRow("fourteen digits") << QVariant("19703154012345") << false;
    QTest::newRow("letter inside") << QVariant("19703154O1234") << false;
    QTest::newRow("empty") << QVariant("") << false;
    QTest::newRow("null") << kNull << false;
}

// Same pattern as fiscalCode, this time against s_este_cnp. The placeholder keeps the name :p_cui,
// and the result is read through the alias cnp_corect.
void TstServerFunctions::personalCode() {
    QFETCH(QVariant, code);
    QFETCH(bool, valid);
    QSqlQuery q;
    RUN(q, QStringLiteral("select * from s_este_cnp(:p_cui) as cnp_corect"), {{QStringLiteral("p_cui"), code}});
    QVERIFY(q.next());
    const QVariant r = q.value(QStringLiteral("cnp_corect"));
    QVERIFY2(!r.isNull(), "the check must answer true or false, never null");
    QCOMPARE(r.toBool(), valid);
}

// Valid rows include blanks, lower case and letters inside the account part. Invalid rows break
// the check digits, the length, the country or the character set.
void TstServerFunctions::iban_data() {
    QTest::addColumn<QVariant>("iban");
    QTest::addColumn<bool>("valid");
    // The rows rely on one registered length per country, counted with the blanks removed: 24
    // characters for RO, 22 for DE and GB, and 15 for NO.
    QTest::newRow("RO") << QVariant("RO49AAAA1B31007593840000") << true;
    QTest::newRow("RO treasury") << QVariant("RO67TREZ7005069XXX012345") << true;
    QTest::newRow("RO in groups of four") << QVariant("RO49 AAAA 1B31 0075 9384 0000") << true;
    QTest::newRow("RO lower case") << QVariant("ro49aaaa1b31007593840000") << true;
    QTest::newRow("DE") << QVariant("DE89370400440532013000") << true;
    QTest::newRow("GB") << QVariant("GB29NWBK60161331926819") << true;
    QTest::newRow("GB with blanks") << QVariant(" GB82 WEST 1234 5698 7654 32 ") << true;
    QTest::newRow("NO, shortest") << QVariant("NO9386011117947") << true;
    QTest::newRow("MT, letters in the account") << QVariant("MT84MALT011000012345MTLCAST001S") << true;
    QTest::newRow("RO wrong check digits") << QVariant("RO48AAAA1B31007593840000") << false;
    QTest::newRow("RO two characters swapped") << QVariant("RO49AAAA1B31007593480000") << false;
    // 23 and 25 characters around the RO length of 24 must both be refused.
    QTest::newRow("RO one character short") << QVariant("RO49AAAA1B3100759384000") << false;
    QTest::newRow("RO one character long") << QVariant("RO49AAAA1B310075938400000") << false;
    QTest::newRow("DE wrong check") << QVariant("DE88370400440532013000") << false;
    QTest::newRow("DE with the GB length") << QVariant("DE8937040044053201300") << false;
    QTest::newRow("GB wrong check") << QVariant("GB28NWBK60161331926819") << false;
    // the next three pass the mod-97 check; only the registered length refuses them
    QTest::newRow("DE one digit long, check digits fit") << QVariant("DE543704004405320130001") << false;
    QTest::newRow("RO one digit long, check digits fit") << QVariant("RO88AAAA1B310075938400001") << false;
    QTest::newRow("GB short, check digits fit") << QVariant("GB31NWBK601613319268") << false;
    QTest::newRow("unregistered country, check digits fit") << QVariant("XY62AAAA1B31007593840000") << false;
    QTest::newRow("letters as check digits") << QVariant("ROAAAAAA1B31007593840000") << false;
    // Dashes are refused, while blanks in the same positions are accepted in the row RO in groups
    // of four.
    QTest::newRow("punctuation") << QVariant("RO49-AAAA-1B31-0075-9384-0000") << false;
    QTest::newRow("account number without country") << QVariant("1B31007593840000") << false;
    QTest::newRow("empty") << QVariant("") << false;
    QTest::newRow("blanks only") << QVariant("    ") << false;
    QTest::newRow("null") << kNull << false;
}

// Reads the single unnamed column by index. The null check guards against toBool() turning a null
// answer into false.
void TstServerFunctions::iban() {
    QFETCH(QVariant, iban);
    QFETCH(bool, valid);
    QSqlQuery q;
    RUN(q, QStringLiteral("SELECT o_verif_iban(:piban)"), {{QStringLiteral("piban"), iban}});
    QVERIFY(q.next());
    QVERIFY2(!q.value(0).isNull(), "the check must answer true or false, never null");
    QCOMPARE(q.value(0).toBool(), valid);
}

// The code checks run once per row on whole partner lists.
void TstServerFunctions::checkersReadNoTableAndRunInParallel() {
    // In pg_proc, provolatile 'i' marks a function as immutable and proparallel 's' marks it as
    // parallel safe; the comparisons below require both for every row.
    QSqlQuery q;
    RUN(q, QStringLiteral("select proname, provolatile, proparallel from pg_proc "
                                     "where proname in ('o_gen_is_valid_cui', 's_este_cnp') order by proname"));
    // Every returned row must pass both comparisons, and exactly two rows must come back.
    int n = 0;
    while (q.next()) {
        ++n;
        QCOMPARE(q.value(1).toString(), QStringLiteral("i"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("s"));
    }
    QCOMPARE(n, 2);
}

// The three columns are the input, the expected attribute and the expected bare number. A null
// expectation requires the returned column to be null; otherwise the text must match.
void TstServerFunctions::fiscalAttribute_data() {
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("attribute");
    QTest::addColumn<QVariant>("bare");
    QTest::newRow("RO and blank") << QVariant("RO 123") << QVariant("RO") << QVariant("123");
    QTest::newRow("ro lower case") << QVariant("ro123") << QVariant("RO") << QVariant("123");
    QTest::newRow("blanks around") << QVariant("  RO123 ") << QVariant("RO") << QVariant("123");
    QTest::newRow("blanks inside the number") << QVariant("RO 1439 9840") << QVariant("RO") << QVariant("14399840");
    // Without an RO prefix, the attribute is an empty string, not null, and the bare number loses
    // its blanks but keeps its digits as given.
    QTest::newRow("no attribute") << QVariant("14399840") << QVariant("") << QVariant("14399840");
    QTest::newRow("no attribute, blanks") << QVariant(" 14399840 ") << QVariant("") << QVariant("14399840");
    QTest::newRow("leading zeros kept") << QVariant("RO00123") << QVariant("RO") << QVariant("00123");
    QTest::newRow("RO alone") << QVariant("RO") << QVariant("RO") << QVariant("");
    // Only RO is split off; another country's letters stay in the bare number.
    QTest::newRow("other country kept whole") << QVariant("DE123456789") << QVariant("") << QVariant("DE123456789");
    // Empty input must give two empty strings, while the null row expects two nulls.
    QTest::newRow("empty") << QVariant("") << QVariant("") << QVariant("");
    QTest::newRow("null") << kNull << kNull << kNull;
}

// Reads both outputs by name from the single row. Nullness is compared first because toString()
// turns null into an empty string, which would make the empty and null rows indistinguishable.
void TstServerFunctions::fiscalAttribute() {
    QFETCH(QVariant, code);
    QFETCH(QVariant, attribute);
    QFETCH(QVariant, bare);
    QSqlQuery q;
    RUN(q, QStringLiteral("SELECT * FROM o_cui_atribut_fiscal(:pcuiatributfiscal)"),
        {{QStringLiteral("pcuiatributfiscal"), code}});
    QVERIFY(q.next());
    const QVariant a = q.value(QStringLiteral("patributfiscal"));
    const QVariant b = q.value(QStringLiteral("pcui"));
    QCOMPARE(a.isNull(), attribute.isNull());
    QCOMPARE(b.isNull(), bare.isNull());
    if (!attribute.isNull()) QCOMPARE(a.toString(), attribute.toString());
    if (!bare.isNull()) QCOMPARE(b.toString(), bare.toString());
}

// Start-up writes the row and then calls the function; shut-down the other way round. Both
// writes must be visible and their order readable afterwards.
void TstServerFunctions::loginLogKeepsTheOrderOfBothWrites() {
    TestDatabase& t = TestDatabase::instance();
    // Emptying both tables first means the read-back below sees only the four writes this slot
    // makes.
    t.exec(QStringLiteral("delete from super_login_log_apl; delete from super_login_log_apl_fn"));
    const QString insert = QStringLiteral(
        "insert into super_login_log_apl(utiliz,aplic,actiune,utiliz_editat,descriere_actiune,inf_aditionale_actiune)\n"
        " values(:pEmitent,:pAplicatie,:pActiune,:pUtilizEditat,:pDescriereActiune,:pInfAditionaleActiune)\n;");
    const QString call = QStringLiteral("SELECT * FROM o_super_login_log_apl(:putiliz, :paplic, :pactiune)");
    QSqlQuery q;
    // Both lambdas run through the same q, so each QVERIFY2 message reads the error of the call
    // that just ran. User and application stay fixed, only the action varies, and the other three
    // insert columns are bound as null.
    auto row = [&](const QString& action) {
        return run(q, insert, {{QStringLiteral("pEmitent"), QStringLiteral("ANA")},
                     {QStringLiteral("pAplicatie"), QStringLiteral("Fundarelista")},
                     {QStringLiteral("pActiune"), action},
                     {QStringLiteral("pUtilizEditat"), QVariant()},
                     {QStringLiteral("pDescriereActiune"), QVariant()},
                     {QStringLiteral("pInfAditionaleActiune"), QVariant()}});
    };
    auto fn = [&](const QString& action) {
        return run(q, call, {{QStringLiteral("putiliz"), QStringLiteral("ANA")},
                   {QStringLiteral("paplic"), QStringLiteral("Fundarelista")},
                   {QStringLiteral("pactiune"), action}});
    };
    // The four writes go in the order row in, fn in, fn out, row out; the final comparison expects
    // the same sequence.
    QVERIFY2(row(QStringLiteral("in")), qPrintable(q.lastError().text()));
    QVERIFY2(fn(QStringLiteral("in")), qPrintable(q.lastError().text()));
    QVERIFY2(fn(QStringLiteral("out")), qPrintable(q.lastError().text()));
    QVERIFY2(row(QStringLiteral("out")), qPrintable(q.lastError().text()));

    // The union tags each row with its source table and sorts both tables together by their own id
    // columns. The expected interleaving therefore holds only if the ids rise across both tables
    // in the order the writes were made.
    RUN(q, QStringLiteral(
        "select src, utiliz, aplic, actiune from ("
        " select 'row' as src, super_login_log_apl_id as id, utiliz, aplic, actiune from super_login_log_apl"
        " union all"
        " select 'fn', super_login_log_apl_fn_id, utiliz, aplic, actiune from super_login_log_apl_fn) x"
        " order by id"));
    QStringList seen;
    while (q.next()) {
        QCOMPARE(q.value(1).toString(), QStringLiteral("ANA"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Fundarelista"));
        seen << q.value(0).toString() + QLatin1Char(' ') + q.value(3).toString();
    }
    // A missing write, an extra row or ids that do not follow the write order each make this
    // comparison fail.
    QCOMPARE(seen, (QStringList{"row in", "fn in", "fn out", "row out"}));
}

// Sets a five-number range from 594123400000 to 594123400004, clears the counter and puts the code
// for 594123400001 on an article. The generator is then expected to hand out consecutive numbers
// and skip the one already used.
void TstServerFunctions::companyBarCodes() {
    TestDatabase& t = TestDatabase::instance();
    // a stand-in article table ahead of any real one, holding a code from the range
    t.exec(QStringLiteral("create schema if not exists fixture_cod_bare"));
    t.exec(QStringLiteral("create table if not exists fixture_cod_bare.articol (cod_bare text)"));
    // Clearing cod_bare_firma_contor makes the first call start at the beginning of the range.
    t.exec(QStringLiteral("delete from fixture_cod_bare.articol; delete from cod_bare_firma_contor"));
    t.exec(QStringLiteral("update config_quv set cod_bare_nr_incep = 594123400000, cod_bare_nr_sf = 594123400004"));
    t.exec(QStringLiteral("insert into fixture_cod_bare.articol values ('5941234000013')"));
    // With fixture_cod_bare first in search_path, an unqualified table name articol resolves to
    // the fixture table before any table of that name in public.
    t.exec(QStringLiteral("set search_path = fixture_cod_bare, public"));

    // Returns the generated code, or a text starting with "error: " and carrying the server's
    // message. That text then fails the QCOMPARE and shows the message.
    auto next = [] {
        QSqlQuery q;
        if (!run(q, QStringLiteral("select * from o_gen_generare_cod_bare_firma()")) || !q.next())
            return QStringLiteral("error: ") + q.lastError().text();
        return q.value(QStringLiteral("o_gen_generare_cod_bare_firma")).toString();
    };
    // EAN-13 check with weights 1 and 3 alternating over the first twelve digits. For 594123400000
    // the weighted sum is 5+27+4+3+2+9+4 = 54, so the check digit is (10 - 4) % 10 = 6, the last
    // digit of the first expected code.
    auto ean13ok = [](const QString& c) {
        if (c.size() != 13) return false;
        int sum = 0;
        for (int i = 0; i < 12; ++i) sum += c.at(i).digitValue() * (i % 2 ? 3 : 1);
        // The outer % 10 turns a sum ending in 0 into a check digit of 0 rather than 10. For
        // example, 594123400002 sums to 60, which gives the final 0 of 5941234000020.
        return (10 - sum % 10) % 10 == c.at(12).digitValue();
    };

    const QString first = next();
    QCOMPARE(first, QStringLiteral("5941234000006"));
    const QString second = next();  // ...0001 is already on an article
    QCOMPARE(second, QStringLiteral("5941234000020"));
    QVERIFY(ean13ok(first));
    QVERIFY(ean13ok(second));
    // 594123400003 sums to 54 + 3*3 = 63, so its check digit is 7.
    QCOMPARE(next(), QStringLiteral("5941234000037"));

    // a new range starts from its own beginning; leading zeros stay in the code
    t.exec(QStringLiteral("update config_quv set cod_bare_nr_incep = 2000000, cod_bare_nr_sf = 2000009"));
    // 2000000 padded to twelve digits is 000002000000. Its 2 sits at index 5 with weight 3, so the
    // sum is 6 and ean13ok accepts only a check digit of 4.
    const QString low = next();
    QCOMPARE(low.left(12), QStringLiteral("000002000000"));
    QVERIFY(ean13ok(low));

    // Restores search_path before dropping the fixture, so later slots resolve names to public
    // tables again.
    t.exec(QStringLiteral("set search_path = public"));
    t.exec(QStringLiteral("drop table fixture_cod_bare.articol; drop schema fixture_cod_bare"));
}

// Each case sets a range and calls the generator up to calls times. The last attempt must fail
// with an error text containing the given fragment.
void TstServerFunctions::companyBarCodeRangeErrors() {
    TestDatabase& t = TestDatabase::instance();
    t.exec(QStringLiteral("delete from cod_bare_firma_contor"));
    // config is pasted after "update config_quv set", message is a fragment of the expected error
    // text, and calls caps how many attempts may run before the failure has to appear.
    struct Case { const char* config; const char* message; int calls; };
    // A null range and an end number of thirteen digits are each given one call. The two-number
    // range is given three, so it can hand out both codes before the exhaustion error.
    const Case cases[] = {
        {"cod_bare_nr_incep = null, cod_bare_nr_sf = null", "nu este configurata", 1},
        {"cod_bare_nr_incep = 594123400000, cod_bare_nr_sf = 5941234000000", "cel mult 12 cifre", 1},
        {"cod_bare_nr_incep = 594123400000, cod_bare_nr_sf = 594123400001", "epuizat", 3},
    };
    for (const Case& c : cases) {
        t.exec(QStringLiteral("update config_quv set %1").arg(QLatin1String(c.config)));
        // Uses plain exec without prepare or binds; each case gets a fresh query.
        QSqlQuery q(t.db());
        bool ok = true;
        // The loop stops at the first failed exec, so ok is then false and lastError holds that
        // failure. If every call succeeds, the QVERIFY2 below fails and names the config.
        for (int i = 0; i < c.calls && ok; ++i) ok = q.exec(QStringLiteral("select * from o_gen_generare_cod_bare_firma()"));
        QVERIFY2(!ok, c.config);
        QVERIFY2(q.lastError().text().contains(QLatin1String(c.message)), qPrintable(q.lastError().text()));
    }
    // Leaves a wide range behind, so the last case's exhausted two-number range does not stay in
    // config_quv.
    t.exec(QStringLiteral("update config_quv set cod_bare_nr_incep = 594123400000, cod_bare_nr_sf = 594123499999"));
}

// Writes one log row through the function and reads back the newest row by log_tina_id, comparing
// every column. The request contains newlines and non-ASCII letters to check that they survive the
// round trip, and the number 00412 must keep its leading zeros as text.
void TstServerFunctions::tinaTrafficIsKept() {
    const QString request = QStringLiteral("<soap:Envelope>\n  <a>ș ț ă</a>\n</soap:Envelope>");
    QSqlQuery q;
    RUN(q, QStringLiteral("SELECT o_genereaza_log_tina(:pdata_doc, :ptip_doc, :pnr_doc, :ptip_cerere, :pcerere)"),
                      {{QStringLiteral("pdata_doc"), QDate(2025, 3, 14)},
                       {QStringLiteral("ptip_doc"), QStringLiteral("CHIT")},
                       {QStringLiteral("pnr_doc"), QStringLiteral("00412")},
                       {QStringLiteral("ptip_cerere"), QStringLiteral("C")},
                       {QStringLiteral("pcerere"), request}});
    QVERIFY(q.next());
    // The function's single result must be true.
    QCOMPARE(q.value(0).toBool(), true);
    QSqlQuery r;
    RUN(r, QStringLiteral("select data_doc, tip_doc, nr_doc, tip_cerere, cerere from log_tina "
                          "order by log_tina_id desc limit 1"));
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toDate(), QDate(2025, 3, 14));
    QCOMPARE(r.value(1).toString(), QStringLiteral("CHIT"));
    QCOMPARE(r.value(2).toString(), QStringLiteral("00412"));
    QCOMPARE(r.value(3).toString(), QStringLiteral("C"));
    QCOMPARE(r.value(4).toString(), request);
}

// Every statement the program sends must find its function with the argument list it binds,
// whether or not the function's module is built yet.
void TstServerFunctions::callersStatementsResolve_data() {
    // Each row pairs a statement with the values bound to it. Dates go as QDate, flags as bool and
    // amounts as double, so resolution is tested against the types the binds carry.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("binds");
    const QDate d(2025, 3, 14);
    // a day the bank cannot have published yet: the function then reads no feed
    QTest::newRow("o_curs_bnr") << QStringLiteral("select * from o_curs_bnr() where data_curs = :pDataCurs")
                                << QVariantMap{{"pDataCurs", QDate(2100, 1, 4)}};
    QTest::newRow("o_gen_calc_nr_doc") << QStringLiteral("SELECT * FROM o_gen_calc_nr_doc(:ptip_doc, :pemitent, :pmagazie, :pdata_doc)")
                                       << QVariantMap{{"ptip_doc", "FACT"}, {"pemitent", "QUV"}, {"pmagazie", "M01"}, {"pdata_doc", d}};
    QTest::newRow("o_brelton_import_curse_avion") << QStringLiteral("SELECT * FROM o_brelton_import_curse_avion(:pemitent)")
                                                  << QVariantMap{{"pemitent", "QUV"}};
    QTest::newRow("o_anaf_json_orm") << QStringLiteral("SELECT * FROM o_anaf_json_orm(:praspunsanaf, :pinsupdpartener)")
                                     << QVariantMap{{"praspunsanaf", "{\"cod\":200}"}, {"pinsupdpartener", true}};
    QTest::newRow("o_partener_aplic_tva_la_incas_mf_quv") << QStringLiteral("SELECT * FROM o_partener_aplic_tva_la_incas_mf_quv(:pcodcci)")
                                                          << QVariantMap{{"pcodcci", "RO14399840"}};
    QTest::newRow("o_fisa_client") << QStringLiteral("SELECT o_fisa_client(:ppartener)") << QVariantMap{{"ppartener", "X"}};
    QTest::newRow("o_corectare_da_nu_persoana_juridica")
        << QStringLiteral("SELECT o_corectare_da_nu_persoana_juridica(:pdata_incep, :pdata_sf)")
        << QVariantMap{{"pdata_incep", QDate(2025, 1, 1)}, {"pdata_sf", d}};
    QTest::newRow("o_import_articol_din_catalog") << QStringLiteral("SELECT o_import_articol_din_catalog(:pcodart)")
                                                  << QVariantMap{{"pcodart", "A1"}};
    QTest::newRow("o_gen_actualizare_articol_pret_mon") << QStringLiteral("select * from o_gen_actualizare_articol_pret_mon()")
                                                        << QVariantMap{};
    QTest::newRow("o_articol_update_pret") << QStringLiteral("SELECT o_articol_update_pret(:pemitent)")
                                           << QVariantMap{{"pemitent", "QUV"}};
    // Twenty-eight placeholders, each with one bind: measures and amounts go as doubles, counts as
    // ints and everything else as text.
    QTest::newRow("o_awb_fan_v2_genereaza")
        << QStringLiteral("SELECT o_awb_fan_v2_genereaza(:pclientid, :pservice, :pbank, :pbankaccount, :pparcel, :penvelopes, "
                          ":pweight, :pcod, :pdeclaredvalue, :ppayment, :prefund, :preturnpayment, :pobservation, :pcontent, "
                          ":plength, :pheight, :pwidth, :pcostcenter, :poptions, :pname, :pcontactperson, :pphone, :pemail, "
                          ":pcounty, :plocality, :pstreet, :pstreetno, :pzipcode)")
        << QVariantMap{{"pclientid", "7032158"}, {"pservice", "Standard"}, {"pbank", ""}, {"pbankaccount", ""},
                       {"pparcel", 1}, {"penvelopes", 0}, {"pweight", 2.5}, {"pcod", 0.0}, {"pdeclaredvalue", 150.0},
                       {"ppayment", "sender"}, {"prefund", ""}, {"preturnpayment", ""}, {"pobservation", ""},
                       {"pcontent", "piese"}, {"plength", 30.0}, {"pheight", 20.0}, {"pwidth", 10.0},
                       {"pcostcenter", ""}, {"poptions", ""}, {"pname", "Client"}, {"pcontactperson", "Ion"},
                       {"pphone", "0722000000"}, {"pemail", ""}, {"pcounty", "Cluj"}, {"plocality", "Cluj-Napoca"},
                       {"pstreet", "Memorandumului"}, {"pstreetno", "8"}, {"pzipcode", "400114"}};
    QTest::newRow("o_externalizare_aviz_dsv") << QStringLiteral("SELECT * FROM o_externalizare_aviz_dsv(:pdatadoc, :ptipdoc, :pnrdoc)")
                                              << QVariantMap{{"pdatadoc", d}, {"ptipdoc", "AVZ"}, {"pnrdoc", "12"}};
    // The timestamp is bound as a string, leaving its conversion to the server.
    QTest::newRow("o_dsv_preluare_xml_conf_livrare") << QStringLiteral("SELECT * FROM o_dsv_preluare_xml_conf_livrare(:pdatapreluarefisier)")
                                                     << QVariantMap{{"pdatapreluarefisier", "2025-03-14 10:00:00"}};
}

// Binds directly rather than through run(), so a failed prepare is classified by its error code in
// the same way as a failed exec. A row passes when the call succeeds or fails for any reason other
// than the resolution codes listed below.
void TstServerFunctions::callersStatementsResolve() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, binds);
    QSqlQuery q(TestDatabase::instance().db());
    bool ok = q.prepare(sql);
    if (ok) {
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    // With PostgreSQL, nativeErrorCode carries the server's SQLSTATE; for example, 42883 is
    // reported when no function matches the name and argument types.
    const QString state = q.lastError().nativeErrorCode();
    // 42883 no such function, 42725 ambiguous, 42804/42846 argument types that do not fit
    const QStringList unresolved{"42883", "42725", "42804", "42846"};
    QVERIFY2(ok || !unresolved.contains(state),
             qPrintable(state + QLatin1Char(' ') + q.lastError().text()));
}

// Callers read these results by column name, and o_curs_bnr's rows are inserted with select *.
void TstServerFunctions::resultColumns_data() {
    // Columns are compared as an ordered list, so a renamed, added, missing or reordered column
    // fails the row.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("o_curs_bnr") << QStringLiteral("select * from o_curs_bnr() limit 0")
                                << QStringList{"data_curs", "moneda", "curs_bnr"};
    QTest::newRow("o_gen_generare_cod_bare_firma") << QStringLiteral("select * from o_gen_generare_cod_bare_firma() limit 0")
                                                   << QStringList{"o_gen_generare_cod_bare_firma"};
    QTest::newRow("o_cui_atribut_fiscal") << QStringLiteral("select * from o_cui_atribut_fiscal('RO1') limit 0")
                                          << QStringList{"patributfiscal", "pcui"};
    // Every argument is null; with limit 0 only the shape of the result matters here.
    QTest::newRow("o_externalizare_aviz_dsv") << QStringLiteral("select * from o_externalizare_aviz_dsv(null, null, null) limit 0")
                                              << QStringList{"aviz_xml_dsv", "perr"};
    QTest::newRow("o_awb_fan_v2_genereaza")
        << QStringLiteral("select * from o_awb_fan_v2_genereaza(null, null, null, null, null, null, null, null, null, null, "
                          "null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
                          "null, null) limit 0")
        << QStringList{"pjson"};
    QTest::newRow("o_fisa_client") << QStringLiteral("select * from o_fisa_client(null) limit 0") << QStringList{"nr"};
}

// With limit 0 no rows come back, but after exec the record still describes the result columns,
// and that is all this slot reads. RUN fails the row if the call itself errors.
void TstServerFunctions::resultColumns() {
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QSqlQuery q;
    RUN(q, sql);
    const QSqlRecord rec = q.record();
    QStringList got;
    // QSqlRecord keeps the column order of the result, so the list is compared position by
    // position.
    for (int i = 0; i < rec.count(); ++i) got << rec.fieldName(i);
    QCOMPARE(got, columns);
}

QTEST_GUILESS_MAIN(TstServerFunctions)
#include "tst_server_functions.moc"
