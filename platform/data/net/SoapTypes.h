#pragma once
// The types a document/literal SOAP service declares, described as data, and one writer and one
// reader of values of those types. A service's client lists its record types (members in declared
// order, each with its XML name, kind and presence), its arrays (with their fixed item name) and
// its enumerations once; the writer turns a value into the elements SoapClient sends, the reader
// turns an answer's element back into a value, checking every simple value against its kind.
//
// Presence decides what an unset member becomes: optional members are left out, nillable ones are
// sent as xsi:nil, the others always travel (simple kinds with their empty value, a record or an
// array that was never made as nil or empty). XSD values are written and read in the C locale.
#include "Soap.h"
#include "platform/data/db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace fl {

enum class SoapKind {
    Text,         // xs:string
    Integer,      // xs:int, 32 bits
    Long,         // xs:long
    Byte,         // xs:unsignedByte, 0 to 255
    Decimal,      // xs:decimal, held as fl::Decimal
    Double,       // xs:double, held as fl::Decimal (written without exponent, read with one too)
    Boolean,      // xs:boolean
    DateTime,     // xs:dateTime
    Date,         // xs:date
    Base64,       // xs:base64Binary, held as bytes
    Enumeration,  // one of its type's values, held as text
    Record,       // a complex type: members in declared order
    Array,        // items of one kind under a fixed item name
};

enum class SoapPresence {
    Always,    // written even when unset
    Optional,  // written only when set
    Nillable,  // written as xsi:nil when unset
};

struct SoapType;

struct SoapMember {
    QString name;  // the XML name, the name it is set and read by
    SoapKind kind = SoapKind::Text;
    SoapPresence presence = SoapPresence::Always;
    const SoapType* type = nullptr;  // of a record, an array or an enumeration
};

// A record, an array or an enumeration type of a service.
struct SoapType {
    QString name;  // the XML type name ("Awb", "ArrayOfPackage")
    SoapKind kind = SoapKind::Record;
    // record: its own members in declared order, after those of its base type
    QList<SoapMember> members;
    const SoapType* base = nullptr;
    // array: every item is an element of this name ("string", "ArrayOfPackage")
    QString itemName;
    SoapKind itemKind = SoapKind::Text;
    const SoapType* itemType = nullptr;
    // enumeration: its values in order; the first is what an unset one travels as
    QStringList values;

    static SoapType record(const QString& name, QList<SoapMember> members, const SoapType* base = nullptr);
    static SoapType arrayOf(const QString& name, const QString& itemName, SoapKind itemKind,
                            const SoapType* itemType = nullptr);
    static SoapType enumeration(const QString& name, QStringList values);

    // Base members first, then the type's own.
    QList<SoapMember> allMembers() const;
    const SoapMember* member(const QString& name) const;
};

struct SoapField;

// A value of a SOAP type: unset, nil or set, with the content of its kind. A record's members
// are set and read by their XML names; a member never set reads as unset.
class SoapValue {
public:
    enum class State { Unset, Nil, Set };

    SoapValue() = default;
    static SoapValue nil();
    static SoapValue text(const QString& v);
    static SoapValue integer(qint64 v);  // Integer, Long and Byte
    static SoapValue decimal(const Decimal& v);  // Decimal and Double
    static SoapValue boolean(bool v);
    static SoapValue dateTime(const QDateTime& v);  // an invalid one travels as 0001-01-01T00:00:00
    static SoapValue date(const QDate& v);
    static SoapValue bytes(const QByteArray& v);
    static SoapValue enumeration(const QString& v);
    static SoapValue record();
    static SoapValue array(std::vector<SoapValue> items = {});

    State state() const { return m_state; }
    bool isSet() const { return m_state == State::Set; }
    bool isNil() const { return m_state == State::Nil; }
    bool isUnset() const { return m_state == State::Unset; }
    // What the value was made as (meaningful when set).
    SoapKind kind() const { return m_kind; }

    QString toText() const { return m_text; }  // Text and Enumeration
    qint64 toInteger() const { return m_integer; }
    Decimal toDecimal() const { return m_decimal; }
    bool toBool() const { return m_bool; }
    QDateTime toDateTime() const { return m_dateTime; }
    QDate toDate() const { return m_date; }
    QByteArray toBytes() const { return m_bytes; }

    // Record members. set() makes an unset value a record.
    SoapValue& set(const QString& name, const SoapValue& v);
    const SoapValue& get(const QString& name) const;  // an unset value when absent
    bool has(const QString& name) const;
    const std::vector<SoapField>& fields() const;

    // Array items. append() makes an unset value an array.
    SoapValue& append(const SoapValue& item);
    const std::vector<SoapValue>& items() const { return m_items; }

private:
    static SoapValue made(SoapKind kind);

    State m_state = State::Unset;
    SoapKind m_kind = SoapKind::Text;
    QString m_text;
    qint64 m_integer = 0;
    Decimal m_decimal;
    bool m_bool = false;
    QDateTime m_dateTime;
    QDate m_date;
    QByteArray m_bytes;
    std::vector<SoapField> m_fields;
    std::vector<SoapValue> m_items;
};

struct SoapField {
    QString name;
    SoapValue value;
};

// The elements of a record value's members, in the type's declared order (the parts of an
// operation's wrapper, or a record's children). A value whose kind differs from its member's, or
// a member the type does not declare, is a mistake of the caller: std::logic_error.
QList<SoapElement> writeSoapRecord(const SoapType& type, const SoapValue& value);
// One member's element; nullopt when an optional member is unset.
std::optional<SoapElement> writeSoapMember(const SoapMember& member, const SoapValue& value);

// Reads a record from an element's children by their local names (absent: unset; xsi:nil: nil).
// Elements the type does not declare are passed over. A value that does not fit its kind throws
// NetError naming the member's path ("Awb/Recipient/LocationId").
SoapValue readSoapRecord(const SoapType& type, const SoapElement& element);
// One member's value from its element (nullptr: absent).
SoapValue readSoapMember(const SoapMember& member, const SoapElement* element, const QString& path = {});

// One operation of a document/literal service: its parts as a record type, and its result, an
// element of the answer's wrapper (by default the operation's name with "Result" appended).
struct SoapOperation {
    QString name;
    const SoapType* parts = nullptr;  // null: no parts
    // Its kind, presence and type; an empty name stands for the operation's name + "Result".
    SoapMember result;
    bool hasResult = true;

    QString resultName() const { return result.name.isEmpty() ? name + QStringLiteral("Result") : result.name; }
};

// Sends the operation with its parts and reads its result (unset when the answer has none).
// Throws SoapFault or NetError as SoapClient::call does.
SoapValue callSoap(const SoapClient& client, const SoapOperation& operation, const SoapValue& parts);

// XSD forms of the kinds that Soap.h does not cover.
namespace xs {
QString fromDateTimeOrEmpty(const QDateTime& dt);  // an invalid value: "0001-01-01T00:00:00"
std::optional<QDateTime> toDateTime(const QString& text);  // with or without offset, fractions of any length
std::optional<QDate> toDate(const QString& text);
} // namespace xs

} // namespace fl
