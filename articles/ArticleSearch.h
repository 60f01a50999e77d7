#pragma once
// The article browser's search as data: criterion, position, text and state become one query
// whose column comes from a fixed list and whose pattern is a bound parameter.
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace fl::articles {

enum class ArticleState { Active, Inactive, All };

struct ArticleSearchRequest {
    QString criterion;  // text of cxComboBox_Criteriu
    QString position;   // text of cxComboBox_Cauta: "Inceput", "Mijloc", "Sfarsit"
    QString text;       // what the operator typed, used as it stands
    ArticleState state = ArticleState::Active;
    QString lang;       // the operator's language, for the translated names
};

struct ArticleSearchQuery {
    QStringList sql;      // one line, as the dataset keeps it
    QVariantHash params;  // pLang, pCauta
};

// The six criteria, in the combo's order, and the three positions.
const QStringList& searchCriteria();
const QStringList& searchPositions();

// The pattern: text + "%", "%" + text + "%", "%" + text; empty for any other position. "%" and
// "_" keep their LIKE meaning, a backslash is itself; the search ignores case and finds the
// cedilla and comma forms of s and t alike.
QString searchPattern(const QString& position, const QString& text);

// The browser's query. A criterion outside the fixed list throws fl::DbError with a message
// for the operator; nothing the operator typed becomes SQL text.
ArticleSearchQuery buildArticleSearch(const ArticleSearchRequest& request);

} // namespace fl::articles
