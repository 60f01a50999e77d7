#pragma once
// The list of articles with a bar code whose ticked rows print as labels.
#include "labels/LabelRows.h"

#include <QStringList>

namespace fl {
class Dataset;
}

namespace fl::articles {

// Every article with a bar code (an empty text is one, a null is not), in name order, with a
// copy count of 1, the tick cleared and the prices as the database's casts round them.
QStringList barcodeLabelListSql();

// The label rows of the ticked articles, in the list's order: `nr_perechi` rows each, numbered
// from 1, with the article's values as read. Rows a grid filter hides count as well. Throws
// fl::InputError "Nu ati bifat niciun articol." when nothing is ticked.
QVector<LabelRow> labelRowsOfTicked(const fl::Dataset& list);

} // namespace fl::articles
