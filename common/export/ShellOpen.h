#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace fl {

// Opens a file with the desktop's program for its type. The result follows the codes the export
// pair's messages are keyed on: above 32 success; 2 no such file, 3 no such folder, 5 no access,
// 31 no program for the type.
int shellOpenFile(const QString& path);
// The Romanian message of a code, or empty for success and codes without a message.
QString shellOpenMessage(int code);
// Tests replace the desktop opener (true when a program took the file).
void setDesktopOpener(std::function<bool(const QString& path)> opener);

} // namespace fl
