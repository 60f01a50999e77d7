// The article browser's search on 500,000 articles: a middle-of-name search, a bar-code search
// and a translated-name search, each timed from the query to its rows held by the dataset, with
// the project's search indexes and, as the reference, without them.
// Usage: bench_article_search HOST DATABASE OPERATOR PASSWORD PORT [articles]
// Works in a copy of DATABASE ("<database>_bench_articol"), dropped at the end.
#include "BenchSupport.h"
#include "session/TdmQuv.h"
#include "articles/ArticleSearch.h"
#include "articles/TfrmArticol.h"
#include "platform/ui/grid/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Products, brands, variants and sizes: a name is one of each, taken in mixed radix from the row
// number, so every name is different and a brand + variant pair matches a few hundred articles.
const char* kGenerate = R"SQL(
insert into articol (articol, cod_art, cod_bare, grupa_articol, um, proc_tva, pret_vanz_lei, pret_amanunt,
                     da_nu_stocabil, da_nu_listare_catalog, apare_furn, apare_client, rotunjire_lei, moneda,
                     producator, brand, discontinued, data_ins, emitent)
select n.nume,
       'A' || lpad(i::text, 7, '0'),
       '594' || lpad(i::text, 10, '0'),
       (array['Lapte','Branzeturi','Panificatie','Cafea si ceai','Dulciuri','Conserve','Mezeluri','Ape minerale',
              'Bere','Vinuri','Spirtoase','Tutun','Detergenti','Igiena','Electrice','Carti'])[1 + i % 16],
       (array['BUC','KG','L','SET','CUT','PAC'])[1 + i % 6],
       (array[9, 19, 5])[1 + i % 3],
       round((1 + (i % 9973) / 37.0)::numeric, 2),
       round((1 + (i % 9973) / 37.0)::numeric * 1.19, 2),
       true, true, true, true, 2, 'RON',
       n.brand || ' SRL', n.brand, i % 20 = 0, timestamp '2020-01-01' + (i % 1800) * interval '1 day', 'QUV'
  from generate_series(0, :n - 1) as i
  cross join lateral (
    select p.w || ' ' || b.w || ' ' || v.w || ' ' || s.w as nume, b.w as brand
      from (select (array['Ciocolata','Biscuiti','Napolitane','Cafea macinata','Cafea boabe','Ceai','Suc','Apa',
                          'Bere','Vin','Lapte','Iaurt','Branza','Unt','Smantana','Salam','Parizer','Carnati',
                          'Pateu','Conserva','Faina','Malai','Orez','Paste','Zahar','Sare','Ulei','Otet',
                          'Mustar','Ketchup','Maioneza','Detergent','Balsam rufe','Sapun','Sampon','Pasta dinti',
                          'Hartie igienica','Servetele','Bec','Baterii','Tigarete','Tabac','Chipsuri','Covrigi',
                          'Cereale','Miere','Gem','Dulceata','Compot','Zacusca','Masline','Ton','Sardine',
                          'Cozonac','Croissant','Napolitana','Bomboane','Guma','Jeleuri','Inghetata','Pizza'])
                   [1 + i % 61] as w) p,
           (select (array['Poiana','Milka','Eugenia','Rom','Jacobs','Lavazza','Lipton','Prigat','Borsec','Dorna',
                          'Ursus','Timisoreana','Cotnari','Recas','Zuzu','Napolact','Olympus','Hochland','President',
                          'Salbac','Cris-Tim','Scandia','Ardealul','Boromir','Titan','Unisol','Margaritar','Tecuci',
                          'Develey','Heinz','Hellmanns','Ariel','Persil','Lenor','Dove','Palmolive','Colgate',
                          'Pufina','Zewa','Philips','Duracell','Kent','Amphora','Lays','Boromir Gold','Nestle',
                          'Apicola','Bunatati','Raureni','Olympia','Rio Mare','Vel Pitar','Joe'])
                   [1 + (i / 61) % 53] as w) b,
           (select (array['clasic','vanilie','cacao','capsuni','lamaie','portocale','mere','piersici','cirese',
                          'visine','alune','migdale','cocos','caramel','menta','fructe de padure','integral',
                          'light','extra','premium','bio','fara zahar','picant','dulce','afumat','natural',
                          'cu lapte','amarui','alb','negru','rosu','verde','mix','family','junior','original',
                          'intens','delicat','traditional','gourmet','economic'])
                   [1 + (i / 3233) % 41] as w) v,
           (select (array['50g','100g','200g','400g','500g','1kg','0,33L','0,5L','1L','1,5L','2L','6 buc',
                          '10 buc','12 buc','20 buc','pachet','cutie','bax','set'])
                   [1 + (i / 132553) % 19] as w) s
  ) n
)SQL";

