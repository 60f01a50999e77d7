#include "GridFilter.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/Decimal.h"

#include <QDate>
#include <QDateTime>

namespace fl {

QString filterOpText(FilterOp op) {
    switch (op) {
    case FilterOp::Equal: return QStringLiteral("=");
    case FilterOp::NotEqual: return QStringLiteral("<>");
    case FilterOp::Less: return QStringLiteral("<");
    case FilterOp::LessEqual: return QStringLiteral("<=");
    case FilterOp::Greater: return QStringLiteral(">");
    case FilterOp::GreaterEqual: return QStringLiteral(">=");
    case FilterOp::Like: return QStringLiteral("LIKE");
    case FilterOp::NotLike: return QStringLiteral("NOT LIKE");
    case FilterOp::IsNull: return QStringLiteral("IS NULL");
    case FilterOp::IsNotNull: return QStringLiteral("IS NOT NULL");
    }
    return {};
}

void GridFilter::touch() {
    if (m_updating > 0) {
        m_dirty = true;
        return;
    }
    emit changed();
}

void GridFilter::endUpdate() {
    if (m_updating > 0) --m_updating;
    if (m_updating == 0 && m_dirty) {
        m_dirty = false;
        emit changed();
    }
}

void GridFilter::setActive(bool on) {
    if (m_active == on) return;
    m_active = on;
    touch();
}

void GridFilter::setCaseInsensitive(bool on) {
    if (m_ci == on) return;
    m_ci = on;
    touch();
}

int GridFilter::add(FilterItem item) {
    item.id = m_nextId++;
    if (item.displayText.isEmpty() && item.op != FilterOp::IsNull && item.op != FilterOp::IsNotNull)
        item.displayText = item.value.toString();
    m_items.push_back(item);
    touch();
    return item.id;
}

bool GridFilter::remove(int id) {
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id) {
            m_items.removeAt(i);
            touch();
            return true;
        }
    }
    return false;
}

void GridFilter::setEnabled(int id, bool on) {
    for (FilterItem& it : m_items) {
        if (it.id == id && it.enabled != on) {
            it.enabled = on;
            touch();
        }
    }
}

void GridFilter::clear() {
    if (m_items.isEmpty()) return;
    m_items.clear();
    touch();
}

const FilterItem* GridFilter::item(int id) const {
    for (const FilterItem& it : m_items)
        if (it.id == id) return &it;
    return nullptr;
}

bool GridFilter::hasEffect() const {
    if (!m_active) return false;
    for (const FilterItem& it : m_items)
        if (it.enabled) return true;
    return false;
}

QString GridFilter::text(const std::function<QString(const QString&)>& captionOf) const {
    QStringList parts;
    for (const FilterItem& it : m_items) {
        if (!it.enabled) continue;
        const QString col = captionOf ? captionOf(it.field) : it.field;
        QString part = col + QLatin1Char(' ') + filterOpText(it.op);
        if (it.op == FilterOp::Like || it.op == FilterOp::NotLike)
            part += QStringLiteral(" '") + it.displayText + QLatin1Char('\'');
        else if (it.op != FilterOp::IsNull && it.op != FilterOp::IsNotNull)
            part += QLatin1Char(' ') + it.displayText;
        parts << part;
    }
    return parts.join(QStringLiteral(" AND "));
}

bool likeMatch(QStringView text, QStringView pattern) {
    // Iterative matcher with one backtrack point for the last "%": linear in practice.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('%')) ++p;
    return p == pattern.size();
}

namespace {
int kindOf(const FieldInfo& f) {
    if (f.isBoolean()) return 2;
    if (f.isNumeric()) return 1;
    if (f.isDate() || f.isDateTime()) return 3;
    switch (f.type.id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::Double:
        return 1;
    case QMetaType::QDate: case QMetaType::QDateTime:
        return 3;
    default:
        return 0;
    }
}

bool boolOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1") ||
               s == QLatin1String("da");
    }
    return v.toBool();
}

std::optional<Decimal> numberOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return Decimal::parse(v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    return Decimal::fromVariant(v);
}

QDateTime dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char* fmt : {"dd.MM.yyyy", "yyyy-MM-dd", "dd.MM.yyyy hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

int compareSign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
} // namespace

FilterMatcher::FilterMatcher(const GridFilter& filter, const Dataset& ds) : m_ds(ds), m_ci(filter.caseInsensitive()) {
    if (!filter.isActive()) return;
    for (const FilterItem& it : filter.items()) {
        if (!it.enabled) continue;
        const int pos = ds.fieldIndex(it.field);
        if (pos < 0) continue;  // a field this dataset lacks filters nothing
        Cond c;
        c.pos = pos;
        c.op = it.op;
        c.kind = (it.op == FilterOp::Like || it.op == FilterOp::NotLike) ? 0 : kindOf(ds.field(pos));
        c.value = it.value;
        c.text = it.value.toString();
        if (m_ci) c.text = c.text.toLower();
        if (c.op == FilterOp::Like || c.op == FilterOp::NotLike) {
            const qsizetype pct = c.text.indexOf(QLatin1Char('%'));
            const bool onlyTrailing = pct == c.text.size() - 1 && !c.text.contains(QLatin1Char('_'));
            c.prefixOnly = onlyTrailing;
            if (c.prefixOnly) c.text.chop(1);
            c.matchesEmpty = likeMatch(QStringView(), it.value.toString());
        }
        m_conds.push_back(c);
    }
}

bool FilterMatcher::test(const Cond& c, const QVariant& v) const {
    const bool isNull = !v.isValid() || v.isNull();
    if (c.op == FilterOp::IsNull) return isNull;
    if (c.op == FilterOp::IsNotNull) return !isNull;
    if (c.op == FilterOp::Like || c.op == FilterOp::NotLike) {
        bool hit;
        if (isNull) {
            hit = c.matchesEmpty;
        } else {
            QString s = v.toString();
            if (m_ci) s = s.toLower();
            hit = c.prefixOnly ? s.startsWith(c.text) : likeMatch(s, c.text);
        }
        return c.op == FilterOp::Like ? hit : !hit;
    }
    if (isNull) return c.op == FilterOp::NotEqual;
    int cmp = 0;
    switch (c.kind) {
    case 2: cmp = int(boolOf(v)) - int(boolOf(c.value)); break;
    case 1: {
        const auto a = numberOf(v), b = numberOf(c.value);
        if (!a || !b) return c.op == FilterOp::NotEqual;
        cmp = compareSign((*a <=> *b) < 0 ? -1 : ((*a <=> *b) > 0 ? 1 : 0));
        break;
    }
    case 3: {
        const QDateTime a = dateOf(v), b = dateOf(c.value);
        if (!a.isValid() || !b.isValid()) return c.op == FilterOp::NotEqual;
        cmp = a < b ? -1 : (b < a ? 1 : 0);
        break;
    }
    default: {
        QString s = v.toString();
        if (m_ci) s = s.toLower();
        cmp = compareSign(s.compare(c.text));
    }
    }
    switch (c.op) {
    case FilterOp::Equal: return cmp == 0;
    case FilterOp::NotEqual: return cmp != 0;
    case FilterOp::Less: return cmp < 0;
    case FilterOp::LessEqual: return cmp <= 0;
    case FilterOp::Greater: return cmp > 0;
    case FilterOp::GreaterEqual: return cmp >= 0;
    default: return false;
    }
}

bool FilterMatcher::matches(int row) const {
    for (const Cond& c : m_conds)
        if (!test(c, m_ds.valueAt(row, c.pos))) return false;
    return true;
}

} // namespace fl
