/*
 * Adapts the shared Excel-sheet form to producer codes: load hands the chosen file to
 * importProducerCodes on the session's connection, mayApply gates the update on the article-adding
 * right, and apply writes the codes and reports how many articles changed.
 */
#include "TfrmImportExcelCodLaProducator.h"

#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "session/TdmQuv.h"

namespace fl::articles {

TfrmImportExcelCodLaProducator::TfrmImportExcelCodLaProducator(QWidget* parent)
    : ExcelSheetForm(QStringLiteral("Update cod_la_producator"), QStringLiteral("btnUpdate"), parent) {
    setObjectName(QStringLiteral("frmImportExcelCodLaProducator"));
    setWindowTitle(QStringLiteral("Import Excel cod la producator"));
}

void TfrmImportExcelCodLaProducator::load(const QString& path, const RowShown& shown) {
    importProducerCodes(dmQuv->pgConn, path, shown);
}

bool TfrmImportExcelCodLaProducator::mayApply(QString& refusal) const {
    // The refusal text is filled before the check, whichever way it ends.
    refusal = QStringLiteral("Nu aveti drepturi de modificare a articolelor!");
    return dmQuv->session().rights.addArticle;
}

void TfrmImportExcelCodLaProducator::apply() {
    int changed = 0;
    {
        // The busy cursor lives only in this block, so it is gone before the message box appears.
        fl::BusyCursor busy;
        changed = applyProducerCodes(dmQuv->pgConn);
    }
    fl::showMessage(this, QStringLiteral("Datele au fost updatate!\nArticole modificate: %1").arg(changed));
}

}  // namespace fl::articles
