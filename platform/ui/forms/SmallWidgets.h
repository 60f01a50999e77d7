#pragma once
// Small pieces the browsers share.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

namespace fl {

// The hourglass while the database works, restored on every way out.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A label that acts on a left click (the browsers' "Meniu Alte Functiuni").
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && clicked) clicked();
        QLabel::mouseReleaseEvent(e);
    }
};

} // namespace fl
