#include "WorkerThread.h"

#include <QEventLoop>
#include <QThread>

namespace fl {

void runWhilePainting(const std::function<void()>& work) {
    QThread* worker = QThread::create(work);
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
}

} // namespace fl
