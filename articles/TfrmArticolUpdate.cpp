#include "TfrmArticolUpdate.h"

#include "ArticleQuickEdit.h"
#include "session/TdmQuv.h"
#include "common/layouts/TfrmGridStyle.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

namespace {
const QString kLayoutName = QStringLiteral("ArticolUpdate");
const QString kPrefix = QStringLiteral("cxGrid1DBTableView1");
} // namespace

TfrmArticolUpdate::TfrmArticolUpdate(QWidget* parent)
    : fl::Form(parent), dsArticolUpdate(&dmQuv->pgConn, QStringLiteral("dsArticolUpdate"), this) {
    setObjectName(QStringLiteral("frmArticolUpdate"));
    setWindowTitle(QStringLiteral("Actualizare articol"));
    dsArticolUpdate.setSql(quickEditorSql());
    dsArticolUpdate.setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticolUpdate.setStamp(QStringLiteral("emitent"), [] { return QVariant(dmQuv->session().operatorCode); });
    dsArticolUpdate.setParam(QStringLiteral("pArticol"), QString());
    dsArticolUpdate.onNewRecord = [](fl::Dataset& ds) { setQuickEditorDefaults(ds); };
    dsArticolUpdate.beforePost = [](fl::Dataset& ds) { quickEditorBeforePost(ds); };

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->model()->setObjectName(kPrefix);
    m_grid->setDataset(&dsArticolUpdate);
    for (const QString& field : quickEditorColumns()) {
        fl::GridColumn* c = m_grid->addColumn(field, field == QLatin1String("discontinued") ? QStringLiteral("inactiv") : field);
        c->setObjectName(kPrefix + field);
    }
    m_grid->column(QStringLiteral("articol"))->width = 280;
    m_grid->filter().setCaseInsensitive(true);
    m_grid->setGoToNextCellOnEnter(true);
    m_grid->setAppendingAllowed(true);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_personalizare = new QPushButton(QStringLiteral("PersonalizareActualizare"), this);
    m_personalizare->setObjectName(QStringLiteral("cxButton1"));
    m_personalizare->setAutoDefault(false);
    connect(m_personalizare, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { personalizareActualizare(); }); });
    bottom->addWidget(m_personalizare);
    m_note = new QLabel(QStringLiteral("ATENTIE la Personalizare!!! Coloane obligatorii : articol, um, proc_tva"), this);
    m_note->setObjectName(QStringLiteral("Label1"));
    m_note->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    bottom->addWidget(m_note);
    bottom->addStretch(1);
    lay->addLayout(bottom);
    m_designLayout = fl::GridLayout::capture(*m_grid->model(), 0);
    resize(1200, 260);
}

void TfrmArticolUpdate::formCreate() { fl::nom::applyCreation(fl::nom::Creation::H, m_grid->filter()); }

void TfrmArticolUpdate::formContext(const fl::OpenContext& context) {
    dsArticolUpdate.close();
    dsArticolUpdate.setParam(QStringLiteral("pArticol"), context.value(QStringLiteral("articol")).toString());
}

void TfrmArticolUpdate::formShow() {
    fl::runAction(this, [this] { restoreLayout(); });
    applyRightsAndMandatoryColumns();
    dsArticolUpdate.setReadOnly(!dmQuv->session().rights.addArticle);
    if (!dsArticolUpdate.isOpen()) dsArticolUpdate.open();
}

void TfrmArticolUpdate::restoreLayout() {
    // each showing starts from the design: a layout the operator deleted does not linger
    m_designLayout.applyTo(*m_grid->model(), 0);
    bool restored = false;
    try {
        fl::BusyCursor busy;
        restored = TfrmGridStyle::applyDefaultLayout(*m_grid, kLayoutName, QStringLiteral("grid_style_bytea")) ||
                   TfrmGridStyle::applyDefaultLayout(*m_grid, kLayoutName, QStringLiteral("grid_style_string"));
    } catch (const fl::LayoutError&) {
        m_designLayout.applyTo(*m_grid->model(), 0);
        throw;
    }
    if (!restored) fl::showMessage(this, QStringLiteral("Nu aveti creat Style implicit la ArticolUpdate!"));
}

void TfrmArticolUpdate::applyRightsAndMandatoryColumns() {
    fl::GridModel& model = *m_grid->model();
    // the note's mandatory columns come back, whatever the layout hid
    for (const QString& field : mandatoryQuickEditorColumns()) {
        fl::GridColumn* c = model.column(field);
        if (!c) {
            c = m_grid->addColumn(field, field);
            c->setObjectName(kPrefix + field);
        }
        model.setColumnVisible(c, true);
    }
    const bool prices = dmQuv->session().rights.pricePolicy;
    for (fl::GridColumn* c : model.columns()) {
        if (!isPricePolicyColumn(c->field())) continue;
        c->readOnly = !prices;
        if (!prices) model.setColumnVisible(c, false);
    }
}

void TfrmArticolUpdate::personalizareActualizare() {
    TfrmGridStyle& styles = TfrmGridStyle::instance();
    styles.v_grid_name = kLayoutName;
    styles.v_grid = m_grid;
    styles.showNonModal();
}

QString TfrmArticolUpdate::pendingEditsMessage() const { return fl::pendingEditsMessage(fl::Closing::A, dsArticolUpdate); }

bool TfrmArticolUpdate::formClose() {
    m_grid->commitEditor();
    return fl::guardClose(fl::Closing::A, dsArticolUpdate, this);
}

} // namespace fl::articles
