#include "TAnimationThread.h"

#include <QPainter>
#include <QWidget>

namespace fl {

namespace {
class BarWidget : public QWidget {
public:
    BarWidget(TAnimationThread* a, QWidget* parent) : QWidget(parent), m_a(a) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_a->FbkColor);
        p.fillRect(QRect(m_a->left(), 0, m_a->right() - m_a->left(), height()), m_a->FfgColor);
    }

private:
    TAnimationThread* m_a;
};
} // namespace

TAnimationThread::TAnimationThread(QWidget* paintsurface, const QRect& paintrect, const QColor& bkColor,
                                   const QColor& barcolor, int interval)
    : QObject(paintsurface), FPaintRect(paintrect), FbkColor(bkColor), FfgColor(barcolor), FInterval(interval),
      m_surface(paintsurface) {
    m_step = paintrect.width() / 50;
    if (paintsurface) {
        m_bar = new BarWidget(this, paintsurface);
        m_bar->setGeometry(paintrect);
        m_bar->show();
    }
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        advance();
        if (m_bar) m_bar->update();
    });
    m_timer.start();
}

TAnimationThread::~TAnimationThread() { delete m_bar; }

void TAnimationThread::advance() {
    const int w = FPaintRect.width();
    switch (m_phase) {
    case 0:
        m_right += m_step;
        if (m_right > w) {
            m_right = w;
            m_phase = 1;
        }
        break;
    case 1:
        m_left += m_step;
        if (m_left >= m_right) {
            m_left = m_right;
            m_phase = 2;
        }
        break;
    case 2:
        m_left -= m_step;
        if (m_left < 1) {
            m_left = 0;
            m_phase = 3;
        }
        break;
    default:
        m_right -= m_step;
        if (m_right < 1) {
            m_right = 0;
            m_phase = 0;
        }
        break;
    }
}

void TAnimationThread::terminate() {
    m_timer.stop();
    delete m_bar;
    if (m_surface) m_surface->update();
    deleteLater();
}

} // namespace fl
