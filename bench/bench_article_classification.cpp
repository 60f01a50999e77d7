// The classification windows on 500,000 articles (60,000 of them in 20,000 groups of equivalents)
// and 5,000 categories: "Cauta" of the equivalents window to its three grids drawn, and the first
// show of the categories window, each beside the same statements fetched through bare libpq in the
// same run; the process's peak memory; the plan of "Articole cu echivalente", which must not walk
// a trigram index; a new group's number.
// Usage: bench_article_classification HOST DATABASE OPERATOR PASSWORD PORT [articles]
// Works in a copy of DATABASE ("<database>_bench_clasif"), dropped at the end.
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "articles/ArticleClassification.h"
#include "articles/TfrmCategorieCriteriu.h"
#include "articles/TfrmEchivalari.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <malloc.h>
#include <vector>

namespace {

// Articles with i below 60000 get gr_echivalent_ps = i / 3 + 1, so each three neighbours share a
// group: i = 0, 1, 2 give group 1 and i = 59999 gives 20000, for 20000 groups of three. Each
// article's category is 'Categorie ' || (i % 4500), a name kCategories makes as a grandchild,
// whose highest is 49 * 90 + 9 * 9 + 8 = 4499. Every seventh article, from i = 0, is not
// stockable.
const char* kArticles = R"SQL(
insert into articol (articol, cod_art, cod_bare, um, proc_tva, da_nu_stocabil, discontinued, gr_echivalent_ps, categorie)
select 'Piesa ' || (array['filtru ulei','filtru aer','placute frana','disc frana','bujie','curea distributie','amortizor',
                          'rulment roata','bec far','stergator'])[1 + i % 10] || ' ' || lpad(i::text, 7, '0'),
       'P' || lpad(i::text, 7, '0'), '594' || lpad(i::text, 10, '0'), 'BUC', 19, i % 7 <> 0, false,
       case when i < 60000 then i / 3 + 1 end,
       'Categorie ' || (i % 4500)
  from generate_series(0, :n - 1) as i
)SQL";

// 50 roots, 10 children each, 9 grandchildren under each child: 5,050 categories.
const char* kCategories = R"SQL(
insert into categorie (categorie, categorie_sup)
select 'Radacina ' || r, null from generate_series(0, 49) r
union all
select 'Grupa ' || r || '.' || c, 'Radacina ' || r from generate_series(0, 49) r, generate_series(0, 9) c
union all
select 'Categorie ' || (r * 90 + c * 9 + g), 'Grupa ' || r || '.' || c
  from generate_series(0, 49) r, generate_series(0, 9) c, generate_series(0, 8) g
)SQL";

using bench::exec;
using bench::msSince;

// Runs each statement in turn and reads every cell's length and first byte, so the rows are walked
// as a grid would walk them and not just received. It returns the time for all the statements
// together. The test on the sum keeps the loop's result in use.
double bareFetch(PGconn* c, const QStringList& statements) {
    QElapsedTimer t;
    t.start();
    long long sum = 0;
    for (const QString& s : statements) {
        PGresult* r = PQexec(c, s.toUtf8().constData());
        // Any statement that does not return rows ends the measurement with a DbError.
        if (PQresultStatus(r) != PGRES_TUPLES_OK) throw fl::DbError(QString::fromUtf8(PQresultErrorMessage(r)));
        const int rows = PQntuples(r), cols = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) sum += PQgetisnull(r, i, j) ? 0 : PQgetlength(r, i, j) + PQgetvalue(r, i, j)[0];
        PQclear(r);
    }
    return sum >= 0 ? msSince(t) : 0;
}

using bench::median;

