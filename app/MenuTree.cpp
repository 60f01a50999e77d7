#include "MenuTree.h"

#include "platform/data/db/Dataset.h"

#include <functional>

namespace fl {

namespace {
bool isNodField(const QString& name) { return name.contains(QStringLiteral("nod")); }
QString codeAfter(const MenuTree::Row& row, int pos) {
    return pos + 2 < row.values.size() ? row.values.at(pos + 2).toString() : QString();
}
} // namespace

QVector<MenuTree::Row> MenuTree::rowsOf(const fl::Dataset& ds) {
    QVector<Row> rows;
    QStringList names;
    for (int f = 0; f < ds.fieldCount(); ++f) names << ds.field(f).name;
    rows.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        Row row{names, {}};
        for (int f = 0; f < ds.fieldCount(); ++f) row.values << ds.valueAt(r, f);
        rows << row;
    }
    return rows;
}

MenuNode* MenuTree::addNode(MenuNode* parent, const QString& text, const QString& id) {
    auto node = std::make_unique<MenuNode>();
    node->text = text;
    node->id.ID = id;
    node->parent = parent;
    MenuNode* raw = node.get();
    (parent ? parent->children : m_roots).push_back(std::move(node));
    return raw;
}

void MenuTree::startTopLevel(const Row& row) {
    MenuNode* current = nullptr;
    for (int f = 0; f < row.names.size(); ++f) {
        const QString& name = row.names.at(f);
        const QString value = row.values.at(f).toString();
        if (name == QStringLiteral("nod_1")) {
            current = addNode(nullptr, value, codeAfter(row, f));
            m_lastTopText = value;
        } else if (current && isNodField(name) && !value.isEmpty()) {
            current = addNode(current, value, codeAfter(row, f));
        }
    }
}

void MenuTree::build(const QVector<Row>& rows) {
    m_roots.clear();
    m_lastTopText.clear();
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        const int top = row.names.indexOf(QStringLiteral("nod_1"));
        const QString topText = top >= 0 ? row.values.at(top).toString() : QString();
        if (r == 0 || topText != m_lastTopText) {
            startTopLevel(row);
            continue;
        }
        MenuNode* current = nullptr;
        for (int f = 0; f < row.names.size(); ++f) {
            const QString value = row.values.at(f).toString();
            if (!isNodField(row.names.at(f)) || value.isEmpty()) continue;
            if (MenuNode* found = findByText(value)) current = found;
            else current = addNode(current, value, codeAfter(row, f));
        }
    }
}

MenuNode* MenuTree::findByText(const QString& text) const {
    std::function<MenuNode*(const std::vector<std::unique_ptr<MenuNode>>&)> search =
        [&](const std::vector<std::unique_ptr<MenuNode>>& nodes) -> MenuNode* {
        for (const auto& n : nodes) {
            if (n->text == text) return n.get();
            if (MenuNode* hit = search(n->children)) return hit;
        }
        return nullptr;
    };
    return search(m_roots);
}

QStringList MenuTree::dump() const {
    QStringList out;
    std::function<void(const std::vector<std::unique_ptr<MenuNode>>&, int)> walk =
        [&](const std::vector<std::unique_ptr<MenuNode>>& nodes, int depth) {
            for (const auto& n : nodes) {
                out << QString(depth * 2, QLatin1Char(' ')) + n->text + QLatin1Char('=') + n->id.ID;
                walk(n->children, depth + 1);
            }
        };
    walk(m_roots, 0);
    return out;
}

} // namespace fl
