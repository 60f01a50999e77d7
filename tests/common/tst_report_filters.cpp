// Report filters: each builder's branches over a small report, with a prompt that ticks given
// keys (the statement, its rows, the flag, data_list, no work table left); hostile partner names;
// the caller's clause with OR and comments; two sessions at once; and the six dialogs driven as
// the operator drives them.
#include "common/reportfilter/ReportFilters.h"
#include "common/reportfilter/TickListDialogs.h"
#include "platform/data/db/DbError.h"
#include "platform/data/db/SqlText.h"
#include "platform/ui/forms/MessageBox.h"
#include "services/ReportPrinter.h"
#include "session/TdmQuv.h"
#include "tests/support/fakes/FakeReportService.h"
#include "tests/support/NomenclatureTestHelpers.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VariantText.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace fl::reportfilter;
using fltest::TestDatabase;

namespace {
const QStringList kHostile = {QStringLiteral("O'Brien SRL"), QStringLiteral("a\\"), QStringLiteral("\\'"), QStringLiteral("\""),
                              QStringLiteral("{a,b}"), QStringLiteral("NULL"), QStringLiteral("'; drop table partener; --"),
                              QStringLiteral("$$x$$"), QStringLiteral(":pArticol"), QStringLiteral("?"), QStringLiteral("/*"),
                              QStringLiteral("ș ş")};

// Ticks the keys given for each dialog and accepts, or cancels the dialogs named.
struct FakePrompt : TickPrompt {
    fl::Connection* conn = nullptr;
    QMap<QString, QStringList> ticks;
    QStringList cancel;
    QStringList shown;
    QMap<QString, QStringList> listed;  // the keys each dialog listed
    bool show(const TickList& list, const QStringList& sql) override {
        shown << list.form;
        QSqlQuery q = fl::runSql(*conn, fl::joinSqlLines(sql), {});
        QStringList keys;
        while (q.next()) keys << q.value(list.key).toString();
        listed[list.form] = keys;
        if (cancel.contains(list.form)) return false;
        tickKeys(*conn, list, ticks.value(list.form));
        return true;
    }
};

QStringList column(fl::Dataset& ds, const QString& field) {
    QStringList out;
    const int pos = ds.fieldIndex(field);
    for (int i = 0; i < ds.rowCount(); ++i) out << ds.valueAt(i, pos).toString();
    return out;
}

// The report: one row per partner of the fixture, its article, agent and location.
struct Report {
    QString vview = QStringLiteral("r");
    QString vsql = QStringLiteral("select r.partener, r.articol, r.comisionar, r.loc from t_raport r");
    QString vwhere = QStringLiteral("where r.suma > 0");
    QString vorder = QStringLiteral("order by r.partener");
};

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

QStringList split(const QString& s) { return s.isEmpty() ? QStringList() : s.split(QLatin1Char('|')); }
} // namespace

class TstReportFilters : public QObject {
    Q_OBJECT
    fl::Session m_session;
    QStringList m_messages;

    fl::Connection& work() { return fl::dmQuv->pgConn; }
    int workTablesLeft(fl::Connection& c) {
        QSqlQuery q = fl::runSql(c, QStringLiteral("select count(*) from pg_class where relpersistence = 't' and relname like 'temp\\_%listare'"
                                                   " and relnamespace = pg_my_temp_schema()"), {});
        q.next();
        return q.value(0).toInt();
    }

