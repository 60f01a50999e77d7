#pragma once
// What an XML 1.0 document can hold. Most control characters and U+FFFE, U+FFFF cannot be written
// even as references: Qt's writer drops them and flags an error, a parser refuses the file.
#include <QByteArray>
#include <QString>

namespace fl {

constexpr char32_t kXmlReplacement = 0xFFFD;

// False for the code points XML 1.0 excludes (C0 controls but tab, LF and CR; surrogates; U+FFFE, U+FFFF).
constexpr bool xmlCanHold(char32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The text with every character XML cannot hold replaced by U+FFFD; `replaced` counts them.
QString xmlSafe(const QString& text, qint64* replaced = nullptr);

// Appends UTF-8 text as the value of an attribute written between double quotes: markup escaped,
// tab, LF and CR as references (a parser would turn them into blanks), characters XML cannot hold
// as U+FFFD, counted in `replaced`. The text must be valid UTF-8 (the server's output is).
void appendXmlAttributeValue(QByteArray& out, const char* utf8, qsizetype length, qint64& replaced);

} // namespace fl
