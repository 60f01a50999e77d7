/*
 * Builds and reads the data exchanged with Fan Courier, but makes no network calls itself: the
 * waybill CSV of the form interface, checked character by character against Windows-1250, its file
 * name, the login address, and the reading of login and deletion answers. A private parser turns
 * each answer into an optional JSON document, so that callers can tell an answer that is not JSON
 * from a JSON answer missing the expected field. collectTexts flattens a `message` value into
 * readable text. A character the code page lacks raises InputError; a login answer without a token
 * raises OperatorError carrying the courier's masked words.
 */
#include "FanCourier.h"

#include "couriers/TfrmProc.h"
#include "couriers/Waybills.h"
#include "platform/data/OperatorError.h"
#include "session/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringEncoder>

namespace fl::couriers::fancourier {

namespace {

// Every token error starts with this prefix; tokenOf adds "Json invalid" or the courier's own
// message after it.
const QString kTokenError = QStringLiteral("(GetTokenFanCourierApi) - Eroare obtinere token. ");

// Every text of a JSON value, in order ("awb: numar gresit").
void collectTexts(const QJsonValue& v, QStringList& out) {
    if (v.isString()) out << v.toString();
    else if (v.isDouble()) out << QString::number(v.toDouble());
    else if (v.isArray())
        for (const QJsonValue& i : v.toArray()) collectTexts(i, out);
    else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            QStringList inner;
            collectTexts(it.value(), inner);
            // A key whose value gave no text (null, a boolean, an empty array) is left out rather
            // than shown as a bare "key: ".
            if (!inner.isEmpty()) out << it.key() + QStringLiteral(": ") + inner.join(QStringLiteral(", "));
        }
    }
}

std::optional<QJsonDocument> parsed(const QByteArray& answer) {
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(answer, &e);
    // Any parse failure yields nullopt, so isJson, apiDeletionAccepted and courierMessage share
    // one idea of what counts as JSON.
    if (e.error != QJsonParseError::NoError || d.isNull()) return std::nullopt;
    return d;
}

// Whether the text comes back unchanged from Windows-1250.
bool fitsCodePage(const QString& text) {
    // A fresh encoder and decoder for each call, so the error flag of one character does not carry
    // over to the next.
    QStringEncoder enc("windows-1250");
    QStringDecoder dec("windows-1250");
    const QByteArray bytes = enc.encode(text);
    // Two tests: the error flag catches characters with no mapping, and the round-trip comparison
    // catches any character the encoder changed silently.
    return !enc.hasError() && QString(dec.decode(bytes)) == text;
}

} // namespace

QString townFor(const QString& county, const QString& town) {
    // The comparison ignores case but not blanks, so " Bucuresti" or "Bucureşti" keeps the
    // caller's town.
    return county.toUpper() == QLatin1String("BUCURESTI") ? QStringLiteral("Bucuresti") : town;
}

const QStringList& csvArgumentNames() {
    // The order is positional. It must match the values that fncFanCourierScrieAWB passes to
    // waybillCsv. The names appear only in the refusal text.
    static const QStringList names{
        "pTypeOfService", "pBank",         "pIBAN",           "pNrOfEnvelopes", "pNrOfParcels",   "pWeight",
        "pPaymentOfShipment", "pReimbursement", "pReimbursementTransportPayment", "pDeclaredValue", "pContactPerson1",
        "pObservations",  "pContains",     "pRecipientName",  "pContactPerson2", "pPhone",        "pFax",
        "pEmail",         "pCounty",       "pTown",           "pStreet",        "pNumber",        "pPostalCode",
        "pBlockBuilding", "pEntrance",     "pFloor",          "pFlat",          "pHeightOfPacket", "pWidthOfPacket",
        "pLenghtOfPacket"};
    return names;
}

