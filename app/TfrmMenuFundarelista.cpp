#include "TfrmMenuFundarelista.h"

#include "MenuDispatch.h"
#include "session/SessionStartup.h"
#include "session/TdmQuv.h"
#include "platform/data/db/DbError.h"
#include "platform/ui/forms/CaptionPrefix.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/forms/ScreenPlacement.h"
#include "platform/ui/forms/UnsavedGuards.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace fl {

namespace {
// The item under the mouse is written in blue (a selected one keeps its highlighted text).
class HoverBlueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_MouseOver) option->palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0xFF));
    }
};
} // namespace

TfrmMenuFundarelista::TfrmMenuFundarelista(TdmQuv& dm, QWidget* parent, fl::Dataset* menuRows)
    : QMainWindow(parent), dsMeniu(&dm.pgConn, QStringLiteral("dsMeniu")), m_dm(dm) {
    setObjectName(QStringLiteral("frmMenuFundarelista"));
    setWindowTitle(QStringLiteral("frmMenuFundarelista"));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TreeView1 = new QTreeWidget(client);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setMouseTracking(true);
    // Colours by palette rather than a style sheet: a sheet's parse and repolish cost the start-up
    // more than the rest of the window. The window role colours the frame as the sheet did.
    const QColor background(0xFF, 0xFF, 0xD9);
    QPalette treeColours = TreeView1->palette();
    treeColours.setColor(QPalette::Base, background);
    treeColours.setColor(QPalette::Window, background);
    TreeView1->setPalette(treeColours);
    TreeView1->setItemDelegate(new HoverBlueDelegate(TreeView1));
    Label1 = new QLabel(QStringLiteral("QUVw Fundarelista XE v.14.04.2025 12:00"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFixedHeight(16);
    QPalette labelColours = Label1->palette();
    labelColours.setColor(QPalette::Window, QColor(0xED, 0xB7, 0x12));
    Label1->setPalette(labelColours);
    Label1->setAutoFillBackground(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(Label1);
    setCentralWidget(client);
    resize(276, 675);

    // Expanding or collapsing selects the node, so the click that follows opens its window.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { TreeView1->setCurrentItem(i); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { TreeView1->setCurrentItem(i); });
    TreeView1->viewport()->installEventFilter(this);
    TreeView1->installEventFilter(this);

    // Errors of the build are shown and the window still comes up, as after any failed handler.
    fl::runAction(this, [this, menuRows] { FormCreate(menuRows); });
}

void TfrmMenuFundarelista::menuQuery(fl::Dataset& ds, const QString& operatorCode) {
    ds.setSql({
        QStringLiteral("select a.emitent,"),
        QStringLiteral("a.aplicatie,"),
        QStringLiteral("coalesce(bb.menuquv_lang, b.menuquv) as nod_1,"),
        QStringLiteral("b.scv as scv_1,"),
        QStringLiteral("b.menuquv as id_traducere,"),
        QStringLiteral("coalesce(cc.menuquv_lang, c.menuquv) as nod_2,"),
        QStringLiteral("c.scv as scv_2,"),
        QStringLiteral("c.menuquv as id_traducere,"),
        QStringLiteral("coalesce(dd.menuquv_lang, d.menuquv) as nod_3,"),
        QStringLiteral("d.scv as scv_3,"),
        QStringLiteral("d.menuquv as id_traducere,"),
        QStringLiteral("coalesce(ee.menuquv_lang, e.menuquv) as nod_4,"),
        QStringLiteral("e.scv as scv_4,"),
        QStringLiteral("e.menuquv as id_traducere"),
        QStringLiteral("from emitent_menuquv a"),
        QStringLiteral("inner join emitent on a.emitent = emitent.emitent"),
        QStringLiteral("inner join menuquv b on a.menuquv   = b.menuquv"),
        QStringLiteral("and a.aplicatie = b.aplicatie  "),
        QStringLiteral("and b.menuquv_sup is null"),
        QStringLiteral("left outer join menuquv_lang bb on b.menuquv   = bb.menuquv"),
        QStringLiteral("and b.aplicatie = bb.aplicatie  "),
        QStringLiteral("and bb.lang = emitent.lang"),
        QStringLiteral("left outer join menuquv c on b.menuquv = c.menuquv_sup"),
        QStringLiteral("and b.aplicatie = c.aplicatie  "),
        QStringLiteral("left outer join menuquv_lang cc on c.menuquv   = cc.menuquv"),
        QStringLiteral("and c.aplicatie = cc.aplicatie  "),
        QStringLiteral("and cc.lang = emitent.lang"),
        QStringLiteral("left outer join menuquv d on c.menuquv = d.menuquv_sup"),
        QStringLiteral("and c.aplicatie = d.aplicatie  "),
        QStringLiteral("left outer join menuquv_lang dd on d.menuquv = dd.menuquv"),
        QStringLiteral("and d.aplicatie = dd.aplicatie  "),
        QStringLiteral("and dd.lang = emitent.lang"),
        QStringLiteral("left outer join menuquv e on d.menuquv = e.menuquv_sup"),
        QStringLiteral("and d.aplicatie = e.aplicatie  "),
        QStringLiteral("left outer join menuquv_lang ee on e.menuquv = ee.menuquv"),
        QStringLiteral("and e.aplicatie = ee.aplicatie"),
        QStringLiteral("and ee.lang = emitent.lang"),
        QStringLiteral("where a.emitent = :emitent"),
        QStringLiteral("and a.aplicatie = 'Fundarelista'"),
        QStringLiteral("and coalesce(e.menuquv,d.menuquv,c.menuquv,b.menuquv)"),
        QStringLiteral("in "),
        QStringLiteral("(select menuquv from emitent_menuquv where emitent=:emitent1)"),
        QStringLiteral("order by a.emitent,"),
        QStringLiteral("scv_1,"),
        QStringLiteral("nod_1,"),
        QStringLiteral("scv_2,"),
        QStringLiteral("nod_2,"),
        QStringLiteral("scv_3,"),
        QStringLiteral("nod_3,"),
        QStringLiteral("scv_4,"),
        QStringLiteral("nod_4"),
    });
    ds.setReadOnly(true);
    ds.setParam(QStringLiteral("emitent"), operatorCode);
    ds.setParam(QStringLiteral("emitent1"), operatorCode);
}

void TfrmMenuFundarelista::FormCreate(fl::Dataset* menuRows) {
    TreeView1->clear();

    const fl::Session& session = m_dm.session();
    fl::Dataset& rows = menuRows && menuRows->isOpen() ? *menuRows : dsMeniu;
    if (&rows == &dsMeniu) {
        dsMeniu.close();
        menuQuery(dsMeniu, session.operatorCode);
        dsMeniu.open();
    }
    if (rows.isEmpty()) {
        fl::showMessage(this, QStringLiteral("Nu aveti acordate drepturi detaliate pentru modulul Fundarelista !"));
        rows.close();
        return;
    }
    m_menu.build(MenuTree::rowsOf(rows));
    rows.close();
    fillTree();
    fl::CaptionPrefix::install(session.database.toUpper());
}

void TfrmMenuFundarelista::fillTree() {
    std::function<void(QTreeWidgetItem*, const std::vector<std::unique_ptr<MenuNode>>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<std::unique_ptr<MenuNode>>& nodes) {
            for (const auto& n : nodes) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
                item->setText(0, n->text);
                item->setData(0, Qt::UserRole, n->id.ID);
                add(item, n->children);
            }
        };
    add(nullptr, m_menu.roots());
}

QString TfrmMenuFundarelista::codeOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TfrmMenuFundarelista::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (e->spontaneous()) return;
    fl::runAction(this, [this] { FormShow(); });
    if (QWindow* w = windowHandle(); w && !m_watchingExpose) {
        w->installEventFilter(this);
        m_watchingExpose = true;
    }
    m_shownPending = true;
    if (!m_placed) {
        // once Qt has given the window its place: a placement made before is taken back
        m_placed = true;
        QMetaObject::invokeMethod(this, [this] { placeOnScreen(); }, Qt::QueuedConnection);
    }
}

void TfrmMenuFundarelista::placeOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    // at the free area's top left, its title bar included
    const QRect avail = s->availableGeometry();
    const QMargins frame = fl::windowFrameMargins(this);
    if (const int room = avail.height() - frame.top() - frame.bottom(); height() > room) resize(width(), room);
    fl::placeFrameOnScreen(this, avail.topLeft());
}

