#pragma once
#include "GridFilter.h"
#include "GridModel.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace fl {

// What a saved layout may carry besides columns, sorting and grouping.
enum GridStorageOption : unsigned { StoreFilter = 1, StoreSummary = 2 };

// A grid's layout as a plain value: columns (order, caption, width, visibility), sorting,
// grouping, and optionally the filter and the footer totals. Written to and read from an ini file,
// the form in which saved layouts travel.
struct GridLayout {
    struct Column {
        QString field;
        QString caption;
        int width = 0;
        bool visible = true;
        SummaryKind summary = SummaryKind::None;
    };
    QVector<Column> columns;
    QVector<SortColumn> sort;
    QStringList groups;
    bool hasFilter = false;
    bool filterActive = false;
    bool filterCaseInsensitive = false;
    QVector<FilterItem> filterItems;
    bool hasSummaries = false;

    static GridLayout capture(const GridModel& model, unsigned options);
    // Applies the layout: columns named in it are created, columns missing from it are removed.
    void applyTo(GridModel& model, unsigned options) const;

    // ini text; readIni throws LayoutError when the text is not a layout this program wrote
    void writeIni(const QString& path) const;
    static GridLayout readIni(const QString& path);
};

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace fl
