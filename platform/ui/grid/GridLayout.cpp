/*
 * Turns a grid model's layout into a plain value and back, and stores that value in an ini file.
 * capture reads the model's columns, sort, groups and, on request, its filter. applyTo rebuilds
 * the model from the value: it sets the column set, order and visibility, then the filter,
 * grouping and sort. writeIni and readIni go through QSettings using the groups Grid, Columns,
 * Sort, Group, Filter and FilterItems. readIni checks the format tag and version before anything
 * else and throws LayoutError on any entry it cannot place. The helpers in the anonymous namespace
 * map summary kinds, filter operators and value types to and from the short words stored in the
 * file.
 */
#include "GridLayout.h"

#include <QDate>
#include <QFile>
#include <QSettings>

namespace fl {

namespace {
// Both values are written under Grid, and readIni rejects any file whose values differ; once
// kVersion changes, older files fail as an unknown version.
const char* kFormat = "FundarelistaGrid";
const int kVersion = 1;

// Every kind gets a lower-case word, and None gets "none"; summaryFrom maps the same words back.
QString summaryName(SummaryKind k) {
    switch (k) {
    case SummaryKind::Sum: return QStringLiteral("sum");
    case SummaryKind::Min: return QStringLiteral("min");
    case SummaryKind::Max: return QStringLiteral("max");
    case SummaryKind::Count: return QStringLiteral("count");
    case SummaryKind::Average: return QStringLiteral("avg");
    case SummaryKind::None: break;
    }
    return QStringLiteral("none");
}

// Matching is exact, so "Sum" is unknown. On an unknown word it returns false and leaves out
// untouched, so readIni can report the word as a bad total.
bool summaryFrom(const QString& s, SummaryKind& out) {
    static const QHash<QString, SummaryKind> m = {{QStringLiteral("none"), SummaryKind::None},
                                                 {QStringLiteral("sum"), SummaryKind::Sum},
                                                 {QStringLiteral("min"), SummaryKind::Min},
                                                 {QStringLiteral("max"), SummaryKind::Max},
                                                 {QStringLiteral("count"), SummaryKind::Count},
                                                 {QStringLiteral("avg"), SummaryKind::Average}};
    if (!m.contains(s)) return false;
    out = m.value(s);
    return true;
}

// Indexed by the FilterOp's integer value, so this list must follow the enum's order: Equal is 0
// and gives "eq", IsNotNull is 9 and gives "notnull". writeIni looks words up with value(int) and
// readIni with indexOf.
const QStringList& opNames() {
    static const QStringList n = {"eq", "ne", "lt", "le", "gt", "ge", "like", "notlike", "null", "notnull"};
    return n;
}

// Filter values keep their type through the file: a bool stays a bool, a date a date.
QString typeOf(const QVariant& v) {
    // Int and LongLong both write "int" and read back as a qlonglong. A null value writes "null".
    // Any other type writes "text" and reads back as a QString.
    switch (v.typeId()) {
    case QMetaType::Bool: return QStringLiteral("bool");
    case QMetaType::QDate: return QStringLiteral("date");
    case QMetaType::QDateTime: return QStringLiteral("datetime");
    case QMetaType::Int: case QMetaType::LongLong: return QStringLiteral("int");
    default: return v.isNull() ? QStringLiteral("null") : QStringLiteral("text");
    }
}

// An unknown or missing type word reads the value as text. "bool" is true only for exactly "true",
// and "int" gives 0 for text that is not a number: ("int", "42") gives the qlonglong 42.
QVariant valueFrom(const QString& type, const QString& text) {
    if (type == QLatin1String("bool")) return text == QLatin1String("true");
    if (type == QLatin1String("date")) return QDate::fromString(text, Qt::ISODate);
    if (type == QLatin1String("datetime")) return QDateTime::fromString(text, Qt::ISODate);
    if (type == QLatin1String("int")) return text.toLongLong();
    if (type == QLatin1String("null")) return {};
    return text;
}

// Dates and times are written in ISO form so that valueFrom's Qt::ISODate parsing reads them back
// whatever the locale; other types use QVariant::toString.
QString valueText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    default: return v.toString();
    }
}
} // namespace

// Takes every column in model order, hidden ones included. The summary kind is always copied, and
// hasSummaries records whether it counts.
GridLayout GridLayout::capture(const GridModel& model, unsigned options) {
    GridLayout l;
    for (const GridColumn* c : model.columns())
        l.columns.push_back({c->field(), c->caption(), c->width, c->visible, c->summary});
    l.sort = model.sortColumns();
    l.groups = model.groupFields();
    if (options & StoreFilter) {
        l.hasFilter = true;
        l.filterActive = model.filter().isActive();
        l.filterCaseInsensitive = model.filter().caseInsensitive();
        for (const FilterItem& it : model.filter().items())
            if (const GridColumn* c = model.column(it.field); !c || !c->secret) l.filterItems << it;
    }
    l.hasSummaries = options & StoreSummary;
    return l;
}

