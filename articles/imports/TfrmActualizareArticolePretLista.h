#pragma once
// "Actualizare articole, pret lista": a sheet of articles and list prices loaded into the
// session's work table, then applied by the server.
#include "ExcelImports.h"
#include "common/imports/ExcelSheetForm.h"

namespace fl::articles {

class TfrmActualizareArticolePretLista : public ExcelSheetForm {
    Q_OBJECT
public:
    explicit TfrmActualizareArticolePretLista(QWidget* parent = nullptr);

protected:
    void load(const QString& path, const RowShown& shown) override;
    void apply() override;
    QString noFileMessage() const override { return QStringLiteral("Nu s-a ales niciun fisier..."); }
    bool mayApply(QString& refusal) const override;
};

}  // namespace fl::articles