void TfrmMenuFundarelista::FormShow() {
    if (TreeView1->topLevelItemCount() > 0) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    // the tax authority's address is read once the window is on screen (afterShownOnScreen)
}

void TfrmMenuFundarelista::afterShownOnScreen() {
    // after the paint: the central database's first use waits for its login, started at the expose
    if (m_dm.session().anafBaseUrl.isEmpty()) fl::runAction(this, [this] { readTaxAuthorityAddress(); });
}

void TfrmMenuFundarelista::readTaxAuthorityAddress() {
    if (m_dm.session().anafBaseUrl.isEmpty()) {
        fl::Dataset& ds = m_dm.dsServiciiWebAnaf;
        ds.close();
        ds.open();
        if (!ds.isEmpty() && ds.value(QStringLiteral("nr")).toLongLong() == 1)
            m_dm.setAnafBaseUrl(ds.text(QStringLiteral("base_url_serviciu_web")));
        ds.close();
    }
}

bool TfrmMenuFundarelista::event(QEvent* e) {
    const bool r = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate)
        fl::Form::runActivation(this, m_skipActivation, [this] { fl::Form::translateCaptions(this); });
    return r;
}

bool TfrmMenuFundarelista::eventFilter(QObject* watched, QEvent* e) {
    if (watched == windowHandle() && e->type() == QEvent::Expose && m_shownPending && windowHandle()->isExposed()) {
        // queued: the expose paints the window first
        m_shownPending = false;
        // the central database is needed only now: its login runs while the window paints, and
        // its first use waits for it
        m_dm.pgConQuvGen.openInBackground();
        QMetaObject::invokeMethod(this, [this] { afterShownOnScreen(); }, Qt::QueuedConnection);
    }
    // Enter opens the selected item as a click does; the arrows move as the tree moves them.
    if (watched == TreeView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fl::runAction(this, [this] { TreeView1Click(); });
            return true;
        }
    }
    if (watched == TreeView1->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // After the view has handled the release, as the click comes after the selection.
        QMetaObject::invokeMethod(this, [this] { fl::runAction(this, [this] { TreeView1Click(); }); },
                                  Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMenuFundarelista::TreeView1Click() {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    if (selected.isEmpty()) return;
    MenuDispatch::open(codeOf(selected.first()), this, selected.first()->text(0));
}

void TfrmMenuFundarelista::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        e->accept();
        return;
    }
    const fl::UnsavedGuards::Refusal refusal = fl::UnsavedGuards::firstRefusalWithOwner();
    if (!refusal.message.isEmpty()) {
        // the window that holds the row comes to the front on it, and the guard's text over it
        auto* holder = qobject_cast<fl::Form*>(refusal.owner.data());
        if (holder) holder->showPendingRow();
        fl::showMessage(holder ? static_cast<QWidget*>(holder) : this, refusal.message);
        e->ignore();
        return;
    }
    // The program can always be closed: a failed logout log is shown, and the close goes on.
    try {
        SessionStartup::writeLogoutLog(m_dm, m_dm.session().operatorCode);
    } catch (const fl::OperatorError& err) {
        fl::showMessage(this, err.message());
    }
    m_dm.closeConnections();
    m_closing = true;
    e->accept();
    QCoreApplication::exit(0);
}

} // namespace fl
