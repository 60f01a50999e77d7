#include "GridPrinter.h"

#include "DataGrid.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace fl {

namespace {
constexpr int kMeasuredRows = 2000;   // a long list is measured on its first rows
constexpr int kMaxChars = 45;         // a column is never wider than this many average characters
} // namespace

void GridPrinter::print(const DataGrid& grid, const QString& title, QPrinter& printer) {
    const GridModel* m = grid.model();
    const Dataset* ds = m->dataset();
    QVector<const GridColumn*> cols;
    for (int s = 0; s < m->columnCount(); ++s)
        if (const GridColumn* c = m->visibleColumn(s)) cols << c;
    const QVector<int> entries = m->exportEntries(false);
    const bool footer = m->hasSummaries();

    QFont font(QStringLiteral("DejaVu Sans"), 8);
    QFont bold = font;
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPointSize(12);
    const QFontMetricsF fm(font, &printer), fmBold(bold, &printer), fmTitle(titleFont, &printer);
    const qreal pad = fm.averageCharWidth();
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
        right << (f && (f->isNumeric() || f->type.id() == QMetaType::Int || f->type.id() == QMetaType::LongLong));
    }
    const qreal total = std::max<qreal>(1, std::accumulate(widths.begin(), widths.end(), qreal(0)));
    if (total > printer.pageLayout().paintRectPixels(printer.resolution()).width())
        printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(title);

    QPainter p;
    if (!p.begin(&printer)) throw std::runtime_error("the printer cannot be opened");
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const qreal scale = std::min<qreal>(1, page.width() / total);
    p.scale(scale, scale);
    const qreal pageW = page.width() / scale, pageH = page.height() / scale;
    const qreal rowH = fm.height() * 1.35;
    qreal y = 0;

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
    auto header = [&] { drawRow(captions, bold, QColor(0xD8, 0xD8, 0xD8)); };
    auto roomFor = [&] {
        if (y + rowH <= pageH) return;
        printer.newPage();
        y = 0;
        header();
    };

    p.setFont(titleFont);
    p.drawText(QRectF(0, 0, pageW, fmTitle.height() * 1.5), Qt::AlignLeft | Qt::AlignVCenter, title);
    y = fmTitle.height() * 1.8;
    header();
    for (int e : entries) {
        roomFor();
        if (e < 0) {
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
    if (footer) {
        roomFor();
        QStringList sums;
        for (const GridColumn* c : cols) sums << m->summaryText(c);
        drawRow(sums, bold, QColor(0xEE, 0xEE, 0xEE));
    }
    p.end();
}

bool GridPrinter::printWithDialog(const DataGrid& grid, const QString& title, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return false;
    print(grid, title, printer);
    return true;
}

} // namespace fl
