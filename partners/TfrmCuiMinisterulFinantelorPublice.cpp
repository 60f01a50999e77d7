#include "TfrmCuiMinisterulFinantelorPublice.h"

#include "CompanyData.h"
#include "TfrmPartDet.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace fl::partners {

TfrmCuiMinisterulFinantelorPublice::TfrmCuiMinisterulFinantelorPublice(QWidget* parent)
    : CompanyReviewDialog(QStringLiteral("frmCuiMinisterulFinantelorPublice"), false, parent) {}

void TfrmCuiMinisterulFinantelorPublice::formShow() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    clearValues();
    okButton()->setEnabled(false);
    if (frm != QLatin1String("frmPartDet")) return;
    auto* det = qobject_cast<TfrmPartDet*>(fl::FormRegistry::existing(QStringLiteral("frmPartDet")));
    if (!det) return;
    const TfrmPartDet::MfinAnswer& m = det->mfinAnswer();
    edit(QStringLiteral("cxTextEdit1Cui"))->setText(det->bareCode());
    edit(QStringLiteral("cxTextEdit2Adresa"))->setText(m.adresa);
    edit(QStringLiteral("cxTextEdit4Nume"))->setText(m.partener);
    edit(QStringLiteral("cxTextEdit5Telefon"))->setText(m.telefon);
    edit(QStringLiteral("cxTextEdit6NrInmatriculare"))->setText(m.nrRegCom);
    const RegComParts p = splitRegCom(dmQuv->pgConn, m.nrRegCom);
    edit(QStringLiteral("cxTextEdit6_1J"))->setText(p.jud);
    edit(QStringLiteral("cxTextEdit6_2Nr"))->setText(p.nr);
    if (!p.jud.isEmpty() && p.data.isValid()) dateEdit()->setDate(p.data);
    edit(QStringLiteral("cxTextEdit7NrAutorizatie"))->setText(m.actAutorizatie);
    edit(QStringLiteral("cxTextEdit8Judet"))->setText(m.judetul);
    edit(QStringLiteral("cxTextEdit10CodPostal"))->setText(m.codPostal);
    vatStatus()->setChecked(m.taxaPeValoareaAdaugata().isValid());
    // the name renames a stored partner: offered ticked only for a new one
    check(QStringLiteral("cxCheckBox4Nume"))->setChecked(det->isNewRow());
    okButton()->setEnabled(true);
}

} // namespace fl::partners
