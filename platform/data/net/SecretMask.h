#pragma once
#include <QString>
#include <QStringList>

namespace fl {

// `text` with every occurrence of each secret turned into "*****": the secret as it stands or
// with any of its characters percent-encoded (either hex case, a blank also as "+"), as a
// service, an address or a client library may quote it. Empty secrets are ignored.
QString maskSecrets(QString text, const QStringList& secrets);
inline QString maskSecret(const QString& text, const QString& secret) { return maskSecrets(text, {secret}); }

// Inside a catch block: throws the current exception again, an OperatorError of the platform's
// kinds (NetError, DbError, InputError, any other as OperatorError) with its message masked;
// anything else (a cancelled call) unchanged.
[[noreturn]] void rethrowMasked(const QStringList& secrets);

} // namespace fl
