#pragma once
#include "GridExporters.h"
#include "platform/ui/forms/Form.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace fl {

class DataGrid;

// The grid export dialog: the caller sets ExpGrid and shows it modally; on OK sFileName names the
// file written. The export runs in a worker thread over a snapshot of the grid while the busy bar
// moves on Panel1 and the window keeps answering.
class Tfrm_Export_Grid : public fl::Form {
    Q_OBJECT
public:
    explicit Tfrm_Export_Grid(QWidget* parent = nullptr);
    // The single instance, created by the first caller and kept.
    static Tfrm_Export_Grid& instance();

    QPointer<fl::DataGrid> ExpGrid;
    QString sFileName;

    // "E&xporta" (cxButton1).
    void cxButton1Click();
    bool isExporting() const { return m_busy; }

    QGroupBox* cxRadioGroup3 = nullptr;
    QRadioButton* formatButton(fl::ExportFormat f) const { return m_formats[int(f)]; }
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* cxButton1 = nullptr;
    QFrame* Panel1 = nullptr;

    // The save dialog; tests put a chooser in its place (empty: cancelled).
    static void setFileChooser(std::function<QString(QWidget*, const QString& defaultName, const QString& filter)> c);

protected:
    bool formClose() override;

private:
    fl::ExportFormat format() const;
    QRadioButton* m_formats[5] = {};
    bool m_busy = false;
};

inline Tfrm_Export_Grid* frm_Export_Grid = nullptr;

} // namespace fl
