// o_anaf_json_orm and o_partener_aplic_tva_la_incas_mf_quv on the server: the v9 answer's quirks,
// the partner written, the per-session summary and the VAT-on-collection rule.
#include "tests/support/fakes/FakeAnaf.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
fltest::TestDatabase& tdb() { return fltest::TestDatabase::instance(); }

// Runs one statement with bound values; returns the error text, empty on success.
QString run(QSqlDatabase db, const QString& sql, const QVariantList& binds = {}) {
    // Without binds the text is run directly, because DDL can't go through prepare(); with binds
    // it is prepared, and the values fill the ? placeholders in list order. Only the server's own
    // message is returned, so callers can look for a fragment of it with contains().
    QSqlQuery q(db);
    if (binds.isEmpty()) return q.exec(sql) ? QString() : q.lastError().databaseText();  // DDL cannot be prepared
    q.prepare(sql);
    for (const QVariant& v : binds) q.addBindValue(v);
    return q.exec() ? QString() : q.lastError().databaseText();
}
// Sends the raw answer as text plus the insert/update flag. The explicit ::text and ::boolean
// casts fix the argument types for the server function. With insUpd false the session summary is
// still filled, but partners are not written: summaryIsPerSession expects nr_ins 0.
QString applyAnswer(QSqlDatabase db, const QByteArray& json, bool insUpd = true) {
    return run(db, QStringLiteral("select o_anaf_json_orm(?::text, ?::boolean)"),
               {QString::fromUtf8(json), insUpd});
}
// Returns only the first result row as a column-name-to-value map, or an empty map when there is
// no row. On an empty map, value() gives an invalid QVariant, which the isNull() checks then
// accept. A failing query aborts the whole run through qFatal, not just the current test.
QVariantMap row(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    // High precision keeps numeric columns exact instead of converting them to double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql)) qFatal("%s", qPrintable(q.lastError().text()));
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
    return m;
}
// The fixture's code is swapped by plain text replacement. The pattern must match the fixture byte
// for byte, with no spaces, or the JSON is returned unchanged. The argument is taken by value, so
// the caller's copy is untouched.
QByteArray withCui(QByteArray json, const QByteArray& cui) {
    json.replace("\"cui\":18938573", "\"cui\":" + cui);
    return json;
}
} // namespace

class TestPartnersSql : public QObject {
    Q_OBJECT
    QByteArray found;

private slots:
    // Runs once before all test slots. The tests then derive their variants from copies of this
    // answer.
    void initTestCase() { found = anafFixture(QStringLiteral("anaf_found.json")); }