    bool build(const QString& builder, const QString& flags, const QString& code, FakePrompt& prompt, fl::Dataset& ds,
               const Report& r = {}, const QString& filter = {}) {
        ReportFilters f(work(), fl::dmQuv->conQuv, prompt);
        const QDate d(2026, 1, 1);
        const bool p = flags.contains(QLatin1String("chp")), g = flags.contains(QLatin1String("chgrp")),
                   l = flags.contains(QLatin1String("chloc")), a = flags.contains(QLatin1String("cha")),
                   ga = flags.contains(QLatin1String("chgra")), c = flags.contains(QLatin1String("chc"));
        const QDate d2 = d.addDays(30), d3 = d.addDays(1), d4 = d.addDays(2), d5 = d.addDays(3), d6 = d.addDays(4);
        if (builder == QLatin1String("CreateSql"))
            return f.CreateSql(filter, p, g, r.vview, r.vsql, r.vwhere, r.vorder, &ds, d, d2, d3, d4, d5, d6, code, m_session);
        if (builder == QLatin1String("CreateSql1"))
            return f.CreateSql1(filter, p, g, l, r.vview, r.vsql, r.vwhere, r.vorder, &ds, d, d2, d3, d4, d5, d6, code, m_session);
        if (builder == QLatin1String("CreateSqlArticol"))
            return f.CreateSqlArticol(filter, a, ga, r.vview, r.vsql, r.vwhere, r.vorder, &ds, d, d2, d3, d4, d5, d6, code, m_session);
        if (builder == QLatin1String("CreateSqlPartenerArticol"))
            return f.CreateSqlPartenerArticol(filter, a, p, r.vview, r.vsql, r.vwhere, r.vorder, &ds, d, d2, d3, d4, d5, d6, code,
                                              m_session);
        return f.CreateSqlComisionar(filter, c, r.vview, r.vsql, r.vwhere, r.vorder, &ds, d, d2, d3, d4, d5, d6, code, m_session);
    }

private slots:
    void initTestCase() {
        fl::setMessageSink([this](const QString&, const QString& t) { m_messages << t; });
        fltest::startSession();
        registerTickListDialogs();
        QStringList partners;
        for (const QString& h : kHostile) partners << QStringLiteral("(%1, 'TGR1')").arg(fl::sqlLiteral(h));
        TestDatabase::instance().exec(
            QStringLiteral("insert into gr_partener (gr_partener, gr_partener_den) values ('TGR1', 'Grupa test 1'), ('TGR2', 'Grupa test 2');"
                           "insert into partener (partener, gr_partener) values %1;"
                           "insert into partener (partener, gr_partener) values ('Alfa_Beta', 'TGR2'), ('AlfaXBeta', 'TGR2'),"
                           " ('Ștefan Țară', 'TGR2'), ('ŞTEFAN VECHI', 'TGR2'), ('Fara grupa', null);"
                           "insert into partener (partener, gr_partener, discontinued) values ('Inactiv', 'TGR2', true);"
                           "insert into partener_conversie (partener_vechi, partener_nou) values ('Alfa_Beta', 'CONV1'), ('AlfaXBeta', 'CONV2');"
                           "create table t_raport (partener varchar(100), articol varchar(100), comisionar varchar(100), loc varchar(25),"
                           " tip_doc_factura text, suma numeric);"
                           "insert into articol (articol, grupa_articol) select 'Art ' || partener,"
                           " case when gr_partener = 'TGR2' then 'Lapte' end from partener where gr_partener in ('TGR1', 'TGR2');"
                           "insert into t_raport select partener, 'Art ' || partener, null, null, null, 1 from partener"
                           " where gr_partener in ('TGR1', 'TGR2') or partener in ('Fara grupa');"
                           "insert into t_raport values ('Fara grupa', 'Art zero', null, null, null, 0);"
                           "insert into t_raport values ('Alfa_Beta', 'Art facturat', null, null, 'FACT', 5)")
                .arg(partners.join(QLatin1Char(','))));
    }
    void init() {
        m_messages.clear();
        m_session.vFiltru = QStringLiteral("vechi");
    }

