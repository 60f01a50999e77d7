/*
 * One function-local static string holds the address; one function reads it, the other replaces
 * it.
 */
#include "OperatorAddress.h"

namespace fl {

namespace {
QString& address() {
    static QString a;
    return a;
}
} // namespace

QString operatorAddress() { return address(); }
void setOperatorAddress(const QString& a) { address() = a; }

} // namespace fl
