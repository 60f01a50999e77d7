#include "TfrmCategorieCriteriu.h"

#include "ArticleClassification.h"
#include "LinkedGrids.h"
#include "session/CurrentRights.h"
#include "session/TdmQuv.h"
#include "platform/data/OperatorError.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace fl::articles {

namespace {
const QString kSelected = QStringLiteral("categoria selectata: ");

void reread(fl::Dataset& ds) {
    if (ds.isOpen())
        ds.requery();  // keeps the current row by its key
    else
        ds.open();
}

bool hasRow(const fl::Dataset& ds) { return ds.isOpen() && ds.currentRow() >= 0; }
} // namespace

TfrmCategorieCriteriu::TfrmCategorieCriteriu(QWidget* parent)
    : fl::Form(parent),
      dsCategorie(&dmQuv->pgConn, QStringLiteral("dsCategorie"), this),
      dsCategorieFrunze(&dmQuv->pgConn, QStringLiteral("dsCategorieFrunze"), this),
      dsCriteriu(&dmQuv->pgConn, QStringLiteral("dsCriteriu"), this),
      dsCriteriuValoare(&dmQuv->pgConn, QStringLiteral("dsCriteriuValoare"), this),
      dsCategCritVal(&dmQuv->pgConn, QStringLiteral("dsCategCritVal"), this),
      dsArticol(&dmQuv->pgConn, QStringLiteral("dsArticol"), this),
      dsArticolCategCrit(&dmQuv->pgConn, QStringLiteral("dsArticolCategCrit"), this),
      dsTreeCategorie(&dmQuv->pgConn, QStringLiteral("dsTreeCategorie"), this) {
    setObjectName(QStringLiteral("frmCategorieCriteriu"));
    setWindowTitle(QStringLiteral("frmCategorieCriteriu"));
    setTranslationMode(TranslationMode::None);

    dsCategorie.setSql({QStringLiteral("select * from categorie order by categorie_sup, categorie")});
    dsCategorie.setUpdateTable(QStringLiteral("categorie"), {QStringLiteral("categorie")});
    dsCategorieFrunze.setSql({QStringLiteral("select categorie from categorie where categorie not in (select distinct categorie_sup from "
                                             "categorie where categorie_sup is not null ) order by categorie")});
    // keyed only to keep its row by name when read again
    dsCategorieFrunze.setUpdateTable(QStringLiteral("categorie"), {QStringLiteral("categorie")});
    dsCategorieFrunze.setReadOnly(true);
    dsCriteriu.setSql({QStringLiteral("select * from criteriu order by criteriu")});
    dsCriteriu.setUpdateTable(QStringLiteral("criteriu"), {QStringLiteral("criteriu")});
    dsCriteriuValoare.setSql({QStringLiteral("select * from criteriu_valoare where criteriu = :criteriu order by criteriu, valoare")});
    dsCriteriuValoare.setUpdateTable(QStringLiteral("criteriu_valoare"), {QStringLiteral("criteriu"), QStringLiteral("valoare")});
    dsCategCritVal.setSql(
        {QStringLiteral("select * from categ_crit_val where categorie = :categorie order by categorie, criteriu, valoare")});
    dsCategCritVal.setUpdateTable(QStringLiteral("categ_crit_val"),
                                  {QStringLiteral("categorie"), QStringLiteral("criteriu"), QStringLiteral("valoare")});
    // the three columns the window shows; the article's other columns are not read
    dsArticol.setSql({QStringLiteral("select articol, categorie, discontinued from articol order by articol")});
    dsArticol.setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticolCategCrit.setSql(
        {QStringLiteral("select * from articol_categ_crit where articol = :articol order by articol, categorie, criteriu")});
    dsArticolCategCrit.setUpdateTable(QStringLiteral("articol_categ_crit"), {QStringLiteral("articol"), QStringLiteral("categorie"),
                                                                             QStringLiteral("criteriu"), QStringLiteral("valoare")});
    dsTreeCategorie.setSql(categoryTreeSql());

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(titleLabel(this, QStringLiteral("Categorii, filtre (pe Criterii)")));

    const auto panel = [this](const QString& label, fl::Dataset& ds, const QStringList& fields) {
        fl::DataGrid* g = nullptr;
        QWidget* w = labelledGrid(this, label, ds, fields, g);
        m_grids.insert(&ds, g);
        return w;
    };
    // a master above its detail, so that a row of grids fits a 1600 px screen
    const auto stacked = [](QWidget* above, QWidget* below) {
        auto* pair = new QSplitter(Qt::Vertical);
        pair->setChildrenCollapsible(false);
        pair->addWidget(above);
        pair->addWidget(below);
        return pair;
    };
    auto* rows = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(rows);
    auto* topLay = new QHBoxLayout(top);
    topLay->setContentsMargins(0, 0, 0, 0);
    topLay->addWidget(buildTreeArea(), 3);
    topLay->addWidget(stacked(panel(QStringLiteral("Categorii"), dsCategorie, {"categorie", "categorie_sup"}),
                              panel(QStringLiteral("Categorii (frunze)"), dsCategorieFrunze, {"categorie"})),
                      4);
    topLay->addWidget(arrowPair(QStringLiteral("Frunze"), &TfrmCategorieCriteriu::assignCategory, &TfrmCategorieCriteriu::clearCategory));
    topLay->addWidget(stacked(panel(QStringLiteral("Articole"), dsArticol, {"articol", "categorie", "discontinued"}),
                              panel(QStringLiteral("Articol, criterii, valoare criteriu"), dsArticolCategCrit,
                                    {"categorie", "criteriu", "valoare"})),
                      4);
    auto* bottom = new QWidget(rows);
    auto* bottomLay = new QHBoxLayout(bottom);
    bottomLay->setContentsMargins(0, 0, 0, 0);
    bottomLay->addWidget(stacked(panel(QStringLiteral("Criterii"), dsCriteriu, {"criteriu"}),
                                 panel(QStringLiteral("Valori ale criteriilor"), dsCriteriuValoare, {"valoare"})),
                         3);
    bottomLay->addWidget(arrowPair(QStringLiteral("Valori"), &TfrmCategorieCriteriu::offerValue, &TfrmCategorieCriteriu::withdrawValue));
    bottomLay->addWidget(panel(QStringLiteral("Categorie, criterii, valori criteriu"), dsCategCritVal, {"valoare"}), 3);
    // to the focused article's values, above
    bottomLay->addWidget(arrowPair(QStringLiteral("Articol"), &TfrmCategorieCriteriu::giveValueToArticle,
                                   &TfrmCategorieCriteriu::takeValueFromArticle));
    bottomLay->addStretch(2);
    rows->addWidget(top);
    rows->addWidget(bottom);
    lay->addWidget(rows, 1);
    // values of the focused criterion, offered values of the focused leaf, chosen values of the
    // focused article
    m_grids.value(&dsArticol)->setFilterRowVisible(true);
    followMaster(dsCriteriu, QStringLiteral("criteriu"), dsCriteriuValoare, QStringLiteral("criteriu"), m_grids.value(&dsCriteriuValoare));
    followMaster(dsCategorieFrunze, QStringLiteral("categorie"), dsCategCritVal, QStringLiteral("categorie"), m_grids.value(&dsCategCritVal));
    followMaster(dsArticol, QStringLiteral("articol"), dsArticolCategCrit, QStringLiteral("articol"), m_grids.value(&dsArticolCategCrit));
    resize(1400, 820);
}

