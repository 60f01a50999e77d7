// The article browser's search against a real server: every criterion, position and state,
// translated names, and texts that must stay data.
#include "session/TdmQuv.h"
#include "articles/ArticlePickRules.h"
#include "articles/ArticleSearch.h"
#include "platform/data/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using fl::articles::ArticleState;

namespace {
QStringList search(const QString& criterion, const QString& position, const QString& text, ArticleState state,
                   const QString& lang = QStringLiteral("EN")) {
    const auto q = fl::articles::buildArticleSearch({criterion, position, text, state, lang});
    fl::Dataset ds(&fl::dmQuv->pgConn, QStringLiteral("dsArticol"));
    ds.setSql(q.sql);
    for (auto it = q.params.begin(); it != q.params.end(); ++it) ds.setParam(it.key(), it.value());
    ds.open();
    QStringList names;
    for (int r = 0; r < ds.rowCount(); ++r) names << ds.valueAt(r, ds.fieldIndex(QStringLiteral("articol"))).toString();
    return names;
}
} // namespace

class TstArticleSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        auto& db = fltest::TestDatabase::instance();
        fltest::startSession();
        db.exec(QStringLiteral(
            "delete from articol;"
            "insert into articol (articol, cod_art, cod_bare, grupa_articol, isbn_carte, discontinued) values"
            " ('ABC Lapte praf', 'AB100', '5941234000020', 'Lapte', null, false),"
            " ('Tabac Amphora', 'TB200', '5941234000198', 'Tutun', null, false),"
            " ('Cafea Jacobs', 'CF300', null, 'Cafea si ceai', null, false),"
            " ('Carte Ion', 'AB400', '9789734678912', 'Carti', '978-973-46-7891-2', false),"
            " ('Whisky Jack Daniel''s', 'WH500', '5099873089798', 'Spirtoase', null, false),"
            " ('Ștergător geam Ăla', 'ST700', null, null, null, false),"
            " ('Abac vechi', 'AB600', null, 'Lapte', null, true);"
            "insert into articol_lang (articol, lang, articol_lang) values"
            " ('ABC Lapte praf', 'EN', 'ABC powdered milk'),"
            " ('Tabac Amphora', 'EN', 'Amphora pipe tobacco'),"
            " ('Cafea Jacobs', 'DE', 'Jacobs Kaffee'),"
            " ('Abac vechi', 'EN', 'Old abacus');"));
    }

    void searchTable_data() {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        const int act = int(ArticleState::Active), inact = int(ArticleState::Inactive), all = int(ArticleState::All);
        const QString en = QStringLiteral("EN");
        QTest::newRow("empty text lists every active article") << "articol" << "Inceput" << "" << act << en
            << QStringList{"ABC Lapte praf", "Cafea Jacobs", "Carte Ion", "Tabac Amphora", "Whisky Jack Daniel's",
                           "Ștergător geam Ăla"};
        QTest::newRow("empty text skips a null column") << "cod_bare" << "Inceput" << "" << act << en
            << QStringList{"ABC Lapte praf", "Carte Ion", "Tabac Amphora", "Whisky Jack Daniel's"};
        QTest::newRow("middle ignores case") << "articol" << "Mijloc" << "ab" << act << en
            << QStringList{"ABC Lapte praf", "Tabac Amphora"};
        QTest::newRow("middle, inactive only") << "articol" << "Mijloc" << "ab" << inact << en << QStringList{"Abac vechi"};
        QTest::newRow("middle, all") << "articol" << "Mijloc" << "ab" << all << en
            << QStringList{"ABC Lapte praf", "Abac vechi", "Tabac Amphora"};
        QTest::newRow("beginning") << "articol" << "Inceput" << "ab" << act << en << QStringList{"ABC Lapte praf"};
        QTest::newRow("end") << "articol" << "Sfarsit" << "AMPHORA" << act << en << QStringList{"Tabac Amphora"};
        QTest::newRow("article code, beginning") << "cod_art" << "Inceput" << "AB" << act << en
            << QStringList{"ABC Lapte praf", "Carte Ion"};
        QTest::newRow("bar code, end") << "cod_bare" << "Sfarsit" << "0198" << act << en << QStringList{"Tabac Amphora"};
        QTest::newRow("bar code, whole") << "cod_bare" << "Inceput" << "5941234000020" << all << en << QStringList{"ABC Lapte praf"};
        QTest::newRow("isbn, middle") << "isbn_carte" << "Mijloc" << "7891" << act << en << QStringList{"Carte Ion"};
        QTest::newRow("group, all") << "grupa_articol" << "Inceput" << "lapte" << all << en
            << QStringList{"ABC Lapte praf", "Abac vechi"};
        QTest::newRow("translated name") << "articol_lang" << "Mijloc" << "milk" << act << en << QStringList{"ABC Lapte praf"};
        QTest::newRow("translated name, other language only") << "articol_lang" << "Mijloc" << "jacobs" << all << en << QStringList{};
        QTest::newRow("translated name in that language") << "articol_lang" << "Mijloc" << "jacobs" << all << "DE"
            << QStringList{"Cafea Jacobs"};
        QTest::newRow("untranslated never found") << "articol_lang" << "Inceput" << "" << act << en
            << QStringList{"ABC Lapte praf", "Tabac Amphora"};
        QTest::newRow("a quote") << "articol" << "Mijloc" << "'" << act << en << QStringList{"Whisky Jack Daniel's"};
        QTest::newRow("a quoted word") << "articol" << "Mijloc" << "Daniel's" << act << en << QStringList{"Whisky Jack Daniel's"};
        QTest::newRow("statement text stays text") << "articol" << "Mijloc" << "'; delete from articol; --" << all << en
            << QStringList{};
        QTest::newRow("romanian letters in any case") << "articol" << "Inceput" << "ȘTERGĂTOR GEAM ăla" << act << en
            << QStringList{"Ștergător geam Ăla"};
        QTest::newRow("typed wildcard is kept") << "articol" << "Inceput" << "c%ion" << act << en << QStringList{"Carte Ion"};
        QTest::newRow("no position, no pattern") << "articol" << "" << "ab" << all << en << QStringList{};
    }
    void searchTable() {
        QFETCH(QString, criterion);
        QFETCH(QString, position);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        QCOMPARE(search(criterion, position, text, ArticleState(state), lang), expected);
        QCOMPARE(fltest::TestDatabase::instance().scalar(QStringLiteral("select count(*) from articol")).toInt(), 7);
    }

    // Every criterion stays on the index of its column's searched form, a pattern with a
    // backslash or a cedilla letter too.
    void searchesStayOnTheirIndex_data() {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("index");
        QTest::newRow("name, start") << "articol" << "Inceput" << "ştamp" << "articol_articol_trgm";
        QTest::newRow("name, middle") << "articol" << "Mijloc" << "back\\" << "articol_articol_trgm";
        QTest::newRow("code, end") << "cod_art" << "Sfarsit" << "100" << "articol_cod_art_trgm";
        QTest::newRow("isbn") << "isbn_carte" << "Mijloc" << "7891" << "articol_isbn_carte_trgm";
        QTest::newRow("bar code") << "cod_bare" << "Mijloc" << "0198" << "articol_cod_bare_trgm";
        QTest::newRow("group") << "grupa_articol" << "Inceput" << "lapte" << "articol_grupa_articol_trgm";
        QTest::newRow("translated name") << "articol_lang" << "Mijloc" << "milk" << "articol_lang_articol_lang_trgm";
    }
    void searchesStayOnTheirIndex() {
        QFETCH(QString, criterion);
        QFETCH(QString, position);
        QFETCH(QString, text);
        QFETCH(QString, index);
        const auto q = fl::articles::buildArticleSearch({criterion, position, text, ArticleState::Active, QStringLiteral("EN")});
        const auto literal = [](const QString& v) { return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
        const QString sql = q.sql.join(QLatin1Char('\n'))
                                .replace(QStringLiteral(":pCauta"), literal(q.params.value(QStringLiteral("pcauta")).toString()))
                                .replace(QStringLiteral(":pLang"), literal(q.params.value(QStringLiteral("plang")).toString()));
        // enough rows that reading a whole index costs more than searching one
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral(
            "begin;"
            "insert into articol (articol, cod_art, isbn_carte, cod_bare, grupa_articol, discontinued)"
            " select 'T41 articol ' || g, 'T41C' || g, 'T41I' || g, 'T41B' || g, null, false from generate_series(1, 5000) g;"
            "insert into articol_lang (articol, lang, articol_lang) select 'T41 articol ' || g, 'EN', 'T41 item ' || g"
            " from generate_series(1, 5000) g;"
            "analyze articol; analyze articol_lang"));
        const QString plan = db.planBySearchedIndex(sql);
        db.exec(QStringLiteral("rollback"));
        QVERIFY2(plan.contains(QStringLiteral("Index Scan on ") + index), qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("Seq Scan on articol ")) && !plan.contains(QStringLiteral("Seq Scan on articol\n")),
                 qPrintable(plan));
    }

    void unknownCriterionIsRefused_data() {
        QTest::addColumn<QString>("criterion");
        QTest::newRow("another column") << "pret_vanz_lei";
        QTest::newRow("sql") << "articol) is not null or (true";
        QTest::newRow("empty") << "";
        QTest::newRow("case") << "Articol";
    }
    void unknownCriterionIsRefused() {
        QFETCH(QString, criterion);
        try {
            fl::articles::buildArticleSearch({criterion, QStringLiteral("Inceput"), QString(), ArticleState::All, QString()});
            QFAIL("accepted");
        } catch (const fl::InputError& e) {
            QVERIFY(e.message().contains(QStringLiteral("Criteriul de cautare")));
        }
    }

    void groupAncestors() {
        auto& db = fltest::TestDatabase::instance();
        const auto q = fl::articles::buildArticleSearch(
            {QStringLiteral("articol"), QStringLiteral("Inceput"), QStringLiteral("ABC"), ArticleState::Active, "EN"});
        fl::Dataset ds(&fl::dmQuv->pgConn);
        ds.setSql(q.sql);
        for (auto it = q.params.begin(); it != q.params.end(); ++it) ds.setParam(it.key(), it.value());
        ds.open();
        QCOMPARE(ds.rowCount(), 1);
        // demo groups: Lapte -> Lactate -> Alimentare -> Marfuri
        QCOMPARE(ds.text(QStringLiteral("grupa_articol_sup")), QStringLiteral("Lactate"));
        QCOMPARE(ds.text(QStringLiteral("grupa_articol_sup_sup")), QStringLiteral("Alimentare"));
        QCOMPARE(ds.text(QStringLiteral("grupa_articol_sup_sup_sup")), QStringLiteral("Marfuri"));
        QCOMPARE(ds.text(QStringLiteral("articol_lang")), QStringLiteral("ABC powdered milk"));
        // every column of the article comes along
        const int columns = db.scalar(QStringLiteral(
            "select count(*) from information_schema.columns where table_name = 'articol' and table_schema = 'public'")).toInt();
        QCOMPARE(ds.fieldCount(), columns + 4);
    }

    void nextExciseId() {
        auto& db = fltest::TestDatabase::instance();
        db.exec(QStringLiteral("update articol set acciza_id = null; delete from acciza"));
        QCOMPARE(fl::articles::nextAccizaId(fl::dmQuv->pgConn), qint64(1));
        for (int id = 1; id <= 9; ++id) db.exec(QStringLiteral("insert into acciza (acciza_id) values (%1)").arg(id));
        QCOMPARE(fl::articles::nextAccizaId(fl::dmQuv->pgConn), qint64(10));
        // past seven digits the number keeps growing instead of being cut
        db.exec(QStringLiteral("insert into acciza (acciza_id) values (99999999)"));
        QCOMPARE(fl::articles::nextAccizaId(fl::dmQuv->pgConn), qint64(100000000));
    }
};

QTEST_GUILESS_MAIN(TstArticleSearch)
#include "tst_article_search.moc"
