#include "TfrmArticolAlteInformatii.h"

#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

namespace {

// The editors, by their label; an empty label shares the row of the editor before it.
struct Editor {
    const char* column;
    const char* label;
};
const Editor kEditors[] = {
    {"data_aparitie", "Data_aparitie"},
    {"an_aparitie_carte", "An_aparitie"},
    {"nr_pagini_carte", "Nr_pag_carte"},
    {"isbn_carte", "ISBN"},
    {"categorie", "ObsDistributie"},
    {"data_ins", "Data_ins"},
    {"emitent", "Emitent"},
    {"data_contract_drept_autor", "Contract"},
    {"nr_contract_drept_autor", ""},
    {"nr_ani_valabilitate_contract", "Durata_contract"},
    {"data_valabilitate_contract_drept_autor", "Data_expirare"},
    {"procent_drept_autor_carte", "% DA carte"},
    {"procent_deducere_editor", "% Deducere editor"},
};

} // namespace

TfrmArticolAlteInformatii::TfrmArticolAlteInformatii(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frmArticolAlteInformatii"));
    setWindowTitle(QStringLiteral("Alte informatii"));
    // the article form's row: every editor here writes into it
    fl::Form* articleForm = fl::FormRegistry::instance(QStringLiteral("frmArticolForma"));
    fl::Dataset* ds = articleForm ? articleForm->sharedDataset(QStringLiteral("dsArticol")) : nullptr;

    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = -1;
    for (const Editor& e : kEditors) {
        const QString column = QString::fromLatin1(e.column);
        auto* ed = new fl::DbEdit(ds, column, this);
        m_editors.insert(column, ed);
        if (*e.label) {
            grid->addWidget(new QLabel(QString::fromLatin1(e.label), this), ++row, 0);
            grid->addWidget(ed, row, 1);
        } else {
            grid->addWidget(ed, row, 2);
        }
    }
    // the corrected name, without a label, across the window
    auto* corect = new fl::DbEdit(ds, QStringLiteral("articol_corect"), this);
    m_editors.insert(QStringLiteral("articol_corect"), corect);
    grid->addWidget(corect, ++row, 0, 1, 3);
    m_carteElectronica = new fl::DbCheckBox(ds, QStringLiteral("da_nu_carte_electronica"), QStringLiteral("CarteElectronica"), this);
    grid->addWidget(m_carteElectronica, ++row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    lay->addLayout(grid);
    lay->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const std::pair<const char*, const char*> buttons[] = {{"Autori", "frmArtAutoriCarte"}, {"ComenziTipar", "frmArticolComInt"}};
    for (const auto& [caption, form] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(caption));
        b->setAutoDefault(false);
        const QString name = QString::fromLatin1(form);
        connect(b, &QPushButton::clicked, this, [this, name] { fl::runAction(this, [&] { fl::FormRegistry::show(name); }); });
        bottom->addWidget(b);
        m_buttons.insert(QString::fromLatin1(caption), b);
    }
    lay->addLayout(bottom);
    resize(560, 420);
}

} // namespace fl::articles