fl::DataGrid* TfrmCategorieCriteriu::grid(const fl::Dataset& ds) const { return m_grids.value(&ds); }

QWidget* TfrmCategorieCriteriu::buildTreeArea() {
    auto* area = new QWidget(this);
    auto* lay = new QVBoxLayout(area);
    lay->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(area);
    m_tree->setObjectName(QStringLiteral("cxTreeView1"));
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeSelected(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { nodeSelected(item); });
    lay->addWidget(m_tree, 1);
    m_name = new QLineEdit(area);
    m_name->setObjectName(QStringLiteral("cxTextEdit1"));
    lay->addWidget(m_name);
    m_selected = new QLabel(kSelected, area);
    m_selected->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(m_selected);
    auto* buttons = new QHBoxLayout;
    const auto button = [this, area, buttons](const QString& caption, void (TfrmCategorieCriteriu::*action)()) {
        auto* b = new QPushButton(caption, area);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action] { fl::runAction(this, [this, action] { (this->*action)(); }); });
        buttons->addWidget(b);
    };
    button(QStringLiteral("refresh Tree"), &TfrmCategorieCriteriu::refreshTree);
    button(QStringLiteral("adauga"), &TfrmCategorieCriteriu::addCategory);
    button(QStringLiteral("adauga copil"), &TfrmCategorieCriteriu::addChildCategory);
    button(QStringLiteral("sterge"), &TfrmCategorieCriteriu::deleteCategory);
    lay->addLayout(buttons);
    return area;
}

