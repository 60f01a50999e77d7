/*
 * Makes text fit what XML 1.0 can hold. xmlSafe works on a QString, while appendXmlAttributeValue
 * works on UTF-8 bytes written straight into an output buffer. Both put U+FFFD for every character
 * xmlCanHold excludes and add to a count the caller keeps.
 */
#include "XmlText.h"

namespace fl {

QString xmlSafe(const QString& text, qint64* replaced) {
    QString r;
    r.reserve(text.size());
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A valid surrogate pair is copied whole; a lone surrogate fails xmlCanHold and is
        // replaced.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            r += text[i];
            r += text[++i];
            continue;
        }
        if (!xmlCanHold(c)) {
            c = kXmlReplacement;
            ++count;
        }
        r += QChar(char16_t(c));
    }
    // The count is added to the caller's total, so it accumulates over several calls.
    if (replaced) *replaced += count;
    return r;
}

void appendXmlAttributeValue(QByteArray& out, const char* utf8, qsizetype length, qint64& replaced) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + length;
    // Bytes that need no change are appended in one run, flushed just before each entity.
    const auto* run = p;  // bytes copied as they are
    auto flush = [&](const unsigned char* upTo) {
        if (upTo > run) out.append(reinterpret_cast<const char*>(run), upTo - run);
    };
    while (p < end) {
        const unsigned char b = *p;
        const char* entity = nullptr;
        int skip = 1;
        if (b >= 0x80) {
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF; the rest of the non-ASCII range is fine
            if (b == 0xEF && end - p >= 3 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
                entity = "\xEF\xBF\xBD";
                skip = 3;
                ++replaced;
            } else {
                // Other non-ASCII bytes pass through unchecked, which relies on the input being
                // valid UTF-8.
                ++p;
                continue;
            }
        } else {
            switch (b) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // "a\tb" becomes "a&#9;b".
            case '\t': entity = "&#9;"; break;
            case '\n': entity = "&#10;"; break;
            case '\r': entity = "&#13;"; break;
            default:
                // Single quotes and other printable ASCII stay as they are, since the value sits
                // between double quotes.
                if (b >= 0x20) {
                    ++p;
                    continue;
                }
                entity = "\xEF\xBF\xBD";
                ++replaced;
            }
        }
        flush(p);
        out.append(entity);
        p += skip;
        run = p;
    }
    flush(end);
}

} // namespace fl
