#pragma once
// fl::Form: the base of every window of the program except the main window.
//
// How to write a window:
//   class TfrmJudet : public fl::Form {
//       Q_OBJECT
//   public:
//       explicit TfrmJudet(QWidget* parent = nullptr) : fl::Form(parent) {
//           setObjectName("frmJudet");        // the registry name; build widgets here
//       }
//   protected:
//       void formCreate() override;            // once, after construction (filters, defaults)
//       void formShow() override;              // every show, menu or pick (open / refresh)
//       void formActivate() override;          // every activation, after caption translation
//       bool formClose() override;             // every close request; false (or throw
//                                              // fl::Abort) keeps the window open
//   };
// and register it once, with its menu codes and the right it needs, in its subsystem's
// registerXxxForms() (see FormRegistry.h). The codes of FormCodes.h (showing, closing,
// activation) give it the nomenclature template's behaviour on a dataset of its own.
//
// Order: formCreate once; then per show: formShow, then activation (translation hook, then
// formActivate); each later activation runs the hook and formActivate again; each close request
// (title-bar button, close(), "Ok" of a pick) runs formClose and hides the window when it agrees.
// Nothing is deleted on close: the same instance serves the next show. Escape closes nothing
// (it belongs to the grid's editing); Enter presses the default button (setDefault(true)).
//
// Picks: a caller runs `fl::FormRegistry::showModal("frmJudet")` (or `form->showModal()`); the
// picker's "Ok" button calls `pickOk()`, which closes a modal window with ModalResult::Ok (through
// formClose, so a refusing guard keeps the pick open) and does nothing in a window opened from the
// menu. Any other way of closing a modal window returns ModalResult::None.
//
// Errors: exceptions thrown by the hooks are shown as the framework's default handler would
// (fl::runAction in MessageBox.h); fl::Abort is silent. Use fl::runAction in slots too: an
// exception must never cross Qt's event loop.
//
// Screens: a window larger than the screen's free area opens within it, its contents in a scroll
// area; where the screen is large enough it keeps its designed size. A window opened while a
// modal one is up (a satellite of an edit form, a pick) is parented to it, so it comes up in
// front of it and takes input at once.
//
// Caption translation: the application installs one hook (setCaptionTranslationHook) that
// translates a window's texts; windows run it on every activation unless they choose
// TranslationMode::OnCreate or ::None.
//
// Windows meet through typed seams, never through each other's widgets or datasets by name:
//   - a caller opens a window for something: `f->openFor({{"partener", p}}, Form::Show::Modal)`;
//     the window declares the keys it takes (contextKeys) and reads them in formContext. The
//     menu opens every window with an empty context.
//   - after a pick, the caller reads `picker->pickedRow()`: by default the current row of the
//     picker's list (listDataset), or wherever the picker leaves its choice.
//   - a caller that needs another SQL in a picker's list for one pick holds a ListSqlOverride
//     while the pick runs; the list gets its SQL back however the pick ends.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace fl {

class Dataset;

enum ModalResult : int { None = 0, Ok = 1, Cancel = 2 };

// What a caller hands a window it opens: named values, each under a key the window declares.
using OpenContext = QVariantMap;

// The row a pick hands its caller, read by field name once the pick closed with Ok: the current
// row of a dataset, or values the picker put together itself (a result field).
class PickedRow {
public:
    PickedRow() = default;
    explicit PickedRow(const Dataset* rowOf) : m_ds(rowOf) {}
    explicit PickedRow(QVariantMap values) : m_values(std::move(values)), m_hasValues(true) {}

    // false when there is nothing to read: no dataset, a closed one, or no current row
    bool isValid() const;
    bool hasField(const QString& field) const;
    // Unknown fields throw, as the dataset's do.
    QVariant value(const QString& field) const;
    const Dataset* dataset() const { return m_ds; }

private:
    const Dataset* m_ds = nullptr;
    QVariantMap m_values;
    bool m_hasValues = false;
};

class Form : public QDialog {
    Q_OBJECT
public:
    enum class TranslationMode { OnActivate, OnCreate, None };

    explicit Form(QWidget* parent = nullptr);

    // Runs formCreate once; the registry calls it right after construction, a first show
    // calls it for windows made by hand.
    void ensureCreated();
    bool isCreated() const { return m_created; }

    // Shows the window modally and returns how it was closed (ModalResult). A window already
    // open (from the menu, or as a pick further up) is not taken over: an error is shown and the
    // result is ModalResult::None.
    int showModal();
    bool isShownModally() const { return m_modal; }
    // Shows the window non-modally and brings it to the front when already open.
    void showNonModal();

    // Every show passes here: the window is fitted to the screen and given to a modal window
    // that is up before it appears.
    void setVisible(bool visible) override;

    // Brings the window to the front with its unposted row current and the cursor in it: the
    // operator is shown where the edit is that keeps the program open.
    void showPendingRow();

    // The picker's "Ok": closes a modal window with ModalResult::Ok, when its guard agrees. A
    // window with a list (listDataset()) and nothing to hand the caller (pickedRow() invalid: no
    // row shown and chosen) says that no row is selected, and the pick stays open.
    void pickOk();

