#include "GridPrinter.h"

#include "DataGrid.h"
#include "GridModel.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace fl {

namespace {

GridPrinter::Dialog& dialogRunner() {
    static GridPrinter::Dialog d = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return d;
}

double inches(int thousandths) { return thousandths / 1000.0; }

} // namespace

void GridPrinter::setDialog(Dialog dialog) { dialogRunner() = std::move(dialog); }

void GridPrinter::preparePrinter(QPrinter& printer) const {
    const QSizeF paper(inches(setup.paperWidth), inches(setup.paperHeight));
    // the suite's A4 is 8.3 by 11.7 inches: Qt's own A4 where it is that, so the printer knows it
    QPageSize size(paper, QPageSize::Inch);
    if (std::abs(paper.width() - 8.3) < 0.01 && std::abs(paper.height() - 11.7) < 0.01) size = QPageSize(QPageSize::A4);
    const double m = inches(setup.margin) * 25.4;
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Millimeter));
}

bool GridPrinter::print(QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    if (!dialogRunner()(printer, parent)) return false;
    printTo(printer);
    return true;
}

void GridPrinter::printTo(QPrinter& printer) const {
    const GridModel* model = m_grid->model();
    QVector<const GridColumn*> columns;
    for (int s = 0; s < model->columnCount(); ++s)
        if (const GridColumn* c = model->visibleColumn(s); c && !c->secret) columns << c;
    const QVector<int>& rows = model->visibleDatasetRows();

    QPainter p(&printer);
    QFont font = m_grid->styleSheet().font;
    font.setPointSizeF(qMax(font.pointSizeF(), 8.0));
    p.setFont(font);
    const double dpi = printer.resolution();
    const QRectF page = printer.pageLayout().paintRectPixels(int(dpi)).translated(-printer.pageLayout().paintRectPixels(int(dpi)).topLeft());
    const double headerH = inches(setup.header) * dpi, footerH = inches(setup.footer) * dpi;
    const QFontMetricsF fm(p.font(), &printer);
    const double lineH = fm.height() * 1.3;
    const QRectF body(page.left(), page.top() + headerH, page.width(), page.height() - headerH - footerH);

    // column widths in proportion to the grid's, the whole page wide
    QVector<double> widths;
    double total = 0;
    for (const GridColumn* c : columns) {
        const int section = model->sectionOf(c);
        const double w = qMax(40, section >= 0 ? m_grid->view()->columnWidth(section) : 100);
        widths << w;
        total += w;
    }
    for (double& w : widths) w = total > 0 ? w / total * body.width() : 0;

    const int perPage = qMax(1, int((body.height() - lineH) / lineH));
    const int pages = qMax(1, int((rows.size() + perPage - 1) / perPage));
    auto cells = [&](double y, const std::function<QString(int)>& text, bool captions) {
        double x = body.left();
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF cell(x, y, widths[i], lineH);
            if (captions && setup.greyShading) p.fillRect(cell, QColor(0xD8, 0xD8, 0xD8));
            p.drawRect(cell);
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(text(i), Qt::ElideRight, cell.width() - 8));
            x += widths[i];
        }
    };
    for (int pg = 0; pg < pages; ++pg) {
        if (pg > 0) printer.newPage();
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRectF(page.left(), page.top(), page.width(), headerH), Qt::AlignCenter, title);
        p.setFont(font);
        double y = body.top();
        cells(y, [&](int i) { return columns[i]->caption(); }, true);
        y += lineH;
        for (int r = pg * perPage; r < qMin(int(rows.size()), (pg + 1) * perPage); ++r) {
            const int dsRow = rows[r];
            cells(y, [&](int i) { return model->cellText(dsRow, columns[i]); }, false);
            y += lineH;
        }
        p.drawText(QRectF(page.left(), page.bottom() - footerH, page.width(), footerH), Qt::AlignCenter, QString::number(pg + 1));
    }
}

} // namespace fl
