#include "TfrmCuiOpenApi.h"

#include "TfrmPartDet.h"
#include "session/Settings.h"
#include "session/TdmQuv.h"
#include "platform/ui/forms/ClearableDateEdit.h"
#include "platform/ui/forms/FormRegistry.h"

#include <QCheckBox>
#include <QLineEdit>

namespace fl::partners {

TfrmCuiOpenApi::TfrmCuiOpenApi(QWidget* parent) : CompanyReviewDialog(QStringLiteral("frmCuiOpenApi"), true, parent) {
    connect(check(QStringLiteral("cxCheckBox9PlatitoareTVA")), &QCheckBox::toggled, this, [this](bool on) {
        if (check(QStringLiteral("cxCheckBox9PlatitoareTVA"))->isEnabled()) m_vatTick = on;
    });
}

CompanyData::Settings TfrmCuiOpenApi::settings() {
    CompanyData::Settings s;
    s.baseUrl = Settings::text(QStringLiteral("companyData/baseUrl"), QStringLiteral("http://api.openapi.ro"));
    s.timeoutMs = Settings::value(QStringLiteral("companyData/timeoutSeconds"), 30).toInt() * 1000;
    s.intervalMs = Settings::value(QStringLiteral("companyData/intervalMs"), 1000).toInt();
    return s;
}

void TfrmCuiOpenApi::CuiOpenAPI(const QString& pCui, QString& raspunsMsgErr, QString& raspunsCui, QString& raspunsAdresa,
                                QString& raspunsLocalitate, QString& raspunsNume, QString& raspunsTelefon,
                                QString& raspunsNrInmatriculare, QString& raspunsJ, QString& raspunsNr, QDate& raspunsData,
                                QString& raspunsNrAutorizatie, QString& raspunsJudet, bool& raspunsPlatitoareTVA,
                                QString& raspunsCodPostal, bool& raspunsTvaCitit) {
    for (QString* s : {&raspunsMsgErr, &raspunsCui, &raspunsAdresa, &raspunsLocalitate, &raspunsNume, &raspunsTelefon,
                       &raspunsNrInmatriculare, &raspunsJ, &raspunsNr, &raspunsNrAutorizatie, &raspunsJudet, &raspunsCodPostal})
        s->clear();
    // nothing of an earlier lookup may pass for this one's
    raspunsData = QDate();
    raspunsPlatitoareTVA = false;
    raspunsTvaCitit = false;

    const CompanyData::Answer a = CompanyData::fetch(settings(), pCui);
    if (a.kind == CompanyData::Answer::NotFound) {
        raspunsMsgErr = CompanyData::notFoundText(pCui);
        return;
    }
    if (a.kind == CompanyData::Answer::Failed) {
        raspunsMsgErr = CompanyData::downText();
        return;
    }
    const CompanyData::Document& d = a.document;
    const auto take = [](const std::optional<QString>& v, QString& out) {
        if (v) out = *v;
    };
    take(d.cif, raspunsCui);
    take(d.address, raspunsAdresa);
    take(d.city, raspunsLocalitate);
    take(d.name, raspunsNume);
    take(d.phone, raspunsTelefon);
    if (d.registrationId) {
        raspunsNrInmatriculare = *d.registrationId;
        const RegComParts p = splitRegCom(dmQuv->pgConn, raspunsNrInmatriculare);
        raspunsJ = p.jud;
        raspunsNr = p.nr;
        raspunsData = p.data;
    }
    take(d.authorizationNumber, raspunsNrAutorizatie);
    take(d.state, raspunsJudet);
    if (const std::optional<bool> vat = d.vat()) {
        raspunsPlatitoareTVA = *vat;
        raspunsTvaCitit = true;
    }
    take(d.zip, raspunsCodPostal);
}

void TfrmCuiOpenApi::formShow() {
    clearValues();
    if (frm != QLatin1String("frmPartDet")) return;
    auto* det = qobject_cast<TfrmPartDet*>(fl::FormRegistry::existing(QStringLiteral("frmPartDet")));
    if (!det) return;
    const TfrmPartDet::OpenApiAnswer& a = det->openApiAnswer();
    const QList<QPair<const char*, QString>> values = {
        {"cxTextEdit1Cui", a.cui}, {"cxTextEdit2Adresa", a.adresa}, {"cxTextEdit3Localitate", a.localitate},
        {"cxTextEdit4Nume", a.nume}, {"cxTextEdit5Telefon", a.telefon}, {"cxTextEdit6NrInmatriculare", a.nrInmatriculare},
        {"cxTextEdit6_1J", a.j}, {"cxTextEdit6_2Nr", a.nr}, {"cxTextEdit7NrAutorizatie", a.nrAutorizatie},
        {"cxTextEdit8Judet", a.judet}, {"cxTextEdit10CodPostal", a.codPostal}};
    for (const auto& [box, v] : values) edit(QString::fromLatin1(box))->setText(v);
    if (!a.j.isEmpty() && a.data.isValid()) dateEdit()->setDate(a.data);
    vatStatus()->setChecked(a.platitoareTva);
    // a document without VAT status offers none to copy
    QCheckBox* vatTick = check(QStringLiteral("cxCheckBox9PlatitoareTVA"));
    vatTick->setEnabled(a.tvaCitit);
    vatTick->setChecked(a.tvaCitit && m_vatTick);
    // the name renames a stored partner: offered ticked only for a new one
    check(QStringLiteral("cxCheckBox4Nume"))->setChecked(det->isNewRow());
}

} // namespace fl::partners