// Replaces every ":name" in the text with the value exactly as given, so a string value must come
// already quoted, as the "''" arguments below are.
QString withParam(QString sql, const QString& name, const QString& value) { return sql.replace(QLatin1Char(':') + name, value); }

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_article_classification HOST DATABASE OPERATOR PASSWORD PORT [articles]\n");
        return 2;
    }
    // A count that is not a number gives 0 from toInt, and the generators then insert no articles.
    const int articles = a.size() > 5 ? a[5].toInt() : 500000;
    bench::Targets targets("bench_article_classification");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_clasif"));
        fl::Connection& c = copy.connection();
        QElapsedTimer t;
        t.start();
        for (const char* table : {"articol_categ_crit", "categ_crit_val", "locatie_art"}) exec(c, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(c, QStringLiteral("delete from articol"));
        exec(c, QStringLiteral("delete from categorie"));
        exec(c, QString::fromUtf8(kArticles), {{QStringLiteral("n"), articles}});
        exec(c, QString::fromUtf8(kCategories));
        // Fresh statistics, so that the plan printed below and the timed statements are planned
        // over the generated rows.
        exec(c, QStringLiteral("vacuum analyze articol"));
        exec(c, QStringLiteral("vacuum analyze categorie"));
        std::printf("articles: %d (60000 in 20000 groups), categories: 5050, generated in %.1f s\n", articles, msSince(t) / 1000);

        // Built and pointed at the copy before either window is created, and the session is set on
        // it with the right to add articles.
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::Session session;
        session.rights.addArticle = true;
        fl::dmQuv->setSession(session);
        // One bare connection, shared by the reference measurements of both windows.
        bench::BareConnection bareConnection(copy.params());
        PGconn* bare = bareConnection.handle();
        const int runs = 5;

        // ---- "Cauta" of the equivalents window
        {
            fl::articles::TfrmEchivalari f;
            f.resize(1280, 800);
            // The window is shown and its events processed before the plan is read, so the
            // statement explained is the one the window holds once it is open.
            f.show();
            QCoreApplication::processEvents();
            // The plan's text is searched for "trgm". The target below fails if any plan line
            // contains it.
            QSqlQuery plan = fl::runSql(c, QStringLiteral("explain ") + f.dsArticolCuEchivalente.sqlText(), {});
            std::printf("plan of \"Articole cu echivalente\":\n");
            bool trigram = false;
            while (plan.next()) {
                const QString line = plan.value(0).toString();
                trigram = trigram || line.contains(QLatin1String("trgm"));
                std::printf("    %s\n", qPrintable(line));
            }
            targets.check("trigram indexes the equivalents' plan walks", trigram ? 1 : 0, "<=", 0);
            // Returning freed heap to the system before resetting the peak, so that VmHWM counts
            // what the searches add rather than what was left over from generating the data.
            malloc_trim(0);
            bench::resetPeak();
            std::vector<double> ours, ref;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer s;
                s.start();
                // One run is the search, the queued events that fill the three grids, and a grab
                // that paints the window.
                f.search();
                QCoreApplication::processEvents();
                f.grab();
                ours.push_back(msSince(s));
            }
            // The peak is read before the bare fetches, so they do not count toward it.
            const long peakMb = bench::statusKb("VmHWM:") / 1024;
            // The group of the current row of the equivalents grid. It is put into the group
            // grid's statement, so the bare reference fetches the same focused group.
            const QString group = f.dsArticolCuEchivalente.text(QStringLiteral("gr_echivalent_ps"));
            const QStringList statements{f.dsArticolCuEchivalente.sqlText(),
                                         withParam(f.dsGrupEchivalente.sqlText(), QStringLiteral("gr_echivalent_ps"), group),
                                         f.dsArticolFaraEchivalente.sqlText()};
            for (int i = 0; i < runs; ++i) ref.push_back(bareFetch(bare, statements));
            const double o = median(ours), r = median(ref);
            std::printf("\"Cauta\", three grids filled and drawn: %.0f ms, bare libpq %.0f ms; process peak %ld MB\n", o, r, peakMb);
            // The ratio is given both vectors of five runs, while the line printed above shows
            // their medians.
            targets.ratio("Cauta, three grids filled and drawn", ours, ref, "<=", 1.5);
            targets.check("Cauta, process peak MB", double(peakMb), "<", 500);
            std::printf("  rows: %d with equivalents, %d in the focused group, %d without\n", f.dsArticolCuEchivalente.rowCount(),
                        f.dsGrupEchivalente.rowCount(), f.dsArticolFaraEchivalente.rowCount());

            // ---- a new group
            std::vector<double> newGroup;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer s;
                s.start();
                // Each run names a different article: i = 0 gives "Piesa filtru ulei 0070000" and
                // i = 1 gives "Piesa filtru ulei 0070010". Both are generated rows, since 70000
                // and 70010 end in 0, which picks 'filtru ulei'. Both are above 60000, so neither
                // is in a group yet.
                fl::articles::addToNewEquivalentGroup(c, QStringLiteral("Piesa filtru ulei %1").arg(70000 + i * 10, 7, 10, QLatin1Char('0')));
                newGroup.push_back(msSince(s));
            }
            targets.check("a new group's number ms", median(newGroup), "<", 50);
        }

        // ---- first show of the categories window
        {
            // Trimmed and reset again, after the equivalents window has gone out of scope, so this
            // peak belongs to the categories window alone.
            malloc_trim(0);
            bench::resetPeak();
            fl::articles::TfrmCategorieCriteriu f;
            f.resize(1400, 820);
            QElapsedTimer s;
            s.start();
            // The first show counts from show() through the queued events to a painted grab.
            f.show();
            QCoreApplication::processEvents();
            f.grab();
            const double first = msSince(s);
            const long peakMb = bench::statusKb("VmHWM:") / 1024;
            QElapsedTimer tt;
            tt.start();
            // The tree is rebuilt on its own after the first show and timed separately.
            f.refreshTree();
            const double tree = msSince(tt);
            QStringList statements;
            for (const fl::Dataset* ds : {&f.dsCategorie, &f.dsCategorieFrunze, &f.dsCriteriu, &f.dsArticol, &f.dsTreeCategorie})
                statements << ds->sqlText();
            // The three statements that take a selected value are given the empty-string literal
            // for it, so they can run bare without a selection.
            statements << withParam(f.dsCriteriuValoare.sqlText(), QStringLiteral("criteriu"), QStringLiteral("''"))
                       << withParam(f.dsCategCritVal.sqlText(), QStringLiteral("categorie"), QStringLiteral("''"))
                       << withParam(f.dsArticolCategCrit.sqlText(), QStringLiteral("articol"), QStringLiteral("''"));
            std::vector<double> ref;
            for (int i = 0; i < runs; ++i) ref.push_back(bareFetch(bare, statements));
            const double r = median(ref);
            int nodes = 0;
            // The iterator walks every level of the tree, so the count covers roots, groups and
            // leaves.
            for (QTreeWidgetItemIterator it(f.tree()); *it; ++it) ++nodes;
            std::printf("first show of the categories window: %.0f ms, bare libpq %.0f ms; tree of %d nodes built in %.0f ms; "
                        "process peak %ld MB\n",
                        first, r, nodes, tree, peakMb);
            targets.ratio("first show of the categories window", first, r, "<=", 1.5);
            targets.check("categories tree built ms", tree, "<=", 300);
            targets.check("categories window, process peak MB", double(peakMb), "<", 450);
        }
        // The program's connection is closed before the copy goes out of scope. PostgreSQL refuses
        // to drop a database that still has sessions open.
        fl::dmQuv->pgConn.close();
    } catch (const fl::OperatorError& e) {
        std::fprintf(stderr, "bench_article_classification: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