void GridLayout::applyTo(GridModel& model, unsigned options) const {
    // columns: those of the layout in its order, the others removed
    QVector<GridColumn*> keep;
    // A column the model lacks is added under the layout's caption; column() matches field names
    // without regard to case.
    for (const Column& c : columns) {
        GridColumn* col = model.column(c.field);
        if (!col) col = model.addColumn(c.field, c.caption);
        col->setCaption(c.caption);
        col->width = c.width;
        // Totals change only when the layout carries them and the caller asks for them, so a
        // layout saved without totals leaves the model's totals as they are.
        if (hasSummaries && (options & StoreSummary)) col->summary = c.summary;
        keep.push_back(col);
    }
    // Loops over a copy because removeColumn changes the model's column list during the loop.
    for (GridColumn* c : QVector<GridColumn*>(model.columns()))
        if (!keep.contains(c)) model.removeColumn(c);
    for (int i = 0; i < keep.size(); ++i) {
        // moveColumn works on visible sections, so every kept column is shown first; a hidden one
        // would have no section and could not be placed.
        model.setColumnVisible(keep[i], true);
    }
    // order: move each into place among the visible columns, then hide
    for (int i = 0; i < keep.size(); ++i) {
        // After the removals the model holds exactly the kept columns, all visible, so placing
        // keep[i] at section i, from 0 upward, never disturbs the sections already placed. With
        // sections [B, A, C] and keep [A, B, C], A moves from 1 to 0, giving [A, B, C], and B and
        // C are already in place.
        const int from = model.sectionOf(keep[i]);
        if (from != i) model.moveColumn(from, i);
    }
    // Visibility comes from the layout only once the order is fixed.
    for (int i = 0; i < keep.size(); ++i) model.setColumnVisible(keep[i], columns[i].visible);
    if (hasFilter && (options & StoreFilter)) {
        // The clear, the adds and both settings report one change when the guard ends, so the
        // model rebuilds once and not once per item.
        GridFilter::Guard g(model.filter());
        model.filter().clear();
        // The filter assigns each added item its own id; the saved items carry none that matter.
        for (const FilterItem& it : filterItems) model.filter().add(it);
        model.filter().setCaseInsensitive(filterCaseInsensitive);
        model.filter().setActive(filterActive);
    }
    // Groups are set before the sort, and each call rebuilds; setGroupFields also drops any group
    // on a secret column.
    model.setGroupFields(groups);
    model.setSortColumns(sort);
}

void GridLayout::writeIni(const QString& path) const {
    // QSettings merges into an existing file, so without the removal, keys of an earlier layout
    // (such as entries beyond a now shorter array) would remain.
    QFile::remove(path);
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Grid"));
    s.setValue(QStringLiteral("Format"), QString::fromLatin1(kFormat));
    s.setValue(QStringLiteral("Version"), kVersion);
    s.endGroup();
    s.beginWriteArray(QStringLiteral("Columns"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Field"), columns[i].field);
        s.setValue(QStringLiteral("Caption"), columns[i].caption);
        s.setValue(QStringLiteral("Width"), columns[i].width);
        s.setValue(QStringLiteral("Visible"), columns[i].visible);
        // The Summary key is written only when totals are carried; readIni sets hasSummaries from
        // whether any column has the key.
        if (hasSummaries) s.setValue(QStringLiteral("Summary"), summaryName(columns[i].summary));
    }
    s.endArray();
    s.beginWriteArray(QStringLiteral("Sort"), int(sort.size()));
    for (int i = 0; i < sort.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Field"), sort[i].field);
        // Any order other than ascending is written as "desc".
        s.setValue(QStringLiteral("Order"), sort[i].order == Qt::AscendingOrder ? "asc" : "desc");
    }
    s.endArray();
    s.beginWriteArray(QStringLiteral("Group"), int(groups.size()));
    for (int i = 0; i < groups.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Field"), groups[i]);
    }
    s.endArray();
    if (hasFilter) {
        s.beginGroup(QStringLiteral("Filter"));
        s.setValue(QStringLiteral("Active"), filterActive);
        s.setValue(QStringLiteral("CaseInsensitive"), filterCaseInsensitive);
        s.endGroup();
        s.beginWriteArray(QStringLiteral("FilterItems"), int(filterItems.size()));
        for (int i = 0; i < filterItems.size(); ++i) {
            const FilterItem& it = filterItems[i];
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("Field"), it.field);
            s.setValue(QStringLiteral("Op"), opNames().value(int(it.op)));
            s.setValue(QStringLiteral("Type"), typeOf(it.value));
            s.setValue(QStringLiteral("Value"), valueText(it.value));
            s.setValue(QStringLiteral("Display"), it.displayText);
            s.setValue(QStringLiteral("Enabled"), it.enabled);
            // AsShown is written only when it is set; readIni defaults it to false.
            if (it.asShown) s.setValue(QStringLiteral("AsShown"), true);
        }
        s.endArray();
    }
    s.sync();
    // sync writes to disk, and a failure shows up only in status afterwards, which this check
    // turns into a LayoutError naming the path.
    if (s.status() != QSettings::NoError)
        throw LayoutError(QStringLiteral("Fisierul de stil %1 nu a putut fi scris.").arg(path));
}