// Articles with an even articol_id, about half of them, get an EN name: a few Romanian words are
// swapped for English ones, in the order written, and the result is cut to 80 characters. The
// others have no translated name.
const char* kTranslate = R"SQL(
insert into articol_lang (articol, lang, articol_lang)
select articol,
       'EN',
       left(replace(replace(replace(replace(replace(replace(articol, 'Ciocolata', 'Chocolate'), 'vanilie', 'vanilla'),
            'Biscuiti', 'Biscuits'), 'capsuni', 'strawberry'), 'Cafea', 'Coffee'), 'lamaie', 'lemon'), 80)
  from articol
 where articol_id % 2 = 0
)SQL";

// Trigram GIN indexes over o_text_cautare of each searched column. They are dropped before the
// data is generated and built again only after the timings without them. Their names must match
// the list dropped in main.
const QStringList kIndexes{
    QStringLiteral("create index articol_articol_trgm on articol using gin (o_text_cautare(articol) gin_trgm_ops)"),
    QStringLiteral("create index articol_cod_art_trgm on articol using gin (o_text_cautare(cod_art) gin_trgm_ops)"),
    QStringLiteral("create index articol_isbn_carte_trgm on articol using gin (o_text_cautare(isbn_carte) gin_trgm_ops)"),
    QStringLiteral("create index articol_cod_bare_trgm on articol using gin (o_text_cautare(cod_bare) gin_trgm_ops)"),
    QStringLiteral("create index articol_grupa_articol_trgm on articol using gin (o_text_cautare(grupa_articol) gin_trgm_ops)"),
    QStringLiteral("create index articol_lang_articol_lang_trgm on articol_lang using gin (o_text_cautare(articol_lang) gin_trgm_ops)"),
};

using bench::exec;
using bench::msSince;
using bench::Timing;

// A case pairs the label printed for it with the request that both the bare query and the browser
// are given.
struct Case {
    const char* what;
    fl::articles::ArticleSearchRequest request;
};

// Builds the same SQL and parameters the browser's search uses and times them directly on the
// connection, without any window. The result carries the median time in ms and the row count.
Timing timeSearch(fl::Connection& c, const fl::articles::ArticleSearchRequest& r, int runs) {
    const auto q = fl::articles::buildArticleSearch(r);
    return bench::timeQuery(c, q.sql, q.params, runs);
}

