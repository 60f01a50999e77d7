#pragma once
#include <QString>
#include <QStringList>

class QUrl;

namespace fl {

// Opening and printing files with the desktop's tools, the way the program's callers expect
// a Windows shell to answer: a result above 32 is success, otherwise one of the shell's error
// codes (2 file not found, 3 folder not found, 5 access denied, 11 the tool is missing,
// 27 the association failed, 31 nothing can do this verb with the file).
//
// "open" runs the opener (xdg-open) and "print" the print command (lp), each with an argument
// list and never through a shell; any other verb is refused with 31. An empty verb means
// "open". The verb's letter case does not matter.
struct ShellOptions {
    bool duplex = false;   // print on both sides, long edge
};

struct ShellPrograms {
    QString opener = QStringLiteral("xdg-open");
    QString printer = QStringLiteral("lp");
};

constexpr int kShellSuccess = 42;

// The tools to use from now on (start-up reads them from the settings; tests point them at
// recording scripts).
void setShellPrograms(const ShellPrograms& programs);
ShellPrograms shellPrograms();

// Runs the verb on the file. It waits a few seconds for the tool's answer (the window keeps
// painting); a tool still running then, such as a viewer that stays open, counts as success
// and is left running.
int shellExecute(const QString& verb, const QString& file, const ShellOptions& options = {});

// Opens a web address (http or https only, else 31) with the opener, as shellExecute opens a file.
int shellOpenAddress(const QUrl& url);

// The arguments shellExecute passes for a verb ("open" or "print"); empty for other verbs.
QStringList shellArguments(const QString& verb, const QString& file, const ShellOptions& options = {});

} // namespace fl
