#pragma once
#include "platform/data/db/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <unordered_map>
#include <vector>

namespace fl {

class Dataset;
class DisplayFormat;

enum class FilterOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, IsNull, IsNotNull };
QString filterOpText(FilterOp op);

// One condition of the grid filter, as the operator sees it in the filter panel.
struct FilterItem {
    int id = 0;            // given by the filter; stable while the item lives
    QString field;         // dataset field name
    FilterOp op = FilterOp::Equal;
    QVariant value;
    QString displayText;   // what the panel shows for the value
    bool enabled = true;
    // Compares the value with the cell as the grid shows it (a header filter's pick) rather than
    // with the stored value. LIKE always compares what the grid shows.
    bool asShown = false;
};

// The grid filter: items joined under an AND root. Plain data with a change signal, so that the
// filter box, the filter row, the panel and saved layouts all edit the same thing.
class GridFilter : public QObject {
    Q_OBJECT
public:
    explicit GridFilter(QObject* parent = nullptr) : QObject(parent) {}

    bool isActive() const { return m_active; }
    void setActive(bool on);
    // ci: text compares without regard to case (Romanian letters included).
    bool caseInsensitive() const { return m_ci; }
    void setCaseInsensitive(bool on);

    int add(FilterItem item);                 // returns the new item's id
    bool remove(int id);
    void setEnabled(int id, bool on);
    void clear();
    const QVector<FilterItem>& items() const { return m_items; }
    const FilterItem* item(int id) const;
    bool hasEffect() const;                   // active with at least one enabled item

    // Changes between begin and end signal once, at the end (also after an exception, with Guard).
    void beginUpdate() { ++m_updating; }
    void endUpdate();
    struct Guard {
        explicit Guard(GridFilter& f) : f(f) { f.beginUpdate(); }
        ~Guard() { f.endUpdate(); }
        GridFilter& f;
    };

    // "Inactiv = False AND Judet LIKE 'cl%'"; captionOf maps a field name to its column caption.
    QString text(const std::function<QString(const QString&)>& captionOf = {}) const;

signals:
    void changed();

private:
    void touch();
    QVector<FilterItem> m_items;
    int m_nextId = 1;
    bool m_active = false;
    bool m_ci = false;
    int m_updating = 0;
    bool m_dirty = false;
};

// SQL LIKE matching: "%" any run, "_" any one character, no escape character.
bool likeMatch(QStringView text, QStringView pattern);

// The display format of a field's column, or null (the grid's columns answer it).
using DisplayFormatOf = std::function<const DisplayFormat*(const QString& field)>;

// The filter compiled against a dataset's fields, for testing many rows quickly. What the grid
// shows of a date or a number is worked out once per distinct value, not once per row.
class FilterMatcher {
public:
    // skipItem: an item left out (the header filter lists its column's values without its own pick)
    FilterMatcher(const GridFilter& filter, const Dataset& ds, const DisplayFormatOf& formatOf = {}, int skipItem = 0);
    bool isTrivial() const { return m_conds.isEmpty(); }
    bool matches(int row) const;

private:
    enum class Kind { Text, Number, Boolean, DateTime };
    struct Cond {
        int pos = -1;
        FilterOp op = FilterOp::Equal;
        Kind kind = Kind::Text;     // of the field
        bool shown = false;         // compares the shown text (LIKE, or a header filter's pick)
        QString text;               // folded when ci
        std::optional<Decimal> number;   // the value read as the field's type
        QDateTime moment;
        bool flag = false;
        bool prefixOnly = false;    // "abc%" without other wildcards
        bool matchesEmpty = false;
        const DisplayFormat* format = nullptr;
        // results per distinct stored value of a non-text field
        mutable std::unordered_map<qint64, bool> byNumber;
        mutable QHash<QString, bool> byText;
    };
    bool test(const Cond& c, const QVariant& v) const;
    bool testNull(const Cond& c) const;
    bool testShown(const Cond& c, const QString& shown) const;
    // a text already lower-cased (when ci) and in comma forms
    bool testFolded(const Cond& c, QStringView s) const;
    bool testHeldText(const Cond& c, QByteArrayView utf8) const;
    bool testShownCached(const Cond& c, const QVariant& v) const;
    bool compareStored(const Cond& c, const QVariant& v) const;
    const Dataset& m_ds;
    QVector<Cond> m_conds;
    bool m_ci = false;
    mutable std::vector<char16_t> m_folded;   // an ASCII text folded, reused from row to row
};

} // namespace fl
