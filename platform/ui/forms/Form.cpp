#include "Form.h"

#include "MessageBox.h"
#include "UnsavedGuards.h"
#include "DbControls.h"
#include "ScreenPlacement.h"
#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace fl {

namespace {
std::function<void(QWidget*)>& translationHook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}
} // namespace

Form::Form(QWidget* parent) : QDialog(parent) {
    // A window of its own (minimise, maximise), not a dialog decoration, even when shown modally.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    UnsavedGuards::add(this, [this] { return pendingEditsMessage(); });
}

void Form::setCaptionTranslationHook(std::function<void(QWidget*)> hook) { translationHook() = std::move(hook); }

void Form::translateCaptions(QWidget* window) {
    if (window && translationHook()) translationHook()(window);
}

void Form::runActivation(QWidget* window, bool& skipNext, const std::function<void()>& handler) {
    if (skipNext) {
        skipNext = false;
        return;
    }
    if (!runAction(window, handler)) skipNext = true;
}

void Form::ensureCreated() {
    if (m_created) return;
    m_created = true;
    runAction(this, [this] {
        formCreate();
        if (m_translationMode == TranslationMode::OnCreate) translateCaptions(this);
    });
}

int Form::showModal() {
    ensureCreated();
    if (isVisible()) {
        // The one instance is in use: the request fails and the window stays as the operator left
        // it (its filter, its current row, an unposted edit).
        QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : this;
        showError(parent, m_modal ? QStringLiteral("Fereastra \"%1\" este deja deschisa ca lista de alegere.").arg(windowTitle())
                                  : QStringLiteral("Fereastra \"%1\" este deschisa din meniu; inchideti-o pentru a o "
                                                   "folosi ca lista de alegere.")
                                        .arg(windowTitle()));
        return ModalResult::None;
    }
    if (!mayShow()) return ModalResult::None;
    m_modal = true;
    m_gatePassed = true;
    setResult(ModalResult::None);
    const int r = exec();
    m_modal = false;
    m_gatePassed = false;
    return r;
}

void Form::showNonModal() {
    ensureCreated();
    if (!isVisible()) {
        show();
        if (!isVisible()) return;  // refused by mayShow
    }
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Form::showPendingRow() {
    if (!isVisible()) showNonModal();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    const Dataset* pending = nullptr;
    for (const Dataset* ds : ownedDatasets())
        if (ds->hasPendingRow()) {
            pending = ds;
            break;
        }
    if (!pending) return;
    // a grid follows the dataset's current row, which is the unposted one
    auto* row = const_cast<Dataset*>(pending);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this || w->metaObject()->indexOfMethod("focusCurrentRowOf(QObject*)") < 0) continue;
        bool taken = false;
        QMetaObject::invokeMethod(w, "focusCurrentRowOf", Q_RETURN_ARG(bool, taken), Q_ARG(QObject*, row));
        if (taken) return;
    }
    for (DbEdit* e : findChildren<DbEdit*>())
        if (e->dataset() == pending && e->isVisibleTo(this) && e->isEnabled()) {
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void Form::pickOk() {
    if (!m_modal) return;
    // a window with a list hands its caller a row of it: one the operator sees and chose
    if (listDataset() && !pickedRow().isValid()) {
        showMessage(this, noRowMessage());
        return;
    }
    done(ModalResult::Ok);
}

void Form::requireRow(const Dataset* ds) {
    if (!ds || !ds->isOpen() || ds->currentRow() < 0) throw InputError(noRowMessage());
}

void Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ensureCreated();
    runAction(this, [this] { formShow(); });
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const bool r = QDialog::event(e);
        runActivation(this, m_skipActivation, [this] {
            if (m_translationMode == TranslationMode::OnActivate) translateCaptions(this);
            formActivate();
        });
        return r;
    }
    return QDialog::event(e);
}

