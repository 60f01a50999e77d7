#pragma once
// A JSON reader that keeps the members of an object in the order they arrived, for answers read
// by member position (QJsonObject sorts its keys).
#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>
#include <memory>

namespace fl {

// A read-only view into a JsonDocument; valid while the document lives. A missing member or
// item is a value of kind Missing, so chains like v.member("a").at(0) never throw.
class JsonValue {
public:
    enum class Kind { Missing, Null, Boolean, Number, String, Array, Object };

    JsonValue() = default;
    Kind kind() const;
    bool isMissing() const { return kind() == Kind::Missing; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Members of an object or items of an array; 0 for anything else.
    int size() const;
    // The member (object) or item (array) at `index`, in the order of the text.
    JsonValue at(int index) const;
    // The name of the member at `index` of an object; empty otherwise.
    QString nameAt(int index) const;
    // The member called `name`; Missing when absent or not an object.
    JsonValue member(const QString& name) const;
    bool has(const QString& name) const { return !member(name).isMissing(); }

    bool toBool() const;  // true only for the literal true
    // Any value as text: a string as it stands, a number without exponent ("0.0000001",
    // "12345678901234567890"), true/false, empty for null or missing, an object or array as
    // compact JSON.
    QString text() const;
    // The value as compact JSON; empty for Missing.
    QString dump() const;

private:
    friend class JsonDocument;
    explicit JsonValue(const nlohmann::ordered_json* node) : m_node(node) {}
    const nlohmann::ordered_json* m_node = nullptr;
};

class JsonDocument {
public:
    // Parses `text`; on failure isValid() is false and error() says where.
    static JsonDocument parse(const QByteArray& text);
    bool isValid() const { return bool(m_root); }
    QString error() const { return m_error; }
    JsonValue root() const { return JsonValue(m_root.get()); }

private:
    std::shared_ptr<const nlohmann::ordered_json> m_root;
    QString m_error;
};

// A double as decimal text without exponent, in its shortest form that reads back the same.
QString plainNumberText(double value);

} // namespace fl
