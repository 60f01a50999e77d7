#pragma once
// The codes that say how a window opens its list on each show, guards its close and translates
// its captions. The nomenclature template reads them from its members; any window may use them
// on its own dataset:
//
//   TfrmX::TfrmX() { fl::applyActivation(*this, fl::Activation::T); }
//   void TfrmX::formShow() { fl::runShowing(fl::Showing::R, dsX); }
//   bool TfrmX::formClose() { return fl::guardClose(fl::Closing::A, dsX, this); }
//   QString TfrmX::pendingEditsMessage() const { return fl::pendingEditsMessage(fl::Closing::A, dsX); }
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fl {

class Dataset;
class Form;

// Showing code (FormShow), every show from the menu or as a pick.
enum class Showing {
    R,      // open when closed, else re-read (a pending row is posted when changed, else dropped)
    RF,     // R, then the focus goes to the filter box's text edit (the window's own step)
    Q,      // close and open again, with the window's SQL set again
    O,      // open when closed; an open list is not re-read
    // close and open again on the SQL the list has now: a caller's SQL stays, unlike Q
    Reopen,
    // nothing is opened: the list fills from the window's own search
    None,
};

// Closing code (FormClose), the unsaved-changes guard.
enum class Closing {
    None,   // "-": hides with whatever the dataset holds
    A,      // in edit, or a new row with typed values: "Apasati Commit sau RollBack.." and it stays
    B,      // modified flag set: "Tastati Commit sau RollBack..." and the window stays
    BA,     // B's check (the modified flag) with A's text "Apasati Commit sau RollBack.."
    C,      // the shared check: as A, with "Tastati Commit sau RollBack.."
    AK,     // A, and the dataset is closed (a changed row posted) when the close goes on
    K,      // the dataset is closed (a changed row posted); nothing is refused
};

// Activation code (FormActivate).
enum class Activation {
    T,          // caption translation on every activation
    N,          // no translation
    OnCreate,   // translation once, when the window is created
};

// Runs a showing code on the dataset. `beforeOpen` runs before each open or re-read (the
// parameters); Q sets `sql` again before it opens (nothing when empty).
void runShowing(Showing code, Dataset& ds, const std::function<void()>& beforeOpen = {}, const QStringList& sql = {});

// The message of a closing code while the dataset holds what the code refuses to drop, else
// empty. K and "-" name a pending row too: they never refuse a close, but the end of the run
// must not drop it.
QString pendingEditsMessage(Closing code, const Dataset& ds);
// The guard of a close: shows the code's message and returns false to keep the window open.
bool guardClose(Closing code, const Dataset& ds, QWidget* window);
// What a code does once the close goes on: K and AK close the dataset.
void finishClose(Closing code, Dataset& ds);

void applyActivation(Form& f, Activation code);

} // namespace fl