QList<Dataset*> Form::ownedDatasets() const {
    QList<Dataset*> out;
    for (Dataset* ds : findChildren<Dataset*>()) {
        QObject* o = ds->parent();
        while (o && o != this && !qobject_cast<const Form*>(o)) o = o->parent();
        if (o == this) out << ds;
    }
    return out;
}

void Form::setVisible(bool visible) {
    if (visible && !isVisible() && !m_gatePassed && !mayShow()) return;
    const bool appearing = visible && !isVisible() && isWindow();
    if (appearing) {
        adoptModalOwner();
        fitToScreen();
    }
    QDialog::setVisible(visible);
    // Qt centred it over its caller, by the contents where the frame is not known yet
    if (appearing && isVisible()) placeFrameOnScreen(this);
}

void Form::adoptModalOwner() {
    if (parentWidget() && !m_adopted) return;  // a parent its caller gave it stays
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (modal == this || isAncestorOf(modal) || !modal->isVisible())) modal = nullptr;
    if (modal == parentWidget()) return;
    setParent(modal, windowFlags());
    m_adopted = modal != nullptr;
}

void Form::fitToScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    const QMargins frame = windowFrameMargins(this);
    const QSize room = avail.size().shrunkBy(frame);
    if (!m_scrolled) {
        QSize need = minimumSize();
        if (layout()) need = need.expandedTo(layout()->totalMinimumSize());
        if (need.width() > room.width() || need.height() > room.height()) wrapInScrollArea();
    }
    const QSize designed = size().isValid() && testAttribute(Qt::WA_Resized) ? size() : sizeHint();
    if (designed.width() > room.width() || designed.height() > room.height())
        resize(designed.boundedTo(room).expandedTo(minimumSize()));
}

namespace {
// A push button, a tool button or a navigator: what a row along a window's bottom holds.
bool isButton(const QWidget* w) {
    return qobject_cast<const DbNavigator*>(w) || qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

// A row of the window's buttons: buttons and blanks only, one button at least.
bool isButtonRow(QLayoutItem* item) {
    int buttons = 0;
    const std::function<bool(QLayoutItem*)> only = [&](QLayoutItem* it) {
        if (it->spacerItem()) return true;
        if (QWidget* w = it->widget()) {
            if (!isButton(w)) return false;
            ++buttons;
            return true;
        }
        if (QLayout* l = it->layout()) {
            for (int i = 0; i < l->count(); ++i)
                if (!only(l->itemAt(i))) return false;
            return true;
        }
        return false;
    };
    return only(item) && buttons > 0;
}
} // namespace

void Form::wrapInScrollArea() {
    QLayout* own = layout();
    if (!own) return;
    // the size it would have had: its layout never lets it be smaller than its contents
    const QSize designed = (testAttribute(Qt::WA_Resized) ? size() : sizeHint()).expandedTo(own->totalMinimumSize());
    // the navigator and the rows of buttons along the bottom stay in sight under the scrolled
    // contents: a Save the operator must scroll to is a Save he does not find
    QList<QLayoutItem*> footer;
    if (auto* box = qobject_cast<QBoxLayout*>(own); box && box->direction() == QBoxLayout::TopToBottom)
        while (box->count() > 1 && isButtonRow(box->itemAt(box->count() - 1))) footer.prepend(box->takeAt(box->count() - 1));
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("flScrolledContents"));
    contents->setLayout(own);  // takes the layout and the widgets it holds
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("flScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    auto* outer = new QVBoxLayout(this);
    const QMargins m = own->contentsMargins();
    outer->setContentsMargins(0, 0, 0, footer.isEmpty() ? 0 : m.bottom());
    outer->setSpacing(own->spacing());
    outer->addWidget(area, 1);
    for (QLayoutItem* item : footer) {
        if (QLayout* l = item->layout()) {
            l->setContentsMargins(m.left(), 0, m.right(), 0);
            outer->addLayout(l);
            continue;
        }
        if (QWidget* w = item->widget()) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(m.left(), 0, m.right(), 0);
            row->addWidget(w, 0, item->alignment());
            outer->addLayout(row);
        } else {
            outer->addItem(item);
            continue;
        }
        delete item;
    }
    // the contents keep their own minimum; the window may now be as small as the screen needs
    setMinimumSize(0, 0);
    resize(designed);
    m_scrolled = true;
}

