#pragma once
// fl::FormRegistry: the single instances of the program's windows, by name.
//
// Every window class has one instance for the whole run, named after the class without its
// leading T (`frmJudet` for `TfrmJudet`), created on first use and kept: closing only hides it.
// Subsystems never include each other's headers; they reach each other's windows here by name.
//
//   // in the subsystem library (e.g. nomenclatures/NomenclatureForms.cpp):
//   void registerNomenclatureForms() {
//       fl::FormRegistry::registerForm("frmJudet", [] { return new TfrmJudet; });
//   }
//   // app/Startup.cpp calls registerNomenclatureForms() (and the others) before the main window
//   // is built: an explicit call, because a static library drops unreferenced registration objects.
//
//   fl::FormRegistry::show("frmJudet");                      // from the menu: non-modal, to the front
//   if (fl::FormRegistry::showModal("frmJudet") == fl::ModalResult::Ok) {   // a pick
//       auto* judet = fl::FormRegistry::instance<TfrmJudet>("frmJudet");    // or read its dataset
//   }
//
// A name nobody registered yet opens nothing: show() returns nullptr, showModal() returns
// ModalResult::None. The menu relies on that for windows that later work brings.
#include "Form.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fl {

using FormFactory = std::function<Form*()>;

class FormRegistry {
public:
    // Registers (or replaces, while no instance exists) the factory of a window name.
    static void registerForm(const QString& name, FormFactory factory);
    static bool isRegistered(const QString& name);
    static QStringList registeredNames();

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

    // Deletes every instance (end of the run, tests); registrations stay.
    static void destroyAll();
    // Forgets registrations and instances (tests).
    static void clear();
};

} // namespace fl
