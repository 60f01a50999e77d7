#include "TfrmProcedures.h"

#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/data/files/TempFolder.h"
#include "platform/data/files/TextFileImport.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/QtTexts.h"

#include <QComboBox>
#include <QDir>

namespace fl {

TfrmProcedures::TfrmProcedures(TdmQuv& dm, QWidget* parent)
    : fl::Form(parent),
      dsRaportTipizate(&dm.pgConn, QStringLiteral("dsRaportTipizate")),
      dsRaportTipizateLike(&dm.pgConn, QStringLiteral("dsRaportTipizateLike")),
      m_dm(dm),
      m_tina(dm.pgConn),
      m_stima(dm.pgConn) {
    setObjectName(QStringLiteral("frmProcedures"));
    setWindowTitle(QStringLiteral("frmProcedures"));
    setTranslationMode(TranslationMode::None);
    resize(848, 633);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    dsRaportTipizate.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                             QStringLiteral("where tipizat = :pTipizat "),
                             QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                             QStringLiteral("  and not discontinued "), QStringLiteral("  and da_nu_r_java_service"),
                             QStringLiteral("order by den_raport"), QStringLiteral(";")});
    dsRaportTipizateLike.setSql({QStringLiteral("select * "), QStringLiteral("from raport_tipizate "),
                                 QStringLiteral("where tipizat ilike :pTipizat "),
                                 QStringLiteral("  and da_nu_valuta = :pDaNuValuta"),
                                 QStringLiteral("  and not discontinued "),
                                 QStringLiteral("  and da_nu_r_java_service"), QStringLiteral("order by den_raport"),
                                 QStringLiteral(";")});
    dsRaportTipizate.setReadOnly(true);
    dsRaportTipizateLike.setReadOnly(true);
}

TfrmProcedures& TfrmProcedures::instance() {
    if (!frmProcedures) {
        frmProcedures = new TfrmProcedures(*dmQuv);
        frmProcedures->ensureCreated();
    }
    return *frmProcedures;
}

void TfrmProcedures::VerificareDs(const fl::Dataset& dsD) {
    if (!dsD.hasPendingRow()) return;
    fl::showMessage(nullptr, QStringLiteral("Tastati Commit sau RollBack.."));
    throw fl::Abort{};
}

QString TfrmProcedures::fncGetTempDirectory() const { return fl::tempDirectory(); }

void TfrmProcedures::umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                                           bool pDaNuValuta) {
    fl::Dataset& ds = pDaNuTipizatStrict ? dsRaportTipizate : dsRaportTipizateLike;
    ds.close();
    ds.setParam(QStringLiteral("pTipizat"), pDaNuTipizatStrict ? pTipizat : pTipizat + QStringLiteral("_%"));
    ds.setParam(QStringLiteral("pDaNuValuta"), pDaNuValuta);
    ds.open();
    pComboBox->clear();
    const int col = ds.fieldIndex(QStringLiteral("r_java_service"));
    for (int r = 0; r < ds.rowCount(); ++r) pComboBox->addItem(ds.valueAt(r, col).toString());
    if (!ds.isEmpty()) pComboBox->setCurrentIndex(0);
    ds.close();
}

namespace {
QString fallbackCodePage() {
    return Settings::text(QStringLiteral("files/text_encoding"), QStringLiteral("Windows-1250"));
}
} // namespace

QStringList TfrmProcedures::splitLines(const QByteArray& bytes) { return fl::decodeTextLines(bytes, fallbackCodePage()); }

QStringList TfrmProcedures::readTextLines(const QString& fileName) {
    return fl::readTextFileLines(fileName, fallbackCodePage());
}

bool TfrmProcedures::fncPreluareFisierTabDelimited(QString pNumeFisier, bool pDaNuDialog,
                                                   const QString& pNumeTabelaTmp) {
    if (pDaNuDialog) {
        const QString chosen = fl::FileDialog::getOpenFileName(this);
        if (chosen.isEmpty()) return false;
        pNumeFisier = chosen;
    }
    const int inserted =
        fl::importTextFileToWorkTable(m_dm.pgConn, pNumeFisier, pNumeTabelaTmp, fallbackCodePage());
    if (inserted == 0) {
        fl::showMessage(this, QStringLiteral("Fisierul nu contine date sau este intr-un format eronat."));
        return false;
    }
    return true;
}

bool TfrmProcedures::StimaGetR38R39(const QString& pNumeTabelaTemp, const QDate& pDataEnd) {
    m_stima.serviceAddress();  // a missing settings row is the caller's error
    return fl::runAction(this, [&] { m_stima.StimaGetR38R39(pNumeTabelaTemp, pDataEnd); });
}

} // namespace fl
