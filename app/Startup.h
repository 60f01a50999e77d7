#pragma once
#include <QStringList>

class QApplication;

namespace fl {

class TdmQuv;
struct Session;

// Start-up in its fixed order, the message loop, and the exit code.
int runFundarelista(QApplication& app, const QStringList& arguments);

// Hands the session to what needs it: the data module, where the windows read it, and the shared
// print family, which takes its login and the report service's address from it.
void handOutSession(TdmQuv& dm, const fl::Session& session);

} // namespace fl
