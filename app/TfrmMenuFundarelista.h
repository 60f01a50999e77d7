#pragma once
#include <QMainWindow>

class QTreeWidget;
class TdmQuv;

// The main window: the tree menu of the operator's rights. Closing it ends the program.
class TfrmMenuFundarelista : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuFundarelista(TdmQuv& dm, QWidget* parent = nullptr);
    QTreeWidget* tree() const { return m_tree; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TdmQuv& m_dm;
    QTreeWidget* m_tree;
    bool m_closing = false;
};

inline TfrmMenuFundarelista* frmMenuFundarelista = nullptr;
