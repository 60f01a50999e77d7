#include "UnsavedGuards.h"

#include <QObject>
#include <vector>

namespace fl {

namespace {
struct Entry {
    QPointer<QObject> owner;
    std::function<QString()> check;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
} // namespace

void UnsavedGuards::add(QObject* owner, std::function<QString()> check) {
    remove(owner);
    entries().push_back({owner, std::move(check)});
}

void UnsavedGuards::remove(QObject* owner) {
    auto& e = entries();
    std::erase_if(e, [owner](const Entry& x) { return x.owner.isNull() || x.owner == owner; });
}

QString UnsavedGuards::firstRefusal() { return firstRefusalWithOwner().message; }

UnsavedGuards::Refusal UnsavedGuards::firstRefusalWithOwner() {
    for (const Entry& x : entries()) {
        if (x.owner.isNull()) continue;
        const QString m = x.check();
        if (!m.isEmpty()) return {m, x.owner};
    }
    return {};
}

} // namespace fl
