/*
 * Edits three e-mail body texts of the configuration row in dmQuv's shared dsConfig_quv dataset,
 * each in a memo inside its own group box, with a navigator cut down to edit, post, cancel and
 * refresh. Showing the form runs the R showing step on that dataset. Closing asks
 * pendingEditsMessage, and formClose keeps the form open with that message while the shared
 * dataset is still in edit. memo() finds an editor by the object name memo_ plus its column.
 */
#include "TfrmConfigQuvText.h"

#include "session/TdmQuv.h"
#include "platform/ui/forms/DbControls.h"
#include "platform/ui/forms/DbLookupControls.h"
#include "platform/ui/forms/FormCodes.h"
#include "platform/ui/forms/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace fl::nom {

TfrmConfigQuvText::TfrmConfigQuvText(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frmConfigQuvText"));
    setWindowTitle(QStringLiteral("frmConfigQuvText"));
    fl::applyActivation(*this, fl::Activation::N);
    fl::Dataset& ds = dmQuv->dsConfig_quv;
    // Posts go to config_quv by config_quv_id; the dataset is shared, so this setting is made on
    // dmQuv's object each time the form is built.
    ds.setUpdateTable(QStringLiteral("config_quv"), {QStringLiteral("config_quv_id")});
    auto* lay = new QVBoxLayout(this);
    // Each pair is a column and the caption of its box, listed top to bottom.
    static const char* const groups[][2] = {
        {"text_body_mail_fact_ci", " Configurare text transmitere facturi clienti prin email "},
        {"text_body_mail_op_pl", " Configurare text transmitere OP plata prin email "},
        {"text_body_mail_confirmare_sold", " Configurare text transmitere confirmare sold si instiintari prin email "},
    };
    for (const auto& g : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(g[1]), this);
        auto* v = new QVBoxLayout(box);
        v->addWidget(new fl::DbMemo(&ds, QString::fromLatin1(g[0]), box));
        // A stretch of 1 per box splits spare height equally among the three.
        lay->addWidget(box, 1);
    }
    m_navigator = new fl::DbNavigator(&ds, this);
    m_navigator->setObjectName(QStringLiteral("cxDBNavigator1"));
    for (int b = 0; b < fl::DbNavigator::ButtonCount; ++b)
        m_navigator->button(fl::DbNavigator::Button(b))
            ->setVisible(b == fl::DbNavigator::Edit || b == fl::DbNavigator::Post || b == fl::DbNavigator::Cancel ||
                         b == fl::DbNavigator::Refresh);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addStretch(1);
    lay->addLayout(bottom);
    resize(620, 560);
}

fl::DbMemo* TfrmConfigQuvText::memo(const QString& field) const { return findChild<fl::DbMemo*>(QStringLiteral("memo_") + field); }

void TfrmConfigQuvText::formShow() { fl::runShowing(fl::Showing::R, dmQuv->dsConfig_quv); }

// The dataset is the data module's: a pending edit would be dropped when another window closes it.
QString TfrmConfigQuvText::pendingEditsMessage() const {
    return dmQuv->dsConfig_quv.isEditing() ? fl::Form::unpostedRowMessage() : QString();
}

// Returning false keeps the window open after the message; an empty refusal lets it close.
bool TfrmConfigQuvText::formClose() {
    const QString refusal = pendingEditsMessage();
    if (refusal.isEmpty()) return true;
    fl::showMessage(this, refusal);
    return false;
}

} // namespace fl::nom
