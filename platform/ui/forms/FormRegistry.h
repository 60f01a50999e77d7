#pragma once
// fl::FormRegistry: the program's windows by name, each with what the menu knows of it, and
// their single instances.
//
// Every window class has one instance for the whole run, named after the class without its
// leading T (`frmJudet` for `TfrmJudet`), created on first use and kept: closing only hides it.
// Subsystems never include each other's headers; they reach each other's windows here by name.
//
// A window is registered once, in its subsystem's registration function, with its identity:
//   // a nomenclature member: its descriptor carries .menuCode and .requiredRight (NomenclatureDescriptor.h)
//   fl::nom::registerMember(TfrmJudet);
//   // a rich form:
//   fl::FormRegistry::registerForm({.name = "frmArticol", .menuCodes = {"Articole"},
//                                   .factory = [] { return new TfrmArticol; }});
// app/FormRegistrations.cpp calls each subsystem's function before the main window is built (an
// explicit call, because a static library drops unreferenced registration objects), and the
// menu's dispatch is read from these registrations.
//
//   fl::FormRegistry::show("frmJudet");                      // non-modal, to the front
//   if (fl::FormRegistry::showModal("frmJudet") == fl::ModalResult::Ok) {   // a pick
//       fl::PickedRow row = fl::FormRegistry::instance("frmJudet")->pickedRow();
//   }
//
// A name nobody registered yet opens nothing: show() returns nullptr, showModal() returns
// ModalResult::None.
#include "Form.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace fl {

// The operator's rights are a session value above this layer; a window names the flag it needs
// as a pointer to it (the same type as fl::Right beside OperatorRights).
struct OperatorRights;
using Right = bool OperatorRights::*;

using FormFactory = std::function<Form*()>;

// A window's identity as the menu reads it.
struct FormRegistration {
    QString name;                  // "frmJudet"
    QStringList menuCodes = {};    // the untranslated menu codes that open it (compared exactly)
    Right requiredRight = nullptr; // the right a menu click needs; null: none
    QString refusal = {};          // shown when that right is missing; empty: nothing opens, silently
    FormFactory factory = {};
};

class FormRegistry {
public:
    // The registrations made by `define`, run once, at the first use of the registry: a program
    // whose windows are not yet needed does not build their definitions.
    static void defineOnFirstUse(std::function<void()> define);
    // Registers a window (or replaces its registration while no instance exists).
    static void registerForm(FormRegistration registration);
    // A window no menu code opens; for a name already registered only the factory is replaced
    // (a test's stand-in keeps the window's menu codes).
    static void registerForm(const QString& name, FormFactory factory);
    static bool isRegistered(const QString& name);
    static QStringList registeredNames();
    // nullptr when the name is not registered.
    static const FormRegistration* registration(const QString& name);
    // The window a menu code opens; nullptr when no registered window has the code.
    static const FormRegistration* forMenuCode(const QString& code);
    // Every registration, by name.
    static QVector<const FormRegistration*> registrations();

    // The instance, created (and its formCreate run) on first use; nullptr when not registered.
    static Form* instance(const QString& name);
    template <class T>
    static T* instance(const QString& name) {
        return qobject_cast<T*>(instance(name));
    }
    // The instance only when it already exists.
    static Form* existing(const QString& name);

    // Non-modal show from the menu; an open window comes to the front. nullptr when not registered.
    static Form* show(const QString& name);
    // Modal show of a pick; the window's ModalResult, or None when not registered.
    static int showModal(const QString& name);

    // What a caller says when the window it opens by name is not there (built by later work).
    static QString notAvailableMessage(const QString& name) {
        return QStringLiteral("Fereastra %1 nu este inca disponibila.").arg(name);
    }

    // Deletes every instance (end of the run, tests); registrations stay.
    static void destroyAll();
    // Forgets registrations and instances (tests).
    static void clear();
};

} // namespace fl
