#pragma once
// "Actualizare articole, pret lista": a sheet of articles and list prices loaded into the
// session's work table, then applied by the server.
#include "ExcelSheetForm.h"

class QPushButton;
class QLabel;

namespace fl::articles {

class TfrmActualizareArticolePretLista : public ExcelSheetForm {
    Q_OBJECT
public:
    explicit TfrmActualizareArticolePretLista(QWidget* parent = nullptr);
    // "Importa Fisier Excel" with the file already chosen.
    void importFile(const QString& path);
    bool imported() const { return m_imported; }

private:
    void importExcel();
    void updateArticles();

    bool m_imported = false;
};

}  // namespace fl::articles
