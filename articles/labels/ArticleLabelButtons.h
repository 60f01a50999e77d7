#pragma once
// The bar-code and label prints of the article forms, ready for their buttons:
//   "Print Cod_bare"  -> printCodBareLocal(this, labelArticleFrom(dsArticol))
//   "Print Eticheta"  -> printEtichetaLocal(this, labelArticleFrom(dsArticol))
//   "PrintCodB", "PrintEticheta" -> printEtichetaWeb(this, <text of the article-name editor>)
//   the browser's "PrintCodBare" -> printCodBareWeb(this, <current articol>)
// Each shows its own prompts and messages; nothing escapes to the caller.
#include "LabelRows.h"

class QWidget;
namespace fl {
class Dataset;
}

namespace fl::articles {

// The label fields of the article's current row (articol, cod_bare, pret_vanz_lei, proc_tva, um).
LabelArticle labelArticleFrom(const fl::Dataset& dsArticol);

void printCodBareLocal(QWidget* parent, const LabelArticle& article);
void printEtichetaLocal(QWidget* parent, const LabelArticle& article);
void printEtichetaWeb(QWidget* parent, const QString& articleName);
void printCodBareWeb(QWidget* parent, const QString& articleName);

} // namespace fl::articles
