/*
 * Configures the shared Excel sheet form for list-price updates: the base form gets its button
 * caption and object name, and two bold web links are added to its top row. load sends the chosen
 * file into the session work table through importListPrices, discarding the returned SheetLoad.
 * mayApply depends on the operator's price-policy right. apply runs the server-side update for the
 * operator and reports success, or reports the server's message if it fails.
 */
#include "TfrmActualizareArticolePretLista.h"

#include "common/WebLinks.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/SmallWidgets.h"
#include "session/TdmQuv.h"

#include <QHBoxLayout>

namespace fl::articles {

TfrmActualizareArticolePretLista::TfrmActualizareArticolePretLista(QWidget* parent)
    : ExcelSheetForm(QStringLiteral("Actualizeaza Articole"), QStringLiteral("btnActualizare"), parent) {
    setObjectName(QStringLiteral("frmActualizareArticolePretLista"));
    setWindowTitle(QStringLiteral("Actualizare articole, pret lista"));
    auto* help = new fl::WebLinkLabel(QStringLiteral("help"),
                                      [] { return fl::helpPage(QStringLiteral("frmActualizareArticolePretLista.htm")); }, this);
    help->setObjectName(QStringLiteral("lblHelp"));
    auto* model = new fl::WebLinkLabel(QStringLiteral("Model Fisier"),
                                       [] { return fl::helpPage(QStringLiteral("Model Update ArticolePret Excel.xlsx")); }, this);
    model->setObjectName(QStringLiteral("lblModelFisier"));
    // The casts give the initializer list one element type, QLabel*.
    for (QLabel* l : {static_cast<QLabel*>(help), static_cast<QLabel*>(model)}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        topRow()->addWidget(l);
    }
}

void TfrmActualizareArticolePretLista::load(const QString& path, const RowShown& shown) {
    importListPrices(dmQuv->pgConn, path, shown);
}

bool TfrmActualizareArticolePretLista::mayApply(QString& refusal) const {
    // The refusal text is set on every call, but it only matters when the function returns false.
    refusal = QStringLiteral("Nu aveti drepturi pe politica de pret!");
    return dmQuv->session().rights.pricePolicy;
}

void TfrmActualizareArticolePretLista::apply() {
    try {
        // The busy cursor ends inside the try block, so it is restored before either message box
        // appears.
        fl::BusyCursor busy;
        applyListPrices(dmQuv->pgConn, dmQuv->session().operatorCode);
    } catch (const fl::OperatorError& e) {
        // On an OperatorError, only this message and the error's text are shown, and the return
        // skips the success message.
        fl::showMessage(this, QStringLiteral("Nu s-a modificat niciun articol, pret lista\n") + e.message());
        return;
    }
    fl::showMessage(this, QStringLiteral("Articole, pret lista au fost modificate!"));
}

}  // namespace fl::articles
