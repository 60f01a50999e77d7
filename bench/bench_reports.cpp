// The article and partner reports on a company's worth of documents: 500,000 articles, 1,000,000
// partners, 200,000 documents with 1,000,000 lines (one partner holding 50,000 of them) and
// 15,000 public entities in the central database.
//  - the last-use list shown (query, rows held, grid painted) against the same SQL read through
//    bare libpq and painted by a bare table view, and the process's peak memory;
//  - each report on one article and on one ordinary partner, with its plan printed: a sequential
//    scan of doc_poz or doc fails the benchmark;
//  - the sales of the 50,000-line partner against bare libpq;
//  - the public entities list and the flag update through dblink.
// Usage: bench_reports HOST DATABASE OPERATOR PASSWORD PORT [articles]
// Works in a copy of DATABASE ("<database>_bench_rap"), dropped at the end; the public entities
// it adds to quv_gen are deleted again.
#include "BareView.h"
#include "BenchSupport.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "articles/ArticleReports.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "partners/PartnerReportsData.h"

#include <QApplication>
#include <cstdio>
#include <libpq-fe.h>

namespace {

using bench::exec;
using bench::median;
using bench::msSince;
using bench::timeIt;

const char* kArticles = R"SQL(
insert into articol (articol, cod_art, cod_bare, grupa_articol, um, proc_tva, pret_vanz_lei, pret_amanunt, producator,
                     da_nu_stocabil, emitent, data_ins, discontinued)
select 'Articol raport, ' || lpad(i::text, 7, '0'), 'R' || lpad(i::text, 7, '0'), '595' || lpad(i::text, 10, '0'),
       (array['Lapte','Branzeturi','Dulciuri','Conserve','Bere','Carti'])[1 + i % 6], 'BUC', 9,
       round((1 + (i % 9973) / 37.0)::numeric, 2), round((2 + (i % 997) / 3.0)::numeric, 2), 'Producator ' || (i % 500),
       i % 4 <> 0, case when i % 3 = 0 then 'QUV' end, timestamp '2020-01-01' + i * interval '1 minute', i % 20 = 0
  from generate_series(0, :n - 1) as i
)SQL";

const char* kPartners = R"SQL(
insert into partener (partener, cod_cci, localit, gr_partener, da_nu_client, da_nu_persoana_juridica, data_ins)
select 'Partener raport ' || lpad(i::text, 7, '0'), case when i % 200 = 0 then (9000000 + i / 200)::text else 'RO' || (20000000 + i) end,
       'Iasi', 'CLIENTI', true, true, date '2015-01-01' + i % 3000
  from generate_series(0, 999999) as i
)SQL";

// 200,000 documents of five lines each, every fifth one a collection of the document before it;
// one partner's 10,000 documents hold 50,000 lines, the rest are spread over 38,000 partners.
const char* kDocs = R"SQL(
insert into doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, data_emitere, moneda, curs, val_mon,
                 tip_doc_fel, magazie, emitent, data_doc_baza, tip_doc_baza, nr_doc_baza)
select date '2024-01-01' + i % 700, case when i % 5 = 4 then 'CHIT' else 'FACT' end, 'B' || i,
       case when i < 10000 then 'PARTENER MARE SRL' else 'Partener raport ' || lpad((i / 5 % 100000)::text, 7, '0') end,
       null, date '2024-01-01' + i % 700, 'RON', 1,
       case when i % 5 = 4 then 40 else 100 + i % 50 end, case when i % 5 = 4 then null else 'vandut' end, 'M01', 'QUV',
       case when i % 5 = 4 then date '2024-01-01' + (i - 1) % 700 end, case when i % 5 = 4 then 'FACT' end,
       case when i % 5 = 4 then 'B' || (i - 1) end
  from generate_series(0, 199999) as i
)SQL";

const char* kLines = R"SQL(
insert into doc_poz (data_doc, tip_doc, nr_doc, articol, cant, cant_sold, pret, pret_vanz_lei, proc_discont_emitent, magazie)
select d.data_doc, d.tip_doc, d.nr_doc,
       'Articol raport, ' || lpad(((d.k * 5 + j) * 7919 % :n)::text, 7, '0'), 1 + j, case when j = 0 then 1 else 0 end,
       10 + j, 15 + j, case when j % 2 = 0 then 5 end, 'M01'
  from (select data_doc, tip_doc, nr_doc, row_number() over (order by nr_doc) as k from doc where nr_doc like 'B%') d,
       generate_series(0, 4) as j
)SQL";

const QString kPartner = QStringLiteral("Partener raport 0004242");
const QString kBig = QStringLiteral("PARTENER MARE SRL");