QByteArray waybillCsv(const QStringList& values) {
    const QStringList& names = csvArgumentNames();
    Q_ASSERT(values.size() == names.size());
    QStringList quoted;
    for (qsizetype i = 0; i < values.size(); ++i) {
        QString v = values.at(i);
        // the comma-below letters are missing from the code page; its cedilla ones are read alike
        v.replace(QChar(0x0219), QChar(0x015F)).replace(QChar(0x0218), QChar(0x015E));
        v.replace(QChar(0x021B), QChar(0x0163)).replace(QChar(0x021A), QChar(0x0162));
        // CR LF is replaced first, so a Windows line break becomes one blank rather than two.
        v.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (qsizetype k = 0; k < v.size();) {
            // The loop steps by code point: a surrogate pair is checked and reported as one
            // character, not as two halves.
            const qsizetype n = v.at(k).isHighSurrogate() && k + 1 < v.size() ? 2 : 1;
            const QString c = v.mid(k, n);
            if (!fitsCodePage(c))
                throw InputError(QStringLiteral("AWB-ul Fan Courier nu a fost trimis: caracterul \"%1\" din %2 nu poate fi scris in "
                                                "fisierul AWB (codarea Windows-1250).")
                                     .arg(c, names.at(i)));
            k += n;
        }
        // Quoting comes after the check, so the check sees only the value's own characters.
        quoted << TfrmProc::fncQuvsirCSV(v);
    }
    QStringEncoder enc("windows-1250");
    // Every character has passed fitsCodePage by now, so this encoding loses nothing.
    const QByteArray line = enc.encode(quoted.join(QLatin1Char(',')));
    // The first line holds 29 commas, which are 30 empty fields, matching the 30 values on the
    // second line.
    return QByteArray(29, ',') + "\r\n" + line + "\r\n";
}

QString csvFileName(const QDateTime& at) {
    // The milliseconds (zzz) keep two files made within the same second from sharing a name.
    return QStringLiteral("ruvel") + at.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral("awb.csv");
}

QUrl loginUrl() {
    return QUrl(Settings::text(QStringLiteral("couriers/fancourier_login_url"), QStringLiteral("https://api.fancourier.ro/login")));
}

QString tokenOf(const QByteArray& loginAnswer, const QStringList& secrets) {
    const std::optional<QJsonDocument> d = parsed(loginAnswer);
    // A JSON array also counts as "Json invalid", since only an object can hold data.token.
    if (!d || !d->isObject()) throw OperatorError(kTokenError + QStringLiteral("Json invalid"));
    // A missing "data" yields an empty object and an undefined token, so both cases fall to the
    // check below.
    const QJsonValue token = d->object().value(QStringLiteral("data")).toObject().value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw OperatorError(kTokenError + courierMessage(loginAnswer, secrets));
    return token.toString();
}

bool isJson(const QByteArray& answer) { return parsed(answer).has_value(); }

std::optional<bool> apiDeletionAccepted(const QByteArray& answer) {
    const std::optional<QJsonDocument> d = parsed(answer);
    if (!d) return std::nullopt;
    // A JSON answer that is not an object gives false, not nullopt: it counts as a refusal rather
    // than an unexpected answer.
    return d->isObject() && d->object().value(QStringLiteral("status")).toString() == QLatin1String("success");
}

// The bytes must match exactly; a trailing newline or a different letter case makes it a refusal.
bool formDeletionAccepted(const QByteArray& answer, const QString& nrAwb) { return answer == (nrAwb + QStringLiteral(" DELETED")).toUtf8(); }

QString courierMessage(const QByteArray& answer, const QStringList& secrets) {
    if (const std::optional<QJsonDocument> d = parsed(answer); d && d->isObject()) {
        QStringList texts;
        collectTexts(d->object().value(QStringLiteral("message")), texts);
        // When `message` holds texts, only they are shown, joined by "; " and masked like the
        // whole answer would be.
        if (!texts.isEmpty()) return shownAnswer(texts.join(QStringLiteral("; ")).toUtf8(), secrets);
    }
    // This fallback covers non-JSON answers and JSON answers whose `message` is missing or gives
    // no text.
    return shownAnswer(answer, secrets);
}

} // namespace fl::couriers::fancourier