QWidget* TfrmCategorieCriteriu::arrowPair(const QString& name, void (TfrmCategorieCriteriu::*to)(), void (TfrmCategorieCriteriu::*back)()) {
    auto* w = new QWidget(this);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addStretch(1);
    for (const auto& [caption, action, suffix] : {std::tuple{QStringLiteral("asociaza ->"), to, QStringLiteral("Asociaza")},
                                                  std::tuple{QStringLiteral("<- dezasociaza"), back, QStringLiteral("Dezasociaza")}}) {
        auto* b = new QPushButton(caption, w);
        b->setObjectName(QStringLiteral("btn") + name + suffix);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, action = action] { fl::runAction(this, [this, action] { (this->*action)(); }); });
        lay->addWidget(b);
    }
    lay->addStretch(1);
    return w;
}

void TfrmCategorieCriteriu::applyArticleRight() {
    // renaming or retiring an article needs the right to add articles, as in the browser;
    // classifying it does not
    const bool may = fl::holds(&fl::OperatorRights::addArticle);
    fl::DataGrid* g = m_grids.value(&dsArticol);
    g->column(QStringLiteral("articol"))->readOnly = !may;
    g->column(QStringLiteral("discontinued"))->readOnly = !may;
}

void TfrmCategorieCriteriu::formShow() {
    applyArticleRight();
    for (fl::Dataset* ds : {&dsCategorie, &dsCategorieFrunze, &dsCriteriu, &dsCriteriuValoare, &dsCategCritVal, &dsArticol,
                            &dsArticolCategCrit, &dsTreeCategorie})
        if (!ds->isOpen()) ds->open();
    refreshTree();
}

void TfrmCategorieCriteriu::refreshTree() {
    const QTreeWidgetItem* current = m_tree->currentItem();
    const QString selected = current ? current->text(0) : QString();
    reread(dsTreeCategorie);
    const QVector<CategoryNode> nodes = buildCategoryTree(dsTreeCategorie);
    QSignalBlocker block(m_tree);
    m_tree->clear();
    QVector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    QList<QTreeWidgetItem*> roots;
    QTreeWidgetItem* keep = nullptr;
    for (const CategoryNode& n : nodes) {
        auto* item = n.parent < 0 ? new QTreeWidgetItem(QStringList{n.name}) : new QTreeWidgetItem(items[n.parent], QStringList{n.name});
        if (n.parent < 0) roots << item;
        if (!selected.isEmpty() && n.name == selected) keep = item;
        items.push_back(item);
    }
    m_tree->addTopLevelItems(roots);
    m_tree->expandAll();
    if (keep) m_tree->setCurrentItem(keep);
    else m_selected->setText(kSelected);  // the selected category is gone (deleted, renamed)
}

void TfrmCategorieCriteriu::nodeSelected(QTreeWidgetItem* item) {
    if (!item) return;
    fl::runAction(this, [this, item] {
        const QString name = item->text(0);
        if (dsCategorie.isOpen()) dsCategorie.locate(QStringLiteral("categorie"), name);
        // a node that is no leaf leaves the leaves where they were
        if (dsCategorieFrunze.isOpen()) dsCategorieFrunze.locate(QStringLiteral("categorie"), name);
        m_selected->setText(kSelected + name);
    });
}