// The statement with its parameters written in, for libpq (the values are the benchmark's own).
QByteArray literal(const QStringList& sql, const QVariantHash& params) {
    QString s = sql.join(QLatin1Char('\n'));
    for (auto it = params.begin(); it != params.end(); ++it)
        s.replace(QLatin1Char(':') + it.key(), QLatin1Char('\'') + it.value().toString().replace("'", "''") + QLatin1Char('\''));
    return s.toUtf8();
}

// The plan of a statement with its parameters; false (printed) on a sequential scan of a
// document table.
void planWithoutDocScan(bench::Targets& targets, fl::Connection& c, const QString& what, const QStringList& sql,
                        const QVariantHash& params) {
    // a prepared EXPLAIN is refused: the plan is asked of the statement with its values written in
    QSqlQuery q = fl::runSql(c, QStringLiteral("explain (costs off) ") + QString::fromUtf8(literal(sql, params)), {});
    QString plan;
    while (q.next()) plan += QStringLiteral("    ") + q.value(0).toString() + QLatin1Char('\n');
    const bool seq = plan.contains(QStringLiteral("Seq Scan on doc_poz")) || plan.contains(QStringLiteral("Seq Scan on doc "));
    std::printf("  plan of %s:\n%s", qPrintable(what), qPrintable(plan));
    targets.check(what.toStdString() + ", document tables scanned in its plan", seq ? 1 : 0, "<=", 0);
}

