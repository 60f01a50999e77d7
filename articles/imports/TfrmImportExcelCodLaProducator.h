#pragma once
// "Actualizare cod la producator": a sheet whose header names its columns, loaded into the
// session's work table a_upd_codp, then written into the articles' producer codes.
#include "ExcelImports.h"
#include "common/imports/ExcelSheetForm.h"

namespace fl::articles {

class TfrmImportExcelCodLaProducator : public ExcelSheetForm {
    Q_OBJECT
public:
    explicit TfrmImportExcelCodLaProducator(QWidget* parent = nullptr);

protected:
    void load(const QString& path, const RowShown& shown) override;
    void apply() override;
    QString noFileMessage() const override { return QStringLiteral("Nu s-a ales nici un fisier..."); }
    bool mayApply(QString& refusal) const override;
};

}  // namespace fl::articles
