#pragma once
// The menu codes and the windows they open. A code maps to a window name of fl::FormRegistry;
// a window that is not registered yet opens nothing.
#include <QString>
#include <span>

class QWidget;

struct MenuEntry {
    const char* code;      // the untranslated menu code, compared exactly
    const char* formName;  // the registry name: the class name without its leading T
};

namespace MenuDispatch {

std::span<const MenuEntry> entries();
// The entry of a code, compared case-sensitively and whole; nullptr when the code opens nothing.
const MenuEntry* find(const QString& code);
// Opens the window of a code as a click on the menu does. Returns the window's name when one was
// shown, else empty (unknown code, window not built yet, or refused by a right).
QString open(const QString& code, QWidget* parent);

} // namespace MenuDispatch
