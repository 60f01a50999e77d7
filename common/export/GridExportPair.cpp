#include "GridExportPair.h"

#include "ShellOpen.h"
#include "Tfrm_Export_Grid.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace fl {

GridExportPair::GridExportPair(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    cxButton4 = new QPushButton(QStringLiteral("E&xportGrid"), this);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    cxButton4->setAutoDefault(false);
    Label3 = new QLabel(QStringLiteral("Ultimul fisier exportat:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lblExportString = new QLabel(this);
    lblExportString->setObjectName(QStringLiteral("lblExportString"));
    lblExportString->setTextFormat(Qt::PlainText);
    lblExportString->setProperty("flNoTranslation", true);  // a file name, not a caption
    cxButton5 = new QPushButton(QStringLiteral("&Deschide"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setAutoDefault(false);
    lay->addWidget(cxButton4);
    lay->addWidget(Label3);
    lay->addWidget(lblExportString, 1);
    lay->addWidget(cxButton5);
    connect(cxButton4, &QPushButton::clicked, this, [this] { runAction(this, [this] { exportGrid(); }); });
    connect(cxButton5, &QPushButton::clicked, this, [this] { runAction(this, [this] { openLastFile(); }); });
}

void GridExportPair::exportGrid() {
    Tfrm_Export_Grid& dlg = Tfrm_Export_Grid::instance();
    dlg.ExpGrid = m_grid;
    if (dlg.showModal() == ModalResult::Ok) lblExportString->setText(dlg.sFileName);
}

void GridExportPair::openLastFile() {
    const QString file = lblExportString->text();
    if (file.isEmpty()) return;
    const QString m = shellOpenMessage(shellOpenFile(file));
    if (!m.isEmpty()) showError(this, m);
}

} // namespace fl
