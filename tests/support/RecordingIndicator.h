#pragma once
// A stand-in for the program's wait window: records what each wait would show and whether it
// ended, and stops the wait when asked; `covering` stands for a longer work's window already shown.
#include "platform/data/WaitIndicator.h"

#include <QStringList>
#include <QTimer>

namespace fltest {

struct RecordingIndicator : fl::NetCallIndicator {
    int cancelAfterMs = -1;  // past the glance; -1: never
    bool covering = false;
    QStringList shown;       // the host a call waits for, or the wait's own text
    int ended = 0;
    void begin(const QString& what, const std::function<void()>& cancel) override {
        shown << what;
        if (cancelAfterMs >= 0) QTimer::singleShot(cancelAfterMs, cancel);
    }
    void end() override { ++ended; }
    bool covered() const override { return covering; }
};

} // namespace fltest
