#pragma once
// "Export date Varnedo - Parteneri si IBAN": every active partner with its bank accounts into an
// xlsx file. The export runs in a thread of its own on a connection of its own; meanwhile the
// window paints and takes no input, and closing it cancels the export (no file is left).
#include "PartnerExport.h"
#include "platform/ui/forms/Form.h"

#include <atomic>
#include <functional>

class QPushButton;

namespace fl::partners {

class TfrmPartenerExportDate : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmPartenerExportDate(QWidget* parent = nullptr);

    QPushButton* exportButton() const { return m_button; }
    bool isExporting() const { return m_busy; }
    // The button's work once a name is chosen (tests start here).
    void exportTo(const QString& chosenName);

    // The save dialog; tests put a chooser in its place (empty: cancelled).
    using FileChooser = std::function<QString(QWidget*, const QString& proposedName, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);
    // Options of the next exports (tests: small blocks, a hook after each).
    static void setExportOptions(PartnerExportOptions options);

protected:
    bool formClose() override;

private:
    void exportClick();

    QPushButton* m_button;
    bool m_busy = false;
    std::atomic<bool> m_cancel{false};
};

} // namespace fl::partners
