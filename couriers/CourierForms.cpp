/*
 * Installs the sink that every TfrmProc made afterwards starts with, showing each text as a
 * message box over the active window.
 */
#include "CourierForms.h"

#include "TfrmProc.h"
#include "platform/ui/forms/MessageBox.h"

#include <QApplication>

namespace fl::couriers {

void registerCourierForms() {
    TfrmProc::setDefaultMessageSink([](const QString& text) { fl::showMessage(QApplication::activeWindow(), text); });
}

} // namespace fl::couriers
