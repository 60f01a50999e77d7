#include "FormRegistry.h"

#include <QHash>
#include <QPointer>

namespace fl {

namespace {
struct Entry {
    FormFactory factory;
    QPointer<Form> form;
};
QHash<QString, Entry>& entries() {
    static QHash<QString, Entry> e;
    return e;
}
} // namespace

void FormRegistry::registerForm(const QString& name, FormFactory factory) {
    Entry& e = entries()[name];
    if (e.form) {
        qWarning("Form %s is already created; its registration is kept", qPrintable(name));
        return;
    }
    e.factory = std::move(factory);
}

bool FormRegistry::isRegistered(const QString& name) {
    auto it = entries().constFind(name);
    return it != entries().constEnd() && it->factory;
}

QStringList FormRegistry::registeredNames() {
    QStringList names;
    for (auto it = entries().cbegin(); it != entries().cend(); ++it)
        if (it->factory) names << it.key();
    names.sort();
    return names;
}

Form* FormRegistry::existing(const QString& name) {
    auto it = entries().constFind(name);
    return it == entries().constEnd() ? nullptr : it->form.data();
}

Form* FormRegistry::instance(const QString& name) {
    auto it = entries().find(name);
    if (it == entries().end() || !it->factory) return nullptr;
    if (!it->form) {
        Form* f = it->factory();
        if (!f) return nullptr;
        if (f->objectName().isEmpty()) f->setObjectName(name);
        // Stored before formCreate runs, so a window that asks for itself by name finds itself.
        entries()[name].form = f;
        f->ensureCreated();
        return f;
    }
    return it->form.data();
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
    for (Entry& e : entries()) {
        delete e.form.data();
        e.form = nullptr;
    }
}

void FormRegistry::clear() {
    destroyAll();
    entries().clear();
}

} // namespace fl