    void foundCompanyFillsSummaryAndInsertsPartner() {
        QSqlDatabase db = tdb().db();
        // An empty string means the server call raised no error.
        QCOMPARE(applyAnswer(db, found), QString());
        // temp_anaf_cui holds this session's summary of the last applied answer, one row per
        // company.
        const QVariantMap t = row(db, QStringLiteral("select * from temp_anaf_cui"));
        QCOMPARE(t.value("cui").toString(), QStringLiteral("18938573"));
        QCOMPARE(t.value("denumire").toString(), QStringLiteral("ŞTEFĂNEȘTI ȚESĂTORIA MODERNĂ SRL"));
        QCOMPARE(t.value("denumire_fara_diacritice").toString(), QStringLiteral("STEFANESTI TESATORIA MODERNA SRL"));
        QCOMPARE(t.value("cod_caen").toString(), QStringLiteral("0111"));
        QCOMPARE(t.value("data_inregistrare").toDate(), QDate(2006, 3, 2));
        QCOMPARE(t.value("scp_tva").toBool(), true);
        QCOMPARE(t.value("status_tva_incasare").toBool(), true);
        QCOMPARE(t.value("data_inceput_tva_inc").toDate(), QDate(2019, 2, 1));
        QVERIFY(t.value("data_sfarsit_tva_inc").isNull());   // " "
        QVERIFY(t.value("data_reactivare").isNull());        // ""
        QCOMPARE(t.value("status_inactivi").toBool(), true);
        QCOMPARE(t.value("data_inactivare").toDate(), QDate(2023, 5, 10));
        QCOMPARE(t.value("status_split_tva").toBool(), true);
        QCOMPARE(t.value("data_inceput_split_tva").toDate(), QDate(2018, 1, 1));
        QCOMPARE(t.value("status_ro_e_factura").toBool(), true);
        QCOMPARE(t.value("sdenumire_localitate_fara_diacritice").toString(), QStringLiteral("Sector 3 Mun. Bucuresti"));
        QCOMPARE(t.value("scod_judet_auto").toString(), QStringLiteral("B"));
        QCOMPARE(t.value("ddenumire_localitate").toString(), QStringLiteral("Mun. Ploieşti"));
        QCOMPARE(t.value("ddenumire_strada_fara_diacritice").toString(), QStringLiteral("Sos. Vestului"));
        QCOMPARE(t.value("dcod_judet_auto").toString(), QStringLiteral("PH"));
        // One partner inserted and none updated on the first application.
        QCOMPARE(t.value("nr_ins").toInt(), 1);
        QCOMPARE(t.value("nr_upd").toInt(), 0);

        // The partner is found by its code with the RO prefix because the answer marks it a VAT
        // payer. Its name is the form without diacritics.
        const QVariantMap p = row(db, QStringLiteral("select * from partener where cod_cci = 'RO18938573'"));
        QCOMPARE(p.value("partener").toString(), QStringLiteral("STEFANESTI TESATORIA MODERNA SRL"));
        QCOMPARE(p.value("da_nu_platitor_tva").toBool(), true);
        QCOMPARE(p.value("reg_comert_nr_ord").toString(), QStringLiteral("J40/1893/2006"));
        // The register text J40/1893/2006 splits into county part J40 and number 1893. The date
        // comes from the registration date 2006-03-02, since the text carries only a year (see the
        // "old" row of tradeRegisterForms, which yields no date).
        QCOMPARE(p.value("reg_comert_jud").toString(), QStringLiteral("J40"));
        QCOMPARE(p.value("reg_comert_nr").toString(), QStringLiteral("1893"));
        QCOMPARE(p.value("reg_comert_data").toDate(), QDate(2006, 3, 2));
        QCOMPARE(p.value("cod_postal_adresa").toString(), QStringLiteral("030671"));
        QCOMPARE(p.value("sector").toString(), QStringLiteral("3"));
        QCOMPARE(p.value("strada").toString(), QStringLiteral("Str. Matei Basarab"));
        QCOMPARE(p.value("tara").toString(), QStringLiteral("RO"));
        QCOMPARE(p.value("data_ins").toDate(), QDate::currentDate());
        QCOMPARE(p.value("discontinued").toBool(), false);
        QCOMPARE(p.value("da_nu_persoana_juridica").toBool(), true);

        // The VAT-on-collection register row is keyed by the bare code, without RO.
        const QVariantMap mf = row(db, QStringLiteral("select * from partener_tva_incasare_mf where cui = '18938573'"));
        QCOMPARE(mf.value("status_tva_incasare").toBool(), true);
        QCOMPARE(mf.value("data_inceput_tva_inc").toDate(), QDate(2019, 2, 1));

        // the same answer again updates the partner it inserted
        QCOMPARE(applyAnswer(db, found), QString());
        // The subquery counts the summary rows. It shows the second answer replaced the summary
        // rather than adding a row: 0 inserted, 1 updated, 1 row in total.
        const QVariantMap t2 = row(db, QStringLiteral("select nr_ins, nr_upd, (select count(*) from temp_anaf_cui) n from temp_anaf_cui"));
        QCOMPARE(t2.value("nr_ins").toInt(), 0);
        QCOMPARE(t2.value("nr_upd").toInt(), 1);
        QCOMPARE(t2.value("n").toInt(), 1);
    }

    // Bare code stored; the answer makes it a VAT payer, keeps the name and what the answer leaves empty.
    void updateMatchesCodeWithOrWithoutRoAndKeepsName() {
        QSqlDatabase db = tdb().db();
        // A code whose partner already exists with a different name and a bare code.
        QByteArray j = withCui(found, "15309226");
        j.replace("\"telefon\":\"0213204455\"", "\"telefon\":\"\"");
        QCOMPARE(applyAnswer(db, j), QString());
        const QVariantMap p = row(db, QStringLiteral("select * from partener where partener = 'FARMACIA SFANTA MARIA SRL'"));
        // The stored bare code gained RO because scpTVA is true.
        QCOMPARE(p.value("cod_cci").toString(), QStringLiteral("RO15309226"));
        QCOMPARE(p.value("telefon").toString(), QStringLiteral("021 242 10 10"));
        QCOMPARE(p.value("adr_adresa").toString(), QStringLiteral("Bl. M2, Sc. 1, Ap. 4"));
        QCOMPARE(row(db, QStringLiteral("select nr_upd from temp_anaf_cui")).value("nr_upd").toInt(), 1);
        // scpTVA false takes "RO" away again
        j.replace("\"scpTVA\":true", "\"scpTVA\":false");
        QCOMPARE(applyAnswer(db, j), QString());
        // With scpTVA false the code is stored bare again.
        QCOMPARE(tdb().scalar(QStringLiteral("select cod_cci from partener where partener = 'FARMACIA SFANTA MARIA SRL'")).toString(),
                 QStringLiteral("15309226"));
    }

