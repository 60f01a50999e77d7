#pragma once
#include <QPointer>
#include <QString>
#include <functional>

class QObject;

namespace fl {

// Windows that can hold an unposted row say so here, so that closing the program can be refused
// with that window's own message instead of dropping the edit.
class UnsavedGuards {
public:
    // `check` returns the window's guard message while it holds an unposted row, else empty.
    static void add(QObject* owner, std::function<QString()> check);
    static void remove(QObject* owner);
    // The first refusal among the living windows, or empty when every window may close.
    static QString firstRefusal();
    // The same, with the window that refuses (to bring it to the operator).
    struct Refusal {
        QString message;
        QPointer<QObject> owner;
    };
    static Refusal firstRefusalWithOwner();
};

} // namespace fl
