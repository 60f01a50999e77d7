#pragma once
// The rules of the quick article editor and the quick article list, apart from their windows.
#include <QString>
#include <QStringList>

namespace fl {
class Connection;
class Dataset;
}

namespace fl::articles {

// ---- the quick editor: one article as one grid row ----

// "select * from articol where articol = :pArticol", line by line.
QStringList quickEditorSql();
// The grid's columns, in order.
const QStringList& quickEditorColumns();
// Columns the editor always shows, whatever a saved layout says.
const QStringList& mandatoryQuickEditorColumns();
// Columns an operator without the price-policy right neither sees nor writes: the prices and the
// stock limits.
bool isPricePolicyColumn(const QString& field);
// A new row's values: the eight flags ticked, not inactive, inserted now. Defaults only.
void setQuickEditorDefaults(fl::Dataset& ds);
// Before every post: a bar code of blanks is stored null (the operator's stamp is the dataset's).
void quickEditorBeforePost(fl::Dataset& ds);

// ---- the quick list: names and units, added and corrected ----

// The list's query: the columns its grid and its dialog use, with the name in the operator's
// language (`pLang`), in name order.
QStringList quickListSql();
// Moves the current row to its place in name order, comparing names on the server so that the
// place is the one the list's "order by articol" gives. The other rows must be in that order.
void placeInNameOrder(fl::Dataset& ds, fl::Connection& connection);

} // namespace fl::articles