bool TfrmCategorieCriteriu::selectNode(const QString& name) {
    const QList<QTreeWidgetItem*> found = m_tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    m_tree->setCurrentItem(found.first());
    nodeSelected(found.first());
    return true;
}

void TfrmCategorieCriteriu::afterTreeChange() {
    // the grids too, so that a new leaf reaches the leaves
    reread(dsCategorie);
    reread(dsCategorieFrunze);
    refreshTree();
}

void TfrmCategorieCriteriu::insertCategory(const QVariant& parent) {
    dsCategorie.append();
    dsCategorie.setValue(QStringLiteral("categorie"), m_name->text());
    dsCategorie.setValue(QStringLiteral("categorie_sup"), parent);
    dsCategorie.post();  // a refusal keeps the row in insert
    afterTreeChange();
    m_name->clear();
}

void TfrmCategorieCriteriu::addCategory() {
    if (m_name->text().isEmpty()) throw fl::InputError(QStringLiteral("completati categoria"));
    // beside the selected node, or a root
    QVariant parent(QMetaType(QMetaType::QString));
    if (const QTreeWidgetItem* item = m_tree->currentItem(); item && item->parent()) parent = item->parent()->text(0);
    insertCategory(parent);
}

void TfrmCategorieCriteriu::addChildCategory() {
    if (m_name->text().isEmpty()) throw fl::InputError(QStringLiteral("completati categoria"));
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) return;
    insertCategory(item->text(0));
}

void TfrmCategorieCriteriu::deleteCategory() {
    if (!hasRow(dsCategorie)) return;
    dsCategorie.remove();  // no question asked; its children keep naming it
    afterTreeChange();
}

void TfrmCategorieCriteriu::assignCategory() {
    if (!hasRow(dsCategorieFrunze) || !hasRow(dsArticol)) return;
    dsArticol.edit();
    dsArticol.setValue(QStringLiteral("categorie"), dsCategorieFrunze.value(QStringLiteral("categorie")));
    dsArticol.post();
    dsArticol.next();  // the next click classifies the next article
}

void TfrmCategorieCriteriu::clearCategory() {
    if (!hasRow(dsArticol)) return;
    dsArticol.edit();
    dsArticol.setValue(QStringLiteral("categorie"), QVariant(QMetaType(QMetaType::QString)));
    dsArticol.post();
    dsArticol.next();
}

void TfrmCategorieCriteriu::offerValue() {
    if (!hasRow(dsCategorieFrunze) || !hasRow(dsCriteriuValoare)) return;
    const QVariant criteriu = dsCriteriuValoare.value(QStringLiteral("criteriu"));
    const QVariant valoare = dsCriteriuValoare.value(QStringLiteral("valoare"));
    dsCategCritVal.append();
    dsCategCritVal.setValue(QStringLiteral("categorie"), dsCategorieFrunze.value(QStringLiteral("categorie")));
    dsCategCritVal.setValue(QStringLiteral("criteriu"), criteriu);
    dsCategCritVal.setValue(QStringLiteral("valoare"), valoare);
    dsCategCritVal.post();
    dsCriteriuValoare.next();
}

void TfrmCategorieCriteriu::withdrawValue() {
    if (hasRow(dsCategCritVal)) dsCategCritVal.remove();
}

void TfrmCategorieCriteriu::giveValueToArticle() {
    if (!hasRow(dsCategCritVal) || !hasRow(dsArticol)) return;
    dsArticolCategCrit.append();
    dsArticolCategCrit.setValue(QStringLiteral("articol"), dsArticol.value(QStringLiteral("articol")));
    for (const char* f : {"categorie", "criteriu", "valoare"})
        dsArticolCategCrit.setValue(QLatin1String(f), dsCategCritVal.value(QLatin1String(f)));
    dsArticolCategCrit.post();
}

void TfrmCategorieCriteriu::takeValueFromArticle() {
    if (hasRow(dsArticolCategCrit)) dsArticolCategCrit.remove();
}

} // namespace fl::articles
