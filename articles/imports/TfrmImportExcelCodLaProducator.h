#pragma once
// "Actualizare cod la producator": a sheet whose header names its columns, loaded into the
// session's work table a_upd_codp, then written into the articles' producer codes.
#include "ExcelSheetForm.h"

namespace fl::articles {

class TfrmImportExcelCodLaProducator : public ExcelSheetForm {
    Q_OBJECT
public:
    explicit TfrmImportExcelCodLaProducator(QWidget* parent = nullptr);
    // "Importa Fisier Excel" with the file already chosen.
    void importFile(const QString& path);
    bool imported() const { return m_imported; }

private:
    void importExcel();
    void updateCodes();

    bool m_imported = false;
};

}  // namespace fl::articles
