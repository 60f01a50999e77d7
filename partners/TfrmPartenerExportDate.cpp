#include "TfrmPartenerExportDate.h"

#include "platform/data/db/DbError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/QtTexts.h"
#include "platform/ui/forms/WorkerThread.h"
#include "session/TdmQuv.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace fl::partners {

namespace {
TfrmPartenerExportDate::FileChooser& chooser() {
    static TfrmPartenerExportDate::FileChooser c;
    return c;
}
PartnerExportOptions& exportOptions() {
    static PartnerExportOptions o;
    return o;
}
} // namespace

void TfrmPartenerExportDate::setFileChooser(FileChooser c) { chooser() = std::move(c); }
void TfrmPartenerExportDate::setExportOptions(PartnerExportOptions options) { exportOptions() = std::move(options); }

TfrmPartenerExportDate::TfrmPartenerExportDate(QWidget* parent) : fl::Form(parent) {
    setObjectName(QStringLiteral("frmPartenerExportDate"));
    setWindowTitle(QStringLiteral("frmPartenerExportDate"));
    auto* lay = new QVBoxLayout(this);
    m_button = new QPushButton(QStringLiteral("Export date Varnedo - Parteneri si IBAN"), this);
    m_button->setObjectName(QStringLiteral("cxButton1"));
    m_button->setAutoDefault(false);
    lay->addWidget(m_button);
    lay->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, [this] { fl::runAction(this, [this] { exportClick(); }); });
    resize(420, 120);
}

bool TfrmPartenerExportDate::formClose() {
    // the operator leaves: the export stops and leaves no file
    if (m_busy) m_cancel = true;
    return true;
}

void TfrmPartenerExportDate::exportClick() {
    if (m_busy) return;
    const QString proposed = proposedPartnerExportName();
    const QString filter = QStringLiteral("*.xlsx");
    const QString chosen = chooser() ? chooser()(this, proposed, filter)
                                     : fl::FileDialog::getSaveFileName(this, QString(), proposed, filter);
    if (chosen.isEmpty()) return;
    exportTo(chosen);
}

void TfrmPartenerExportDate::exportTo(const QString& chosenName) {
    if (m_busy) return;
    m_busy = true;
    m_cancel = false;
    m_button->setEnabled(false);
    struct End {
        TfrmPartenerExportDate* f;
        ~End() {
            f->m_busy = false;
            f->m_button->setEnabled(true);
        }
    } end{this};

    const ConnectionParams params = dmQuv->pgConn.params();
    const PartnerExportOptions options = exportOptions();
    QString written, failure;
    fl::runWhilePainting([&] {
        try {
            written = exportPartners(params, chosenName, m_cancel, options);
        } catch (const std::exception& e) {
            failure = exportFailureMessage(e);
        } catch (...) {
            failure = QStringLiteral(" Eroare la export in xlsx cu mesajul:  exportul s-a oprit neasteptat.");
        }
    });
    if (m_cancel) return;  // closed meanwhile: he knows, and no file was left
    if (!failure.isEmpty()) {
        fl::showMessage(this, failure);
        return;
    }
    fl::showMessage(this, QStringLiteral(" Export reusit in ") + written);
}

} // namespace fl::partners
