#include "TfrmArticolDetaliiAnimale.h"

#include "ArticleSatellites.h"
#include "common/nomenclature/MasterFollower.h"
#include "common/nomenclature/NomenclatureForm.h"
#include "session/CurrentRights.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::articles {

namespace {

// The button edits: their column, label and pick.
struct ButtonEdit {
    const char* field;
    const char* label;
    const char* picker;
    const char* pickedField;
};
const ButtonEdit kButtonEdits[] = {
    {"categorie", "Categorie", "frmCategorie", "categorie"},
    {"magazie_sursa", "Magazie sursa", "frmMagazie", "magazie"},
    {"magazie_curenta", "Magazie curenta", "frmMagazie", "magazie"},
    {"tip_ies_mif", "Tip iesire", "frmTip_ies_mif", "tip_ies_mif"},
};

struct PlainEdit {
    const char* field;
    const char* label;
};
const PlainEdit kPlainEdits[] = {
    {"data_nastere", "Data nasterii"},
    {"data_iesire", "Data iesirii"},
    {"explicatie", "Explicatie"},
    {"informatii_generale", "Informatii generale"},
};

fl::nom::Lookup lookupOf(const ButtonEdit& b) {
    return {.field = QString::fromLatin1(b.field), .picker = QString::fromLatin1(b.picker),
            .copy = {{QString::fromLatin1(b.field), QString::fromLatin1(b.pickedField)}}};
}

} // namespace

TfrmArticolDetaliiAnimale::TfrmArticolDetaliiAnimale(QWidget* parent)
    : fl::Form(parent),
      dsArticol_detalii_animale(&dmQuv->pgConn, QStringLiteral("dsArticol_detalii_animale"), this),
      dsSex(&dmQuv->pgConn, QStringLiteral("dsSex"), this),
      m_follower(new fl::nom::MasterFollower(kOpenArticle, dsArticol_detalii_animale, this)) {
    setObjectName(QStringLiteral("frmArticolDetaliiAnimale"));
    setWindowTitle(QStringLiteral("Detalii Animale"));
    fl::applyActivation(*this, fl::Activation::N);
    fl::Dataset& ds = dsArticol_detalii_animale;
    ds.setSql({QStringLiteral("select * from articol_detalii_animale where articol = :articol")});
    ds.setUpdateTable(QStringLiteral("articol_detalii_animale"), {QStringLiteral("articol_detalii_animale_id")});
    ds.onNewRecord = [this](fl::Dataset& row) { m_follower->newRow(row); };
    dsSex.setSql({QStringLiteral("select * from sex order by sex")});
    dsSex.setReadOnly(true);

    auto* lay = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    lay->addWidget(m_label);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Sex"), this), row, 0);
    m_sex = new fl::DbComboBox(&ds, QStringLiteral("sex"), {}, this);
    grid->addWidget(m_sex, row++, 1);
    for (const ButtonEdit& b : kButtonEdits) {
        const QString field = QString::fromLatin1(b.field);
        auto* ed = new fl::DbEdit(&ds, field, this);
        auto* btn = new QPushButton(QStringLiteral("..."), this);
        btn->setObjectName(QStringLiteral("btn_") + field);
        btn->setFixedWidth(24);
        btn->setAutoDefault(false);
        connect(btn, &QPushButton::clicked, this, [this, field] { pickFor(field); });
        grid->addWidget(new QLabel(QString::fromLatin1(b.label), this), row, 0);
        grid->addWidget(ed, row, 1);
        grid->addWidget(btn, row++, 2);
        m_editors.insert(field, ed);
        m_buttons.insert(field, btn);
    }
    for (const PlainEdit& p : kPlainEdits) {
        const QString field = QString::fromLatin1(p.field);
        auto* ed = new fl::DbEdit(&ds, field, this);
        grid->addWidget(new QLabel(QString::fromLatin1(p.label), this), row, 0);
        grid->addWidget(ed, row++, 1, 1, 2);
        m_editors.insert(field, ed);
    }
    grid->setColumnStretch(1, 1);
    lay->addLayout(grid);
    lay->addStretch(1);
    m_navigator = new fl::DbNavigator(&ds, this);
    lay->addWidget(m_navigator);
    resize(520, 360);

    for (auto sig : {&fl::Dataset::opened, &fl::Dataset::rowsReset})
        connect(&ds, sig, this, &TfrmArticolDetaliiAnimale::updateLabel);
}

void TfrmArticolDetaliiAnimale::updateLabel() {
    m_label->setText(dsArticol_detalii_animale.param(QStringLiteral("articol")).toString());
}

void TfrmArticolDetaliiAnimale::formShow() {
    // the record and the sexes are read again at every show
    dsSex.isOpen() ? dsSex.requery() : dsSex.open();
    QStringList sexes;
    for (int r = 0; r < dsSex.rowCount(); ++r) sexes << dsSex.valueAt(r, 0).toString();
    m_sex->setItems(sexes);
    fl::Dataset& ds = dsArticol_detalii_animale;
    ds.setReadOnly(!fl::holds(&fl::OperatorRights::addArticle));
    fl::runShowing(fl::Showing::R, ds, [this] { m_follower->setParam(); });
    updateLabel();
}

void TfrmArticolDetaliiAnimale::pickFor(const QString& field) {
    fl::runAction(this, [&] {
        for (const ButtonEdit& b : kButtonEdits)
            if (field == QLatin1String(b.field)) fl::nom::pick(lookupOf(b), dsArticol_detalii_animale, this);
    });
}

QString TfrmArticolDetaliiAnimale::pendingEditsMessage() const {
    return fl::pendingEditsMessage(fl::Closing::A, dsArticol_detalii_animale);
}

bool TfrmArticolDetaliiAnimale::formClose() { return fl::guardClose(fl::Closing::A, dsArticol_detalii_animale, this); }

} // namespace fl::articles
