/*
 * Draws codes with the zint library: EAN-13 for codes passing the check-digit test, Code 128 for
 * the rest. drawBarcode encodes twice, first to measure the vector layout and then with a bar
 * height fitted to the box, and refuses a scale whose modules are too thin to scan; each symbol is
 * freed by ZBarcode_Delete through the unique_ptr.
 */
#include "Barcode.h"

#include <QFont>
#include <QPainter>

#include <memory>
#include <zint.h>

namespace fl::articles {

bool isValidEan13(const QString& code) {
    if (code.size() != 13) return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        // isDigit also accepts non-ASCII digits, so the second test keeps only '0' to '9'.
        if (!code[i].isDigit() || code[i].unicode() > '9') return false;
        if (i < 12) sum += (code[i].unicode() - '0') * (i % 2 ? 3 : 1);
    }
    // Example: 590123412345 sums to 83 with weights 1,3,1,3..., so the check digit must be (10 -
    // 3) % 10 = 7; the outer % 10 turns a sum ending in 0 into check digit 0, not 10.
    return (10 - sum % 10) % 10 == code[12].unicode() - '0';
}

Symbology symbologyFor(const QString& code) { return isValidEan13(code) ? Symbology::Ean13 : Symbology::Code128; }

namespace {

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

Symbol encode(const QString& code, float height) {
    Symbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    const Symbology kind = symbologyFor(code);
    symbol->symbology = kind == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    if (kind == Symbology::Code128) symbol->whitespace_width = 10;  // quiet zones; EAN-13 has its own
    // A height of 0 keeps zint's default, which the measuring encode relies on.
    if (height > 0) symbol->height = height;
    const QByteArray data = code.toUtf8();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw LabelError(QStringLiteral("Codul de bare \"%1\" nu poate fi tiparit: %2").arg(code, QString::fromUtf8(symbol->errtxt)));
    return symbol;
}

} // namespace

void drawBarcode(QPainter& painter, const QRectF& box, const QString& code, double pxPerMm, double minModuleMm) {
    if (code.isEmpty()) return;
    // zint draws one module as 2 units and the bars 2 x height units tall; the digits take a
    // fixed band below. Make the bars as tall as the box allows, then scale evenly.
    Symbol symbol = encode(code, 0);
    const double band = symbol->vector->height - 2.0 * symbol->height;
    const double wantedHeight = symbol->vector->width * box.height() / box.width();
    // Example: a box twice as wide as tall with a vector 220 units wide wants 110 units of height;
    // with a 20-unit text band the bars get (110 - 20) / 2 = 45, kept within 10 to 200.
    const float barHeight = float(qBound(10.0, (wantedHeight - band) / 2.0, 200.0));
    symbol = encode(code, barHeight);

    const zint_vector* v = symbol->vector;
    // One factor for both axes keeps the proportions; the tighter fit wins, and the code is
    // centred across and set at the top.
    const double s = qMin(box.width() / v->width, box.height() / v->height);
    // A module is 2 units times zint's scale; at factor s this gives its width in millimetres to
    // compare with the minimum.
    if (2 * symbol->scale * s / pxPerMm < minModuleMm)
        throw LabelError(QStringLiteral("Codul de bare \"%1\" este prea lung pentru eticheta: nu ar mai putea fi citit. "
                                        "Alegeti o eticheta mai mare.").arg(code));
    const QPointF origin(box.left() + (box.width() - v->width * s) / 2, box.top());

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        painter.drawRect(QRectF(origin.x() + r->x * s, origin.y() + r->y * s, r->width * s, r->height * s));
    painter.setPen(Qt::black);
    for (const zint_vector_string* t = v->strings; t; t = t->next) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(qMax(1, qRound(t->fsize * s * 0.85)));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(t->text));
        const double w = t->width * s;
        const double x = origin.x() + t->x * s;
        const double baseline = origin.y() + t->y * s;
        const Qt::Alignment align = t->halign == 1 ? Qt::AlignLeft : t->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter;
        // zint's halign 1 and 2 mean left and right, anything else centred; this turns the anchor
        // x into the box's left edge.
        const double left = t->halign == 1 ? x : t->halign == 2 ? x - w : x - w / 2;
        const double h = t->fsize * s;
        painter.drawText(QRectF(left, baseline - h, w, h), align | Qt::AlignBottom | Qt::TextDontClip, text);
    }
    painter.restore();
}

} // namespace fl::articles
