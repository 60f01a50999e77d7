#include "GridFilter.h"

#include "platform/ui/forms/ClearableDateEdit.h"

#include "platform/data/db/Dataset.h"
#include "platform/data/db/Decimal.h"
#include "platform/data/Wildcard.h"
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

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

bool likeMatch(QStringView text, QStringView pattern) { return wildcardMatch(text, pattern, u'%', u'_'); }

namespace {
// The cedilla s and t of older keyboards (ş ţ Ş Ţ) as the comma letters (ș ț Ș Ț): Romanian
// operators type both, and either finds both. A text without them is not copied.
QString commaForms(const QString& s) {
    const auto cedilla = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x015E || u == 0x015F || u == 0x0162 || u == 0x0163;
    };
    if (std::none_of(s.cbegin(), s.cend(), cedilla)) return s;
    QString out = s;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x015E: c = QChar(0x0218); break;
        case 0x015F: c = QChar(0x0219); break;
        case 0x0162: c = QChar(0x021A); break;
        case 0x0163: c = QChar(0x021B); break;
        default: break;
        }
    }
    return out;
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
    // a typed day and time as written, one the local clock skips too
    return typedDateTime(v.toString(), true);
}

qint64 wallOf(const QDateTime& d) { return d.date().toJulianDay() * 86400000LL + d.time().msecsSinceStartOfDay(); }

bool isIntegerType(int id) {
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong ||
           id == QMetaType::Short;
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

bool opHolds(FilterOp op, int cmp) {
    switch (op) {
    case FilterOp::Equal: return cmp == 0;
    case FilterOp::NotEqual: return cmp != 0;
    case FilterOp::Less: return cmp < 0;
    case FilterOp::LessEqual: return cmp <= 0;
    case FilterOp::Greater: return cmp > 0;
    case FilterOp::GreaterEqual: return cmp >= 0;
    default: return false;
    }
}
} // namespace

FilterMatcher::FilterMatcher(const GridFilter& filter, const Dataset& ds, const DisplayFormatOf& formatOf, int skipItem)
    : m_ds(ds), m_ci(filter.caseInsensitive()) {
    if (!filter.isActive()) return;
    for (const FilterItem& it : filter.items()) {
        if (!it.enabled || it.id == skipItem) continue;
        const int pos = ds.fieldIndex(it.field);
        if (pos < 0) continue;  // a field this dataset lacks filters nothing
        const FieldInfo& f = ds.field(pos);
        Cond c;
        c.pos = pos;
        c.op = it.op;
        if (f.isBoolean()) c.kind = Kind::Boolean;
        else if (f.isNumeric() || isIntegerType(f.type.id()) || f.type.id() == QMetaType::Double) c.kind = Kind::Number;
        else if (f.isDate() || f.isDateTime() || f.type.id() == QMetaType::QDate || f.type.id() == QMetaType::QDateTime)
            c.kind = Kind::DateTime;
        const bool like = it.op == FilterOp::Like || it.op == FilterOp::NotLike;
        c.shown = like || it.asShown;
        c.format = formatOf ? formatOf(it.field) : nullptr;
        c.text = commaForms(m_ci ? it.value.toString().toLower() : it.value.toString());
        if (!c.shown) {
            if (c.kind == Kind::Number) c.number = numberOf(it.value);
            if (c.kind == Kind::DateTime) c.moment = dateOf(it.value);
            if (c.kind == Kind::Boolean) c.flag = boolOf(it.value);
        }
        if (like) {
            const qsizetype pct = c.text.indexOf(QLatin1Char('%'));
            c.prefixOnly = pct == c.text.size() - 1 && !c.text.contains(QLatin1Char('_'));
            if (c.prefixOnly) c.text.chop(1);
            c.matchesEmpty = likeMatch(QStringView(), it.value.toString());
        }
        m_conds.push_back(c);
    }
}

bool FilterMatcher::testShown(const Cond& c, const QString& shown) const {
    return testFolded(c, commaForms(m_ci ? shown.toLower() : shown));
}

bool FilterMatcher::testFolded(const Cond& c, QStringView s) const {
    if (c.op == FilterOp::Like || c.op == FilterOp::NotLike) {
        const bool hit = c.prefixOnly ? s.startsWith(c.text) : likeMatch(s, c.text);
        return c.op == FilterOp::Like ? hit : !hit;
    }
    return opHolds(c.op, sign(s.compare(c.text)));
}

