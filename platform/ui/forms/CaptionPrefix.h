#pragma once
// The database name in front of every window's caption, so an operator who works in several
// databases at once always sees which one a window (message boxes included) belongs to.
#include <QString>

class QWidget;

namespace fl {

class CaptionPrefix {
public:
    // From now on every window that becomes active gets `text` and " - " in front of its caption,
    // unless its caption already contains `text`. Installing again replaces the text.
    static void install(const QString& text);
    static void uninstall();
    static bool isInstalled();
    // The caption rule on one window; used by the installed handler.
    static void apply(QWidget* window, const QString& text);
    static QString prefixed(const QString& caption, const QString& text);
};

} // namespace fl
