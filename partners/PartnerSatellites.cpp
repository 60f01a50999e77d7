#include "PartnerSatellites.h"

#include "TfrmPartenerForma.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace fl::partners {

TPartnerSatellite::TPartnerSatellite(const PartnerSatellite& s, QWidget* parent) : fl::Form(parent), m_spec(s) {
    setObjectName(s.name);
    setWindowTitle(s.caption);
    new QVBoxLayout(this);
    auto* forma = fl::FormRegistry::instance<TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
    bindTo(&forma->dsPartener(), [forma](const QString& key) { forma->pickFor(key); });
}

void TPartnerSatellite::bindTo(fl::Dataset* row, std::function<void(const QString& key)> pick) {
    if (row == m_row && m_body) return;
    m_row = row;
    delete m_body;
    m_body = new QWidget(this);
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < m_spec.fields.size(); ++i) {
        const PartnerSatellite::Field& f = m_spec.fields[i];
        grid->addWidget(new QLabel(f.caption), i, 0);
        auto* edit = new fl::DbEdit(row, f.field);
        grid->addWidget(edit, i, 1);
        if (!f.pick.isEmpty()) {
            auto* dots = new QToolButton;
            dots->setText(QStringLiteral("..."));
            dots->setObjectName(QStringLiteral("btnPick_") + f.pick);
            connect(dots, &QToolButton::clicked, m_body, [pick, key = f.pick] { pick(key); });
            grid->addWidget(dots, i, 2);
        }
    }
    grid->setColumnMinimumWidth(1, 220);
    grid->setRowStretch(m_spec.fields.size(), 1);
    layout()->addWidget(m_body);
}

const PartnerSatellite frmPartener_LimitaCreditare{
    .name = "frmPartener_LimitaCreditare", .caption = "Limita de Creditare",
    .fields = {{"LimitaCreditareFurnizor", "limita_creditare_de_la_furnizor"}, {"LimitaCreditareClient", "limita_creditare_la_client"},
               {"NrZileIntarziereAdmise", "nr_zile_intirz_admise"}, {"ValoareAsigurareNeplata", "val_asig_neplata"}},
};

const PartnerSatellite frmpartener_AlteInformatii{
    .name = "frmpartener_AlteInformatii", .caption = "Alte Informatii",
    .fields = {{"Data  Nastere", "data_nastere_autor"}, {"Data  Deces", "data_moarte_autor"},
               {"Cod non cash", "cod_incasare_non_cash"}, {"Tip benef taxe", "tip_benef_taxe", "tip_benef_taxe"},
               {"Gr_art_contare_cl", "gr_art_contare_client_default", "gr_art_contare_client_default"},
               {"Gr_art_contare_furn", "gr_art_contare_furnizor_default", "gr_art_contare_furnizor_default"},
               {"Partener Corect", "partener_corect"}},
};

const PartnerSatellite frmPartenerRaportare{
    .name = "frmPartenerRaportare", .caption = "Partener Raportare",
    .fields = {{"PartenerRaportare", "partener_corect"}},
};

} // namespace fl::partners
