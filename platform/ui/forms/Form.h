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
// and register it by name in its subsystem's registerXxxForms() (see FormRegistry.h).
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
// Caption translation: the application installs one hook (setCaptionTranslationHook) that
// translates a window's texts; windows run it on every activation unless they choose
// TranslationMode::OnCreate or ::None.
#include <QDialog>
#include <functional>

namespace fl {

enum ModalResult : int { None = 0, Ok = 1, Cancel = 2 };

class Form : public QDialog {
    Q_OBJECT
public:
    enum class TranslationMode { OnActivate, OnCreate, None };

    explicit Form(QWidget* parent = nullptr);

    // Runs formCreate once; the registry calls it right after construction, a first show
    // calls it for windows made by hand.
    void ensureCreated();
    bool isCreated() const { return m_created; }

    // Shows the window modally and returns how it was closed (ModalResult).
    int showModal();
    bool isShownModally() const { return m_modal; }
    // Shows the window non-modally and brings it to the front when already open.
    void showNonModal();

    // The picker's "Ok": closes a modal window with ModalResult::Ok, when its guard agrees.
    void pickOk();

    void setTranslationMode(TranslationMode m) { m_translationMode = m; }
    TranslationMode translationMode() const { return m_translationMode; }

    // The one translation routine of the program; empty until the application installs it.
    static void setCaptionTranslationHook(std::function<void(QWidget*)> hook);
    // Runs the hook on a window (any widget, the main window included); nothing without a hook.
    static void translateCaptions(QWidget* window);

    // Runs an activation handler. When it fails, its error box hands the activation back to the
    // window as it closes; that one activation is let pass, or the box would come back forever.
    static void runActivation(QWidget* window, bool& skipNext, const std::function<void()>& handler);

protected:
    virtual void formCreate() {}
    virtual void formShow() {}
    virtual void formActivate() {}
    virtual bool formClose() { return true; }
    // The guard message while the window holds an unposted row, else empty. Closing the main
    // window asks every window first, so that no edit is dropped at the end of the run.
    virtual QString pendingEditsMessage() const { return {}; }

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

public slots:
    void done(int r) override;

private:
    bool runCloseHook();

    bool m_created = false;
    bool m_modal = false;
    bool m_closeAgreed = false;
    bool m_skipActivation = false;
    TranslationMode m_translationMode = TranslationMode::OnActivate;
};

} // namespace fl
