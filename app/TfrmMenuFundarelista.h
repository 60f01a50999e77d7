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
    explicit TfrmMenuFundarelista(TdmQuv& dm, QWidget* parent = nullptr);
    QTreeWidget* tree() const { return TreeView1; }
    const MenuTree& menu() const { return m_menu; }
    // The code of a tree item (its TIDMenu).
    static QString codeOf(const QTreeWidgetItem* item);

    // Start-up's login log, written once the window is first on screen, or earlier when something
    // comes first: the close (its logout log follows it) or the end of the message loop. A failure
    // is shown and ends the program with 1, as a failure before the window would.
    void logInWhenShown() { m_loginPending = true; }
    // Writes the login log if it is still pending; false when it failed (now or before).
    bool logInNow();

    fl::Dataset dsMeniu;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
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
    bool m_loginPending = false;
    bool m_loginFailed = false;
};

inline TfrmMenuFundarelista* frmMenuFundarelista = nullptr;

} // namespace fl
