#pragma once
#include "MenuTree.h"
#include "platform/data/db/Dataset.h"

#include <QMainWindow>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace fl {

class TdmQuv;

// The main window: the tree menu of the operator's rights, in his language. A click opens the
// window of the node's untranslated code. Closing it ends the program.
class TfrmMenuFundarelista : public QMainWindow {
    Q_OBJECT
public:
    // `menuRows`: the menu's query already read for the session's operator (menuQuery), taken
    // instead of opening dsMeniu.
    explicit TfrmMenuFundarelista(TdmQuv& dm, QWidget* parent = nullptr, fl::Dataset* menuRows = nullptr);
    // dsMeniu's statement for the operator, on `ds`: start-up reads it with the session's rows.
    static void menuQuery(fl::Dataset& ds, const QString& operatorCode);
    QTreeWidget* tree() const { return TreeView1; }
    const MenuTree& menu() const { return m_menu; }
    // The code of a tree item (its TIDMenu).
    static QString codeOf(const QTreeWidgetItem* item);

    fl::Dataset dsMeniu;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate(fl::Dataset* menuRows);
    void FormShow();
    void readTaxAuthorityAddress();
    void TreeView1Click();
    void fillTree();
    void placeOnScreen();
    // What waits for the window to be on screen after a show.
    void afterShownOnScreen();

    TdmQuv& m_dm;
    QTreeWidget* TreeView1;
    QLabel* Label1;
    MenuTree m_menu;
    bool m_closing = false;
    bool m_skipActivation = false;
    bool m_placed = false;
    bool m_watchingExpose = false;
    bool m_shownPending = false;   // shown, not yet painted on screen
};

inline TfrmMenuFundarelista* frmMenuFundarelista = nullptr;

} // namespace fl
