#pragma once
#include "platform/data/OperatorError.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace fl::articles {

// A label that cannot be drawn as asked (a code too long for its field, an unknown layout);
// the message is for the operator.
class LabelError : public fl::OperatorError {
public:
    using fl::OperatorError::OperatorError;
};

enum class Symbology { Ean13, Code128 };

// 13 digits whose last one is the check digit of the first twelve.
bool isValidEan13(const QString& code);
// EAN-13 for a valid EAN-13, Code 128 for every other code, so the printed code always
// reads back as the article's code exactly.
Symbology symbologyFor(const QString& code);

// Draws the code with its digits underneath, filling the box. A code whose bars would be
// narrower than minModuleMm at this size is refused (it would not scan), never shrunk or cut.
// The box is in the painter's device pixels, pxPerMm of them to a millimetre.
void drawBarcode(QPainter& painter, const QRectF& box, const QString& code, double pxPerMm, double minModuleMm = 0.19);

} // namespace fl::articles
