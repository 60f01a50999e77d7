// The SQL-to-XML export of 1,000,000 rows by 12 columns (markup and Romanian letters in texts,
// 10% NULL, numbers, dates, date-times, booleans) against PostgreSQL's own COPY of the same query
// to a file, with the memory the export adds to the process.
// Usage: bench_sql2xml HOST DATABASE OPERATOR PASSWORD PORT [rows]
// Works in a copy of DATABASE ("<database>_bench_sql2xml"), dropped at the end.
#include "BenchSupport.h"
#include "common/sql2xml/TSql2Xml.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const char* kTable = R"SQL(
create table t_xml as
select i as id,
       case when i % 10 = 3 then null else 'Societatea <Ștefănescu> & fiii "' || i || '"' end as nume,
       case when i % 10 = 4 then null else 'Str. Mărășești nr. ' || (i % 300) end as adresa,
       (array['București','Iași','Constanța','Brașov','Timișoara','Cluj-Napoca'])[1 + i % 6]::varchar(30) as oras,
       round((i % 100000) / 7.0, 2)::numeric(14,2) as suma,
       case when i % 10 = 5 then null else round(i / 3.0, 4)::numeric(16,4) end as cantitate,
       (i % 9973) / 3.0::float8 as coef,
       date '2020-01-01' + (i % 1500) as data_doc,
       timestamp '2024-01-01 08:00' + (i % 100000) * interval '1 minute' as data_ins,
       i % 3 = 0 as activ,
       i::int8 * 1000 as cod,
       case when i % 10 = 6 then null else md5(i::text) end as observatii
  from generate_series(1, %1) as i
)SQL";
const char* kQuery = "select * from t_xml order by id";
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_sql2xml HOST DATABASE OPERATOR PASSWORD PORT [rows]\n");
        return 2;
    }
    const int n = args.value(5, "1000000").toInt();
    bench::Targets targets("bench_sql2xml");
    try {
        bench::DatabaseCopy db(args, QStringLiteral("bench_sql2xml"));
        bench::exec(db.connection(), QString::fromUtf8(kTable).arg(n));  // a number: CREATE TABLE AS takes no parameter
        bench::exec(db.connection(), QStringLiteral("alter table t_xml add primary key (id); analyze t_xml"));
        QTemporaryDir dir;
        std::printf("SQL-to-XML export, %d rows x 12 columns\n", n);

        // ours first: nothing else has raised the peak yet
        fl::TSql2Xml x;
        x.setConnection(&db.connection());
        x.setSSql(QString::fromLatin1(kQuery));
        x.setSFile(dir.filePath(QStringLiteral("export")));
        bench::exec(db.connection(), QStringLiteral("select 1"));  // connected before the peak is read
        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        std::vector<double> ours, copy;
        long added = 0;
        for (int i = 0; i < 3; ++i) {
            ours.push_back(bench::timeIt([&] { x.ExportSql2Xml(); }));
            added = std::max(added, bench::statusKb("VmHWM:") - before);
            copy.push_back(bench::copyToFile(db.params(), QStringLiteral("copy (%1) to stdout").arg(QString::fromLatin1(kQuery)),
                                             dir.filePath(QStringLiteral("copy.txt"))));
        }
        std::printf("  export: %.0f MB; COPY TO a file %.0f MB\n", QFileInfo(x.fileName()).size() / 1048576.0,
                    QFileInfo(dir.filePath("copy.txt")).size() / 1048576.0);
        targets.ratio("export against COPY TO a file", ours, copy, "<=", 3);
        targets.check("memory added during the export MB", added / 1024.0, "<", 50);
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_sql2xml: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