GridLayout GridLayout::readIni(const QString& path) {
    if (!QFile::exists(path)) throw LayoutError(QStringLiteral("Fisierul de stil %1 nu exista.").arg(path));
    QSettings s(path, QSettings::IniFormat);
    const QString bad = QStringLiteral("Stilul salvat nu poate fi citit de acest program: %1.");
    // The checks run in order (file exists, file readable, format tag, version), so a foreign ini
    // file fails on its tag before any of its arrays are read.
    if (s.status() != QSettings::NoError) throw LayoutError(bad.arg(QStringLiteral("fisier ilizibil")));
    if (s.value(QStringLiteral("Grid/Format")).toString() != QLatin1String(kFormat))
        throw LayoutError(bad.arg(QStringLiteral("nu este un stil de grila")));
    if (s.value(QStringLiteral("Grid/Version")).toInt() != kVersion)
        throw LayoutError(bad.arg(QStringLiteral("versiune necunoscuta")));
    GridLayout l;
    const int nc = s.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < nc; ++i) {
        s.setArrayIndex(i);
        Column c;
        c.field = s.value(QStringLiteral("Field")).toString();
        if (c.field.isEmpty()) throw LayoutError(bad.arg(QStringLiteral("coloana fara camp")));
        // A missing caption falls back to the field name, a missing width to 0 and a missing
        // visibility to shown.
        c.caption = s.value(QStringLiteral("Caption"), c.field).toString();
        c.width = s.value(QStringLiteral("Width")).toInt();
        c.visible = s.value(QStringLiteral("Visible"), true).toBool();
        // One column carrying the key is enough to mark the whole layout as having totals; columns
        // without the key keep None.
        if (s.contains(QStringLiteral("Summary"))) {
            l.hasSummaries = true;
            if (!summaryFrom(s.value(QStringLiteral("Summary")).toString(), c.summary))
                throw LayoutError(bad.arg(QStringLiteral("total necunoscut")));
        }
        l.columns.push_back(c);
    }
    s.endArray();
    // A layout must have at least one column: applying one with none would remove every column of
    // the grid.
    if (l.columns.isEmpty()) throw LayoutError(bad.arg(QStringLiteral("nicio coloana")));
    const int ns = s.beginReadArray(QStringLiteral("Sort"));
    for (int i = 0; i < ns; ++i) {
        s.setArrayIndex(i);
        const QString o = s.value(QStringLiteral("Order")).toString();
        // Only the order word is checked here. A sort field the dataset lacks is skipped later,
        // when the model rebuilds.
        if (o != QLatin1String("asc") && o != QLatin1String("desc"))
            throw LayoutError(bad.arg(QStringLiteral("ordine de sortare necunoscuta")));
        l.sort.push_back({s.value(QStringLiteral("Field")).toString(),
                          o == QLatin1String("asc") ? Qt::AscendingOrder : Qt::DescendingOrder});
    }
    s.endArray();
    const int ng = s.beginReadArray(QStringLiteral("Group"));
    for (int i = 0; i < ng; ++i) {
        s.setArrayIndex(i);
        l.groups << s.value(QStringLiteral("Field")).toString();
    }
    s.endArray();
    // Only the presence of the Filter group marks the layout as carrying a filter, and the items
    // are read only then; a file without the group leaves the grid's filter alone when applied.
    if (s.childGroups().contains(QStringLiteral("Filter"))) {
        l.hasFilter = true;
        l.filterActive = s.value(QStringLiteral("Filter/Active")).toBool();
        l.filterCaseInsensitive = s.value(QStringLiteral("Filter/CaseInsensitive")).toBool();
        const int nf = s.beginReadArray(QStringLiteral("FilterItems"));
        for (int i = 0; i < nf; ++i) {
            s.setArrayIndex(i);
            FilterItem it;
            it.field = s.value(QStringLiteral("Field")).toString();
            // indexOf gives -1 for an unknown operator word, and that, like an empty field,
            // rejects the whole file.
            const int op = int(opNames().indexOf(s.value(QStringLiteral("Op")).toString()));
            if (op < 0 || it.field.isEmpty()) throw LayoutError(bad.arg(QStringLiteral("conditie de filtru necunoscuta")));
            it.op = FilterOp(op);
            // The value regains its type from the Type key, as the helpers above map it.
            it.value = valueFrom(s.value(QStringLiteral("Type")).toString(), s.value(QStringLiteral("Value")).toString());
            it.displayText = s.value(QStringLiteral("Display")).toString();
            it.enabled = s.value(QStringLiteral("Enabled"), true).toBool();
            it.asShown = s.value(QStringLiteral("AsShown"), false).toBool();
            l.filterItems.push_back(it);
        }
        s.endArray();
    }
    return l;
}

} // namespace fl