    // ---- typed seams between windows ----
    enum class Show { NonModal, Modal };
    // The keys of OpenContext the window takes; none unless it says so.
    virtual QStringList contextKeys() const { return {}; }
    // Hands the window a caller's context without showing it (a pick's choice loaded ahead).
    // A key the window does not declare throws std::invalid_argument.
    void takeContext(const OpenContext& context);
    // takeContext, then shows the window: non-modally (the result is ModalResult::None) or
    // modally (the result is how it closed).
    int openFor(const OpenContext& context, Show how = Show::NonModal);

    // The row the window hands a caller after a pick; by default the current row of its list.
    virtual PickedRow pickedRow();
    // The dataset the window lists, or nullptr: what pickedRow reads and ListSqlOverride replaces.
    virtual Dataset* listDataset() { return nullptr; }
    // From now on the list runs another SQL: it is closed, and the next show opens it. A window
    // without a list throws std::logic_error.
    void replaceListSql(const QStringList& sql);
    // A dataset the window lets other windows follow (a detail list on its current row) or edit
    // through their own controls, by the name the Parts give it; nullptr when it offers none.
    virtual Dataset* sharedDataset(const QString& /*name*/) { return nullptr; }

    void setTranslationMode(TranslationMode m) { m_translationMode = m; }
    TranslationMode translationMode() const { return m_translationMode; }

    // The one translation routine of the program; empty until the application installs it.
    static void setCaptionTranslationHook(std::function<void(QWidget*)> hook);
    // Runs the hook on a window (any widget, the main window included); nothing without a hook.
    static void translateCaptions(QWidget* window);

    // The text of a window's unsaved-changes guard where it has none of its own.
    static QString unpostedRowMessage() { return QStringLiteral("Apasati Commit sau RollBack.."); }
    // What an action on "the current row" says when the operator sees none (a filter hides every
    // row of the list, a collapsed group holds it, the list is empty).
    static QString noRowMessage() { return QStringLiteral("Nu este selectata nicio inregistrare."); }
    // Throws an InputError with noRowMessage() when `ds` has no current row: the one check every
    // button acting on a list's current row goes through (the grid leaves no row current that
    // the operator does not see).
    static void requireRow(const Dataset* ds);

    // Runs an activation handler. When it fails, its error box hands the activation back to the
    // window as it closes; that one activation is let pass, or the box would come back forever.
    static void runActivation(QWidget* window, bool& skipNext, const std::function<void()>& handler);

protected:
    // Receives a caller's context once its keys were checked (an empty one from the menu).
    virtual void formContext(const OpenContext&) {}
    virtual void formCreate() {}
    virtual void formShow() {}
    virtual void formActivate() {}
    virtual bool formClose() { return true; }
    // The guard message while the window holds an unposted row, else empty. Closing the main
    // window asks every window first, so that no edit is dropped at the end of the run. By
    // default every dataset the window owns is asked: a row in edit, or a new row with typed
    // values, answers unpostedRowMessage(). A new row holding only its defaults is no edit.
    virtual QString pendingEditsMessage() const;
    // Asked before the window appears, whichever way it is shown (menu, registry, pick): false
    // keeps it hidden (a modal show returns ModalResult::None). The window says why itself.
    virtual bool mayShow() { return true; }
    // The datasets the window owns: its children at any depth (a data class's included), not
    // those of another window parented to it.
    QList<Dataset*> ownedDatasets() const;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

public slots:
    void done(int r) override;

private:
    bool runCloseHook();
    void adoptModalOwner();
    void fitToScreen();
    void wrapInScrollArea();

    bool m_created = false;
    bool m_modal = false;
    bool m_closeAgreed = false;
    bool m_skipActivation = false;
    bool m_adopted = false;   // parented to the modal window it was opened from
    bool m_scrolled = false;  // its contents sit in a scroll area: the screen is smaller than the form
    bool m_gatePassed = false;  // mayShow agreed for the modal show under way
    TranslationMode m_translationMode = TranslationMode::OnActivate;
};

// Another SQL in a picker's list for the length of one pick. The list is opened on it at once
// (closed first when open); when this goes, however the pick ended (Ok, no choice, an error),
// the list is closed and its SQL set back:
//   {
//       fl::ListSqlOverride only(*picker, {"select * from emitent where este_comisionar"});
//       if (picker->showModal() == fl::ModalResult::Ok) copy(picker->pickedRow());
//   }   // the operators list has its own SQL again
class ListSqlOverride {
public:
    // restoreTo: the SQL set back; empty: the one the list had.
    ListSqlOverride(Form& picker, const QStringList& sql, const QStringList& restoreTo = {});
    ~ListSqlOverride();
    ListSqlOverride(const ListSqlOverride&) = delete;
    ListSqlOverride& operator=(const ListSqlOverride&) = delete;

private:
    void restore() noexcept;
    Dataset* m_ds;
    QStringList m_restore;
};

} // namespace fl