    void builders_data() {
        QTest::addColumn<QString>("builder");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ticks");    // form=key|key;form=...
        QTest::addColumn<QString>("cancel");   // forms cancelled
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("shown");    // dialogs in order
        QTest::addColumn<QString>("rows");     // partners of the report, in order
        QTest::addColumn<QString>("filter");   // vFiltru
        QTest::newRow("CreateSql no flag") << "CreateSql" << "" << "" << "" << "" << true << "" << "*" << "";
        QTest::newRow("CreateSql partners") << "CreateSql" << "chp" << "" << "frmPartener_select=O'Brien SRL|AlfaXBeta" << "" << true
                                            << "frmPartener_select" << "AlfaXBeta|O'Brien SRL" << "(F)";
        QTest::newRow("CreateSql partners cancelled") << "CreateSql" << "chp" << "" << "" << "frmPartener_select" << false
                                                      << "frmPartener_select" << "" << "";
        QTest::newRow("CreateSql partners none ticked") << "CreateSql" << "chp" << "" << "" << "" << true << "frmPartener_select" << ""
                                                        << "(F)";
        QTest::newRow("CreateSql own groups") << "CreateSql" << "chgrp" << "CLBalDGrup" << "frmGrupe_partener_select=TGR2" << "" << true
                                              << "frmGrupe_partener_select" << "Alfa_Beta|Alfa_Beta|AlfaXBeta|Inactiv|Ștefan Țară|ŞTEFAN VECHI" << "(F)";
        QTest::newRow("CreateSql converted groups") << "CreateSql" << "chgrp" << "" << "frmGrupe_partener_select=CONV2" << "" << true
                                                    << "frmGrupe_partener_select" << "AlfaXBeta" << "(F)";
        QTest::newRow("CreateSql both") << "CreateSql" << "chp,chgrp" << "CLFNeincGrup"
                                        << "frmGrupe_partener_select=TGR2;frmPartener_select=Ștefan Țară|Fara grupa" << "" << true
                                        << "frmGrupe_partener_select|frmPartener_select" << "Fara grupa|Ștefan Țară" << "(F)";
        QTest::newRow("CreateSql both, groups cancelled") << "CreateSql" << "chp,chgrp" << "CLBalDGrup" << "" << "frmGrupe_partener_select"
                                                          << false << "frmGrupe_partener_select" << "" << "";
        QTest::newRow("CreateSql1 partners") << "CreateSql1" << "chp" << "" << "frmPartener_select=Alfa_Beta|AlfaXBeta" << "" << true
                                             << "frmPartener_select" << "Alfa_Beta|AlfaXBeta" << "(F)";
        QTest::newRow("CreateSql1 partners, invoiced report") << "CreateSql1" << "chp" << "CLAvExpNefacturate"
                                                              << "frmPartener_select=Alfa_Beta|AlfaXBeta" << "" << true
                                                              << "frmPartener_select" << "Alfa_Beta|Alfa_Beta|AlfaXBeta" << "(F)";
        QTest::newRow("CreateSql1 groups") << "CreateSql1" << "chgrp" << "" << "frmGrupe_partener_select=TGR1" << "" << true
                                           << "frmGrupe_partener_select" << "*TGR1" << "(F)";
        QTest::newRow("CreateSql1 all cancelled") << "CreateSql1" << "chp,chgrp,chloc" << "CLAvExpNefacturate" << ""
                                                  << "frmGrupe_partener_select|frmPartener_select|frmLoc_select" << true
                                                  << "frmGrupe_partener_select|frmPartener_select|frmLoc_select" << "*all" << "";
        QTest::newRow("CreateSql1 locations, partners cancelled") << "CreateSql1" << "chp,chloc" << "" << "frmLoc_select=Magazin Cluj"
                                                                  << "frmPartener_select" << true << "frmPartener_select|frmLoc_select"
                                                                  << "" << "(F)";
        QTest::newRow("CreateSqlArticol articles") << "CreateSqlArticol" << "cha" << "" << "frmArticol_Select=Art O'Brien SRL" << ""
                                                   << true << "frmArticol_Select" << "O'Brien SRL" << "(F)";
        QTest::newRow("CreateSqlArticol groups") << "CreateSqlArticol" << "chgra" << "" << "frmGrupe_articol_select=Lapte" << "" << true
                                                 << "frmGrupe_articol_select" << "Alfa_Beta|AlfaXBeta|Inactiv|Ștefan Țară|ŞTEFAN VECHI" << "(F)";
        QTest::newRow("CreateSqlArticol both, articles cancelled") << "CreateSqlArticol" << "cha,chgra" << ""
                                                                   << "frmGrupe_articol_select=Lapte" << "frmArticol_Select" << false
                                                                   << "frmGrupe_articol_select|frmArticol_Select" << "" << "";
        QTest::newRow("CreateSqlPartenerArticol both") << "CreateSqlPartenerArticol" << "cha,chp" << ""
                                                       << "frmPartener_select=Inactiv|NULL;frmArticol_Select=Art Inactiv|Art ?"
                                                       << "" << true << "frmPartener_select|frmArticol_Select" << "Inactiv" << "(F)";
        QTest::newRow("CreateSqlPartenerArticol partners") << "CreateSqlPartenerArticol" << "chp" << "" << "frmPartener_select=Inactiv"
                                                           << "" << true << "frmPartener_select" << "Inactiv" << "(F)";
        QTest::newRow("CreateSqlComisionar cancelled") << "CreateSqlComisionar" << "chc" << "" << "" << "frmComisionar_Select" << false
                                                       << "frmComisionar_Select" << "" << "";
        QTest::newRow("CreateSqlComisionar none ticked") << "CreateSqlComisionar" << "chc" << "" << "" << "" << true
                                                         << "frmComisionar_Select" << "" << "(F)";
    }
    void builders() {
        QFETCH(QString, builder);
        QFETCH(QString, flags);
        QFETCH(QString, code);
        QFETCH(QString, ticks);
        QFETCH(QString, cancel);
        QFETCH(bool, result);
        QFETCH(QString, shown);
        QFETCH(QString, rows);
        QFETCH(QString, filter);
        FakePrompt prompt;
        prompt.conn = &work();
        for (const QString& t : ticks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            prompt.ticks[t.section(QLatin1Char('='), 0, 0)] = t.section(QLatin1Char('='), 1).split(QLatin1Char('|'));
        prompt.cancel = split(cancel);
        TestDatabase::instance().exec("update data_list set data_incep = '2000-01-01'");
        fl::Dataset ds(&fl::dmQuv->conQuv);
        QCOMPARE(build(builder, flags, code, prompt, ds), result);
        QCOMPARE(prompt.shown, split(shown));
        QCOMPARE(m_session.vFiltru, filter);
        QCOMPARE(workTablesLeft(work()), 0);
        if (!result) {
            QVERIFY(!ds.isOpen());
            QCOMPARE(TestDatabase::instance().scalar("select data_incep::text from data_list").toString(), QStringLiteral("2000-01-01"));
            return;
        }
        QCOMPARE(TestDatabase::instance().scalar("select concat_ws(',', data_incep, data_sf, data_incep_f, data_sf_f, data_incep_bal, data_sf_bal)"
                                                 " from data_list").toString(),
                 QStringLiteral("2026-01-01,2026-01-31,2026-01-02,2026-01-03,2026-01-04,2026-01-05"));
        QVERIFY(ds.isOpen());
        // the statement stands on its own: the same rows in another session
        fl::Dataset again(&fl::dmQuv->pgConnGrid);
        again.setSql({ds.sqlText()});
        again.open();
        QCOMPARE(column(again, QStringLiteral("partener")), column(ds, QStringLiteral("partener")));
        if (rows == QLatin1String("*")) {
            QVERIFY(ds.sqlText().endsWith(QLatin1String("from t_raport r\nwhere r.suma > 0\norder by r.partener")));
            QCOMPARE(ds.rowCount(), TestDatabase::instance().scalar("select count(*) from t_raport where suma > 0").toInt());
            return;
        }
        if (rows == QLatin1String("*all")) {
            QVERIFY2(!ds.sqlText().contains(QLatin1String("where")), qPrintable(ds.sqlText()));
            QCOMPARE(ds.rowCount(), TestDatabase::instance().scalar("select count(*) from t_raport").toInt());
            return;
        }
        QStringList got = column(ds, QStringLiteral("partener")), want = split(rows);
        if (rows == QLatin1String("*TGR1")) want = kHostile;
        got.sort();
        want.sort();
        QCOMPARE(got, want);
    }

    // Every hostile name ticked gives exactly its rows, whatever is in the statement around it.
    void hostileNamesGiveTheirRows_data() {
        QTest::addColumn<QString>("vsql");
        QTest::addColumn<QString>("conforming");
        QTest::newRow("plain") << "select r.partener from t_raport r" << "on";
        QTest::newRow("a parameter in vsql") << "select r.partener, :pSuma::int as s from t_raport r" << "on";
        QTest::newRow("standard_conforming_strings off") << "select r.partener from t_raport r" << "off";
    }
    void hostileNamesGiveTheirRows() {
        QFETCH(QString, vsql);
        QFETCH(QString, conforming);
        fl::runSql(fl::dmQuv->conQuv, QStringLiteral("set standard_conforming_strings = ") + conforming, {});
        FakePrompt prompt;
        prompt.conn = &work();
        prompt.ticks[QStringLiteral("frmPartener_select")] = kHostile;
        fl::Dataset ds(&fl::dmQuv->conQuv);
        ds.setParam(QStringLiteral("pSuma"), 3);
        Report r;
        r.vsql = vsql;
        QVERIFY(build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, r));
        QStringList expected = kHostile, got = column(ds, QStringLiteral("partener"));
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
        fl::runSql(fl::dmQuv->conQuv, QStringLiteral("reset standard_conforming_strings"), {});
    }