bool FilterMatcher::testHeldText(const Cond& c, QByteArrayView utf8) const {
    // Most texts are ASCII: lower-cased byte by byte they are what toLower() gives, and they hold
    // no cedilla letters, so they are compared without a QString made and folded per row.
    // A prefix is decided by as many characters as it has: the rest is not read.
    const bool prefix = c.prefixOnly && (c.op == FilterOp::Like || c.op == FilterOp::NotLike);
    const qsizetype n = prefix ? std::min(utf8.size(), c.text.size()) : utf8.size();
    // never a null view, even when empty: a null text starts with no empty one
    if (m_folded.size() <= std::size_t(n)) m_folded.resize(std::size_t(n) + 1);
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x80) return testShown(c, QString::fromUtf8(utf8));
        m_folded[std::size_t(i)] = char16_t(m_ci && b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
    }
    return testFolded(c, QStringView(m_folded.data(), n));
}

bool FilterMatcher::testShownCached(const Cond& c, const QVariant& v) const {
    auto compute = [&] { return testShown(c, displayText(v, m_ds.field(c.pos), c.format)); };
    const int t = v.typeId();
    qint64 key = 0;
    if (t == QMetaType::QDate) key = v.toDate().toJulianDay();
    else if (t == QMetaType::QDateTime) key = v.toDateTime().toMSecsSinceEpoch();
    else if (t == QMetaType::Bool) key = v.toBool();
    else if (isIntegerType(t)) key = v.toLongLong();
    else {
        const QString k = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        auto it = c.byText.constFind(k);
        if (it != c.byText.constEnd()) return *it;
        return *c.byText.insert(k, compute());
    }
    auto it = c.byNumber.find(key);
    if (it != c.byNumber.end()) return it->second;
    return c.byNumber.emplace(key, compute()).first->second;
}

bool FilterMatcher::compareStored(const Cond& c, const QVariant& v) const {
    int cmp = 0;
    switch (c.kind) {
    case Kind::Boolean: cmp = int(boolOf(v)) - int(c.flag); break;
    case Kind::Number: {
        const auto a = numberOf(v);
        if (!a || !c.number) return c.op == FilterOp::NotEqual;
        const auto o = *a <=> *c.number;
        cmp = o < 0 ? -1 : (o > 0 ? 1 : 0);
        break;
    }
    case Kind::DateTime: {
        const QDateTime a = dateOf(v);
        if (!a.isValid() || !c.moment.isValid()) return c.op == FilterOp::NotEqual;
        // compared as the cell shows them, day and time, whatever zone either is held in (a
        // timestamp's wall clock, a typed text's local time)
        const qint64 x = wallOf(a), y = wallOf(c.moment);
        cmp = x < y ? -1 : (y < x ? 1 : 0);
        break;
    }
    case Kind::Text: {
        const QString s = commaForms(m_ci ? v.toString().toLower() : v.toString());
        cmp = sign(s.compare(c.text));
    }
    }
    return opHolds(c.op, cmp);
}

bool FilterMatcher::testNull(const Cond& c) const {
    switch (c.op) {
    case FilterOp::IsNull: return true;
    case FilterOp::IsNotNull: return false;
    case FilterOp::Like: return c.matchesEmpty;
    case FilterOp::NotLike: return !c.matchesEmpty;
    default: return c.op == FilterOp::NotEqual;
    }
}

bool FilterMatcher::test(const Cond& c, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return testNull(c);
    if (c.op == FilterOp::IsNull || c.op == FilterOp::IsNotNull) return c.op == FilterOp::IsNotNull;
    if (c.shown) return c.kind == Kind::Text ? testShown(c, v.toString()) : testShownCached(c, v);
    return compareStored(c, v);
}

bool FilterMatcher::matches(int row) const {
    for (const Cond& c : m_conds) {
        // a text (stored or shown, the same) or a Boolean compared as stored is read as held
        const bool held = c.kind == Kind::Text || (c.kind == Kind::Boolean && !c.shown);
        const RowStore::Held h = held ? m_ds.heldAt(row, c.pos) : RowStore::Held{};
        const bool nullOp = c.op == FilterOp::IsNull || c.op == FilterOp::IsNotNull;
        bool ok = false;
        if (h.kind == RowStore::Held::Null)
            ok = testNull(c);
        else if (h.kind == RowStore::Held::Text && c.kind == Kind::Text)
            ok = nullOp ? c.op == FilterOp::IsNotNull : testHeldText(c, h.text);
        else if (h.kind == RowStore::Held::Bool && c.kind == Kind::Boolean)
            ok = nullOp ? c.op == FilterOp::IsNotNull : opHolds(c.op, int(h.flag) - int(c.flag));
        else
            ok = test(c, m_ds.valueAt(row, c.pos));
        if (!ok) return false;
    }
    return true;
}

} // namespace fl
