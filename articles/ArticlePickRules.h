#pragma once
// What the article pick lists decide beyond the nomenclature pattern, kept apart from the widgets.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace fl {
class Connection;
class Dataset;
}

namespace fl::articles {

// A colour code RRGGBB (six hexadecimal digits, no prefix; blanks around it ignored) as the
// suite stores colours: R + G*256 + B*65536, red in the low byte. Anything else gives nothing.
std::optional<quint32> CuloareDinHex(const QString& code);

// The colour of such a value for painting. QColor(QRgb) reads red from the high byte, so the
// bytes are taken apart here rather than passed through.
QColor colorFromSuiteValue(quint32 value);
// The panel colour for a colour code: its colour, or nothing (the window's own) when the code is
// blank or not a colour.
std::optional<QColor> previewColor(const QString& code);

// The next excise id: one more than the largest, 1 in an empty table, as a 64-bit number.
qint64 nextAccizaId(fl::Connection& connection);

// The company's CAEN codes belong to the company row: a cod_cci other than eu.cod_cci is refused.
inline const QString kEuCaenCodCciMessage = QStringLiteral("trebuie sa aveti cod_cci declarat in tabela eu");
bool euCaenCodCciAccepted(const QVariant& value, const QString& companyCodCci);

// "Inreg.3  din 12": the record label of the fixed-asset exit types.
QString recordLabel(int recordNumber, int recordCount);

// The columns a new article started in the component picker takes from the article open in the
// edit form, and the copy itself (nothing when no article is open there).
const QStringList& componentCarriedColumns();
void carryOpenArticle(fl::Dataset& newRow, const fl::Dataset* openArticle);

} // namespace fl::articles
