#pragma once
// Article categories (a tree), filter criteria and their values, the values offered per leaf
// category and the classification of each article, in one window.
#include "platform/data/db/Dataset.h"
#include "platform/ui/forms/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fl {
class DataGrid;
}

namespace fl::articles {

class TfrmCategorieCriteriu : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmCategorieCriteriu(QWidget* parent = nullptr);

    fl::Dataset dsCategorie;
    fl::Dataset dsCategorieFrunze;
    fl::Dataset dsCriteriu;
    fl::Dataset dsCriteriuValoare;
    fl::Dataset dsCategCritVal;
    fl::Dataset dsArticol;
    fl::Dataset dsArticolCategCrit;
    fl::Dataset dsTreeCategorie;

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* selectedLabel() const { return m_selected; }
    fl::DataGrid* grid(const fl::Dataset& ds) const;

    // The buttons' actions, as a click runs them (errors are thrown to the caller's handler).
    void refreshTree();
    void addCategory();        // "adauga"
    void addChildCategory();   // "adauga copil"
    void deleteCategory();     // "sterge"
    void assignCategory();     // leaves "asociaza ->" articles
    void clearCategory();      // "<- dezasociaza"
    void offerValue();         // criterion values "asociaza ->" category values
    void withdrawValue();
    void giveValueToArticle(); // category values "asociaza ->" article values
    void takeValueFromArticle();
    // Selecting a node, as a click on it does; false when no node has that name.
    bool selectNode(const QString& name);

protected:
    void formShow() override;

private:
    QWidget* buildTreeArea();
    QWidget* arrowPair(const QString& name, void (TfrmCategorieCriteriu::*to)(), void (TfrmCategorieCriteriu::*back)());
    void nodeSelected(QTreeWidgetItem* item);
    void insertCategory(const QVariant& parent);
    void afterTreeChange();
    void applyArticleRight();

    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_selected = nullptr;
    QHash<const fl::Dataset*, fl::DataGrid*> m_grids;
};

} // namespace fl::articles