    // The narrowed clause, sent as pWhere, reaches the report service byte for byte and gives the
    // same rows in a session that reads backslashes as escapes.
    void clauseReachesTheReportServiceByteForByte() {
        QTemporaryDir home;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
        fltest::FakeReportService fake;
        fake.answerPdf(QByteArray("%PDF-1.4\n%%EOF\n"));
        fl::ReportPrinter printer({QStringLiteral("QUV"), QStringLiteral("parola"), QStringLiteral("quv"), fake.host(), QStringLiteral("http")});
        printer.setShell([](const QString&, const QString&, const fl::ShellOptions&) { return fl::kShellSuccess; });
        FakePrompt prompt;
        prompt.conn = &work();
        prompt.ticks[QStringLiteral("frmPartener_select")] = kHostile;
        fl::Dataset ds(&fl::dmQuv->conQuv);
        Report r;
        QVERIFY(build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, r));
        const QStringList lines = ds.sqlLines();
        const QString where = lines.mid(1, lines.size() - 2).join(QLatin1Char('\n'));
        QVERIFY(where.startsWith(QLatin1String("where (")));
        printer.printRaportDoiParam(QStringLiteral("Parteneri"), where, QStringLiteral("RptParteneri"), QStringLiteral("parteneri"),
                                    QStringLiteral("Open"), 1);
        QCOMPARE(fake.lastCall().part(QStringLiteral("pWhere")), QStringList{where});
        fl::Connection service(QStringLiteral("pgConnServiciu"));
        service.setParams(TestDatabase::instance().params());
        fl::runSql(service, QStringLiteral("set standard_conforming_strings = off"), {});
        fl::Dataset there(&service);
        there.setSql({r.vsql, fake.lastCall().part(QStringLiteral("pWhere")).value(0), r.vorder});
        there.open();
        QCOMPARE(column(there, QStringLiteral("partener")), column(ds, QStringLiteral("partener")));
        QCOMPARE(there.rowCount(), kHostile.size());
    }

    // data_list is one row: a missing one is made, an existing one takes the dates; a date left
    // out is stored as NULL.
    void datesIntoDataList() {
        FakePrompt prompt;
        ReportFilters f(work(), fl::dmQuv->conQuv, prompt);
        TestDatabase::instance().exec("create table data_list_saved as select * from data_list; delete from data_list");
        f.scrie_data_list(QDate(2026, 2, 1), QDate(2026, 2, 28), {}, {}, QDate(2026, 1, 1), QDate(2026, 12, 31));
        const QString row = QStringLiteral("select (select count(*) from data_list) || ':' || concat_ws(',', data_incep, data_sf,"
                                           " coalesce(data_incep_f::text, '-'), coalesce(data_sf_f::text, '-'), data_incep_bal, data_sf_bal)"
                                           " from data_list");
        QCOMPARE(TestDatabase::instance().scalar(row).toString(), QStringLiteral("1:2026-02-01,2026-02-28,-,-,2026-01-01,2026-12-31"));
        f.scrie_data_list(QDate(2026, 3, 1), QDate(2026, 3, 31), QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2026, 1, 1), QDate(2026, 12, 31));
        QCOMPARE(TestDatabase::instance().scalar(row).toString(),
                 QStringLiteral("1:2026-03-01,2026-03-31,2026-03-02,2026-03-03,2026-01-01,2026-12-31"));
        TestDatabase::instance().exec("delete from data_list; insert into data_list select * from data_list_saved; drop table data_list_saved");
    }

    // The caller's clause keeps its OR inside and its closing comment to itself; so does vsql.
    void callersClauseStaysItsOwn() {
        FakePrompt prompt;
        prompt.conn = &work();
        prompt.ticks[QStringLiteral("frmPartener_select")] = {QStringLiteral("AlfaXBeta")};
        fl::Dataset ds(&fl::dmQuv->conQuv);
        Report r;
        r.vsql = QStringLiteral("select r.partener from t_raport r -- raportul");
        r.vwhere = QStringLiteral("  WHERE r.suma > 0 or r.suma is null -- si cele fara suma");
        QVERIFY(build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, r));
        QCOMPARE(column(ds, QStringLiteral("partener")), QStringList{QStringLiteral("AlfaXBeta")});
        QCOMPARE(ds.sqlLines(), QStringList({r.vsql, "where (", "r.suma > 0 or r.suma is null -- si cele fara suma", ")",
                                             "and r.partener = any('{\"AlfaXBeta\"}'::text[])", r.vorder}));
        // an empty caller's filter adds nothing; one given narrows the dialog's rows
        prompt.ticks.clear();
        QVERIFY(build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, {}, QStringLiteral("partener like 'Alfa%' or partener = 'NULL'")));
        QCOMPARE(sorted(prompt.listed[QStringLiteral("frmPartener_select")]), sorted({"Alfa_Beta", "AlfaXBeta", "NULL"}));
    }

    void badViewIsRefused() {
        FakePrompt prompt;
        prompt.conn = &work();
        fl::Dataset ds(&fl::dmQuv->conQuv);
        for (const QString& v : {QStringLiteral("r; drop table partener"), QStringLiteral("r.partener"), QStringLiteral("1r")}) {
            Report r;
            r.vview = v;
            QVERIFY_THROWS_EXCEPTION(fl::InputError, build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, r));
        }
        QVERIFY(prompt.shown.isEmpty());
        Report blank;
        blank.vview = QStringLiteral("  ");
        blank.vsql = QStringLiteral("select partener from t_raport");
        blank.vwhere = {};
        blank.vorder = QStringLiteral("order by partener");
        prompt.ticks[QStringLiteral("frmPartener_select")] = {QStringLiteral("NULL")};
        QVERIFY(build(QStringLiteral("CreateSql"), QStringLiteral("chp"), {}, prompt, ds, blank));
        QCOMPARE(ds.sqlLines().value(1), QStringLiteral("where partener = any('{\"NULL\"}'::text[])"));
        QCOMPARE(column(ds, QStringLiteral("partener")), QStringList{QStringLiteral("NULL")});
    }

    // A failing report statement leaves no work table behind.
    void failingStatementDropsTheWorkTables() {
        FakePrompt prompt;
        prompt.conn = &work();
        fl::Dataset ds(&fl::dmQuv->conQuv);
        Report r;
        r.vsql = QStringLiteral("select r.nicio_coloana from t_raport r");
        QVERIFY_THROWS_EXCEPTION(fl::DbError, build(QStringLiteral("CreateSql"), QStringLiteral("chp,chgrp"), {}, prompt, ds, r));
        QCOMPARE(workTablesLeft(work()), 0);
    }

    // Two operators' sessions tick their own rows at the same time.
    void twoSessionsAtOnce() {
        fl::Connection other(QStringLiteral("pgConnAltul"));
        other.setParams(TestDatabase::instance().params());
        WorkTables mine(work()), theirs(other);
        mine.make(partnerList());
        theirs.make(partnerList());
        tickKeys(work(), partnerList(), {QStringLiteral("Alfa_Beta")});
        tickKeys(other, partnerList(), {QStringLiteral("AlfaXBeta"), QStringLiteral("NULL")});
        QCOMPARE(mine.ticked(partnerList()), QStringList{QStringLiteral("Alfa_Beta")});
        QCOMPARE(theirs.ticked(partnerList()), QStringList({QStringLiteral("AlfaXBeta"), QStringLiteral("NULL")}));
    }

    // The dialogs as the operator uses them: the search box, "Selectie multipla", "Accepta".
    void partnerDialogSearchTicksAndAccepts() {
        FakePrompt none;
        WorkTables w(work());
        w.make(partnerList());
        auto* f = fltest::nomenclatureForm(QStringLiteral("frmPartener_select"));
        QVERIFY(f);
        f->replaceListSql(listSql(partnerList()));
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            // a failed check leaves the lambda: the dialog must not stay up
            const auto closing = qScopeGuard([f] { f->close(); });
            QTest::qWait(20);
            // "_" is a LIKE wildcard, letter case does not count, blanks around the text go
            f->filterEdit()->setText(QStringLiteral("  alfa_"));
            QCOMPARE(sorted(fltest::shownValues(f, QStringLiteral("partener"))), sorted({"Alfa_Beta", "AlfaXBeta"}));
            // Romanian capitals fold to their small letters, and the comma and cedilla forms find
            // each other
            f->filterEdit()->setText(QStringLiteral("ȘTEFAN"));
            QCOMPARE(sorted(fltest::shownValues(f, QStringLiteral("partener"))), sorted({"Ștefan Țară", "ŞTEFAN VECHI"}));
            fltest::renderWindow(f);
            for (QPushButton* b : f->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Selectie multipla")) b->click();
            QCOMPARE(sorted(column(f->dataset(), QStringLiteral("partener"))), sorted({"Ștefan Țară", "ŞTEFAN VECHI"}));
            // a tick still in edit counts when "Accepta" is pressed: here one is taken back
            f->filterEdit()->clear();
            QVERIFY(fltest::goTo(f, QStringLiteral("partener"), QStringLiteral("Ștefan Țară")));
            f->dataset().edit();
            f->dataset().setValue(QStringLiteral("da_nu_listare"), false);
            f->okButton()->click();
        });
        QCOMPARE(f->showModal(), int(fl::ModalResult::Ok));
        QVERIFY(ran);
        QCOMPARE(w.ticked(partnerList()), QStringList{QStringLiteral("ŞTEFAN VECHI")});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    }

    // "Selectie multipla" over a list narrowed to a group: the hostile names and the row without a
    // group are ticked, the other group's rows are not, and the list then shows the ticked ones.
    void multipleSelectionTicksExactlyTheShownKeys() {
        WorkTables w(work());
        w.make(partnerList());
        auto* f = fltest::nomenclatureForm(QStringLiteral("frmPartener_select"));
        QVERIFY(f);
        f->replaceListSql(listSql(partnerList(), {QStringLiteral("TGR1")}, true));
        const QStringList expected = sorted(kHostile + QStringList{QStringLiteral("Fara grupa")});
        QTimer::singleShot(0, [&] {
            const auto closing = qScopeGuard([f] { f->close(); });
            QTest::qWait(20);
            QCOMPARE(sorted(column(f->dataset(), QStringLiteral("partener"))), expected);
            for (QPushButton* b : f->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Selectie multipla")) b->click();
            QCOMPARE(sorted(column(f->dataset(), QStringLiteral("partener"))), expected);
        });
        f->showModal();
        QCOMPARE(sorted(w.ticked(partnerList())), expected);
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    }

    // "Selectie multipla" pressed after each search in turn, a tick by hand left pending before the
    // first: the table then holds exactly the rows shown at each press and the pending one, and the
    // list holds, every column, what reading the ticked rows again gives. A search showing most of
    // the whole list names the hidden rows instead; a press on the ticked rows alone must not tick
    // the rest of the table.
    void multipleSelectionLeavesWhatTheTableHolds_data() {
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("mostShownFirst");
        QTest::newRow("a few shown") << QStringList{QStringLiteral("alfa_")} << QStringLiteral("Fara grupa") << false;
        QTest::newRow("most shown") << QStringList{QStringLiteral("%a")} << QStringLiteral("?") << true;
        QTest::newRow("all shown") << QStringList{QString()} << QString() << true;
        QTest::newRow("a few, then all of the ticked") << QStringList{QStringLiteral("alfa_"), QString()} << QString() << false;
        QTest::newRow("most, then a few of the ticked") << QStringList{QStringLiteral("%a"), QStringLiteral("alfa_")} << QString() << true;
    }
    void multipleSelectionLeavesWhatTheTableHolds() {
        QFETCH(QStringList, searches);
        QFETCH(QString, pending);
        QFETCH(bool, mostShownFirst);
        WorkTables w(work());
        w.make(partnerList());
        auto* f = fltest::nomenclatureForm(QStringLiteral("frmPartener_select"));
        QVERIFY(f);
        f->replaceListSql(listSql(partnerList()));
        QStringList expected;
        if (!pending.isEmpty()) expected << pending;
        QTimer::singleShot(0, [&] {
            const auto closing = qScopeGuard([f] { f->close(); });
            QTest::qWait(20);
            if (!pending.isEmpty()) {
                QVERIFY(fltest::goTo(f, QStringLiteral("partener"), pending));
                f->dataset().edit();
                f->dataset().setValue(QStringLiteral("da_nu_listare"), true);
            }
            for (const QString& search : searches) {
                f->filterEdit()->setText(search);
                const QStringList shown = fltest::shownValues(f, QStringLiteral("partener"));
                if (search == searches.first()) QCOMPARE(shown.size() * 2 > f->dataset().rowCount(), mostShownFirst);
                for (const QString& k : shown)
                    if (!expected.contains(k)) expected << k;
                for (QPushButton* b : f->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Selectie multipla")) b->click();
            }
            QCOMPARE(sorted(w.ticked(partnerList())), sorted(expected));
            fltest::renderWindow(f);
            QSqlQuery again = fl::runSql(work(), QStringLiteral("select * from pg_temp.%1 where da_nu_listare order by %2")
                                                     .arg(partnerList().table, partnerList().orderBy()), {});
            fl::Dataset& ds = f->dataset();
            int row = 0;
            for (; again.next(); ++row) {
                QVERIFY(row < ds.rowCount());
                for (int c = 0; c < ds.fieldCount(); ++c)
                    QCOMPARE(fltest::show(ds.valueAt(row, c)), fltest::show(again.value(ds.field(c).name)));
            }
            QCOMPARE(ds.rowCount(), row);
            // on the first row the search shows, as after reading again
            QCOMPARE(ds.currentRow(), f->grid()->model()->visibleDatasetRows().value(0, -1));
        });
        f->showModal();
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    }

    void everyDialogAcceptsAPendingTick_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("key");
        for (const fl::nom::Descriptor* d : tickListDialogs()) QTest::newRow(qPrintable(d->form)) << d->instanceName() << d->key.first();
    }
    void everyDialogAcceptsAPendingTick() {
        QFETCH(QString, form);
        QFETCH(QString, key);
        const TickList* list = nullptr;
        for (const TickList* l : {&partnerList(), &partnerGroupList(), &articleGroupList(), &articleList(), &agentList(), &locationList()})
            if (l->form == form) list = l;
        QVERIFY(list);
        fl::dmQuv->conQuv.database();
        if (list == &agentList()) TestDatabase::instance().exec("update emitent set este_comisionar = true where emitent = 'QUV'");
        WorkTables w(work());
        w.make(*list);
        TickListDialogs dialogs;
        QString first;
        QTimer::singleShot(0, [&] {
            auto* f = fltest::nomenclatureForm(form);
            const auto closing = qScopeGuard([f] { f->close(); });
            QTest::qWait(20);
            f->dataset().first();
            first = f->dataset().text(key);
            f->dataset().edit();
            f->dataset().setValue(QStringLiteral("da_nu_listare"), true);
            fltest::renderWindow(f);
            f->okButton()->click();
        });
        QVERIFY(dialogs.show(*list, listSql(*list)));
        QVERIFY(!first.isEmpty());
        QCOMPARE(w.ticked(*list), QStringList{first});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TstReportFilters)
#include "tst_report_filters.moc"
