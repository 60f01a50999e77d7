/*
 * Keeps one entry per window name: its registration (factory, menu codes) and a weak pointer to
 * the single window it made. Registrations can be put off with defineOnFirstUse, and the first
 * lookup through defined() runs them. instance builds the window on demand, names it, stores it
 * and runs ensureCreated; show and showModal both go through it. destroyAll deletes the windows
 * but keeps the registrations, while clear drops both.
 */
#include "FormRegistry.h"

#include <QPointer>
#include <map>
#include <memory>
#include <utility>

namespace fl {

namespace {
struct Entry {
    FormRegistration registration;
    // A QPointer turns null when the window is deleted elsewhere, so the next instance() call
    // builds a fresh one.
    QPointer<Form> form;
};
// by name; the entries stay where they are, so a registration handed out stays valid
std::map<QString, std::unique_ptr<Entry>>& entries() {
    static std::map<QString, std::unique_ptr<Entry>> e;
    return e;
}
std::function<void()>& pendingDefinitions() {
    static std::function<void()> define;
    return define;
}
// The entries, once the definitions put off are made.
std::map<QString, std::unique_ptr<Entry>>& defined() {
    // The stored definition is emptied before it runs, so a definition that registers forms (and
    // so reaches defined() again) does not run twice.
    if (std::function<void()> define = std::exchange(pendingDefinitions(), {})) define();
    return entries();
}
Entry* find(const QString& name) {
    auto it = defined().find(name);
    return it == entries().end() ? nullptr : it->second.get();
}
} // namespace

void FormRegistry::defineOnFirstUse(std::function<void()> define) { pendingDefinitions() = std::move(define); }

void FormRegistry::registerForm(FormRegistration registration) {
    // operator[] inserts a null pointer for a new name, which make_unique fills; a name whose
    // window already exists keeps its old registration.
    std::unique_ptr<Entry>& e = defined()[registration.name];
    if (!e) e = std::make_unique<Entry>();
    if (e->form) {
        qWarning("Form %s is already created; its registration is kept", qPrintable(registration.name));
        return;
    }
    // Only warns: the code is stored anyway, and forMenuCode then returns the first owner in the
    // map's name order.
    for (const QString& code : registration.menuCodes)
        if (const FormRegistration* other = forMenuCode(code); other && other->name != registration.name)
            qWarning("Menu code \"%s\" opens %s already", qPrintable(code), qPrintable(other->name));
    e->registration = std::move(registration);
}

void FormRegistry::registerForm(const QString& name, FormFactory factory) {
    // A name that already has a factory gets only its factory replaced, keeping its menu codes and
    // other fields; an unknown name is registered with just a name and a factory.
    if (Entry* e = find(name); e && e->registration.factory) {
        if (e->form) {
            qWarning("Form %s is already created; its registration is kept", qPrintable(name));
            return;
        }
        e->registration.factory = std::move(factory);
        return;
    }
    registerForm(FormRegistration{.name = name, .factory = std::move(factory)});
}

bool FormRegistry::isRegistered(const QString& name) {
    const Entry* e = find(name);
    // An entry without a factory counts as unregistered everywhere except existing().
    return e && e->registration.factory;
}

QStringList FormRegistry::registeredNames() {
    QStringList names;
    for (const auto& [name, e] : defined())
        if (e->registration.factory) names << name;
    return names;
}

const FormRegistration* FormRegistry::registration(const QString& name) {
    const Entry* e = find(name);
    return e && e->registration.factory ? &e->registration : nullptr;
}

const FormRegistration* FormRegistry::forMenuCode(const QString& code) {
    for (const auto& [name, e] : defined())
        if (e->registration.factory && e->registration.menuCodes.contains(code)) return &e->registration;
    return nullptr;
}

QVector<const FormRegistration*> FormRegistry::registrations() {
    QVector<const FormRegistration*> out;
    for (const auto& [name, e] : defined())
        if (e->registration.factory) out << &e->registration;
    return out;
}

Form* FormRegistry::existing(const QString& name) {
    const Entry* e = find(name);
    return e ? e->form.data() : nullptr;
}

Form* FormRegistry::instance(const QString& name) {
    Entry* e = find(name);
    if (!e || !e->registration.factory) return nullptr;
    if (!e->form) {
        Form* f = e->registration.factory();
        // A null from the factory leaves the entry empty, so the next call tries again.
        if (!f) return nullptr;
        if (f->objectName().isEmpty()) f->setObjectName(name);
        // Stored before formCreate runs, so a window that asks for itself by name finds itself.
        e->form = f;
        f->ensureCreated();
        return f;
    }
    return e->form.data();
}

Form* FormRegistry::show(const QString& name) {
    Form* f = instance(name);
    if (f) f->showNonModal();
    return f;
}

int FormRegistry::showModal(const QString& name) {
    Form* f = instance(name);
    return f ? f->showModal() : ModalResult::None;
}

void FormRegistry::destroyAll() {
    for (auto& [name, e] : entries()) {
        delete e->form.data();
        e->form = nullptr;
    }
}

void FormRegistry::clear() {
    destroyAll();
    // Definitions not yet run are dropped too, so they never run after a clear.
    pendingDefinitions() = {};
    entries().clear();
}

} // namespace fl
