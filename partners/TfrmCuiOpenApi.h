#pragma once
#include "CompanyData.h"
#include "CompanyReviewDialog.h"

#include <QDate>

namespace fl::partners {

// The open company-data lookup and its review dialog.
class TfrmCuiOpenApi : public CompanyReviewDialog {
    Q_OBJECT
public:
    explicit TfrmCuiOpenApi(QWidget* parent = nullptr);

    // Reads the company's document for pCui. raspunsMsgErr is empty on success, else the text for
    // the operator. The texts are emptied on entry, the date is set null and the VAT status false;
    // raspunsTvaCitit tells whether the document held a readable VAT status at all.
    void CuiOpenAPI(const QString& pCui, QString& raspunsMsgErr, QString& raspunsCui, QString& raspunsAdresa,
                    QString& raspunsLocalitate, QString& raspunsNume, QString& raspunsTelefon,
                    QString& raspunsNrInmatriculare, QString& raspunsJ, QString& raspunsNr, QDate& raspunsData,
                    QString& raspunsNrAutorizatie, QString& raspunsJudet, bool& raspunsPlatitoareTVA,
                    QString& raspunsCodPostal, bool& raspunsTvaCitit);

    // The service's address and limits, from the settings.
    static CompanyData::Settings settings();

protected:
    void formShow() override;

private:
    bool m_vatTick = true;   // the operator's tick, kept while a lookup without VAT status hides it
};

} // namespace fl::partners
