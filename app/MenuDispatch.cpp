#include "MenuDispatch.h"

#include "session/CurrentRights.h"
#include "platform/ui/forms/FormRegistry.h"
#include "platform/ui/forms/MessageBox.h"

#include <QSet>
#include <algorithm>

namespace fl {

namespace {

using fl::OperatorRights;

// The menu's windows that later work brings: none now, every window of the menu is built. A new
// menu code whose window is still to come is listed here until its subsystem registers it.
std::span<const MenuDispatch::PendingWindow> s_notBuiltYet;

MenuEntry entryOf(const QString& code, const fl::FormRegistration& r) {
    return {code, r.name, r.requiredRight, r.refusal, true};
}

MenuEntry entryOf(const MenuDispatch::PendingWindow& p) {
    return {QString::fromUtf8(p.code), QString::fromUtf8(p.formName), p.requiredRight,
            p.refusal ? QString::fromUtf8(p.refusal) : QString(), false};
}

} // namespace

namespace MenuDispatch {

std::span<const PendingWindow> notBuiltYet() { return s_notBuiltYet; }
void setNotBuiltYet(std::span<const PendingWindow> windows) { s_notBuiltYet = windows; }

QVector<MenuEntry> entries() {
    QVector<MenuEntry> out;
    QSet<QString> registered;
    for (const fl::FormRegistration* r : fl::FormRegistry::registrations())
        for (const QString& code : r->menuCodes) {
            out << entryOf(code, *r);
            registered << code;
        }
    for (const PendingWindow& p : s_notBuiltYet)
        if (!registered.contains(QString::fromUtf8(p.code))) out << entryOf(p);
    std::sort(out.begin(), out.end(), [](const MenuEntry& a, const MenuEntry& b) { return a.code < b.code; });
    return out;
}

std::optional<MenuEntry> find(const QString& code) {
    if (const fl::FormRegistration* r = fl::FormRegistry::forMenuCode(code)) return entryOf(code, *r);
    for (const PendingWindow& p : s_notBuiltYet)
        if (code == QString::fromUtf8(p.code)) return entryOf(p);
    return std::nullopt;
}

QString notBuiltMessage(const QString& caption) {
    return fl::FormRegistry::notAvailableMessage(caption);
}

QString open(const QString& code, QWidget* parent, const QString& caption) {
    const std::optional<MenuEntry> e = find(code);
    if (!e) return {};
    if (!fl::holds(e->requiredRight)) {
        if (!e->refusal.isEmpty()) fl::showMessage(parent, e->refusal);
        return {};
    }
    fl::Form* form = fl::FormRegistry::instance(e->formName);
    if (!form) {
        fl::showMessage(parent, notBuiltMessage(caption.isEmpty() ? code : caption));
        return {};
    }
    bool shown = false;
    fl::runAction(parent, [&] {
        form->openFor({});
        shown = true;
    });
    return shown ? e->formName : QString();
}

QStringList unknownCodes(const QStringList& codes) {
    QStringList out;
    for (const QString& c : codes)
        if (!find(c)) out << c;
    return out;
}

QStringList problems() {
    QStringList out;
    QHash<QString, QString> owner;
    for (const fl::FormRegistration* r : fl::FormRegistry::registrations())
        for (const QString& code : r->menuCodes) {
            if (owner.contains(code))
                out << QStringLiteral("menu code \"%1\" is claimed by %2 and %3").arg(code, owner.value(code), r->name);
            owner.insert(code, r->name);
        }
    QSet<QString> pending;
    for (const PendingWindow& p : s_notBuiltYet) {
        const QString code = QString::fromUtf8(p.code), name = QString::fromUtf8(p.formName);
        if (pending.contains(code)) out << QStringLiteral("menu code \"%1\" is listed twice as still to come").arg(code);
        pending << code;
        if (owner.contains(code))
            out << QStringLiteral("menu code \"%1\" is registered by %2 and still listed as to come").arg(code, owner.value(code));
        if (fl::FormRegistry::isRegistered(name))
            out << QStringLiteral("%1 is registered: its code \"%2\" belongs in its registration").arg(name, code);
    }
    return out;
}

} // namespace MenuDispatch

} // namespace fl
