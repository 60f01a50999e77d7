#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;

namespace fl {

// The export dialog's busy bar. It keeps its historical name, but in Qt only the GUI thread may
// paint: a timer of the GUI thread advances the bar every interval while the export itself runs
// in a worker thread, so the bar moves and the window answers.
class TAnimationThread : public QObject {
    Q_OBJECT
public:
    // Starts at once; the bar sweeps in from the left, leaves to the right, comes back from the
    // right and leaves to the left. A rectangle narrower than 50 pixels gives a step of 0.
    TAnimationThread(QWidget* paintsurface, const QRect& paintrect, const QColor& bkColor, const QColor& barcolor,
                     int interval);
    ~TAnimationThread() override;

    // Stops the bar and repaints the surface whole, which erases it; the object then deletes itself.
    void terminate();

    // One frame: advance by phase (public for the tests of the sweep).
    void advance();
    int left() const { return m_left; }
    int right() const { return m_right; }
    int phase() const { return m_phase; }
    int step() const { return m_step; }

    QRect FPaintRect;
    QColor FbkColor;
    QColor FfgColor;
    int FInterval;

private:
    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_bar;   // a child of the surface over the rectangle
    QTimer m_timer;
    int m_left = 0, m_right = 0, m_phase = 0, m_step = 0;
};

} // namespace fl
