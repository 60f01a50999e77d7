#pragma once
// What the Excel import windows share: the choice of a workbook, and the sheet shown read-only
// while it loads, the selection moving on every 1,000 rows.
#include "platform/ui/forms/Form.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <functional>

class QHBoxLayout;
class QTableView;

namespace fl {

// Each row as it is loaded, header first (the window shows them).
using RowShown = std::function<void(const QStringList& cells)>;

// The rows of a sheet as loaded; the first row is the header.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void clear();
    void append(const QStringList& cells);  // held until flush()
    void flush();                           // shows the rows appended so far
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QStringList row(int r) const { return m_rows.value(r); }

private:
    QVector<QStringList> m_rows;
    int m_shown = 0;
    int m_columns = 0;
};

// The workbook the operator picks: a file name, or empty when he cancels. Tests replace it.
using ExcelFileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
void setExcelFileChooser(ExcelFileChooser chooser);
QString chooseExcelFile(QWidget* parent, const QString& filter);

// A window with "Importa Fisier Excel", one button that applies the import, and the sheet shown.
class ExcelSheetForm : public fl::Form {
    Q_OBJECT
public:
    ExcelSheetForm(const QString& applyCaption, const QString& applyName, QWidget* parent = nullptr);
    QTableView* sheetView() const { return m_view; }
    SheetModel* sheet() const { return m_model; }
    // "Importa Fisier Excel" with the file already chosen.
    void importFile(const QString& path);
    // This window's own import succeeded, and no import was begun since.
    bool imported() const { return m_imported; }

protected:
    // Loads the file into the work table, handing each row to `shown`.
    virtual void load(const QString& path, const RowShown& shown) = 0;
    // The apply button, once the right and this window's import are there.
    virtual void apply() = 0;
    virtual QString noFileMessage() const = 0;
    // The chooser's filter; empty: every file.
    virtual QString fileFilter() const { return {}; }
    // Shown once the file is loaded.
    virtual QString importedMessage() const { return QStringLiteral("Fisierul Excel a fost importat!"); }
    // The right the apply button needs, and what a refusal says.
    virtual bool mayApply(QString& refusal) const = 0;
    QHBoxLayout* topRow() const { return m_top; }

private:
    void importExcel();
    void applyIfAllowed();
    // Shows each loaded row; every 1,000th moves the selection there and lets the window paint.
    void showRow(const QStringList& cells);
    void startSheet();
    void endSheet();

    QHBoxLayout* m_top;
    QTableView* m_view;
    SheetModel* m_model;
    int m_count = 0;
    bool m_imported = false;
};

}  // namespace fl
