#include "Form.h"

#include "MessageBox.h"
#include "UnsavedGuards.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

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
    // Already open from the menu: the same instance becomes the pick.
    if (isVisible()) hide();
    m_modal = true;
    setResult(ModalResult::None);
    const int r = exec();
    m_modal = false;
    return r;
}

void Form::showNonModal() {
    ensureCreated();
    if (!isVisible()) show();
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Form::pickOk() {
    if (m_modal) done(ModalResult::Ok);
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

bool Form::runCloseHook() {
    bool agreed = false;
    runAction(this, [&] { agreed = formClose(); });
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

void Form::keyPressEvent(QKeyEvent* e) {
    // Escape belongs to the grid (cancel an edit), never closes the window behind the operator's back.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace fl
