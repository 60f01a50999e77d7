/*
 * Holds the named label layouts and renders label rows to a PDF with them. renderLabels finds the
 * layout by name, refuses codes longer than kLabelCodeLength, then places each row's copies in
 * successive slots of a column-by-line grid at 600 dpi, starting a page when the grid is full;
 * each layout's draw function fills one slot using mm boxes, drawText and drawBarcode.
 */
#include "LabelLayouts.h"

#include "Barcode.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace fl::articles {

namespace {

constexpr int kDpi = 600;
// About 23.62 pixels to a millimetre; every millimetre measure below is multiplied by it.
constexpr double kPxPerMm = kDpi / 25.4;

QRectF mm(const QRectF& label, double x, double y, double w, double h) {
    return QRectF(label.left() + x * kPxPerMm, label.top() + y * kPxPerMm, w * kPxPerMm, h * kPxPerMm);
}

void setFont(QPainter& p, double heightMm, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size is the rounded height: 2.6 mm gives round(61.4) = 61 px.
    f.setPixelSize(qRound(heightMm * kPxPerMm));
    f.setBold(bold);
    p.setFont(f);
}

// Text in its box: wrapped over as many lines as fit, the last one elided.
void drawText(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment align, int maxLines = 1) {
    const QFontMetricsF fm(p.font());
    QStringList lines;
    QString rest = text.simplified();
    while (!rest.isEmpty() && lines.size() < maxLines) {
        // The last allowed line takes all the rest, elided to the width; text that already fits
        // stays on one line.
        if (lines.size() == maxLines - 1 || fm.horizontalAdvance(rest) <= box.width()) {
            lines << fm.elidedText(rest, Qt::ElideRight, box.width());
            break;
        }
        int cut = rest.size();
        while (cut > 0 && fm.horizontalAdvance(rest.left(cut)) > box.width()) cut = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
        // A word wider than the box is cut in proportion: a 300 px word in a 100 px box breaks
        // after a third of its characters, at least one.
        if (cut <= 0) cut = qMax(1, int(rest.size() * box.width() / fm.horizontalAdvance(rest)));
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    p.drawText(box, int(align) | Qt::TextDontClip, lines.join(QLatin1Char('\n')));
}

QString lei(const std::optional<fl::Decimal>& price) {
    const QString t = formatLabelPrice(price);
    return t.isEmpty() ? QString() : t + QStringLiteral(" lei");
}

void drawCodBare(QPainter& p, const QRectF& label, double pxPerMm, const LabelRow& row) {
    const double w = label.width() / pxPerMm;
    const double h = label.height() / pxPerMm;
    setFont(p, 2.6, true);
    drawText(p, mm(label, 2, 1.5, w - 4, 3.5), row.articol, Qt::AlignHCenter | Qt::AlignTop);
    // The code takes what lies between the 5.5 mm name band and the bottom 6 mm; on the 30 mm
    // Cod_Bare label that is 18.5 mm.
    drawBarcode(p, mm(label, 2, 5.5, w - 4, h - 11.5), row.cod_bare, pxPerMm);
    setFont(p, 3.0, true);
    drawText(p, mm(label, 2, h - 5, w - 4, 4), lei(row.pret_cu_tva), Qt::AlignRight | Qt::AlignVCenter);
}

void drawEticheta(QPainter& p, const QRectF& label, double pxPerMm, const LabelRow& row) {
    const double w = label.width() / pxPerMm;
    const double h = label.height() / pxPerMm;
    p.save();
    // The border pen is 0.2 mm wide; save and restore keep it and the empty brush away from the
    // text.
    p.setPen(QPen(Qt::black, 0.2 * pxPerMm));
    p.setBrush(Qt::NoBrush);
    p.drawRect(mm(label, 0.5, 0.5, w - 1, h - 1));
    p.restore();
    setFont(p, 3.0, true);
    drawText(p, mm(label, 2.5, 2, w - 5, 8), row.articol, Qt::AlignLeft | Qt::AlignTop, 2);
    setFont(p, 2.3, false);
    drawText(p, mm(label, 2.5, 11, w - 5, 3), QStringLiteral("Pret fara TVA: ") + lei(row.pret), Qt::AlignLeft | Qt::AlignTop);
    drawText(p, mm(label, 2.5, 14.5, w - 5, 3), QStringLiteral("UM: ") + row.um.value_or(QString()), Qt::AlignLeft | Qt::AlignTop);
    setFont(p, 6.0, true);
    drawText(p, mm(label, 2.5, 18, w - 5, 8), lei(row.pret_cu_tva), Qt::AlignRight | Qt::AlignVCenter);
    drawBarcode(p, mm(label, 2.5, h - 13, 40, 11), row.cod_bare, pxPerMm);
}

// A bar-code label for the shelf edge: the name over two lines, the code, the unit and the price
// with VAT.
void drawEKaluni(QPainter& p, const QRectF& label, double pxPerMm, const LabelRow& row) {
    const double w = label.width() / pxPerMm;
    const double h = label.height() / pxPerMm;
    setFont(p, 2.8, true);
    drawText(p, mm(label, 2, 1.5, w - 4, 7), row.articol, Qt::AlignLeft | Qt::AlignTop, 2);
    drawBarcode(p, mm(label, 2, 9, w - 4, h - 17), row.cod_bare, pxPerMm);
    setFont(p, 2.4, false);
    drawText(p, mm(label, 2, h - 7, 14, 5), row.um.value_or(QString()), Qt::AlignLeft | Qt::AlignVCenter);
    setFont(p, 4.2, true);
    drawText(p, mm(label, 16, h - 7.5, w - 18, 6), lei(row.pret_cu_tva), Qt::AlignRight | Qt::AlignVCenter);
}

const QList<LabelLayout>& layouts() {
    // Fields in order: name, page, label, columns, lines per page, first corner, pitch, copies per
    // row, draw function. Cod_Bare_A4 holds 3 x 8 = 24 labels; Eticheta puts two 70 mm labels 72
    // mm apart and draws each row twice.
    static const QList<LabelLayout> all = {
        {QStringLiteral("Cod_Bare"), {50, 30}, {50, 30}, 1, 1, {0, 0}, {50, 30}, 1, &drawCodBare},
        {QStringLiteral("Eticheta"), {148, 45}, {70, 40}, 2, 1, {3, 2.5}, {72, 40}, 2, &drawEticheta},
        {QStringLiteral("Cod_Bare_A4"), {210, 297}, {70, 37}, 3, 8, {0, 0.5}, {70, 37}, 1, &drawCodBare},
        {QStringLiteral("EKaluni"), {58, 40}, {58, 40}, 1, 1, {0, 0}, {58, 40}, 1, &drawEKaluni},
    };
    return all;
}

} // namespace

QStringList labelLayoutNames() {
    QStringList n;
    for (const LabelLayout& l : layouts()) n << l.name;
    return n;
}

const LabelLayout* findLabelLayout(const QString& name) {
    for (const LabelLayout& l : layouts())
        if (l.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QString formatLabelPrice(const std::optional<fl::Decimal>& price) {
    if (!price) return {};
    // If the text is "119" it becomes "119." then "119.00"; 12.345 rounds half-even to 12.34; the
    // point becomes a comma at the end.
    QString text = price->roundHalfEven(2).toString();
    const int point = text.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    if (point < 0) text += QLatin1Char('.');
    text += QString(2 - decimals, QLatin1Char('0'));
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QByteArray renderLabels(const QString& report, const QVector<LabelRow>& rows, int* pageCount) {
    const LabelLayout* layout = findLabelLayout(report);
    if (!layout)
        throw LabelError(QStringLiteral("Raportul \"%1\" nu exista printre etichete (%2).").arg(report, labelLayoutNames().join(QStringLiteral(", "))));
    // All codes are checked before the PDF is started, so an overlong code leaves no partial
    // document.
    for (const LabelRow& r : rows)
        if (r.cod_bare.size() > kLabelCodeLength)
            throw LabelError(QStringLiteral("Codul de bare \"%1\" are %2 caractere; eticheta primeste cel mult %3. "
                                            "Un cod taiat s-ar citi ca alt articol, deci nu se tipareste.")
                                 .arg(r.cod_bare).arg(r.cod_bare.size()).arg(kLabelCodeLength));
    if (pageCount) *pageCount = 0;
    // No rows: no PDF and a page count of 0, which printLabelRows takes as nothing to print.
    if (rows.isEmpty()) return {};

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(layout->pageMm, QPageSize::Millimeter, layout->name));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Fundarelista"));
    writer.setTitle(layout->name);
    QPainter painter;
    if (!painter.begin(&writer)) throw LabelError(QStringLiteral("Nu pot crea documentul PDF al etichetelor."));
    painter.setRenderHint(QPainter::Antialiasing, false);  // crisp bar edges

    int slot = 0;
    int pages = 1;
    try {
        for (const LabelRow& row : rows) {
            // slot counts labels on the current page across rows, and the break comes only when
            // another label is needed, so no blank page is added.
            for (int c = 0; c < layout->copiesPerRow; ++c, ++slot) {
                if (slot == layout->labelsPerPage()) {
                    writer.newPage();
                    ++pages;
                    slot = 0;
                }
                const int col = slot % layout->columns;
                const int line = slot / layout->columns;
                const QRectF label((layout->firstMm.x() + col * layout->pitchMm.width()) * kPxPerMm,
                                   (layout->firstMm.y() + line * layout->pitchMm.height()) * kPxPerMm,
                                   layout->labelMm.width() * kPxPerMm, layout->labelMm.height() * kPxPerMm);
                layout->draw(painter, label, kPxPerMm, row);
            }
        }
    } catch (...) {
        // Ending the painter before rethrowing finishes the writer even when a draw function
        // throws, as drawBarcode does for a code too thin to scan.
        painter.end();
        throw;
    }
    painter.end();
    if (pageCount) *pageCount = pages;
    return pdf;
}

} // namespace fl::articles
