#pragma once
// The couriers' windows library: what the outside-service procedures show the operator.
namespace fl::couriers {

// Procedures of TfrmProc show their boxes as message boxes from now on.
void registerCourierForms();

} // namespace fl::couriers
