/*
 * Turns SOAP values into element trees and back, steered by type descriptions built once through
 * SoapType's factories. writeAs and readAs recurse through records (their members come from
 * allMembers, base members first) and through arrays (items under itemName). At each level they
 * extend a path string such as "Awb/Recipient/LocationId" or "Awb/Packages[2]" that is used only
 * in error messages. Writing throws std::logic_error through misuse when the caller made a
 * mistake; reading throws NetError through unreadable when an answer does not fit its kind.
 * SoapValue holds an unset, nil or set state, one content slot per kind, and record fields in the
 * order they were first set.
 */
#include "SoapTypes.h"

#include <QRegularExpression>
#include <limits>
#include <stdexcept>

namespace fl {

namespace {

// The texts an unset DateTime or Date member travels as under Always presence, and what an invalid
// QDateTime or QDate value is written as.
const QString kEmptyDateTime = QStringLiteral("0001-01-01T00:00:00");
const QString kEmptyDate = QStringLiteral("0001-01-01");

// Integer, Long and Byte values all hold a qint64, and Decimal and Double values both hold a
// Decimal, so the writer and kindFits treat each group as one.
bool isIntegerKind(SoapKind k) { return k == SoapKind::Integer || k == SoapKind::Long || k == SoapKind::Byte; }
bool isDecimalKind(SoapKind k) { return k == SoapKind::Decimal || k == SoapKind::Double; }

QString kindName(SoapKind k) {
    switch (k) {
    case SoapKind::Text: return QStringLiteral("text");
    case SoapKind::Integer: return QStringLiteral("integer");
    case SoapKind::Long: return QStringLiteral("long");
    case SoapKind::Byte: return QStringLiteral("byte");
    case SoapKind::Decimal: return QStringLiteral("decimal");
    case SoapKind::Double: return QStringLiteral("double");
    case SoapKind::Boolean: return QStringLiteral("boolean");
    case SoapKind::DateTime: return QStringLiteral("date-time");
    case SoapKind::Date: return QStringLiteral("date");
    case SoapKind::Base64: return QStringLiteral("base64");
    case SoapKind::Enumeration: return QStringLiteral("enumeration");
    case SoapKind::Record: return QStringLiteral("record");
    case SoapKind::Array: return QStringLiteral("array");
    }
    return {};
}

[[noreturn]] void misuse(const QString& path, const QString& what) {
    throw std::logic_error(QStringLiteral("SOAP value %1: %2").arg(path, what).toStdString());
}

// A value fits a member when the value was made by its group's factory. SoapValue::integer always
// gives kind Integer, so it fits Integer, Long and Byte members alike, and SoapValue::decimal fits
// Decimal and Double members. An enumeration member also takes plain text, which the writer then
// checks against the type's values. Every other kind must match exactly.
bool kindFits(SoapKind member, SoapKind value) {
    if (isIntegerKind(member)) return value == SoapKind::Integer;
    if (isDecimalKind(member)) return value == SoapKind::Decimal;
    if (member == SoapKind::Enumeration) return value == SoapKind::Enumeration || value == SoapKind::Text;
    return member == value;
}

// Byte must lie in 0..255 and Integer in the signed 32-bit range; Long takes any qint64. For
// example, a Byte member set to 300 throws with the member's path.
void checkRange(SoapKind kind, qint64 v, const QString& path) {
    const bool fits = kind == SoapKind::Byte      ? v >= 0 && v <= 255
                      : kind == SoapKind::Integer ? v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()
                                                  : true;
    if (!fits) misuse(path, QStringLiteral("%1 is out of the range of %2").arg(v).arg(kindName(kind)));
}

// The empty value a member that always travels is written with when unset.
QString emptyText(SoapKind kind, const SoapType* type) {
    switch (kind) {
    case SoapKind::Integer:
    case SoapKind::Long:
    case SoapKind::Byte:
    case SoapKind::Decimal:
    case SoapKind::Double: return QStringLiteral("0");
    case SoapKind::Boolean: return xs::fromBool(false);
    case SoapKind::DateTime: return kEmptyDateTime;
    case SoapKind::Date: return kEmptyDate;
    // An unset enumeration travels as its type's first value, or as empty text when the type
    // declares no values or is missing.
    case SoapKind::Enumeration: return type && !type->values.isEmpty() ? type->values.first() : QString();
    default: return {};
    }
}

// Builds one member's element, or nullopt when an optional member is unset. The missing-type check
// comes first, so it throws even for nil or unset values. A nil value becomes xsi:nil whatever the
// presence.
std::optional<SoapElement> writeAs(const QString& name, SoapKind kind, const SoapType* type, SoapPresence presence,
                                   const SoapValue& v, const QString& path) {
    if ((kind == SoapKind::Record || kind == SoapKind::Array || kind == SoapKind::Enumeration) && !type)
        misuse(path, QStringLiteral("the %1 has no type").arg(kindName(kind)));
    if (v.isNil()) return SoapElement::nilled(name);
    // Under Always, an unset record becomes xsi:nil, an unset array becomes an element with empty
    // text and no children, and a simple kind gets its empty text from emptyText.
    if (v.isUnset()) {
        if (presence == SoapPresence::Optional) return std::nullopt;
        if (presence == SoapPresence::Nillable || kind == SoapKind::Record) return SoapElement::nilled(name);
        return SoapElement(name, emptyText(kind, type));
    }
    if (!kindFits(kind, v.kind()))
        misuse(path, QStringLiteral("a %1 value where a %2 is declared").arg(kindName(v.kind()), kindName(kind)));
    SoapElement e(name);
    switch (kind) {
    case SoapKind::Text: e.text = v.toText(); break;
    case SoapKind::Integer:
    case SoapKind::Long:
    case SoapKind::Byte:
        // The range is checked against the member's kind, not the value's, because every integer
        // value carries kind Integer.
        checkRange(kind, v.toInteger(), path);
        e.text = QString::number(v.toInteger());
        break;
    case SoapKind::Decimal:
    case SoapKind::Double: e.text = xs::fromDecimal(v.toDecimal()); break;
    case SoapKind::Boolean: e.text = xs::fromBool(v.toBool()); break;
    case SoapKind::DateTime: e.text = xs::fromDateTimeOrEmpty(v.toDateTime()); break;
    // An invalid date is written as 0001-01-01 rather than as empty text.
    case SoapKind::Date: e.text = v.toDate().isValid() ? xs::fromDate(v.toDate()) : kEmptyDate; break;
    case SoapKind::Base64: e.text = QString::fromLatin1(v.toBytes().toBase64()); break;
    case SoapKind::Enumeration:
        if (!type->values.contains(v.toText()))
            misuse(path, QStringLiteral("\"%1\" is not a value of %2").arg(v.toText(), type->name));
        e.text = v.toText();
        break;
    case SoapKind::Record:
        // Every field of the value must be declared on the type or on one of its bases before
        // anything is written. The members are then written in declared order, base members first,
        // whatever order the fields were set in. Each child path gets "/" plus the member name,
        // and unset optional members produce no child.
        for (const SoapField& f : v.fields())
            if (!type->member(f.name)) misuse(path, QStringLiteral("%1 declares no member %2").arg(type->name, f.name));
        for (const SoapMember& m : type->allMembers())
            if (auto c = writeAs(m.name, m.kind, m.type, m.presence, v.get(m.name), path + QLatin1Char('/') + m.name))
                e.children.append(*c);
        break;
    case SoapKind::Array: {
        int i = 0;
        for (const SoapValue& item : v.items()) {
            const QString itemPath = QStringLiteral("%1[%2]").arg(path).arg(i++);
            // Items use Always presence, which never yields nullopt, so the dereference always
            // finds an element. An unset item therefore travels by the Always rules above, and a
            // nil item as xsi:nil. Item paths count from zero, giving "Packages[0]",
            // "Packages[1]".
            e.children.append(*writeAs(type->itemName, type->itemKind, type->itemType, SoapPresence::Always, item, itemPath));
        }
        break;
    }
    }
    return e;
}

// Text longer than 100 characters is cut to its first 100 plus "...", so an error message never
// carries a whole large element.
QString shown(const QString& text) {
    return text.size() > 100 ? text.left(100) + QStringLiteral("...") : text;
}

// An answer that does not fit is the service's fault, not the caller's, so this raises NetError
// with the path, the shortened text and the expected form, unlike misuse's std::logic_error.
[[noreturn]] void unreadable(const QString& path, const QString& text, const QString& expected) {
    throw NetError(QStringLiteral("Raspunsul serviciului nu poate fi citit: %1 are valoarea \"%2\", care nu este %3.")
                       .arg(path, shown(text), expected));
}

// A null element means the member was absent and reads as unset; xsi:nil reads as nil. Text keeps
// its whitespace as sent, and every other kind is parsed from the trimmed text.
SoapValue readAs(SoapKind kind, const SoapType* type, const SoapElement* e, const QString& path) {
    if (!e) return {};
    if (e->nil) return SoapValue::nil();
    const QString t = e->text.trimmed();
    switch (kind) {
    case SoapKind::Text: return SoapValue::text(e->text);
    case SoapKind::Integer:
    case SoapKind::Long:
    case SoapKind::Byte: {
        bool ok = false;
        // toLongLong rejects text that is not a whole number or that overflows 64 bits. After
        // that, Long takes any result, Byte only 0..255 and Integer only 32-bit values. For
        // example, "256" read as Byte or "3000000000" read as Integer is refused.
        const qint64 v = t.toLongLong(&ok);
        const bool fits = ok && (kind == SoapKind::Long ||
                                 (kind == SoapKind::Byte ? v >= 0 && v <= 255
                                                         : v >= std::numeric_limits<qint32>::min() &&
                                                               v <= std::numeric_limits<qint32>::max()));
        if (!fits)
            unreadable(path, e->text, kind == SoapKind::Byte ? QStringLiteral("un numar intreg intre 0 si 255") : QStringLiteral("un numar intreg"));
        return SoapValue::integer(v);
    }
    case SoapKind::Decimal:
    case SoapKind::Double: {
        // xs:decimal has no exponent; xs:double may have one but no INF or NaN here
        std::optional<Decimal> d;
        // Double text must first parse as a finite double, so INF and NaN are refused; decimal
        // text is refused when it contains an exponent mark. A leading '+' is dropped before
        // Decimal::parse, and an empty result from it also counts as unreadable.
        if (kind == SoapKind::Double ? xs::toFiniteDouble(t).has_value()
                                     : !t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            d = Decimal::parse(t.startsWith(QLatin1Char('+')) ? t.mid(1) : t);
        if (!d) unreadable(path, e->text, QStringLiteral("un numar"));
        return SoapValue::decimal(*d);
    }
    case SoapKind::Boolean: {
        const std::optional<bool> b = xs::toBool(t);
        if (!b) unreadable(path, e->text, QStringLiteral("o valoare logica (true sau false)"));
        return SoapValue::boolean(*b);
    }
    case SoapKind::DateTime: {
        const std::optional<QDateTime> dt = xs::toDateTime(t);
        if (!dt) unreadable(path, e->text, QStringLiteral("o data cu ora"));
        return SoapValue::dateTime(*dt);
    }
    case SoapKind::Date: {
        const std::optional<QDate> d = xs::toDate(t);
        if (!d) unreadable(path, e->text, QStringLiteral("o data"));
        return SoapValue::date(*d);
    }
    case SoapKind::Base64: {
        QByteArray compact = e->text.toLatin1();
        // Spaces, tabs and line breaks are removed first. With AbortOnBase64DecodingErrors, any
        // other stray character makes decoding fail instead of being skipped.
        compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) unreadable(path, e->text, QStringLiteral("un continut base64"));
        return SoapValue::bytes(*decoded);
    }
    case SoapKind::Enumeration:
        // Matching uses the trimmed text and is exact and case-sensitive. With no type, every
        // value is refused and the expected list is empty.
        if (!type || !type->values.contains(t))
            unreadable(path, e->text, QStringLiteral("una din valorile %1").arg(type ? type->values.join(QStringLiteral(", ")) : QString()));
        return SoapValue::enumeration(t);
    case SoapKind::Record: {
        SoapValue r = SoapValue::record();
        // Children are looked up by each declared member's name, so undeclared children are passed
        // over. Members whose element is absent are left out rather than stored as unset, so has()
        // reports only what the answer carried.
        for (const SoapMember& m : type->allMembers()) {
            SoapValue v = readAs(m.kind, m.type, e->child(m.name), path + QLatin1Char('/') + m.name);
            if (!v.isUnset()) r.set(m.name, v);
        }
        return r;
    }
    case SoapKind::Array: {
        SoapValue a = SoapValue::array();
        int i = 0;
        // Only children named itemName become items, and the path index counts only those, so
        // other children neither appear nor shift the numbering.
        for (const SoapElement& c : e->children)
            if (c.name == type->itemName)
                a.append(readAs(type->itemKind, type->itemType, &c, QStringLiteral("%1[%2]").arg(path).arg(i++)));
        return a;
    }
    }
    return {};
}

} // namespace

SoapType SoapType::record(const QString& name, QList<SoapMember> members, const SoapType* base) {
    SoapType t;
    t.name = name;
    t.kind = SoapKind::Record;
    t.members = std::move(members);
    t.base = base;
    return t;
}

SoapType SoapType::arrayOf(const QString& name, const QString& itemName, SoapKind itemKind, const SoapType* itemType) {
    SoapType t;
    t.name = name;
    t.kind = SoapKind::Array;
    t.itemName = itemName;
    t.itemKind = itemKind;
    t.itemType = itemType;
    return t;
}

SoapType SoapType::enumeration(const QString& name, QStringList values) {
    SoapType t;
    t.name = name;
    t.kind = SoapKind::Enumeration;
    t.values = std::move(values);
    return t;
}

// The recursion puts the deepest base's members first, so a type derived twice lists its
// grandparent's members, then its parent's, then its own.
QList<SoapMember> SoapType::allMembers() const {
    if (!base) return members;
    return base->allMembers() + members;
}

// Own members are searched before the base's, so an own member hides a base member of the same
// name. The pointer refers into the type's member list and lives only as long as that type.
const SoapMember* SoapType::member(const QString& memberName) const {
    for (const SoapMember& m : members)
        if (m.name == memberName) return &m;
    return base ? base->member(memberName) : nullptr;
}

SoapValue SoapValue::nil() {
    SoapValue v;
    v.m_state = State::Nil;
    return v;
}

SoapValue SoapValue::made(SoapKind kind) {
    SoapValue v;
    v.m_state = State::Set;
    v.m_kind = kind;
    return v;
}

SoapValue SoapValue::text(const QString& t) {
    SoapValue v = made(SoapKind::Text);
    v.m_text = t;
    return v;
}
SoapValue SoapValue::integer(qint64 i) {
    SoapValue v = made(SoapKind::Integer);
    v.m_integer = i;
    return v;
}
SoapValue SoapValue::decimal(const Decimal& d) {
    SoapValue v = made(SoapKind::Decimal);
    v.m_decimal = d;
    return v;
}
SoapValue SoapValue::boolean(bool b) {
    SoapValue v = made(SoapKind::Boolean);
    v.m_bool = b;
    return v;
}
SoapValue SoapValue::dateTime(const QDateTime& dt) {
    SoapValue v = made(SoapKind::DateTime);
    v.m_dateTime = dt;
    return v;
}
SoapValue SoapValue::date(const QDate& d) {
    SoapValue v = made(SoapKind::Date);
    v.m_date = d;
    return v;
}
SoapValue SoapValue::bytes(const QByteArray& b) {
    SoapValue v = made(SoapKind::Base64);
    v.m_bytes = b;
    return v;
}
SoapValue SoapValue::enumeration(const QString& t) {
    SoapValue v = made(SoapKind::Enumeration);
    v.m_text = t;
    return v;
}
SoapValue SoapValue::array(std::vector<SoapValue> items) {
    SoapValue v = made(SoapKind::Array);
    v.m_items = std::move(items);
    return v;
}

SoapValue SoapValue::record() { return made(SoapKind::Record); }

SoapValue& SoapValue::set(const QString& name, const SoapValue& value) {
    // A nil or unset value is first replaced by an empty record, dropping whatever it held. A name
    // already present has its value replaced in place and keeps its position; a new name goes
    // last.
    if (m_state != State::Set) *this = record();
    for (SoapField& f : m_fields)
        if (f.name == name) {
            f.value = value;
            return *this;
        }
    m_fields.push_back({name, value});
    return *this;
}

const SoapValue& SoapValue::get(const QString& name) const {
    // An absent name returns a reference to one shared unset value, so callers never receive a
    // dangling reference.
    static const SoapValue unset;
    for (const SoapField& f : m_fields)
        if (f.name == name) return f.value;
    return unset;
}

bool SoapValue::has(const QString& name) const {
    for (const SoapField& f : m_fields)
        if (f.name == name) return true;
    return false;
}

const std::vector<SoapField>& SoapValue::fields() const { return m_fields; }

SoapValue& SoapValue::append(const SoapValue& item) {
    // As with set(), a nil or unset value first becomes an empty array.
    if (m_state != State::Set) *this = array();
    m_items.push_back(item);
    return *this;
}

QList<SoapElement> writeSoapRecord(const SoapType& type, const SoapValue& value) {
    // Nothing is written for an unset or nil value. Otherwise the record is built under a wrapper
    // named after the type with Always presence, so an element is always returned, and only the
    // wrapper's children are handed back. The type name also starts every error path.
    if (value.isUnset() || value.isNil()) return {};
    const std::optional<SoapElement> e = writeAs(type.name, SoapKind::Record, &type, SoapPresence::Always, value, type.name);
    return e->children;
}

std::optional<SoapElement> writeSoapMember(const SoapMember& member, const SoapValue& value) {
    return writeAs(member.name, member.kind, member.type, member.presence, value, member.name);
}

SoapValue readSoapRecord(const SoapType& type, const SoapElement& element) {
    return readAs(SoapKind::Record, &type, &element, type.name);
}

SoapValue readSoapMember(const SoapMember& member, const SoapElement* element, const QString& path) {
    // An empty path falls back to the member's own name for error messages.
    return readAs(member.kind, member.type, element, path.isEmpty() ? member.name : path);
}

SoapValue callSoap(const SoapClient& client, const SoapOperation& operation, const SoapValue& parts) {
    // An operation without a parts type sends no elements, whatever parts holds. The call is made
    // even when hasResult is false; only the reading is skipped. The result comes from the
    // answer's child named by resultName, so an operation "GetAwb" with no result name reads
    // "GetAwbResult" under the path "GetAwb/GetAwbResult". An absent child reads as unset.
    const QList<SoapElement> elements = operation.parts ? writeSoapRecord(*operation.parts, parts) : QList<SoapElement>{};
    const SoapElement answer = client.call(operation.name, elements);
    if (!operation.hasResult) return {};
    const QString name = operation.resultName();
    return readSoapMember(operation.result, answer.child(name), operation.name + QLatin1Char('/') + name);
}

namespace xs {

QString fromDateTimeOrEmpty(const QDateTime& dt) { return dt.isValid() ? fromDateTime(dt) : kEmptyDateTime; }

std::optional<QDateTime> toDateTime(const QString& text) {
    // yyyy-mm-ddThh:mm:ss[.fraction][Z|+hh:mm|-hh:mm]; Qt reads milliseconds only, .NET sends seven digits
    static const QRegularExpression re(
        QStringLiteral("^(-?\\d{4,}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString iso = m.captured(1);
    // QDateTime reads milliseconds at most, so the fraction is cut or padded to three digits:
    // ".1234567" becomes ".123" and ".5" becomes ".500". An offset, when present, is appended
    // unchanged.
    if (!m.captured(2).isEmpty()) iso += QLatin1Char('.') + (m.captured(2) + QStringLiteral("00")).left(3);
    iso += m.captured(3);
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

std::optional<QDate> toDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:Z|[+-]\\d{2}:\\d{2})?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // An offset is accepted by the pattern but dropped, and the date is read from the yyyy-mm-dd
    // part alone. A date the calendar lacks, such as the thirtieth of February, gives nullopt.
    const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace xs

} // namespace fl
