#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace fl {

class Dataset;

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

// The filter compiled against a dataset's fields, for testing many rows quickly.
class FilterMatcher {
public:
    FilterMatcher(const GridFilter& filter, const Dataset& ds);
    bool isTrivial() const { return m_conds.isEmpty(); }
    bool matches(int row) const;

private:
    struct Cond {
        int pos = -1;
        FilterOp op = FilterOp::Equal;
        int kind = 0;           // 0 text, 1 number, 2 boolean, 3 date/time
        QString text;           // folded when ci
        QVariant value;
        bool prefixOnly = false; // "abc%" without other wildcards
        bool matchesEmpty = false;
    };
    bool test(const Cond& c, const QVariant& v) const;
    const Dataset& m_ds;
    QVector<Cond> m_conds;
    bool m_ci = false;
};

} // namespace fl
