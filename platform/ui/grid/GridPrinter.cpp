/*
 * Renders a data grid onto a QPrinter as a paged table. print measures each visible non-secret
 * column with the printer's own font metrics. If the summed widths exceed the paint rectangle, it
 * turns the page to landscape, and it scales the painter so the grid fits the page width. It then
 * walks the model's export entries, drawing group headers and rows, and starts a new page with a
 * repeated caption row whenever the next row would cross the bottom of the body. printWithDialog
 * prepares the paper, runs the replaceable dialog and only then prints.
 */
#include "GridPrinter.h"

#include "DataGrid.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace fl {

namespace {
// The count runs over entries, so group headers among the first entries also use up this budget; a
// wider row after it is elided when drawn.
constexpr int kMeasuredRows = 2000;   // a long list is measured on its first rows
constexpr int kMaxChars = 45;         // a column is never wider than this many average characters

// Held in a function-local static, so it is built on first use and setDialog replaces it for every
// later printWithDialog call; the default titles the Qt dialog with the printer's document name.
GridPrinter::Dialog& dialogRunner() {
    static GridPrinter::Dialog d = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(printer.docName());
        return dialog.exec() == QDialog::Accepted;
    };
    return d;
}

// Converts the set-up's thousandths of an inch: 500 gives 0.5.
double inches(int thousandths) { return thousandths / 1000.0; }
} // namespace

void GridPrinter::setDialog(Dialog dialog) { dialogRunner() = std::move(dialog); }

void GridPrinter::preparePrinter(QPrinter& printer, const GridPageSetup& setup) {
    const QSizeF paper(inches(setup.paperWidth), inches(setup.paperHeight));
    // the suite's A4 is 8.3 by 11.7 inches: Qt's own A4 where it is that, so the printer knows it
    QPageSize size(paper, QPageSize::Inch);
    // Compared with a tolerance rather than ==, as both sides are doubles.
    if (std::abs(paper.width() - 8.3) < 0.01 && std::abs(paper.height() - 11.7) < 0.01) size = QPageSize(QPageSize::A4);
    // The layout takes millimetres: a margin of 500 thousandths is 0.5 inch, 12.7 mm, on all four
    // sides.
    const double m = inches(setup.margin) * 25.4;
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Millimeter));
}

