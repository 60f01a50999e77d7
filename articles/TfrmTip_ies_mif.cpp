/*
 * Shows the rows of tip_ies_mif, ordered by that column, in a two-column grid, with a record label
 * and Query, OK and Cancel buttons underneath. The dataset is loaded each time the window is
 * shown, and again when Query is pressed. Once it is open, it is queried again instead of
 * reopened. The label is rewritten whenever the current row moves, the rows are reset, or a row is
 * inserted or removed, so the position and count stay current.
 */
#include "TfrmTip_ies_mif.h"

#include "ArticlePickRules.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

TfrmTip_ies_mif::TfrmTip_ies_mif(QWidget* parent)
    : fl::Form(parent), dsTip_ies_mif(&dmQuv->pgConn, QStringLiteral("dsTip_ies_mif"), this) {
    setObjectName(QStringLiteral("frmTip_ies_mif"));
    setWindowTitle(QStringLiteral("Tip Iesiri Mijloace Fixe"));
    setTranslationMode(TranslationMode::None);
    dsTip_ies_mif.setSql({QStringLiteral("select * from tip_ies_mif order by tip_ies_mif")});
    dsTip_ies_mif.setUpdateTable(QStringLiteral("tip_ies_mif"), {QStringLiteral("tip_ies_mif")});

    auto* lay = new QVBoxLayout(this);
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataset(&dsTip_ies_mif);
    m_grid->addColumn(QStringLiteral("tip_ies_mif"), QStringLiteral("Tip Iesire Mijloc Fix"));
    m_grid->addColumn(QStringLiteral("discontinued"), QStringLiteral("Discontinued"));
    m_grid->setGroupByBoxVisible(false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    bottom->addWidget(m_label, 1);
    auto* query = new QPushButton(QStringLiteral("Query"), this);
    query->setObjectName(QStringLiteral("Button1"));
    // Turning off auto-default on all three buttons keeps any of them from becoming the default
    // button that Enter would press while the grid has focus.
    query->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setAutoDefault(false);
    bottom->addWidget(query);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    lay->addLayout(bottom);
    resize(420, 380);

    // Only Query goes through fl::runAction. OK calls pickOk directly, and Cancel closes the
    // dialog with reject.
    connect(query, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { openOrRefresh(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { pickOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // These four signals are every way the position or the row count can change here, so the label
    // never lags behind the grid.
    connect(&dsTip_ies_mif, &fl::Dataset::currentRowChanged, this, [this] { updateLabel(); });
    connect(&dsTip_ies_mif, &fl::Dataset::rowsReset, this, [this] { updateLabel(); });
    connect(&dsTip_ies_mif, &fl::Dataset::rowInserted, this, [this] { updateLabel(); });
    connect(&dsTip_ies_mif, &fl::Dataset::rowRemoved, this, [this] { updateLabel(); });
}

// The first call opens the dataset, and later calls run the query again on the open dataset.
void TfrmTip_ies_mif::openOrRefresh() {
    if (dsTip_ies_mif.isOpen()) dsTip_ies_mif.requery();
    else dsTip_ies_mif.open();
}

// Loading on every show means a window that is shown again lists the table as it is now.
void TfrmTip_ies_mif::formShow() { openOrRefresh(); }

void TfrmTip_ies_mif::updateLabel() {
    // Adding one to the current row gives a one-based position for recordLabel, next to the total
    // row count.
    m_label->setText(articles::recordLabel(dsTip_ies_mif.currentRow() + 1, dsTip_ies_mif.rowCount()));
}

} // namespace fl::articles
