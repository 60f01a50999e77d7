#pragma once
#include "platform/data/db/Decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace fl::articles {

// The rows the local label prints draw, one per label, filled from the open article.
struct LabelArticle {
    QString articol;
    QString cod_bare;
    std::optional<fl::Decimal> pret_vanz_lei;
    std::optional<fl::Decimal> proc_tva;
    QString um;
};

struct LabelRow {
    int id = 0;
    QString articol;
    QString cod_bare;
    std::optional<fl::Decimal> pret;         // sale price without VAT
    std::optional<fl::Decimal> pret_cu_tva;  // not rounded
    std::optional<QString> um;
};

enum class LabelKind {
    CodBare,   // "Print Cod_bare": price with VAT only
    Eticheta,  // "Print Eticheta": both prices and the unit
};

// The bar-code field of a label row holds at most this many characters.
constexpr int kLabelCodeLength = 20;

// Rows 1..n of the article (none for n <= 0). The price with VAT is price x (1 + VAT / 100),
// exact; a missing VAT rate counts as 0 and a missing price leaves both prices empty.
QVector<LabelRow> fillLabelRows(LabelKind kind, const LabelArticle& article, int n);

} // namespace fl::articles
