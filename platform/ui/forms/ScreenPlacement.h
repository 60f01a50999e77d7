#pragma once
// Where a top-level window stands on its screen, with the window manager's frame counted.
//
// Under a window manager a window's title bar lies above its contents. Qt moves a window that
// was shown before by its contents when the frame is not known yet, so that a window put at the
// top of the screen opens with its title bar above it and its close button out of reach.
// placeFrameOnScreen places the frame itself: the window manager puts the title bar's top left
// where it is asked to.
#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

namespace fl {

// The frame the window manager puts around `window`: its own once it was framed, else that of
// another framed window of the program, else a usual title bar and border.
QMargins windowFrameMargins(const QWidget* window);

// Moves a shown top-level window so that its frame, title bar included, lies within the free
// area of its screen: at `frameTopLeft`, or where it stands, pulled inside as far as it fits.
void placeFrameOnScreen(QWidget* window, std::optional<QPoint> frameTopLeft = std::nullopt);

} // namespace fl
