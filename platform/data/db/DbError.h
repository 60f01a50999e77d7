#pragma once
#include <QString>
#include <stdexcept>

namespace fl {

// A failed statement, carrying the server's own text so the operator sees why.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sqlState = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    QString m_sqlState;
};

// A silent abort: the action stops and nothing is shown (the message, if any, came before).
struct Abort {};

} // namespace fl
