#pragma once
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QTabWidget;

namespace fl {
class DataGrid;
}

namespace fl::nom {

// Which counters the numbering window shows for a document type's rule; Keep: the grids stay as
// the previous type left them (an empty or unknown rule). The comparison is exact.
enum class CounterGrid { None, Warehouse, Operator, Keep };
CounterGrid counterGridFor(const QString& rule);

// The numbering set-up: the document types drawn up in the suite, each with its rule, series and
// counter, and under them the counters per warehouse or per operator of the current type.
class TfrmCalc_Nr_Doc : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmCalc_Nr_Doc(QWidget* parent = nullptr);

    fl::Dataset& dsTip_doc() { return m_master; }
    fl::Dataset& dsCalc_nr_doc_mag() { return m_mag; }
    fl::Dataset& dsCalc_nr_doc_emitent() { return m_emitent; }
    fl::DataGrid* cxGrid1() const { return m_grid1; }
    fl::DataGrid* cxGrid2() const { return m_grid2; }
    fl::DataGrid* cxGrid3() const { return m_grid3; }
    QTabWidget* tabs() const { return m_tabs; }
    // Runs a column's lookup on the current row of the grid that shows it, as its button does.
    void runLookup(fl::DataGrid* grid, const QString& field);

protected:
    void formCreate() override;
    void formShow() override;

private:
    void follow();
    void followDetail(fl::Dataset& ds, bool openIt);

    fl::Dataset m_master;
    fl::Dataset m_mag;
    fl::Dataset m_emitent;
    fl::DataGrid* m_grid1 = nullptr;
    fl::DataGrid* m_grid2 = nullptr;
    fl::DataGrid* m_grid3 = nullptr;
    QTabWidget* m_tabs = nullptr;
};

void registerNumberingWindow();

} // namespace fl::nom