    void summaryIsPerSession() {
        QSqlDatabase a = tdb().db();
        // A second named connection opens its own server session, so its temporary tables are
        // separate from those of connection a.
        QSqlDatabase b = QSqlDatabase::cloneDatabase(a, QStringLiteral("second_operator"));
        QVERIFY(b.open());
        // Both answers are applied with insUpd false, so only the summaries change.
        QCOMPARE(applyAnswer(a, withCui(found, "33500860"), false), QString());
        QCOMPARE(applyAnswer(b, anafFixture(QStringLiteral("anaf_notfound_404.json")), false), QString());
        // Connection a sees its own single row. Connection b's not-found answer left its summary
        // empty.
        QCOMPARE(row(a, QStringLiteral("select count(*) n from temp_anaf_cui")).value("n").toInt(), 1);
        QCOMPARE(row(b, QStringLiteral("select count(*) n from temp_anaf_cui")).value("n").toInt(), 0);
        QCOMPARE(row(a, QStringLiteral("select nr_ins from temp_anaf_cui")).value("nr_ins").toInt(), 0);  // not applied
        b.close();
    }

    void notFoundShapesLeaveNoRow_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("bare numbers") << anafFixture(QStringLiteral("anaf_notfound_200.json"));
        QTest::newRow("objects, 404") << anafFixture(QStringLiteral("anaf_notfound_404.json"));
        QTest::newRow("404 without lists") << QByteArray("{\"cod\":404,\"message\":\"NOT_FOUND\"}");
    }
    void notFoundShapesLeaveNoRow() {
        QFETCH(QByteArray, json);
        QSqlDatabase db = tdb().db();
        const int before = tdb().scalar(QStringLiteral("select count(*) from partener")).toInt();
        QCOMPARE(applyAnswer(db, json), QString());
        // A not-found answer leaves no summary row and inserts no partner.
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from temp_anaf_cui")).toInt(), 0);
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from partener")).toInt(), before);
    }

    // Each row pairs a bad input with a fragment of the server error it must raise. The test
    // matches with contains(), so the full message may carry more text.
    void badAnswersAreErrorsAndWriteNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("html") << anafFixture(QStringLiteral("anaf_maintenance.html")) << "Raspunsul ANAF nu este JSON";
        QTest::newRow("empty") << QByteArray() << "Raspunsul ANAF nu este JSON";
        QTest::newRow("service error") << QByteArray("{\"cod\":500,\"message\":\"Eroare interna\"}") << "Eroare ANAF (cod 500)";
        QTest::newRow("array") << QByteArray("[1,2]") << "Raspuns ANAF neasteptat";
        // The company keeps all other data but its code becomes an empty string.
        QByteArray noCui = found;
        noCui.replace("\"cui\":18938573", "\"cui\":\"\"");
        QTest::newRow("company without code") << noCui << "Raspuns ANAF fara CUI valid";
        // A day/month/year slashed date is rejected, while o_anaf_data accepts the dotted
        // dd.mm.yyyy form (textHelpers).
        QTest::newRow("bad date") << QByteArray(found).replace("\"2006-03-02\"", "\"02/03/2006\"") << "Data necunoscuta";
    }
    void badAnswersAreErrorsAndWriteNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QSqlDatabase db = tdb().db();
        // A snapshot of every partner's name and code, ordered by name. Any insert, or any change
        // of a name or code, would make the later string differ.
        const QString before = tdb().scalar(QStringLiteral("select string_agg(partener || coalesce(cod_cci,''), ',' order by partener) from partener")).toString();
        const QString result = applyAnswer(db, json);
        QVERIFY2(result.contains(error), qPrintable(result));
        QCOMPARE(tdb().scalar(QStringLiteral("select string_agg(partener || coalesce(cod_cci,''), ',' order by partener) from partener")).toString(), before);
    }

    // A new code whose company name another partner already carries: refused, nothing inserted.
    void insertUnderATakenNameIsRefused() {
        // A code no partner has, paired with a company name an existing partner already carries.
        QByteArray j = withCui(found, "451027");
        j.replace("ŞTEFĂNEȘTI ȚESĂTORIA MODERNĂ SRL", "GRANDIS LOGISTIC SRL");
        const QString result = applyAnswer(tdb().db(), j);
        QVERIFY2(result.contains(QStringLiteral("Exista deja un partener cu denumirea \"GRANDIS LOGISTIC SRL\"")), qPrintable(result));
        // like '%451027' catches the code both with and without the RO prefix.
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) from partener where cod_cci like '%451027'")).toInt(), 0);
    }

    // Expected county part, number and date for each register text. A null QString or an invalid
    // QDate stands for a null column.
    void tradeRegisterForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jud");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QDate>("date");
        QTest::newRow("old") << "J35/196/1996" << "J35" << "196" << QDate();
        QTest::newRow("old, full date") << "J40/372/21.01.2002" << "J40" << "372" << QDate(2002, 1, 21);
        // Blanks are dropped and a one-digit county is padded: "J 5/ 1234 /2001" gives J05 and
        // 1234. A bare year gives no date.
        QTest::newRow("old, one-digit county, blanks") << "J 5/ 1234 /2001" << "J05" << "1234" << QDate();
        QTest::newRow("authorised person") << "F12/45/2010" << "F12" << "45" << QDate();
        QTest::newRow("new, county 52") << "J2012000750528" << "J52" << "750" << QDate();
        // Compact forms after 2024 yield the number but no county part.
        QTest::newRow("new, after 2024") << "J2024000123000" << QString() << "123" << QDate();
        // Empty or unrecognised text still returns a row, with every column null.
        QTest::newRow("empty") << "" << QString() << QString() << QDate();
        QTest::newRow("other text") << "nr. 12 din 2001" << QString() << QString() << QDate();
    }
    void tradeRegisterForms() {
        QFETCH(QString, text);
        QFETCH(QString, jud);
        QFETCH(QString, nr);
        QFETCH(QDate, date);
        QSqlQuery q(tdb().db());
        q.prepare(QStringLiteral("select pjud, pnr, pdata from o_anaf_reg_com(?::text)"));
        q.addBindValue(text);
        // The function must return exactly one row, even for text it cannot parse.
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), jud);
        QCOMPARE(q.value(1).toString(), nr);
        QCOMPARE(q.value(2).toDate(), date);
    }

    void textHelpers() {
        // Both cedilla and comma-below forms of S and T are mapped, as are other accented Latin
        // letters; case is kept.
        QCOMPARE(tdb().scalar(QStringLiteral("select o_anaf_fara_diacritice('ŞşȘșŢţȚțĂăÂâÎî Székely Müller')")).toString(),
                 QStringLiteral("SsSsTtTtAaAaIi Szekely Muller"));
        // A blank or all-space date is null, not an error. A leap day and the dotted
        // day.month.year form both parse.
        QVERIFY(tdb().scalar(QStringLiteral("select o_anaf_data('') is null and o_anaf_data(' ') is null")).toBool());
        QCOMPARE(tdb().scalar(QStringLiteral("select o_anaf_data('2024-02-29')")).toDate(), QDate(2024, 2, 29));
        QCOMPARE(tdb().scalar(QStringLiteral("select o_anaf_data('01.03.2024')")).toDate(), QDate(2024, 3, 1));
    }

    // The partner module's faster o_gen_is_valid_cui answers as the core's version does.
    void fiscalCodeCheckMatchesTheCoreVersion() {
        // The core SQL file is found through the FL_SOURCE_DIR environment variable. Without it
        // the open fails and the test stops there.
        QFile f(qEnvironmentVariable("FL_SOURCE_DIR") + QStringLiteral("/sql/main/020_core_functions.sql"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(f.readAll());
        const int from = all.indexOf(QStringLiteral("create or replace function o_gen_is_valid_cui("));
        // The function text runs from its header to the first $$; after it. The +3 keeps that
        // terminator so the statement is complete.
        const int to = all.indexOf(QStringLiteral("$$;"), from);
        QVERIFY(from >= 0 && to > from);
        QString ref = all.mid(from, to + 3 - from);
        // Renaming into pg_temp creates the reference copy only for this session, leaving the
        // module's o_gen_is_valid_cui in place.
        ref.replace(QStringLiteral("function o_gen_is_valid_cui("), QStringLiteral("function pg_temp.cui_ref("));
        QSqlDatabase db = tdb().db();
        QSqlQuery create(db);
        QVERIFY2(create.exec(ref), qPrintable(create.lastError().text()));
        // Builds 40001 generated inputs, i*7919 mod 100000000, with one of four prefixes cycled by
        // i % 4. For example, i=1 gives 'RO7919' and i=2 gives 'ro 15838'. Hand-picked edge cases
        // are added: null, whitespace, leading zeros, trailing text, full-width digits and
        // over-long values.
        QCOMPARE(run(db, QStringLiteral(
                     "create temporary table cui_cases as "
                     "select (array['', 'RO', 'ro ', ' RO-'])[1 + i % 4] || (i * 7919 % 100000000)::text as c "
                     "from generate_series(0, 40000) i "
                     "union all select unnest(array[null, '', 'RO', 'ro 1893 8573', E'18938573\\t', '0018938573', "
                     "'18938573x', '12345678901', '1', '10', '19', 'RORO18938573', 'R O18938573', '１８９３８５７３', "
                     "'RO 14399840', '14399841', '9999999999', '1000000000'])")), QString());
        // Guards the comparison: more than 3000 valid cases means the two versions don't agree
        // merely by rejecting everything.
        QCOMPARE(tdb().scalar(QStringLiteral("select count(*) filter (where o_gen_is_valid_cui(c)) > 3000 from cui_cases")).toBool(), true);
        // Lists every input on which the two versions differ. "is distinct from" also counts a
        // null result against a non-null one, and null inputs print as NULL. An empty list is
        // expected.
        QCOMPARE(tdb().scalar(QStringLiteral("select string_agg(coalesce(c, 'NULL'), ', ') from cui_cases "
                                             "where o_gen_is_valid_cui(c) is distinct from pg_temp.cui_ref(c)")).toString(),
                 QString());
    }

    // --- VAT on collection ("QUV") ---------------------------------------------------------------

    void vatOnCollectionRule() {
        QSqlDatabase db = tdb().db();
        // Renders a partner's turnover history as date:flag pairs, with '-' for a missing date,
        // ordered by date then id. The name is put into the SQL text with arg(), not bound.
        const auto history = [](const QString& partner) {
            return tdb().scalar(QStringLiteral("select string_agg(coalesce(data_schimbare_plafon::text,'-') || ':' || "
                                               "da_nu_tva_la_incasare::text, ' ' order by data_schimbare_plafon, partener_cifra_afaceri_id) "
                                               "from partener_cifra_afaceri where partener = '%1'").arg(partner)).toString();
        };
        // register: applies from 2019-02-01, no history yet
        QCOMPARE(run(db, QStringLiteral("select o_partener_aplic_tva_la_incas_mf_quv(?::text)"), {QStringLiteral("RO 29713657")}), QString());
        // A code with RO and a blank still finds its register row.
        QCOMPARE(history(QStringLiteral("PANIFICATIA BANATULUI SRL")), QStringLiteral("2019-02-01:true"));
        QCOMPARE(run(db, QStringLiteral("select o_partener_aplic_tva_la_incas_mf_quv(?::text)"), {QStringLiteral("RO29713657")}), QString());
        // A second call with the compact form adds no row, so repeating the rule for an unchanged
        // register leaves the history as it is.
        QCOMPARE(history(QStringLiteral("PANIFICATIA BANATULUI SRL")), QStringLiteral("2019-02-01:true"));
        // register: 2014-01-01 to 2016-12-31; the history already ends on "not applied"
        QCOMPARE(run(db, QStringLiteral("select o_partener_aplic_tva_la_incas_mf_quv(?::text)"), {QStringLiteral("RO24187730")}), QString());
        // The register's start and end give "true" from 2014-01-01 and "false" from 2016-12-31.
        // The last pair is the existing history row that already ended on "not applied".
        QCOMPARE(history(QStringLiteral("BIROTICA ARDEALUL SRL")), QStringLiteral("2014-01-01:true 2016-12-31:false 2017-01-01:false"));
        // the register no longer lists the company: the history gets today's "not applied"
        tdb().exec(QStringLiteral("update partener_tva_incasare_mf set status_tva_incasare = false, "
                                  "data_sfarsit_tva_inc = null where cui = '29713657'"));
        // Marking the register row not applied, with no end date, makes the next call add today's
        // date with false.
        QCOMPARE(run(db, QStringLiteral("select o_partener_aplic_tva_la_incas_mf_quv(?::text)"), {QStringLiteral("RO29713657")}), QString());
        QCOMPARE(history(QStringLiteral("PANIFICATIA BANATULUI SRL")),
                 QStringLiteral("2019-02-01:true %1:false").arg(QDate::currentDate().toString(Qt::ISODate)));
        // never asked about
        const QString err = run(db, QStringLiteral("select o_partener_aplic_tva_la_incas_mf_quv(?::text)"), {QStringLiteral("RO31782209")});
        // A code absent from the register is an error, not an empty result.
        QVERIFY2(err.contains(QStringLiteral("Nu exista date despre TVA la incasare")), qPrintable(err));
    }
};

QTEST_MAIN(TestPartnersSql)
#include "tst_partners_sql.moc"
