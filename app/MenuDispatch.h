#pragma once
// The menu codes and the windows they open, read from fl::FormRegistry: each window registers its
// own codes and the right a click needs. The codes of windows not built yet are listed here, one
// explicit list; a code in neither place is an error that the every-window test reports.
#include "session/OperatorRights.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <span>

class QWidget;

namespace fl {

struct MenuEntry {
    QString code;                          // the untranslated menu code, compared exactly
    QString formName;                      // the registry name: the class name without its leading T
    fl::Right requiredRight = nullptr;     // the right a click needs
    QString refusal;                       // shown when that right is missing; empty: nothing, silently
    bool built = false;                    // registered; false: a window still to come
};

namespace MenuDispatch {

// A window the menu names that is not built yet: its code, its future registry name and the
// right it will need. When the window is built its code and right move to its registration.
struct PendingWindow {
    const char* code;
    const char* formName;
    fl::Right requiredRight = nullptr;
    const char* refusal = nullptr;
};
std::span<const PendingWindow> notBuiltYet();
// Replaces that list (tests: a code still to come when every window is built).
void setNotBuiltYet(std::span<const PendingWindow> windows);

// Every menu code: the registered windows' and those still to come, sorted by code.
QVector<MenuEntry> entries();
// The entry of a code, compared case-sensitively and whole; nothing when the code opens nothing.
std::optional<MenuEntry> find(const QString& code);
// Opens the window of a code as a click on the menu does: the right first (its refusal shown
// when missing), then the window, with an empty context. A window not built yet says so
// ("Fereastra <caption> nu este inca disponibila.", caption: the menu item's text, else the
// code). Returns the window's name when one was shown, else empty (unknown code, window not
// built yet, or refused by a right).
QString open(const QString& code, QWidget* parent, const QString& caption = {});
QString notBuiltMessage(const QString& caption);

// Of the given menu codes, those neither registered nor listed as still to come.
QStringList unknownCodes(const QStringList& codes);
// What is wrong with the table as a whole: a code claimed twice, a window still listed as to
// come although it is registered. Empty when all is well.
QStringList problems();

} // namespace MenuDispatch

} // namespace fl
