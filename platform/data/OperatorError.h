#pragma once
#include <QString>
#include <stdexcept>

namespace fl {

// Every failure the operator is told about: message() is the text to show him, in Romanian, and
// holds no secret. The kinds below say where it came from; whoever shows it needs only this class.
class OperatorError : public std::runtime_error {
public:
    explicit OperatorError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A value the operator gave or left out that the program cannot take (a field left empty, a
// number out of range, a wrong login); he can put it right and try again.
class InputError : public OperatorError {
public:
    using OperatorError::OperatorError;
};

// A silent abort: the action stops and nothing is shown (the message, if any, came before).
struct Abort {};

} // namespace fl
