/*
 * Wraps the accounting-forms SOAP operations around one member SoapClient. fisierBilantScurt
 * points that client at the report host, then asks for the balance sheet. bilantScurt turns the
 * base64 text of the return element into bytes, which are written through QSaveFile so the target
 * changes only on commit.
 */
#include "ContabFormulare.h"

#include "platform/data/files/PrivateFiles.h"
#include "session/Settings.h"

#include <QSaveFile>

namespace fl {

QString QuvContabFormulareWebService::hello(const QString& name_) {
    const fl::SoapElement answer = m_client.call(QStringLiteral("hello"), {fl::SoapElement::value(QStringLiteral("name"), name_)});
    // Without a return element the greeting is an empty string, not an error.
    return answer.textOf(QStringLiteral("return")).value_or(QString());
}

QByteArray QuvContabFormulareWebService::bilantScurt(const QString& user, const QString& pass, const QString& dataBase, int an,
                                                     const QString& perioada) {
    const fl::SoapElement answer =
        m_client.call(QStringLiteral("bilantScurt"),
                      {fl::SoapElement::value(QStringLiteral("user"), user), fl::SoapElement::value(QStringLiteral("pass"), pass),
                       fl::SoapElement::value(QStringLiteral("dataBase"), dataBase),
                       fl::SoapElement::value(QStringLiteral("an"), QString::number(an)),
                       fl::SoapElement::value(QStringLiteral("perioada"), perioada)});
    const std::optional<QString> text = answer.textOf(QStringLiteral("return"));
    if (!text) throw fl::NetError(QStringLiteral("Serviciul de formulare contabile nu a trimis fisierul bilantului."));
    QByteArray base64 = text->toLatin1();
    // Whitespace is removed first because strict decoding rejects anything outside the base64
    // alphabet, line breaks included.
    base64.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw fl::NetError(QStringLiteral("Serviciul de formulare contabile a trimis un fisier ilizibil."));
    return *decoded;
}

QUrl QuvContabFormulareWebService::address(const fl::ReportAccess& access) {
    QString host = access.host;
    // Drops a trailing port so the default can add 8080: "reports:8443" becomes "reports"; a host
    // containing ']' is kept whole.
    if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon > 0 && !host.contains(QLatin1Char(']'))) host.truncate(colon);
    const QString fallback = QStringLiteral("http://%1:8080%2").arg(host, kPath);
    // A stored setting replaces the whole address, path included.
    return QUrl(Settings::text(QStringLiteral("services/contab_formulare_url"), fallback));
}

bool fisierBilantScurt(QuvContabFormulareWebService& service, const fl::ReportAccess& access, int pAn, const QString& pPerioada,
                       const QString& pNumeFisier) {
    service.client().setAddress(QuvContabFormulareWebService::address(access));
    const QByteArray bytes = service.bilantScurt(access.user, access.password, access.database, pAn, pPerioada);
    QSaveFile f(pNumeFisier);
    // QSaveFile writes to a temporary file and renames it on commit; a failure before commit
    // leaves the target untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw fl::FileError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(pNumeFisier, f.errorString()));
    return true;
}

} // namespace fl
