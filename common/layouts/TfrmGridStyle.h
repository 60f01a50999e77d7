#pragma once
// Saved grid layouts: named layouts per grid in table grid_style, passed through "temp.ini" in
// the Documents folder. Any operator reads them; only the one who created a layout changes or
// deletes it (the window refuses, and the UPDATE and DELETE statements themselves require it).
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/grid/GridLayout.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace fl {

class DataGrid;

// The temporary layout file and the storage options used with it.
inline QString v_grid_ini_file;
inline unsigned v_grid_storage_options = fl::StoreFilter | fl::StoreSummary;

class TfrmGridStyle : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmGridStyle(QWidget* parent = nullptr);
    // The single instance, created by the first caller and kept.
    static TfrmGridStyle& instance();

    // set by the caller before showing
    QString v_grid_name;
    QPointer<fl::DataGrid> v_grid;

    fl::Dataset ds_style;
    fl::Dataset dsStyleUser;   // an operator's latest layout of a grid (borrowed by other windows)

    fl::DataGrid* grid() const { return m_grid; }
    QLabel* cxLabel1 = nullptr;
    QGroupBox* cxRadioGroup1 = nullptr;
    QRadioButton* filterButton(int i) const { return m_filter[i]; }  // 0 active, 1 inactive, 2 toate
    QPushButton* btnSaveStyle = nullptr;
    QPushButton* btnRestaurareStyle = nullptr;

    void btnSaveStyleClick();
    void btnRestaurareStyleClick();
    void cxRadioGroup1Click(int item);

    // The Documents folder's "temp.ini".
    static QString defaultIniFile();
    // Restores a grid from layout bytes through v_grid_ini_file; a layout this program cannot read
    // throws fl::LayoutError and leaves the grid as it was.
    static void restoreGrid(fl::DataGrid& grid, const QByteArray& layoutFile, unsigned options);

    // The default layout of a window that opens: the operator's latest layout of `gridName`, read
    // through dsStyleUser from `column` (grid_style_bytea or grid_style_string). False when the
    // operator has none.
    static bool applyDefaultLayout(fl::DataGrid& grid, const QString& gridName,
                                   const QString& column = QStringLiteral("grid_style_bytea"));

protected:
    void formShow() override;
    bool formClose() override;

private:
    fl::DataGrid* m_grid = nullptr;
    QRadioButton* m_filter[3] = {};
};

inline TfrmGridStyle* frmGridStyle = nullptr;

} // namespace fl
