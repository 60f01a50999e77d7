/*
 * A hand-built work-point picker over eu_punct_lucru on dmQuv->conQuv, with a navigator above a
 * plain grid. OK runs pickOk, and Cancel ends the dialog with ModalResult::Cancel. The dataset
 * updates table eu_punct_lucru keyed by that same column. formShow opens it through the shared
 * Showing::R routine.
 */
#include "TfrmEu_punct_lucru_lookup.h"

#include "session/TdmQuv.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::nom {

TfrmEu_punct_lucru_lookup::TfrmEu_punct_lucru_lookup(QWidget* parent)
    : fl::Form(parent), m_ds(&dmQuv->conQuv, QStringLiteral("dsEu_punct_lucru"), this) {
    setObjectName(QStringLiteral("frmEu_punct_lucru_lookup"));
    setWindowTitle(QStringLiteral("frmEu_punct_lucru_lookup"));
    setTranslationMode(TranslationMode::None);
    m_ds.setSql({QStringLiteral("select * from eu_punct_lucru")});
    m_ds.setUpdateTable(QStringLiteral("eu_punct_lucru"), {QStringLiteral("eu_punct_lucru")});

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_nav = new fl::DbNavigator(&m_ds, this);
    lay->addWidget(m_nav);

    // a plain grid: the columns and their sizes in characters, no navigator or grouping of its own
    m_grid = new fl::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataset(&m_ds);
    static const std::pair<const char*, int> columns[] = {
        {"eu_punct_lucru", 50}, {"localit", 30}, {"adresa_punct_lucru", 50}, {"da_nu_pret_pe_punct_lucru", 0},
        {"discontinued", 0}, {"cod_fiscal_punct_lucru", 15}, {"strada", 50}, {"nr_strada", 10}, {"cod_postal", 10},
        {"bloc", 10}, {"scara", 5}, {"etaj", 3}, {"apartament", 5}, {"sector", 2}, {"eu_punct_lucru_procesare", 50}};
    for (const auto& [field, chars] : columns) {
        fl::GridColumn* c = m_grid->addColumn(QString::fromLatin1(field));
        // Widths are five units per character, clamped to 40..220. For example, 50 gives 220, 30
        // gives 150, 15 gives 75 and 2 gives 40, while 0 stays 0 and skips the floor.
        c->width = chars ? qBound(40, chars * 5, 220) : 0;
    }
    m_grid->navigator()->hide();
    m_grid->setGroupByBoxVisible(false);
    lay->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // OK is the default button, and Cancel is kept from taking that role when it has focus.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_cancel->setAutoDefault(false);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    lay->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, [this] { pickOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(fl::ModalResult::Cancel); });
    resize(900, 420);
}

void TfrmEu_punct_lucru_lookup::formShow() { fl::runShowing(fl::Showing::R, m_ds); }

} // namespace fl::nom
