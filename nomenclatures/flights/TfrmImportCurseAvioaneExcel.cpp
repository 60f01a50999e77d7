/*
 * Flight import window on top of ExcelSheetForm. load passes the chosen file and the configured
 * text code page to importFlightSchedule, which hands each row to the form's display callback.
 * apply runs insertFlightOrders for the session's operator and reports the new and updated order
 * counts. A link to the sample file sits in the top row.
 */
#include "TfrmImportCurseAvioaneExcel.h"

#include "FlightSchedule.h"
#include "common/WebLinks.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"

#include <QHBoxLayout>

namespace fl::nom {

TfrmImportCurseAvioaneExcel::TfrmImportCurseAvioaneExcel(QWidget* parent)
    : fl::ExcelSheetForm(QStringLiteral("Insereaza Comenzi"), QStringLiteral("OK"), parent) {
    setObjectName(QStringLiteral("frmImportCurseAvioaneExcel"));
    setWindowTitle(QStringLiteral("frmImportCurseAvioaneExcel"));
    m_help = new fl::WebLinkLabel(QStringLiteral("Model Fisier"),
                                  [] { return fl::helpPage(QStringLiteral("ModelImportCurseAvioane.csv")); }, this);
    m_help->setObjectName(QStringLiteral("labelQuvhelp"));
    // The link goes just before the last widget of the top row.
    topRow()->insertWidget(topRow()->count() - 1, m_help);
}

QString TfrmImportCurseAvioaneExcel::fileFilter() const {
    return QStringLiteral("Fisiere Excel sau CSV (*.xlsx *.xls *.csv);;Toate fisierele (*)");
}

void TfrmImportCurseAvioaneExcel::load(const QString& path, const fl::RowShown& shown) {
    // Windows-1250 is used when files/text_encoding is not set.
    importFlightSchedule(dmQuv->pgConn, path,
                         fl::Settings::text(QStringLiteral("files/text_encoding"), QStringLiteral("Windows-1250")), shown);
}

void TfrmImportCurseAvioaneExcel::apply() {
    FlightOrders r;
    try {
        r = insertFlightOrders(dmQuv->pgConn, dmQuv->session().operatorCode);
    } catch (const fl::OperatorError& e) {
        fl::showMessage(this, QStringLiteral("Nu s-au inserat comenzile") + e.message());
        return;
    }
    fl::showMessage(this, QStringLiteral("Comenzile au fost inserate!\nComenzi noi: %1, comenzi actualizate: %2.")
                              .arg(r.comenziNoi)
                              .arg(r.comenziActualizate));
}

} // namespace fl::nom
