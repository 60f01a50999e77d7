#include "ArticleSearch.h"

#include "platform/data/db/DbError.h"

#include <QHash>

namespace fl::articles {

namespace {
// Every column of articol, the translated name and the group's three ancestors. The column and
// the pattern are compared as o_text_cautare gives them, as the indexes hold the columns; escape
// '': a backslash is a character like any other.
const QString kSelect = QStringLiteral(
    "select articol.*,a_l.articol_lang,grupa_articol.grupa_articol_sup,a.grupa_articol_sup as grupa_articol_sup_sup,"
    "b.grupa_articol_sup as grupa_articol_sup_sup_sup from articol      left join (select articol,articol_lang,lang   "
    "                from  articol_lang  where lang = :pLang) as a_l            on articol.articol=a_l.articol left join "
    "grupa_articol on articol.grupa_articol=grupa_articol.grupa_articol left join grupa_articol as a on "
    "grupa_articol.grupa_articol_sup=a.grupa_articol left join grupa_articol as b on a.grupa_articol_sup=b.grupa_articol"
    "  where (");

const QHash<QString, QString>& criterionColumns() {
    static const QHash<QString, QString> m{
        {QStringLiteral("articol"), QStringLiteral("o_text_cautare(articol.articol)")},
        {QStringLiteral("cod_art"), QStringLiteral("o_text_cautare(articol.cod_art)")},
        {QStringLiteral("isbn_carte"), QStringLiteral("o_text_cautare(articol.isbn_carte)")},
        {QStringLiteral("cod_bare"), QStringLiteral("o_text_cautare(articol.cod_bare)")},
        {QStringLiteral("grupa_articol"), QStringLiteral("o_text_cautare(articol.grupa_articol)")},
        {QStringLiteral("articol_lang"), QStringLiteral("o_text_cautare(articol_lang)")},
    };
    return m;
}
} // namespace

const QStringList& searchCriteria() {
    static const QStringList l{QStringLiteral("articol"),    QStringLiteral("cod_art"),
                               QStringLiteral("isbn_carte"), QStringLiteral("cod_bare"),
                               QStringLiteral("grupa_articol"), QStringLiteral("articol_lang")};
    return l;
}

const QStringList& searchPositions() {
    static const QStringList l{QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")};
    return l;
}

QString searchPattern(const QString& position, const QString& text) {
    if (position == QLatin1String("Inceput")) return text + QLatin1Char('%');
    if (position == QLatin1String("Mijloc")) return QLatin1Char('%') + text + QLatin1Char('%');
    if (position == QLatin1String("Sfarsit")) return QLatin1Char('%') + text;
    return {};
}

ArticleSearchQuery buildArticleSearch(const ArticleSearchRequest& r) {
    const auto column = criterionColumns().constFind(r.criterion);
    if (column == criterionColumns().constEnd())
        throw fl::InputError(QStringLiteral("Criteriul de cautare \"%1\" nu exista. Alegeti unul din: %2.")
                                 .arg(r.criterion, searchCriteria().join(QStringLiteral(", "))));
    QString filter;
    switch (r.state) {
    case ArticleState::Active: filter = QStringLiteral(" and not articol.discontinued"); break;
    case ArticleState::Inactive: filter = QStringLiteral(" and articol.discontinued"); break;
    case ArticleState::All: filter = QStringLiteral(" "); break;
    }
    ArticleSearchQuery q;
    q.sql << kSelect + *column + QStringLiteral(") like o_text_cautare(:pCauta) escape ''") + filter + QStringLiteral(" order by articol");
    q.params.insert(QStringLiteral("plang"), r.lang);
    q.params.insert(QStringLiteral("pcauta"), searchPattern(r.position, r.text));
    return q;
}

} // namespace fl::articles
