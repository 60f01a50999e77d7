#include "TfrmImportExcelCodLaProducator.h"

#include "ExcelImports.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "session/TdmQuv.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fl::articles {

TfrmImportExcelCodLaProducator::TfrmImportExcelCodLaProducator(QWidget* parent) : ExcelSheetForm(parent) {
    setObjectName(QStringLiteral("frmImportExcelCodLaProducator"));
    setWindowTitle(QStringLiteral("Import Excel cod la producator"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* import = new QPushButton(QStringLiteral("Importa Fisier Excel"), this);
    import->setObjectName(QStringLiteral("btnImport"));
    auto* update = new QPushButton(QStringLiteral("Update cod_la_producator"), this);
    update->setObjectName(QStringLiteral("btnUpdate"));
    for (QPushButton* b : {import, update}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch(1);
    lay->addLayout(top);
    lay->addWidget(sheetView(), 1);
    resize(900, 560);
    connect(import, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { importExcel(); }); });
    connect(update, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { updateCodes(); }); });
}

void TfrmImportExcelCodLaProducator::importExcel() {
    m_imported = false;
    const QString path = chooseExcelFile(this, QString());
    if (path.isEmpty()) throw fl::InputError(QStringLiteral("Nu s-a ales nici un fisier..."));
    importFile(path);
}

void TfrmImportExcelCodLaProducator::importFile(const QString& path) {
    m_imported = false;
    fl::BusyCursor busy;
    startSheet();
    try {
        importProducerCodes(dmQuv->pgConn, path, [this](const QStringList& row) { showRow(row); });
    } catch (...) {
        startSheet();  // nothing was loaded: no rows on screen either
        throw;
    }
    endSheet();
    m_imported = true;
    fl::showMessage(this, QStringLiteral("Fisierul Excel a fost importat!"));
}

void TfrmImportExcelCodLaProducator::updateCodes() {
    if (!dmQuv->session().rights.addArticle) {
        fl::showMessage(this, QStringLiteral("Nu aveti drepturi de modificare a articolelor!"));
        return;
    }
    if (!m_imported) {
        fl::showMessage(this, QStringLiteral("Importati mai intai un fisier Excel."));
        return;
    }
    int changed = 0;
    {
        fl::BusyCursor busy;
        changed = applyProducerCodes(dmQuv->pgConn);
    }
    fl::showMessage(this, QStringLiteral("Datele au fost updatate!\nArticole modificate: %1").arg(changed));
}

}  // namespace fl::articles
