#pragma once

namespace fl {

// Registers every subsystem's windows with fl::FormRegistry. Start-up calls it once, before the
// main window is built, so the menu and the pickers find the windows by name.
void registerAllForms();

} // namespace fl
