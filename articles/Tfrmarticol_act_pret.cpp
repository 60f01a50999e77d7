/*
 * Lists the foreign currencies of the temp_art work table, with their old and new exchange rates,
 * so the operator can type new rates and then run the repricing. The work table must exist before
 * the dataset opens: each show cancels any pending edit, closes the dataset, creates the table
 * with createWorkTable and then reopens. Closing the window reverses that order, closing the
 * dataset before dropping the table. Rows cannot be added or deleted, and each typed rate passes
 * ForeignPriceUpdate::checkRate before it is posted.
 */
#include "Tfrmarticol_act_pret.h"

#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

Tfrmarticol_act_pret::Tfrmarticol_act_pret(QWidget* parent)
    : fl::Form(parent), dsTemp_art(&dmQuv->pgConn, QStringLiteral("dsTemp_art"), this), m_update(dmQuv->pgConn) {
    setObjectName(QStringLiteral("frmarticol_act_pret"));
    setWindowTitle(QStringLiteral("Actualizare preturi la curs"));
    dsTemp_art.setSql(ForeignPriceUpdate::listSql());
    dsTemp_art.setUpdateTable(QStringLiteral("temp_art"), {QStringLiteral("moneda")});
    // the list is the currencies read at opening: no row is added or removed
    dsTemp_art.onNewRecord = [](fl::Dataset&) { throw fl::Abort(); };
    // The rate check runs before every post, so a rate it rejects never reaches temp_art.
    dsTemp_art.beforePost = [](fl::Dataset& ds) { ForeignPriceUpdate::checkRate(ds); };

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&dsTemp_art);
    // All three columns get the same 120-pixel width and an object name made from the view's name
    // plus the field name.
    for (const char* field : {"moneda", "curs_vechi", "curs_nou"}) {
        fl::GridColumn* c = m_grid->addColumn(QString::fromLatin1(field));
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1") + QString::fromLatin1(field));
        c->width = 120;
    }
    // The grid also refuses appending and hides its Insert and Delete buttons, matching the
    // onNewRecord abort set above.
    m_grid->setAppendingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Insert, false);
    m_grid->navigator()->setButtonVisible(fl::GridNavigator::Delete, false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_actualizeaza = new QPushButton(QStringLiteral("Actualizeaza"), this);
    m_actualizeaza->setObjectName(QStringLiteral("cxButton1"));
    m_actualizeaza->setAutoDefault(false);
    connect(m_actualizeaza, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { actualizeaza(); }); });
    bottom->addWidget(m_actualizeaza);
    lay->addLayout(bottom);
    resize(460, 320);
}

void Tfrmarticol_act_pret::formShow() {
    // The cancel drops an edit left unposted from the previous showing before the dataset is
    // closed.
    dsTemp_art.cancel();
    dsTemp_art.close();
    // The work table is made again before open, because the dataset lists and writes temp_art.
    m_update.createWorkTable();
    dsTemp_art.open();
}

void Tfrmarticol_act_pret::actualizeaza() {
    // Committing the grid's cell editor first moves a value still being typed into the dataset, so
    // the check below sees it.
    m_grid->commitEditor();
    if (dsTemp_art.isEditing()) {
        fl::showMessage(this, QStringLiteral("Apasati commit sau rollback inainte de actualizare"));
        return;
    }
    {
        // The busy cursor is scoped to the apply alone, so it is back to normal before the closing
        // message box appears.
        fl::BusyCursor busy;
        m_update.apply();
    }
    fl::showMessage(this, QStringLiteral("Actualizare incheiata"));
}

bool Tfrmarticol_act_pret::formClose() {
    m_grid->commitEditor();
    dsTemp_art.close();  // a typed rate is posted first; a refused one keeps the window open
    // The work table is dropped only after the dataset that uses it has been closed.
    m_update.dropWorkTable();
    return true;
}

} // namespace fl::articles
