#include "PartnerSatellites.h"

#include "TfrmPartenerForma.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TPartnerSatellite::TPartnerSatellite(const QString& name, const QString& title, const QList<Field>& fields, QWidget* parent)
    : fl::Form(parent) {
    setObjectName(name);
    setWindowTitle(title);
    auto* forma = fl::FormRegistry::instance<TfrmPartenerForma>(QStringLiteral("frmPartenerForma"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        grid->addWidget(new QLabel(f.caption), i, 0);
        auto* edit = new fl::DbEdit(&forma->dsPartener(), f.field);
        grid->addWidget(edit, i, 1);
        if (!f.pick.isEmpty()) {
            auto* dots = new QToolButton;
            dots->setText(QStringLiteral("..."));
            dots->setObjectName(QStringLiteral("btnPick_") + f.pick);
            connect(dots, &QToolButton::clicked, forma, [forma, key = f.pick] { forma->pickFor(key); });
            grid->addWidget(dots, i, 2);
        }
    }
    grid->setColumnMinimumWidth(1, 220);
    grid->setRowStretch(fields.size(), 1);
}

void registerPartnerSatellites() {
    using F = TPartnerSatellite::Field;
    fl::FormRegistry::registerForm(QStringLiteral("frmPartener_LimitaCreditare"), [] {
        return new TPartnerSatellite(QStringLiteral("frmPartener_LimitaCreditare"), QStringLiteral("Limita de Creditare"),
                                     {F{QStringLiteral("LimitaCreditareFurnizor"), QStringLiteral("limita_creditare_de_la_furnizor"), {}},
                                      F{QStringLiteral("LimitaCreditareClient"), QStringLiteral("limita_creditare_la_client"), {}},
                                      F{QStringLiteral("NrZileIntarziereAdmise"), QStringLiteral("nr_zile_intirz_admise"), {}},
                                      F{QStringLiteral("ValoareAsigurareNeplata"), QStringLiteral("val_asig_neplata"), {}}});
    });
    fl::FormRegistry::registerForm(QStringLiteral("frmpartener_AlteInformatii"), [] {
        return new TPartnerSatellite(
            QStringLiteral("frmpartener_AlteInformatii"), QStringLiteral("Alte Informatii"),
            {F{QStringLiteral("Data  Nastere"), QStringLiteral("data_nastere_autor"), {}},
             F{QStringLiteral("Data  Deces"), QStringLiteral("data_moarte_autor"), {}},
             F{QStringLiteral("Cod non cash"), QStringLiteral("cod_incasare_non_cash"), {}},
             F{QStringLiteral("Tip benef taxe"), QStringLiteral("tip_benef_taxe"), QStringLiteral("tip_benef_taxe")},
             F{QStringLiteral("Gr_art_contare_cl"), QStringLiteral("gr_art_contare_client_default"),
               QStringLiteral("gr_art_contare_client_default")},
             F{QStringLiteral("Gr_art_contare_furn"), QStringLiteral("gr_art_contare_furnizor_default"),
               QStringLiteral("gr_art_contare_furnizor_default")},
             F{QStringLiteral("Partener Corect"), QStringLiteral("partener_corect"), {}}});
    });
    fl::FormRegistry::registerForm(QStringLiteral("frmPartenerRaportare"), [] {
        return new TPartnerSatellite(QStringLiteral("frmPartenerRaportare"), QStringLiteral("Partener Raportare"),
                                     {F{QStringLiteral("PartenerRaportare"), QStringLiteral("partener_corect"), {}}});
    });
}
