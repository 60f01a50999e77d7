#include "TfrmActualizareArticolePretLista.h"

#include "ExcelImports.h"
#include "common/WebLinks.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "session/TdmQuv.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fl::articles {

TfrmActualizareArticolePretLista::TfrmActualizareArticolePretLista(QWidget* parent) : ExcelSheetForm(parent) {
    setObjectName(QStringLiteral("frmActualizareArticolePretLista"));
    setWindowTitle(QStringLiteral("Actualizare articole, pret lista"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* import = new QPushButton(QStringLiteral("Importa Fisier Excel"), this);
    import->setObjectName(QStringLiteral("btnImport"));
    auto* update = new QPushButton(QStringLiteral("Actualizeaza Articole"), this);
    update->setObjectName(QStringLiteral("btnActualizare"));
    for (QPushButton* b : {import, update}) {
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch(1);
    auto* help = new fl::WebLinkLabel(QStringLiteral("help"),
                                      [] { return fl::helpPage(QStringLiteral("frmActualizareArticolePretLista.htm")); }, this);
    help->setObjectName(QStringLiteral("lblHelp"));
    auto* model = new fl::WebLinkLabel(QStringLiteral("Model Fisier"),
                                       [] { return fl::helpPage(QStringLiteral("Model Update ArticolePret Excel.xlsx")); }, this);
    model->setObjectName(QStringLiteral("lblModelFisier"));
    for (QLabel* l : {static_cast<QLabel*>(help), static_cast<QLabel*>(model)}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        top->addWidget(l);
    }
    lay->addLayout(top);
    lay->addWidget(sheetView(), 1);
    resize(900, 560);
    connect(import, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { importExcel(); }); });
    connect(update, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { updateArticles(); }); });
}

void TfrmActualizareArticolePretLista::importExcel() {
    m_imported = false;
    const QString path = chooseExcelFile(this, QString());
    if (path.isEmpty()) throw fl::InputError(QStringLiteral("Nu s-a ales niciun fisier..."));
    importFile(path);
}

void TfrmActualizareArticolePretLista::importFile(const QString& path) {
    m_imported = false;
    fl::BusyCursor busy;
    startSheet();
    try {
        importListPrices(dmQuv->pgConn, path, [this](const QStringList& row) { showRow(row); });
    } catch (...) {
        startSheet();  // nothing was loaded: no rows on screen either
        throw;
    }
    endSheet();
    m_imported = true;
    fl::showMessage(this, QStringLiteral("Fisierul Excel a fost importat!"));
}

void TfrmActualizareArticolePretLista::updateArticles() {
    if (!dmQuv->session().rights.pricePolicy) {
        fl::showMessage(this, QStringLiteral("Nu aveti drepturi pe politica de pret!"));
        return;
    }
    if (!m_imported) {
        fl::showMessage(this, QStringLiteral("Importati mai intai un fisier Excel."));
        return;
    }
    try {
        fl::BusyCursor busy;
        applyListPrices(dmQuv->pgConn, dmQuv->session().operatorCode);
    } catch (const fl::OperatorError& e) {
        fl::showMessage(this, QStringLiteral("Nu s-a modificat niciun articol, pret lista\n") + e.message());
        return;
    }
    fl::showMessage(this, QStringLiteral("Articole, pret lista au fost modificate!"));
}

}  // namespace fl::articles
