#pragma once
// The tree menu built from the menu query's rows, apart from any widget so that its rules are
// checked without a screen.
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace fl {

class Dataset;

// The untranslated menu code a node opens.
struct TIDMenu {
    QString ID;
};

struct MenuNode {
    QString text;
    TIDMenu id;
    MenuNode* parent = nullptr;
    std::vector<std::unique_ptr<MenuNode>> children;
};

class MenuTree {
public:
    // One query row: its field names and values in the query's order.
    struct Row {
        QStringList names;
        QVariantList values;
    };

    // Builds the tree from the rows in their order: a new top-level node whenever nod_1 differs
    // from the last top-level text; otherwise every non-empty "nod" field is looked up by text in
    // the whole tree (depth first) and a missing one becomes a child of the row's current parent.
    // A node's code is the field two places after its text.
    void build(const QVector<Row>& rows);
    static QVector<Row> rowsOf(const fl::Dataset& ds);

    const std::vector<std::unique_ptr<MenuNode>>& roots() const { return m_roots; }
    // The first node, depth first, whose text equals `text` exactly; nullptr when none.
    MenuNode* findByText(const QString& text) const;
    // "text=code" lines, indented two blanks per level, depth first (tests and diagnostics).
    QStringList dump() const;

private:
    MenuNode* addNode(MenuNode* parent, const QString& text, const QString& id);
    void startTopLevel(const Row& row);

    std::vector<std::unique_ptr<MenuNode>> m_roots;
    QString m_lastTopText;
};

} // namespace fl