// From the search to the rows drawn in the browser's grid (the window is drawn off screen).
double timeGridShow(fl::articles::TfrmArticol& f, const fl::articles::ArticleSearchRequest& r, int runs) {
    // The browser's controls are set from the request. Its language field is not applied here, so
    // the translated-name case relies on the session's operatorLanguage, which main sets to "EN"
    // like every case.
    f.criterionCombo()->setCurrentText(r.criterion);
    f.positionCombo()->setCurrentText(r.position);
    f.searchText()->setText(r.text);
    f.setState(r.state);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // One run is the search, the queued events that fill the dataset, and a grab that paints
        // the grid.
        f.search();
        QCoreApplication::processEvents();
        f.grid()->grab();
        times.push_back(msSince(t));
    }
    // The median of the sorted times: with the 7 runs main passes, index 3, the fourth fastest.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: bench_article_search HOST DATABASE OPERATOR PASSWORD PORT [articles]\n");
        return 2;
    }
    const int articles = a.size() > 5 ? a[5].toInt() : 500000;
    bench::Targets targets("bench_article_search");
    try {
        bench::DatabaseCopy copy(a, QStringLiteral("bench_articol"));
        fl::Connection& c = copy.connection();
        QElapsedTimer t;
        t.start();
        exec(c, QStringLiteral("delete from articol"));
        // The indexes are dropped before the insert, so that the timings without them come first
        // and the insert does not have to maintain them. A plain "drop index" fails if an index is
        // absent, and the DbError then ends the run.
        for (const char* name : {"articol_articol_trgm", "articol_cod_art_trgm", "articol_isbn_carte_trgm",
                                 "articol_cod_bare_trgm", "articol_grupa_articol_trgm", "articol_lang_articol_lang_trgm"})
            exec(c, QStringLiteral("drop index %1").arg(QLatin1String(name)));
        exec(c, QString::fromUtf8(kGenerate), {{QStringLiteral("n"), articles}});
        exec(c, QString::fromUtf8(kTranslate));
        exec(c, QStringLiteral("vacuum analyze articol"));
        exec(c, QStringLiteral("vacuum analyze articol_lang"));
        // Counting the rows confirms what the generators actually inserted.
        QSqlQuery n = fl::runSql(c, QStringLiteral("select (select count(*) from articol), (select count(*) from articol_lang)"), {});
        n.next();
        std::printf("articles: %lld, translated names: %lld, generated in %.1f s\n", n.value(0).toLongLong(),
                    n.value(1).toLongLong(), msSince(t) / 1000);

        // For 500000 articles, 500000 / 3 = 166666 gives "5940000166666", the cod_bare of article
        // i = 166666. Since 166666 % 20 = 6, that article is not discontinued and so matches the
        // Active state.
        const QString barcode = QStringLiteral("594") + QString::number(articles / 3).rightJustified(10, QLatin1Char('0'));
        const std::vector<Case> cases{
            {"middle of name \"Amphora vanil\"",
             {QStringLiteral("articol"), QStringLiteral("Mijloc"), QStringLiteral("Amphora vanil"), fl::articles::ArticleState::Active, QStringLiteral("EN")}},
            {"bar code (whole, from the start)",
             {QStringLiteral("cod_bare"), QStringLiteral("Inceput"), barcode, fl::articles::ArticleState::Active, QStringLiteral("EN")}},
            {"translated name \"Amphora vanilla\"",
             {QStringLiteral("articol_lang"), QStringLiteral("Mijloc"), QStringLiteral("amphora vanilla"), fl::articles::ArticleState::Active, QStringLiteral("EN")}},
        };

        const int runs = 7;
        std::vector<Timing> without;
        // Timed first, while the search indexes are absent. The results are kept in the same order
        // as the cases for the ratio printed below.
        for (const Case& k : cases) without.push_back(timeSearch(c, k.request, runs));
        t.restart();
        for (const QString& s : kIndexes) exec(c, s);
        // ANALYZE also gathers statistics on the indexed expressions, so the planner can weigh the
        // new trigram indexes.
        exec(c, QStringLiteral("analyze articol"));
        exec(c, QStringLiteral("analyze articol_lang"));
        std::printf("search indexes built in %.1f s\n", msSince(t) / 1000);
        std::printf("search on %d articles, median of %d runs, query to rows in the dataset:\n", articles, runs);
        for (size_t i = 0; i < cases.size(); ++i) {
            const Timing w = timeSearch(c, cases[i].request, runs);
            // The ratio is the time without the indexes over the time with them: a figure above 1
            // means the indexes helped.
            std::printf("  %-38s %5d rows: %7.1f ms with the indexes, %7.1f ms without (ratio %.1f)\n", cases[i].what,
                        w.rows, w.medianMs, without[i].medianMs, without[i].medianMs / w.medianMs);
            // Only the time with the indexes is held to a target: under 50 ms for each case.
            targets.check(std::string("query of the ") + cases[i].what + " ms", w.medianMs, "<", 50);
        }

        // the same searches through the article browser, to the grid drawn
        fl::dmQuv = new fl::TdmQuv(&app);
        fl::dmQuv->pgConn.setParams(copy.params());
        fl::Session session;
        // "EN" is the language of the translated names that kTranslate generated.
        session.operatorLanguage = QStringLiteral("EN");
        session.rights.pricePolicy = true;
        fl::dmQuv->setSession(session);
        {
            fl::articles::TfrmArticol browser;
            browser.resize(1280, 800);
            browser.show();
            QCoreApplication::processEvents();
            for (const Case& k : cases)
                targets.check(std::string("Cauta to the grid drawn, ") + k.what + " ms", timeGridShow(browser, k.request, runs), "<", 200);
            browser.hide();
        }
        // Closed before the copy is dropped when the try block ends.
        fl::dmQuv->pgConn.close();
    } catch (const fl::DbError& e) {
        std::fprintf(stderr, "bench_article_search: %s\n", qPrintable(e.message()));
        return 1;
    }
    return targets.exitCode();
}
