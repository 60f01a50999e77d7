/*
 * Builds the bytes of form-style requests. percentEncode is the only encoder: encodeForm joins
 * name=value pairs with it, and urlWithQuery and setFormBody place that output in a URL query or a
 * POST body. setHeader sets Content-Type and Authorization in place. MultipartForm collects parts
 * in order, and build() lays them out around a random boundary that appears in no part.
 */
#include "Forms.h"

#include <QRandomGenerator>

namespace fl {

QByteArray percentEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    // Each UTF-8 byte is encoded separately: "é" (C3 A9) becomes "%C3%A9", and a space becomes
    // "%20", not "+".
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.append(char(c));
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

QByteArray encodeForm(const FormFields& fields, FormNames names) {
    QByteArray out;
    for (const auto& f : fields) {
        // '&' goes only between pairs, so an empty list gives an empty body.
        if (!out.isEmpty()) out.append('&');
        out.append(names == FormNames::AsGiven ? f.first.toUtf8() : percentEncode(f.first));
        out.append('=');
        out.append(percentEncode(f.second));
    }
    return out;
}

QUrl urlWithQuery(const QUrl& base, const FormFields& fields, FormNames names) {
    // Any query or fragment on base is dropped; with no fields the URL has no query at all.
    QByteArray encoded = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!fields.isEmpty()) encoded += '?' + encodeForm(fields, names);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void setHeader(HttpRequest& request, const QByteArray& name, const QByteArray& value) {
    // The first header whose name matches, ignoring case, is replaced; if none matches, the header
    // is appended at the end.
    for (auto& h : request.headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    request.headers.append({name, value});
}

void setFormBody(HttpRequest& request, const FormFields& fields, FormNames names) {
    request.method = "POST";
    request.body = encodeForm(fields, names);
    setHeader(request, "Content-Type", "application/x-www-form-urlencoded");
}

void setBasicAuthorization(HttpRequest& request, const QString& user, const QString& password) {
    // "user:password" is encoded as UTF-8, then in base64.
    setHeader(request, "Authorization", "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
}

void MultipartForm::addField(const QString& name, const QString& value) {
    Part p;
    p.name = name;
    p.content = value.toUtf8();
    m_parts.append(p);
}

void MultipartForm::addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
                            const QByteArray& content) {
    Part p;
    p.name = name;
    p.isFile = true;
    p.fileName = fileName;
    p.contentType = contentType.isEmpty() ? QByteArray("application/octet-stream") : contentType;
    p.content = content;
    m_parts.append(p);
}

namespace {

// A quoted name or file name in Content-Disposition, as browsers write it.
QByteArray quoted(const QString& text) {
    QByteArray out = text.toUtf8();
    // Quote, CR and LF are percent-encoded, so a name can neither close its quotes nor start a new
    // header line.
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

} // namespace

MultipartForm::Body MultipartForm::build() const {
    QList<QByteArray> heads;
    for (const Part& p : m_parts) {
        QByteArray head = "Content-Disposition: form-data; name=" + quoted(p.name);
        if (p.isFile) head += "; filename=" + quoted(p.fileName) + "\r\nContent-Type: " + p.contentType;
        heads.append(head);
    }
    QByteArray boundary;
    // Two random 64-bit values in hex form the boundary. A new one is drawn while any part's
    // content or head contains it.
    for (;;) {
        boundary = "----FlFormBoundary" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        bool clash = false;
        for (qsizetype i = 0; i < m_parts.size() && !clash; ++i)
            clash = m_parts[i].content.contains(boundary) || heads[i].contains(boundary);
        if (!clash) break;
    }
    QByteArray body;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        // Each part is "--boundary", CRLF, its head, a blank line, its content and CRLF; the body
        // ends with "--boundary--".
        body += "--" + boundary + "\r\n" + heads[i] + "\r\n\r\n" + m_parts[i].content + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + boundary, body};
}

void MultipartForm::applyTo(HttpRequest& request) const {
    // Each call builds the body again, with a new boundary.
    const Body b = build();
    request.method = "POST";
    request.body = b.bytes;
    setHeader(request, "Content-Type", b.contentType);
}

} // namespace fl
