#include "FormCodes.h"

#include "Form.h"
#include "MessageBox.h"
#include "platform/data/db/Dataset.h"

namespace fl {

namespace {
void openOrRefresh(Dataset& ds, const std::function<void()>& beforeOpen) {
    if (beforeOpen) beforeOpen();
    if (!ds.isOpen()) {
        ds.open();
        return;
    }
    ds.requery();  // a changed row is posted first, an untouched one dropped
}
} // namespace

void runShowing(Showing code, Dataset& ds, const std::function<void()>& beforeOpen, const QStringList& sql) {
    switch (code) {
    case Showing::R:
    case Showing::RF: openOrRefresh(ds, beforeOpen); break;
    case Showing::Q:
        ds.close();  // a changed row is posted first, an untouched one dropped
        if (!sql.isEmpty()) ds.setSql(sql);
        if (beforeOpen) beforeOpen();
        ds.open();
        break;
    case Showing::Reopen:
        ds.close();  // a changed row is posted first, an untouched one dropped
        if (beforeOpen) beforeOpen();
        ds.open();
        break;
    case Showing::O:
        if (!ds.isOpen()) {
            if (beforeOpen) beforeOpen();
            ds.open();
        }
        break;
    case Showing::None: break;
    }
}

QString pendingEditsMessage(Closing code, const Dataset& ds) {
    switch (code) {
    case Closing::B:
        return ds.isModified() ? QStringLiteral("Tastati Commit sau RollBack...") : QString();
    case Closing::BA:
        return ds.isModified() ? Form::unpostedRowMessage() : QString();
    case Closing::C:
        return ds.hasPendingRow() ? QStringLiteral("Tastati Commit sau RollBack..") : QString();
    case Closing::A:
    case Closing::AK:
    case Closing::K:
    case Closing::None:
        return ds.hasPendingRow() ? Form::unpostedRowMessage() : QString();
    }
    return {};
}

bool guardClose(Closing code, const Dataset& ds, QWidget* window) {
    if (code == Closing::K || code == Closing::None) return true;
    const QString refusal = pendingEditsMessage(code, ds);
    if (refusal.isEmpty()) return true;
    showMessage(window, refusal);
    return false;
}

void finishClose(Closing code, Dataset& ds) {
    // a changed row is posted (a refused post keeps the window open with the server's message)
    if (code == Closing::AK || code == Closing::K) ds.close();
}

void applyActivation(Form& f, Activation code) {
    switch (code) {
    case Activation::T: f.setTranslationMode(Form::TranslationMode::OnActivate); break;
    case Activation::N: f.setTranslationMode(Form::TranslationMode::None); break;
    case Activation::OnCreate: f.setTranslationMode(Form::TranslationMode::OnCreate); break;
    }
}

} // namespace fl