// The rows read one at a time, as the program's datasets read them, every value touched.
double bareFetch(PGconn* c, const QByteArray& sql) {
    QElapsedTimer t;
    t.start();
    bench::BareConnection::streamRows(c, sql);
    return msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_reports HOST DATABASE OPERATOR PASSWORD PORT [articles]\n");
        return 2;
    }
    const int articles = a.size() > 5 ? a[5].toInt() : 500000;
    bench::Targets targets("bench_reports");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_rap"));
        fl::Connection& c = copy.connection();
        QElapsedTimer gen;
        gen.start();
        exec(c, QString::fromUtf8(kArticles), {{QStringLiteral("n"), articles}});
        exec(c, QString::fromUtf8(kPartners));
        exec(c, QStringLiteral("insert into partener (partener, cod_cci) values (:p, 'RO1')"), {{QStringLiteral("p"), kBig}});
        exec(c, QString::fromUtf8(kDocs));
        exec(c, QString::fromUtf8(kLines), {{QStringLiteral("n"), articles}});
        exec(c, QStringLiteral("vacuum analyze"));
        fl::ConnectionParams central = copy.params();
        central.database = QStringLiteral("quv_gen");
        fl::Connection gen_(QStringLiteral("central"));
        gen_.setParams(central);
        exec(gen_, QStringLiteral("insert into anaf_entitati_publice (cif, data_publicare) select (9000000 + i)::text, "
                                  "date '2026-11-30' from generate_series(1, 15000) as i on conflict do nothing"));
        std::printf("generated %d articles, 1,000,000 partners, 200,000 documents with 1,000,000 lines, 15,000 public "
                    "entities in %.0f s\n", articles, gen.elapsed() / 1000.0);

        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::dmQuv->pgConQuvGen.setParams(central);
        fl::Session session;
        session.operatorCode = QStringLiteral("QUV");
        session.rights.addArticle = true;
        session.rights.addPartner = true;
        fl::dmQuv->setSession(session);

        const fl::ConnectionParams& p = copy.params();
        const QByteArray conninfo = fl::partners::centralConnInfo(p).toUtf8();
        PGconn* bare = PQconnectdb(conninfo.constData());
        if (PQstatus(bare) != CONNECTION_OK) throw fl::DbError(QString::fromUtf8(PQerrorMessage(bare)));

        // the heaviest window: every article with its last use
        {
            const fl::nom::Descriptor& d = fl::articles::TfrmExtragereArtUltimaApar;
            const QByteArray sql = d.sqlLines().join(QLatin1Char('\n')).toUtf8();
            bench::resetPeak();
            const long before = bench::statusKb("VmHWM:");
            std::vector<double> shown, ref;
            fl::nom::NomenclatureForm list(d);
            list.ensureCreated();
            // the reference: the same rows read bare and painted by a bare view of the list's size
            bench::BareView bareView(list.size());
            for (int run = 0; run < 3; ++run) {
                ref.push_back(bareView.show(bare, sql, {}, true));
                list.close();
                shown.push_back(timeIt([&] {
                    list.show();
                    QCoreApplication::processEvents();
                    list.grab();
                }));
            }
            std::printf("last-use list shown (%d rows); %ld MB peak before the list\n", list.dataset().rowCount(), before / 1024);
            targets.ratio("last-use list shown against bare libpq and QTableView", shown, ref, "<=", 1.3);
            targets.check("last-use list, process peak MB", bench::statusKb("VmHWM:") / 1024.0, "<", 600);
            list.close();
        }

        // each report on one article and one ordinary partner
        const QString article = QStringLiteral("Articol raport, 0012345");
        struct Report {
            const char* what;
            QStringList sql;
            QVariantHash params;
        };
        const QVariantHash reference{{QStringLiteral("ppartener"), kPartner}, {QStringLiteral("moneda_raportare"), QStringLiteral("EUR")},
                                     {QStringLiteral("curs_raportare"), QStringLiteral("4.97")}};
        const Report reports[] = {
            {"receipts of an article", fl::articles::TfrmArticolIntrari.sqlLines(), {{QStringLiteral("pArticol"), article}}},
            {"stock card of an article", fl::articles::TfrmEd_FisaMag_art.sqlLines(), {{QStringLiteral("particol"), article}}},
            {"title situation of an article", fl::articles::TfrmEd_SituatieTitlu_art.sqlLines(), {{QStringLiteral("particol"), article}}},
            {"current stock of an article", fl::articles::stocCurentSql(), {{QStringLiteral("pArticol"), article}}},
            {"sales to a partner", fl::partners::produseVanduteSql(), {{QStringLiteral("ppartener"), kPartner}}},
            {"open balance of a partner", fl::partners::restIncPlCrtSql(), reference},
        };
        for (const Report& r : reports) {
            const bench::Timing t = bench::timeQuery(c, r.sql, r.params, 5);
            std::printf("%s: %d rows\n", r.what, t.rows);
            targets.check(std::string(r.what) + " ms", t.medianMs, "<", 100);
            planWithoutDocScan(targets, c, QLatin1String(r.what), r.sql, r.params);
        }
        {
            std::vector<double> times;
            int rows = 0;
            for (int run = 0; run < 5; ++run) {
                fl::Dataset ds(&fl::dmQuv->pgConn);
                ds.setSql(fl::partners::fisaClientSql());
                times.push_back(timeIt([&] { fl::partners::buildLedger(fl::dmQuv->pgConn, kPartner, ds); }));
                rows = ds.rowCount();
            }
            std::printf("ledger of a partner: %d rows\n", rows);
            targets.check("ledger of a partner, built and read ms", median(times), "<", 100);
            planWithoutDocScan(targets, c, QStringLiteral("the ledger's documents"),
                                    {QStringLiteral("select * from doc d where d.partener = :p and d.data_doc_baza is null "
                                                    "union all select * from doc i where i.partener = :p and i.data_doc_baza is not null")},
                                    {{QStringLiteral("p"), kPartner}});
        }

        // the partner with 50,000 lines
        {
            const QVariantHash big{{QStringLiteral("ppartener"), kBig}};
            std::vector<double> ours, ref;
            int rows = 0;
            for (int run = 0; run < 3; ++run) {
                ref.push_back(bareFetch(bare, literal(fl::partners::produseVanduteSql(), big)));
                const bench::Timing t = bench::timeQuery(c, fl::partners::produseVanduteSql(), big, 1);
                ours.push_back(t.medianMs);
                rows = t.rows;
            }
            std::printf("sales to the 50,000-line partner: %d rows\n", rows);
            targets.ratio("sales to the 50,000-line partner against bare libpq", ours, ref, "<=", 1.3);
        }
        PQfinish(bare);

        // the public entities through dblink
        {
            const QVariantHash conn{{QStringLiteral("conn"), fl::partners::centralConnInfo(central)}};
            const bench::Timing list = bench::timeQuery(c, fl::partners::entitatiPubliceSql(), conn, 3);
            std::printf("public entities list through dblink: %d rows\n", list.rows);
            targets.check("public entities list through dblink ms", list.medianMs, "<", 3000);
            fl::SqlCommand update(&c, fl::partners::updateDaNuBugetarSql());
            update.setParam(QStringLiteral("conn"), conn.value(QStringLiteral("conn")));
            int changed = 0;
            const double ms = timeIt([&] { changed = update.exec(); });
            std::printf("flag update through dblink: %d partners flagged\n", changed);
            targets.check("flag update through dblink ms", ms, "<", 3000);
        }
        exec(gen_, QStringLiteral("delete from anaf_entitati_publice where cif::bigint between 9000001 and 9015000"));
        fl::dmQuv->pgConn.close();
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_reports: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
