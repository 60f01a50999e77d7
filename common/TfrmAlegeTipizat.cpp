/*
 * Builds the print-template chooser: a dataset over raport_tipizate filtered by form type and
 * currency flag, a grid bound to it, and an Ok button. The grid's columns come from the kColumns
 * table, and fields without a caption are added but hidden. frmAlegeTipizat registers a factory
 * under kName the first time and asks the form registry for the instance. selectTemplates sets the
 * query's two parameters and requeries, and Ok commits the cell editor before pickOk.
 */
#include "TfrmAlegeTipizat.h"

#include "session/TdmQuv.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl {

namespace {

// Serves both as the window's object name and as its form-registry key.
const QString kName = QStringLiteral("frmAlegeTipizat");

// One grid column. An empty caption makes the column hidden, and its caption then becomes the
// field name; width 0 goes with hidden columns.
struct Column {
    const char* field;
    const char* caption;  // empty: a hidden column
    bool editable;
    int width;
};
// Entry order is the grid's column order. Only den_raport and discontinued are editable.
// raport_tipizate_id is kept as a hidden column so each row carries the key that setUpdateTable
// names.
const Column kColumns[] = {
    {"den_raport", "DenumireRaport", true, 190}, {"raport", "Raport", false, 100},   {"tipizat", "Tipizat", false, 80},
    {"da_nu_valuta", "Valuta", false, 70},       {"da_nu_email", "Email", false, 70}, {"discontinued", "Inactiv", true, 70},
    {"raport_tipizate_id", "", false, 0},        {"cod_tipizat", "", false, 0},        {"producator_tipizat", "", false, 0},
    {"lot_producator", "", false, 0},            {"destinatie_raport", "", false, 0},  {"baza_legala", "", false, 0},
    {"data_ins", "", false, 0},                  {"r_java_service", "", false, 0},     {"da_nu_r_java_service", "", false, 0},
    {"da_nu_traducere", "", false, 0},
};

} // namespace

TfrmAlegeTipizat::TfrmAlegeTipizat(QWidget* parent)
    : fl::Form(parent), dsTipizat(&dmQuv->pgConn, QStringLiteral("dsTipizat"), this) {
    setObjectName(kName);
    setWindowTitle(QStringLiteral("frmAlegeTipizat"));
    resize(620, 316);

    dsTipizat.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                      QStringLiteral("where tipizat = :pTipizat "), QStringLiteral("  and da_nu_valuta = :pMoneda"),
                      QStringLiteral("  and not discontinued "), QStringLiteral("order by den_raport"), QStringLiteral(";")});
    // Edits are written back to raport_tipizate, with rows identified by raport_tipizate_id.
    dsTipizat.setUpdateTable(QStringLiteral("raport_tipizate"), {QStringLiteral("raport_tipizate_id")});

    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_grid->setDataset(&dsTipizat);
    for (const Column& c : kColumns) {
        const QString field = QString::fromLatin1(c.field);
        // A hidden column gets the field name as its caption, so cod_tipizat is captioned
        // "cod_tipizat".
        fl::GridColumn* col = m_grid->addColumn(field, c.caption[0] ? QString::fromLatin1(c.caption) : field);
        // Column names join the view name and the field, for example
        // "cxGrid1DBTableView1den_raport".
        col->setObjectName(QStringLiteral("cxGrid1DBTableView1") + field);
        col->readOnly = !c.editable;
        col->width = c.width;
        if (!c.caption[0]) m_grid->model()->setColumnVisible(col, false);
    }
    // With insert, delete and appending all off, the operator can edit listed templates but cannot
    // add or remove rows.
    for (auto b : {fl::GridNavigator::Insert, fl::GridNavigator::Delete}) m_grid->navigator()->setButtonVisible(b, false);
    m_grid->setAppendingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
    // a renamed template is stored as the operator leaves the cell
    m_grid->setImmediatePost(true);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("cxButton1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // A value still in the cell editor is committed before pickOk, so the row taken reflects
        // what the operator typed.
        m_grid->commitEditor();
        pickOk();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

QTableView* TfrmAlegeTipizat::grid() const { return m_grid->view(); }

TfrmAlegeTipizat* TfrmAlegeTipizat::frmAlegeTipizat() {
    // The check keeps the factory from being registered again on later calls.
    if (!fl::FormRegistry::isRegistered(kName)) fl::FormRegistry::registerForm(kName, [] { return new TfrmAlegeTipizat; });
    return fl::FormRegistry::instance<TfrmAlegeTipizat>(kName);
}

void TfrmAlegeTipizat::selectTemplates(const QString& tipizat, bool moneda) {
    // Both parameters must be set before requery, since requery runs the query with the values
    // currently bound.
    dsTipizat.setParam(QStringLiteral("pTipizat"), tipizat);
    dsTipizat.setParam(QStringLiteral("pMoneda"), moneda);
    dsTipizat.requery();
}

} // namespace fl
