#pragma once
// Rules of the article classification windows: the category tree and the groups of equivalent
// articles.
#include <QString>
#include <QVariant>
#include <QVector>

namespace fl {
class Connection;
class Dataset;
} // namespace fl

namespace fl::articles {

// ---- the category tree --------------------------------------------------------------------------

// The categories from the roots down, each after its parent (`nivel` the depth, `imbricare` the
// path of names, `t` the name behind one tab per level).
QStringList categoryTreeSql();

struct CategoryNode {
    QString name;
    int parent = -1;   // index of the parent node; -1 for a root
};

// The tree from each row's (categorie, categorie_sup), in the order read: a row whose parent was
// not read before it (a chain that reaches no root, a cycle) is left out.
QVector<CategoryNode> buildCategoryTree(const QVector<QPair<QString, QVariant>>& rows);
// The same from the tree query's open dataset.
QVector<CategoryNode> buildCategoryTree(const fl::Dataset& tree);

// ---- equivalent articles ------------------------------------------------------------------------

// Puts the article into a new group, numbered the largest in use plus one (1 for the first).
// Two operators at once never get the same number. Returns the number.
qlonglong addToNewEquivalentGroup(fl::Connection& connection, const QString& articol);
// Puts the article into an existing group.
void addToEquivalentGroup(fl::Connection& connection, const QString& articol, qlonglong group);
// Takes the article out of its group.
void removeFromEquivalentGroup(fl::Connection& connection, const QString& articol);

// The position of `name` in the dataset's column `field`: the exact name, else the first that
// matches ignoring case; -1 when none does.
int findArticleRow(const fl::Dataset& ds, const QString& field, const QString& name);

} // namespace fl::articles
