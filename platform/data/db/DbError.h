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

} // namespace fl
