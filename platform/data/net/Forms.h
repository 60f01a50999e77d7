#pragma once
// Bodies and addresses of form-style requests: name/value pairs percent-encoded in the order
// given, multipart/form-data bodies, and basic authentication.
#include "platform/data/net/Http.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace fl {

// Ordered name/value pairs; a name may repeat.
using FormFields = QList<QPair<QString, QString>>;

// Whether names are percent-encoded as values are, or sent as given (a service that wants
// "awbs[]" literally).
enum class FormNames { Encoded, AsGiven };

// UTF-8 bytes of `text`, each one %XX (upper-case hex) except A-Z a-z 0-9 - . _ ~ .
QByteArray percentEncode(const QString& text);

// name=value&name=value in the given order, each value encoded once.
QByteArray encodeForm(const FormFields& fields, FormNames names = FormNames::Encoded);

// `base` (its own query and fragment dropped) with `fields` as its query, made with
// QUrl::fromEncoded so that nothing is encoded a second time or decoded on the way.
QUrl urlWithQuery(const QUrl& base, const FormFields& fields, FormNames names = FormNames::Encoded);

// A POST body of application/x-www-form-urlencoded fields.
void setFormBody(HttpRequest& request, const FormFields& fields, FormNames names = FormNames::Encoded);

// A multipart/form-data body: ordered parts, plain UTF-8 fields and files, CRLF line ends and
// a boundary found in no part.
class MultipartForm {
public:
    void addField(const QString& name, const QString& value);
    void addFile(const QString& name, const QString& fileName, const QByteArray& contentType, const QByteArray& content);

    struct Body {
        QByteArray contentType;  // multipart/form-data; boundary=...
        QByteArray bytes;
    };
    Body build() const;
    // Sets the body and its Content-Type on `request`.
    void applyTo(HttpRequest& request) const;

private:
    struct Part {
        QString name;
        bool isFile = false;
        QString fileName;
        QByteArray contentType;
        QByteArray content;
    };
    QList<Part> m_parts;
};

// "Authorization: Basic ..." on the request itself, so that the first request carries it and no
// challenge is awaited. Nothing is remembered for another request.
void setBasicAuthorization(HttpRequest& request, const QString& user, const QString& password);

// Replaces or adds a header (case-insensitive name).
void setHeader(HttpRequest& request, const QByteArray& name, const QByteArray& value);

} // namespace fl