QString Form::pendingEditsMessage() const {
    for (const Dataset* ds : ownedDatasets())
        if (ds->hasPendingRow()) return unpostedRowMessage();
    return {};
}

bool Form::runCloseHook() {
    bool agreed = false;
    runAction(this, [&] {
        agreed = formClose();
        if (!agreed) return;
        // a new row the operator left untouched goes with the window, as leaving it in the grid does
        for (Dataset* ds : ownedDatasets())
            if (ds->state() == Dataset::State::Insert && !ds->isModified()) ds->cancel();
    });
    return agreed;
}

void Form::closeEvent(QCloseEvent* e) {
    if (!isVisible()) {
        e->accept();
        return;
    }
    if (!runCloseHook()) {
        e->ignore();
        return;
    }
    // QDialog turns the close into done(), which must not ask the guard a second time.
    m_closeAgreed = true;
    QDialog::closeEvent(e);
    m_closeAgreed = false;
}

void Form::done(int r) {
    if (!m_closeAgreed && isVisible() && !runCloseHook()) return;  // refused: the window (and a pick) stays
    QDialog::done(r);
}

// ---- picked rows -------------------------------------------------------------------------------

bool PickedRow::isValid() const {
    if (m_hasValues) return true;
    return m_ds && m_ds->isOpen() && m_ds->currentRow() >= 0;
}

bool PickedRow::hasField(const QString& field) const {
    if (m_hasValues) return m_values.contains(field);
    return m_ds && m_ds->hasField(field);
}

QVariant PickedRow::value(const QString& field) const {
    if (m_hasValues) {
        if (!m_values.contains(field)) throw std::invalid_argument("picked row has no field " + field.toStdString());
        return m_values.value(field);
    }
    if (!m_ds) throw std::logic_error("nothing was picked");
    return m_ds->value(field);
}

// ---- typed seams -------------------------------------------------------------------------------

void Form::takeContext(const OpenContext& context) {
    const QStringList accepted = contextKeys();
    for (auto it = context.cbegin(); it != context.cend(); ++it)
        if (!accepted.contains(it.key()))
            throw std::invalid_argument(objectName().toStdString() + " takes no context \"" + it.key().toStdString() + "\"");
    ensureCreated();
    formContext(context);
}

int Form::openFor(const OpenContext& context, Show how) {
    takeContext(context);
    if (how == Show::Modal) return showModal();
    showNonModal();
    return ModalResult::None;
}

PickedRow Form::pickedRow() { return PickedRow(listDataset()); }

void Form::replaceListSql(const QStringList& sql) {
    Dataset* ds = listDataset();
    if (!ds) throw std::logic_error(objectName().toStdString() + " has no list");
    ds->setSql(sql);  // closes the list: a changed row is posted first
}

ListSqlOverride::ListSqlOverride(Form& picker, const QStringList& sql, const QStringList& restoreTo)
    : m_ds(picker.listDataset()) {
    if (!m_ds) throw std::logic_error(picker.objectName().toStdString() + " has no list");
    m_restore = restoreTo.isEmpty() ? m_ds->sqlLines() : restoreTo;
    m_ds->setSql(sql);
    try {
        m_ds->open();
    } catch (...) {
        restore();
        throw;
    }
}

ListSqlOverride::~ListSqlOverride() { restore(); }

void ListSqlOverride::restore() noexcept {
    try {
        // a row left unposted in the list goes with it: the list's own SQL must come back whatever
        // the server would say of that row
        m_ds->cancel();
        m_ds->setSql(m_restore);
    } catch (...) {
    }
}

void Form::keyPressEvent(QKeyEvent* e) {
    // Escape belongs to the grid (cancel an edit), never closes the window behind the operator's back.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace fl
