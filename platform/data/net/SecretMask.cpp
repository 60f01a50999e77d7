/*
 * Replaces each secret in a text with "*****", and rebuilds the platform's error types with masked
 * messages. A secret matches as written or with any of its characters percent-encoded. maskSecrets
 * builds one regular expression per secret from characterPattern pieces and applies them longest
 * first. rethrowMasked applies it to whatever exception is being handled.
 */
#include "SecretMask.h"

#include "platform/data/db/DbError.h"
#include "platform/data/net/Http.h"

#include <QRegularExpression>

#include <algorithm>

namespace fl {

namespace {

// One character of the secret: itself, or its UTF-8 bytes as %XX.
QString characterPattern(const QString& ch) {
    // Each UTF-8 byte becomes "%" and two hex digits, and a letter digit accepts both cases. So
    // "é" (bytes C3 A9) gives the piece "(?:é|%[cC]3%[aA]9)".
    QString encoded;
    for (const char b : ch.toUtf8()) {
        encoded += QLatin1Char('%');
        for (const QChar digit : QStringLiteral("%1").arg(uint(static_cast<unsigned char>(b)), 2, 16, QLatin1Char('0')))
            encoded += digit.isLetter() ? QStringLiteral("[%1%2]").arg(digit, digit.toUpper()) : QString(digit);
    }
    QString alternatives = QRegularExpression::escape(ch) + QLatin1Char('|') + encoded;
    if (ch == QLatin1String(" ")) alternatives += QStringLiteral("|\\+");
    return QStringLiteral("(?:%1)").arg(alternatives);
}

} // namespace

QString maskSecrets(QString text, const QStringList& secrets) {
    // the longest first, so that a secret inside another one does not leave its rest visible
    QStringList ordered = secrets;
    // If "abc" were masked before "abcdef", the text "abcdef" would become "*****def", and the
    // longer secret could no longer match.
    std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : ordered) {
        if (secret.isEmpty()) continue;
        QString pattern;
        for (qsizetype i = 0; i < secret.size(); ++i) {
            // a surrogate pair is one character
            const qsizetype n = secret.at(i).isHighSurrogate() && i + 1 < secret.size() ? 2 : 1;
            pattern += characterPattern(secret.mid(i, n));
            i += n - 1;
        }
        text.replace(QRegularExpression(pattern), QStringLiteral("*****"));
    }
    return text;
}

// The specific kinds are caught before OperatorError, so each is rebuilt as its own type with its
// HTTP status or SQL state. An exception of any other type is not caught here and leaves
// unchanged.
void rethrowMasked(const QStringList& secrets) {
    try {
        throw;
    } catch (const NetError& e) {
        throw NetError(maskSecrets(e.message(), secrets), e.httpStatus());
    } catch (const DbError& e) {
        throw DbError(maskSecrets(e.message(), secrets), e.sqlState());
    } catch (const InputError& e) {
        throw InputError(maskSecrets(e.message(), secrets));
    } catch (const OperatorError& e) {
        throw OperatorError(maskSecrets(e.message(), secrets));
    }
}

} // namespace fl
