#include "TfrmArtDet.h"

#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace fl::articles {

namespace {
const QString kRefusal = QStringLiteral("....");
}

TfrmArtDet::TfrmArtDet(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frmArtDet"));
    setWindowTitle(QStringLiteral("Articol"));
    setTranslationMode(TranslationMode::None);
    fl::Form* list = fl::FormRegistry::instance(QStringLiteral("frmArt"));
    m_ds = list ? list->listDataset() : nullptr;

    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(8, 8, 8, 8);
    m_articol = new fl::DbEdit(m_ds, QStringLiteral("articol"), this);
    m_articol->setObjectName(QStringLiteral("cxDBTextEdit1"));
    m_articol->setMaxLength(300);
    m_articol->setMinimumWidth(420);
    m_um = new fl::DbEdit(m_ds, QStringLiteral("um"), this);
    m_um->setObjectName(QStringLiteral("cxDBTextEdit2"));
    m_um->setMaxLength(5);
    m_um->setMaximumWidth(80);
    auto* la = new QLabel(QStringLiteral("Articol"), this);
    la->setBuddy(m_articol);
    auto* lu = new QLabel(QStringLiteral("Um"), this);
    lu->setBuddy(m_um);
    lay->addWidget(la, 0, 0);
    lay->addWidget(m_articol, 0, 1);
    lay->addWidget(lu, 1, 0);
    lay->addWidget(m_um, 1, 1, Qt::AlignLeft);
    m_navigator = new fl::DbNavigator(m_ds, this);
    m_navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
    for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b) {
        const auto button = fl::DbNavigator::Button(b);
        const bool shown = button == fl::DbNavigator::Post || button == fl::DbNavigator::Cancel || button == fl::DbNavigator::Refresh;
        m_navigator->button(button)->setVisible(shown);
    }
    lay->addWidget(m_navigator, 2, 1, Qt::AlignLeft);
    lay->setRowStretch(3, 1);
    resize(560, 140);
}

QString TfrmArtDet::pendingEditsMessage() const { return m_ds && m_ds->isEditing() ? kRefusal : QString(); }

bool TfrmArtDet::formClose() {
    if (const QString refusal = pendingEditsMessage(); !refusal.isEmpty()) {
        fl::showMessage(this, refusal);
        return false;
    }
    return true;
}

} // namespace fl::articles