void GridPrinter::print(const DataGrid& grid, const QString& title, QPrinter& printer, const GridPageSetup* setup) {
    const GridModel* m = grid.model();
    const Dataset* ds = m->dataset();
    QVector<const GridColumn*> cols;
    for (int s = 0; s < m->columnCount(); ++s)
        if (const GridColumn* c = m->visibleColumn(s); c && !c->secret) cols << c;
    // Entries are row indexes, or negative values for group headers, decoded in the loop below.
    const QVector<int> entries = m->exportEntries(false);
    const bool footer = m->hasSummaries();

    QFont font(QStringLiteral("DejaVu Sans"), 8);
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPointSize(12);
    // Metrics bound to the printer give widths in printer pixels, the same unit as
    // paintRectPixels.
    const QFontMetricsF fm(font, &printer), fmBold(bold, &printer), fmTitle(titleFont, &printer);
    const qreal pad = fm.averageCharWidth();
    // With an average character of 50 pixels, a column is at most 2250 wide before the 100 of
    // padding is added.
    const qreal cap = fm.averageCharWidth() * kMaxChars;

    QVector<qreal> widths;
    QVector<bool> right;
    for (const GridColumn* c : cols) {
        qreal w = fmBold.horizontalAdvance(c->caption());
        for (int i = 0; i < entries.size() && i < kMeasuredRows; ++i)
            if (entries[i] >= 0) w = std::max(w, fm.horizontalAdvance(m->cellText(entries[i], c)));
        if (footer) w = std::max(w, fmBold.horizontalAdvance(m->summaryText(c)));
        widths << std::min(w, cap) + 2 * pad;
        const int pos = m->fieldPos(c);
        const FieldInfo* f = ds && pos >= 0 ? &ds->field(pos) : nullptr;
        // Only numeric, Int and LongLong fields align right; a column with no dataset field, or a
        // grid without a dataset, stays left.
        right << (f && (f->isNumeric() || f->type.id() == QMetaType::Int || f->type.id() == QMetaType::LongLong));
    }
    // The floor of 1 keeps the scale division finite when there are no columns.
    const qreal total = std::max<qreal>(1, std::accumulate(widths.begin(), widths.end(), qreal(0)));
    // Orientation is set before the painter begins; the page is read again afterwards, so the
    // scale uses the landscape width.
    if (total > printer.pageLayout().paintRectPixels(printer.resolution()).width())
        printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);

    QPainter p;
    if (!p.begin(&printer)) throw std::runtime_error("the printer cannot be opened");
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Scale never exceeds 1: a 3000-pixel grid on a 2000-pixel page gives 0.667, and pageW becomes
    // 3000, so all later coordinates stay in unscaled grid pixels.
    const qreal scale = std::min<qreal>(1, page.width() / total);
    p.scale(scale, scale);
    const qreal pageW = page.width() / scale, pageH = page.height() / scale;
    const qreal rowH = fm.height() * 1.35;
    // a page set-up keeps a band for the title above the grid and one for the page number below
    const qreal dpi = printer.resolution();
    // Bands are converted to device pixels and divided by the scale: a 0.2-inch header at 1200 dpi
    // and scale 0.5 is 480 logical units, drawn as 240 pixels.
    const qreal bodyTop = setup ? inches(setup->header) * dpi / scale : 0;
    const qreal bodyBottom = pageH - (setup ? inches(setup->footer) * dpi / scale : 0);
    // With greyShading off the colour is invalid, and drawRow then skips the fill.
    const QColor captionBackground = !setup || setup->greyShading ? QColor(0xD8, 0xD8, 0xD8) : QColor();
    int pageNumber = 1;
    // Without a set-up nothing is drawn here, so continuation pages carry only the caption row.
    auto bands = [&] {
        if (!setup) return;
        p.setFont(bold);
        p.drawText(QRectF(0, 0, pageW, bodyTop), Qt::AlignCenter, title);
        p.drawText(QRectF(0, bodyBottom, pageW, pageH - bodyBottom), Qt::AlignCenter, QString::number(pageNumber));
    };
    qreal y = 0;

    // Draws one bordered row at the running y and advances y by rowH; a short texts list leaves
    // empty cells through value(i), and text is elided to the width less both paddings.
    auto drawRow = [&](const QStringList& texts, const QFont& f, const QColor& background) {
        p.setFont(f);
        qreal x = 0;
        for (int i = 0; i < cols.size(); ++i) {
            const QRectF cell(x, y, widths[i], rowH);
            if (background.isValid()) p.fillRect(cell, background);
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawRect(cell);
            p.setPen(Qt::black);
            const QFontMetricsF& metrics = f.bold() ? fmBold : fm;
            const QString shown = metrics.elidedText(texts.value(i), Qt::ElideRight, widths[i] - 2 * pad);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignVCenter | (right[i] ? Qt::AlignRight : Qt::AlignLeft), shown);
            x += widths[i];
        }
        y += rowH;
    };
    QStringList captions;
    for (const GridColumn* c : cols) captions << c->caption();
    auto header = [&] { drawRow(captions, bold, captionBackground); };
    // Runs before each entry and before the footer. If the next row would cross bodyBottom, it
    // starts a page, numbers it, redraws the bands and repeats the caption row at bodyTop. Without
    // a set-up, bodyTop is 0 and bodyBottom is the full page height.
    auto roomFor = [&] {
        if (y + rowH <= bodyBottom) return;
        printer.newPage();
        ++pageNumber;
        bands();
        y = bodyTop;
        header();
    };

    if (setup) {
        bands();
        y = bodyTop;
    } else {
        p.setFont(titleFont);
        p.drawText(QRectF(0, 0, pageW, fmTitle.height() * 1.5), Qt::AlignLeft | Qt::AlignVCenter, title);
        // The title is printed on the first page only, in a strip 1.5 title lines tall, with the
        // caption row starting 1.8 lines down.
        y = fmTitle.height() * 1.8;
    }
    header();
    for (int e : entries) {
        roomFor();
        if (e < 0) {
            // -1 names group 0 and -3 names group 2; the header is indented four paddings per
            // level and drawn without cell borders.
            const GridModel::GroupInfo g = m->groupAt(-e - 1);
            p.setFont(bold);
            p.drawText(QRectF(pad + g.level * 4 * pad, y, std::min(pageW, total), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 (%2)").arg(g.text).arg(g.count));
            y += rowH;
            continue;
        }
        QStringList texts;
        for (const GridColumn* c : cols) texts << m->cellText(e, c);
        drawRow(texts, font, QColor());
    }
    // The footer also passes through roomFor, so it can land alone on a new page under a repeated
    // caption row.
    if (footer) {
        roomFor();
        QStringList sums;
        for (const GridColumn* c : cols) sums << m->summaryText(c);
        drawRow(sums, bold, QColor(0xEE, 0xEE, 0xEE));
    }
    p.end();
}

bool GridPrinter::printWithDialog(const DataGrid& grid, const QString& title, QWidget* parent, const GridPageSetup* setup) {
    QPrinter printer(QPrinter::HighResolution);
    // Paper and margins are set before the dialog so it opens on them, and the document name set
    // next becomes the default dialog's title.
    if (setup) preparePrinter(printer, *setup);
    printer.setDocName(title);
    // A cancelled dialog returns false before anything is painted.
    if (!dialogRunner()(printer, parent)) return false;
    print(grid, title, printer, setup);
    return true;
}

} // namespace fl
