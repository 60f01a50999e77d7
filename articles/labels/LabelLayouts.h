#pragma once
#include "LabelRows.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace fl::articles {

// The label reports the local prints run by name: "Cod_Bare" (one bar-code label per page of a
// label printer), "Eticheta" (shelf labels, a pair per row), "Cod_Bare_A4" (a sheet of 24
// bar-code labels), which the templates of the COD_B form type can name, and "EKaluni" (a
// bar-code label with the name, the unit and the price with VAT, one per page).
struct LabelLayout {
    QString name;
    QSizeF pageMm;
    QSizeF labelMm;
    int columns = 1;
    int rowsPerPage = 1;
    QPointF firstMm;      // top-left corner of the first label
    QSizeF pitchMm;       // from one label to the next, across and down
    int copiesPerRow = 1; // labels drawn for each row
    void (*draw)(QPainter& painter, const QRectF& label, double pxPerMm, const LabelRow& row) = nullptr;

    int labelsPerPage() const { return columns * rowsPerPage; }
};

QStringList labelLayoutNames();
// The layout of that name (any letter case), or nullptr.
const LabelLayout* findLabelLayout(const QString& name);

// "119,00": two decimals, ties to the even digit, decimal comma; empty when there is no price.
QString formatLabelPrice(const std::optional<fl::Decimal>& price);

// Draws the rows with the named layout and returns the PDF. Refuses (LabelError) an unknown
// layout, a bar code longer than the label's field, or one too long to scan at the label's size,
// before anything is drawn. No rows give no PDF (an empty array).
QByteArray renderLabels(const QString& report, const QVector<LabelRow>& rows, int* pageCount = nullptr);

} // namespace fl::articles
