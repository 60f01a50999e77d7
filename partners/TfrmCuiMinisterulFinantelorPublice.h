#pragma once
#include "CompanyReviewDialog.h"

namespace fl::partners {

// The review dialog of the Ministry of Finance lookup: it shows what the caller's lookup found
// ("OK" stays off until the values are in) and runs no lookup itself.
class TfrmCuiMinisterulFinantelorPublice : public CompanyReviewDialog {
    Q_OBJECT
public:
    explicit TfrmCuiMinisterulFinantelorPublice(QWidget* parent = nullptr);

protected:
    void formShow() override;
};

} // namespace fl::partners
