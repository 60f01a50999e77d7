#pragma once
#include "platform/data/OperatorError.h"

namespace fl {

// A failed statement, carrying the server's own text so the operator sees why.
class DbError : public OperatorError {
public:
    explicit DbError(const QString& message, const QString& sqlState = {}) : OperatorError(message), m_sqlState(sqlState) {}
    QString sqlState() const { return m_sqlState; }

private:
    QString m_sqlState;
};

// A silent abort: the action stops and nothing is shown (the message, if any, came before).
struct Abort {};

} // namespace fl
