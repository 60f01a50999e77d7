#pragma once
// The operator's network address that audit rows carry (emitent_ip). The launcher gives none and
// nothing in the program sets it, so it stays empty; it lives beside the session's values.
#include <QString>

namespace fl {

QString operatorAddress();
void setOperatorAddress(const QString& address);

} // namespace fl
