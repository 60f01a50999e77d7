#include "LinkedGrids.h"

#include "platform/data/db/Dataset.h"
#include "platform/ui/grid/DataGrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fl::articles {

QLabel* titleLabel(QWidget* parent, const QString& text) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("Label1"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    return title;
}

QWidget* labelledGrid(QWidget* parent, const QString& label, fl::Dataset& ds, const QStringList& fields, fl::DataGrid*& grid) {
    auto* panel = new QWidget(parent);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* caption = new QLabel(label, panel);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    lay->addWidget(caption);
    grid = new fl::DataGrid(panel);
    grid->setObjectName(QStringLiteral("grd") + ds.objectName().mid(2));
    grid->setDataset(&ds);
    grid->setGroupByBoxVisible(false);
    for (const QString& field : fields) grid->addColumn(field, field == QLatin1String("discontinued") ? QStringLiteral("Inactiv") : field);
    lay->addWidget(grid, 1);
    return panel;
}

namespace {
QVariant keyOf(const fl::Dataset& master, const QString& field) {
    return master.isOpen() && master.currentRow() >= 0 ? master.value(field) : QVariant();
}
} // namespace

void refreshDetail(const fl::Dataset& master, const QString& masterField, fl::Dataset& detail, const QString& link) {
    detail.close();  // a changed row is posted first, an untouched one dropped
    detail.setParam(link, keyOf(master, masterField));
    detail.open();
}

void followMaster(fl::Dataset& master, const QString& masterField, fl::Dataset& detail, const QString& link, fl::DataGrid* detailGrid) {
    auto follow = [&master, &detail, masterField, link, detailGrid] {
        if (!master.isOpen()) return;
        detailGrid->guarded([&] {
            if (detail.isOpen() && detail.param(link) == keyOf(master, masterField)) return;
            refreshDetail(master, masterField, detail, link);
        });
    };
    QObject::connect(&master, &fl::Dataset::currentRowChanged, detailGrid, follow);
    QObject::connect(&master, &fl::Dataset::rowsReset, detailGrid, follow);
    detail.onNewRecord = [&master, masterField, link](fl::Dataset& ds) { ds.setValue(link, master.value(masterField)); };
}

} // namespace fl::articles
