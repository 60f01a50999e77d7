/*
 * Gives read-only access to a parsed JSON tree that keeps object members in insertion order.
 * JsonDocument::parse builds the tree once and holds it behind a shared pointer to const, and
 * JsonValue points at one node inside it. A null node pointer stands for an absent value; every
 * accessor answers it, or a mismatched type, with an empty, false or zero result rather than
 * throwing. plainNumberText writes doubles without exponent notation.
 */
#include "OrderedJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <string>

namespace fl {

using nlohmann::ordered_json;

JsonValue::Kind JsonValue::kind() const {
    if (!m_node) return Kind::Missing;
    switch (m_node->type()) {
    case ordered_json::value_t::null: return Kind::Null;
    case ordered_json::value_t::boolean: return Kind::Boolean;
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
    case ordered_json::value_t::number_float: return Kind::Number;
    case ordered_json::value_t::string: return Kind::String;
    case ordered_json::value_t::array: return Kind::Array;
    case ordered_json::value_t::object: return Kind::Object;
    default: return Kind::Missing;
    }
}

int JsonValue::size() const {
    // Scalars and missing values have size 0, which makes at() and nameAt() return empty for them.
    if (!m_node || !(m_node->is_object() || m_node->is_array())) return 0;
    return int(m_node->size());
}

JsonValue JsonValue::at(int index) const {
    // Objects are indexed by position in insertion order; walking the iterator makes this linear
    // in the index.
    if (index < 0 || index >= size()) return {};
    if (m_node->is_array()) return JsonValue(&(*m_node)[size_t(index)]);
    auto it = m_node->begin();
    std::advance(it, index);
    return JsonValue(&it.value());
}

QString JsonValue::nameAt(int index) const {
    if (!m_node || !m_node->is_object() || index < 0 || index >= size()) return {};
    auto it = m_node->begin();
    std::advance(it, index);
    return QString::fromStdString(it.key());
}

JsonValue JsonValue::member(const QString& name) const {
    if (!m_node || !m_node->is_object()) return {};
    const auto it = m_node->find(name.toStdString());
    return it == m_node->end() ? JsonValue() : JsonValue(&it.value());
}

// Only a real boolean true gives true; the string "true" or the number 1 give false.
bool JsonValue::toBool() const { return m_node && m_node->is_boolean() && m_node->get<bool>(); }

// Scalars become their text, null and missing become empty, and arrays and objects become compact
// JSON.
QString JsonValue::text() const {
    if (!m_node) return {};
    switch (m_node->type()) {
    case ordered_json::value_t::null: return {};
    case ordered_json::value_t::boolean: return m_node->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case ordered_json::value_t::number_integer: return QString::number(m_node->get<std::int64_t>());
    case ordered_json::value_t::number_unsigned: return QString::number(m_node->get<std::uint64_t>());
    case ordered_json::value_t::number_float: return plainNumberText(m_node->get<double>());
    case ordered_json::value_t::string: return QString::fromStdString(m_node->get<std::string>());
    default: return dump();
    }
}

QString JsonValue::dump() const {
    if (!m_node) return {};
    // Compact output, with non-ASCII kept as it is and invalid UTF-8 replaced instead of throwing.
    return QString::fromStdString(m_node->dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

JsonDocument JsonDocument::parse(const QByteArray& text) {
    JsonDocument doc;
    try {
        // On a parse error m_root stays empty and m_error gives the byte position; only parse
        // errors are caught here.
        doc.m_root = std::make_shared<const ordered_json>(ordered_json::parse(text.constBegin(), text.constEnd()));
    } catch (const ordered_json::parse_error& e) {
        doc.m_error = QStringLiteral("JSON invalid la caracterul %1").arg(e.byte);
    }
    return doc;
}

QString plainNumberText(double value) {
    char buf[64];
    // to_chars gives the shortest text that reads back to the same double, sometimes with an
    // exponent such as 1e+20 or 1.5e-07; the code below moves the point instead.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    const auto e = s.find_first_of("eE");
    if (e == std::string::npos) return QString::fromStdString(s);
    // mantissa digits and where the point falls among them
    const int exponent = std::stoi(s.substr(e + 1));
    std::string mantissa = s.substr(0, e);
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    // Tracing 1.5e-07: the mantissa becomes "15" with the point at 1; adding -7 gives -6, so the
    // output is "0.", six zeros and "15", i.e. 0.00000015. For 1e+20 the point lands at 21, so
    // twenty zeros follow "1".
    int pointAt = int(mantissa.find('.'));
    if (pointAt < 0) pointAt = int(mantissa.size());
    else mantissa.erase(size_t(pointAt), 1);
    pointAt += exponent;
    std::string out;
    if (pointAt <= 0) out = "0." + std::string(size_t(-pointAt), '0') + mantissa;
    else if (pointAt >= int(mantissa.size())) out = mantissa + std::string(size_t(pointAt - int(mantissa.size())), '0');
    else out = mantissa.substr(0, size_t(pointAt)) + "." + mantissa.substr(size_t(pointAt));
    return QString::fromStdString(sign + out);
}

} // namespace fl
