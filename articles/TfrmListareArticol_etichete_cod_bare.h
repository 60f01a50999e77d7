#pragma once
// Articles with a bar code, ticked to print as shelf labels ("Eticheta") or bar-code labels
// ("EKaluni") through the label layouts, into a PDF the desktop opens.
#include "labels/ArticleLabelPrinting.h"
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QPushButton;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmListareArticol_etichete_cod_bare : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmListareArticol_etichete_cod_bare(QWidget* parent = nullptr);

    fl::Dataset dsArtCodBare;
    fl::DataGrid* grid() const { return m_grid; }
    QPushButton* button(const QString& caption) const;

    // Prints the ticked articles' label rows with the report; the print handed to the desktop.
    LocalLabelPrint listeaza(const QString& report);
    // Where the PDFs are opened (tests look instead of opening).
    void setShell(LabelShell shell) { m_shell = std::move(shell); }

protected:
    void formShow() override;
    bool formClose() override;

private:
    void run(const QString& report);

    fl::DataGrid* m_grid = nullptr;
    LabelShell m_shell;
};

} // namespace fl::articles
